// The endgame's states on their own: the timed steps at their frames, a double touch on the last
// line running its end step once, each touch removing its own marker, the five hits of deck 1's
// state 45, the milled card that always reaches the graveyard, and the debug key T on the last
// states of both decks.
#include <algorithm>

#include "states/state_script.h"
#include "tests/duel_board.h"
#include "tests/walkthrough.h"

using namespace duel;
using namespace walk;
using duel_test::IndicesOf;
using duel_test::Near;
using nlohmann::json;

namespace {

// Touches the script popup until the last line of the bound block is on screen.
void ToLastLine(Session& s) {
    s.WaitFor({{"popup", ScConst::POPUP_SCRIPT}}, 400);
    const auto& lines = s.data->Block(s.popup->GetNowScript());
    while (s.popup->ScriptText() != lines.back()) s.Tap("Script");
}

// A touch on the last line, and a second one right after it, as if it reached the popup before
// the end step hid it: it goes to the same binding, unless the end step has bound another block.
void DoubleTouch(Session& s) {
    pf::Button* script = s.popup->GetPopupType(ScConst::POPUP_SCRIPT)->Get<pf::Button>();
    const int block = s.popup->GetNowScript();
    s.Tap("Script");
    if (s.popup->GetNowScript() == block) pf::Guard(s.engine.log, "second touch", [script] { script->Click(); });
}

}  // namespace

