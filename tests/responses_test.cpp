// The responses: hand releases, placements and timed hand-overs, and the attack chains.
#include <map>

#include "platform/arrow.h"
#include "tests/duel_board.h"

using namespace duel;
using duel_test::Near;

namespace {

// Each test sets up a board with Begin and the card helpers, calls ResProc with a response number,
// then moves time on with Step and taps to see what the response left behind. Thirty frames make
// one second, so a timed hand-over is pinned by stepping to the frame before it is due, checking,
// and stepping once more. Snapshot turns the state into text for the cases that must change
// nothing. Tests that loop over a table keep one fixture, so they remove the cards before each
// pass, and reset life where they expect fixed totals.
struct Responses : duel_test::Board {
    // Everything a response could change, as text, for before/after comparisons.
    std::string Snapshot() {
        // The number labelled temp is the context's chainStep. These counts catch a response that
        // leaves a query, a popup or a touch behind without moving a card.
        std::string s = "state " + std::to_string(game->GetStateNum()) + " temp " + std::to_string(game->Context().chainStep) +
                        " query " + std::to_string(game->Scope().GetQuery().Count()) + " popup " +
                        std::to_string(popup->IsPopupActive()) + " touches " + std::to_string(ui->Touch().GetTouchCount()) +
                        " lp " + std::to_string(ui->Life().GetHaveLP(0)) + "/" + std::to_string(ui->Life().GetHaveLP(1)) + "\n";
        for (CardList* l : {&game->Lists().GetTempObjList(), &game->Lists().GetCardList(), &game->Lists().GetComputerCardList(),
                            &game->Lists().GetCardBatchList(), &game->Lists().GetComputerCardBatchList(), &game->Lists().GetCardGraveList(),
                            &game->Lists().GetComputerCardGraveList()}) {
            s += "list";
            for (auto& c : *l) {
                // An entry can outlive its node, so it is tested before use and written as gone. A
                // node destroyed between two snapshots then shows as a difference even if the list
                // keeps its length.
                if (!c) {
                    s += " gone";
                    continue;
                }
                const Point p = c->AnchoredPosition();
                s += " " + c->Name() + "@" + c->Parent()->Name() + "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
                // A missing arrow and a hidden one both read as 0, and a node without ScCard adds
                // nothing.
                if (auto* sc = c->Get<ScCard>()) s += " arrow" + std::to_string(sc->arrow && sc->arrow->ActiveSelf());
            }
            s += "\n";
        }
        // For slots 0 to 9 of both sides: whether the slot takes a touch, and how many listeners
        // its button holds, so a handler added to a slot that is already open still shows.
        for (int p = 0; p < 2; ++p)
            for (int i = 0; i < 10; ++i)
                s += std::to_string(SlotHit(p, i)) + std::to_string(Slot(p, i)->Get<pf::Button>()->ListenerCount());
        return s;
    }
    // This reader and the next go straight through the card's arrow, so the card passed in must
    // have one.
    pf::Vec3 ArrowEnd(const pf::NodeRef& card) { return CardOf(card, "test").arrow->Get<pf::CurvedArrow>()->end; }
    bool ArrowShown(const pf::NodeRef& card) { return CardOf(card, "test").arrow->ActiveSelf(); }
    // A running total, so callers take a value beforehand and compare the difference.
    int Attacks() { return int(Events("attack").size()); }
};

}  // namespace

