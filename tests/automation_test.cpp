// The automation protocol and the command line.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "app/automation.h"
#include "app/options.h"
#include "app/runner.h"
#include "platform/ui.h"
#include "tests/walkthrough.h"

using namespace pf;
using nlohmann::json;

namespace {

// A controller with a button that counts clicks and a node that appears after a few frames.
class FakeGame : public app::GameHost {
public:
    // Builds Menu with two children in a fixed order: Panel, which holds btnGo, then Later. The
    // tests name these nodes and rely on child indexes and on btnGo's place, so a change to the
    // tree changes expected answers further down.
    explicit FakeGame(Engine& e) {
        root_ = Node::Create("Menu");
        root_->SetAnchors({0, 0}, {1, 1});
        root_->SetSizeDelta({0, 0});
        e.Root()->AddChild(root_);
        auto panel = Node::Create("Panel");
        root_->AddChild(panel);
        auto btn = Node::Create("btnGo");
        btn->SetSizeDelta({200, 100});
        // The offset counts up from the parent's middle while canvas y counts down: the middle is
        // (360, 640), and -400 moves the button down to y 640 + 400 = 1040.
        btn->SetAnchoredPosition({0, -400});  // screen centre (360, 1040)
        btn->Add<Image>()->raycastTarget = true;
        // The listener keeps a raw this, so the game must stay where it was constructed; a copied
        // or moved FakeGame would leave the button counting on the old object.
        btn->Add<Button>()->AddListener([this] { ++clicks; });
        panel->AddChild(btn);
        auto later = Node::Create("Later");
        later->SetActive(false);
        root_->AddChild(later);
        // At the fixture's 1/30 s per frame, 100 ms falls on frame 3, which the wait test expects.
        // The timer runs on engine frames, so Later stays inactive until a test steps that far.
        e.scheduler.AfterMs(100, [l = later->GetRef()] { l->SetActive(true); });
    }
    bool Start(Engine&, const app::GameContext&, std::string*) override { return true; }
    Node* Controller() const override { return root_.get(); }
    void AddFacts(json& a) const override { a["clicks"] = clicks; }
    // Returning false means the key is not one of this game's, and both met and the error text
    // stay untouched. The "weather" case below goes through this return. A known key returns true
    // whether or not the condition is met yet.
    bool CheckCondition(const std::string& key, const json& v, bool& met, std::string*) const override {
        if (key != "clicks") return false;
        // Counts at or above the wanted number are met, so a wait still ends if clicks went past
        // it.
        met = clicks >= v.get<int>();
        return true;
    }
    int clicks = 0;

private:
    std::shared_ptr<Node> root_;
};

// The order of the members matters: game needs a built engine, and automation takes both along
// with callbacks that write to answers and shots, so it comes last and is destroyed first. gtest
// makes a new fixture for each test, so clicks and the frame count start at 0.
struct ProtocolTest : ::testing::Test {
    Engine engine;
    FakeGame game{engine};
    std::vector<json> answers;
    std::vector<std::string> shots;
    // Answers are parsed as they arrive, so a line that is not JSON throws and fails the test. The
    // screenshot callback just notes the path and reports success; no picture is written here.
    app::Automation automation{engine, game, [this](const std::string& l) { answers.push_back(json::parse(l)); },
                               [this](const std::string& p, std::string*) {
                                   shots.push_back(p);
                                   return true;
                               }};
    // Feeds lines and runs frames until every command has answered.
    void Run(std::initializer_list<std::string> lines) {
        // The whole batch is queued before the first Pump, so later commands are already waiting
        // while earlier ones run. Answers pile up over several Run calls in one test unless the
        // test clears them.
        for (auto& l : lines) automation.Push(l);
        // Bounds the loop so that a command that never ends fails the test instead of hanging it.
        // Passes that run no frame count too.
        for (int guard = 0; guard < 10000; ++guard) {
            automation.Pump();
            if (automation.QuitRequested()) return;
            // With no command under way, the loop either ends because nothing is left or pumps
            // again without running a frame. Commands that need no frame therefore leave the clock
            // alone, which the frame numbers in the tests depend on.
            if (!automation.Running()) {
                if (!automation.Busy()) return;
                continue;
            }
            InputFrame in;
            // BeginFrame must come before Frame, since it puts the command's pointer or key input
            // into the frame that is about to run; EndFrame then lets the command look at the
            // result.
            automation.BeginFrame(in);
            engine.Frame(1.0 / 30.0, in);
            automation.EndFrame();
        }
        // FAIL returns from Run alone, so the calling test carries on with whatever answers it
        // has.
        FAIL() << "commands did not finish";
    }
};

}  // namespace

