// Touchability switches, the touch counter, releasing hand cards, and dragging them onto slots.
#include <optional>

#include "app/automation.h"
#include "tests/duel_board.h"

using namespace duel;
using duel_test::Near;

namespace {

// Checks how the board answers touches and drags by setting up a duel state, acting on it through
// the touch module or simulated pointer input, and reading back the card lists, state number, hit
// targets, trace events and popup. Both fixtures build on the shared board fixture: the first
// calls the touch module directly, the second arms hand cards with a target slot and drags them on
// screen. Begin comes first in a test and takes the deck before the state, then cards are dealt,
// then touches are armed. Table tests run their cases on one board, so they clear the cards before
// each case. Time is counted in frames, 30 to the second.
struct Touch : duel_test::Board {};

// A hand released onto the board at the five-card places, as the responses do, with each card's
// place number set as the state entries set it.
struct DragDrop : duel_test::Board {
    void Hand(const std::vector<int>& cards) {
        InHand(cards);
        game->ResProc(8);
        for (size_t i = 0; i < game->Lists().GetCardList().size(); ++i) Card(game->Lists().GetCardList()[i]).originPosNum = int(i);
    }
    // Hand card `pos` may be dragged onto the player's slot `slot`; its value is `atk`.
    pf::NodeRef Arm(int pos, int slot, int atk = 1500) {
        pf::NodeRef c = game->Lists().GetCardList()[size_t(pos)];
        // The two lists are read in pairs: card `pos` gets `slot` as its drop target, and both the
        // card's and the slot's image become hit targets. A test that wants either switched off
        // must do so after this call.
        ui->Touch().SetCardEnabled(true, {pos}, {slot});
        // Tests can pass 0 or -1 here to get a card without a value to show.
        Card(c).atk = atk;
        return c;
    }
    // The start point is read when the drag begins, so the card may have moved since it was armed.
    void DragTo(const pf::NodeRef& card, pf::Vec2 screen) { Drag(ScreenOf(card.get()), screen); }
    void DragToSlot(const pf::NodeRef& card, int slot) { DragTo(card, ScreenOf(Slot(0, slot))); }
    // Compares the nodes themselves, not the card indices, so another copy of the same card on the
    // board does not count. Only player 0's board is searched.
    bool OnBoardList(const pf::NodeRef& c) {
        for (auto& b : game->Lists().GetCardBatchList())
            if (b == c) return true;
        return false;
    }
    // Looks at direct children only; an effect hung deeper under the node would not be counted.
    int Effects(pf::Node* parent, const char* name) {
        int n = 0;
        for (auto& ch : parent->Children()) n += ch->Name() == name;
        return n;
    }
    // Counts over the whole trace so far, so a test whose setup may already have played the clip
    // has to take the count first and compare the difference.
    int Sounds(const char* clip) {
        int n = 0;
        for (auto& e : Events("sound")) n += e["clip"] == clip;
        return n;
    }
};

const pf::Vec2 kNowhere{360, 1110};  // between the player's slots and the hand: no target there

}  // namespace

TEST_F(Touch, EachSwitchSetsTheHitTargetOfItsOwnImage) {
    Begin(0, 12);
    InHand({5, 6});
    OnBoard(0, {8, 9}, {2, 3});
    // The image is fetched anew through a function for each check, so a row names a place on the
    // board rather than a node held from before.
    struct Case {
        const char* what;
        std::function<void(bool)> set;
        std::function<pf::Image*()> image;
    };
    const Case cases[] = {
        {"hand card", [&](bool b) { ui->Touch().SetTouchableCard(1, b); }, [&] { return game->Lists().GetCardList()[1]->Get<pf::Image>(); }},
        {"board card", [&](bool b) { ui->Touch().SetTouchableCard_Batch(1, b); },
         [&] { return game->Lists().GetCardBatchList()[1]->Get<pf::Image>(); }},
        {"player slot", [&](bool b) { ui->Touch().SetPossiblePlayerBatchCard(7, b); }, [&] { return Slot(0, 7)->Get<pf::Image>(); }},
        {"computer slot", [&](bool b) { ui->Touch().SetPossibleComputerBatchCard(2, b); },
         [&] { return Slot(1, 2)->Get<pf::Image>(); }},
        {"attack button", [&](bool b) { ui->Touch().SetPossbileAttackBtn(1, b); },
         [&] { return ui->Touch().GetAttackBtn(1)->Get<pf::Image>(); }},
    };
    // Switching on and then off means a switch that does nothing fails one of the two checks,
    // whatever the image started as.
    for (const Case& c : cases) {
        c.set(true);
        EXPECT_TRUE(c.image()->raycastTarget) << c.what;
        c.set(false);
        EXPECT_FALSE(c.image()->raycastTarget) << c.what;
    }
    EXPECT_EQ(ui->Touch().GetAttackBtn(0)->Name(), "AttackPlayer");
    EXPECT_FALSE(game->Lists().GetCardList()[0]->Get<pf::Image>()->raycastTarget);  // only the named one changed
    EXPECT_FALSE(SlotHit(1, 7));
}

