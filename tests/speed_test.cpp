// The duel's speed as the player sets it: a finger held where nothing is awaited plays the duel
// three times faster and stops as soon as the player is asked to act, the duel itself unchanged;
// the base speed control is remembered and a damaged setting is calm; the pause menu freezes
// time whatever the speed and gives it back as it was.
#include <map>

#include "board/speed_control.h"
#include "tests/settings_fixture.h"

using namespace walk;

namespace {

// What a state entry finds: the state, the life points and every card list (card indices).
struct Entry {
    int state = 0;
    std::array<int, 2> lp{};
    std::vector<std::vector<int>> lists;
    bool operator==(const Entry&) const = default;
};

std::ostream& operator<<(std::ostream& o, const Entry& e) {
    o << "state " << e.state << " lp " << e.lp[0] << "/" << e.lp[1] << " lists";
    for (const auto& l : e.lists) {
        o << " [";
        for (int c : l) o << c << " ";
        o << "]";
    }
    return o;
}

struct Played {
    std::vector<Entry> entries;
    std::map<int, long> framesIn;  // frames spent in each state
    long frames = 0;               // from the first frame to the restart popup
    bool ended = false;
    long heldFrames = 0;           // frames played at the hold's speed
};

// A point where a finger finds nothing: no hit target and no card.
std::optional<pf::Vec2> EmptyPoint(Session& s) {
    static const pf::Vec2 kPoints[] = {{20, 680}, {700, 680}, {360, 1270}, {20, 1100}, {700, 1100}, {200, 250}};
    for (pf::Vec2 p : kPoints) {
        if (!s.engine.events.RaycastAll(p).empty()) continue;
        bool card = false;
        for (const auto& hit : s.engine.events.GraphicsAt(p))
            for (const pf::Node* n = hit.node.get(); n && !card; n = n->Parent()) card = n->Get<ScCard>() != nullptr;
        if (!card) return p;
    }
    return std::nullopt;
}

// Plays a deck from the title as a prompt player does: whatever is awaited is done at once (the
// text touched, the deck chosen, the card dragged where its arrow points, the marker, slot or
// card touched). With `hold`, a finger rests on an empty spot whenever nothing is awaited.
// `eachFrame` runs after every frame.
Played PlayPromptly(int deck, bool hold, const std::function<void(Session&)>& eachFrame = {}) {
    Session s;
    Played out;
    size_t seenEvents = 0;
    std::optional<pf::Vec2> finger;
    int lastState = -1;
    auto step = [&](const json& cmd) {
        const long before = long(s.engine.clock.frame);
        EXPECT_EQ(s.Run(cmd)["ok"], true) << cmd.dump();
        const long ran = long(s.engine.clock.frame) - before;
        out.framesIn[lastState] += ran;
        if (s.engine.speed.Get(pf::TimeScale::Hold) != 1) out.heldFrames += ran;
        // Every state entered since: what it found.
        const auto& kept = s.engine.trace.Kept();
        for (; seenEvents < kept.size(); ++seenEvents) {
            if (kept[seenEvents]["event"] != "state") continue;
            Entry e;
            e.state = kept[seenEvents]["state"].get<int>();
            e.lp = {s.ui->Life().GetHaveLP(0), s.ui->Life().GetHaveLP(1)};
            for (const CardList* l : {&s.game->Lists().GetCardList(), &s.game->Lists().GetComputerCardList(), &s.game->Lists().GetCardBatchList(),
                                      &s.game->Lists().GetComputerCardBatchList(), &s.game->Lists().GetCardGraveList(),
                                      &s.game->Lists().GetComputerCardGraveList()})
                e.lists.push_back(duel_test::IndicesOf(*l));
            out.entries.push_back(e);
        }
        lastState = s.game->GetStateNum();
        if (eachFrame) eachFrame(s);
    };
    auto lift = [&] {
        if (!finger) return;
        step({{"cmd", "release"}, {"x", finger->x}, {"y", finger->y}});
        finger.reset();
    };
    auto tapAt = [&](pf::Vec2 p) { step({{"cmd", "tap"}, {"x", p.x}, {"y", p.y}}); };
    const pf::Node* restart = s.popup->GetPopupType(ScConst::POPUP_RESTART);
    while (s.engine.clock.frame < 40000) {
        if (restart->ActiveInHierarchy() && s.popup->IsPopupActive()) {
            out.ended = true;
            break;
        }
        if (s.game->GetStateNum() == 0 && s.ui->GetBtnTouch()->Enabled()) {
            step({{"cmd", "step"}, {"frames", 1}});
            if (s.engine.clock.frame > 5) tapAt(ScreenCentre(s, *s.host.tutorial.Controller()->Find("imgTitleBackground")));
            continue;
        }
        const auto awaited = s.ui->Feedback().Awaited();
        if (awaited.empty()) {
            if (hold && !finger && (finger = EmptyPoint(s)))
                step({{"cmd", "press"}, {"x", finger->x}, {"y", finger->y}});
            else
                step({{"cmd", "step"}, {"frames", 1}});
            continue;
        }
        lift();
        // The popups' controls first (the text box, the deck choice), then the arrows, then the rest.
        const TouchFeedback::Prompt* act = nullptr;
        for (int kind : {TouchFeedback::Prompt::Control, TouchFeedback::Prompt::Arrow, TouchFeedback::Prompt::Marker,
                         TouchFeedback::Prompt::Slot, TouchFeedback::Prompt::Card})
            for (const auto& p : awaited)
                if (!act && p.kind == kind && p.node) {
                    if (p.kind == TouchFeedback::Prompt::Control && p.node->Name().rfind("btnSelect_", 0) == 0 &&
                        p.node->Name() != (deck == 0 ? "btnSelect_Y" : "btnSelect_N"))
                        continue;
                    act = &p;
                }
        if (!act) {
            step({{"cmd", "step"}, {"frames", 1}});
            continue;
        }
        bool did = act->kind != TouchFeedback::Prompt::Arrow;
        switch (act->kind) {
            case TouchFeedback::Prompt::Arrow: {
                // An arrow from a board card points out its attack: the card is touched.
                for (const auto& card : s.game->Lists().GetCardBatchList())
                    if (card && CardOf(card, "prompt player").arrow.get() == act->node.get()) {
                        tapAt(Centre(s.engine, *card));
                        did = true;
                    }
                for (const auto& card : s.game->Lists().GetCardList())
                    if (card && CardOf(card, "prompt player").arrow.get() == act->node.get()) {
                        const int slot = SlotArrowPointsAt(s, card);
                        if (slot < 0 || s.engine.tweens.IsTweening(card.get())) break;  // still on its way
                        did = true;
                        step({{"cmd", "drag"},
                              {"from", {Centre(s.engine, *card).x, Centre(s.engine, *card).y}},
                              {"to", {Centre(s.engine, *s.ui->Layout().GetBatchCard(0, slot)).x,
                                      Centre(s.engine, *s.ui->Layout().GetBatchCard(0, slot)).y}},
                              {"frames", 12}});
                        break;
                    }
                break;
            }
            case TouchFeedback::Prompt::Marker: {
                const pf::Vec3 w = act->node->WorldPosition();
                tapAt({w.x + 360, 640 - w.y});
                break;
            }
            default: tapAt(Centre(s.engine, *act->node)); break;
        }
        if (!did) step({{"cmd", "step"}, {"frames", 1}});
    }
    out.frames = long(s.engine.clock.frame);
    ExpectCleanLog(s);
    return out;
}

}  // namespace

