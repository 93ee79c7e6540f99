#include "tests/monkey/monkey.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "app/automation.h"
#include "app/game_host.h"
#include "platform/engine.h"

namespace monkey {

namespace {

using nlohmann::json;

constexpr int kPopupScript = 0, kPopupSelectDeck = 1, kPopupMenu = 5, kPopupRestart = 7;
constexpr double kFrame = 1.0 / 30.0;
constexpr int kVictory[2] = {49, 63};  // each deck's victory, where its duel ends

struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Point {
    float x = 0, y = 0;
};

// A shown hit target of the scene: where a player could touch.
struct Target {
    std::string path;
    Point centre;
};

bool Contains(const json& list, int v) {
    return std::find(list.begin(), list.end(), json(v)) != list.end();
}

// Every run starts from no stored settings, in a folder of this process's own: a random touch on
// the speed control or the sound row must not change the runs that follow (nor the settings of
// whoever runs the monkey), and a replay starts where its run started.
void FreshSettings() {
    namespace fs = std::filesystem;
    static const fs::path dir = fs::temp_directory_path() / ("tutorial-monkey-" + std::to_string(getpid()));
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir, ec);
    setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
}

// One running tutorial behind the automation layer, as `tutorial --headless` runs it, and the
// checks made after every command.
class Driver {
public:
    Driver(const std::string& dataDir, const Start& start) {
        FreshSettings();
        options.headless = true;
        options.state = start.state;
        options.deck = start.deck;
        engine.log.SetEcho(false);
        engine.log.AddListener([this](const std::string& line) { logged.push_back(line); });
        host = app::MakeGame();
        std::string error;
        app::GameContext ctx{options, dataDir};
        if (!host->Start(engine, ctx, &error)) throw Failure("the tutorial does not start: " + error);
        automation = std::make_unique<app::Automation>(
            engine, *host, [this](const std::string& l) { answers.push_back(json::parse(l)); },
            [](const std::string&, std::string* e) {
                *e = "no screenshots in random runs";
                return false;
            });
    }

    // Sends one command and checks the answer and the game after it. `frames`: how many frames
    // the command takes (-1 for a wait: as many as it answers). A command that only reads
    // (`record` false) stays out of the replay.
    json Send(const json& cmd, long frames, std::optional<bool> expectOk = true, bool record = true) {
        return SendLine(cmd.dump(), frames, expectOk, record);
    }
    // The same for a raw line (a broken one too); `expectOk` empty takes either answer.
    json SendLine(const std::string& line, long frames, std::optional<bool> expectOk, bool record = true) {
        if (record) replay.push_back(line);
        ++sent;
        const long before = long(engine.clock.frame);
        const size_t had = answers.size();
        automation->Push(line);
        try {
            for (long guard = 0; answers.size() == had; ++guard) {
                automation->Pump();
                if (answers.size() != had) break;
                if (!automation->Running() || guard > frames + 2 + (frames < 0 ? 100000 : 0))
                    Fail("no answer to " + Short(line));
                pf::InputFrame in;
                automation->BeginFrame(in);
                engine.Frame(kFrame, in);
                automation->EndFrame();
            }
        } catch (const Failure&) {
            throw;
        } catch (const std::exception& e) {
            Fail(std::string("exception out of the frame after ") + Short(line) + ": " + e.what());
        }
        if (answers.size() != had + 1 || automation->Busy()) Fail("not exactly one answer to " + Short(line));
        const json a = answers.back();
        if (!a.contains("ok") || !a["ok"].is_boolean() || (expectOk && a["ok"].get<bool>() != *expectOk))
            Fail("answer " + Short(a.dump()) + " to " + Short(line) + (expectOk.value_or(true) ? ", not ok" : ", ok where an error was due"));
        // An error runs no frame; a wait (frames -1) runs as many as it waited, met or timed out.
        const long want = frames < 0 || !a["ok"].get<bool>() ? a.value("frames", 0L) : frames;
        const long ran = long(engine.clock.frame) - before;
        if (ran != want) Fail(Short(line) + " ran " + std::to_string(ran) + " frames, not " + std::to_string(want));
        if (a.contains("frame") && a["frame"].get<long>() != long(engine.clock.frame))
            Fail(Short(line) + " answered frame " + a["frame"].dump() + " at frame " + std::to_string(engine.clock.frame));
        Check(line);
        return a;
    }