TEST_F(Touch, CountedTouchesByStateAndDeck) {
    struct Case {
        int state, deck, max, touches;
        int endState;   // state after the touches
        int released;   // board cards sent to the graveyard
    };
    // Reaching the maximum moves on only in some state and deck pairs. For example 26 with deck 1
    // goes to 27 on the second touch without releasing anything, 40 with deck 1 releases a card
    // per touch and goes to 41, while 40 with deck 0 only counts. In the 42 row two touches of
    // three are not enough.
    const Case cases[] = {
        {33, 0, 2, 1, 33, 1}, {33, 0, 2, 2, 34, 2},  // each touch releases its card; the second moves on
        {26, 0, 2, 2, 26, 0},                        // counts and does nothing else
        {26, 1, 2, 2, 27, 0}, {40, 1, 2, 2, 41, 2}, {40, 0, 2, 2, 40, 0},
        {60, 1, 1, 1, 61, 1}, {15, 0, 0, 1, 16, 0},  // with no maximum the first touch completes
        {42, 1, 3, 2, 42, 0}, {12, 0, 1, 1, 12, 0},
    };
    for (const Case& c : cases) {
        // The sizes checked below are absolute, so cards left from the previous case would spoil
        // them.
        game->Lists().RemoveCards();
        Begin(c.deck, c.state);
        OnBoard(0, {8, 9, 5}, {1, 2, 3});
        ui->Touch().SetMaxTouchCount(c.max);
        // The first card is looked up again for each touch. Where a touch releases its card, the
        // next one therefore names the following card; where it does not, the same card is touched
        // twice and still counts twice.
        for (int i = 0; i < c.touches; ++i) ui->Touch().AddTouchCount(game->Lists().GetCardBatchList()[0]);
        const std::string label = std::to_string(c.state) + "/" + std::to_string(c.deck);
        EXPECT_EQ(ui->Touch().GetTouchCount(), c.touches) << label;
        EXPECT_EQ(game->GetStateNum(), c.endState) << label;
        EXPECT_EQ(int(game->Lists().GetCardGraveList().size()), c.released) << label;
        // A released card leaves one list for the other, so the two sizes always add up to the
        // three cards dealt.
        EXPECT_EQ(int(game->Lists().GetCardBatchList().size()), 3 - c.released) << label;
    }
}

TEST_F(Touch, ReleasedCardsSlideToTheGraveyardInHalfASecond) {
    Begin(0, 33);
    OnBoard(0, {8, 9}, {1, 2});
    // Kept before the touch, because the release takes the card out of the board list.
    pf::NodeRef first = game->Lists().GetCardBatchList()[0];
    // One touch of two keeps the duel in state 33. With a maximum of 1 the state would move on and
    // stop the slide being measured.
    ui->Touch().SetMaxTouchCount(2);
    ui->Touch().AddTouchCount(first);
    EXPECT_EQ(game->Scope().GetQuery().Count(), 1);  // the release is the state's: a state change stops it
    // 15 frames are the half second; place 4 of the player's layout is where the graveyard lies.
    Step(15);
    EXPECT_TRUE(Near(first->LocalPosition().xy(), ui->Layout().GetBatchCardPosition(0, 4), 0.5f));
}

