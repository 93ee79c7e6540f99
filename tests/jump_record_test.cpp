// The jump into any state at run time (the automation's jump, J and digits typed), and the session
// recorder whose file replays a session headless to the same trace.
#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/recorder.h"
#include "app/runner.h"
#include "core/jump_entry.h"
#include "tests/walkthrough.h"

using namespace duel;
using namespace walk;

namespace {

// What a state's board is: the facts without the clock and the cards' object numbers.
json BoardFacts(Session& s) {
    json f = s.Run({{"cmd", "query"}});
    for (const char* k : {"cmd", "ok", "frame", "time"}) f.erase(k);
    for (const char* list : {"hand", "computer_hand", "board", "computer_board", "grave", "computer_grave"})
        for (json& c : f[list]) c.erase("id");
    return f;
}

std::vector<json> Lines(const std::string& path) {
    std::vector<json> out;
    std::ifstream in(path);
    for (std::string l; std::getline(in, l);)
        if (!l.empty()) out.push_back(json::parse(l));
    return out;
}

// The keys whose values differ, for a readable failure.
std::string Differences(const json& a, const json& b) {
    std::string out;
    for (const json& d : json::diff(b, a)) out += d.dump() + "\n";
    return out;
}

std::string TempPath(const std::string& name) { return (std::filesystem::temp_directory_path() / name).string(); }

}  // namespace

// ---- The jump ----