    // The game's facts as the query command gives them, without a command in the replay. Facts
    // change only through a command, so those read after the last one are kept until the next.
    const json& Facts() const {
        if (factsAt_ != sent) {
            facts_ = json::object();
            host->AddFacts(facts_);
            facts_["time_scale"] = engine.clock.timeScale;
            factsAt_ = sent;
        }
        return facts_;
    }

    // The shown hit targets of the scene, in scene order.
    std::vector<Target> Targets() {
        const json a = Send({{"cmd", "scene"}}, 0, true, false);
        std::vector<Target> out;
        Collect(a["scene"], "", out);
        return out;
    }

    bool QuitRequested() const { return automation->QuitRequested() || engine.QuitRequested(); }

    [[noreturn]] void Fail(const std::string& what) const {
        throw Failure("after command " + std::to_string(replay.size()) + ": " + what);
    }

    pf::Engine engine;
    app::Options options;
    std::unique_ptr<app::GameHost> host;
    std::unique_ptr<app::Automation> automation;
    std::vector<json> answers;
    std::vector<std::string> logged, replay;
    long sent = 0;

private:
    mutable json facts_;
    mutable long factsAt_ = -1;

    static std::string Short(const std::string& s) { return s.size() > 160 ? s.substr(0, 160) + "..." : s; }

    // `path`: the node's path from the controller ("" for the controller itself).
    static void Collect(const json& n, const std::string& path, std::vector<Target>& out) {
        if (!n.value("active", false)) return;
        const json& r = n["rect"];
        if (n.value("hit", false) && r[2].get<float>() > 1 && r[3].get<float>() > 1)
            out.push_back({path, {r[0].get<float>() + r[2].get<float>() * 0.5f, r[1].get<float>() + r[3].get<float>() * 0.5f}});
        if (n.contains("children"))
            for (const json& c : n["children"]) {
                const std::string name = c.value("name", "");
                Collect(c, path.empty() ? name : path + "/" + name, out);
            }
    }

    // What must hold after every command.
    void Check(const std::string& line) {
        if (!logged.empty()) Fail("logged after " + Short(line) + ": " + logged.front());
        const json& f = Facts();
        std::set<uint64_t> seen;
        for (const char* list : {"hand", "computer_hand", "board", "computer_board", "grave", "computer_grave"})
            for (const json& c : f[list]) {
                if (c.is_null()) Fail(std::string("a destroyed card is still listed in ") + list);
                if (!seen.insert(c["id"].get<uint64_t>()).second)
                    Fail("card " + c["card"].dump() + " (object " + c["id"].dump() + ") is listed twice (again in " + list + ")");
            }
        const bool menu = Contains(f["popups"], kPopupMenu);
        const bool frozen = f["time_scale"].get<double>() == 0;
        if (menu != frozen)
            Fail(std::string(frozen ? "time stands still with no menu on screen" : "time runs under the open menu") +
                 " after " + Short(line));
        if (menu) CheckMenuCatchesEveryTouch(line);
    }

