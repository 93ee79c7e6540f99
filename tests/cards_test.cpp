// Card objects and lists, the script binding, draws, deck buttons, effects, arrows, placement.
#include "platform/arrow.h"
#include "tests/duel_fixture.h"

using namespace duel;
using duel_test::DuelTest;

namespace {

// Reads the card number through the ScCard component without a null check, so the node passed in
// must carry one.
int IndexOf(const pf::NodeRef& c) { return c->Get<ScCard>()->index; }

// Starts a signalled routine outside `query` and counts its reports.
struct Reports {
    int count = 0;
    pf::Subscription sub;
};

}  // namespace

// The number list fixes both order and identity: entry i becomes hand card i and is named after
// its position, not its card number, so card 4 at the end of the list is named "4" by coincidence
// while card 5 at the front is named "0". The hand layout is handed in here, yet the cards must
// end up as children of the board.
TEST_F(DuelTest, DealingAHandWithoutAnimation) {
    game->Dealer().CreateNewCard(0, 5, ui->Layout().GetCardLayout(0), {5, 6, 7, 8, 4});
    ASSERT_EQ(game->Lists().GetCardList().size(), 5u);
    for (int i = 0; i < 5; ++i) {
        pf::Node* c = game->Lists().GetCardList()[size_t(i)].get();
        EXPECT_EQ(c->Name(), std::to_string(i));
        EXPECT_EQ(c->Parent(), ui->Layout().GetBoard());
        EXPECT_EQ(c->AnchoredPosition(), ui->Layout().GetCardPosition(0, 5, i));
        EXPECT_TRUE(IsFaceUp(c));
    }
    game->Dealer().CreateNewCard(1, 4, ui->Layout().GetBoard(), {24, 22, 20, 18});
    for (auto& c : game->Lists().GetComputerCardList()) {
        EXPECT_FALSE(IsFaceUp(c.get()));
        // Mirroring on both axes equals a half turn in the plane, so the computer's cards point
        // the opposite way from the player's.
        EXPECT_EQ(CardPart(c.get(), "imgCard")->LocalScale(), pf::Vec3(-1, -1, 1));
    }
}

TEST_F(DuelTest, DealingOntoSlotsAndIntoTheHand) {
    // Each entry pairs with the card at the same place in the number list, and -1 sends that card
    // to the hand. Cards 8 and 4 therefore go to slots 2 and 3, while 2, 10 and 13 form the hand.
    const std::vector<int> slots{2, 3, -1, -1, -1};
    game->Dealer().CreateNewCard(0, 5, ui->Layout().GetBoard(), {8, 4, 2, 10, 13}, &slots);
    ASSERT_EQ(game->Lists().GetCardBatchList().size(), 2u);
    ASSERT_EQ(game->Lists().GetCardList().size(), 3u);
    for (int i = 0; i < 2; ++i) {
        const ScCard& sc = *game->Lists().GetCardBatchList()[size_t(i)]->Get<ScCard>();
        EXPECT_TRUE(sc.isBatch);
        EXPECT_TRUE(sc.Enabled());
        EXPECT_EQ(sc.dropPosNum, slots[size_t(i)]);
        EXPECT_EQ(game->Lists().GetCardBatchList()[size_t(i)]->AnchoredPosition(), ui->Layout().GetBatchCardPosition(0, slots[size_t(i)]));
    }
    const int handCards[] = {2, 10, 13};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(IndexOf(game->Lists().GetCardList()[size_t(k)]), handCards[k]);
        // Hand places are worked out for the three cards that stay in the hand, not for the five
        // dealt, so the two board cards leave no gap.
        EXPECT_EQ(game->Lists().GetCardList()[size_t(k)]->AnchoredPosition(), ui->Layout().GetCardPosition(0, 3, k));
    }
}

TEST_F(DuelTest, FaceDownCardsAndDefencePosition) {
    // Card 12 is set face down on the board but shown face up in the hand.
    const std::vector<int> slots{7, -1};
    game->Dealer().CreateNewCard(0, 2, ui->Layout().GetBoard(), {12, 27}, &slots);
    EXPECT_FALSE(IsFaceUp(game->Lists().GetCardBatchList()[0].get()));
    EXPECT_TRUE(IsFaceUp(game->Lists().GetCardList()[0].get()));
    // Defence turns a board card a quarter turn clockwise; a hand card's flag changes nothing.
    game->Lists().RemoveCards();
    const std::vector<int> slots2{2, -1};
    const std::vector<bool> def{true, true};
    game->Dealer().CreateNewCard(0, 2, ui->Layout().GetBoard(), {23, 19}, &slots2, &def);
    EXPECT_EQ(game->Lists().GetCardBatchList()[0]->LocalEuler(), pf::Vec3(0, 0, -90));
    // Dealing straight into defence leaves this card face up, whereas PlacementAttitudes expects a
    // player's card placed from the hand in defence to lie face down. The two paths must not be
    // merged without keeping that difference.
    EXPECT_TRUE(IsFaceUp(game->Lists().GetCardBatchList()[0].get()));
    EXPECT_EQ(game->Lists().GetCardList()[0]->LocalEuler(), pf::Vec3(0, 0, 0));
}