TEST_F(ProtocolTest, StepAnswersWithFrameAndScaledTime) {
    engine.clock.timeScale = 2;
    Run({R"({"cmd":"step","frames":3})"});
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0]["ok"], true);
    EXPECT_EQ(answers[0]["frame"], 3);
    // Three frames of 1/30 s at time scale 2 give 3 / 30 * 2 = 0.2 s, while the frame number is
    // not scaled.
    EXPECT_NEAR(answers[0]["time"].get<double>(), 0.2, 1e-6);
}

TEST_F(ProtocolTest, TapByNodeAndByPointClickTheButton) {
    Run({R"({"cmd":"tap","node":"btnGo"})", R"({"cmd":"tap","x":360,"y":1040})", R"({"cmd":"tap","node":"Panel/btnGo"})",
         R"({"cmd":"tap","x":10,"y":10})"});
    // The fourth tap, at (10, 10), misses the button: it adds no click but still answers ok,
    // because a tap reports that the input was sent, not that something took it.
    EXPECT_EQ(game.clicks, 3);
    EXPECT_EQ(answers[0]["x"], 360.0);
    EXPECT_EQ(answers[0]["y"], 1040.0);
    EXPECT_EQ(answers[1]["frame"], 4);  // press frame, release frame each
    for (auto& a : answers) EXPECT_EQ(a["ok"], true);
}

TEST_F(ProtocolTest, PressMoveReleaseAndDrag) {
    // The pointer moves 5 pixels between press and release and stays on the button, which spans x
    // 260 to 460, so this still counts as a click.
    Run({R"({"cmd":"press","x":360,"y":1040})", R"({"cmd":"move","x":365,"y":1040})",
         R"({"cmd":"release","x":365,"y":1040})", R"({"cmd":"drag","from_node":"btnGo","to":[100,100],"frames":4})"});
    EXPECT_EQ(game.clicks, 1);  // the drag ends away from the button
    // Press, move and release take one frame each, 3 in all. The drag takes its 4 frames plus 2
    // more, for the press and the release, and ends at frame 9.
    EXPECT_EQ(answers[3]["frame"], 3 + 6);
    EXPECT_EQ(answers[3]["to"], json::array({100.0, 100.0}));
}

TEST_F(ProtocolTest, WaitForANodeAGameConditionOrTimeOut) {
    // No command here clicks the button, so the second wait cannot be met and has to run out of
    // frames.
    Run({R"({"cmd":"wait","until":{"node_active":"Later"},"max_frames":10})",
         R"({"cmd":"wait","until":{"clicks":1},"max_frames":5})"});
    EXPECT_EQ(answers[0]["ok"], true);
    EXPECT_EQ(answers[0]["frame"], 3);  // 0.1 s
    EXPECT_EQ(answers[1]["ok"], false);
    EXPECT_NE(answers[1]["error"].get<std::string>().find("timed out after 5 frames"), std::string::npos);
    Run({R"({"cmd":"wait","until":{"node_active":"Later"},"max_frames":10})"});
    EXPECT_EQ(answers[2]["frames"], 0);  // already true: no frame runs
}