TEST_F(Responses, NumbersWithoutAResponseAndFailedLookupsChangeNothing) {
    struct Case {
        // tempValue goes into chainStep before the call. It matters to 45, whose response depends
        // on the step the chain is at.
        int n, deck, tempValue;
        bool logs;  // a failed lookup names the case in the log
        std::vector<int> hand;
    };
    // 21 and 22 act in deck 1, so deck 0 ignores them even with cards 16 and 15 in the hand, while
    // deck 1 without card 16 logs a failed lookup. Chain 45 runs through steps 0 to 4, so 5 and -1
    // lie just outside it. 36 looks for card 4, 62 for card 14 and 16 for a first hand card, and
    // none of these is there.
    const Case cases[] = {
        {31, 0, 0, false, {5, 6, 7}}, {0, 0, 0, false, {5, 6, 7}},   {99, 1, 0, false, {5, 6, 7}},
        {-1, 0, 0, false, {5, 6, 7}}, {21, 0, 0, false, {16, 6, 7}}, {22, 0, 0, false, {15, 6, 7}},
        {39, 0, 0, false, {5, 6, 7}}, {45, 1, 5, false, {5, 6, 7}},  {45, 1, -1, false, {5, 6, 7}},
        {36, 0, 0, true, {5, 6, 7}},  {21, 1, 0, true, {5, 6, 7}},   {16, 0, 0, true, {}},
        {62, 1, 0, true, {5}},        {8, 0, 0, false, {}},          // a hand release with no hand
    };
    for (const Case& c : cases) {
        game->Lists().RemoveCards();
        // For -1 and 99 the board starts in state 12, while ResProc below still gets the number
        // from the table.
        Begin(c.deck, c.n >= 0 && c.n < 64 ? c.n : 12);
        if (!c.hand.empty()) InHand(c.hand);
        OnBoard(0, {8, 9}, {2, 3});
        OnBoard(1, {20}, {6});
        // The border gives the temporary list an entry, so a response that clears the list before
        // giving up would be noticed.
        ui->Effects().CreateBorderCard(1, 6);
        game->Context().chainStep = c.tempValue;
        const std::string before = Snapshot();
        // A baseline and not zero, since 21 and 45 each come up twice in the table.
        const int logs = LogCount("ResProc(" + std::to_string(c.n) + ")");
        game->ResProc(c.n);
        // Five frames let work show that a response puts off to a later pass, as 21 and 22 do with
        // the ATK display.
        Step(5);
        EXPECT_EQ(Snapshot(), before) << "ResProc(" << c.n << ") deck " << c.deck;
        EXPECT_EQ(LogCount("ResProc(" + std::to_string(c.n) + ")"), logs + (c.logs ? 1 : 0)) << c.n;
        // A failed lookup is logged but must not count as a fault.
        EXPECT_EQ(Faults(), 0) << c.n;
    }
}

// A release takes the cards out of the hand layout and puts them on the board at the places of a
// five-card hand, whatever the hand's real size. With three cards, the last one goes to
// GetCardPosition(0, 5, 2), not to the third place of a three-card hand.
TEST_F(Responses, AHandReleasePinsTheCardsAtTheFiveCardPlaces) {
    struct Case {
        int n, deck, handSize;
        bool moves;
    };
    // 8 releases the hand in both decks, but 39 does so in deck 1 and not in deck 0, where the
    // hand has to stay in its layout.
    const Case cases[] = {{8, 0, 3, true}, {15, 0, 5, true}, {29, 0, 4, true}, {57, 1, 2, true},
                          {39, 1, 3, true}, {8, 1, 1, true},  {39, 0, 3, false}};
    for (const Case& c : cases) {
        game->Lists().RemoveCards();
        Begin(c.deck, c.n);
        std::vector<int> cards;
        for (int i = 0; i < c.handSize; ++i) cards.push_back(5 + i);
        InHand(cards);
        std::vector<int> all(cards.size());
        for (size_t i = 0; i < all.size(); ++i) all[i] = int(i);
        ui->Layout().SetCardLayout(0, all);  // as after a draw: the hand sits in its layout
        game->ResProc(c.n);
        // No Step comes before these checks, so the move must be complete when ResProc returns.
        for (int i = 0; i < c.handSize; ++i) {
            pf::Node* card = game->Lists().GetCardList()[size_t(i)].get();
            const std::string label = std::to_string(c.n) + " card " + std::to_string(i);
            if (!c.moves) {
                EXPECT_EQ(card->Parent(), ui->Layout().GetCardLayout(0)) << label;
                continue;
            }
            EXPECT_EQ(card->Parent(), ui->Layout().GetBoard()) << label;
            EXPECT_TRUE(Near(card->AnchoredPosition(), ui->Layout().GetCardPosition(0, 5, i))) << label;
            EXPECT_EQ(card->Pivot(), pf::Vec2(0.5f, 0.5f)) << label;
        }
    }
}