TEST_F(DuelTest, ListOperations) {
    game->Dealer().CreateNewCard(0, 4, ui->Layout().GetBoard(), {5, 6, 7, 10});
    EXPECT_EQ(game->Lists().GetFindIndexToList(game->Lists().GetCardList(), 10), 3);
    // A missing card gives -99 rather than the usual -1, so a caller that compares with -1 would
    // miss it.
    EXPECT_EQ(game->Lists().GetFindIndexToList(game->Lists().GetCardList(), 11), -99);
    pf::NodeRef extra = engine.Instantiate(*assets->Prefab(Pref::Card), ui->Layout().GetBoard());
    // Four cards less the last leaves three, so the card filed next sits at index 3 and is renamed
    // "3". AddList takes the name from the place in the list.
    game->Lists().GetCardList().pop_back();
    game->Lists().AddList(game->Lists().GetCardList(), extra);
    EXPECT_EQ(extra->Name(), "3");
    // Graveyard cards stack, each later one above the earlier.
    pf::NodeRef a = game->Lists().GetCardList()[0], b = game->Lists().GetCardList()[1];
    game->Lists().AddGraveList(0, a);
    // The higher order is drawn on top, so a face order above the cover order means face up. The
    // first grave card gets -6 and -5, the second -1 and 0: each new card moves up by five.
    EXPECT_EQ(CoverOrder(a.get()), -6);
    EXPECT_EQ(FaceOrder(a.get()), -5);
    // Joining the graveyard switches the card's component off, while a card dealt onto a slot
    // keeps it on.
    EXPECT_FALSE(a->Get<ScCard>()->Enabled());
    game->Lists().AddGraveList(0, b);
    EXPECT_EQ(CoverOrder(b.get()), -1);
    EXPECT_EQ(FaceOrder(b.get()), 0);
    // A destroyed temporary object stays listed and a later clearing passes over it.
    game->Lists().GetTempObjList().push_back(extra);
    // Removal destroys the node but keeps its list entry, so the indices of the other entries do
    // not shift. The reference then tests false, which is how later code can tell that the object
    // is gone.
    game->Lists().RemoveTempObjList(0);
    EXPECT_FALSE(extra);
    EXPECT_EQ(game->Lists().GetTempObjList().size(), 1u);
    game->Lists().DeleteList(game->Lists().GetTempObjList());
    EXPECT_TRUE(game->Lists().GetTempObjList().empty());
    // The list is empty by now, so index 0 is out of range and has to surface as a ScriptFault
    // instead of an unchecked access.
    EXPECT_THROW(game->Lists().RemoveTempObjList(0), pf::ScriptFault);
}

// However many cards a graveyard holds, each one joining it is drawn over the one before and
// every card stays under the popup layer.
TEST_F(DuelTest, AGraveyardPileOfAnySizeStaysUnderThePopups) {
    // Fresh takes the deck first and the state second, the reverse of the Session constructor used
    // by the walkthrough tests.
    Fresh(1, 58);
    const int popups = Find("Popup")->Get<pf::Canvas>()->sortingOrder;
    const pf::Node* root = Find("Popup")->Parent();
    for (int player : {0, 1}) {
        game->Lists().RemoveCards();
        std::vector<pf::NodeRef> pile;
        // If the cards joined the pile in the order they were created, their order under the board
        // could pass for pile order. Moving the sixth card to the end separates the two, so the
        // drawing check below depends on the order of filing.
        for (int i = 0; i < 40; ++i) pile.push_back(engine.Instantiate(*assets->Prefab(Pref::Card), ui->Layout().GetBoard()));
        // A card of the board from early on joins the pile last, as a destroyed monster does.
        std::rotate(pile.begin() + 5, pile.begin() + 6, pile.end());
        for (int i = 0; i < 40; ++i) {
            game->Lists().AddGraveList(player, pile[size_t(i)]);
            EXPECT_TRUE(IsFaceUp(pile[size_t(i)].get())) << i;
            // Every layer of the card is compared, not just its face, and the bound is strict:
            // sharing the popup's sorting order would not be enough to keep the card below it.
            for (int order : GetLayerOrders(pile[size_t(i)].get())) EXPECT_LT(order, popups) << player << " card " << i;
        }
        // Orders alone do not settle what covers what, so the real drawing sequence is built and
        // the place of each face in it is compared. A later place means drawn over the earlier
        // ones.
        const std::vector<const pf::Graphic*> drawn = pf::BuildDrawOrder(root);
        auto at = [&drawn](const pf::NodeRef& c) {
            const pf::Graphic* face = CardPart(c.get(), "imgCard/imgBack")->Get<pf::Image>();
            return std::find(drawn.begin(), drawn.end(), face) - drawn.begin();
        };
        for (int i = 1; i < 40; ++i) EXPECT_GT(at(pile[size_t(i)]), at(pile[size_t(i - 1)])) << player << " card " << i;
    }
}

