// The late turns played through the automation protocol by taps and drags only, from state 24 to
// the entry of state 39. Deck 0: the computer's revival, advance summon and direct attack, then the
// player's fifth turn (the trap, two summons, card 5's and card 0's effects, the battle). Deck 1:
// the player's two attacks, the computer's fourth turn and its answer, the draw of the fifth turn.
// Life points are checked as changes, so the stretch plays the same from state 24's dealt board
// and inside a whole duel.
#include <algorithm>

#include "tests/walkthrough.h"

using namespace duel;
using namespace walk;
using duel_test::IndicesOf;
using duel_test::SlotsOf;
using nlohmann::json;

namespace {

long FrameOfEntry(const pf::Engine& e, int state) {
    long frame = -1;
    for (const auto& ev : EventsOf(e, "state"))
        if (ev["state"] == state) frame = ev["frame"].get<long>();
    return frame;
}
long FrameNow(Session& s) { return s.Run({{"cmd", "query"}})["frame"].get<long>(); }
long FramesSinceEntry(Session& s, int state) { return FrameNow(s) - FrameOfEntry(s.engine, state); }
// Frames from the entry of `state` to the entry of the state after it.
long FramesIn(const pf::Engine& e, int state) { return FrameOfEntry(e, state + 1) - FrameOfEntry(e, state); }
// Frames from the end step of `state` (its last line touched) to the entry of the next state.
long FramesAfterEndStep(const pf::Engine& e, int state) {
    long end = -1;
    for (const auto& ev : EventsOf(e, "script_end"))
        if (ev["state"] == state) end = ev["frame"].get<long>();
    return FrameOfEntry(e, state + 1) - end;
}

bool ArrowShown(const pf::NodeRef& card) { return CardOf(card, "walk").arrow->ActiveSelf(); }

// The cards a list gained since `before` (the list as it was, as card indices).
std::vector<int> Gained(const CardList& now, const std::vector<int>& before) {
    std::vector<int> out = IndicesOf(now);
    EXPECT_GE(out.size(), before.size());
    if (out.size() < before.size() || !std::equal(before.begin(), before.end(), out.begin())) return out;
    return {out.begin() + long(before.size()), out.end()};
}

// The script popup's line for a block whose one touch ends it.
void TouchOnce(Session& s, int block) {
    s.WaitFor({{"popup", ScConst::POPUP_SCRIPT}}, 400);
    EXPECT_EQ(s.popup->ScriptText(), s.data->Block(block)[0]);
    s.Tap("Script");
}

int Attacks(const Session& s) { return int(EventsOf(s.engine, "attack").size()); }

void PlayDeck0(Session& s) {
    ScGameManager& gm = *s.game;
    ScUIManager& ui = *s.ui;
    ScPopupManager& pm = *s.popup;
    const int lp0 = ui.Life().GetHaveLP(0), lp1 = ui.Life().GetHaveLP(1);
    const std::vector<int> grave = IndicesOf(gm.Lists().GetCardGraveList());
    const std::vector<int> computerGraveBefore = IndicesOf(gm.Lists().GetComputerCardGraveList());
    const long eighteens = std::count(computerGraveBefore.begin(), computerGraveBefore.end(), 18);

    // State 24: card 18 comes back from the computer's graveyard onto slot 7, in defence position.
    s.TouchThrough(21);
    EXPECT_FALSE(pm.IsPopupActive());
    s.Step(50);
    ASSERT_EQ(IndicesOf(gm.Lists().GetComputerCardBatchList()), std::vector<int>{18});
    EXPECT_EQ(SlotsOf(gm.Lists().GetComputerCardBatchList()), std::vector<int>{7});
    EXPECT_TRUE(CardOf(gm.Lists().GetComputerCardBatchList()[0], "walk").isDef);
    const std::vector<int> computerGrave = IndicesOf(gm.Lists().GetComputerCardGraveList());
    EXPECT_EQ(std::count(computerGrave.begin(), computerGrave.end(), 18), std::max(0L, eighteens - 1))
        << "the revived card left the graveyard";
    s.WaitFor({{"state", 25}}, 120);
    EXPECT_EQ(FramesAfterEndStep(s.engine, 24), 150);

    // State 25: it is released for the advance summon of card 16 onto slot 7.
    s.TouchThrough(22);
    s.WaitFor({{"state", 26}}, 120);
    EXPECT_EQ(FramesAfterEndStep(s.engine, 25), 105);
    EXPECT_EQ(IndicesOf(gm.Lists().GetComputerCardBatchList()), std::vector<int>{16});
    EXPECT_EQ(SlotsOf(gm.Lists().GetComputerCardBatchList()), std::vector<int>{7});
    EXPECT_EQ(Gained(gm.Lists().GetComputerCardGraveList(), computerGrave), std::vector<int>{18});
    EXPECT_TRUE(gm.Lists().GetComputerCardList().empty());

    // State 26: nothing waits for the player; the arrow at 1.5 s, the direct attack from 3 s.
    pf::NodeRef attacker = gm.Lists().GetComputerCardBatchList()[0];
    s.Step(44);
    EXPECT_FALSE(ArrowShown(attacker));
    s.Step(1);
    EXPECT_TRUE(ArrowShown(attacker));
    s.TouchThrough(23);
    EXPECT_EQ(ui.Life().GetHaveLP(0), lp0 - 2100);
    EXPECT_EQ(EventsOf(s.engine, "attack").back()["frame"].get<long>() - FrameOfEntry(s.engine, 26), 102);
    EXPECT_EQ(gm.GetStateNum(), 27);

    // States 27 and 28: the end phase; the player's turn 5 and its five cards.
    EXPECT_FALSE(ui.GetComputerTurn()->ActiveSelf());
    s.WaitFor({{"state", 29}}, 400);
    EXPECT_EQ(FramesIn(s.engine, 27), 90);
    EXPECT_EQ(FramesIn(s.engine, 28), 270);
    EXPECT_EQ(IndicesOf(gm.Lists().GetCardList()), (std::vector<int>{0, 1, 9, 5, 12}));

    // State 29: card 12 enlarged, then set face down on slot 7.
    s.TouchThrough(24);
    s.WaitFor({{"popup", ScConst::POPUP_SCRIPT}}, 90);
    EXPECT_EQ(pm.ShownTypes(), (std::vector<int>{ScConst::POPUP_SCRIPT, ScConst::POPUP_SCALE_UP}));
    s.TouchThrough(25);
    EXPECT_EQ(DragArrowedCards(s), 1);
    s.WaitFor({{"state", 30}}, 10);
    EXPECT_EQ(IndicesOf(gm.Lists().GetCardBatchList()), std::vector<int>{12});
    EXPECT_EQ(SlotsOf(gm.Lists().GetCardBatchList()), std::vector<int>{7});
    EXPECT_FALSE(IsFaceUp(gm.Lists().GetCardBatchList()[0].get()));

    // State 30: the effect monster lesson; the last line of block 26 moves on.
    s.TouchThrough(26);
    EXPECT_EQ(gm.GetStateNum(), 31);
    EXPECT_FALSE(pm.IsPopupActive());

    // State 31: cards 9 and 5 onto slots 2 and 3.
    s.TouchThrough(27);
    s.Step(10);  // the hand closes up to four places
    EXPECT_EQ(DragArrowedCards(s), 2);
    s.WaitFor({{"state", 32}}, 10);
    EXPECT_EQ(IndicesOf(gm.Lists().GetCardBatchList()), (std::vector<int>{12, 9, 5}));
    EXPECT_EQ(SlotsOf(gm.Lists().GetCardBatchList()), (std::vector<int>{7, 2, 3}));
    EXPECT_EQ(IndicesOf(gm.Lists().GetCardList()), (std::vector<int>{0, 1}));

    // State 32: card 5's effect from slot 3: hand card 1 discarded, card 4 drawn.
    s.TouchThrough(28);
    ASSERT_EQ(ShownMarkers(s), 1);
    TapSlot(s, 0, 3);
    EXPECT_EQ(ShownMarkers(s), 0);  // the marker went with the touch
    s.WaitFor({{"state", 33}}, 150);
    EXPECT_EQ(IndicesOf(gm.Lists().GetCardList()), (std::vector<int>{0, 4}));
    EXPECT_EQ(Gained(gm.Lists().GetCardGraveList(), grave), std::vector<int>{1});

    // State 33: card 0 enlarged; slots 3 then 2 released, each taking its own marker.
    s.TouchThrough(29);
    ASSERT_EQ(ShownMarkers(s), 2);
    const pf::NodeRef overSlot2 = gm.Lists().GetTempObjList()[gm.Lists().GetTempObjList().size() - 2];
    TapSlot(s, 0, 3);
    EXPECT_EQ(ShownMarkers(s), 1);
    EXPECT_TRUE(overSlot2);  // only slot 3's own marker went
    EXPECT_EQ(gm.GetStateNum(), 33);
    TapSlot(s, 0, 2);
    EXPECT_EQ(gm.GetStateNum(), 34);
    EXPECT_EQ(Gained(gm.Lists().GetCardGraveList(), grave), (std::vector<int>{1, 5, 9}));

    // State 34: card 0 special summoned to slot 2; its effect sends card 3 from the deck to the
    // graveyard under the cut-in.
    EXPECT_EQ(IndicesOf(gm.Lists().GetCardBatchList()), (std::vector<int>{12, 0}));
    s.TouchThrough(30);
    TapSlot(s, 0, 2);
    EXPECT_EQ(pm.ShownTypes(), std::vector<int>{ScConst::POPUP_CUT_IN});
    s.WaitFor({{"state", 35}}, 200);
    EXPECT_EQ(Gained(gm.Lists().GetCardGraveList(), grave), (std::vector<int>{1, 5, 9, 3}));

    // State 35: the six attributes on the scale-up popup; its touch raises card 0 and moves on.
    EXPECT_EQ(IndicesOf(gm.Lists().GetCardList()), std::vector<int>{4});
    s.TouchThrough(31);
    EXPECT_EQ(std::count_if(gm.Lists().GetTempObjList().begin(), gm.Lists().GetTempObjList().end(), [](const pf::NodeRef& n) { return bool(n); }), 6);
    s.Step(20);
    s.Tap("ScaleUp");
    EXPECT_EQ(gm.GetStateNum(), 36);
    s.Step(40);
    pf::NodeRef card0 = gm.Lists().GetCardBatchList()[1];
    EXPECT_EQ(CardPart(card0.get(), "txAtk")->Get<pf::Text>()->text, "ATK 3900");

    // State 36: card 4 alone is released and dragged onto slot 1.
    s.TouchThrough(32);
    EXPECT_EQ(DragArrowedCards(s), 1);
    s.WaitFor({{"state", 37}}, 10);
    EXPECT_EQ(SlotsOf(gm.Lists().GetCardBatchList()), (std::vector<int>{7, 2, 1}));

    // State 37: the banner, then card 0 destroys card 16 and card 4 attacks directly.
    s.Step(int(89 - FramesSinceEntry(s, 37)));
    EXPECT_FALSE(ArrowShown(card0));
    s.Step(2);
    EXPECT_TRUE(ArrowShown(card0));
    TapSlot(s, 0, 2);
    s.Step(40);
    EXPECT_EQ(ui.Life().GetHaveLP(1), lp1 - 1800);
    EXPECT_TRUE(gm.Lists().GetComputerCardBatchList().empty());
    EXPECT_EQ(Gained(gm.Lists().GetComputerCardGraveList(), computerGrave), (std::vector<int>{18, 16}));
    TapSlot(s, 0, 1);
    s.WaitFor({{"state", 38}}, 60);
    EXPECT_EQ(ui.Life().GetHaveLP(1), lp1 - 3300);

    // State 38: the end phase; card 0 falls back to 2100 and the computer's turn follows.
    s.TouchThrough(33);
    s.WaitFor({{"state", 39}}, 70);
    EXPECT_EQ(FramesAfterEndStep(s.engine, 38), 60);
    EXPECT_EQ(CardPart(card0.get(), "txAtk")->Get<pf::Text>()->text, "ATK 2100");
    EXPECT_EQ(IndicesOf(gm.Lists().GetCardBatchList()), (std::vector<int>{12, 0, 4}));
    EXPECT_EQ(ui.Life().GetHaveLP(0), lp0 - 2100);
}

void PlayDeck1(Session& s) {
    ScGameManager& gm = *s.game;
    ScUIManager& ui = *s.ui;
    ScPopupManager& pm = *s.popup;
    const int lp0 = ui.Life().GetHaveLP(0), lp1 = ui.Life().GetHaveLP(1);
    const std::vector<int> grave = IndicesOf(gm.Lists().GetCardGraveList());
    const std::vector<int> computerGrave = IndicesOf(gm.Lists().GetComputerCardGraveList());

    // State 24: the trap card 27 set on slot 7; dropped elsewhere first, it goes back to its place
    // in the two-card hand.
    EXPECT_EQ(IndicesOf(gm.Lists().GetCardList()), (std::vector<int>{25, 27}));
    s.TouchThrough(21);
    pf::NodeRef trap = gm.Lists().GetCardList()[1];
    s.Drag(Centre(s.engine, *trap), Centre(s.engine, *ui.Layout().GetBatchCard(0, 6)));
    EXPECT_EQ(s.PlaceOf(trap), ui.Layout().GetCardPosition(0, 2, 1));
    EXPECT_TRUE(ArrowShown(trap));
    EXPECT_EQ(DragArrowedCards(s), 1);
    EXPECT_EQ(SlotsOf(gm.Lists().GetCardBatchList()), (std::vector<int>{3, 2, 7}));
    TouchOnce(s, 22);
    EXPECT_EQ(gm.GetStateNum(), 24);
    s.WaitFor({{"state", 25}}, 2);

    // State 25: the battle banner at once, the arrow two seconds later; card 16 attacks slot 6.
    pf::NodeRef card16 = gm.Lists().GetCardBatchList()[0];
    s.Step(int(59 - FramesSinceEntry(s, 25)));
    EXPECT_FALSE(ArrowShown(card16));
    EXPECT_TRUE(pm.IsPopupActive());
    s.Step(1);
    EXPECT_TRUE(ArrowShown(card16));
    EXPECT_FALSE(pm.IsPopupActive());
    EXPECT_EQ(ShowFramesInState(s.engine, 25, ScConst::POPUP_PHASE), std::vector<long>{1});
    const int attacks = Attacks(s);
    TapSlot(s, 0, 3);
    TapSlot(s, 0, 3);  // a second touch starts no second attack
    EXPECT_EQ(Attacks(s), attacks + 1);
    EXPECT_EQ(gm.GetStateNum(), 25);
    s.WaitFor({{"state", 26}}, 40);
    EXPECT_EQ(ui.Life().GetHaveLP(1), lp1 - 1000);
    EXPECT_EQ(Gained(gm.Lists().GetComputerCardGraveList(), computerGrave), std::vector<int>{6});

    // State 26: card 15 attacks the computer's slot 7.
    s.Step(2);
    EXPECT_TRUE(ArrowShown(gm.Lists().GetCardBatchList()[1]));
    TapSlot(s, 0, 2);
    s.WaitFor({{"state", 27}}, 40);
    EXPECT_EQ(ui.Life().GetHaveLP(1), lp1 - 1200);
    EXPECT_EQ(Gained(gm.Lists().GetComputerCardGraveList(), computerGrave), (std::vector<int>{6, 2}));
    EXPECT_TRUE(gm.Lists().GetComputerCardBatchList().empty());

    // States 27 and 28: the end phase, the computer's turn and its three cards.
    s.WaitFor({{"state", 29}}, 450);
    EXPECT_EQ(FramesIn(s.engine, 27), 90);
    EXPECT_EQ(FramesIn(s.engine, 28), 330);
    EXPECT_TRUE(ui.GetComputerTurn()->ActiveSelf());
    EXPECT_EQ(IndicesOf(gm.Lists().GetComputerCardList()), (std::vector<int>{10, 1, 7, 9, 4}));

    // State 29: cards 7, 9, 4 summoned onto slots 8, 7, 6.
    s.TouchThrough(23);
    s.Step(170);
    EXPECT_EQ(IndicesOf(gm.Lists().GetComputerCardBatchList()), (std::vector<int>{7, 9, 4}));
    EXPECT_EQ(SlotsOf(gm.Lists().GetComputerCardBatchList()), (std::vector<int>{8, 7, 6}));
    s.WaitFor({{"state", 30}}, 20);
    EXPECT_EQ(FramesAfterEndStep(s.engine, 29), 180);

    // State 30: card 9 released, card 1 advance summoned onto slot 7.
    s.WaitFor({{"state", 31}}, 120);
    EXPECT_EQ(FramesIn(s.engine, 30), 105);
    EXPECT_EQ(IndicesOf(gm.Lists().GetComputerCardBatchList()), (std::vector<int>{7, 4, 1}));
    EXPECT_EQ(SlotsOf(gm.Lists().GetComputerCardBatchList()), (std::vector<int>{8, 6, 7}));
    EXPECT_EQ(Gained(gm.Lists().GetComputerCardGraveList(), computerGrave), (std::vector<int>{6, 2, 9}));

    // State 31: the computer's spell costs its last hand card.
    s.TouchThrough(24);
    EXPECT_EQ(gm.GetStateNum(), 32);
    EXPECT_TRUE(gm.Lists().GetComputerCardList().empty());
    EXPECT_EQ(Gained(gm.Lists().GetComputerCardGraveList(), computerGrave), (std::vector<int>{6, 2, 9, 10}));

    // State 32: card 16 framed on screen, then turned to defence position.
    ASSERT_EQ(ShownMarkers(s), 1);
    s.WaitFor({{"state", 33}}, 120);
    EXPECT_EQ(FramesIn(s.engine, 32), 105);
    EXPECT_TRUE(CardOf(card16, "walk").isDef);
    EXPECT_FLOAT_EQ(card16->LocalEulerRead().z, 270);

    // State 33: card 1 destroys the defence card; no life points are lost.
    s.TouchThrough(25);
    EXPECT_EQ(Gained(gm.Lists().GetCardGraveList(), grave), std::vector<int>{16});
    EXPECT_EQ(ui.Life().GetHaveLP(0), lp0);
    EXPECT_EQ(gm.GetStateNum(), 34);

    // State 34: the face-down trap is opened; hand card 25 pays for it.
    ASSERT_EQ(ShownMarkers(s), 1);
    TapSlot(s, 0, 7);
    EXPECT_TRUE(IsFaceUp(trap.get()));
    EXPECT_EQ(ShownMarkers(s), 0);
    s.TouchThrough(26);
    EXPECT_EQ(Gained(gm.Lists().GetCardGraveList(), grave), (std::vector<int>{16, 25}));
    EXPECT_EQ(gm.GetStateNum(), 35);

    // State 35: its target, the computer's card 4 on slot 6; a second touch does nothing.
    TapSlot(s, 1, 6);
    TapSlot(s, 1, 6);
    EXPECT_EQ(Gained(gm.Lists().GetComputerCardGraveList(), computerGrave), (std::vector<int>{6, 2, 9, 10, 4}));
    s.WaitFor({{"state", 36}}, 40);
    EXPECT_EQ(IndicesOf(gm.Lists().GetComputerCardBatchList()), (std::vector<int>{7, 1}));

    // State 36: the used trap leaves the field; the end phase.
    s.TouchThrough(27);
    s.WaitFor({{"state", 37}}, 130);
    EXPECT_EQ(FramesAfterEndStep(s.engine, 36), 120);
    EXPECT_EQ(Gained(gm.Lists().GetCardGraveList(), grave), (std::vector<int>{16, 25, 27}));
    EXPECT_EQ(IndicesOf(gm.Lists().GetCardBatchList()), std::vector<int>{15});

    // State 37: the player's turn 5 and its five cards, whatever the player touches.
    TapSlot(s, 0, 2);
    s.WaitFor({{"state", 38}}, 280);
    EXPECT_EQ(FramesIn(s.engine, 37), 270);
    EXPECT_EQ(IndicesOf(gm.Lists().GetCardList()), (std::vector<int>{19, 17, 14, 18, 23}));

    // State 38: card 14 enlarged from the middle of the hand; the hand cards stand square.
    for (const auto& c : gm.Lists().GetCardList()) {
        EXPECT_EQ(CardPart(c.get(), "imgCard")->LocalScale(), (pf::Vec3{1, 1, 1}));
        EXPECT_EQ(CardPart(c.get(), "imgCard")->LocalEulerRead(), (pf::Vec3{0, 0, 0}));
    }
    s.TouchThrough(28);
    EXPECT_EQ(gm.GetStateNum(), 39);
    EXPECT_EQ(ui.Life().GetHaveLP(0), lp0);
    EXPECT_EQ(ui.Life().GetHaveLP(1), lp1 - 1200);
}

class Walk24To38 : public ::testing::TestWithParam<int> {};

}  // namespace

void walk::PlayStates24To38(Session& s, int deck) {
    ASSERT_EQ(s.game->GetStateNum(), 24);
    const size_t before = StatesEntered(s.engine).size();
    if (deck == 0) PlayDeck0(s);
    else PlayDeck1(s);
    EXPECT_EQ(StatesSince(s.engine, before), StateRange(25, 39));
}

TEST_P(Walk24To38, PlayedByTapsAndDragsFromState24ToState39) {
    const int deck = GetParam();
    Session s(24, deck);
    ASSERT_TRUE(s.started) << s.startError;
    PlayOnFromTheDealtBoard(s);
    PlayStates24To38(s, deck);
    ExpectCleanLog(s);
}

INSTANTIATE_TEST_SUITE_P(BothDecks, Walk24To38, ::testing::Values(0, 1),
                         DeckName);