TEST_F(Touch, TheLastTouchOfState37EntersState38AfterOneAndAHalfSeconds) {
    Begin(0, 37);
    ui->Touch().SetMaxTouchCount(1);
    // State 37 counts the touch without needing a card, so an empty reference will do.
    ui->Touch().AddTouchCount(pf::NodeRef());
    // One and a half seconds are 45 frames: after 44 the state must still be 37, and the next
    // frame changes it.
    Step(44);
    EXPECT_EQ(game->GetStateNum(), 37);
    Step(1);
    EXPECT_EQ(game->GetStateNum(), 38);
    // It waits in the state's list, so leaving the state first cancels it.
    Begin(0, 37);
    ui->Touch().SetMaxTouchCount(1);
    ui->Touch().AddTouchCount(pf::NodeRef());
    game->SetState(40);
    // Longer than the 45 frames of the wait, so a move to 38 that had survived the state change
    // would show.
    Step(50);
    EXPECT_EQ(game->GetStateNum(), 40);
}

TEST_F(Touch, ReleasingHandCardsForDragging) {
    Begin(0, 8);
    InHand({5, 6});
    duel::CardList& hand = game->Lists().GetCardList();
    // Gives the flag a known starting value, so that the checks below can tell "left alone" from
    // "switched on".
    for (auto& c : hand) Card(c).SetEnabled(false);
    // Too many cards, or none: nothing changes at all.
    for (const std::vector<int>& cards : {std::vector<int>{0, 1, 0}, std::vector<int>{}}) {
        // Three entries are too many for a hand of two even though they name only cards 0 and 1.
        // The call is refused as a whole: no card, drop target or slot is touched, and dropPosNum
        // keeps its unset value of -1.
        ui->Touch().SetCardEnabled(true, cards, std::vector<int>{1, 2, 3});
        for (auto& c : hand) {
            EXPECT_FALSE(c->Get<pf::Image>()->raycastTarget);
            EXPECT_FALSE(Card(c).Enabled());
            EXPECT_EQ(Card(c).dropPosNum, -1);
        }
        for (int s : {1, 2, 3}) EXPECT_FALSE(SlotHit(0, s));
    }
    // Given out of order to show the pairing: card 1 goes with slot 3 and card 0 with slot 1. Slot
    // 2, not named, stays off.
    ui->Touch().SetCardEnabled(true, {1, 0}, {3, 1});
    EXPECT_TRUE(hand[0]->Get<pf::Image>()->raycastTarget);
    EXPECT_TRUE(Card(hand[0]).Enabled());
    EXPECT_EQ(Card(hand[0]).dropPosNum, 1);
    EXPECT_EQ(Card(hand[1]).dropPosNum, 3);
    EXPECT_TRUE(SlotHit(0, 1));
    EXPECT_TRUE(SlotHit(0, 3));
    EXPECT_FALSE(SlotHit(0, 2));
    ui->Touch().SetCardEnabled(false, {0}, {2});  // the flag goes on even when the drag is switched off
    EXPECT_TRUE(hand[0]->Get<pf::Image>()->raycastTarget);
    EXPECT_FALSE(Card(hand[0]).Enabled());
}

TEST_F(DragDrop, ADropOnTheArmedSlotPlacesTheCardAndCountsItsValueUp) {
    Begin(0, 12);
    Hand({5, 6, 7});
    pf::NodeRef card = Arm(1, 2);
    // Switched on by hand so that the drop has an arrow to hide.
    CardOf(card, "test").arrow->SetActive(true);
    const int summons = Sounds("summon");
    DragToSlot(card, 2);
    EXPECT_TRUE(OnBoardList(card));
    // Placing moves the card between the lists: three in the hand become two, and the card is
    // found on the board.
    EXPECT_EQ(game->Lists().GetCardList().size(), 2u);
    EXPECT_TRUE(Card(card).isBatch);
    EXPECT_FALSE(Card(card).isDrag);
    EXPECT_EQ(Card(card).dropPosNum, 2);
    EXPECT_FALSE(card->Get<pf::Image>()->raycastTarget);
    EXPECT_FALSE(CardOf(card, "test").arrow->ActiveSelf());
    EXPECT_TRUE(IsFaceUp(card.get()));
    EXPECT_EQ(FaceOrder(card.get()), -10);
    EXPECT_EQ(Effects(Slot(0, 2), "prefSummonEff"), 2);  // the drop's and the placement's
    EXPECT_EQ(Sounds("summon"), summons + 2);
    // The count-up starts at 100 in the frame of the drop and has reached the card's 1500 by 36
    // frames later.
    EXPECT_EQ(CardPart(card.get(), "txAtk")->Get<pf::Text>()->text, "ATK 100");
    // The card glides the rest of the way, so its place is checked only after 0.2 s.
    Step(6);
    EXPECT_TRUE(Near(card->LocalPosition().xy(), ui->Layout().GetBatchCardPosition(0, 2), 0.5f));
    Step(30);
    EXPECT_EQ(CardPart(card.get(), "txAtk")->Get<pf::Text>()->text, "ATK 1500");
    EXPECT_EQ(Faults(), 0);
}