TEST_F(DuelTest, DealingFourCardsReportsAfterTheLastArrives) {
    int reports = 0;
    std::vector<int> leftDeck;  // frame at which each card starts to move
    pf::Subscription s = engine.scheduler.StartSignalled(
        [this](pf::Observer o) { return anim->DrawCard(o, 0, {5, 6, 7, 8}, 4, 0.25f); }, [&](bool) { ++reports; });
    // Slot 9 is the deck. A card counts as having left once it is more than 0.01 away from there,
    // which catches the first frame of its glide.
    const Point deck = ui->Layout().GetBatchCardPosition(0, 9);
    std::vector<bool> moved(4, false);
    int frame = 0;
    // The cap of 200 frames ends the loop if the routine never reports, so the test fails at the
    // assertion below instead of hanging.
    while (reports == 0 && frame < 200) {
        Step();
        ++frame;
        for (int i = 0; i < 4; ++i) {
            // All four entries are read from the first frame on, so DrawCard must put every card
            // in the hand list before its waits begin, not one by one as they leave the deck.
            pf::Node* c = game->Lists().GetCardList()[size_t(i)].get();
            if (!moved[size_t(i)] && pf::Distance(c->LocalPosition().xy(), deck) > 0.01f) {
                moved[size_t(i)] = true;
                leftDeck.push_back(frame);
            }
        }
    }
    ASSERT_EQ(reports, 1);
    // Each wait is 7.5 frames long and the spare half frame is not carried into the next one. The
    // cards leave on frames 8, 16, 24 and 32; a running total would give 8, 15, 23 and 30.
    ASSERT_EQ(leftDeck.size(), 4u);
    // Each 0.25 s wait ends on the first frame at or after it: 8 frames of 1/30 s.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(leftDeck[size_t(i)], 8 * (i + 1)) << i;
    for (int i = 0; i < 4; ++i) {
        pf::Node* c = game->Lists().GetCardList()[size_t(i)].get();
        EXPECT_EQ(c->Parent(), ui->Layout().GetCardLayout(0));
        EXPECT_TRUE(IsFaceUp(c));
        // The cards now hang under the hand layout, so their local positions are relative to it.
        // The world position is what can be compared with the board-based hand place.
        EXPECT_NEAR(c->WorldPosition().x, ui->Layout().GetCardPosition(0, 4, i).x, 0.5);
    }
    EXPECT_EQ(ui->Layout().TempCardPositions().size(), 4u);
}

TEST_F(DuelTest, DrawingIntoAHandReportsWithoutWaitingForTheGlide) {
    game->Dealer().CreateNewCard(0, 4, ui->Layout().GetBoard(), {5, 6, 7, 8});
    int reports = 0;
    pf::Subscription s = engine.scheduler.StartSignalled(
        [this](pf::Observer o) { return anim->DrawCard(o, 0, {4}, 1, 0.0f); }, [&](bool) { ++reports; });
    // A wait of zero still yields once, so nothing is reported inside the starting call.
    // BatchCardToBoard behaves differently: with no delay it finishes before StartSignalled
    // returns.
    EXPECT_EQ(reports, 0);
    Step();  // a wait of 0 s lasts until the next frame
    EXPECT_EQ(reports, 1);
    pf::Node* card = game->Lists().GetCardList()[4].get();
    EXPECT_EQ(card->Parent(), ui->Layout().GetBoard());
    // The report comes when the glide begins, so a listener may run while the card is still on its
    // way and must not count on its final position.
    EXPECT_GT(pf::Distance(card->LocalPosition().xy(), ui->Layout().GetCardPosition(0, 5, 4)), 1.0f);  // still gliding
    Step(60);
    EXPECT_NEAR(card->LocalPosition().x, ui->Layout().GetCardPosition(0, 5, 4).x, 0.01);
    // Unlike the four-card deal, a card drawn into an existing hand stays a child of the board
    // after its glide.
    EXPECT_EQ(card->Parent(), ui->Layout().GetBoard());
    // The cards already in the hand did not move.
    EXPECT_EQ(game->Lists().GetCardList()[0]->AnchoredPosition(), ui->Layout().GetCardPosition(0, 4, 0));
}