TEST_F(Responses, HandRelease36MovesOnlyCard4) {
    Begin(0, 36);
    // Card 4 is in the hand twice. The one at index 1 is moved, and the copy at index 3 must stay
    // with the others.
    InHand({5, 4, 6, 4});
    ui->Layout().SetCardLayout(0, {0, 1, 2, 3});
    const Point other = game->Lists().GetCardList()[0]->AnchoredPosition();
    game->ResProc(36);
    pf::Node* four = game->Lists().GetCardList()[1].get();
    EXPECT_EQ(four->Parent(), ui->Layout().GetBoard());
    EXPECT_TRUE(Near(four->AnchoredPosition(), {0, -608}));
    for (int i : {0, 2, 3}) EXPECT_EQ(game->Lists().GetCardList()[size_t(i)]->Parent(), ui->Layout().GetCardLayout(0)) << i;
    // The gap left by card 4 is not closed: card 0 keeps its place.
    EXPECT_TRUE(Near(game->Lists().GetCardList()[0]->AnchoredPosition(), other));
}

TEST_F(Responses, Case16SummonsTheFirstHandCardAndEntersState17TwoSecondsLater) {
    Begin(0, 16);
    OnBoard(0, {8}, {3});
    InHand({4, 5});
    ui->Effects().CreateBorderCard(1, 6);
    popup->ShowPopup(ScConst::POPUP_SCRIPT, -1);
    pf::NodeRef card = game->Lists().GetCardList()[0];
    // The number of sounds before the call; the placement is expected to add two.
    const int summons = int(Events("sound").size());
    game->ResProc(16);
    EXPECT_FALSE(popup->IsPopupActive());
    EXPECT_TRUE(game->Lists().GetTempObjList().empty());
    ASSERT_EQ(game->Lists().GetCardBatchList().size(), 2u);
    EXPECT_TRUE(game->Lists().GetCardBatchList()[1] == card);
    EXPECT_EQ(Card(card).dropPosNum, 2);
    int effects = 0;
    for (auto& ch : Slot(0, 2)->Children()) effects += ch->Name() == "prefSummonEff";
    EXPECT_EQ(effects, 2);
    EXPECT_EQ(int(Events("sound").size()), summons + 2);
    // The count-up starts inside the call, so its first value is there before a frame has passed.
    // Cases 21 and 22 need one more pass for it.
    EXPECT_EQ(CardPart(card.get(), "txAtk")->Get<pf::Text>()->text, "ATK 100");
    Step(10);
    game->SetState(20);  // another state in between does not stop the hand-over
    Step(49);
    // Frame 10 + 49 = 59. On frame 60 the hand-over replaces state 20 with 17, although the
    // response started in 16.
    EXPECT_EQ(game->GetStateNum(), 20);
    Step(1);
    EXPECT_EQ(game->GetStateNum(), 17);
    EXPECT_EQ(CardPart(card.get(), "txAtk")->Get<pf::Text>()->text, "ATK " + std::to_string(data->GetAtk(4)));
}

TEST_F(Responses, Case17ClearsAndMovesOnAfterASecond) {
    Begin(0, 17);
    ui->Effects().CreateBorderCard(1, 6);
    popup->ShowPopup(ScConst::POPUP_SCRIPT, -1);
    game->ResProc(17);
    EXPECT_FALSE(popup->IsPopupActive());
    EXPECT_TRUE(game->Lists().GetTempObjList().empty());
    // Popup and border went inside the call; the state follows at frame 29 + 1 = 30.
    Step(29);
    EXPECT_EQ(game->GetStateNum(), 17);
    Step(1);
    EXPECT_EQ(game->GetStateNum(), 18);
}