TEST_F(ProtocolTest, FindSceneQueryScreenshotKeyAndQuit) {
    Run({R"({"cmd":"find","node":"btnGo"})", R"({"cmd":"find","node":"Nope"})", R"({"cmd":"scene"})",
         R"({"cmd":"query","id":7})", R"({"cmd":"screenshot","path":"x.png"})", R"({"cmd":"key","key":"t"})",
         R"({"cmd":"quit"})", R"({"cmd":"step"})"});
    // Eight lines go in and seven answers come out: the step after quit gets none. The size is
    // asserted first because the checks below index into answers.
    ASSERT_EQ(answers.size(), 7u);  // nothing runs after quit
    EXPECT_EQ(answers[0]["found"], true);
    EXPECT_EQ(answers[0]["path"], "Panel/btnGo");
    EXPECT_EQ(answers[0]["hit"], true);
    EXPECT_EQ(answers[0]["active"], true);
    // The rect is left, top, width, height in canvas pixels: 360 - 200 / 2 = 260 and 1040 - 100 /
    // 2 = 990.
    EXPECT_EQ(answers[0]["rect"], json::array({260.0, 990.0, 200.0, 100.0}));
    EXPECT_EQ(answers[1]["found"], false);
    EXPECT_EQ(answers[2]["scene"]["name"], "Menu");
    EXPECT_EQ(answers[2]["scene"]["children"][1]["name"], "Later");
    EXPECT_EQ(answers[3]["id"], 7);
    // This field comes from FakeGame::AddFacts, so it shows that the game's own facts reach the
    // query answer.
    EXPECT_EQ(answers[3]["clicks"], 0);
    EXPECT_EQ(answers[3]["time_scale"], 1.0);
    EXPECT_EQ(shots, std::vector<std::string>{"x.png"});
    EXPECT_EQ(answers[5]["ok"], true);
    EXPECT_TRUE(automation.QuitRequested());
}

TEST_F(ProtocolTest, BadLinesGetAnErrorAndTheSessionGoesOn) {
    // A folder whose name ends in .png gets past the check on the ending, so the case using it
    // reaches the later check that the path is not an existing non-file.
    const auto folderPng = std::filesystem::temp_directory_path() / "automation_test_folder.png";
    std::filesystem::create_directories(folderPng);
    struct Case {
        std::string line;
        const char* error;  // a part of the message
    };
    const Case cases[] = {
        {"{not json", "malformed JSON"},
        {R"({"frames":3})", "missing \"cmd\""},
        {R"(["step"])", "missing \"cmd\""},
        {R"({"cmd":"teleport"})", "unknown command \"teleport\""},
        {R"({"cmd":"jump","state":3})", "this game has no jump"},
        {R"({"cmd":"step","frames":-1})", "\"frames\" must be a whole number"},
        {R"({"cmd":"step","frames":"ten"})", "\"frames\" must be a whole number"},
        {R"({"cmd":"tap","node":"Nope"})", "no node named \"Nope\""},
        {R"({"cmd":"tap","x":1})", "needs numbers \"x\" and \"y\""},
        {R"({"cmd":"drag","from":[1],"to":[2,2]})", "\"from\" must be [x, y]"},
        {R"({"cmd":"wait","until":{"weather":1},"max_frames":3})", "unknown wait condition \"weather\""},
        {R"({"cmd":"wait","until":{"node_active":"Later"}})", "missing \"max_frames\""},
        {R"({"cmd":"key","key":"F1"})", "\"key\" must be one letter"},
        {R"({"cmd":"screenshot","path":"shot.jpg"})", "must end in .png"},
        {R"({"cmd":"screenshot","path":"/tmp"})", "must end in .png"},
        {json{{"cmd", "screenshot"}, {"path", folderPng.string()}}.dump(), "exists and is not a file"},
        {R"({"cmd":"screenshot","path":"shot\u0000.png"})", "NUL"},
        {R"({"cmd":"step","frames":1e400})", "number overflow"},
        {R"({"cmd":"step","frames":10000001})", "\"frames\" must be a whole number from 0 to 10000000"},
        {R"({"cmd":"step","frames":18446744073709551615})", "\"frames\" must be a whole number"},
        {R"({"cmd":"tap","x":1e300,"y":5})", "canvas pixels from -10000 to 10000"},
        {R"({"cmd":"drag","from":[0,0],"to":[2,-1e20]})", "\"to\" must be [x, y] in canvas pixels"},
        {R"({"cmd":"tap","cmd":"step"})", "appears twice"},
        {std::string(100000, '[') + std::string(100000, ']'), "nested more than"},
        // The parser stops at a NUL byte: the step before it ran and the rest went unread.
        {std::string(R"({"cmd":"step","frames":1})") + '\0' + R"({"cmd":"quit"})", "a NUL byte at character 26"},
        {std::string(R"({"cmd":"step","frames":1)") + '\0' + "}", "NUL byte"},
        {std::string(1, '\0'), "NUL byte at character 1"},
    };
    for (const Case& c : cases) {
        answers.clear();
        // Keeps failure messages readable; the nesting case alone is 200,000 characters long.
        const std::string shown = c.line.substr(0, 80);
        Run({c.line});
        ASSERT_EQ(answers.size(), 1u) << shown;
        EXPECT_EQ(answers[0]["ok"], false) << shown;
        EXPECT_NE(answers[0]["error"].get<std::string>().find(c.error), std::string::npos)
            << shown << " -> " << answers[0]["error"];
        // The engine is shared by all the cases, so a frame run by one bad line would also fail
        // the cases after it.
        EXPECT_EQ(engine.clock.frame, 0) << shown;  // nothing ran
    }
    // The four bad screenshot paths were refused before the callback was reached.
    EXPECT_TRUE(shots.empty());
    std::filesystem::remove(folderPng);
    answers.clear();
    // Comment lines and blank lines get no answer, so three lines give one. The step succeeding
    // also shows that the errors above did not end the session.
    Run({"# a comment", "", R"({"cmd":"step","frames":1})"});
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0]["ok"], true);
}

