// The kept duel: a program killed at any frame of either duel continues on exactly that frame; a
// record that cannot be continued is set aside calmly; the way back to the title keeps the duel;
// "see this step again" lands on the state's entry as an uninterrupted run has it.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "app/duel_record.h"
#include "app/recorder.h"
#include "app/runner.h"
#include "tests/walkthrough.h"

using namespace walk;
namespace fs = std::filesystem;

namespace {

// Every frame's input of a whole duel of `deck`, from the program's first frame to the victory,
// as the walkthrough plays it.
const std::vector<pf::InputFrame>& DuelInput(int deck) {
    static std::map<int, std::vector<pf::InputFrame>> played;
    auto it = played.find(deck);
    if (it != played.end()) return it->second;
    std::vector<pf::InputFrame>& frames = played[deck];
    Session s;
    bool won = false;
    s.onFrame = [&](const pf::InputFrame& in) {
        won = won || s.game->GetStateNum() == s.game->LastStateOfDeck();
        if (!won) frames.push_back(in);
    };
    PlayWholeDuel(s, deck);
    EXPECT_TRUE(won);
    return frames;
}

// Frames [from, to) of `input` as automation lines: a step for the frames without input, an input
// command for each other.
std::string Lines(const std::vector<pf::InputFrame>& input, long from, long to) {
    std::string out;
    long idle = 0;
    auto flush = [&] {
        if (idle > 0) out += json{{"cmd", "step"}, {"frames", idle}}.dump() + "\n";
        idle = 0;
    };
    for (long f = from; f < to; ++f) {
        const pf::InputFrame& in = input[size_t(f)];
        if (in.pointer.empty() && in.keysDown.empty()) {
            ++idle;
            continue;
        }
        flush();
        json pointer = json::array(), keys = json::array();
        for (const pf::PointerEvent& e : in.pointer)
            pointer.push_back({{app::PointerKindName(e.kind), {app::ExactCoordinate(e.pos.x), app::ExactCoordinate(e.pos.y)}}});
        for (int k : in.keysDown) keys.push_back(app::Automation::KeyName(k));
        out += json{{"cmd", "input"}, {"pointer", pointer}, {"keys", keys}}.dump() + "\n";
    }
    flush();
    return out;
}

// Whether a finger is down after the first `n` frames.
bool FingerDown(const std::vector<pf::InputFrame>& input, long n) {
    bool down = false;
    for (long f = 0; f < n; ++f)
        for (const pf::PointerEvent& e : input[size_t(f)].pointer) {
            if (e.kind == pf::PointerEvent::Down) down = true;
            if (e.kind == pf::PointerEvent::Up) down = false;
        }
    return down;
}

// The answers of an in-process headless run given `lines` as automation input.
std::vector<json> RunLines(const std::vector<std::string>& extraArgs, const std::string& lines, std::string* errText = nullptr) {
    std::vector<std::string> args = {"--headless", "--automation", "--mute"};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    std::istringstream in(lines);
    std::ostringstream out, err;
    EXPECT_EQ(app::RunWithArgs(args, in, out, err), 0) << err.str();
    if (errText) *errText = err.str();
    std::vector<json> answers;
    std::istringstream read(out.str());
    for (std::string l; std::getline(read, l);)
        if (!l.empty()) answers.push_back(json::parse(l));
    return answers;
}

// A query answer as the board a player sees: without the card objects' numbers, which count up
// over the whole process, and the sound setting, which the tests' shared settings file holds.
json Board(json q) {
    for (const char* k : {"cmd", "ok", "id", "sound"}) q.erase(k);
    for (const char* list : {"hand", "computer_hand", "board", "computer_board", "grave", "computer_grave"})
        for (json& c : q[list]) c.erase("id");
    return q;
}

std::string Differences(const json& got, const json& want) {
    std::string out;
    for (const json& d : json::diff(want, got)) out += d.dump() + "\n";
    return out;
}

struct TempDir {
    fs::path path;
    explicit TempDir(const std::string& name) {
        path = fs::temp_directory_path() / ("continue_test_" + std::to_string(::getpid()) + "_" + name);
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    std::string Str() const { return path.string(); }
};

// Runs the program as a child with `lines` on its standard input, waits for the answer to the
// last line (a query), then kills it with SIGKILL, as a crash or a closed page would end it.
void RunAndKill(const std::string& dataDir, const std::string& lines) {
    int toChild[2], fromChild[2];
    ASSERT_EQ(pipe(toChild), 0);
    ASSERT_EQ(pipe(fromChild), 0);
    const std::string program = std::string(TUTORIAL_BINARY_DIR) + "/tutorial";
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        dup2(toChild[0], 0);
        dup2(fromChild[1], 1);
        const int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, 2);
        for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1], devnull}) close(fd);
        execl(program.c_str(), program.c_str(), "--headless", "--automation", "--mute", "--data-dir", dataDir.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(toChild[0]);
    close(fromChild[1]);
    std::thread writer([fd = toChild[1], &lines] {
        for (size_t done = 0; done < lines.size();) {
            const ssize_t n = write(fd, lines.data() + done, lines.size() - done);
            if (n <= 0) break;
            done += size_t(n);
        }
    });
    // The query's answer comes once every frame before it has run and been written down.
    std::string got;
    char buf[4096];
    while (got.find("\"cmd\":\"query\"") == std::string::npos) {
        const ssize_t n = read(fromChild[0], buf, sizeof buf);
        if (n <= 0) break;
        got.append(buf, size_t(n));
    }
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    writer.join();
    close(toChild[1]);
    close(fromChild[0]);
    EXPECT_NE(got.find("\"cmd\":\"query\""), std::string::npos) << "the child never answered the query";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

const std::string kQuery = "{\"cmd\":\"query\"}\n";

// The frame and state of each state entry of the uninterrupted duel of `deck`, from its trace.
const std::vector<std::pair<long, int>>& StateEntries(int deck) {
    static std::map<int, std::vector<std::pair<long, int>>> entries;
    if (entries.count(deck)) return entries[deck];
    std::vector<std::pair<long, int>>& out = entries[deck];
    const fs::path trace = fs::temp_directory_path() / ("continue_test_entries_" + std::to_string(::getpid()) + ".jsonl");
    const std::vector<pf::InputFrame>& input = DuelInput(deck);
    RunLines({"--trace", trace.string()}, Lines(input, 0, long(input.size())));
    std::ifstream t(trace);
    for (std::string l; std::getline(t, l);)
        if (json e = json::parse(l); e["event"] == "state") out.push_back({e["frame"].get<long>(), e["state"].get<int>()});
    fs::remove(trace);
    return out;
}

}  // namespace

