// The launchers open the window with the user's own display and sound drivers: `sh run.sh`
// passes the environment on untouched, and `make run` takes out only the dummy drivers that the
// Makefile sets for the tests; and the program finds its data folder, or says which it took.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/runner.h"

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

// The data folder: beside the program, else the installed tree's. A build folder whose data has
// lost its scene/ went on silently with another data folder; now that is said, or refused.
TEST(DataFolder, AFolderWithoutItsSceneIsNamedWhetherAnotherServesOrNone) {
    const fs::path root = fs::temp_directory_path() / "data_folder_test";
    struct Case {
        const char* name;
        std::vector<const char*> folders;  // made under root
        const char* found;                 // under root; "" when none serves
        const char* says;                  // a part of the note, or of the error when none serves
    };
    const Case cases[] = {
        {"the build's", {"bin/data/scene", "share/game/scene"}, "bin/data", ""},
        {"installed, nothing beside the program", {"share/game/scene"}, "share/game", ""},
        {"the build's without its scene", {"bin/data/art", "share/game/scene"}, "share/game",
         "bin/data has no scene folder; using the game data in "},
        {"the fixed folder after a damaged one", {"bin/data/art", "fixed/scene"}, "fixed",
         "bin/data has no scene folder; using the game data in "},
        {"a damaged one and nothing else", {"bin/data/art"}, "", "bin/data has no scene folder; looked in "},
        {"none at all", {"bin"}, "", "cannot find the game data (looked in "},
    };
    for (const Case& c : cases) {
        fs::remove_all(root);
        for (const char* f : c.folders) fs::create_directories(root / f);
        std::string note, error;
        const std::string found =
            app::FindDataDirFrom((root / "bin").string(), "../share/game", (root / "fixed").string(), &note, &error);
        if (*c.found) {
            EXPECT_EQ(found, (root / c.found).string()) << c.name << ": " << error;
            EXPECT_EQ(note.empty(), *c.says == 0) << c.name << ": " << note;
            EXPECT_NE(note.find(c.says), std::string::npos) << c.name << ": " << note;
            if (*c.says) {
                EXPECT_NE(note.find(found), std::string::npos) << c.name << ": " << note;  // names the one used
            }
        } else {
            EXPECT_EQ(found, "") << c.name;
            EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
            EXPECT_NE(error.find("build the project with `make`"), std::string::npos) << c.name << ": " << error;
        }
    }
    fs::remove_all(root);
}