    // With the menu open, a touch anywhere (the corners, the deck, the hand, the menu button,
    // a board slot) finds the menu first: nothing beneath can be touched or dragged.
    void CheckMenuCatchesEveryTouch(const std::string& line) const {
        const pf::Node* menu = host->Controller()->FindPath("Menu");
        static const pf::Vec2 kPoints[] = {{5, 5},     {715, 5},     {5, 1275},   {715, 1275}, {360, 640},
                                           {650, 995}, {360, 1248}, {680, 40},    {212, 805},  {360, 1040}};
        for (pf::Vec2 p : kPoints) {
            const auto hits = engine.events.RaycastAll(p);
            const pf::Node* first = hits.empty() ? nullptr : hits[0].node.get();
            if (!first || !menu || (first != menu && !menu->IsAncestorOf(first)))
                Fail("with the menu open a touch at (" + std::to_string(int(p.x)) + ", " + std::to_string(int(p.y)) +
                     ") reaches " + (first ? "\"" + first->Name() + "\"" : std::string("nothing")) + " after " + Short(line));
        }
    }
};

// ---- The simple player ----

struct End {
    int state = 0, deck = 0;
    bool restart = false;  // the restart popup came up: the duel is over
};

// A fingerprint of what the player can see change: everything the facts hold but the clock.
std::string Signature(json f) {
    f.erase("time_scale");
    return f.dump();
}

// Plays on from wherever the run left the duel: closes the menu, touches the text, picks
// `deck`, drags what the arrows point at, touches what is touchable, waits when nothing is.
End PlayOn(Driver& d, int deck) {
    std::set<std::string> useless;  // touches that changed nothing since the duel last changed
    std::string lastSig;
    double idle = 0;  // game seconds with nothing to do
    int lastState = -1;
    long stateSince = 0;  // the frame the state was entered
    auto tapAt = [&](Point p) { d.Send({{"cmd", "tap"}, {"x", p.x}, {"y", p.y}}, 2); };
    for (;;) {
        const json f = d.Facts();
        const std::string sig = Signature(f);
        if (sig != lastSig) {
            useless.clear();
            lastSig = sig;
            idle = 0;
        }
        End end{f["state"].get<int>(), f["deck"].get<int>() > 0 ? 1 : 0, false};
        if (d.QuitRequested()) return end;
        // Something that keeps moving (and so never looks idle) ends the play after five
        // minutes of game time in one state (at five times the speed).
        const long frame = long(d.engine.clock.frame);
        if (end.state != lastState) {
            lastState = end.state;
            stateSince = frame;
        }
        if (frame - stateSince > 5 * 60 * 30 / 5) return end;
        const json& popups = f["popups"];
        const bool root = f["popup_root"].get<bool>();
        // A jump left half typed holds every key: it is cancelled first.
        if (!f["jump_entry"].is_null()) {
            d.Send({{"cmd", "key"}, {"key", "Escape"}}, 1);
            continue;
        }
        if (Contains(popups, kPopupMenu)) {
            // The lesson list lies over the menu's rows: back to them first.
            const pf::Node* lessons = d.host->Controller()->FindPath("Menu/LessonList");
            const bool list = lessons && lessons->ActiveSelf();
            d.Send({{"cmd", "tap"}, {"node", list ? "Menu/LessonList/btnLessonsBack" : "Menu/btnBack"}}, 2);
            continue;
        }
        if (root && Contains(popups, kPopupRestart)) {
            end.restart = true;
            return end;
        }
        if (f["speed"]["debug"].get<double>() != 5) {
            d.Send({{"cmd", "key"}, {"key", "Z"}}, 1);
            continue;
        }
        // One touch, remembered as useless when the duel shows no change after it.
        auto touch = [&](const std::string& key, const std::function<void()>& act) {
            if (useless.count(key)) return false;
            act();
            if (Signature(d.Facts()) == sig) useless.insert(key);
            return true;
        };
        auto tapNode = [&](const std::string& name) {
            return touch("node " + name, [&] { d.Send({{"cmd", "tap"}, {"node", name}}, 2); });
        };
        if (end.state == 0 && tapNode("imgTitleBackground")) continue;
        if (root && Contains(popups, kPopupScript) && tapNode("Script")) continue;
        if (root && Contains(popups, kPopupSelectDeck) && tapNode(deck == 0 ? "btnSelect_Y" : "btnSelect_N")) continue;
        bool acted = false;
        for (const json& c : f["hand"]) {
            if (!c.contains("arrow")) continue;
            const Point from{c["center"][0].get<float>(), c["center"][1].get<float>()};
            const Point tip{c["arrow"][0].get<float>(), c["arrow"][1].get<float>()};
            Point to = tip;
            float best = 1e9f;
            for (const json& s : f["slots"]["player"]) {
                const float dx = s["center"][0].get<float>() - tip.x, dy = s["center"][1].get<float>() - tip.y;
                if (dx * dx + dy * dy < best) {
                    best = dx * dx + dy * dy;
                    to = {s["center"][0].get<float>(), s["center"][1].get<float>()};
                }
            }
            acted = touch("drag card " + c["card"].dump(), [&] {
                d.Send({{"cmd", "drag"}, {"from", {from.x, from.y}}, {"to", {to.x, to.y}}, {"frames", 12}}, 14);
            });
            if (acted) break;
        }
        if (acted) continue;
        // Everything else that catches a touch, but the menu and what is handled above.
        static const std::set<std::string> kHandled = {"btnMenu", "imgTitleBackground", "Script", "btnSelect_Y",
                                                       "btnSelect_N", "btnRestart", "btnSpeed"};
        for (const Target& t : d.Targets()) {
            const std::string name = t.path.substr(t.path.rfind('/') + 1);
            if (t.path == "Menu" || t.path.rfind("Menu/", 0) == 0 || kHandled.count(name)) continue;
            acted = touch("tap " + t.path, [&] { tapAt(t.centre); });
            if (acted) break;
        }
        if (acted) continue;
        d.Send({{"cmd", "step"}, {"frames", 15}}, 15);
        idle += 15 * kFrame * f["time_scale"].get<double>();
        if (idle > 60) return end;  // a minute of game time offers nothing more
    }
}

// ---- Random input ----

const char* const kNamedNodes[] = {"Script",      "btnSelect_Y", "btnSelect_N",        "btnMenu",
                                   "Menu/btnBack", "Menu/btnMain", "btnRestart",        "imgTitleBackground",
                                   "AttackPlayer", "AttackComputer", "ScaleUp",         "PlayerDeck",
                                   "ComputerDeck", "txNow",         "Popup",            "imgCard",
                                   "btnSpeed"};

class RandomInput {
public:
    RandomInput(Driver& d, std::mt19937_64& rng) : d_(d), rng_(rng) {}