// ---- Killed and continued ----

TEST(Continue, AKilledProgramContinuesOnTheFrameItWasKilledAtInBothDecks) {
    ::signal(SIGPIPE, SIG_IGN);  // a killed child's pipe must not end the test
    struct Case {
        int deck;
        long frame;
    };
    // From just after the deck choice to the last turn, in each duel.
    const Case cases[] = {{0, 330}, {0, 1411}, {0, 2890}, {0, 4700}, {0, -1}, {1, 340},
                          {1, 1777}, {1, 3303}, {1, 5205}, {1, -45}};
    for (int deck = 0; deck < 2; ++deck) {
        const std::vector<pf::InputFrame>& input = DuelInput(deck);
        ASSERT_GT(input.size(), 1000u);
        // The uninterrupted run, asked at each frame of the table.
        std::vector<long> at;
        for (const Case& c : cases)
            if (c.deck == deck) {
                long f = c.frame < 0 ? long(input.size()) + c.frame : c.frame;
                while (FingerDown(input, f)) ++f;  // a kill in the middle of a touch lifts that finger
                at.push_back(f);
            }
        std::string lines;
        long from = 0;
        for (long f : at) {
            lines += Lines(input, from, f) + kQuery;
            from = f;
        }
        const std::vector<json> answers = RunLines({}, lines);
        std::vector<json> uninterrupted;
        for (const json& a : answers)
            if (a["cmd"] == "query") uninterrupted.push_back(Board(a));
        ASSERT_EQ(uninterrupted.size(), at.size());
        for (size_t i = 0; i < at.size(); ++i) {
            SCOPED_TRACE("deck " + std::to_string(deck) + ", killed at frame " + std::to_string(at[i]));
            TempDir dir("kill_" + std::to_string(deck) + "_" + std::to_string(at[i]));
            RunAndKill(dir.Str(), Lines(input, 0, at[i]) + kQuery);
            const std::vector<json> resumed =
                RunLines({"--data-dir", dir.Str()}, "{\"cmd\":\"resume\"}\n" + kQuery);
            ASSERT_EQ(resumed.size(), 2u);
            EXPECT_EQ(resumed[0]["ok"], true) << resumed[0].dump();
            EXPECT_EQ(resumed[0]["frame"], at[i]);
            EXPECT_EQ(Differences(Board(resumed[1]), uninterrupted[i]), "");
        }
    }
}