TEST(Jump, EntersTheStateWithTheBoardItsTestModeStartDeals) {
    struct Case {
        int state, deck;
        bool fromDraw;  // jump from the middle of a turn's draw, else from the welcome text
    };
    const Case cases[] = {{0, 0, false}, {5, 0, true},  {8, 1, false},  {12, 1, true}, {24, 1, false},
                          {33, 0, true}, {39, 0, false}, {47, 1, true}, {58, 1, false}, {63, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("state " + std::to_string(c.state) + " deck " + std::to_string(c.deck));
        Session fresh(c.state, c.deck);
        ASSERT_TRUE(fresh.started) << fresh.startError;
        fresh.Step(2);  // the title's frame, then the state
        std::optional<Session> from;
        if (c.fromDraw) {
            from.emplace(28, 1);
            from->Step(2 + 170);  // the computer's turn draws its cards 0.25 s apart from 5.5 s
        } else {
            from.emplace();
            from->Step(35);
            from->Tap("imgTitleBackground");
            from->WaitFor({{"popup", ScConst::POPUP_SCRIPT}}, 300);
            ASSERT_FALSE(from->game->Test().IsTestMode());
        }
        Session& s = *from;
        const long frame = long(s.engine.clock.frame);
        const json a = s.Run({{"cmd", "jump"}, {"state", c.state}, {"deck", c.deck}});
        EXPECT_EQ(a["ok"], true) << a.dump();
        EXPECT_EQ(a["state"], c.state);
        EXPECT_EQ(a["deck"], c.deck);
        EXPECT_EQ(long(s.engine.clock.frame), frame);  // at once, between frames
        EXPECT_EQ(Differences(BoardFacts(s), BoardFacts(fresh)), "");
        // From there the state plays as it does from a test-mode start.
        s.Step(60);
        fresh.Step(60);
        EXPECT_EQ(Differences(BoardFacts(s), BoardFacts(fresh)), "");
        ExpectCleanLog(s);
    }
}

// T in a duel played normally entered the next state on the board the play had left, which is
// not the board that state expects: deck 0 played to state 9, then T twice, faulted at the next
// touch of the text, and the duel could not be won. Now T jumps as the typed jump does (test mode
// on, the board rebuilt), every press in a frame counts, and the duel plays on to its victory.
TEST(Jump, TheKeyTInADuelPlayedNormallyDealsTheNextStatesBoardAndTheDuelIsStillWon) {
    for (int deck : {0, 1}) {
        SCOPED_TRACE("deck " + std::to_string(deck));
        Session s;
        ASSERT_TRUE(s.started) << s.startError;
        PlayFirstTurn(s, deck);
        ASSERT_EQ(s.game->GetStateNum(), 9);
        ASSERT_FALSE(s.game->Test().IsTestMode());
        // Each press counts, three in one frame too; each lands on the board a test-mode start
        // at that state deals.
        auto sameAsAStartAt = [&s, deck](int state) {
            EXPECT_EQ(s.game->GetStateNum(), state);
            EXPECT_TRUE(s.game->Test().IsTestMode());
            Session fresh(state, deck);
            ASSERT_TRUE(fresh.started) << fresh.startError;
            fresh.Step(2);  // the title's frame, then the state
            EXPECT_EQ(Differences(BoardFacts(s), BoardFacts(fresh)), "") << "state " << state;
        };
        EXPECT_EQ(s.Run({{"cmd", "input"}, {"keys", {"T", "T"}}})["ok"], true);
        sameAsAStartAt(11);
        if (deck == 0) s.TouchThrough(8);  // the text that faulted after two presses
        EXPECT_EQ(s.Run({{"cmd", "input"}, {"keys", {"T", "T", "T"}}})["ok"], true);
        const int now = s.game->GetStateNum();
        for (int n = now; n < 24; ++n) EXPECT_EQ(s.Run({{"cmd", "key"}, {"key", "T"}})["ok"], true);
        sameAsAStartAt(24);
        // From that board the duel plays on to its victory and the restart, as from `--state 24`.
        s.game->Test().SetTestMode(false);
        PlayStates24To38(s, deck);
        PlayStates39ToVictory(s, deck);
        ExpectCleanLog(s);
    }
}

TEST(Jump, RefusesNoStateAndNoDeck) {
    Session s;
    ASSERT_TRUE(s.started) << s.startError;
    s.Step(3);
    const size_t events = s.engine.trace.Kept().size();
    for (const char* cmd : {R"({"cmd":"jump"})", R"({"cmd":"jump","state":64})", R"({"cmd":"jump","state":-1})",
                            R"({"cmd":"jump","state":2.5})", R"({"cmd":"jump","state":"12"})",
                            R"({"cmd":"jump","state":12,"deck":2})", R"({"cmd":"jump","state":12,"deck":-1})",
                            R"({"cmd":"jump","state":12,"deck":"1"})"}) {
        const json a = s.Run(json::parse(cmd));
        EXPECT_EQ(a["ok"], false) << cmd;
        const std::string e = a.value("error", "");
        EXPECT_TRUE(e.find("from 0 to 63") != std::string::npos || e.find("0 or 1") != std::string::npos) << cmd << " -> " << e;
    }
    // Past deck 0's victory (with deck 0 given, or left out while deck 0 or no deck is played)
    // the board would stay empty: refused, saying why.
    for (const char* cmd : {R"({"cmd":"jump","state":50,"deck":0})", R"({"cmd":"jump","state":63})"}) {
        const json a = s.Run(json::parse(cmd));
        EXPECT_EQ(a["ok"], false) << cmd;
        EXPECT_NE(a.value("error", "").find("deck 0's duel ends at state 49"), std::string::npos) << cmd << " -> " << a.dump();
    }
    EXPECT_EQ(s.engine.clock.frame, 3u);
    EXPECT_EQ(s.engine.trace.Kept().size(), events);  // nothing entered, nothing traced
    EXPECT_FALSE(s.game->Test().IsTestMode());
    for (const char* cmd : {R"({"cmd":"jump","state":49,"deck":0})", R"({"cmd":"jump","state":50,"deck":1})",
                            R"({"cmd":"jump","state":63})"}) {  // the last: deck 1 is played by now
        const json a = s.Run(json::parse(cmd));
        EXPECT_EQ(a["ok"], true) << cmd << " -> " << a.dump();
    }
    EXPECT_EQ(s.game->GetStateNum(), 63);
    ExpectCleanLog(s);
}

TEST(JumpEntry, TypedKeysMakeAJumpOrNone) {
    struct Case {
        const char* what;
        std::vector<int> keys;
        int deck;                    // the deck a new entry starts with
        std::optional<int> state;    // the jump asked for, if any
        int jumpDeck;
        bool open;                   // still open after the keys
    };
    const int E = pf::keys::Enter, X = pf::keys::Escape, B = pf::keys::Backspace;
    const Case cases[] = {
        {"a state", {'J', '1', '2', E}, 0, 12, 0, false},
        {"the last state on deck 1", {'J', '6', '3', E}, 1, 63, 1, false},
        {"the deck switched", {'J', 'D', '5', E}, 0, 5, 1, false},
        {"a third digit is not taken", {'J', '1', '2', '3', E}, 0, 12, 0, false},
        {"no state past 63: it stays open", {'J', '6', '4', E}, 0, std::nullopt, 0, true},
        {"put right with Backspace", {'J', '6', '4', E, B, E}, 0, 6, 0, false},
        {"no number yet", {'J', E}, 0, std::nullopt, 0, true},
        {"cancelled", {'J', '5', X, E}, 0, std::nullopt, 0, false},
        {"keys without J", {'1', '2', E, 'T'}, 0, std::nullopt, 0, false},
        {"deck 0's victory", {'J', '4', '9', E}, 0, 49, 0, false},
        {"past deck 0's victory: it stays open", {'J', '5', '0', E}, 0, std::nullopt, 0, true},
        {"past it with deck 1", {'J', '5', '0', E}, 1, 50, 1, false},
        {"put right by switching to deck 1", {'J', '6', '3', E, 'D', E}, 0, 63, 1, false},
        {"deck 1 switched to deck 0 past its victory", {'J', 'D', '5', '5', E}, 1, std::nullopt, 0, true},
    };
    for (const Case& c : cases) {
        JumpEntry entry;
        const bool typed = entry.Take(c.keys, c.deck);
        EXPECT_EQ(typed, c.keys.front() == 'J') << c.what;
        const auto target = entry.TakeRequest();
        EXPECT_EQ(target.has_value(), c.state.has_value()) << c.what;
        if (target && c.state) {
            EXPECT_EQ(target->state, *c.state) << c.what;
            EXPECT_EQ(target->deck, c.jumpDeck) << c.what;
        }
        EXPECT_EQ(entry.IsOpen(), c.open) << c.what;
    }
    JumpEntry refused;
    refused.Take({'J', '9', '9', E}, 0);
    EXPECT_NE(refused.Text().find("0부터 63까지"), std::string::npos);
    // Past deck 0's victory the overlay says why; switching the deck clears it.
    refused.Take({pf::keys::Escape, 'J', '5', '2', E}, 0);
    EXPECT_NE(refused.Text().find("덱 0의 듀얼은 상태 49에서 끝나요"), std::string::npos) << refused.Text();
    refused.Take({'D'}, 0);
    EXPECT_EQ(refused.Text().find("49에서"), std::string::npos) << refused.Text();
}

TEST(JumpEntry, TypedInTheGameItIsShownHoldsTheDebugKeysAndJumps) {
    Session s;
    ASSERT_TRUE(s.started) << s.startError;
    s.Step(2);
    auto key = [&s](const char* k) { EXPECT_EQ(s.Run({{"cmd", "key"}, {"key", k}})["ok"], true) << k; };
    for (const char* k : {"J", "1", "T", "2"}) key(k);  // T is typed into the entry, not obeyed
    EXPECT_EQ(s.game->GetStateNum(), 0);
    pf::Node* plate = s.host.tutorial.Controller()->Find("JumpEntry");
    ASSERT_NE(plate, nullptr);
    EXPECT_TRUE(plate->ActiveInHierarchy());
    const std::string shown = plate->Find("txJump")->Get<pf::Text>()->text;
    EXPECT_NE(shown.find("12_"), std::string::npos) << shown;
    EXPECT_EQ(s.Run({{"cmd", "query"}})["jump_entry"], shown);
    key("Enter");
    EXPECT_EQ(s.game->GetStateNum(), 12);
    EXPECT_EQ(s.game->GetPrevStateNum(), 12);
    EXPECT_TRUE(s.game->Test().IsTestMode());
    EXPECT_FALSE(plate->ActiveInHierarchy());
    EXPECT_TRUE(s.Run({{"cmd", "query"}})["jump_entry"].is_null());
    key("T");  // the debug keys work again
    EXPECT_EQ(s.game->GetStateNum(), 13);
    // Past deck 0's victory the jump is refused on screen, saying why, and stays open.
    for (const char* k : {"J", "5", "5", "Enter"}) key(k);
    EXPECT_EQ(s.game->GetStateNum(), 13);
    EXPECT_TRUE(plate->ActiveInHierarchy());
    const std::string why = plate->Find("txJump")->Get<pf::Text>()->text;
    EXPECT_NE(why.find("덱 0의 듀얼은 상태 49에서 끝나요"), std::string::npos) << why;
    key("Escape");
    ExpectCleanLog(s);
}

// ---- The recorder ----

TEST(Recorder, ARecordedStretchOfPlayReplaysHeadlessToTheSameTrace) {
    const std::string record = TempPath("recorder_test_session.txt"), replayed = TempPath("recorder_test_replay.jsonl");
    {
        // The first turn by input, a touch on nothing, a jump, a drag let go off its slot and one
        // frame with several events, recorded as they reach the frames.
        app::Recorder recorder;
        std::string error;
        ASSERT_TRUE(recorder.Open(record, " --seed 1", &error)) << error;
        Session s;
        ASSERT_TRUE(s.started) << s.startError;
        s.onFrame = [&recorder](const pf::InputFrame& in) { recorder.Frame(in); };
        s.automation->OnGameCommand([&recorder](const json& cmd) { recorder.Command(cmd); });
        s.Step(5);
        PlayFirstTurn(s, 1);
        TapAt(s, {100.25f, 300.5f});
        EXPECT_EQ(s.Run({{"cmd", "jump"}, {"state", 24}, {"deck", 1}})["ok"], true);
        s.TouchThrough(21);
        s.Drag(Centre(s.engine, *s.game->Lists().GetCardList()[1]), {360.77f, 300.01f});
        EXPECT_EQ(s.Run({{"cmd", "input"}, {"pointer", {{{"press", {90.3, 1200.7}}}, {{"move", {95, 1190}}}}}, {"keys", {"X"}}})["ok"],
                  true);
        s.Step(40);
        recorder.Close();
        std::istringstream none;
        std::ostringstream out, err;
        ASSERT_EQ(app::RunWithArgs({"--headless", "--script", record, "--trace", replayed}, none, out, err), 0) << err.str();
        EXPECT_EQ(out.str().find("\"ok\":false"), std::string::npos) << out.str();
        // Event for event, frame for frame (the replay adds its own start and stop).
        std::vector<json> got = Lines(replayed);
        ASSERT_GE(got.size(), 2u);
        EXPECT_EQ(got.front()["event"], "start");
        EXPECT_EQ(got.back()["event"], "stop");
        EXPECT_EQ(got.back()["frames"], s.engine.clock.frame);
        got.erase(got.begin());
        got.pop_back();
        const std::vector<json>& kept = s.engine.trace.Kept();
        ASSERT_GT(kept.size(), 60u);
        EXPECT_EQ(got, kept);
        int hints = 0, jumps = 0;
        for (const json& e : kept) {
            hints += e["event"] == "hint";
            jumps += e["event"] == "jump";
        }
        EXPECT_GE(hints, 1);
        EXPECT_EQ(jumps, 1);
    }
    for (const auto& p : {record, replayed}) std::filesystem::remove(p);
}

TEST(Recorder, WritesEachFramesInputAsCommands) {
    const std::string record = TempPath("recorder_test_lines.txt");
    {
        app::Recorder r;
        std::string error;
        ASSERT_TRUE(r.Open(record, " --seed 4 --state 8 --deck 1", &error)) << error;
        pf::InputFrame idle, press, keys, both, unnamed;
        press.pointer = {{pf::PointerEvent::Down, {0.1f, 1280}}};
        keys.keysDown = {'T'};
        both.pointer = {{pf::PointerEvent::Move, {5, 6}}, {pf::PointerEvent::Up, {7, 8}}};
        both.keysDown = {pf::keys::Enter};
        unnamed.keysDown = {0x4000003A};  // F1: nothing reads it
        for (const pf::InputFrame* f : {&idle, &idle, &press, &unnamed, &keys, &both, &idle})
            r.Frame(*f);
        r.Command({{"cmd", "jump"}, {"state", 3}, {"deck", 0}});
        r.Frame(idle);
    }
    std::ifstream in(record);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    const std::vector<std::string> expected = {
        "# A recorded session. Replay: tutorial --headless --seed 4 --state 8 --deck 1 --script " + record,
        "# Each frame's input as it came; \"step\" counts the frames that had none.",
        R"({"cmd":"step","frames":2})",
        R"({"cmd":"press","x":0.1,"y":1280.0})",
        R"({"cmd":"step","frames":1})",
        R"({"cmd":"key","key":"T"})",
        R"({"cmd":"input","keys":["Enter"],"pointer":[{"move":[5.0,6.0]},{"release":[7.0,8.0]}]})",
        R"({"cmd":"step","frames":1})",
        R"({"cmd":"jump","deck":0,"state":3})",
        R"({"cmd":"step","frames":1})",
    };
    EXPECT_EQ(lines, expected);
    std::filesystem::remove(record);
}

// In the window the game steps 1/30 s a frame while it records, so the replay matches it too.
TEST(Recorder, AWindowSessionReplaysHeadlessToTheSameTrace) {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (!driver || std::string(driver) != "dummy") GTEST_SKIP() << "needs SDL_VIDEODRIVER=dummy for a window without a display";
    const std::string script = TempPath("recorder_window_script.txt"), record = TempPath("recorder_window_session.txt");
    const std::string traceA = TempPath("recorder_window_a.jsonl"), traceB = TempPath("recorder_window_b.jsonl");
    std::ofstream(script) << R"({"cmd":"step","frames":35}
{"cmd":"tap","node":"imgTitleBackground"}
{"cmd":"key","key":"Z"}
{"cmd":"step","frames":30}
{"cmd":"key","key":"X"}
{"cmd":"tap","x":100.5,"y":300.25}
)";
    std::istringstream none;
    std::ostringstream out, err;
    ASSERT_EQ(app::RunWithArgs({"--script", script, "--frames", "80", "--mute", "--record", record, "--trace", traceA}, none,
                               out, err),
              0)
        << err.str();
    std::ostringstream out2, err2;
    ASSERT_EQ(app::RunWithArgs({"--headless", "--script", record, "--trace", traceB}, none, out2, err2), 0) << err2.str();
    // The game's events; the window's own (its start-up figures, what it drew) aside.
    auto game = [](const std::string& path) {
        std::vector<json> events;
        for (json e : Lines(path)) {
            if (e["event"] == "startup" || e["event"] == "log") continue;
            if (e["event"] == "start") e.erase("headless");
            if (e["event"] == "stop") {
                e.erase("drawn");
                e.erase("presented");
                e.erase("pacing");
            }
            events.push_back(e);
        }
        return events;
    };
    const std::vector<json> a = game(traceA), b = game(traceB);
    ASSERT_GT(a.size(), 5u);
    EXPECT_EQ(a, b);
    for (const auto& p : {script, record, traceA, traceB}) std::filesystem::remove(p);
}

