// The script advance's end steps of states 2 to 13 and the procedures they share, each driven by
// touches on the script popup over the board the duel has at that point.
#include "tests/duel_fixture.h"

using namespace duel;
using duel_test::IndicesOf;
using duel_test::SlotsOf;
using duel_test::DuelTest;

namespace {


struct Script : DuelTest {
    // Plays deck `deck` from state `state` with nothing pending and no cards yet.
    void Arrange(int deck, int state) {
        Fresh(deck, state);
        engine.log.ClearLines();
    }
    // Binds `block`, shows it, and touches it through to (and including) its last line.
    void TouchThrough(int block) {
        popup->SetScript(block);
        popup->ShowPopup(ScConst::POPUP_SCRIPT, -1);
        for (size_t i = 0; i < data->Block(block).size(); ++i) TapNode("Script");
    }
    // The player's monsters 5, 6, 7 on slots 1-3 and cards 8, 4 in the hand (deck 0, turn 2).
    void PlayerBoardDeck0() { game->Dealer().CreateNewCard(0, 5, ui->Layout().GetCardLayout(0), {5, 6, 7, 8, 4}, &kSlots0); }
    // The player's 18, 21 on slots 1-2, 23 in defence on slot 3, 19 and 15 in the hand (deck 1).
    void PlayerBoardDeck1() {
        const std::vector<int> slots{1, 2, 3, -1, -1};
        const std::vector<bool> def{false, false, true, false, false};
        game->Dealer().CreateNewCard(0, 5, ui->Layout().GetCardLayout(0), {18, 21, 23, 19, 15}, &slots, &def);
    }
    void ExpectNoFaults() {
        for (const auto& l : engine.log.Lines()) ADD_FAILURE() << "log: " << l;
    }
    inline static const std::vector<int> kSlots0{1, 2, 3, -1, -1};
};

}  // namespace

TEST_F(Script, LastLinesThatOnlyHandOver) {
    struct Case {
        int deck, state, block;
        int stateAfter;  // the state on screen right after the last touch
        bool rootAfter;  // the popup root still shown
    };
    const Case cases[] = {
        {0, 2, 0, 3, true},    // the deck choice comes up
        {1, 4, 1, 5, false},   // state 5's popups are still to come
        {0, 5, 2, 5, false},   // only the popup goes; the deck waits
        {0, 6, 3, 7, false},
        {1, 7, 4, 8, false},
        {0, 9, 7, 9, true},    // deck 0 has no state 9 step: the touch does nothing
        {0, 13, 11, 14, false},
    };
    for (const Case& c : cases) {
        Arrange(c.deck, c.state);
        if (c.state >= 6) game->Dealer().CreateNewCard(0, 5, ui->Layout().GetCardLayout(0), c.deck ? std::vector<int>{18, 21, 23, 19, 15} : std::vector<int>{5, 6, 7, 8, 4});
        if (c.state >= 6) game->Dealer().CreateNewCard(1, 4, ui->Layout().GetCardLayout(1), {24, 22, 20, 18});
        TouchThrough(c.block);
        EXPECT_EQ(game->GetStateNum(), c.stateAfter) << "state " << c.state;
        EXPECT_EQ(popup->IsPopupActive(), c.rootAfter) << "state " << c.state;
    }
}

TEST_F(Script, SummonLessonArmsTheArrowedCardsOnceUntilTheyArePlaced) {
    struct Case {
        int deck;
        bool completed;             // every allowed card already placed
        std::vector<int> dropSlots;  // armed hand cards 0, 1, ... and their slots
    };
    const Case cases[] = {{0, false, {1, 2, 3}}, {1, false, {1, 2}}, {0, true, {}}, {1, true, {}}};
    for (const Case& c : cases) {
        Arrange(c.deck, 8);
        game->Dealer().CreateNewCard(0, 5, ui->Layout().GetCardLayout(0), c.deck ? std::vector<int>{18, 21, 23, 19, 15} : std::vector<int>{5, 6, 7, 8, 4});
        game->SetCompletedBatchCard(c.completed);
        TouchThrough(5);
        EXPECT_EQ(popup->IsPopupActive(), c.completed) << c.deck << c.completed;
        const CardList& hand = game->Lists().GetCardList();
        for (size_t i = 0; i < hand.size(); ++i) {
            const bool armed = i < c.dropSlots.size();
            ScCard& sc = CardOf(hand[i], "test");
            EXPECT_EQ(sc.arrow->ActiveSelf(), armed) << c.deck << " card " << i;
            EXPECT_EQ(hand[i]->Get<pf::Image>()->raycastTarget, armed) << c.deck << " card " << i;
            if (!armed) continue;
            EXPECT_EQ(sc.dropPosNum, c.dropSlots[i]);
            EXPECT_TRUE(ui->Layout().GetBatchCard(0, c.dropSlots[i])->Get<pf::Image>()->raycastTarget);
            // The hand was released onto the board at its five-card places.
            EXPECT_EQ(hand[i]->Parent(), ui->Layout().GetBoard());
            EXPECT_EQ(hand[i]->AnchoredPosition(), ui->Layout().GetCardPosition(0, 5, int(i)));
        }
        game->SetCompletedBatchCard(false);
        for (int s = 1; s <= 3; ++s) ui->Touch().SetPossiblePlayerBatchCard(s, false);
    }
    ExpectNoFaults();
}