TEST(Continue, TheVictoryLetsTheKeptDuelGo) {
    const std::vector<pf::InputFrame>& input = DuelInput(1);
    TempDir dir("victory");
    const fs::path kept = dir.path / "duel-record.txt";
    RunLines({"--data-dir", dir.Str()}, Lines(input, 0, long(input.size()) - 1));  // the victory's frame left out
    ASSERT_TRUE(fs::exists(kept));
    // The record is one duel's input: a frame's dot, and a line for each touch.
    EXPECT_LT(fs::file_size(kept), 40000u) << fs::file_size(kept);
    RunLines({"--data-dir", dir.Str(), "--resume"}, "{\"cmd\":\"step\",\"frames\":3}\n");
    EXPECT_FALSE(fs::exists(kept));
    // A record that ends on the victory's frame itself (the program ended before letting it go).
    app::DuelRecord whole;
    whole.header = app::DuelRecord::Header(1, 1.0);
    for (const pf::InputFrame& in : input) whole.AddFrame(in);
    { std::ofstream(kept, std::ios::binary) << whole.Text(); }
    const std::vector<json> a = RunLines({"--data-dir", dir.Str(), "--resume"}, kQuery);
    EXPECT_EQ(a.back()["state"], 63);
    EXPECT_FALSE(fs::exists(kept));
}

// ---- Records that cannot be continued ----

