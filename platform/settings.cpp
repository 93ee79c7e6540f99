/*
 * Holds the settings as one JSON object in memory, read once by the constructor and written out
 * whole by each setter through Save. Getters look only at memory and give the fallback for a
 * missing key or a value of another type. An empty path turns off both reading and writing.
 */
#include "platform/settings.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/json_file.h"

namespace pf {

namespace {

// A settings file is a few lines; anything much larger is not one of ours.
constexpr std::uintmax_t kMaxBytes = 64 * 1024;

}  // namespace

std::string UserSettings::DefaultPath(const std::string& app, const std::string& file) {
    namespace fs = std::filesystem;
    fs::path dir;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    // A relative XDG_CONFIG_HOME is passed over. With only HOME=/home/u set, app "game" and file
    // "s.json" give /home/u/.config/game/s.json.
    if (xdg && *xdg && fs::path(xdg).is_absolute()) dir = xdg;
    else if (home && *home) dir = fs::path(home) / ".config";
    else return {};
    return (dir / app / file).string();
}

UserSettings::UserSettings(std::string path) : path_(std::move(path)) {
    if (path_.empty()) return;
    std::error_code ec;
    // Checked before opening, so folders and oversized files aren't parsed: 65536 bytes is still
    // read, 65537 is not.
    if (!std::filesystem::is_regular_file(path_, ec) || std::filesystem::file_size(path_, ec) > kMaxBytes || ec) return;
    nlohmann::json doc;
    std::string why;
    // Only an object is taken, because the setters index values_ by key; otherwise it stays the
    // empty object.
    if (ReadJsonFile(path_, doc, &why) && doc.is_object()) values_ = std::move(doc);
}

bool UserSettings::GetBool(const std::string& key, bool fallback) const {
    auto it = values_.find(key);
    return it != values_.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

bool UserSettings::SetBool(const std::string& key, bool value, std::string* error) {
    values_[key] = value;
    return Save(error);
}

double UserSettings::GetNumber(const std::string& key, double fallback) const {
    auto it = values_.find(key);
    // Whole numbers count too: a stored 1 reads as 1.0, but the string "1" gives the fallback.
    return it != values_.end() && it->is_number() ? it->get<double>() : fallback;
}

bool UserSettings::SetNumber(const std::string& key, double value, std::string* error) {
    values_[key] = value;
    return Save(error);
}

bool UserSettings::Save(std::string* error) const {
    namespace fs = std::filesystem;
    if (path_.empty()) return true;
    const fs::path target(path_);
    // A temporary name of this process's own: two running copies of the game (or of the tests)
    // saving at once must not rename each other's half-written file.
    static std::atomic<unsigned long> writes{0};
    // Gives names such as s.json.tmp.4242.1. The file sits beside the target because a rename
    // can't cross file systems.
    const fs::path temp = target.string() + ".tmp." + std::to_string(long(getpid())) + "." + std::to_string(++writes);
    std::error_code ec;
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    if (ec) {
        if (error) *error = "cannot make the folder " + target.parent_path().string() + " for the settings: " + ec.message();
        return false;
    }
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << values_.dump(2) << '\n';
        // Brings buffered write errors out before the check below; the block then closes the file
        // ahead of the rename.
        out.flush();
        if (!out) {
            if (error) *error = "cannot write the settings file " + temp.string() + ": " + std::strerror(errno);
            fs::remove(temp, ec);
            return false;
        }
    }
    fs::rename(temp, target, ec);
    if (ec) {
        // The message is built before the removal, which overwrites `ec`.
        if (error) *error = "cannot write the settings file " + target.string() + ": " + ec.message();
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace pf