TEST_F(Responses, Cases21And22SummonFromTheHandOfDeck1) {
    struct Case {
        // sorted is how many hand cards are lined up again, not how many are left. Both cases
        // leave four of the five cards: 21 expects all four at four-card places, 22 expects the
        // first three at three-card places and does not check the fourth.
        int n, card, slot, sorted;
        bool marked;  // the placed card counts as placed
    };
    for (const Case& c : {Case{21, 16, 3, 4, false}, Case{22, 15, 2, 3, true}}) {
        game->Lists().RemoveCards();
        Begin(1, c.n);
        InHand({14, 15, 16, 17, 18});
        ui->Effects().CreateBorderCard(1, 6);
        game->ResProc(c.n);
        const std::string label = std::to_string(c.n);
        pf::NodeRef placed = BoardCard(0, c.card);
        ASSERT_TRUE(placed) << label;
        EXPECT_EQ(Card(placed).dropPosNum, c.slot) << label;
        EXPECT_EQ(game->Lists().GetCardList().size(), 4u) << label;
        EXPECT_TRUE(game->Lists().GetTempObjList().empty()) << label;
        EXPECT_FALSE(CardPart(placed.get(), "txAtk")->ActiveSelf()) << label;  // counted on the next pass
        Step(1);
        EXPECT_EQ(CardPart(placed.get(), "txAtk")->Get<pf::Text>()->text, "ATK 100") << label;
        EXPECT_EQ(Card(placed).isBatch, c.marked) << label;
        // By frame 1 + 7 = 8 the hand has taken its new places, give or take half a unit.
        Step(7);
        for (int i = 0; i < c.sorted; ++i)
            EXPECT_TRUE(Near(game->Lists().GetCardList()[size_t(i)]->LocalPosition().xy(), ui->Layout().GetCardPosition(0, c.sorted, i), 0.5f))
                << label << " card " << i;
        // 1 + 7 + 51 = 59 frames, so the next step is the two-second mark.
        Step(51);
        EXPECT_EQ(game->GetStateNum(), c.n) << label;
        Step(1);
        EXPECT_EQ(game->GetStateNum(), c.n + 1) << label;
    }
}

// The card takes slot 7 and gets its effect at once, but its ATK stays hidden until frame 60 and
// state 42 begins at frame 120, twice the wait of the player's summons in 16, 21 and 22.
TEST_F(Responses, Case41IsTheComputersSpecialSummon) {
    Begin(0, 41);
    // No slots are given here, so 20 and 21 go to the computer's hand, and 20, the first, is the
    // one summoned.
    game->Dealer().CreateNewCard(1, 2, ui->Layout().GetCardLayout(1), {20, 21});
    OnBoard(1, {22}, {6});
    pf::NodeRef card = game->Lists().GetComputerCardList()[0];
    const int sounds = int(Events("sound").size());
    game->ResProc(41);
    ASSERT_EQ(game->Lists().GetComputerCardBatchList().size(), 2u);
    EXPECT_TRUE(game->Lists().GetComputerCardBatchList()[1] == card);
    EXPECT_EQ(Card(card).dropPosNum, 7);
    EXPECT_NE(ui->Layout().GetBatchCardLayout(1, 7)->Find("prefSpecialSummonEff"), nullptr);
    EXPECT_EQ(int(Events("sound").size()), sounds + 1);  // the placement's only
    EXPECT_TRUE(game->Lists().GetTempObjList().empty());
    Step(59);
    EXPECT_FALSE(CardPart(card.get(), "txAtk")->ActiveSelf());
    Step(1);
    EXPECT_EQ(CardPart(card.get(), "txAtk")->Get<pf::Text>()->text, "ATK 100");
    Step(59);
    EXPECT_EQ(game->GetStateNum(), 41);
    Step(1);
    EXPECT_EQ(game->GetStateNum(), 42);
}

TEST_F(Responses, Case26IsTheComputersDirectAttack) {
    Begin(0, 26);
    OnBoard(1, {20}, {7});
    pf::NodeRef card = game->Lists().GetComputerCardBatchList()[0];
    // Switched on by hand so that the response has something to hide.
    CardOf(card, "test").arrow->SetActive(true);
    game->ResProc(26);
    EXPECT_FALSE(ArrowShown(card));
    Step(14);
    EXPECT_EQ(ui->Life().GetHaveLP(0), 8000);
    Step(1);  // 0.4 s delay, then the 0.1 s lunge
    // The loss is 2100, although kAtk in script_data_test.cpp gives card 20 an ATK of 1100, so
    // this figure does not follow the card's catalogue value.
    EXPECT_EQ(ui->Life().GetHaveLP(0), 5900);
    EXPECT_TRUE(Shown("txPlayerDamage_0"));
    // The script popup comes one second after the hit, at frame 15 + 30 = 45.
    Step(29);
    EXPECT_FALSE(popup->IsPopupActive());
    Step(1);
    EXPECT_TRUE(popup->IsPopupActive());
    EXPECT_EQ(popup->GetNowScript(), 23);
    EXPECT_EQ(game->Lists().GetComputerCardBatchList().size(), 1u);  // nothing is destroyed
}

