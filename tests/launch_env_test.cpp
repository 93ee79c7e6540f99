// The launchers open the window with the user's own display and sound drivers: `sh run.sh`
// passes the environment on untouched, and `make run` takes out only the dummy drivers that the
// Makefile sets for the tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string Output(const std::string& command) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return out;
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    pclose(p);
    return out;
}

void WriteScript(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add);
}

// The environment a test starts from carries dummy drivers of its own; each case begins without.
const char* kClean = "env -u SDL_VIDEODRIVER -u SDL_AUDIODRIVER ";

struct Case {
    const char* name;
    std::string user;  // what the user's environment sets
    const char* seen;  // what the program sees
};

}  // namespace

TEST(Launchers, RunShPassesTheUsersDriversOnAndSetsNone) {
    // run.sh beside stand-ins for its set-up, its build and the program, which prints what it got.
    const fs::path dir = fs::temp_directory_path() / "launch_env_test_run_sh";
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy_file(fs::path(TUTORIAL_SOURCE_DIR) / "run.sh", dir / "run.sh");
    WriteScript(dir / "scripts/deps.sh", "exit 0\n");
    WriteScript(dir / "bin/make", "#!/bin/sh\nexit 0\n");
    WriteScript(dir / "build/tutorial",
                "#!/bin/sh\necho \"video=${SDL_VIDEODRIVER-none} audio=${SDL_AUDIODRIVER-none} args=$*\"\n");
    const Case cases[] = {
        {"nothing set", "", "video=none audio=none args=--mute"},
        {"a display driver", "SDL_VIDEODRIVER=x11 ", "video=x11 audio=none args=--mute"},
        {"both", "SDL_VIDEODRIVER=wayland SDL_AUDIODRIVER=pulseaudio ", "video=wayland audio=pulseaudio args=--mute"},
    };
    for (const Case& c : cases) {
        const std::string out = Output(std::string(kClean) + c.user + "PATH=\"" + (dir / "bin").string() +
                                       ":$PATH\" sh " + (dir / "run.sh").string() + " --mute");
        EXPECT_EQ(out, std::string(c.seen) + "\n") << c.name;
    }
    fs::remove_all(dir);
}

TEST(Launchers, MakeRunTakesOutOnlyTheDriversTheMakefileSet) {
    if (Output("command -v make").empty()) GTEST_SKIP() << "no make on this machine";
    const Case cases[] = {
        {"nothing set", "", "env -u SDL_VIDEODRIVER -u SDL_AUDIODRIVER"},
        {"a display driver", "SDL_VIDEODRIVER=x11 ", "env -u SDL_AUDIODRIVER"},
        {"a sound driver", "SDL_AUDIODRIVER=alsa ", "env -u SDL_VIDEODRIVER"},
        {"both", "SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=alsa ", "env"},
    };
    for (const Case& c : cases) {
        // -n prints the commands without running any: the last one opens the window.
        std::string out = Output(std::string(kClean) + c.user + "make -s -n -C " + TUTORIAL_SOURCE_DIR + " run");
        const size_t at = out.rfind("env");
        ASSERT_NE(at, std::string::npos) << c.name << ": " << out;
        std::string line = out.substr(at, out.find("./", at) - at);
        line.erase(std::unique(line.begin(), line.end(), [](char a, char b) { return a == ' ' && b == ' '; }), line.end());
        while (!line.empty() && line.back() == ' ') line.pop_back();
        EXPECT_EQ(line, c.seen) << c.name;
    }
}
