/*
 * Turns a game's input into text and back, and keeps that text in a file. DuelRecord gathers
 * frames and commands in order; the pieces its Add methods return, joined after the header line,
 * form a text that Parse accepts. RecordStore knows nothing of that format: Write replaces the
 * file whole, and Append then adds pieces through a descriptor that stays open between calls.
 * Whatever replaces, moves or deletes the file closes that descriptor first.
 */
#include "app/duel_record.h"

#include <fcntl.h>
#include <unistd.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "app/automation.h"
#include "app/build_id.h"
#include "app/recorder.h"
#include "platform/json_file.h"

namespace app {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Parse demands this exact kind and version, so changing either one turns away every record
// written before.
constexpr const char* kKind = "card-duel-tutorial duel";
constexpr int kVersion = 1;
// One duel's input is some tens of kilobytes; a file far past that is not one of ours.
constexpr std::uintmax_t kMaxBytes = 8u << 20;

// An unknown name yields Move with `ok` false, so the result counts only after `ok` is checked.
// The names must match those AddFrame writes through PointerKindName.
pf::PointerEvent::Kind KindFromName(const std::string& n, bool& ok) {
    ok = true;
    if (n == "press") return pf::PointerEvent::Down;
    if (n == "release") return pf::PointerEvent::Up;
    if (n == "cancel") return pf::PointerEvent::Cancel;
    ok = n == "move";
    return pf::PointerEvent::Move;
}

// An input line's events are well formed: [[kind, x, y], ...] and key names.
bool ValidInput(const json& d) {
    if (d.contains("p")) {
        if (!d["p"].is_array()) return false;
        for (const json& e : d["p"]) {
            bool ok = false;
            // Size and types are tested before any value is read, because get on the wrong type
            // would throw.
            if (!e.is_array() || e.size() != 3 || !e[0].is_string() || !e[1].is_number() || !e[2].is_number()) return false;
            KindFromName(e[0].get<std::string>(), ok);
            if (!ok) return false;
        }
    }
    if (d.contains("k")) {
        if (!d["k"].is_array()) return false;
        for (const json& k : d["k"]) {
            int code = 0;
            // Rejecting unknown key names here lets InputOf ignore KeyCode's result.
            if (!k.is_string() || !Automation::KeyCode(k.get<std::string>(), code)) return false;
        }
    }
    return true;
}

}  // namespace

json DuelRecord::Header(uint64_t seed, double speed) {
    return {{"record", kKind}, {"version", kVersion}, {"build", BuildId()}, {"seed", seed}, {"speed", speed}};
}

// Keys without a name are left out, so a frame with only such keys and no pointer events becomes a
// plain dot.
std::string DuelRecord::AddFrame(const pf::InputFrame& in) {
    json keys = json::array();
    for (int k : in.keysDown)
        if (std::string name = Automation::KeyName(k); !name.empty()) keys.push_back(name);
    // `f` is the count before this frame, so the first frame is number 0.
    const long f = frames++;
    if (in.pointer.empty() && keys.empty()) return ".";
    json d = {{"f", f}};
    if (!in.pointer.empty()) {
        json p = json::array();
        for (const pf::PointerEvent& e : in.pointer)
            p.push_back({PointerKindName(e.kind), ExactCoordinate(e.pos.x), ExactCoordinate(e.pos.y)});
        d["p"] = p;
    }
    if (!keys.empty()) d["k"] = keys;
    entries.push_back({f, d});
    // The leading newline ends a run of dots, and Parse skips the blank line it leaves after
    // another entry. An idle frame, a touch and an idle frame give a dot, a line with f = 1 and a
    // dot.
    return "\n" + d.dump() + "\n";
}

// The frame count stays as it is: the command takes the number of the next frame, and that frame's
// input may follow under the same number.
std::string DuelRecord::AddCommand(const json& cmd) {
    json d = cmd;
    d["f"] = frames;
    entries.push_back({frames, d});
    return "\n" + d.dump() + "\n";
}

void DuelRecord::Truncate(long n) {
    // When nothing is cut, a command waiting for the next frame stays as well.
    if (n >= frames) return;
    frames = std::max(0L, n);
    // A command written before frame n ran before a frame that is no longer kept.
    while (!entries.empty() && entries.back().frame >= frames) entries.pop_back();
}