// Slots 2 and 3 are open together and each touch runs its own attack, so the state moves on after
// the second one in either order. Card 8 on slot 2 goes with the border on slot 6, card 4 on slot
// 3 with the border on slot 8.
TEST_F(Responses, Case19PlaysItsTwoAttacksInEitherOrder) {
    for (const std::vector<int>& order : {std::vector<int>{2, 3}, std::vector<int>{3, 2}}) {
        game->Lists().RemoveCards();
        ui->Life().ResetLP();
        Begin(0, 19);
        OnBoard(0, {8, 4}, {2, 3});
        OnBoard(1, {20, 21, 22}, {6, 7, 8});
        for (auto& c : game->Lists().GetCardBatchList()) CardOf(c, "test").arrow->SetActive(true);
        game->ResProc(19);
        const std::string label = std::to_string(order[0]) + " first";
        ASSERT_EQ(game->Lists().GetTempObjList().size(), 2u) << label;
        // Copies, so that each border can still be asked about after the list changes. A reference
        // reads false once its node is gone.
        pf::NodeRef borders[] = {game->Lists().GetTempObjList()[0], game->Lists().GetTempObjList()[1]};  // on slots 6 and 8
        EXPECT_TRUE(SlotHit(0, 2) && SlotHit(0, 3)) << label;
        for (size_t k = 0; k < order.size(); ++k) {
            const int s = order[k];
            pf::NodeRef attacker = BoardCard(0, s == 2 ? 8 : 4);
            const int attacks = Attacks();
            TapSlot(0, s);
            EXPECT_FALSE(SlotHit(0, s)) << label;
            EXPECT_FALSE(ArrowShown(attacker)) << label;
            EXPECT_FALSE(borders[s == 2 ? 0 : 1]) << label;  // its border goes with the touch
            // The other border outlives the first touch and is gone by the second. In the order 3,
            // 2 the border on slot 6 remains after slot 3 is touched, and neither is left after
            // slot 2.
            EXPECT_EQ(bool(borders[s == 2 ? 1 : 0]), k == 0) << label;
            Step(5);
            TapSlot(0, s);  // a second touch during the attack does nothing
            EXPECT_EQ(Attacks(), attacks + 1) << label;
            Step(30);
            // The touch count goes up once for each finished attack: at one the state is still 19,
            // at two it is 20.
            EXPECT_EQ(ui->Touch().GetTouchCount(), int(k) + 1) << label;
            EXPECT_EQ(game->GetStateNum(), k == 0 ? 19 : 20) << label;
        }
        EXPECT_EQ(ui->Life().GetHaveLP(1), 8000 - 1500 - 400) << label;
        EXPECT_EQ(game->Lists().GetComputerCardGraveList().size(), 2u) << label;
        // Slots 6 and 8 lose their monsters. Card 21 on slot 7 is not attacked and moves from
        // index 1 to the front of the list.
        EXPECT_EQ(game->Lists().GetFindIndexToList(game->Lists().GetComputerCardBatchList(), 21), 0) << label;
        Step(20);
    }
}