TEST(CommandLine, BadFlagsAndValuesAreUsageErrors) {
    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    // Where a case gives --state without --deck, deck 0 is assumed, which is why state 50 alone is
    // refused.
    const Case cases[] = {
        {{"--fly"}, "unknown option \"--fly\""},
        {{"--frames"}, "--frames needs"},
        {{"--frames", "0"}, "at least 1"},
        {{"--frames", "12x"}, "whole number"},
        {{"--speed", "0"}, "0.1 to 100"},
        {{"--seed", "-4"}, "--seed"},
        {{"--state", "64"}, "0 to 63"},
        // Past deck 0's victory its board stays empty, with nothing to play.
        {{"--state", "50"}, "deck 0's duel ends at state 49"},
        {{"--state", "63", "--deck", "0"}, "deck 0's duel ends at state 49"},
        {{"--deck", "0", "--state", "55"}, "start there with --deck 1"},
        {{"--deck", "1"}, "needs --state"},
        {{"--headless"}, "--headless needs --frames"},
        {{"--script", "a", "--automation"}, "cannot be used together"},
        // Only plain decimal numbers: strtol and strtod alone take spaces, signs, leading zeros,
        // exponents and hexadecimal.
        {{"--frames", " 5"}, "--frames needs a whole number of at least 1, not \" 5\""},
        {{"--frames", "5 "}, "--frames needs a whole number"},
        {{"--frames", "+5"}, "--frames needs a whole number"},
        {{"--frames", "05"}, "--frames needs a whole number"},
        {{"--frames", "5\n"}, "--frames needs a whole number"},
        {{"--state", "08"}, "--state needs a state number from 0 to 63, not \"08\""},
        {{"--state", "-0"}, "--state needs a state number"},
        {{"--state", "00"}, "--state needs a state number"},
        {{"--state", "8.0"}, "--state needs a state number"},
        {{"--deck", "01", "--state", "8"}, "--deck needs 0 or 1"},
        {{"--seed", "0x10"}, "--seed needs a whole number"},
        {{"--seed", "1e3"}, "--seed needs a whole number"},
        {{"--seed", "99999999999999999999999"}, "--seed needs a whole number"},
        {{"--speed", "1e1"}, "--speed needs a number from 0.1 to 100, not \"1e1\""},
        {{"--speed", "0x1p1"}, "--speed needs a number"},
        {{"--speed", " 2"}, "--speed needs a number"},
        {{"--speed", "+2"}, "--speed needs a number"},
        {{"--speed", "02"}, "--speed needs a number"},
        {{"--speed", "2."}, "--speed needs a number"},
        {{"--speed", ".5"}, "--speed needs a number"},
        {{"--speed", "1.5.1"}, "--speed needs a number"},
        {{"--speed", "nan"}, "--speed needs a number"},
    };
    for (const Case& c : cases) {
        std::istringstream in;
        std::ostringstream out, err;
        // Exit code 2 stands for a usage error and comes with the usage text; a start that fails
        // on a file returns 1 instead, as tested further down.
        EXPECT_EQ(app::RunWithArgs(c.args, in, out, err), 2) << c.args[0];
        EXPECT_NE(err.str().find(c.error), std::string::npos) << err.str();
        EXPECT_NE(err.str().find("usage: tutorial"), std::string::npos);
    }
    app::Options o;
    // These sit on the edges of the allowed ranges: 49 is the last state for deck 0, while deck 1
    // goes on to 63.
    for (const std::vector<std::string>& fine : {std::vector<std::string>{"--state", "49"}, {"--state", "50", "--deck", "1"},
                                                 {"--state", "63", "--deck", "1"}})
        EXPECT_TRUE(app::ParseOptions(fine, o).ok) << fine[1];
    EXPECT_TRUE(app::ParseOptions({"--headless", "--frames", "5", "--seed", "9", "--speed", "2.5", "--mute"}, o).ok);
    EXPECT_EQ(*o.frames, 5);
    EXPECT_EQ(o.seed, 9u);
    EXPECT_DOUBLE_EQ(o.speed, 2.5);
    app::Options plain;
    // A lone 0 and the 0 in 0.5 are accepted, although "00", "05" and ".5" are refused above. The
    // fresh Options keeps values from the earlier parses out of these checks.
    EXPECT_TRUE(app::ParseOptions({"--frames", "10", "--seed", "0", "--speed", "0.5", "--state", "0", "--deck", "0"}, plain).ok);
    EXPECT_EQ(*plain.state, 0);
    EXPECT_DOUBLE_EQ(plain.speed, 0.5);
}