TEST_F(DuelTest, ComputerCardsKeepTheirDealingOrdersAndStayFaceDown) {
    pf::Subscription s = engine.scheduler.StartSignalled(
        [this](pf::Observer o) { return anim->DrawCard(o, 1, {24, 22, 20, 18}, 4, 0.25f); }, nullptr);
    // Two seconds outlast the four waits, which end on frame 32, and the glide of the last card.
    Step(60);
    for (int i = 0; i < 4; ++i) {
        pf::Node* c = game->Lists().GetComputerCardList()[size_t(i)].get();
        // Each card takes a pair of orders with the cover above the face: -10 and -11 for the
        // first, -16 and -17 for the fourth. The pairs do not overlap, so one card's face cannot
        // slip between the layers of another.
        EXPECT_EQ(CoverOrder(c), -10 - 2 * i);
        EXPECT_EQ(FaceOrder(c), -11 - 2 * i);
        EXPECT_EQ(CardPart(c, "imgCard")->LocalEuler(), pf::Vec3(0, 0, 0));  // never turned
    }
}

TEST_F(DuelTest, PlayerCardsTurnFaceUpAtTheMiddleOfTheirHalfTurn) {
    pf::Subscription s = engine.scheduler.StartSignalled(
        [this](pf::Observer o) { return anim->DrawCard(o, 0, {5}, 1, 0.0f); }, nullptr);
    Step();  // the glide starts
    pf::Node* c = game->Lists().GetCardList()[0].get();
    // The player's card starts with the same orders as the computer's first card. What shows its
    // face later is an exchange of the layer orders during the turn.
    EXPECT_EQ(CoverOrder(c), -10);
    EXPECT_EQ(FaceOrder(c), -11);
    // Out-quad reaches half way when 1 - (1 - t)^2 = 0.5, at t = 0.293. Over 0.5 s that is 0.146
    // s, or 4.4 frames, so the swap is first seen on the fifth frame. Swapping there hides the
    // change, because the card is then edge-on.
    int turnedAt = -1;
    for (int f = 1; f <= 20 && turnedAt < 0; ++f) {
        Step();
        if (IsFaceUp(c)) turnedAt = f;
    }
    ASSERT_GT(turnedAt, 0);
    EXPECT_GE(CardPart(c, "imgCard")->LocalEulerRead().y, 0.0f);
    // Out-quad over 0.5 s passes 90 degrees after about 0.15 s.
    EXPECT_NEAR(turnedAt, 5, 1);
    Step(20);
    EXPECT_EQ(CardPart(c, "imgCard")->LocalScale(), pf::Vec3(-1, 1, 1));
    EXPECT_NEAR(CardPart(c, "imgCard")->LocalEulerRead().y, 180.0f, 0.01f);  // mirrored and turned: reads right
}

// This overload takes one card number and explicit start and end points instead of dealing from
// the deck. The card it makes goes to the temporary list, so the hand must stay empty.
TEST_F(DuelTest, ACardFromTheGraveyardBackToTheDeckTurnsFaceDownAndIsFiledAsTemporary) {
    const Point grave = ui->Layout().GetBatchCardPosition(0, 4), deck = ui->Layout().GetBatchCardPosition(0, 9);
    int reports = 0;
    pf::Subscription s = engine.scheduler.StartSignalled(
        [=, this](pf::Observer o) { return anim->DrawCard(o, 0, 3, grave, deck, true, 0.0f); }, [&](bool) { ++reports; });
    Step();
    // A draw into a hand has already reported by this frame; this one has to report later.
    ASSERT_EQ(reports, 0);
    Step(60);
    EXPECT_EQ(reports, 1);
    ASSERT_EQ(game->Lists().GetTempObjList().size(), 1u);
    EXPECT_TRUE(game->Lists().GetCardList().empty());
    EXPECT_FALSE(IsFaceUp(game->Lists().GetTempObjList()[0].get()));
}

