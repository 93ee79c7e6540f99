// The sound row of the pause menu: it turns all sound off and on, the setting outlives the run in
// the user's config folder (here always a folder of the test's own), a damaged file means sound
// on, and --mute silences a run without touching what is stored.
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/settings.h"
#include "tests/settings_fixture.h"

using namespace walk;
namespace fs = std::filesystem;

namespace {

// Half-written files left beside a settings file.
int LeftOverTemporaries(const fs::path& file) {
    int n = 0;
    for (const auto& e : fs::directory_iterator(file.parent_path()))
        if (e.path().filename().string().rfind(file.filename().string() + ".tmp", 0) == 0) ++n;
    return n;
}

const json kQuery = {{"cmd", "query"}};
const json kSettle = {{"cmd", "step"}, {"frames", 5}};  // the duel's screen is up
const json kOpenMenu = {{"cmd", "tap"}, {"node", "btnMenu"}};
const json kSoundRow = {{"cmd", "tap"}, {"node", "btnSound"}};

}  // namespace

TEST(SoundSetting, TheMenuRowTurnsSoundOffAndTheNextRunRemembersIt) {
    ConfigFolder config("remembered");
    std::string errors;
    // The first run finds no file: sound on. The row turns it off, and the file says so.
    std::vector<json> a = RunProgram({"--state", "8"}, {kSettle, kQuery, kOpenMenu, kSoundRow, kQuery}, &errors);
    EXPECT_EQ(a[1]["sound"], json({{"on", true}, {"muted", false}}));
    EXPECT_EQ(LastQuery(a)["sound"], json({{"on", false}, {"muted", false}}));
    EXPECT_EQ(json::parse(ReadFile(config.File())), json({{"sound", false}}));
    EXPECT_EQ(errors, "");
    // The next run starts silent; the row turns sound back on.
    std::vector<json> b = RunProgram({"--state", "8"}, {kSettle, kQuery, kOpenMenu, kSoundRow, kQuery}, &errors);
    EXPECT_EQ(b[1]["sound"]["on"], false);
    EXPECT_EQ(LastQuery(b)["sound"]["on"], true);
    EXPECT_EQ(json::parse(ReadFile(config.File())), json({{"sound", true}}));
}

TEST(SoundSetting, MuteWinsForItsRunAndLeavesTheStoredSettingAlone) {
    ConfigFolder config("mute");
    std::string errors;
    for (bool stored : {true, false}) {
        SCOPED_TRACE(stored ? "stored on" : "stored off");
        WriteFile(config.File(), json({{"sound", stored}}).dump());
        const std::string before = ReadFile(config.File());
        // The row shows the run's silence and does not answer.
        std::vector<json> a = RunProgram({"--state", "8", "--mute"}, {kSettle, kOpenMenu, kSoundRow, kSoundRow, kQuery}, &errors);
        EXPECT_EQ(LastQuery(a)["sound"], json({{"on", stored}, {"muted", true}}));
        EXPECT_EQ(ReadFile(config.File()), before);
        EXPECT_EQ(errors, "");
    }
}