    // One random command; false when the app was asked to quit.
    bool Next() {
        const int kind = Pick({20, 14, 10, 8, 12, 5, 5, 3, 3, 2, 5, 6, 15, 3, 2, 2, 3});
        switch (kind) {
            case 0: Tap(RandomPoint()); break;
            case 1: TapNode(); break;
            case 2: TapTarget(); break;
            case 3: Drag(RandomPoint(), RandomPoint()); break;
            case 4: DragCardToSlot(); break;
            case 5: DragSomethingElse(); break;
            case 6: Pointer("press", RandomPoint()); break;
            case 7:
                Pointer("press", RandomPoint());
                Pointer("move", RandomPoint());
                break;
            case 8: Pointer("release", RandomPoint()); break;
            case 9: Pointer("move", RandomPoint()); break;
            case 10: d_.Send({{"cmd", "tap"}, {"node", "btnMenu"}}, 2); break;
            case 11: Key(); break;
            case 12: Step(); break;
            case 13: Wait(); break;
            case 14: BrokenLine(); break;
            case 16: LoseTheWindow(); break;
            default: Jump(); break;
        }
        return !d_.QuitRequested();
    }

private:
    int Pick(std::initializer_list<int> weights) {
        std::discrete_distribution<int> dist(weights.begin(), weights.end());
        return dist(rng_);
    }
    long Uniform(long lo, long hi) { return std::uniform_int_distribution<long>(lo, hi)(rng_); }
    void Step() {
        const long frames = Uniform(1, 45);
        d_.Send({{"cmd", "step"}, {"frames", frames}}, frames);
    }
    Point RandomPoint() {
        return {float(std::uniform_real_distribution<double>(-40, 760)(rng_)),
                float(std::uniform_real_distribution<double>(-40, 1320)(rng_))};
    }
    void Tap(Point p) { d_.Send({{"cmd", "tap"}, {"x", p.x}, {"y", p.y}}, 2); }
    void Pointer(const char* what, Point p) { d_.Send({{"cmd", what}, {"x", p.x}, {"y", p.y}}, 1); }
    void Drag(Point a, Point b) {
        const long frames = Uniform(1, 20);
        d_.Send({{"cmd", "drag"}, {"from", {a.x, a.y}}, {"to", {b.x, b.y}}, {"frames", frames}}, frames + 2);
    }
    void TapNode() {
        // The quit button rarely: it ends the run.
        if (Pick({60, 1}) == 1) {
            d_.Send({{"cmd", "tap"}, {"node", "Menu/btnQuit"}}, 2);
            return;
        }
        // A node that does not exist yet (the deck piles before the deal) is an error answer.
        const size_t n = sizeof kNamedNodes / sizeof kNamedNodes[0];
        const json a = d_.Send({{"cmd", "tap"}, {"node", kNamedNodes[size_t(Uniform(0, long(n) - 1))]}}, 2, std::nullopt);
        if (!a["ok"].get<bool>() && a["error"].get<std::string>().rfind("no node named", 0) != 0)
            d_.Fail("a tap failed: " + a.dump());
    }
    void TapTarget() {
        const auto targets = d_.Targets();
        if (targets.empty()) return Tap(RandomPoint());
        const Target& t = targets[size_t(Uniform(0, long(targets.size()) - 1))];
        if (t.path.find("btnQuit") != std::string::npos) return Tap(RandomPoint());
        Tap(t.centre);
    }
    static Point CentreOf(const json& c) { return {c["center"][0].get<float>(), c["center"][1].get<float>()}; }
    void DragCardToSlot() {
        const json f = d_.Facts();
        if (f["hand"].empty()) return Drag(RandomPoint(), RandomPoint());
        const json& card = f["hand"][size_t(Uniform(0, long(f["hand"].size()) - 1))];
        const json& slots = f["slots"]["player"];
        Point to = CentreOf(slots[size_t(Uniform(0, long(slots.size()) - 1))]);
        if (card.contains("arrow") && Pick({1, 1}) == 0) to = {card["arrow"][0].get<float>(), card["arrow"][1].get<float>()};
        Drag(CentreOf(card), to);
    }
    // The window loses the pointer, often while a hand card is held and moved.
    void LoseTheWindow() {
        const json f = d_.Facts();
        if (!f["hand"].empty() && Pick({1, 2}) == 1) {
            Pointer("press", CentreOf(f["hand"][size_t(Uniform(0, long(f["hand"].size()) - 1))]));
            Pointer("move", RandomPoint());
        }
        static const char* const kEvents[] = {"focus-lost", "hidden", "minimized", "pointer-left", "background", "touch-cancel"};
        d_.Send({{"cmd", "window"}, {"event", kEvents[Uniform(0, 5)]}}, 1);
    }
    // A drag that starts on a slot, a board card or a computer card.
    void DragSomethingElse() {
        const json f = d_.Facts();
        std::vector<Point> from;
        for (const char* side : {"player", "computer"})
            for (const json& s : f["slots"][side]) from.push_back(CentreOf(s));
        for (const char* list : {"board", "computer_board", "computer_hand", "grave"})
            for (const json& c : f[list]) from.push_back(CentreOf(c));
        Drag(from[size_t(Uniform(0, long(from.size()) - 1))], RandomPoint());
    }
    void Key() {
        // J, digits and Enter type a jump; D, Backspace and Escape edit or cancel it. T goes on to
        // the next state in a duel played normally too, as a player with a keyboard may.
        static const char* const kKeys[] = {"T", "Z", "X", "A", "Q", "7", "J", "1", "D", "Enter", "Escape", "Backspace"};
        d_.Send({{"cmd", "key"}, {"key", kKeys[size_t(Uniform(0, 11))]}}, 1);
    }
    // A jump into any state of either deck's duel, now and then one that is refused (no state, no
    // deck, or past deck 0's victory).
    void Jump() {
        if (Pick({9, 1}) == 1) {
            static const json kBad[] = {json{{"cmd", "jump"}, {"deck", 2}}, json{{"cmd", "jump"}, {"deck", 0}},
                                        json{{"cmd", "jump"}}};
            const int which = Pick({1, 1, 1});
            json bad = kBad[which];
            bad["state"] = which == 0 ? Uniform(0, 63) : which == 1 ? Uniform(kVictory[0] + 1, 63) : Uniform(64, 99);
            d_.Send(bad, 0, false);
            return;
        }
        const long deck = Uniform(0, 1);
        const json a = d_.Send({{"cmd", "jump"}, {"state", Uniform(0, kVictory[deck])}, {"deck", deck}}, 0);
        if (a["state"] != d_.Facts()["state"]) d_.Fail("the jump answered a state it did not enter: " + a.dump());
    }
    void Wait() {
        const long max = Uniform(1, 60);
        json until = Pick({1, 1}) == 0 ? json{{"popup", Uniform(0, 8)}} : json{{"state", Uniform(0, 63)}};
        const json a = d_.Send({{"cmd", "wait"}, {"until", until}, {"max_frames", max}}, -1, std::nullopt);
        if (!a["ok"].get<bool>() && (a.value("frames", 0L) != max || a["error"].get<std::string>().find("timed out") != 0))
            d_.Fail("a wait failed otherwise than by timing out: " + a.dump());
    }
    void BrokenLine() {
        static const char* const kLines[] = {"{\"cmd\":\"step\",\"frames\":1e400}", "{not json", "{\"cmd\":\"jump\"}",
                                             "{\"cmd\":\"tap\",\"x\":1e300,\"y\":1}",
                                             "{\"cmd\":\"wait\",\"until\":{\"state\":4294967296},\"max_frames\":5}",
                                             "{\"cmd\":\"tap\",\"node\":\"NoSuchNode\"}"};
        d_.SendLine(kLines[size_t(Uniform(0, 5))], 0, false);
    }