TEST_F(Responses, TheAttackChainsArmOneSlotAfterAnother) {
    using Cards = std::vector<std::pair<int, int>>;  // (card index, slot)
    struct Case {
        int n, deck;
        Cards player, computer;
        int firstCard;
        pf::Vec3 firstArrow;
        std::vector<int> taps;   // the armed slots, in order
        // tempValue is the chainStep at the end, one less than the number of touches: the last
        // attack leads to endState and not to a further step.
        int endState, computerLp, tempValue;
        std::vector<int> destroyed;  // the computer's graveyard, in order
    };
    // In 45, card 14 on slot 3 attacks twice, card 15 on slot 2 once and card 19 on slot 1 twice.
    // 8000 - 1500 - 900 - 1500 - 1000 - 1000 leaves 2100 life, with cards 2 and 3 destroyed in
    // that order. In 48 card 20 survives, while 37 destroys it on the same slot.
    const Case cases[] = {
        {37, 0, {{0, 2}, {4, 1}}, {{20, 7}}, 0, {0, 200, -50}, {2, 1}, 38, 8000 - 1800 - 1500, 1, {20}},
        {45, 1, {{14, 3}, {15, 2}, {19, 1}}, {{2, 8}, {3, 7}}, 14, {0, 242.57f, -50}, {3, 3, 2, 1, 1}, 46,
         8000 - 1500 - 900 - 1500 - 1000 - 1000, 4, {2, 3}},
        {48, 0, {{4, 1}, {0, 2}}, {{20, 7}}, 4, {115.44f, 742.57f, -50}, {1, 2}, 49, 8000 - 1500 - 2100, 1, {}},
        {62, 1, {{14, 2}}, {{1, 7}}, 14, {0, 256, -50}, {2, 2}, 63, 8000 - 400 - 2500, 1, {1}},
    };
    for (const Case& c : cases) {
        game->Lists().RemoveCards();
        ui->Life().ResetLP();
        Begin(c.deck, c.n);
        for (auto [card, slot] : c.player) OnBoard(0, {card}, {slot});
        for (auto [card, slot] : c.computer) OnBoard(1, {card}, {slot});
        // The case before leaves 1 or 4 here, and a chain acts according to this step.
        game->Context().chainStep = 0;
        game->ResProc(c.n);
        const std::string label = "case " + std::to_string(c.n);
        pf::NodeRef first = BoardCard(0, c.firstCard);
        EXPECT_TRUE(ArrowShown(first)) << label;
        EXPECT_EQ(ArrowEnd(first), c.firstArrow) << label;
        for (size_t k = 0; k < c.taps.size(); ++k) {
            // Each slot after the first is opened by the attack before it. If one stays closed the
            // later touches mean nothing, so the test stops here.
            ASSERT_TRUE(SlotHit(0, c.taps[k])) << label << " touch " << k;
            TapSlot(0, c.taps[k]);
            // The touch closes the slot at once. 45 uses slot 3 twice running, so its second touch
            // shows that the slot was opened anew.
            EXPECT_FALSE(SlotHit(0, c.taps[k])) << label << " touch " << k;
            // Long enough for one attack to finish and the next slot to open.
            Step(34);
        }
        EXPECT_EQ(game->GetStateNum(), c.endState) << label;
        EXPECT_EQ(ui->Life().GetHaveLP(1), c.computerLp) << label;
        EXPECT_EQ(game->Context().chainStep, c.tempValue) << label;
        ASSERT_EQ(game->Lists().GetComputerCardGraveList().size(), c.destroyed.size()) << label;
        for (size_t i = 0; i < c.destroyed.size(); ++i)
            EXPECT_EQ(Card(game->Lists().GetComputerCardGraveList()[i]).index, c.destroyed[i]) << label;
        EXPECT_EQ(Faults(), 0) << label;
        Step(50);  // damage texts free again
    }
}

TEST_F(Responses, AnAttackStoppedByAStateChangeNeverArmsTheNextOne) {
    Begin(0, 37);
    OnBoard(0, {0, 4}, {2, 1});
    OnBoard(1, {20}, {7});
    game->Context().chainStep = 0;
    game->ResProc(37);
    TapSlot(0, 2);
    // The step is counted at the touch, before the attack has run.
    EXPECT_EQ(game->Context().chainStep, 1);
    Step(5);
    // Unlike the hand-over of case 16, which goes through whatever the state, the rest of a chain
    // is dropped when the state changes.
    game->SetState(50);
    // 5 + 40 frames, more than the 34 in which the chain test sees a whole attack and the next
    // slot opened.
    Step(40);
    EXPECT_FALSE(SlotHit(0, 1));  // the continuation never ran
    EXPECT_EQ(ui->Life().GetHaveLP(1), 8000 - 1800);  // the hit had already landed
    EXPECT_EQ(game->Lists().GetComputerCardBatchList().size(), 1u);  // but not the destruction
}