std::string DuelRecord::Text() const {
    std::string out = header.dump() + "\n";
    long f = 0;
    for (const Entry& e : entries) {
        // Dots fill the gap since the last written frame, which needs entries in frame order.
        // Inputs at 2 and 5 in a record of 7 frames give two dots, a line, two dots, a line and
        // one dot.
        out.append(size_t(e.frame - f), '.');
        f = e.frame;
        out += "\n" + e.data.dump() + "\n";
        // A command takes up no frame, so an input at the same number follows it without a dot.
        if (!e.IsCommand()) ++f;
    }
    out.append(size_t(frames - f), '.');
    return out;
}

// `out` is cleared first and filled along the way, so after a failure it may hold part of a record
// and must not be used. `why` is left alone on success.
bool DuelRecord::Parse(const std::string& text, DuelRecord& out, std::string* why) {
    out = DuelRecord();
    if (text.empty()) {
        *why = "it is empty";
        return false;
    }
    const size_t eol = text.find('\n');
    std::string headerWhy;
    if (eol == std::string::npos || !pf::ParseJsonText(text.substr(0, eol), out.header, &headerWhy) ||
        !out.header.is_object() || out.header.value("record", std::string()) != kKind ||
        out.header.value("version", 0) != kVersion || !out.header.contains("build") || !out.header["build"].is_string() ||
        !out.header.contains("seed") || !out.header["seed"].is_number_unsigned() || !out.header.contains("speed") ||
        !out.header["speed"].is_number()) {
        *why = "its first line is not a duel record's";
        return false;
    }
    for (size_t i = eol + 1; i < text.size();) {
        const char c = text[i];
        if (c == '.') {
            ++out.frames;
            ++i;
            continue;
        }
        if (c == '\n') {
            ++i;
            continue;
        }
        const size_t end = text.find('\n', i);
        json d;
        std::string lineWhy;
        // The entry's own number must equal the frames counted so far, so a lost or extra dot is
        // noticed at the next entry. A last line without its newline counts as cut short.
        if (c != '{' || end == std::string::npos || !pf::ParseJsonText(text.substr(i, end - i), d, &lineWhy) ||
            !d.is_object() || !d.contains("f") || !d["f"].is_number_integer() || d["f"].get<long>() != out.frames) {
            *why = "it is cut short or damaged after frame " + std::to_string(out.frames);
            return false;
        }
        const bool command = d.contains("cmd");
        // "jump" is the only command accepted, as Replay hands every command entry to the game's
        // Jump.
        if (command ? d["cmd"] != "jump" : !ValidInput(d)) {
            *why = "it holds an unknown entry at frame " + std::to_string(out.frames);
            return false;
        }
        out.entries.push_back({out.frames, d});
        if (!command) ++out.frames;
        i = end + 1;
    }
    return true;
}

// Expects data that AddFrame made or ValidInput passed; nothing is checked again here.
pf::InputFrame DuelRecord::InputOf(const json& d) {
    pf::InputFrame in;
    if (d.contains("p"))
        for (const json& e : d["p"]) {
            bool ok = false;
            in.pointer.push_back({KindFromName(e[0].get<std::string>(), ok), {e[1].get<float>(), e[2].get<float>()}});
        }
    if (d.contains("k"))
        for (const json& k : d["k"]) {
            int code = 0;
            Automation::KeyCode(k.get<std::string>(), code);
            in.keysDown.push_back(code);
        }
    return in;
}

bool DuelRecord::PointerDownAfter(long n, pf::Vec2* at) const {
    bool down = false;
    for (const Entry& e : entries) {
        // Entries are in frame order, so nothing after this one can belong to the first n frames.
        if (e.frame >= n) break;
        if (e.IsCommand()) continue;
        for (const pf::PointerEvent& p : InputOf(e.data).pointer) {
            if (p.kind == pf::PointerEvent::Down) down = true;
            if (p.kind == pf::PointerEvent::Up || p.kind == pf::PointerEvent::Cancel) down = false;
            // Each pointer event updates the place, moves included. With a press at frame 3, a
            // move at 5 and a release at 8, n = 6 gives true and the move's position, while n = 9
            // gives false. Without pointer events `at` is left untouched.
            if (at) *at = p.pos;
        }
    }
    return down;
}

// ---- The store ----

RecordStore::RecordStore(std::string folder, const std::string& name) : folder_(std::move(folder)) {
    // An empty folder leaves path_ empty. Read then finds nothing, while Write and Append report
    // success without keeping anything.
    if (!folder_.empty()) path_ = (fs::path(folder_) / name).string();
}

RecordStore::~RecordStore() { CloseAppend(); }