// A recording's first line gives the flags that replay it; they must pass the options' own
// parse and give back the very same speed (%g wrote 20 as "2e+01").
TEST(CommandLine, ReplayFlagsReadBackAsTheSameStart) {
    // Both ends of the range are here, along with values that need many digits: 0.1 + 0.2 is
    // 0.30000000000000004, and 99.99999999999999 is the double just below 100. Printing with too
    // few digits would turn them into 0.3 and 100.
    for (const double speed : {0.1, 0.1 + 0.2, 2.5, 20.0, 100.0, 99.99999999999999}) {
        app::Options o;
        o.speed = speed;
        o.seed = 4;
        o.state = 8;
        o.deck = 1;
        std::vector<std::string> args;
        std::istringstream flags(app::ReplayFlags(o));
        // The flags are split on whitespace, so this works as long as no value written by
        // ReplayFlags contains a space.
        for (std::string w; flags >> w;) args.push_back(w);
        app::Options back;
        const app::ParseResult r = app::ParseOptions(args, back);
        ASSERT_TRUE(r.ok) << app::ReplayFlags(o) << ": " << r.error;
        // An exact comparison on purpose: EXPECT_DOUBLE_EQ would let a speed off by a few last
        // bits pass, and a replay has to start from the same number.
        EXPECT_EQ(back.speed, speed) << app::ReplayFlags(o);
        EXPECT_EQ(back.seed, 4u);
        EXPECT_EQ(back.state, 8);
        EXPECT_EQ(back.deck, 1);
    }
}