TEST_F(Script, DefenceLessonSetsTheTouchedCardFaceDownOnSlot3) {
    Arrange(1, 9);
    const std::vector<int> slots{1, 2, -1, -1, -1};
    game->Dealer().CreateNewCard(0, 5, ui->Layout().GetCardLayout(0), {18, 21, 23, 19, 15}, &slots);
    popup->ShowPopup(ScConst::POPUP_SCALE_UP, 23);
    popup->GetMark()->SetActive(true);
    popup->SetScript(6);
    popup->ShowPopup(ScConst::POPUP_SCRIPT, 99);
    for (size_t i = 0; i < data->Block(6).size(); ++i) TapNode("Script");
    // Only the script popup goes; the enlarged card stays behind the touch marker.
    EXPECT_TRUE(popup->IsPopupActive());
    EXPECT_EQ(popup->ShownTypes(), std::vector<int>{ScConst::POPUP_SCALE_UP});
    EXPECT_FALSE(popup->GetMark()->ActiveSelf());
    ASSERT_EQ(game->Lists().GetTempObjList().size(), 1u);
    pf::Node* marker = game->Lists().GetTempObjList()[0].get();
    EXPECT_EQ(marker->Parent(), popup->GetPopup()->FindPath("UI"));
    EXPECT_EQ(marker->AnchoredPosition(), (ui->Layout().GetCardPosition(0, 3, 0) + Point{14, 66}));
    pf::NodeRef card = game->Lists().GetCardList()[0];
    EXPECT_EQ(CardOf(card, "test").index, 23);
    EXPECT_TRUE(card->Get<pf::Image>()->raycastTarget);

    Tap(ScreenOf(card.get()));
    EXPECT_EQ(game->GetStateNum(), 10);
    EXPECT_EQ(IndicesOf(game->Lists().GetCardBatchList()), (std::vector<int>{18, 21, 23}));
    EXPECT_EQ(CardOf(card, "test").dropPosNum, 3);
    EXPECT_FALSE(IsFaceUp(card.get()));
    EXPECT_FLOAT_EQ(card->LocalEuler().z, -90);
    EXPECT_FALSE(card->Get<pf::Image>()->raycastTarget);
    EXPECT_EQ(IndicesOf(game->Lists().GetCardList()), (std::vector<int>{19, 15}));
    ExpectNoFaults();
}

