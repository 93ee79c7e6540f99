// The middle of the duel played through the automation protocol, by taps and drags only: from
// state 9 to the entry of state 24 for both decks. Deck 0: the computer's second turn and its
// three attacks, the player's third turn (draw to five, spell and trap lessons, summon again, an
// advance summon, the spell, two attacks) and the computer's mass destruction. Deck 1: the
// face-down defence card, the computer's second turn with its blocked attack, and the player's
// third turn with two advance summons and a card effect.
#include "tests/walkthrough.h"

using namespace duel;
using namespace walk;
using duel_test::IndicesOf;
using duel_test::SlotsOf;
using nlohmann::json;

namespace {

using Cards = std::vector<int>;

// Frames from the entry of state `from` to the entry of state `to` (both from the trace).
long FramesBetween(const pf::Engine& e, int from, int to) {
    long a = -1, b = -1;
    for (const auto& ev : EventsOf(e, "state")) {
        const int n = ev["state"].get<int>();
        if (n == from && a < 0) a = ev["frame"].get<long>();
        if (n == to && a >= 0 && b < 0) b = ev["frame"].get<long>();
    }
    return a >= 0 && b >= 0 ? b - a : -1;
}

// The marker last added to the temporary objects (the one a prompt just made).
pf::NodeRef LastMarker(Session& s) {
    EXPECT_FALSE(s.game->Lists().GetTempObjList().empty());
    return s.game->Lists().GetTempObjList().empty() ? pf::NodeRef() : s.game->Lists().GetTempObjList().back();
}

pf::NodeRef BoardCard(Session& s, int player, int index) {
    CardList& l = s.game->Lists().BoardOf(player);
    const int p = s.game->Lists().GetFindIndexToList(l, index);
    EXPECT_GE(p, 0) << "no card " << index << " on the board of player " << player;
    return p < 0 ? pf::NodeRef() : l[size_t(p)];
}

pf::NodeRef HandCard(Session& s, int index) {
    const int p = s.game->Lists().GetFindIndexToList(s.game->Lists().GetCardList(), index);
    EXPECT_GE(p, 0) << "no card " << index << " in the hand";
    return p < 0 ? pf::NodeRef() : s.game->Lists().GetCardList()[size_t(p)];
}

std::string ValueText(const pf::NodeRef& card) { return CardPart(card.get(), "txAtk")->Get<pf::Text>()->text; }

// The enlarged card of a lesson shows `card`.
void ExpectLessonCard(Session& s, int card) {
    EXPECT_EQ(s.popup->GetImgScaleUpCard()->Get<pf::Image>()->SpriteName(), s.host.tutorial.Assets().GetPrefSpCard(card)->name)
        << "state " << s.game->GetStateNum();
}

// Touches the one line of a block whose touch is the block's own step.
void TouchOnce(Session& s) {
    s.WaitFor({{"popup", ScConst::POPUP_SCRIPT}}, 400);
    s.Tap("Script");
}

// The player's third-turn draw: the armed deck under its marker, touched once.
void DrawToFive(Session& s, const Cards& handAfter) {
    pf::NodeRef marker = LastMarker(s);
    EXPECT_EQ(s.PlaceOf(marker), s.ui->Layout().GetBatchCardPosition(0, 9));
    s.Tap("PlayerDeck");
    EXPECT_FALSE(marker) << "the deck marker goes with the touch";
    s.Tap("PlayerDeck");  // a second touch draws nothing more
    s.WaitFor({{"popup", ScConst::POPUP_SCRIPT}}, 120);
    EXPECT_EQ(IndicesOf(s.game->Lists().GetCardList()), handAfter);
}

void PlayDeck0(Session& s) {
    ScGameManager& gm = *s.game;
    ScUIManager& ui = *s.ui;
    ScPopupManager& pm = *s.popup;

    // State 9: the computer's turn; it draws card 18 after 5 s.
    s.WaitFor({{"state", 10}}, 160);
    EXPECT_EQ(IndicesOf(gm.Lists().GetComputerCardList()), (Cards{24, 22, 20, 18, 18}));
    EXPECT_EQ(FramesBetween(s.engine, 9, 10), 150);
    EXPECT_EQ(ShowFramesInState(s.engine, 9, ScConst::POPUP_PLAYER_TURN), std::vector<long>{30});

    // State 10: three summons onto slots 8, 7, 6.
    s.TouchThrough(7);
    s.WaitFor({{"state", 11}}, 160);
    EXPECT_EQ(IndicesOf(gm.Lists().GetComputerCardBatchList()), (Cards{20, 18, 18}));
    EXPECT_EQ(SlotsOf(gm.Lists().GetComputerCardBatchList()), (Cards{8, 7, 6}));
    EXPECT_EQ(IndicesOf(gm.Lists().GetComputerCardList()), (Cards{24, 22}));

    // State 11: the battle banner at once, the attack lesson 1.5 s later, three attacks.
    EXPECT_EQ(pm.ShownTypes(), std::vector<int>{ScConst::POPUP_PHASE});
    s.TouchThrough(8);
    EXPECT_EQ(ShowFramesInState(s.engine, 11, ScConst::POPUP_SCRIPT), std::vector<long>{45});
    s.WaitFor({{"state", 12}}, 120);
    EXPECT_EQ(ui.Life().GetHaveLP(0), 7000);
    EXPECT_EQ(ui.Life().GetHaveLP(1), 8000);
    EXPECT_TRUE(gm.Lists().GetCardBatchList().empty());
    EXPECT_EQ(IndicesOf(gm.Lists().GetCardGraveList()), (Cards{7, 6, 5}));

    // State 12: the draw to five; block 10's touch moves on.
    s.TouchThrough(9);
    DrawToFive(s, {8, 4, 2, 10, 13});
    s.Tap("Script");
    EXPECT_EQ(gm.GetStateNum(), 13);

    // States 13 and 14: the spell and the trap, enlarged.
    s.WaitFor({{"popup", ScConst::POPUP_SCRIPT}}, 90);
    ExpectLessonCard(s, 10);
    s.TouchThrough(11);
    EXPECT_EQ(gm.GetStateNum(), 14);
    s.WaitFor({{"popup", ScConst::POPUP_SCRIPT}}, 90);
    ExpectLessonCard(s, 13);
    s.TouchThrough(12);
    EXPECT_EQ(gm.GetStateNum(), 15);

    // State 15: summon again: the two arrowed cards onto slots 2 and 3.
    s.TouchThrough(13);
    s.Step(1);
    EXPECT_EQ(DragArrowedCards(s), 2);
    EXPECT_EQ(gm.GetStateNum(), 16);
    EXPECT_EQ(IndicesOf(gm.Lists().GetCardBatchList()), (Cards{8, 4}));
    EXPECT_EQ(SlotsOf(gm.Lists().GetCardBatchList()), (Cards{2, 3}));

    // State 16: release card 8 on slot 2 for the advance summon of card 2.
    s.WaitFor({{"popup", ScConst::POPUP_SCRIPT}}, 90);
    ExpectLessonCard(s, 2);
    s.TouchThrough(14);
    EXPECT_FALSE(pm.GetMark()->ActiveSelf());
    pf::NodeRef marker = LastMarker(s);
    EXPECT_EQ(marker->AnchoredPosition(), (ui.Layout().GetBatchCardPosition(0, 2) + Point{0, 15}));
    TapSlot(s, 0, 2);
    s.Step(1);
    EXPECT_FALSE(marker) << "the release marker goes with the release";
    s.WaitFor({{"state", 17}}, 90);
    EXPECT_EQ(IndicesOf(gm.Lists().GetCardBatchList()), (Cards{4, 2}));
    EXPECT_EQ(SlotsOf(gm.Lists().GetCardBatchList()), (Cards{3, 2}));
    EXPECT_EQ(IndicesOf(gm.Lists().GetCardGraveList()), (Cards{7, 6, 5, 8}));

    // State 17: the spell card, touched where its marker shows.
    s.WaitFor({{"popup", ScConst::POPUP_SCRIPT}}, 90);
    ExpectLessonCard(s, 10);
    s.TouchThrough(15);
    marker = LastMarker(s);
    pf::NodeRef spell = HandCard(s, 10);
    EXPECT_LT(pf::Distance(marker->AnchoredPosition(), s.game->Context().cards.PlaceOf(spell) + Point{7, 63}), 0.01f);
    TapCard(s, spell);
    EXPECT_FALSE(marker);
    TapCard(s, spell);  // nothing more
    s.WaitFor({{"state", 18}}, 40);

    // State 18: the spell raises card 2 to 3000, then it and its cost go to the graveyard.
    s.WaitFor({{"state", 19}}, 200);
    EXPECT_EQ(FramesBetween(s.engine, 18, 19), 180);
    EXPECT_TRUE(gm.Lists().GetCardList().empty());
    EXPECT_EQ(IndicesOf(gm.Lists().GetCardGraveList()), (Cards{7, 6, 5, 8, 10, 13}));
    EXPECT_EQ(ValueText(BoardCard(s, 0, 2)), "ATK 3000");

    // State 19: two attacks, in the order the player likes.
    s.TouchThrough(16);
    s.Step(1);
    for (int slot : {3, 2}) {
        TapSlot(s, 0, slot);
        s.Step(45);
    }
    s.WaitFor({{"state", 20}}, 30);
    EXPECT_EQ(ui.Life().GetHaveLP(1), 6100);
    EXPECT_EQ(IndicesOf(gm.Lists().GetComputerCardBatchList()), (Cards{18}));
    EXPECT_EQ(SlotsOf(gm.Lists().GetComputerCardBatchList()), (Cards{7}));
    EXPECT_EQ(IndicesOf(gm.Lists().GetComputerCardGraveList()), (Cards{20, 18}));

    // State 20: the value returns to 2000; the end phase.
    s.WaitFor({{"state", 21}}, 120);
    EXPECT_EQ(ValueText(BoardCard(s, 0, 2)), "ATK 2000");

    // State 21: the computer draws three; the main phase comes 2 s after the touch.
    s.TouchThrough(17);
    EXPECT_EQ(ShowFramesInState(s.engine, 21, ScConst::POPUP_SCRIPT), std::vector<long>{240});
    s.WaitFor({{"state", 22}}, 70);
    EXPECT_EQ(IndicesOf(gm.Lists().GetComputerCardList()), (Cards{24, 22, 21, 23, 16}));

    // State 22: the powerful spell; block 19's touch discards the computer's hand.
    s.TouchThrough(18);
    TouchOnce(s);
    s.WaitFor({{"state", 23}}, 70);
    EXPECT_EQ(IndicesOf(gm.Lists().GetComputerCardList()), (Cards{16}));
    EXPECT_EQ(IndicesOf(gm.Lists().GetComputerCardBatchList()), (Cards{18, 24}));
    EXPECT_EQ(SlotsOf(gm.Lists().GetComputerCardBatchList()), (Cards{7, 2}));

    // State 23: every monster destroyed.
    s.TouchThrough(20);
    EXPECT_EQ(ShowFramesInState(s.engine, 23, ScConst::POPUP_SCRIPT), std::vector<long>{150});
    EXPECT_TRUE(gm.Lists().GetCardBatchList().empty());
    EXPECT_TRUE(gm.Lists().GetComputerCardBatchList().empty());
    EXPECT_EQ(IndicesOf(gm.Lists().GetCardGraveList()), (Cards{7, 6, 5, 8, 10, 13, 4, 2}));
    EXPECT_EQ(IndicesOf(gm.Lists().GetComputerCardGraveList()), (Cards{20, 18, 22, 21, 23, 24, 18}));
}

void PlayDeck1(Session& s) {
    ScGameManager& gm = *s.game;
    ScUIManager& ui = *s.ui;
    ScPopupManager& pm = *s.popup;

    // State 9: the defence lesson on card 23; its touch sets it face down on slot 3.
    s.WaitFor({{"popup", ScConst::POPUP_SCRIPT}}, 90);
    EXPECT_EQ(pm.ShownTypes(), (std::vector<int>{ScConst::POPUP_SCRIPT, ScConst::POPUP_SCALE_UP}));
    ExpectLessonCard(s, 23);
    EXPECT_TRUE(pm.GetMark()->ActiveSelf());
    s.TouchThrough(6);
    pf::NodeRef marker = LastMarker(s);
    pf::NodeRef defender = HandCard(s, 23);
    TapCard(s, defender);
    EXPECT_EQ(gm.GetStateNum(), 10);
    EXPECT_FALSE(marker);
    EXPECT_EQ(IndicesOf(gm.Lists().GetCardBatchList()), (Cards{18, 21, 23}));
    EXPECT_EQ(SlotsOf(gm.Lists().GetCardBatchList()), (Cards{1, 2, 3}));
    EXPECT_FALSE(IsFaceUp(defender.get()));

    // State 10: the end of the first turn.
    s.TouchThrough(7);
    s.WaitFor({{"state", 11}}, 100);

    // State 11: the computer's turn; it draws card 6.
    s.WaitFor({{"state", 12}}, 160);
    EXPECT_EQ(FramesBetween(s.engine, 11, 12), 150);
    EXPECT_EQ(IndicesOf(gm.Lists().GetComputerCardList()), (Cards{10, 1, 2, 8, 6}));

    // State 12: two summons onto slots 7 and 6.
    s.TouchThrough(8);
    s.WaitFor({{"state", 13}}, 100);
    EXPECT_EQ(IndicesOf(gm.Lists().GetComputerCardBatchList()), (Cards{8, 6}));

    // State 13: card 8 released, card 2 advance-summoned onto slot 7.
    s.TouchThrough(9);
    s.WaitFor({{"state", 14}}, 120);
    EXPECT_EQ(IndicesOf(gm.Lists().GetComputerCardBatchList()), (Cards{6, 2}));
    EXPECT_EQ(SlotsOf(gm.Lists().GetComputerCardBatchList()), (Cards{6, 7}));
    EXPECT_EQ(IndicesOf(gm.Lists().GetComputerCardGraveList()), (Cards{8}));

    // State 14: card 2 attacks slot 1 for 500; the lesson at 5 s.
    s.TouchThrough(10);
    EXPECT_EQ(ShowFramesInState(s.engine, 14, ScConst::POPUP_SCRIPT), std::vector<long>{150});
    EXPECT_EQ(ui.Life().GetHaveLP(0), 7500);
    EXPECT_EQ(IndicesOf(gm.Lists().GetCardBatchList()), (Cards{21, 23}));
    EXPECT_EQ(IndicesOf(gm.Lists().GetCardGraveList()), (Cards{18}));
    EXPECT_EQ(gm.GetStateNum(), 15);

    // State 15: the attack on the face-down card is blocked: it turns face up at 1.2 s.
    s.Step(35);
    EXPECT_FALSE(IsFaceUp(defender.get()));
    s.Step(2);
    EXPECT_TRUE(IsFaceUp(defender.get()));
    EXPECT_FLOAT_EQ(defender->LocalEuler().z, -90);
    s.TouchThrough(11);
    s.WaitFor({{"state", 16}}, 130);
    EXPECT_EQ(ui.Life().GetHaveLP(1), 7700);
    EXPECT_EQ(ValueText(defender), "DEF 1400");
    pf::NodeRef bounced = BoardCard(s, 1, 6);
    EXPECT_EQ(s.PlaceOf(bounced), ui.Layout().GetBatchCardPosition(1, 6));

    // State 16: the draw to five; block 13's touch moves on.
    s.TouchThrough(12);
    DrawToFive(s, {19, 15, 16, 25, 27});
    s.Tap("Script");
    EXPECT_EQ(gm.GetStateNum(), 17);

    // States 17 to 20: the spell, the trap, summon again, the advance summon lesson.
    const std::pair<int, int> lessons[] = {{14, 25}, {15, 27}, {16, -1}, {17, 16}};
    for (const auto& [block, card] : lessons) {
        s.WaitFor({{"popup", ScConst::POPUP_SCRIPT}}, 90);
        if (card >= 0) ExpectLessonCard(s, card);
        const int state = gm.GetStateNum();
        s.TouchThrough(block);
        s.WaitFor({{"state", state + 1}}, 2);
    }

    // State 21: card 23 released for card 16.
    s.TouchThrough(18);
    marker = LastMarker(s);
    EXPECT_EQ(marker->AnchoredPosition(), (ui.Layout().GetBatchCardPosition(0, 3) + Point{-15, 15}));
    TapCard(s, defender);
    s.Step(1);
    EXPECT_FALSE(marker);
    TapCard(s, defender);  // the released card no longer answers from the graveyard
    s.WaitFor({{"state", 22}}, 70);
    EXPECT_EQ(IndicesOf(gm.Lists().GetCardBatchList()), (Cards{21, 16}));
    EXPECT_EQ(SlotsOf(gm.Lists().GetCardBatchList()), (Cards{2, 3}));
    EXPECT_EQ(IndicesOf(gm.Lists().GetCardGraveList()), (Cards{18, 23}));

    // State 22: card 21 released for card 15.
    s.TouchThrough(19);
    marker = LastMarker(s);
    pf::NodeRef released = BoardCard(s, 0, 21);
    TapCard(s, released);
    s.Step(1);
    EXPECT_FALSE(marker);
    TapCard(s, released);
    s.WaitFor({{"state", 23}}, 70);
    EXPECT_EQ(IndicesOf(gm.Lists().GetCardBatchList()), (Cards{16, 15}));
    EXPECT_EQ(SlotsOf(gm.Lists().GetCardBatchList()), (Cards{3, 2}));
    EXPECT_EQ(IndicesOf(gm.Lists().GetCardGraveList()), (Cards{18, 23, 21}));
    EXPECT_EQ(IndicesOf(gm.Lists().GetCardList()), (Cards{19, 25, 27}));

    // State 23: card 15's effect: discarding card 19 weakens the opponent's card 2.
    s.WaitFor({{"popup", ScConst::POPUP_SCRIPT}}, 90);
    ExpectLessonCard(s, 15);
    s.TouchThrough(20);
    s.Step(1);
    marker = LastMarker(s);
    pf::NodeRef cost = HandCard(s, 19);
    EXPECT_LT(pf::Distance(marker->AnchoredPosition(), s.game->Context().cards.PlaceOf(cost) + Point{15, 60}), 0.01f);
    TapCard(s, cost);
    EXPECT_FALSE(marker);
    s.Step(45);
    pf::NodeRef weakened = BoardCard(s, 1, 2);
    EXPECT_EQ(ValueText(weakened), "ATK 1300");
    EXPECT_EQ(CardPart(weakened.get(), "txAtk")->Get<pf::Text>()->color, pf::Color::Blue());
    s.WaitFor({{"state", 24}}, 30);
    EXPECT_EQ(IndicesOf(gm.Lists().GetCardGraveList()), (Cards{18, 23, 21, 19}));
    EXPECT_EQ(IndicesOf(gm.Lists().GetCardList()), (Cards{25, 27}));
}

class Walk09To23 : public ::testing::TestWithParam<int> {};

}  // namespace

// From the entry of state 9 to the entry of state 24, by input only.
void walk::PlayStates09To23(Session& s, int deck) {
    ASSERT_EQ(s.game->GetStateNum(), 9);
    const size_t before = StatesEntered(s.engine).size();
    if (deck == 0) PlayDeck0(s);
    else PlayDeck1(s);
    EXPECT_EQ(s.game->GetStateNum(), 24);
    EXPECT_EQ(StatesSince(s.engine, before), StateRange(10, 24));
}

TEST_P(Walk09To23, PlayedFromTheDealtBoardOfState9) {
    Session s(9, GetParam());
    ASSERT_TRUE(s.started) << s.startError;
    PlayOnFromTheDealtBoard(s);
    PlayStates09To23(s, GetParam());
    ExpectCleanLog(s);
}

TEST_P(Walk09To23, PlayedFromTheTitle) {
    Session s;
    ASSERT_TRUE(s.started) << s.startError;
    PlayFirstTurn(s, GetParam());
    PlayStates09To23(s, GetParam());
    ExpectCleanLog(s);
}

INSTANTIATE_TEST_SUITE_P(BothDecks, Walk09To23, ::testing::Values(0, 1),
                         DeckName);