TEST_F(DuelTest, MovePositionCoversAShareOfTheWayEachFrameAndReportsWithoutSnapping) {
    auto n = pf::Node::Create("panel");
    engine.Root()->AddChild(n);
    // The callback reads frame by reference, so it must be set before the start: a report made
    // inside the starting call would then record 0.
    int reportedAt = -1, frame = 0;
    pf::Subscription s = engine.scheduler.StartSignalled(
        [this, r = n->GetRef()](pf::Observer o) { return anim->MovePosition(o, r, 1, 100, 10); },
        [&](bool) { reportedAt = frame; });
    // The first step ran inside the start (frame 0); 14 moves in all.
    for (frame = 1; frame <= 20 && reportedAt < 0; ++frame) Step();
    // Speed 10 times a frame of 1/30 s covers a third of the remaining way. After 14 moves 100 *
    // (2/3)^14 = 0.34 is left, and that rest stays, because the routine reports without placing
    // the node on its target. The moves run on frames 0 to 13 and the report follows on frame 14.
    EXPECT_EQ(reportedAt, 14);  // the 15th frame counting the starting one
    EXPECT_NEAR(n->AnchoredPosition().x, 100.0 - 0.34, 0.01);
}

TEST_F(DuelTest, PlacementWithNoDelayFilesTheCardInsideTheStartingCall) {
    Fresh(0, 8);
    game->Dealer().CreateNewCard(0, 3, ui->Layout().GetBoard(), {5, 6, 7});
    pf::NodeRef card = game->Lists().GetCardList()[1];
    bool reported = false;
    pf::Subscription s = engine.scheduler.StartSignalled(
        [this, card](pf::Observer o) { return anim->BatchCardToBoard(o, card, 0, 2, 0.0f, false); },
        [&](bool) { reported = true; });
    // No Step comes before these checks: the slot number, both lists and the start position must
    // all be set by the starting call itself.
    EXPECT_TRUE(reported);
    EXPECT_EQ(card->Get<ScCard>()->dropPosNum, 2);
    EXPECT_EQ(game->Lists().GetCardList().size(), 2u);
    ASSERT_EQ(game->Lists().GetCardBatchList().size(), 1u);
    EXPECT_EQ(game->Lists().GetCardBatchList()[0], card);
    const Point slot = ui->Layout().GetBatchCardPosition(0, 2);
    // The card is first put 30 above its slot and then drops onto it, so code that reads the
    // position at the moment of the report does not yet see the resting place.
    EXPECT_EQ(card->LocalPosition(), pf::Vec3(slot.x, slot.y + 30, 0));
    EXPECT_NE(ui->Layout().GetBatchCardLayout(0, 2)->FindPath("prefSummonEff"), nullptr);
    EXPECT_EQ(Events("sound").back()["index"], ScConst::SUMMON);
    Step(6);
    EXPECT_NEAR(card->LocalPosition().y, slot.y, 0.01);
    EXPECT_TRUE(IsFaceUp(card.get()));
}

TEST_F(DuelTest, PlacementAttitudes) {
    struct Case {
        int player, cardIndex;
        bool def;
        bool faceUp;
        float rot;
    };
    // Card 5 lies face down because it is placed in defence, while 27 and 12 do so without
    // defence, because of which cards they are. Card 6 and the computer's 20 stay face up. The
    // quarter turn comes from the defence flag alone, not from lying face down.
    const Case cases[] = {{0, 5, true, false, -90}, {0, 27, false, false, 0}, {0, 12, false, false, 0},
                          {0, 6, false, true, 0},   {1, 20, false, true, 0}};
    for (const Case& c : cases) {
        // The lists are emptied for every case, because the test takes the first hand card and
        // expects exactly one card on the board.
        game->Lists().RemoveCards();
        game->Dealer().CreateNewCard(c.player, 1, ui->Layout().GetBoard(), {c.cardIndex});
        pf::NodeRef card = game->Lists().HandOf(c.player)[0];
        pf::Subscription s = engine.scheduler.StartSignalled(
            [this, card, c](pf::Observer o) { return anim->BatchCardToBoard(o, card, c.player, 7, 0.0f, c.def); }, nullptr);
        EXPECT_EQ(IsFaceUp(card.get()), c.faceUp) << c.cardIndex;
        EXPECT_EQ(card->LocalEuler().z, c.rot) << c.cardIndex;
        EXPECT_EQ(game->Lists().BoardOf(c.player).size(), 1u);
        EXPECT_TRUE(game->Lists().HandOf(c.player).empty());
        // Placement leaves the player's card unmirrored, although a drawn card ends its turn with
        // x mirrored. The computer's card keeps the double mirroring it was dealt with.
        EXPECT_EQ(CardPart(card.get(), "imgCard")->LocalScale(),
                  c.player ? pf::Vec3(-1, -1, 1) : pf::Vec3(1, 1, 1));
    }
}