// The window's start writes no empty line: a sound device that opened has nothing to say.
TEST(Recorder, AWindowStartLogsNoEmptyLine) {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (!driver || std::string(driver) != "dummy") GTEST_SKIP() << "needs SDL_VIDEODRIVER=dummy for a window without a display";
    const std::string trace = TempPath("window_start_trace.jsonl");
    std::istringstream none;
    std::ostringstream out, err;
    ASSERT_EQ(app::RunWithArgs({"--frames", "30", "--trace", trace}, none, out, err), 0) << err.str();
    for (const json& e : Lines(trace))
        if (e["event"] == "log") {
            EXPECT_NE(e["message"], "") << e.dump();  // the console has it too
        }
    std::filesystem::remove(trace);
}

TEST(Recorder, AFileItCannotWriteStopsTheStart) {
    namespace fs = std::filesystem;
    const std::string folder = fs::temp_directory_path().string();
    // A script that is there, and a link to it: the same file by another name.
    const fs::path dir = fs::temp_directory_path() / "recorder_test_same_file";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string script = (dir / "s.txt").string(), link = (dir / "link.txt").string();
    const std::string kScript = "{\"cmd\":\"step\",\"frames\":1}\n";
    std::ofstream(script) << kScript;
    fs::create_symlink(script, link);
    const std::string fresh = (dir / "fresh.txt").string(), freshDotted = (dir / "." / "fresh.txt").string();
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* says;
    };
    const Case cases[] = {
        {{"--headless", "--frames", "1", "--record"}, 2, "--record needs a file name"},
        {{"--headless", "--script", "s.txt", "--record", "s.txt"}, 2, "name the same file"},
        {{"--headless", "--frames", "1", "--record", "/nonexistent/folder/session.txt"}, 1, "cannot write the recording"},
        {{"--headless", "--frames", "1", "--record", folder}, 1, "is a folder"},
        // Made but not written: the first lines do not reach the device.
        {{"--headless", "--frames", "1", "--record", "/dev/full"}, 1, "cannot write the recording /dev/full: No space left"},
        // Two options on one file: the later writer overwrote the other's lines, or the trace the
        // script before it was read.
        {{"--headless", "--frames", "1", "--record", fresh, "--trace", fresh}, 2, "--record and --trace name the same file"},
        {{"--headless", "--frames", "1", "--record", freshDotted, "--trace", fresh}, 2, "--record and --trace name the same file"},
        {{"--headless", "--frames", "1", "--record", "./f.txt", "--trace", "f.txt"}, 2, "--record and --trace name the same file"},
        {{"--headless", "--frames", "1", "--record", link, "--trace", script}, 2, "--record and --trace name the same file"},
        {{"--headless", "--script", link, "--record", script}, 2, "--record and --script name the same file"},
        {{"--headless", "--script", script, "--trace", (dir / "." / "s.txt").string()}, 2, "--trace and --script name the same file"},
    };
    for (const Case& c : cases) {
        std::istringstream in;
        std::ostringstream out, err;
        EXPECT_EQ(app::RunWithArgs(c.args, in, out, err), c.status) << c.says;
        EXPECT_NE(err.str().find(c.says), std::string::npos) << err.str();
        EXPECT_FALSE(fs::exists(fresh)) << c.says;  // refused before anything was written
    }
    std::ifstream kept(script);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), kScript);
    // Two names of different files are no clash.
    app::Options o;
    EXPECT_TRUE(app::ParseOptions({"--headless", "--script", script, "--record", fresh, "--trace", freshDotted + ".jsonl"}, o).ok);
    fs::remove_all(dir);
}