    Driver& d_;
    std::mt19937_64& rng_;
};

}  // namespace

std::string Start::Flags() const {
    std::string s;
    if (state) s += " --state " + std::to_string(*state);
    if (deck) s += " --deck " + std::to_string(*deck);
    return s;
}

int BuiltEnd(const std::string& dataDir, int deck, std::string* error) {
    static std::map<std::pair<std::string, int>, int> known;
    const auto key = std::make_pair(dataDir, deck);
    if (auto it = known.find(key); it != known.end()) return it->second;
    try {
        Driver d(dataDir, {});
        const End end = PlayOn(d, deck);
        return known[key] = end.state;
    } catch (const Failure& f) {
        if (error) *error = "the simple player from the title, deck " + std::to_string(deck) + ": " + f.what();
        return -1;
    }
}

Outcome Run(const Config& config, const std::function<void(const std::string&)>& progress) {
    Outcome out;
    std::mt19937_64 rng(config.seed);
    int builtEnd[2];
    for (int deck = 0; deck < 2; ++deck) {
        builtEnd[deck] = config.builtEnd ? (*config.builtEnd)[size_t(deck)] : BuiltEnd(config.dataDir, deck, &out.failure);
        if (builtEnd[deck] >= 0 && builtEnd[deck] != kVictory[deck])
            out.failure = "the simple player from the title ends deck " + std::to_string(deck) + "'s duel in state " +
                          std::to_string(builtEnd[deck]) + ", not at its victory, state " + std::to_string(kVictory[deck]);
        if (builtEnd[deck] != kVictory[deck]) {
            out.ok = false;
            return out;
        }
    }
    while (out.events < config.events) {
        // Half the runs from the title, half from a test-mode jump into a built state.
        Start start;
        if (std::uniform_int_distribution<int>(0, 1)(rng) == 1) {
            const int deck = std::uniform_int_distribution<int>(0, 1)(rng);
            start.deck = deck;
            start.state = std::uniform_int_distribution<int>(0, builtEnd[deck])(rng);
        }
        const long length = std::min<long>(config.events - out.events, std::uniform_int_distribution<long>(20, 160)(rng));
        std::unique_ptr<Driver> d;
        try {
            d = std::make_unique<Driver>(config.dataDir, start);
            d->Send({{"cmd", "step"}, {"frames", 2}}, 2);  // the title's frame and the jump
            RandomInput input(*d, rng);
            bool quit = false;
            for (long i = 0; i < length && !quit; ++i, ++out.events) quit = !input.Next();
            if (!quit) {
                const int deck = start.deck.value_or(std::uniform_int_distribution<int>(0, 1)(rng));
                const End end = PlayOn(*d, deck);
                out.ends.push_back(end.state);
                // Only the victory of the deck being played ends its duel; a state past it (deck 0
                // has nothing from 50 on) is a duel that went wrong.
                if (!d->QuitRequested() && end.state != kVictory[end.deck])
                    d->Fail("the simple player stopped in state " + std::to_string(end.state) + " of deck " +
                            std::to_string(end.deck) + (end.restart ? " at the restart popup" : "") +
                            ", not at the deck's victory, state " + std::to_string(kVictory[end.deck]));
            }
        } catch (const Failure& f) {
            out.ok = false;
            out.failure = f.what();
            out.start = start;
            if (d) out.replay = d->replay;
            ++out.runs;
            return out;
        }
        ++out.runs;
        if (progress)
            progress("run " + std::to_string(out.runs) + start.Flags() + ": " + std::to_string(out.events) + " events, ended in state " +
                     std::to_string(out.ends.empty() ? -1 : out.ends.back()));
    }
    return out;
}