TEST_F(DuelTest, ScaleUpAndFlip) {
    pf::Node* img = popup->GetImgScaleUpCard();
    bool reported = false;
    pf::Subscription s = engine.scheduler.StartSignalled(
        [this, r = img->GetRef()](pf::Observer o) {
            return anim->ScaleUpCard(o, r, {-144, -608}, {0, 350}, 4.5f, 0.5f, 0.0f);
        },
        [&](bool) { reported = true; });
    EXPECT_FALSE(reported);
    // The start position is set inside the starting call, before the first frame, so the image is
    // not seen at its old place.
    EXPECT_EQ(img->AnchoredPosition(), Point(-144, -608));
    Step();
    // The report marks the start of the growth, not its end: it comes after one frame, while the
    // 0.5 s animation needs the 15 further frames stepped below.
    EXPECT_TRUE(reported);
    Step(15);
    EXPECT_NEAR(img->LocalScale().x, 4.5f, 1e-4);
    EXPECT_NEAR(img->LocalPosition().y, 350, 1e-3);
    game->Dealer().CreateNewCard(0, 2, ui->Layout().GetBoard(), {5, 6});
    pf::Subscription f = engine.scheduler.StartSignalled(
        [this](pf::Observer o) { return anim->FlipCard(o, 0, 1, false); }, nullptr);
    EXPECT_TRUE(IsFaceUp(game->Lists().GetCardList()[1].get()));
    Step();
    // The second card is flipped, index 1, and the change shows one frame after the start, not
    // within it.
    EXPECT_FALSE(IsFaceUp(game->Lists().GetCardList()[1].get()));
}

TEST_F(DuelTest, TwoQuickTouchesOnTheArmedDeckDrawOneCardAndAdvanceOnce) {
    Fresh(0, 5);
    game->Dealer().CreateNewCard(0, 4, ui->Layout().GetBoard(), {5, 6, 7, 8});
    ui->Touch().SetPossibleDrawCard(true);
    anim->SetBtnDrawCard(0, {4});
    const pf::Vec2 deck = ScreenOf(ui->Layout().GetBatchCard(0, 9));
    Tap(deck);
    // The second touch comes before the drawn card has settled. If it counted as well, the hand
    // would reach six cards and the state would go from 5 to 7 instead of 6.
    Tap(deck);
    Step(30);
    EXPECT_EQ(game->Lists().GetCardList().size(), 5u);
    EXPECT_EQ(game->GetStateNum(), 6);
    // Arming the computer's deck changes nothing.
    pf::Button* b = ui->Layout().GetBatchCard(0, 9)->Get<pf::Button>();
    // The count is taken on the player's own deck button, so this shows that arming for player 1
    // adds no listener there.
    const int before = b->ListenerCount();
    anim->SetBtnDrawCard(1, {9});
    EXPECT_EQ(b->ListenerCount(), before);
}

TEST_F(DuelTest, TheVerticalDrawFallsStraightDownAndFilesTheCardInTheHand) {
    Fresh(0, 30);
    ui->Touch().SetPossibleDrawCard(true);
    anim->SetBtnDrawCardVertical(0, {3});
    Tap(ScreenOf(ui->Layout().GetBatchCard(0, 9)));
    Step(60);
    ASSERT_EQ(game->Lists().GetCardList().size(), 1u);
    pf::Node* c = game->Lists().GetCardList()[0].get();
    EXPECT_EQ(c->Parent(), ui->Layout().GetCardLayout(0));
    // The card comes to rest 300 below the deck. It hangs under the hand layout by then, so the
    // height is read in world coordinates.
    EXPECT_NEAR(c->WorldPosition().y, ui->Layout().GetBatchCardPosition(0, 9).y - 300, 0.5);
    EXPECT_EQ(game->GetStateNum(), 31);
}