TEST_F(DragDrop, WhileDraggedTheCardFollowsThePointerAboveEverything) {
    Begin(0, 12);
    Hand({5, 6, 7});
    pf::NodeRef card = Arm(0, 2);
    CardOf(card, "test").arrow->SetActive(true);
    pf::InputFrame f;
    const pf::Vec2 from = ScreenOf(card.get());
    // Press and move without a release keep the drag open, which the Drag helper would not do.
    f.pointer = {{pf::PointerEvent::Down, from}, {pf::PointerEvent::Move, from + pf::Vec2{40, -100}}};
    Step(1, f);
    EXPECT_TRUE(Card(card).isDrag);
    // A resting card has order -10; 80 lifts the dragged one over the others until it is let go.
    EXPECT_EQ(FaceOrder(card.get()), 80);
    EXPECT_FALSE(CardOf(card, "test").arrow->ActiveSelf());
    // The press was at the card's own point, so the card must have moved by exactly the pointer's
    // 40 and -100.
    EXPECT_TRUE(Near(ScreenOf(card.get()), from + pf::Vec2{40, -100}));
    EXPECT_FLOAT_EQ(card->WorldPosition().z, 0);
}

TEST_F(DragDrop, AMissedDropGoesBackToItsPlace) {
    struct Case {
        const char* what;
        int pos;  // the hand card, named by its place; its target is slot 2
        std::function<void()> before;
        std::function<pf::Vec2()> at;
    };
    // Slots and hand cards are both named by their number, so the card at place 2 has the same
    // name as target slot 2. The last two rows make sure that a name alone is not taken for a
    // slot, whether it belongs to the dragged card or to another one under the pointer.
    const Case cases[] = {
        {"target slot not a hit target", 1, [&] { ui->Touch().SetPossiblePlayerBatchCard(2, false); },
         [&] { return ScreenOf(Slot(0, 2)); }},
        {"another slot that is a hit target", 1, [&] { ui->Touch().SetPossiblePlayerBatchCard(3, true); },
         [&] { return ScreenOf(Slot(0, 3)); }},
        {"no slot at all", 1, [] {}, [] { return kNowhere; }},
        {"only over itself, named like its target", 2, [] {}, [] { return kNowhere; }},
        {"over another hand card named like its target", 1,
         [&] { game->Lists().GetCardList()[2]->Get<pf::Image>()->raycastTarget = true; },
         [&] { return ScreenOf(game->Lists().GetCardList()[2].get()); }},
    };
    for (const Case& c : cases) {
        game->Lists().RemoveCards();
        Begin(0, 8);
        Hand({5, 6, 7});
        pf::NodeRef card = Arm(c.pos, 2);
        // Runs after arming because it changes what arming set, such as slot 2's hit target in the
        // first row.
        c.before();
        DragTo(card, c.at());
        EXPECT_FALSE(OnBoardList(card)) << c.what;
        EXPECT_EQ(game->Lists().GetCardList().size(), 3u) << c.what;
        EXPECT_FALSE(Card(card).isBatch) << c.what;
        // A miss undoes what the drag changed: place, drawing order and arrow are back, and the
        // card remains a hit target. The place is that of a five-card row, although three cards
        // are held.
        EXPECT_TRUE(Near(card->AnchoredPosition(), ui->Layout().GetCardPosition(0, 5, c.pos))) << c.what;
        EXPECT_EQ(FaceOrder(card.get()), -10) << c.what;
        EXPECT_TRUE(CardOf(card, "test").arrow->ActiveSelf()) << c.what;
        EXPECT_TRUE(card->Get<pf::Image>()->raycastTarget) << c.what;  // it may be tried again
    }
}