TEST_F(Script, ComputerSummonRunsLandOneCardEveryHalfSecondAndAHalf) {
    struct Case {
        int deck, state, block;
        std::vector<int> computerHand;
        std::vector<int> arrived;     // card indices in arrival order
        std::vector<int> slots;       // their slots
        int handAfter;                // the hand fan the rest of the computer's hand takes
        int nextStateFrame;           // frames from the touch to the next state
    };
    const Case cases[] = {
        {0, 10, 7, {24, 22, 20, 18, 18}, {20, 18, 18}, {8, 7, 6}, 2, 150},
        {1, 12, 8, {10, 1, 2, 8, 6}, {8, 6}, {7, 6}, 3, 90},
    };
    for (const Case& c : cases) {
        Arrange(c.deck, c.state);
        if (c.deck) PlayerBoardDeck1();
        else PlayerBoardDeck0();
        game->Dealer().CreateNewCard(1, 5, ui->Layout().GetCardLayout(1), c.computerHand);
        TouchThrough(c.block);
        EXPECT_FALSE(popup->IsPopupActive());
        // Frame by frame from the touch: when each card lands and when the next state begins.
        const int touched = int(engine.clock.frame);
        std::vector<int> arrivals;
        int nextState = -1;
        while (int(engine.clock.frame) - touched < c.nextStateFrame + 1) {
            const size_t before = game->Lists().GetComputerCardBatchList().size();
            Step();
            const int at = int(engine.clock.frame) - touched;
            if (game->Lists().GetComputerCardBatchList().size() > before) arrivals.push_back(at);
            if (nextState < 0 && game->GetStateNum() != c.state) nextState = at;
        }
        std::vector<int> expected;
        for (size_t k = 0; k < c.arrived.size(); ++k) expected.push_back(45 * int(k + 1));
        EXPECT_EQ(arrivals, expected) << "state " << c.state;
        EXPECT_EQ(nextState, c.nextStateFrame) << "state " << c.state;
        EXPECT_EQ(game->GetStateNum(), c.state + 1);
        EXPECT_EQ(IndicesOf(game->Lists().GetComputerCardBatchList()), c.arrived);
        EXPECT_EQ(SlotsOf(game->Lists().GetComputerCardBatchList()), c.slots);
        Step(30);
        // Every value counted up to the card's ATK; the rest of the hand closed up.
        for (const auto& card : game->Lists().GetComputerCardBatchList())
            EXPECT_EQ(CardPart(card.get(), "txAtk")->Get<pf::Text>()->text,
                      "ATK " + std::to_string(data->GetAtk(CardOf(card, "test").index)))
                << "state " << c.state;
        const CardList& hand = game->Lists().GetComputerCardList();
        ASSERT_EQ(int(hand.size()), 5 - int(c.arrived.size()));
        for (int i = 0; i < int(hand.size()); ++i)
            EXPECT_EQ(hand[size_t(i)]->LocalPosition().xy(), ui->Layout().GetCardPosition(1, c.handAfter, i)) << "state " << c.state;
    }
    ExpectNoFaults();
}

TEST_F(Script, LeavingState10DuringTheSummonRunCancelsTheRestOfIt) {
    Arrange(0, 10);
    PlayerBoardDeck0();
    game->Dealer().CreateNewCard(1, 5, ui->Layout().GetCardLayout(1), {24, 22, 20, 18, 18});
    TouchThrough(7);
    Step(46);
    ASSERT_EQ(game->Lists().GetComputerCardBatchList().size(), 1u);
    game->NextState();
    Step(200);
    EXPECT_EQ(game->Lists().GetComputerCardBatchList().size(), 1u);
    EXPECT_EQ(game->GetStateNum(), 11);  // the 5,000 ms step never came
}

TEST_F(Script, Deck1EndsItsFirstTurnWithTheBannerAtOnceAndTheOpponentThreeSecondsLater) {
    Arrange(1, 10);
    PlayerBoardDeck1();
    ASSERT_EQ(data->Block(7).size(), 1u);  // one touch ends the block
    TouchThrough(7);
    EXPECT_FALSE(popup->IsPopupActive());
    const int touched = int(engine.clock.frame);
    Step();
    EXPECT_EQ(popup->ShownTypes(), std::vector<int>{ScConst::POPUP_PHASE});
    EXPECT_TRUE(popup->IsPopupActive());
    EXPECT_EQ(Find("txPhase")->Get<pf::Text>()->text, "엔드 페이즈");
    Step(89 - (int(engine.clock.frame) - touched));
    EXPECT_EQ(game->GetStateNum(), 10);
    Step();
    EXPECT_EQ(game->GetStateNum(), 11);
}

TEST_F(Script, TheOpponentsThreeAttacksClearThePlayersBoard) {
    Arrange(0, 11);
    const std::vector<int> computerSlots{-1, -1, 8, 7, 6};
    game->Dealer().CreateNewCard(1, 5, ui->Layout().GetCardLayout(1), {24, 22, 20, 18, 18}, &computerSlots);
    PlayerBoardDeck0();
    TouchThrough(8);
    EXPECT_FALSE(popup->IsPopupActive());
    const int touched = int(engine.clock.frame);
    Step(60 - (int(engine.clock.frame) - touched));
    EXPECT_EQ(popup->ShownTypes(), std::vector<int>{ScConst::POPUP_PHASE});
    EXPECT_EQ(Find("txPhase")->Get<pf::Text>()->text, "엔드 페이즈");
    Step(104 - (int(engine.clock.frame) - touched));
    EXPECT_EQ(game->GetStateNum(), 11);
    EXPECT_TRUE(game->Lists().GetCardBatchList().empty());
    EXPECT_EQ(game->Lists().GetCardGraveList().size(), 3u);
    EXPECT_EQ(ui->Life().GetHaveLP(0), 8000 - 100 - 400 - 500);
    Step();
    EXPECT_EQ(game->GetStateNum(), 12);
    ExpectNoFaults();
}