TEST(Continue, ADamagedCutEmptyOrForeignRecordIsSetAsideWithOneCalmLineAndTheTitleWorks) {
    // A good record to spoil: deck 0 played into its first turn.
    const std::vector<pf::InputFrame>& input = DuelInput(0);
    TempDir good("good");
    RunLines({"--data-dir", good.Str()}, Lines(input, 0, 600) + kQuery);
    std::string text;
    {
        std::ifstream in(good.path / "duel-record.txt");
        std::stringstream ss;
        ss << in.rdbuf();
        text = ss.str();
    }
    ASSERT_GT(text.size(), 200u);
    const size_t lastLine = text.rfind("\n{\"f\"");
    ASSERT_NE(lastLine, std::string::npos);
    std::string foreign = text;
    const size_t build = foreign.find("\"build\":\"") + 9;
    foreign[build] = foreign[build] == '0' ? '1' : '0';
    struct Case {
        const char* name;
        std::string text;
        const char* reason;
    };
    const Case cases[] = {
        {"damaged", text.substr(0, text.size() / 2) + "\n{\"f\":1,\"p\":[[\"poke\",1,2]]}\n" + text.substr(text.size() / 2),
         "damaged"},
        {"cut", text.substr(0, lastLine + 12), "cut short"},
        {"empty", "", "empty"},
        {"foreign", foreign, "another build"},
        {"not a record", "{\"settings\":true}\n...", "first line"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir(std::string("bad_") + c.name[0]);
        { std::ofstream(dir.path / "duel-record.txt", std::ios::binary) << c.text; }
        const std::string trace = (dir.path / "trace.jsonl").string();
        const std::vector<json> a = RunLines(
            {"--data-dir", dir.Str(), "--trace", trace},
            "{\"cmd\":\"find\",\"node\":\"ContinueOffer\"}\n{\"cmd\":\"resume\"}\n{\"cmd\":\"step\",\"frames\":35}\n"
            "{\"cmd\":\"tap\",\"node\":\"imgTitleBackground\"}\n{\"cmd\":\"wait\",\"until\":{\"state\":2},\"max_frames\":120}\n");
        ASSERT_EQ(a.size(), 5u);
        EXPECT_EQ(a[0]["active"], false);  // nothing offered
        EXPECT_EQ(a[1]["ok"], false);
        EXPECT_EQ(a[4]["ok"], true) << "the title does not start the duel";
        std::vector<std::string> logged;
        std::ifstream t(trace);
        for (std::string l; std::getline(t, l);)
            if (json e = json::parse(l); e["event"] == "log") logged.push_back(e["message"]);
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_NE(logged[0].find(c.reason), std::string::npos) << logged[0];
        EXPECT_NE(logged[0].find("set aside"), std::string::npos) << logged[0];
        // Renamed beside, not deleted.
        EXPECT_FALSE(fs::exists(dir.path / "duel-record.txt"));
        int asides = 0;
        for (const auto& f : fs::directory_iterator(dir.path))
            if (f.path().filename().string().rfind("duel-record-set-aside-", 0) == 0) {
                ++asides;
                EXPECT_EQ(fs::file_size(f.path()), c.text.size());
            }
        EXPECT_EQ(asides, 1);
    }
}

// ---- Back to the title, and this step again ----

TEST(Continue, BackToTheTitleKeepsTheDuelAndTheTitleContinuesItOnThePausedFrame) {
    const std::vector<pf::InputFrame>& input = DuelInput(0);
    TempDir dir("title");
    long f = 2000;
    while (FingerDown(input, f)) ++f;
    const std::string menu = "{\"cmd\":\"tap\",\"node\":\"btnMenu\"}\n";
    const std::vector<json> a = RunLines(
        {"--data-dir", dir.Str()},
        Lines(input, 0, f) + menu + kQuery + "{\"cmd\":\"tap\",\"node\":\"Menu/btnMain\"}\n{\"cmd\":\"step\",\"frames\":40}\n" +
            "{\"cmd\":\"find\",\"node\":\"ContinueOffer\"}\n" + kQuery);
    ASSERT_GE(a.size(), 5u);
    const json paused = Board(a[a.size() - 5]);
    EXPECT_EQ(paused["popups"].back(), 5) << "the menu did not open";
    EXPECT_EQ(a[a.size() - 2]["active"], true) << "the title offers no continue";
    EXPECT_EQ(a.back()["state"], 0);
    EXPECT_TRUE(fs::exists(dir.path / "duel-record.txt"));
    // Continued in the same run through the title's button, and in a new run.
    const std::vector<json> same = RunLines(
        {"--data-dir", dir.Str()}, "{\"cmd\":\"step\",\"frames\":30}\n{\"cmd\":\"tap\",\"node\":\"btnContinue\"}\n" + kQuery);
    EXPECT_EQ(Differences(Board(same.back()), paused), "");
    // The menu's 계속하기 goes on with the duel.
    const std::vector<json> on = RunLines({"--data-dir", dir.Str(), "--resume"},
                                          "{\"cmd\":\"tap\",\"node\":\"btnBack\"}\n{\"cmd\":\"step\",\"frames\":5}\n" + kQuery);
    EXPECT_EQ(on.back()["popups"].size(), paused["popups"].size() - 1);
    // Starting afresh lets it go.
    RunLines({"--data-dir", dir.Str()}, "{\"cmd\":\"step\",\"frames\":30}\n{\"cmd\":\"tap\",\"node\":\"btnFresh\"}\n{\"cmd\":\"step\",\"frames\":5}\n");
    EXPECT_FALSE(fs::exists(dir.path / "duel-record.txt"));
}

TEST(Continue, SeeThisStepAgainLandsOnTheStatesEntryAsAnUninterruptedRunHasIt) {
    struct Case {
        int deck;
        long asked;  // the frame at which the step is asked for again
        bool byMenu;
    };
    const Case cases[] = {{0, 500}, {0, 1700, true}, {0, 3100}, {0, 5600}, {1, 900}, {1, 2500}, {1, 4100, true}, {1, 6600}};
    for (const Case& c : cases) {
        const std::vector<pf::InputFrame>& input = DuelInput(c.deck);
        long asked = c.asked;
        while (FingerDown(input, asked)) ++asked;
        // The entry of the state the duel is in at that frame.
        long entered = -1;
        int state = -1;
        for (auto [frame, n] : StateEntries(c.deck))
            if (frame <= asked) std::tie(entered, state) = std::make_pair(frame, n);
        SCOPED_TRACE("deck " + std::to_string(c.deck) + " frame " + std::to_string(asked) + " in state " + std::to_string(state));
        ASSERT_GT(entered, 0);
        const json atEntry = Board(RunLines({}, Lines(input, 0, entered) + kQuery).back());
        EXPECT_EQ(atEntry["state"], state);
        const std::string ask = c.byMenu ? "{\"cmd\":\"tap\",\"node\":\"btnMenu\"}\n{\"cmd\":\"tap\",\"node\":\"btnRewind\"}\n"
                                         : "{\"cmd\":\"rewind\"}\n";
        const std::vector<json> a = RunLines({}, Lines(input, 0, asked) + ask + kQuery);
        EXPECT_EQ(Differences(Board(a.back()), atEntry), "");
    }
}

// ---- The shipped walkthroughs ----

// scene/walkthrough_deckN.txt holds each deck's whole duel as the walkthrough plays it, in the
// kept record's form: the canonical way through the duel that the figures (and lessons) replay.
TEST(Continue, TheShippedWalkthroughsAreTheWalkthroughsInput) {
    for (int deck = 0; deck < 2; ++deck) {
        SCOPED_TRACE("deck " + std::to_string(deck));
        app::DuelRecord rec;
        rec.header = app::DuelRecord::Header(1, 1.0);
        rec.header["build"] = "walkthrough";
        for (const pf::InputFrame& in : DuelInput(deck)) rec.AddFrame(in);
        const std::string name = "walkthrough_deck" + std::to_string(deck) + ".txt";
        std::ifstream shipped(std::string(TUTORIAL_SOURCE_DIR) + "/scene/" + name, std::ios::binary);
        std::stringstream text;
        text << shipped.rdbuf();
        if (text.str() != rec.Text()) {
            const std::string fresh = std::string(TUTORIAL_BINARY_DIR) + "/" + name;
            std::ofstream(fresh, std::ios::binary) << rec.Text();
            ADD_FAILURE() << "scene/" << name << " is not the walkthrough's input any more; the walkthrough as it plays now is "
                          << fresh << ": copy it over scene/" << name << " once the walkthrough is right";
        }
        app::DuelRecord back;
        std::string why;
        ASSERT_TRUE(app::DuelRecord::Parse(rec.Text(), back, &why)) << why;
        EXPECT_EQ(back.Text(), rec.Text());
    }
}

// ---- Lessons ----

TEST(Continue, EveryLessonLandsOnItsStatesEntryAsTheWalkthroughHasIt) {
    std::ifstream file(std::string(TUTORIAL_SOURCE_DIR) + "/scene/lessons.json");
    const json lessons = json::parse(file);
    for (int deck = 0; deck < 2; ++deck) {
        const std::vector<pf::InputFrame>& input = DuelInput(deck);
        const json& list = lessons["decks"][size_t(deck)]["lessons"];
        ASSERT_GE(list.size(), 6u);
        for (size_t n = 1; n <= list.size(); ++n) {
            const int state = list[n - 1]["state"];
            SCOPED_TRACE("deck " + std::to_string(deck) + " lesson " + std::to_string(n) + " (state " + std::to_string(state) + ")");
            long entered = -1;
            for (auto [frame, s] : StateEntries(deck))
                if (s == state && entered < 0) entered = frame;
            ASSERT_GT(entered, 0);
            const json atEntry = Board(RunLines({}, Lines(input, 0, entered) + kQuery).back());
            // From the title through the automation, and for one lesson a deck through the menu's list.
            std::string ask = json{{"cmd", "lesson"}, {"deck", deck}, {"lesson", n}}.dump() + "\n";
            if (n == 3)
                ask = json{{"cmd", "lesson"}, {"deck", deck}, {"lesson", 1}}.dump() + "\n" +
                      "{\"cmd\":\"tap\",\"node\":\"btnMenu\"}\n{\"cmd\":\"tap\",\"node\":\"btnLessons\"}\n" +
                      json{{"cmd", "tap"}, {"node", "btnLesson" + std::to_string(n - 1)}}.dump() + "\n";
            const std::vector<json> a = RunLines({}, ask + kQuery);
            EXPECT_EQ(a.front()["ok"], true) << a.front().dump();
            EXPECT_EQ(Differences(Board(a.back()), atEntry), "");
        }
    }
}

TEST(Continue, ALessonIsKeptAsADuelAndNamesOnlyLessonsThatExist) {
    TempDir dir("lesson");
    const std::string trace = (dir.path / "t.jsonl").string();
    const std::vector<json> a =
        RunLines({"--data-dir", dir.Str(), "--trace", trace},
                 "{\"cmd\":\"lesson\",\"deck\":1,\"lesson\":5}\n{\"cmd\":\"lesson\",\"deck\":0,\"lesson\":0}\n"
                 "{\"cmd\":\"lesson\",\"deck\":2,\"lesson\":1}\n{\"cmd\":\"lesson\",\"deck\":1,\"lesson\":10}\n" + kQuery);
    ASSERT_EQ(a.size(), 5u);
    EXPECT_EQ(a[0]["ok"], true);
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(a[size_t(i)]["ok"], false) << a[size_t(i)].dump();
    EXPECT_EQ(a[4]["deck"], 1);
    // The lesson goes on as the player's own duel: kept, and continued in a new run.
    ASSERT_TRUE(fs::exists(dir.path / "duel-record.txt"));
    const std::vector<json> b = RunLines({"--data-dir", dir.Str(), "--resume"}, kQuery);
    EXPECT_EQ(Differences(Board(b.back()), Board(a[4])), "");
    int traced = 0;
    std::ifstream t(trace);
    for (std::string l; std::getline(t, l);)
        if (json e = json::parse(l); e["event"] == "lesson") {
            ++traced;
            EXPECT_EQ(e["deck"], 1);
            EXPECT_EQ(e["state"], a[0]["state"]);
        }
    EXPECT_EQ(traced, 1);
}

// A duel continues at the speeds it was played at: the record says the base speed it started
// with, and the player's later switch to 2x is replayed as the touch it was, whatever the stored
// setting says when the duel is continued.
TEST(Continue, ADuelSwitchedTo2xContinuesAtTheSpeedsItWasPlayedAt) {
    const std::vector<pf::InputFrame>& input = DuelInput(0);
    TempDir dir("speed");
    const char* saved = std::getenv("XDG_CONFIG_HOME");
    const std::string before = saved ? saved : "";
    setenv("XDG_CONFIG_HOME", (dir.path / "config").c_str(), 1);
    long f = 1400;
    while (FingerDown(input, f)) ++f;
    const std::string played = Lines(input, 0, f) + "{\"cmd\":\"tap\",\"node\":\"btnSpeed\"}\n{\"cmd\":\"step\",\"frames\":300}\n";
    fs::remove_all(dir.path / "config");
    const std::vector<json> uninterrupted = RunLines({"--data-dir", (dir.path / "a").string()}, played + kQuery);
    fs::remove_all(dir.path / "config");  // the second run starts at 1x too, and leaves 2x stored
    RunLines({"--data-dir", (dir.path / "b").string()}, played);
    const std::vector<json> resumed = RunLines({"--data-dir", (dir.path / "b").string()}, "{\"cmd\":\"resume\"}\n" + kQuery);
    if (saved) setenv("XDG_CONFIG_HOME", before.c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");
    ASSERT_FALSE(uninterrupted.empty());
    ASSERT_EQ(resumed.size(), 2u);
    EXPECT_EQ(uninterrupted.back()["speed"]["base"], 2);
    EXPECT_EQ(resumed[0]["ok"], true) << resumed[0].dump();
    EXPECT_EQ(Differences(Board(resumed[1]), Board(uninterrupted.back())), "");
}
