// Runs of the whole program against a config folder of the test's own, for the player's settings.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "app/runner.h"
#include "tests/walkthrough.h"

namespace walk {

namespace fs = std::filesystem;

// Points $XDG_CONFIG_HOME (and $HOME) at a fresh folder for the test's length.
class ConfigFolder {
public:
    explicit ConfigFolder(const std::string& name)
        : dir_(fs::path(TUTORIAL_BINARY_DIR) / "test-config" / name) {
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        Save("XDG_CONFIG_HOME", xdg_);
        Save("HOME", home_);
        setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
    }
    ~ConfigFolder() {
        Restore("XDG_CONFIG_HOME", xdg_);
        Restore("HOME", home_);
    }
    fs::path File() const { return dir_ / "card-duel-tutorial" / "settings.json"; }
    const fs::path& Dir() const { return dir_; }

private:
    static void Save(const char* name, std::optional<std::string>& out) {
        if (const char* v = std::getenv(name)) out = v;
    }
    static void Restore(const char* name, const std::optional<std::string>& v) {
        if (v) setenv(name, v->c_str(), 1);
        else unsetenv(name);
    }
    fs::path dir_;
    std::optional<std::string> xdg_, home_;
};

inline void WriteFile(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

inline std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// One headless run of the program: the commands, then the answers (one JSON per line).
inline std::vector<json> RunProgram(const std::vector<std::string>& extra, const std::vector<json>& commands, std::string* errors) {
    std::stringstream in, out, err;
    for (const json& c : commands) in << c.dump() << "\n";
    in << json{{"cmd", "quit"}}.dump() << "\n";
    std::vector<std::string> args{"--headless", "--automation"};
    args.insert(args.end(), extra.begin(), extra.end());
    EXPECT_EQ(app::RunWithArgs(args, in, out, err), 0) << err.str();
    *errors = err.str();
    std::vector<json> answers;
    for (std::string line; std::getline(out, line);) answers.push_back(json::parse(line));
    return answers;
}

// The answer of the last query among `answers`.
inline json LastQuery(const std::vector<json>& answers) {
    for (auto it = answers.rbegin(); it != answers.rend(); ++it)
        if ((*it)["cmd"] == "query") return *it;
    return {};
}

}  // namespace walk