TEST_F(DragDrop, WhereARejectedCardGoesDependsOnStateAndDeck) {
    struct Case {
        int state, deck;
        std::optional<Point> back;  // none: it stays where it was released
    };
    // The x values fit a row centred on 0 with 144 between cards, where place 1 of n cards lies at
    // (1 - (n - 1) / 2) * 144: -144 for five, -72 for four, 0 for three and 72 for two. The row
    // size follows the state and deck, not the three cards dealt here.
    const Case cases[] = {
        {8, 0, Point{-144, -608}},  {15, 1, Point{-144, -608}}, {24, 1, Point{72, -608}},   {24, 0, {}},
        {30, 0, Point{0, -608}},    {30, 1, Point{0, -608}},    {31, 0, Point{-72, -608}},  {31, 1, {}},
        {39, 1, Point{-144, -608}}, {39, 0, {}},                {43, 1, Point{72, -608}},   {43, 0, {}},
        {58, 1, Point{-72, -608}},  {58, 0, {}},                {12, 0, Point{0, -608}},  // a three-card hand
    };
    // The hand row is at y -608, so a card that stays is 138 above it and cannot be mistaken for
    // one that went back.
    const Point released{0, -470};  // where kNowhere is on the board
    for (const Case& c : cases) {
        game->Lists().RemoveCards();
        Begin(c.deck, c.state);
        Hand({5, 6, 7});
        pf::NodeRef card = Arm(1, 2);
        DragTo(card, kNowhere);
        const std::string label = std::to_string(c.state) + "/" + std::to_string(c.deck);
        EXPECT_TRUE(Near(card->AnchoredPosition(), c.back.value_or(released), 0.01f))
            << label << " at " << card->AnchoredPosition().x << "," << card->AnchoredPosition().y;
    }
}

TEST_F(DragDrop, DefenceCardsAndValuelessCardsShowNoCountUp) {
    struct Case {
        int index, atk;
        bool def, counts;
    };
    // Neither index nor value decides alone: card 10 shows nothing even with 800, and card 5,
    // which counts up at 1500, shows nothing at -1 or in defence.
    const Case cases[] = {{5, 1500, false, true}, {5, 1500, true, false}, {12, 0, false, false},
                          {27, 0, false, false},  {10, 800, false, false}, {5, -1, false, false}};
    for (const Case& c : cases) {
        game->Lists().RemoveCards();
        Begin(1, 12);
        Hand({c.index, 6});
        pf::NodeRef card = Arm(0, 3, c.atk);
        // Has to be set before the drag, since the drop reads it to choose how the card lies.
        Card(card).isDef = c.def;
        DragToSlot(card, 3);
        ASSERT_TRUE(OnBoardList(card)) << c.index;
        Step(2);
        EXPECT_EQ(CardPart(card.get(), "txAtk")->ActiveSelf(), c.counts) << c.index << " def " << c.def;
        if (c.def) {
            // A defence card lies sideways and face down; 270 is the same turn as -90.
            EXPECT_FLOAT_EQ(card->LocalEulerRead().z, 270);
            EXPECT_FALSE(IsFaceUp(card.get()));
        }
    }
}

TEST_F(DragDrop, TheThirdPlacementOfState8BindsTheScriptBlock) {
    Begin(0, 8);
    Hand({5, 6, 7, 8, 4});
    ui->Touch().SetPossibleBatchCount(3);
    // Copied before the first drop, because each placement shortens the hand list and shifts the
    // cards behind it.
    std::vector<pf::NodeRef> cards(game->Lists().GetCardList().begin(), game->Lists().GetCardList().begin() + 3);
    ui->Touch().SetCardEnabled(true, {0, 1, 2}, {1, 2, 3});
    // The checks at the top of each round show that the first and second placements complete
    // nothing; only the third does.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(popup->IsPopupActive()) << i;
        EXPECT_FALSE(game->IsCompletedBatchCard()) << i;
        DragToSlot(cards[size_t(i)], i + 1);
        ASSERT_TRUE(OnBoardList(cards[size_t(i)])) << i;
    }
    EXPECT_TRUE(game->IsCompletedBatchCard());
    EXPECT_TRUE(popup->IsPopupActive());
    EXPECT_EQ(popup->GetNowScript(), 6);
    EXPECT_EQ(popup->ScriptText(), data->GetPopupText(6, 0));
    // Completing the step binds block 6 and opens its popup, but leaves the state as it is.
    EXPECT_EQ(game->GetStateNum(), 8);
}