class HeldDuel : public ::testing::TestWithParam<int> {};

// Held wherever nothing is awaited, the duel is the same duel (every state entered in the same
// order with the same life points and the same cards in every list) in fewer frames; while the
// player is asked to act, time never runs at the hold's speed.
TEST_P(HeldDuel, IsTheSameDuelInFewerFramesAndNeverHurriesAPrompt) {
    const int deck = GetParam();
    const Played plain = PlayPromptly(deck, false);
    long hurried = 0;
    const Played held = PlayPromptly(deck, true, [&](Session& s) {
        if (!s.ui->Feedback().Awaited().empty() && s.engine.clock.timeScale != 1) ++hurried;
    });
    ASSERT_TRUE(plain.ended) << "the prompt player did not reach the victory";
    ASSERT_TRUE(held.ended);
    EXPECT_EQ(plain.heldFrames, 0);
    EXPECT_GT(held.heldFrames, 0);
    ASSERT_EQ(held.entries.size(), plain.entries.size());
    for (size_t i = 0; i < plain.entries.size(); ++i) EXPECT_EQ(held.entries[i], plain.entries[i]) << "entry " << i;
    EXPECT_EQ(hurried, 0) << "frames that ran fast while a prompt was shown";
    EXPECT_LT(held.frames, plain.frames * 3 / 4);
    // The figures (frames from the title to the victory, played promptly), kept with the result.
    RecordProperty("frames_without_hold", std::to_string(plain.frames));
    RecordProperty("frames_with_hold", std::to_string(held.frames));
    // The computer's turns: about a third of the frames. A state entered while the finger is
    // down takes a third exactly; one that began with a prompt has the hold's delay on top.
    const struct {
        int deck, state;
        double lo, hi;
    } turns[] = {{0, 11, 0.3, 0.45}, {0, 39, 0.32, 0.35}, {1, 28, 0.32, 0.35}, {1, 54, 0.32, 0.35}};
    for (const auto& t : turns) {
        if (t.deck != deck) continue;
        const double ratio = double(held.framesIn.at(t.state)) / double(plain.framesIn.at(t.state));
        EXPECT_GT(ratio, t.lo) << "state " << t.state;
        EXPECT_LT(ratio, t.hi) << "state " << t.state;
    }
}