TEST_F(DuelTest, EffectsOnSlotsAndBesideHands) {
    ui->SetMenu(ScConst::GAME);  // effects count down once they are shown
    // The last argument chooses the sound, and -1 means none, which is why no sound event exists
    // yet. The same call with ATTACK then produces one.
    pf::NodeRef slotEff = ui->Effects().CreateEff(assets->Prefab(Pref::HitEff), 1, 7, -1);
    EXPECT_EQ(slotEff->Parent(), ui->Layout().GetBatchCardLayout(1, 7));
    EXPECT_EQ(slotEff->LocalPosition(), pf::Vec3(0, 0, -100));
    EXPECT_EQ(slotEff->LocalScale(), pf::Vec3(150, 150, 150));
    EXPECT_TRUE(Events("sound").empty());
    ui->Effects().CreateEff(assets->Prefab(Pref::HitEff), 1, 7, ScConst::ATTACK);
    EXPECT_EQ(Events("sound").back()["index"], ScConst::ATTACK);
    // Slot -1 puts the effect beside the hand instead of on a slot: 698 below the centre for the
    // player and 698 above it for the computer, at twice the scale used on a slot.
    pf::NodeRef handEff = ui->Effects().CreateEff(assets->Prefab(Pref::HitEff), 0, -1);
    EXPECT_EQ(handEff->LocalPosition(), pf::Vec3(0, -698, 0));
    EXPECT_EQ(handEff->LocalScale(), pf::Vec3(300, 300, 300));
    EXPECT_EQ(ui->Effects().CreateEff(assets->Prefab(Pref::HitEff), 1, -1)->LocalPosition(), pf::Vec3(0, 698, 0));
    Step(90);  // effects remove themselves
    EXPECT_FALSE(slotEff);
    EXPECT_FALSE(handEff);
    ui->Effects().CreateBorderCard(0, 3);
    ASSERT_EQ(game->Lists().GetTempObjList().size(), 1u);
    // The border is filed as a temporary object, so clearing that list takes it away too. It hangs
    // under the popup, yet uses the board position of slot 3.
    EXPECT_EQ(game->Lists().GetTempObjList()[0]->Parent(), popup->GetPopup());
    EXPECT_EQ(game->Lists().GetTempObjList()[0]->AnchoredPosition(), ui->Layout().GetBatchCardPosition(0, 3));
}

TEST_F(DuelTest, HintArrowsFollowTheirTable) {
    Fresh(1, 8);
    game->Dealer().CreateNewCard(0, 5, ui->Layout().GetBoard(), {18, 21, 23, 19, 15});
    game->Context().cards.ShowArrow();
    int shown = 0;
    std::vector<float> ends;
    for (auto& c : game->Lists().GetCardList()) {
        // The arrow is read without a null check, so every dealt card must own one. A card without
        // a hint keeps its arrow inactive rather than lacking it.
        pf::Node* a = c->Get<ScCard>()->arrow.get();
        if (!a->ActiveSelf()) continue;
        ++shown;
        auto* arrow = a->Get<pf::CurvedArrow>();
        EXPECT_EQ(arrow->start, pf::Vec3(0, 0, -50));
        ends.push_back(arrow->end.x);
    }
    EXPECT_EQ(shown, 2);
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_NEAR(ends[1] - ends[0], 17, 1e-4);
    // Deck 0 has no arrows in state 10.
    Fresh(0, 10);
    const std::vector<int> computerSlots{7, 6};
    game->Dealer().CreateNewCard(1, 2, ui->Layout().GetBoard(), {20, 22}, &computerSlots);
    game->Context().cards.ShowArrow();
    for (auto& c : game->Lists().GetComputerCardBatchList()) EXPECT_FALSE(c->Get<ScCard>()->arrow->ActiveSelf());
}

// An arrow whose end lies beyond the screen is drawn in along its own line until its head is on
// screen; one that ends on screen keeps its end.
TEST_F(DuelTest, AnArrowHeadStaysOnTheScreen) {
    Fresh(0, 26);
    const std::vector<int> slots{7};
    game->Dealer().CreateNewCard(1, 1, ui->Layout().GetBoard(), {16}, &slots);
    pf::Node* a = game->Lists().GetComputerCardBatchList()[0]->Get<ScCard>()->arrow.get();
    auto* arrow = a->Get<pf::CurvedArrow>();
    const pf::Vec2 screen = engine.CanvasSize();
    struct Case {
        // The end is given in the card's own space, the same space as the arrow's start, and only
        // the matrix below turns it into a place on the screen.
        Point end;
        bool kept;
    };
    const Case cases[] = {{{0, -200}, true}, {{0, -750}, false}, {{-600, -100}, false}, {{300, 1200}, false}};
    for (const Case& c : cases) {
        ui->Effects().PointArrow(a, c.end);
        EXPECT_EQ(arrow->start, pf::Vec3(0, 0, -50));
        EXPECT_FLOAT_EQ(arrow->end.z, -50);
        const Point end = arrow->end.xy();
        if (c.kept) {
            EXPECT_EQ(end, c.end);
            continue;
        }
        // Drawn in along the same line, with the head inside the screen's edge.
        EXPECT_NEAR(end.x * c.end.y - end.y * c.end.x, 0, 1e-2) << c.end.x << "," << c.end.y;
        // A zero cross product shows only that both ends lie on one line through the origin. This
        // comparison adds that the end was pulled in and not pushed out.
        EXPECT_LT(std::abs(end.x) + std::abs(end.y), std::abs(c.end.x) + std::abs(c.end.y));
        const pf::Vec3 tip = a->WorldMatrix().Apply(arrow->end);
        EXPECT_LE(std::abs(tip.x), screen.x * 0.5f - 30) << c.end.x << "," << c.end.y;
        EXPECT_LE(std::abs(tip.y), screen.y * 0.5f - 30) << c.end.x << "," << c.end.y;
        // Together with the two limits above, this puts the head between 30 and 41 units inside
        // the nearer edge. Without it, an arrow shortened almost to nothing would also pass.
        EXPECT_GE(std::max(std::abs(tip.x) - screen.x * 0.5f, std::abs(tip.y) - screen.y * 0.5f), -41)
            << "drawn in no further than needed";
    }
}