TEST_F(DragDrop, WhatCompletesAPlacementStep) {
    struct Case {
        int state, deck, needed;
        int endState;
        int script;        // the block bound afterwards, or -1
        int popupFrames;   // frames until the script popup shows, or -1 for never
        bool completed;
    };
    // Completion and moving on are separate: 12 and 39 with deck 0 are completed yet stay. State
    // 24 moves on with deck 0, but with deck 1 it stays, binds block 22 and shows it 30 frames
    // later. A needed count of 0 is never met by a placement, unlike the touch counter, where a
    // maximum of 0 completes at the first touch.
    const Case cases[] = {
        {8, 1, 1, 9, -1, -1, true},   {15, 0, 1, 16, -1, -1, true}, {25, 1, 1, 26, -1, -1, true},
        {29, 0, 1, 30, -1, -1, true}, {30, 1, 1, 31, -1, -1, true}, {31, 0, 1, 32, -1, -1, true},
        {36, 0, 1, 37, -1, -1, true}, {24, 0, 1, 25, -1, -1, true}, {24, 1, 1, 24, 22, 30, true},
        {39, 1, 1, 40, 29, -1, true}, {43, 1, 1, 44, -1, -1, true}, {39, 0, 1, 39, -1, -1, true},
        {12, 0, 1, 12, -1, -1, true}, {15, 0, 0, 15, -1, -1, false}, {15, 0, 2, 15, -1, -1, false},
    };
    for (const Case& c : cases) {
        game->Lists().RemoveCards();
        // An open popup from the previous case would make the "not yet shown" check fail.
        popup->ClosePopup(-1);
        Begin(c.deck, c.state);
        Hand({5, 6, 7});
        ui->Touch().SetPossibleBatchCount(c.needed);
        game->SetCompletedBatchCard(false);
        // Read before the drop: in rows with script -1 that stay in their state, this binding must
        // be unchanged afterwards.
        const int bound = popup->GetNowScript();
        DragToSlot(Arm(0, 2), 2);
        const std::string label = std::to_string(c.state) + "/" + std::to_string(c.deck);
        EXPECT_EQ(game->GetStateNum(), c.endState) << label;
        EXPECT_EQ(game->IsCompletedBatchCard(), c.completed) << label;
        // A step that moves on leaves the binding to the next state's entry.
        if (c.endState == c.state) { EXPECT_EQ(popup->GetNowScript(), c.script >= 0 ? c.script : bound) << label; }
        if (c.popupFrames >= 0) {
            // Stops one frame short, so that the popup is pinned to its exact frame.
            Step(c.popupFrames - 1);
            EXPECT_FALSE(popup->IsPopupActive()) << label;
            Step(1);
            EXPECT_TRUE(popup->IsPopupActive()) << label;
        }
    }
}

TEST_F(DragDrop, TheLastPlacementOfState58PromptsTheSpell) {
    Begin(1, 58);
    Hand({22, 24, 5});
    ui->Touch().SetPossibleBatchCount(1);
    // Gives two other slots a hit target and a listener, so that the placement has something to
    // clear besides the target slot.
    for (int s : {1, 6}) {
        ui->Touch().SetPossiblePlayerBatchCard(s, true);
        game->Scope().Arm(*Slot(0, s)->Get<pf::Button>(), {[] {}});
    }
    pf::NodeRef spell = Arm(0, 7);
    DragToSlot(spell, 7);
    ASSERT_TRUE(OnBoardList(spell));
    // The last placement disarms the whole of the player's side, slots 0 to 8, so only the spell
    // itself is left to touch.
    for (int s = 0; s <= 8; ++s) {
        EXPECT_FALSE(SlotHit(0, s)) << s;
        EXPECT_EQ(Slot(0, s)->Get<pf::Button>()->ListenerCount(), 0) << s;
    }
    EXPECT_TRUE(popup->IsPopupActive());
    ASSERT_EQ(game->Lists().GetTempObjList().size(), 1u);
    const pf::NodeRef marker = game->Lists().GetTempObjList()[0];
    EXPECT_EQ(marker->Parent(), popup->GetPopup()->FindPath("UI"));
    EXPECT_TRUE(Near(marker->AnchoredPosition(), ui->Layout().GetBatchCardPosition(0, 2) + Point{0, 15}));
    EXPECT_TRUE(spell->Get<pf::Image>()->raycastTarget);
    ASSERT_NE(spell->Get<pf::Button>(), nullptr);

    // The touch: the spell's effect, its cost paid from the hand, and the next state a second later.
    Step(10);
    Tap(ScreenOf(spell.get()));
    EXPECT_FALSE(spell->Get<pf::Image>()->raycastTarget);
    // The reference turns false once its node is gone.
    EXPECT_FALSE(marker) << "the marker stays after its touch";
    EXPECT_EQ(Effects(Slot(0, 2), "prefUseSpellEff"), 1);
    EXPECT_EQ(Sounds("spell"), 1);
    ASSERT_EQ(game->Lists().GetCardGraveList().size(), 1u);
    // The cost is card 24 out of the hand of 24 and 5 that remained; the spell itself is not in
    // the graveyard yet.
    EXPECT_EQ(Card(game->Lists().GetCardGraveList()[0]).index, 24);
    // The next state comes 30 frames after the tap: 29 must not reach it and one more must.
    Step(29);
    EXPECT_EQ(game->GetStateNum(), 58);
    Step(1);
    EXPECT_EQ(game->GetStateNum(), 59);
}