// Every timed step of an entry comes at its frame (1/30 s each), without a touch.
TEST(Endgame, TimedStepsComeAtTheirFrames) {
    struct Case {
        int deck, state;
        std::vector<std::pair<int, long>> shows;  // popup type and frame from the entry
        long next;                                // frame of the next state's entry, or -1
    };
    const int T = ScConst::POPUP_PLAYER_TURN, P = ScConst::POPUP_PHASE, S = ScConst::POPUP_SCRIPT,
              U = ScConst::POPUP_SCALE_UP, C = ScConst::POPUP_CUT_IN;
    const Case cases[] = {
        {0, 39, {{T, 30}, {P, 105}, {P, 270}}, 330},
        {0, 43, {{C, 1}, {S, 120}}, -1},
        {0, 44, {{P, 30}, {S, 105}}, -1},
        {0, 46, {{P, 45}}, 90},
        {0, 47, {{T, 30}, {P, 105}, {P, 240}}, 300},
        {0, 49, {{S, 30}}, -1},
        {1, 41, {{S, 90}}, -1},
        {1, 47, {{T, 30}, {P, 105}, {P, 240}}, 300},
        {1, 48, {}, 150},
        {1, 49, {{U, 90}, {S, 105}}, -1},
        {1, 50, {{C, 1}}, 60},
        {1, 51, {{U, 1}, {P, 165}}, 225},
        {1, 52, {}, 210},
        {1, 53, {{S, 60}}, -1},
        {1, 54, {{T, 30}, {P, 105}, {P, 240}}, 300},
        {1, 56, {{S, 165}}, -1},
        {1, 57, {{U, 30}, {S, 33}}, -1},
        {1, 59, {{U, 30}, {S, 33}}, -1},
        {1, 61, {{S, 60}}, -1},
        {1, 62, {{P, 30}}, -1},
        {1, 63, {{S, 30}}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("deck " + std::to_string(c.deck) + " state " + std::to_string(c.state));
        Session s(c.state, c.deck);
        ASSERT_TRUE(s.started) << s.startError;
        s.Step(2 + (c.next > 0 ? int(c.next) + 5 : 200));
        std::vector<std::pair<int, long>> shows;
        for (int type : {S, P, U, T, C})
            for (long f : ShowFramesInState(s.engine, c.state, type)) shows.emplace_back(type, f);
        std::sort(shows.begin(), shows.end(), [](auto& a, auto& b) { return a.second < b.second; });
        EXPECT_EQ(shows, c.shows);
        if (c.next > 0) {
            const std::vector<json> states = EventsOf(s.engine, "state");  // the title, this state, the next
            ASSERT_EQ(states.size(), 3u);
            EXPECT_EQ(states[2]["state"], c.state + 1);
            EXPECT_EQ(states[2]["frame"].get<long>() - states[1]["frame"].get<long>(), c.next);
        }
        ExpectCleanLog(s);
    }
}

// A second touch on the last line of a block, before the popup is gone, runs nothing again.
TEST(Endgame, ADoubleTouchOnTheLastLineRunsTheEndStepOnce) {
    struct Case {
        int deck, state;
        int slotFirst;            // a slot to touch before the script comes, or -1
        int blocks;               // blocks touched through (state 45 of deck 0 has two)
        int frames;               // frames to wait afterwards
        std::vector<int> states;  // the states entered meanwhile
        int markers;              // touch markers shown afterwards, or -1
        bool victory = false;     // the restart popup is up afterwards
    };
    const Case cases[] = {
        {0, 40, -1, 1, 240, {41}, -1}, {0, 41, -1, 1, 240, {42}, -1}, {0, 42, -1, 1, 120, {43}, -1},
        {0, 43, -1, 1, 5, {44}, -1},   {0, 44, -1, 1, 5, {}, 1},      {0, 45, -1, 2, 5, {46}, -1},
        {0, 49, -1, 1, 5, {}, 0, true}, {1, 40, -1, 1, 5, {}, 2},     {1, 41, -1, 1, 5, {42}, -1},
        {1, 44, 1, 1, 100, {45}, -1},  {1, 46, -1, 1, 70, {47}, -1},  {1, 49, -1, 1, 5, {50}, -1},
        {1, 53, -1, 1, 100, {54}, -1}, {1, 55, -1, 1, 5, {}, 1},      {1, 56, -1, 1, 5, {57}, -1},
        {1, 57, -1, 1, 5, {58}, -1},   {1, 59, -1, 1, 70, {60}, -1},  {1, 60, -1, 1, 5, {}, 2},
        {1, 61, -1, 1, 5, {}, 1},      {1, 63, -1, 1, 5, {}, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("deck " + std::to_string(c.deck) + " state " + std::to_string(c.state));
        Session s(c.state, c.deck);
        ASSERT_TRUE(s.started) << s.startError;
        PlayOnFromTheDealtBoard(s);
        if (c.slotFirst >= 0) TapWhenArmed(s, c.slotFirst);
        const size_t before = StatesEntered(s.engine).size();
        for (int b = 0; b < c.blocks; ++b) {
            ToLastLine(s);
            DoubleTouch(s);
        }
        s.Step(c.frames);
        EXPECT_EQ(StatesSince(s.engine, before), c.states);
        if (c.markers >= 0) {
            EXPECT_EQ(ShownMarkers(s), c.markers);
        }
        ExpectCleanLog(s);
        if (c.deck == 0 && c.state == 45) {
            EXPECT_EQ(s.game->Lists().GetComputerCardGraveList().size(), 3u);
        }
        if (c.deck == 1 && c.state == 59) {
            EXPECT_EQ(IndicesOf(s.game->Lists().GetCardList()), (std::vector<int>{27, 26, 14}));
        }
        if (c.victory) {
            EXPECT_EQ(s.popup->ShownTypes(), std::vector<int>{ScConst::POPUP_RESTART});
        }
    }
}

// Each touch of a release prompt removes the marker made for it, even when the temporary list
// holds something else before the prompt's markers.
TEST(Endgame, EachTouchRemovesItsOwnMarker) {
    struct Case {
        int deck, state;
        std::vector<int> slots;  // touched in this order
    };
    const Case cases[] = {{1, 40, {3, 1}}, {1, 40, {1, 3}}, {1, 60, {2, 1}}, {0, 44, {7}}};
    for (const Case& c : cases) {
        SCOPED_TRACE("deck " + std::to_string(c.deck) + " state " + std::to_string(c.state));
        Session s(c.state, c.deck);
        ASSERT_TRUE(s.started) << s.startError;
        PlayOnFromTheDealtBoard(s);
        // Something an earlier step left in the temporary list, ahead of the prompt's markers.
        pf::NodeRef stale = s.engine.Instantiate(*s.host.tutorial.Assets().Prefab(Pref::AnimationCard), s.ui->Layout().GetBoard());
        s.game->Lists().GetTempObjList().insert(s.game->Lists().GetTempObjList().begin(), stale);
        ToLastLine(s);
        s.Tap("Script");
        ASSERT_EQ(ShownMarkers(s), int(c.slots.size()) + 1);
        for (size_t i = 0; i < c.slots.size(); ++i) {
            const pf::Vec2 slot = ScreenCentre(s, *s.ui->Layout().GetBatchCard(0, c.slots[i]));
            TapSlot(s, 0, c.slots[i]);
            // No marker is left over the touched slot; the stale object and the others stay.
            int over = 0;
            for (const auto& obj : s.game->Lists().GetTempObjList())
                if (obj && obj->ActiveInHierarchy() && obj != stale && pf::Distance(ScreenCentre(s, *obj), slot) < 40) ++over;
            EXPECT_EQ(over, 0) << "slot " << c.slots[i];
            EXPECT_TRUE(stale) << "slot " << c.slots[i];
            if (s.game->GetStateNum() == c.state) {
                EXPECT_EQ(ShownMarkers(s), int(c.slots.size() - i));
            }
        }
        EXPECT_EQ(s.game->GetStateNum(), c.state + 1);
        ExpectCleanLog(s);
    }
}

// Deck 1's five attacks of state 45, each touched as soon as it is armed, take all five hits off
// the computer's life points.
TEST(Endgame, TheFiveAttacksOfState45TakeAllFiveHits) {
    Session s(45, 1);
    ASSERT_TRUE(s.started) << s.startError;
    PlayOnFromTheDealtBoard(s);
    s.TouchThrough(33);
    const int slots[] = {3, 3, 2, 1, 1};
    const int hits[] = {1500, 900, 1500, 1000, 1000};
    int lp = s.ui->Life().GetHaveLP(1);  // the computer's life points as the duel comes to state 45
    EXPECT_EQ(lp, 6500);
    for (int i = 0; i < 5; ++i) {
        TapWhenArmed(s, slots[i]);
        s.Step(4);  // the attacker reaches its target
        lp -= hits[i];
        EXPECT_EQ(s.ui->Life().GetHaveLP(1), lp) << "attack " << i;
    }
    s.WaitFor({{"state", 46}}, 60);
    EXPECT_EQ(s.ui->Life().GetHaveLP(1), 600);
    EXPECT_EQ(s.ui->Life().GetTxHaveLP(1)->text, "600");
    ExpectCleanLog(s);
}

// Deck 0, state 44: the computer's attacker, held over the player's card on slot 2, is drawn
// above that card's value plate and text.
TEST(Endgame, TheHeldAttackerIsDrawnOverTheValueBelowIt) {
    Session s(44, 0);
    ASSERT_TRUE(s.started) << s.startError;
    PlayOnFromTheDealtBoard(s);
    s.Step(100);  // moved in at 3 s
    const pf::NodeRef attacker = s.game->Lists().GetComputerCardBatchList()[1];
    pf::NodeRef below;
    for (const auto& c : s.game->Lists().GetCardBatchList())
        if (CardOf(c, "test").dropPosNum == 2) below = c;
    ASSERT_TRUE(below);
    const Point held = s.ui->Layout().GetBatchCardPosition(0, 2) + Point{0, 80};
    EXPECT_TRUE(Near(attacker->LocalPosition().xy(), held, 0.5f));
    const LayerOrders over = GetLayerOrders(attacker.get()), under = GetLayerOrders(below.get());
    EXPECT_GT(std::min(over[0], over[1]), std::max(under[2], under[3]));
    ExpectCleanLog(s);
}

// Deck 1, state 59: card 14 joins the hand at the place the enlarged card shrank to and stays
// there, never over the card already in the hand.
TEST(Endgame, TheReturnedCardAppearsAtItsOwnPlaceInTheHand) {
    Session s(59, 1);
    ASSERT_TRUE(s.started) << s.startError;
    PlayOnFromTheDealtBoard(s);
    s.TouchThrough(40);
    CardList& hand = s.game->Lists().GetCardList();
    for (int i = 0; i < 60 && s.game->Lists().GetFindIndexToList(hand, 14) < 0; ++i) s.Step(1);
    const int p = s.game->Lists().GetFindIndexToList(hand, 14);
    ASSERT_GE(p, 0);
    const pf::NodeRef card = hand[size_t(p)];
    const Point place = s.ui->Layout().GetCardPosition(0, 3, p);
    for (int i = 0; i < 20; ++i) {
        EXPECT_TRUE(Near(s.PlaceOf(card), place, 0.5f)) << "frame " << i << " after it joined the hand";
        for (const auto& other : hand) {
            if (other != card) {
                EXPECT_GT(pf::Distance(s.PlaceOf(other), s.PlaceOf(card)), 100.0f) << "frame " << i;
            }
        }
        s.Step(1);
    }
    ExpectCleanLog(s);
}

namespace {

struct Mill : duel_test::Board {};

}  // namespace

// A milled card reaches its graveyard whether its glide ends, the state changes first, or the duel
// is left for the title meanwhile (then nothing of it is left, not even in the next duel).
TEST_F(Mill, TheMilledCardAlwaysEndsInTheGraveyard) {
    enum Then { Stay, Next, Reset };
    struct Case {
        int deck, state, card;
        int start;   // frames from the entry until the card flies
        int frames;  // frames of its flight before `then`
        Then then;
    };
    const Case cases[] = {{1, 50, 3, 0, 70, Stay}, {1, 50, 3, 0, 5, Next}, {1, 50, 3, 0, 20, Next},
                          {1, 50, 3, 0, 20, Reset}, {0, 43, 26, 61, 20, Reset}};
    for (const Case& c : cases) {
        SCOPED_TRACE("deck " + std::to_string(c.deck) + " state " + std::to_string(c.state) + ", " +
                     std::to_string(c.frames) + " frames, then " + std::to_string(int(c.then)));
        Begin(c.deck, c.state);
        States().For(c.state, c.deck)->enter(game->Context());
        Step(c.start);
        // The flying card: the card under the board that no list holds yet.
        pf::NodeRef flying;
        for (const auto& child : ui->Layout().GetBoard()->Children())
            if (auto* sc = child->Get<ScCard>(); sc && sc->index == c.card) flying = child->GetRef();
        ASSERT_TRUE(flying);
        EXPECT_TRUE(game->Lists().GetComputerCardGraveList().empty());
        Step(c.frames);
        if (c.then == Next) game->NextState();
        if (c.then == Reset) {
            game->Reset().ResetState();
            Step(60);
            EXPECT_TRUE(game->Lists().GetComputerCardGraveList().empty());
            EXPECT_FALSE(flying);  // destroyed with the rest of the duel
            continue;
        }
        ASSERT_EQ(IndicesOf(game->Lists().GetComputerCardGraveList()), std::vector<int>{c.card});
        EXPECT_EQ(game->Lists().GetComputerCardGraveList()[0], flying);
        EXPECT_TRUE(Near(flying->LocalPosition().xy(), ui->Layout().GetBatchCardPosition(1, 5)));
        EXPECT_EQ(Faults(), 0);
    }
}

// After the restart the title shows no popup, and the query says so: the restart popup, hidden
// with the popup root, was still listed as shown.
TEST(Endgame, AfterTheRestartTheQueryListsNoPopupAtTheTitle) {
    Session s(49, 0);
    ASSERT_TRUE(s.started) << s.startError;
    PlayOnFromTheDealtBoard(s);
    s.TouchThrough(42);
    ASSERT_EQ(s.Run({{"cmd", "query"}})["popups"], json::array({ScConst::POPUP_RESTART}));
    s.Tap("btnRestart");
    s.WaitFor({{"state", 0}}, 60);
    s.Step(30);
    const json q = s.Run({{"cmd", "query"}});
    EXPECT_EQ(q["popup_root"], false);
    EXPECT_EQ(q["popups"], json::array()) << q["popups"].dump();
    bool met = true;
    std::string error;
    s.host.tutorial.Condition("popup", ScConst::POPUP_RESTART, met, &error);
    EXPECT_FALSE(met);  // the wait condition already read what is shown
    ExpectCleanLog(s);
}

// The debug key T after deck 0's victory goes on into states 50 to 63, which only show the game
// screen: the restart popup goes, the board stays as it is, nothing faults.
// After the victory the debug key T has nowhere to go: the duel stays on its last state with the
// restart popup, for either deck.
TEST(Endgame, TheKeyTAfterTheVictoryKeepsTheLastStateAndTheRestartPopup) {
    for (const auto& [deck, last, block] : {std::tuple{0, 49, 42}, std::tuple{1, 63, 43}}) {
        SCOPED_TRACE("deck " + std::to_string(deck));
        Session s(last, deck);
        ASSERT_TRUE(s.started) << s.startError;
        PlayOnFromTheDealtBoard(s);
        s.TouchThrough(block);
        ASSERT_EQ(s.popup->ShownTypes(), std::vector<int>{ScConst::POPUP_RESTART});
        const auto board = IndicesOf(s.game->Lists().GetCardBatchList()), hand = IndicesOf(s.game->Lists().GetCardList());
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(s.Run({{"cmd", "key"}, {"key", "T"}})["ok"], true);
            s.Step(40);
            EXPECT_EQ(s.game->GetStateNum(), last);
            EXPECT_EQ(s.popup->ShownTypes(), std::vector<int>{ScConst::POPUP_RESTART});
            EXPECT_TRUE(s.popup->IsPopupActive());
            EXPECT_EQ(IndicesOf(s.game->Lists().GetCardBatchList()), board);
            EXPECT_EQ(IndicesOf(s.game->Lists().GetCardList()), hand);
        }
        ExpectCleanLog(s);
    }
}