TEST_F(DuelTest, ScriptBindingReplacesListenersAndShowsTheFirstLine) {
    popup->SetScript(3);
    popup->SetScript(3);
    pf::Button* b = popup->GetPopupType(ScConst::POPUP_SCRIPT)->Get<pf::Button>();
    // Binding the same block twice must leave one listener. With two, a single touch would run the
    // block's action twice and could skip a line or a state.
    EXPECT_EQ(b->ListenerCount(), 1);
    EXPECT_EQ(popup->ScriptText(), data->GetPopupText(3, 0));
    EXPECT_EQ(popup->GetNowScript(), 3);
    // Deck 0 (also before the choice): block 6's touch shows the end-phase banner and moves on;
    // in deck 1 the same block advances through its lines.
    game->SetStateNum(8);
    popup->SetScript(6);
    popup->ShowPopup(ScConst::POPUP_SCRIPT, -1);
    TapNode("Script");
    EXPECT_EQ(game->GetStateNum(), 9);
    EXPECT_EQ(popup->ShownTypes(), std::vector<int>{ScConst::POPUP_PHASE});
    Fresh(1, 6);
    popup->SetScript(6);
    popup->ShowPopup(ScConst::POPUP_SCRIPT, -1);
    TapNode("Script");
    // In deck 1 the touch changes the line from 0 to 1 and leaves the state alone, so the duel
    // does not move on while the block still has text.
    EXPECT_EQ(game->GetStateNum(), 6);
    EXPECT_EQ(popup->ScriptText(), data->GetPopupText(6, 1));
}

TEST_F(DuelTest, Block19ShowsTheDiscardAndMovesOnTwoSecondsLater) {
    Fresh(0, 22);
    game->Dealer().CreateNewCard(1, 3, ui->Layout().GetBoard(), {24, 22, 20});
    popup->SetScript(19);
    popup->ShowPopup(ScConst::POPUP_SCRIPT, -1);
    TapNode("Script");
    EXPECT_FALSE(popup->IsPopupActive());
    // At 30 frames a second two seconds are 60 frames. The state is checked at 57 and again at 60,
    // which bounds the delay from both sides with a little room for rounding.
    Step(57);
    EXPECT_EQ(game->GetStateNum(), 22);
    Step(3);
    EXPECT_EQ(game->GetStateNum(), 23);
    EXPECT_EQ(game->Lists().GetComputerCardGraveList().size(), 3u);
}

TEST_F(DuelTest, QueryListsEveryCardWithItsSlotFaceAndScreenCentre) {
    const std::vector<int> slots{2, -1};
    game->Dealer().CreateNewCard(0, 2, ui->Layout().GetBoard(), {6, 5}, &slots);
    nlohmann::json f = tutorial.Facts();
    ASSERT_EQ(f["board"].size(), 1u);
    EXPECT_EQ(f["board"][0]["card"], 6);
    EXPECT_EQ(f["board"][0]["slot"], 2);
    EXPECT_EQ(f["board"][0]["face_up"], true);
    EXPECT_EQ(f["hand"][0]["center"], nlohmann::json::array({360.0, 1248.0}));
    // All ten slots are listed, whether a card lies there or not. Here only slot 2 is taken, and
    // slot 9, the deck, still reports its centre.
    ASSERT_EQ(f["slots"]["player"].size(), 10u);
    EXPECT_EQ(f["slots"]["player"][9]["center"], nlohmann::json::array({656.0, 995.0}));
    EXPECT_EQ(f["temp_count"], 0);
}