namespace {

// The automation protocol driving the running tutorial.
struct DuelHost : app::GameHost {
    explicit DuelHost(duel::Tutorial& t) : tutorial(t) {}
    // Nothing to start, because the fixture's tutorial is already running; the host only hands out
    // its controller.
    bool Start(pf::Engine&, const app::GameContext&, std::string*) override { return true; }
    pf::Node* Controller() const override { return tutorial.Controller(); }
    duel::Tutorial& tutorial;
};

}  // namespace

TEST_F(DragDrop, AnAutomationDragFromAHandCardToItsSlotSummonsIt) {
    Begin(0, 12);
    Hand({5, 6, 7});
    pf::NodeRef card = Arm(1, 3);
    DuelHost host(tutorial);
    std::vector<nlohmann::json> answers;
    app::Automation automation(engine, host, [&](const std::string& l) { answers.push_back(nlohmann::json::parse(l)); },
                               [](const std::string&, std::string*) { return true; });
    // The card at place 1 is addressed by its node name "1" and the slot by "3", matching the pair
    // armed above.
    automation.Push(R"({"cmd":"drag","from_node":"Game/UI/Board/1","to_node":"Game/UI/CardBoard/PlayerBatchCardLayout/3"})");
    // The limit of 100 rounds ends the test if the command never finishes; the answer count below
    // then reports it.
    for (int guard = 0; guard < 100 && automation.Busy(); ++guard) {
        automation.Pump();
        // Until a command is running there is no input to supply, so the round passes without a
        // frame.
        if (!automation.Running()) continue;
        pf::InputFrame in;
        // Fills the frame's pointer input, so it must come before the engine's frame, and EndFrame
        // after it.
        automation.BeginFrame(in);
        engine.Frame(1.0 / 30.0, in);
        automation.EndFrame();
    }
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0]["ok"], true) << answers[0].dump();
    EXPECT_TRUE(OnBoardList(card));
    EXPECT_EQ(Card(card).dropPosNum, 3);
}

// A card made touchable for a tap (a spell to play from the hand, a board card to release) is not
// dragged when the finger moves: it stays where it is, nothing faults, and its tap still answers.
TEST_F(DragDrop, ACardTouchableForATapIsNotDragged) {
    Begin(0, 17);
    InHand({10, 13});
    OnBoard(0, {2}, {2});
    int taps = 0;
    // Sets only the hit target and a listener. No drop target is given through SetCardEnabled,
    // which is what sets these cards apart from draggable ones.
    auto armForTap = [&](const pf::NodeRef& c) {
        c->Get<pf::Image>()->raycastTarget = true;
        // Reuses a button the card already has and adds one only where it is missing.
        pf::Button* b = c->Get<pf::Button>() ? c->Get<pf::Button>() : c->Add<pf::Button>();
        b->AddListener([&taps] { ++taps; });
    };
    const pf::NodeRef spell = game->Lists().GetCardList()[0];
    const pf::NodeRef onBoard = BoardCard(0, 2);
    for (const pf::NodeRef& c : {spell, onBoard}) {
        armForTap(c);
        const Point before = c->AnchoredPosition();
        DragTo(c, kNowhere);
        EXPECT_TRUE(Near(c->AnchoredPosition(), before)) << Card(c).index;
        Tap(ScreenOf(c.get()));
    }
    // One tap for each card: the drags before them, which also press and release, must not have
    // been counted.
    EXPECT_EQ(taps, 2);
    EXPECT_EQ(Faults(), 0);
    EXPECT_EQ(duel_test::IndicesOf(game->Lists().GetCardList()), (std::vector<int>{10, 13}));
}