struct Session::Impl {
    Impl(const std::string& dataDir, const Start& start) : d(dataDir, start) {}
    Driver d;
};

Session::Session(const std::string& dataDir, const Start& start) : impl_(std::make_unique<Impl>(dataDir, start)) {}
Session::~Session() = default;

json Session::Send(const json& cmd, long frames, std::optional<bool> expectOk) { return impl_->d.Send(cmd, frames, expectOk); }
const json& Session::Facts() const { return impl_->d.Facts(); }
bool Session::QuitRequested() const { return impl_->d.QuitRequested(); }
const std::vector<std::string>& Session::Replay() const { return impl_->d.replay; }

const std::vector<std::string>& Session::NodeNames() {
    static const std::vector<std::string> names(std::begin(kNamedNodes), std::end(kNamedNodes));
    return names;
}

std::vector<std::array<float, 2>> Session::Places() const {
    const json& f = Facts();
    std::vector<std::array<float, 2>> out;
    for (const json& c : f["hand"]) {
        out.push_back({c["center"][0].get<float>(), c["center"][1].get<float>()});
        if (c.contains("arrow")) out.push_back({c["arrow"][0].get<float>(), c["arrow"][1].get<float>()});
    }
    for (const char* side : {"player", "computer"})
        for (const json& s : f["slots"][side]) out.push_back({s["center"][0].get<float>(), s["center"][1].get<float>()});
    for (const char* list : {"board", "computer_board", "computer_hand", "grave"})
        for (const json& c : f[list]) out.push_back({c["center"][0].get<float>(), c["center"][1].get<float>()});
    // The named nodes, and the pause menu's rows besides its way back and to the title.
    static const char* const kMenuRows[] = {"Menu/btnSound", "Menu/btnRewind", "Menu/btnLessons",
                                            "Menu/LessonList/btnLesson0", "Menu/LessonList/btnLessonsBack",
                                            "Menu/btnQuit"};
    std::vector<std::string> names = NodeNames();
    names.insert(names.end(), std::begin(kMenuRows), std::end(kMenuRows));
    for (const std::string& name : names) {
        const pf::Node* n = impl_->d.automation->Resolve(name);
        if (!n || !n->ActiveInHierarchy()) continue;
        const json r = app::Automation::ScreenRect(impl_->d.engine, *n);
        out.push_back({r[0].get<float>() + r[2].get<float>() * 0.5f, r[1].get<float>() + r[3].get<float>() * 0.5f});
    }
    return out;
}

std::string ReplayText(const Outcome& o) {
    std::string s = "# A failing random run. Replay: build/tutorial --headless" + o.start.Flags() + " --script THIS_FILE\n";
    s += "# " + o.failure + "\n";
    for (const auto& l : o.replay) s += l + "\n";
    return s;
}

}  // namespace monkey