TEST(CommandLine, AFileThatCannotServeStopsTheStartWithOneLine) {
    const std::string folder = std::filesystem::temp_directory_path().string();
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> says;  // parts of the message
    };
    // On Linux /dev/full opens normally and fails when data is written to it, so that case needs
    // the write itself to be checked; the folder given as a trace file fails at opening.
    const Case cases[] = {
        {{"--headless", "--frames", "1", "--font", "/nonexistent/font.ttf"}, {"/nonexistent/font.ttf", "--font"}},
        {{"--headless", "--script", "/nonexistent/script.txt"}, {"cannot open the script file"}},
        {{"--headless", "--script", folder}, {folder, "is a folder"}},
        {{"--headless", "--frames", "1", "--trace", "/dev/full"}, {"cannot write the trace file /dev/full"}},
        {{"--headless", "--frames", "1", "--trace", folder}, {"cannot write the trace file"}},
    };
    for (const Case& c : cases) {
        std::istringstream in;
        std::ostringstream out, err;
        EXPECT_EQ(app::RunWithArgs(c.args, in, out, err), 1) << c.args.back();
        const std::string e = err.str();
        for (const auto& part : c.says) EXPECT_NE(e.find(part), std::string::npos) << e;
        // Exactly one newline means one complete line and no usage text after it.
        EXPECT_EQ(std::count(e.begin(), e.end(), '\n'), 1) << e;
    }
}

TEST(CommandLine, HeadlessAutomationSessionFromStandardInput) {
    // There is no quit command: the end of the input ends the session, with exit code 0.
    // --automation also lifts the need for --frames that --headless has on its own.
    std::istringstream in(R"({"cmd":"step","frames":2})" "\n" R"({"cmd":"query"})" "\n");
    std::ostringstream out, err;
    ASSERT_EQ(app::RunWithArgs({"--headless", "--automation"}, in, out, err), 0) << err.str();
    // Standard output must hold nothing but answers, one per line in command order; a log line
    // among them would break the parse.
    std::istringstream lines(out.str());
    std::string l1, l2;
    std::getline(lines, l1);
    std::getline(lines, l2);
    EXPECT_EQ(json::parse(l1)["frame"], 2);
    EXPECT_EQ(json::parse(l2)["cmd"], "query");
}

// The tutorial's own wait conditions take a state 0-63 and a popup type 0-8; a number beyond int
// range is not read as a small one (4294967296 once met state 0 at once).
TEST(TutorialConditions, NumbersOutsideTheirRangeAreErrors) {
    walk::Session s;
    ASSERT_TRUE(s.started) << s.startError;
    s.Step(1);
    // 64 and 9 are one past the last valid state and popup type, and -1 is one below the first.
    // 4294967296 is 2^32, whose low 32 bits are all 0, so cutting it down to int gives 0.
    for (const char* until : {R"({"state":4294967296})", R"({"state":64})", R"({"state":-1})", R"({"popup":4294967296})",
                              R"({"popup":9})", R"({"state":2.5})"}) {
        const json a = s.Run({{"cmd", "wait"}, {"until", json::parse(until)}, {"max_frames", 5}});
        EXPECT_EQ(a["ok"], false) << until;
        EXPECT_NE(a["error"].get<std::string>().find("must be a"), std::string::npos) << until << " -> " << a.dump();
    }
    // Still at the one frame stepped above, so the bad waits were refused before running any.
    EXPECT_EQ(s.engine.clock.frame, 1u);
    // The tutorial really is in state 0 here, so a 2^32 cut down to 0 would have been met at once
    // and the loop above would have caught it.
    EXPECT_EQ(s.Run({{"cmd", "wait"}, {"until", {{"state", 0}}}, {"max_frames", 5}})["frames"], 0);
}