std::string RecordStore::DefaultFolder() {
#ifdef __EMSCRIPTEN__
    return "/userdata";  // the page mirrors it into its local storage
#else
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    fs::path dir;
    // A relative XDG_DATA_HOME is ignored, as the XDG base directory rules ask, and HOME is tried
    // next.
    if (xdg && *xdg && fs::path(xdg).is_absolute()) dir = xdg;
    else if (home && *home) dir = fs::path(home) / ".local" / "share";
    else return {};
    return (dir / "card-duel-tutorial").string();
#endif
}

bool RecordStore::Read(std::string& text) const {
    std::error_code ec;
    if (path_.empty() || !fs::is_regular_file(path_, ec)) return false;
    std::ifstream in(path_, std::ios::binary);
    if (!in) return false;
    // Only so much is read: a huge file reads as a damaged record, not as all of memory.
    std::string buf(kMaxBytes + 1, '\0');
    in.read(buf.data(), std::streamsize(buf.size()));
    // A file shorter than the buffer ends the read early, so gcount gives the true length and the
    // padding is cut off.
    buf.resize(size_t(in.gcount()));
    text = std::move(buf);
    return true;
}

bool RecordStore::Write(const std::string& text, std::string* error) {
    // An open descriptor would keep pointing at the old file after the rename, and later appends
    // would be lost with it.
    CloseAppend();
    if (path_.empty()) return true;
    std::error_code ec;
    // A failure here isn't reported by itself; it shows when the temporary file can't be written.
    fs::create_directories(folder_, ec);
    // The temporary file lies beside the real one, so the rename stays within one file system and
    // can replace the old file in a single step.
    const std::string temp = path_ + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text;
        // Flushing brings out write errors, such as a full disk, before the stream is tested and
        // the old record replaced.
        out.flush();
        if (!out) {
            *error = "cannot write the duel's record " + temp + ": " + std::strerror(errno);
            fs::remove(temp, ec);
            return false;
        }
    }
    fs::rename(temp, path_, ec);
    if (ec) {
        *error = "cannot write the duel's record " + path_ + ": " + ec.message();
        fs::remove(temp, ec);
        return false;
    }
    Changed();
    return true;
}

bool RecordStore::Append(const std::string& text, std::string* error) {
    if (path_.empty()) return true;
    // There is no O_CREAT, so Write must have made the file first. The descriptor is opened at the
    // first append and reused after that.
    if (fd_ < 0) fd_ = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd_ < 0) {
        *error = "cannot add to the duel's record " + path_ + ": " + std::strerror(errno);
        return false;
    }
    // One write per frame: a process killed at any moment leaves whole frames behind.
    for (size_t done = 0; done < text.size();) {
        // A write may take only part of the piece; `done` marks where the next one goes on. An
        // interrupted call is simply repeated.
        const ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            *error = "cannot add to the duel's record " + path_ + ": " + std::strerror(errno);
            CloseAppend();
            return false;
        }
        done += size_t(n);
    }
    Changed();
    return true;
}

void RecordStore::Remove() {
    CloseAppend();
    std::error_code ec;
    // The page is told only when a file was really removed.
    if (!path_.empty() && fs::remove(path_, ec)) Changed();
}

std::string RecordStore::SetAside() {
    CloseAppend();
    const long stamp = long(std::chrono::duration_cast<std::chrono::seconds>(
                                std::chrono::system_clock::now().time_since_epoch()).count());
    std::error_code ec;
    for (int n = 0; n < 1000; ++n) {
        const std::string to = (fs::path(folder_) / ("duel-record-set-aside-" + std::to_string(stamp) +
                                                     (n ? "-" + std::to_string(n) : "") + ".txt")).string();
        // A rename would replace an existing file, so a taken name is passed over: the plain time
        // stamp comes first, then the same stamp with -1, -2 and so on.
        if (fs::exists(to, ec)) continue;
        fs::rename(path_, to, ec);
        if (ec) break;
        Changed();
        return to;
    }
    // Where it cannot be renamed it cannot be kept either: out of the way it goes.
    fs::remove(path_, ec);
    Changed();
    return {};
}

void RecordStore::CloseAppend() {
    if (fd_ >= 0) ::close(fd_);
    // Resetting to -1 makes a second call harmless and has the next Append open the file anew.
    fd_ = -1;
}

void RecordStore::Changed() const {
#ifdef __EMSCRIPTEN__
    // The page may define no handler, so it is tested before the call. Outside the browser this
    // method does nothing.
    EM_ASM({ if (Module.onUserData) Module.onUserData(); });
#endif
}

}  // namespace app