TEST(SoundSetting, AMissingOrDamagedFileMeansSoundOnAndIsMendedByTheNextChange) {
    ConfigFolder config("damaged");
    const struct {
        const char* what;
        std::function<void(const fs::path&)> make;
    } cases[] = {
        {"no file", [](const fs::path&) {}},
        {"empty", [](const fs::path& f) { WriteFile(f, ""); }},
        {"cut short", [](const fs::path& f) { WriteFile(f, "{\"sound\": fal"); }},
        {"not an object", [](const fs::path& f) { WriteFile(f, "[false]"); }},
        {"a number for the value", [](const fs::path& f) { WriteFile(f, "{\"sound\": 0}"); }},
        {"the key twice", [](const fs::path& f) { WriteFile(f, "{\"sound\": false, \"sound\": false}"); }},
        {"binary junk", [](const fs::path& f) { WriteFile(f, std::string("\x00\xff\xfe{\x01", 5)); }},
        {"far too large", [](const fs::path& f) { WriteFile(f, "{\"sound\": false, \"pad\": \"" + std::string(200000, 'x') + "\"}"); }},
        {"a folder", [](const fs::path& f) { fs::create_directories(f); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(config.Dir());
        c.make(config.File());
        pf::UserSettings s(config.File().string());
        EXPECT_TRUE(s.GetBool("sound", true));
        std::string why;
        const bool wrote = s.SetBool("sound", false, &why);
        if (fs::is_directory(config.File())) {
            // Nothing can be written over a folder: the change holds for the run and says why.
            EXPECT_FALSE(wrote);
            EXPECT_NE(why.find(config.File().string()), std::string::npos) << why;
            EXPECT_FALSE(s.GetBool("sound", true));
            continue;
        }
        ASSERT_TRUE(wrote) << why;
        EXPECT_FALSE(pf::UserSettings(config.File().string()).GetBool("sound", true));
        EXPECT_EQ(LeftOverTemporaries(config.File()), 0);
    }
    // The whole program starts calmly on a damaged file, with sound on.
    WriteFile(config.File(), "{{{");
    std::string errors;
    std::vector<json> a = RunProgram({"--state", "8"}, {kSettle, kQuery}, &errors);
    EXPECT_EQ(a[1]["sound"]["on"], true);
    EXPECT_EQ(errors, "");
}

TEST(SoundSetting, TheFileLivesInTheConfigFolderTheEnvironmentNames) {
    ConfigFolder config("paths");
    const struct {
        const char* xdg;
        const char* home;
        std::string expected;
    } cases[] = {
        {"/x/conf", "/home/u", "/x/conf/app/f.json"},
        {"", "/home/u", "/home/u/.config/app/f.json"},
        {"relative/conf", "/home/u", "/home/u/.config/app/f.json"},  // only an absolute path counts
        {nullptr, "/home/u", "/home/u/.config/app/f.json"},
        {nullptr, nullptr, ""},  // no home: nothing is kept
    };
    for (const auto& c : cases) {
        if (c.xdg) setenv("XDG_CONFIG_HOME", c.xdg, 1);
        else unsetenv("XDG_CONFIG_HOME");
        if (c.home) setenv("HOME", c.home, 1);
        else unsetenv("HOME");
        EXPECT_EQ(pf::UserSettings::DefaultPath("app", "f.json"), c.expected) << (c.xdg ? c.xdg : "(unset)");
    }
}

TEST(SoundSetting, OffSilencesTheMixerWhileTheMusicPlaysOnUnderTheMenu) {
    Session s(8, 0);
    ASSERT_TRUE(s.started) << s.startError;
    s.Step(10);
    pf::Mixer& mixer = s.engine.mixer;
    const pf::AudioSource* music = s.host.tutorial.Controller()->FindPath("Audio/BG")->Get<pf::AudioSource>();
    EXPECT_EQ(mixer.MasterVolume(), 1.0f);
    s.Tap("btnMenu");
    s.Step(30);
    EXPECT_GT(music->PlayingCount(), 0) << "the music stopped under the menu";
    s.Tap("btnSound");
    EXPECT_EQ(mixer.MasterVolume(), 0.0f);
    EXPECT_GT(music->PlayingCount(), 0);
    EXPECT_EQ(s.host.tutorial.Controller()->FindPath("Menu/btnSound/txSound")->Get<pf::Text>()->text, "소리 꺼짐");
    // Mixed output is silence while off, and sound again once on.
    std::vector<float> buffer(2 * 512, 0.0f);
    mixer.Mix(buffer.data(), 512);
    for (float x : buffer) ASSERT_EQ(x, 0.0f);
    s.Tap("btnSound");
    EXPECT_EQ(mixer.MasterVolume(), 1.0f);
    mixer.Mix(buffer.data(), 512);
    float peak = 0;
    for (float x : buffer) peak = std::max(peak, std::fabs(x));
    EXPECT_GT(peak, 0.0f);
    s.Tap("Menu/btnBack");
    ExpectCleanLog(s);
}

// Two copies of the game saving at once (the random runs do, in parallel) each write the whole
// file: neither renames the other's half-written one away.
TEST(SoundSetting, SavesAtOnceNeverFailOrLeaveHalfFiles) {
    ConfigFolder config("at-once");
    std::vector<std::thread> savers;
    std::atomic<int> failures{0};
    for (int t = 0; t < 4; ++t)
        savers.emplace_back([&, t] {
            pf::UserSettings s(config.File().string());
            std::string why;
            for (int i = 0; i < 50; ++i)
                if (!s.SetBool("sound", (i + t) % 2 == 0, &why)) ++failures;
        });
    for (auto& th : savers) th.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(LeftOverTemporaries(config.File()), 0);
    json saved;
    std::ifstream in(config.File());
    EXPECT_NO_THROW(saved = json::parse(in));
    EXPECT_TRUE(saved.contains("sound"));
}