INSTANTIATE_TEST_SUITE_P(BothDecks, HeldDuel, ::testing::Values(0, 1), DeckName);

namespace {

const json kQuery = {{"cmd", "query"}};
const json kSettle = {{"cmd", "step"}, {"frames", 5}};
const json kSpeedControl = {{"cmd", "tap"}, {"node", "btnSpeed"}};

}  // namespace

// The control switches 1x and 2x; the next run starts at what it was left at; a missing or
// damaged setting plays at 1x without a word and is mended by the next change.
TEST(BaseSpeed, TheControlIsRememberedAndADamagedSettingPlaysAt1x) {
    ConfigFolder config("speed");
    std::string errors;
    std::vector<json> a = RunProgram({"--state", "8"}, {kSettle, kQuery, kSpeedControl, kQuery}, &errors);
    EXPECT_EQ(a[1]["speed"]["base"], 1);
    EXPECT_EQ(a[1]["time_scale"], 1.0);
    EXPECT_EQ(LastQuery(a)["speed"]["base"], 2);
    EXPECT_EQ(LastQuery(a)["time_scale"], 2.0);
    EXPECT_EQ(json::parse(ReadFile(config.File()))["speed"], 2);
    EXPECT_EQ(errors, "");
    // The next run starts at 2x, and --speed multiplies it.
    std::vector<json> b = RunProgram({"--state", "8", "--speed", "1.5"}, {kSettle, kQuery}, &errors);
    EXPECT_EQ(b[1]["speed"]["base"], 2);
    EXPECT_EQ(b[1]["speed"]["debug"], 1.5);
    EXPECT_EQ(b[1]["time_scale"], 3.0);
    const struct {
        const char* what;
        std::string text;
    } damaged[] = {{"cut short", "{\"speed\": 2"}, {"a string", "{\"speed\": \"fast\"}"}, {"out of range", "{\"speed\": 7}"},
                   {"a fraction", "{\"speed\": 1.5}"}, {"not an object", "[2]"}, {"junk", std::string("\xff\x00{", 3)}};
    for (const auto& c : damaged) {
        SCOPED_TRACE(c.what);
        WriteFile(config.File(), c.text);
        std::vector<json> d = RunProgram({"--state", "8"}, {kSettle, kQuery, kSpeedControl, kQuery}, &errors);
        EXPECT_EQ(d[1]["speed"]["base"], 1);
        EXPECT_EQ(d[1]["time_scale"], 1.0);
        EXPECT_EQ(errors, "");
        EXPECT_EQ(json::parse(ReadFile(config.File()))["speed"], 2);  // mended
    }
}