TEST_F(Script, DrawToFiveArmsTheDeckThenBindsTheNextBlock) {
    Arrange(0, 12);
    const std::vector<int> computerSlots{-1, -1, 8, 7, 6};
    game->Dealer().CreateNewCard(1, 5, ui->Layout().GetCardLayout(1), {24, 22, 20, 18, 18}, &computerSlots);
    game->Dealer().CreateNewCard(0, 2, ui->Layout().GetCardLayout(0), {8, 4});
    TouchThrough(9);
    EXPECT_FALSE(popup->IsPopupActive());
    ASSERT_EQ(game->Lists().GetTempObjList().size(), 1u);
    pf::Node* marker = game->Lists().GetTempObjList()[0].get();
    EXPECT_EQ(marker->Parent(), ui->Layout().GetBoard());
    EXPECT_EQ(marker->AnchoredPosition(), ui->Layout().GetBatchCardPosition(0, 9));
    EXPECT_EQ(marker->Get<pf::Canvas>()->sortingOrder, 0);
    EXPECT_TRUE(ui->Layout().GetBatchCard(0, 9)->Get<pf::Image>()->raycastTarget);

    TapNode("PlayerDeck");
    EXPECT_TRUE(game->Lists().GetTempObjList().empty());
    EXPECT_FALSE(ui->Layout().GetBatchCard(0, 9)->Get<pf::Image>()->raycastTarget);
    TapNode("PlayerDeck");  // the deck is no longer a target: no second draw
    Step(60);
    EXPECT_EQ(IndicesOf(game->Lists().GetCardList()), (std::vector<int>{8, 4, 2, 10, 13}));
    EXPECT_EQ(popup->GetNowScript(), 10);
    EXPECT_EQ(popup->ShownTypes(), std::vector<int>{ScConst::POPUP_SCRIPT});
    EXPECT_TRUE(popup->IsPopupActive());
    EXPECT_EQ(popup->ScriptText(), data->Block(10)[0]);
    EXPECT_EQ(game->GetStateNum(), 12);
    ExpectNoFaults();
}

TEST_F(Script, TheOpponentsAdvanceSummonReleasesThenSummonsThenMovesOn) {
    Arrange(1, 13);
    PlayerBoardDeck1();
    const std::vector<int> computerSlots{-1, -1, -1, 7, 6};
    game->Dealer().CreateNewCard(1, 5, ui->Layout().GetCardLayout(1), {10, 1, 2, 8, 6}, &computerSlots);
    TouchThrough(9);
    EXPECT_FALSE(popup->IsPopupActive());
    const int touched = int(engine.clock.frame);
    Step(44);
    EXPECT_EQ(IndicesOf(game->Lists().GetComputerCardGraveList()), std::vector<int>{8});
    EXPECT_EQ(IndicesOf(game->Lists().GetComputerCardBatchList()), std::vector<int>{6});
    Step(45 - (int(engine.clock.frame) - touched));
    EXPECT_EQ(IndicesOf(game->Lists().GetComputerCardBatchList()), (std::vector<int>{6, 2}));
    EXPECT_EQ(SlotsOf(game->Lists().GetComputerCardBatchList()), (std::vector<int>{6, 7}));
    EXPECT_TRUE(IsFaceUp(game->Lists().GetComputerCardBatchList()[1].get()));
    EXPECT_EQ(IndicesOf(game->Lists().GetComputerCardList()), (std::vector<int>{10, 1}));
    Step(104 - (int(engine.clock.frame) - touched));
    EXPECT_EQ(game->GetStateNum(), 13);
    Step();
    EXPECT_EQ(game->GetStateNum(), 14);
    EXPECT_EQ(CardPart(game->Lists().GetComputerCardBatchList()[1].get(), "txAtk")->Get<pf::Text>()->text,
              "ATK " + std::to_string(data->GetAtk(2)));
    ExpectNoFaults();
}

TEST_F(Script, AFaultInAnEndStepIsContainedAndNamed) {
    // The summon run of state 10 with an empty computer hand: the script never allows it.
    Arrange(0, 10);
    TouchThrough(7);
    ASSERT_FALSE(engine.log.Lines().empty());
    EXPECT_NE(engine.log.Lines()[0].find("computer summon run"), std::string::npos) << engine.log.Lines()[0];
    Step(200);
    EXPECT_EQ(game->GetStateNum(), 10);
}