// A recording that stops reaching its file in the middle of the session (here the file size
// limit, as a full disk would) ends the session with the reason and status 1: the run played on
// and ended with 0 while the rest of the recording was lost.
TEST(RecorderDeathTest, AWriteThatFailsInTheSessionEndsItWithStatus1) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // In the build folder: the dying run is this program started again, with a temporary folder of its own.
    const std::string script = TUTORIAL_BINARY_DIR "/recorder_test_long_script.txt",
                      record = TUTORIAL_BINARY_DIR "/recorder_test_cut.txt";
    {
        std::ofstream out(script);
        // Moves of the pointer alone: a line each in the recording, and nothing they could change.
        for (int i = 0; i < 800; ++i) out << R"({"cmd":"move","x":360,"y":)" << 100 + i << "}\n";
        out << R"({"cmd":"step","frames":1})" << "\n";
    }
    constexpr rlim_t kLimit = 4096;  // room for the header and some lines, not for 800 of them
    auto run = [&] {
        const rlimit limit{kLimit, kLimit};
        setrlimit(RLIMIT_FSIZE, &limit);
        std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of ending the process
        setenv("XDG_CONFIG_HOME", std::filesystem::temp_directory_path().c_str(), 1);  // the settings stay its own
        std::istringstream in;
        std::ostringstream out;
        std::exit(app::RunWithArgs({"--headless", "--script", script, "--record", record}, in, out, std::cerr));
    };
    EXPECT_EXIT(run(),
        ::testing::ExitedWithCode(1),
        "cannot write the recording .*recorder_test_cut.txt: File too large; the session stopped at frame [0-9]+ and the "
        "recording is incomplete");
    EXPECT_LE(std::filesystem::file_size(record), kLimit);
    for (const auto& p : {script, record}) std::filesystem::remove(p);
}