// Z, --speed, the base and the hold multiply; the menu stands time still whatever they are and
// gives back exactly the scale it found; every change but the menu's is traced with its reason.
TEST(BaseSpeed, FactorsMultiplyTheMenuFreezesAndGivesBackAndChangesAreTraced) {
    Session s(11, 0);
    ASSERT_TRUE(s.started) << s.startError;
    s.Step(2);
    s.Tap("btnSpeed");
    EXPECT_EQ(s.engine.clock.timeScale, 2.0);
    EXPECT_EQ(s.Run({{"cmd", "key"}, {"key", "Z"}})["ok"], true);
    EXPECT_EQ(s.engine.clock.timeScale, 10.0);
    s.Tap("btnMenu");
    EXPECT_EQ(s.engine.clock.timeScale, 0.0);
    const double frozenAt = s.engine.clock.time;
    s.Step(20);
    EXPECT_EQ(s.engine.clock.time, frozenAt);
    s.Tap("Menu/btnBack");
    EXPECT_EQ(s.engine.clock.timeScale, 10.0);
    EXPECT_EQ(s.Run({{"cmd", "key"}, {"key", "X"}})["ok"], true);
    s.Tap("btnSpeed");
    EXPECT_EQ(s.engine.clock.timeScale, 1.0);
    std::vector<std::pair<double, std::string>> traced;
    for (const json& e : EventsOf(s.engine, "speed")) traced.emplace_back(e["scale"].get<double>(), e["why"].get<std::string>());
    EXPECT_EQ(traced, (std::vector<std::pair<double, std::string>>{
                          {2, "control"}, {10, "key Z"}, {2, "key X"}, {1, "control"}}));
    const json q = s.Run(kQuery);
    EXPECT_EQ(q["speed"], json({{"base", 1}, {"hold", false}, {"debug", 1.0}}));
}

// A tap never speeds up; a finger held on a card shows the card and does not speed up either; a
// finger held on nothing does, without a nudge, and the query and the control say so.
TEST(HoldSpeed, OnlyAFingerHeldOnNothingSpeedsUpAndItIsNoWrongTouch) {
    Session computer(39, 0);  // the computer's fifth turn: eleven seconds with nothing to do
    ASSERT_TRUE(computer.started) << computer.startError;
    computer.Step(2);
    PlayOnFromTheDealtBoard(computer);
    computer.Step(3);
    ASSERT_TRUE(computer.ui->Feedback().Awaited().empty()) << "state 39 waits for something";
    const auto hints = EventsOf(computer.engine, "hint").size();
    // A tap: no speed-up.
    TapAt(computer, {20, 680});
    EXPECT_EQ(computer.engine.clock.timeScale, 1.0);
    // A finger held on a card of the player's board: the card shows, no speed-up.
    ASSERT_FALSE(computer.game->Lists().GetCardBatchList().empty());
    const pf::NodeRef card = computer.game->Lists().GetCardBatchList().front();
    const pf::Vec2 onCard = Centre(computer.engine, *card);
    computer.Run({{"cmd", "press"}, {"x", onCard.x}, {"y", onCard.y}});
    computer.Step(20);
    EXPECT_FALSE(computer.Run(kQuery)["preview"].is_null());
    EXPECT_EQ(computer.engine.clock.timeScale, 1.0);
    computer.Run({{"cmd", "release"}, {"x", onCard.x}, {"y", onCard.y}});
    // A finger held on nothing: 3x once it has been down 0.3 s, the control lit, no nudge.
    computer.Run({{"cmd", "press"}, {"x", 20}, {"y", 680}});
    computer.Step(8);
    EXPECT_EQ(computer.engine.clock.timeScale, 1.0);
    computer.Step(2);
    EXPECT_EQ(computer.engine.clock.timeScale, 3.0);
    EXPECT_EQ(computer.Run(kQuery)["speed"]["hold"], true);
    EXPECT_TRUE(computer.host.tutorial.Controller()->Find("imgSpeedHold")->ActiveInHierarchy());
    computer.Run({{"cmd", "release"}, {"x", 20}, {"y", 680}});
    EXPECT_EQ(computer.engine.clock.timeScale, 1.0);
    EXPECT_FALSE(computer.host.tutorial.Controller()->Find("imgSpeedHold")->ActiveInHierarchy());
    EXPECT_EQ(EventsOf(computer.engine, "hint").size(), hints);
    const auto held = EventsOf(computer.engine, "speed");
    ASSERT_EQ(held.size(), 2u);
    EXPECT_EQ(held[0]["why"], "hold");
    EXPECT_EQ(held[1]["why"], "release");
    ExpectCleanLog(computer);
}
