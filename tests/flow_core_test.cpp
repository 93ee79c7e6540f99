// The game manager's state frame, deck choice, reset and restart, test mode and debug keys.
#include "tests/duel_fixture.h"

using namespace duel;
using duel_test::DuelTest;

namespace {

// The sprite name the game background shows.
std::string Background(ScUIManager* ui) { return ui->GetGameBackground()->SpriteName(); }

// Half a second, then one step counted and the end reported.
pf::Routine HalfSecond(pf::Observer done, int* steps) {
    co_await pf::Wait(0.5f);
    ++*steps;
    done.Report(true);
}

}  // namespace

TEST_F(DuelTest, FirstFrameEntersTheTitleState) {
    EXPECT_EQ(game->GetStateNum(), 0);
    EXPECT_EQ(game->GetPrevStateNum(), 0);
    EXPECT_EQ(Find("txNow")->Get<pf::Text>()->text, "0");
    EXPECT_EQ(Background(ui), assets->GetPrefSpBackground(0)->name);
    EXPECT_FALSE(game->Look().GetDrawCard()[0]);
    EXPECT_FALSE(game->Look().GetDrawCard()[1]);
    EXPECT_FALSE(Shown("Players"));
    EXPECT_FALSE(Shown("txTurn"));
    EXPECT_TRUE(Shown("Title"));
    EXPECT_FALSE(Shown("Game"));
    // "txTouch" is hidden at first and appears after a second.
    EXPECT_FALSE(Shown("txTouch"));
    Step(29);
    EXPECT_FALSE(Shown("txTouch"));
    Step(1);
    EXPECT_TRUE(Shown("txTouch"));
    ASSERT_FALSE(Events("state").empty());
    EXPECT_EQ(Events("state")[0]["state"], 0);
}

TEST_F(DuelTest, TheBoardLookReadsTheStateNumberTheCallerLeft) {
    // NextState writes the new number first; a direct SetState leaves the old one until the end.
    game->SetStateNum(8);
    game->NextState();  // SetUI sees 9: deck 0's second turn, the computer's
    EXPECT_EQ(ui->GetComputerTurn()->ActiveSelf(), true);
    EXPECT_EQ(Find("txTurn")->Get<pf::Text>()->text, "TURN 2");
    game->SetStateNum(8);
    game->SetState(9);  // SetUI sees 8: still turn 1
    EXPECT_EQ(ui->GetComputerTurn()->ActiveSelf(), false);
    EXPECT_EQ(Find("txTurn")->Get<pf::Text>()->text, "TURN 1");
    EXPECT_EQ(game->GetStateNum(), 9);
}

TEST_F(DuelTest, TurnNumberAndComputerTurnMarkerByDeck) {
    struct Case {
        int deck, state, turn;
        bool marker;
    };
    const Case cases[] = {{0, 8, 1, false},  {0, 9, 2, true},   {0, 12, 3, false}, {0, 21, 4, true},
                          {0, 27, 4, false}, {0, 28, 5, false}, {0, 39, 6, true},  {0, 47, 7, false},
                          {0, 63, 7, false}, {1, 10, 1, false}, {1, 11, 2, true},  {1, 16, 3, false},
                          {1, 28, 4, true},  {1, 37, 5, false}, {1, 47, 6, true},  {1, 54, 7, false}};
    for (const Case& c : cases) {
        game->SetDeckType(c.deck);
        game->SetStateNum(c.state);
        game->Look().SetUI(game->GetStateNum(), game->GetDeckType());
        EXPECT_EQ(Find("txTurn")->Get<pf::Text>()->text, "TURN " + std::to_string(c.turn)) << c.deck << "/" << c.state;
        EXPECT_EQ(ui->GetComputerTurn()->ActiveSelf(), c.marker) << c.deck << "/" << c.state;
    }
}

TEST_F(DuelTest, DeckPilesExistFromState4AndExactlyOnePairAtATime) {
    game->SetStateNum(3);
    game->Look().SetUI(game->GetStateNum(), game->GetDeckType());
    EXPECT_FALSE(game->Look().GetDrawCard()[0]);
    for (int s : {4, 5, 6}) {
        game->SetStateNum(s);
        game->Look().SetUI(game->GetStateNum(), game->GetDeckType());
    }
    int piles = 0;
    for (auto& c : ui->Layout().GetBoard()->Children())
        if (c->Name() == "PlayerDeck" || c->Name() == "ComputerDeck") ++piles;
    EXPECT_EQ(piles, 2);
    pf::Node* player = game->Look().GetDrawCard()[0].get();
    pf::Node* computer = game->Look().GetDrawCard()[1].get();
    ASSERT_TRUE(player && computer);
    EXPECT_EQ(player->AnchoredPosition(), ui->Layout().GetBatchCardPosition(0, 9));
    EXPECT_EQ(computer->AnchoredPosition(), ui->Layout().GetBatchCardPosition(1, 0));
    EXPECT_EQ(CoverOrder(player), -50);
    EXPECT_FALSE(CardPart(player, "imgCard/imgBack")->ActiveSelf());
    EXPECT_EQ(CardPart(computer, "imgCard")->LocalScale(), pf::Vec3(-1, -1, 1));
    game->SetStateNum(2);
    game->Look().SetUI(game->GetStateNum(), game->GetDeckType());
    EXPECT_FALSE(game->Look().GetDrawCard()[0]);
}

TEST_F(DuelTest, PopupRootStaysForStates0And9AndClosesForOthers) {
    popup->ShowPopup(ScConst::POPUP_SCRIPT, -1);
    game->SetState(9);
    EXPECT_TRUE(popup->IsPopupActive());
    game->SetState(10);
    EXPECT_FALSE(popup->IsPopupActive());
}

TEST_F(DuelTest, AStateChangeCancelsTimedStepsButNotPlainRoutines) {
    bool stepRan = false, routineRan = false;
    game->Scope().After(100, [&] { stepRan = true; });
    game->Scope().Start([](bool& flag) -> pf::Routine {
        co_await pf::Wait(0.1);
        flag = true;
    }(routineRan));
    game->NextState();
    Step(6);
    EXPECT_FALSE(stepRan);
    EXPECT_TRUE(routineRan);
}

TEST_F(DuelTest, DeckChoiceSetsTheBoardLookAndEntersState4) {
    game->SetDeckType(1);
    EXPECT_EQ(game->GetStateNum(), 4);
    EXPECT_EQ(game->GetPrevStateNum(), 4);
    EXPECT_EQ(game->GetDeckType(), 1);
    EXPECT_EQ(Background(ui), assets->GetPrefSpBackground(3)->name);
    EXPECT_EQ(ui->GetPlayerBoard(0)->SpriteName(), assets->GetPrefSpBoard2(0)->name);
    EXPECT_EQ(ui->GetPlayerBoard(1)->SpriteName(), assets->GetPrefSpBoard(1)->name);
    pf::Node* phase = popup->GetPopupType(ScConst::POPUP_PHASE);
    EXPECT_EQ(phase->FindPath("imgPhase")->Get<pf::Image>()->SpriteName(), assets->GetPrefSpPhaseBorder(1)->name);
    EXPECT_EQ(phase->FindPath("imgPhase/imgOut")->Get<pf::Image>()->SpriteName(), assets->GetPrefSpPhaseIn(1)->name);
    game->SetDeckType(0);
    EXPECT_EQ(Background(ui), assets->GetPrefSpBackground(1)->name);
    EXPECT_EQ(ui->GetPlayerBoard(0)->SpriteName(), assets->GetPrefSpBoard(0)->name);
    EXPECT_EQ(ui->GetPlayerBoard(1)->SpriteName(), assets->GetPrefSpBoard2(1)->name);
    // Another value changes no picture but still enters state 4 with that deck.
    game->SetDeckType(7);
    EXPECT_EQ(game->GetDeckType(), 7);
    EXPECT_EQ(ui->GetPlayerBoard(0)->SpriteName(), assets->GetPrefSpBoard(0)->name);
}

TEST_F(DuelTest, TheDeckChoicePopupButtonsPickADeck) {
    game->SetStateNum(2);
    popup->ShowPopup(ScConst::POPUP_SELECT_DECK, -1);
    TapNode("btnSelect_N");
    EXPECT_EQ(game->GetDeckType(), 1);
    EXPECT_EQ(game->GetStateNum(), 4);
}

TEST_F(DuelTest, RestartReturnsToTheTitleWithEverythingReset) {
    game->SetDeckType(0);
    game->Dealer().CreateNewCard(0, 3, ui->Layout().GetCardLayout(0), {5, 6, 7});
    ui->Life().SetHaveLP(1, -600);
    game->SetCompletedBatchCard(true);
    game->Scope().Arm(*ui->Layout().GetBatchCard(0, 3)->Get<pf::Button>(), {[] {}});
    ui->GetBtnTouch()->SetEnabled(false);
    engine.clock.timeScale = 5;
    game->Reset().GameRestart();
    Step(6);  // 1,000 ms at time scale 5
    EXPECT_EQ(game->GetStateNum(), 0);
    EXPECT_EQ(game->GetDeckType(), -1);
    EXPECT_TRUE(game->Lists().GetCardList().empty());
    EXPECT_EQ(ui->Life().GetHaveLP(0), 8000);
    EXPECT_EQ(ui->Life().GetHaveLP(1), 8000);
    EXPECT_EQ(ui->Life().GetTxHaveLP(1)->text, "8000");
    EXPECT_FALSE(game->IsCompletedBatchCard());
    EXPECT_EQ(ui->Layout().GetBatchCard(0, 3)->Get<pf::Button>()->ListenerCount(), 0);
    EXPECT_TRUE(ui->GetBtnTouch()->Enabled());
    EXPECT_TRUE(Shown("Title"));
    EXPECT_DOUBLE_EQ(engine.clock.timeScale, 1.0);
}

TEST_F(DuelTest, AResetStopsEveryWaitSetStateStillWaiting) {
    game->SetStateNum(1);
    game->WaitSetState(2, 1.0f);
    game->Reset().ResetState();
    Step(40);
    EXPECT_EQ(game->GetStateNum(), 0);
}

TEST_F(DuelTest, TestModeWithoutADeckPlaysDeck0AndWritingTheNumberEntersTheState) {
    game->Test().SetTestMode(true);
    game->Test().RequestState(12);
    Step();
    EXPECT_EQ(game->GetStateNum(), 12);
    EXPECT_EQ(game->GetDeckType(), 0);
}

TEST_F(DuelTest, DebugKeysStepStatesAndChangeSpeed) {
    Key('T');
    EXPECT_EQ(game->GetStateNum(), 1);
    Key('Z');
    EXPECT_DOUBLE_EQ(engine.clock.timeScale, 5.0);
    Key('X');
    EXPECT_DOUBLE_EQ(engine.clock.timeScale, 1.0);
    for (int i = 0; i < 70; ++i) Key('T');  // T stops at the deck's victory
    EXPECT_EQ(game->GetStateNum(), 49);
    game->SetDeckType(1);
    for (int i = 0; i < 70; ++i) Key('T');
    EXPECT_EQ(game->GetStateNum(), 63);
    EXPECT_EQ(game->GetPrevStateNum(), 63);
}

TEST_F(DuelTest, TheTitleTouchStartsTheTutorialOnceUntilTheReset) {
    TapNode("imgTitleBackground");
    EXPECT_EQ(game->GetStateNum(), 1);
    ASSERT_FALSE(Events("sound").empty());
    EXPECT_EQ(Events("sound").back()["index"], ScConst::GAME_START);
    game->SetStateNum(0);
    game->SetState(0);
    TapNode("imgTitleBackground");
    EXPECT_EQ(game->GetStateNum(), 0);  // disabled until the reset
    game->Reset().ResetState();
    TapNode("imgTitleBackground");
    EXPECT_EQ(game->GetStateNum(), 1);
}

// An onward routine (the deck-to-graveyard glide) runs on across a state change, but what follows
// it is its state's: it runs only if that state is still current. A jump ends the routine itself.
TEST_F(DuelTest, AnOnwardRoutineRunsOnAndItsContinuationStaysWithItsState) {
    struct Case {
        const char* how;
        std::function<void()> meanwhile;
        int steps, continued;
    };
    const Case cases[] = {
        {"the state stays", [] {}, 1, 1},
        {"the state is left", [this] { game->Scope().EndState(); }, 1, 0},
        {"a jump", [this] { game->Scope().StopPlain(); }, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        int steps = 0, continued = 0;
        game->Scope().Onward([&steps](pf::Observer o) { return HalfSecond(o, &steps); }, [&continued] { ++continued; });
        c.meanwhile();
        Step(30);
        EXPECT_EQ(steps, c.steps);
        EXPECT_EQ(continued, c.continued);
    }
}

// A prompt belongs to the state that arms it: arming the same button again in the state replaces
// its listeners, leaving the state takes them away, switches the button on and its hit target off,
// and leaves what the button has for good (the deck's one-touch answer, which an arming once
// stripped). An arming made below the states (the deck draw) is the state's too.
TEST_F(DuelTest, APromptIsReplacedInItsStateAndEndsWithIt) {
    game->Dealer().CreateNewCard(0, 4, ui->Layout().GetBoard(), {5, 6, 7, 8});
    game->SetDeckType(0);
    game->SetStateNum(5);
    game->SetState(5);  // arms the deck for the fifth card
    pf::Node* deck = ui->Layout().GetBatchCard(0, 9);
    pf::Button* b = deck->Get<pf::Button>();
    ASSERT_GT(b->ListenerCount(), 0);
    int first = 0, second = 0;
    game->Scope().Arm(*b, {[&first] { ++first; }});
    game->Scope().Arm(*b, {[&second] { ++second; }, [b] { b->SetEnabled(false); }});
    EXPECT_EQ(b->ListenerCount(), 2);
    Tap(ScreenOf(deck));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_FALSE(b->Enabled());
    ui->Touch().SetPossibleDrawCard(true);
    game->NextState();
    EXPECT_EQ(game->GetStateNum(), 6);
    EXPECT_EQ(b->ListenerCount(), 0);
    EXPECT_TRUE(b->Enabled());
    EXPECT_FALSE(deck->Get<pf::Image>()->raycastTarget);
    EXPECT_TRUE(b->oneTouch);
    // The deck armed again still answers one touch.
    game->Scope().Arm(*b, {[&second] { ++second; }});
    ui->Touch().SetPossibleDrawCard(true);
    Tap(ScreenOf(deck));
    Tap(ScreenOf(deck));
    EXPECT_EQ(second, 2);
}

// A touch in the very first frame lands on the title that frame enters, whatever it is: the
// title was entered only after the frame's touches, so a tap in frame 1 entered state 1 and then
// state 0 again on top of it, and the title stayed black with its button switched off for good.
struct FirstFrame : DuelTest {
    FirstFrame() { stepFirstFrame = false; }
};

TEST_F(FirstFrame, InputInTheFirstFrameLeavesAWorkingTitle) {
    const pf::Vec2 title{360, 640}, corner{10, 10};
    struct Case {
        const char* what;
        std::vector<pf::PointerEvent> frame1;
    };
    const Case cases[] = {
        {"a tap", {{pf::PointerEvent::Down, title}, {pf::PointerEvent::Up, title}}},
        {"two presses", {{pf::PointerEvent::Down, title}, {pf::PointerEvent::Down, title}}},
        {"a press held", {{pf::PointerEvent::Down, title}}},
        {"a tap in the corner", {{pf::PointerEvent::Down, corner}, {pf::PointerEvent::Up, corner}}},
        {"a release alone", {{pf::PointerEvent::Up, title}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pf::Engine e;
        e.log.SetEcho(false);
        e.trace.KeepInMemory(true);
        duel::Tutorial t;
        duel::TutorialOptions o;
        o.dataDir = duel_test::DataDir();
        std::string error;
        ASSERT_TRUE(t.Start(e, o, &error)) << error;
        pf::InputFrame in;
        in.pointer = c.frame1;
        e.Frame(1.0 / 30.0, in);
        // State 0 is entered first, in frame 1, before anything the touch started.
        std::vector<int> entered;
        for (auto& ev : e.trace.Kept())
            if (ev["event"] == "state") entered.push_back(ev["state"].get<int>());
        ASSERT_FALSE(entered.empty());
        EXPECT_EQ(entered[0], 0);
        EXPECT_EQ(std::count(entered.begin(), entered.end(), 0), 1) << "the title entered twice";
        // The title either moved on already or answers a later touch; either way the game screen
        // comes, lit, with the menu button and the welcome text.
        pf::InputFrame up;
        up.pointer = {{pf::PointerEvent::Up, title}};
        e.Frame(1.0 / 30.0, up);
        for (int i = 0; i < 40; ++i) e.Frame(1.0 / 30.0, {});
        if (t.Game().GetStateNum() == 0) {
            EXPECT_TRUE(t.Controller()->Find("Title")->ActiveInHierarchy());
            EXPECT_TRUE(t.Board().GetBtnTouch()->Enabled());
            EXPECT_EQ(t.Board().GetImgBG(0)->color.a, 0.0f) << "the title's fade covers it";
            pf::InputFrame down;
            down.pointer = {{pf::PointerEvent::Down, title}};
            e.Frame(1.0 / 30.0, down);
            e.Frame(1.0 / 30.0, up);
        }
        for (int i = 0; i < 90; ++i) e.Frame(1.0 / 30.0, {});
        EXPECT_EQ(t.Game().GetStateNum(), 2);
        EXPECT_TRUE(t.Controller()->Find("Game")->ActiveInHierarchy());
        EXPECT_TRUE(t.Controller()->Find("btnMenu")->ActiveInHierarchy());
        EXPECT_TRUE(t.Popups().IsPopupActive());
        EXPECT_EQ(t.Board().GetImgBG(1)->color.a, 0.0f) << "the game screen's fade still covers it";
    }
}

// A prompt armed on a slot (or on the scale-up popup) belongs to its state: the debug key T, a test-mode entry and a return
// to the title leave no slot touchable, listening or switched off for what comes next (deck 0's
// state 32 switches slot 3's button off; a duel left for the title there kept it off, and the next
// duel's attack from slot 3 in state 19 could never be touched).
TEST_F(DuelTest, ArmedSlotsDoNotOutliveTheirState) {
    struct Case {
        const char* how;
        std::function<void()> leave;
    };
    const Case cases[] = {
        {"the key T", [this] { Key('T'); }},
        {"the title", [this] { game->Reset().ResetState_Action(); }},
        {"a test-mode entry", [this] {
             game->Test().SetTestMode(true);
             game->Test().RequestState(game->GetStateNum() + 1);
             Step();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        game->Test().SetTestMode(false);
        Fresh(0, 32);
        bool touched = false;
        for (int s : {3, 7}) {
            ui->Touch().SetPossiblePlayerBatchCard(s, true);
            game->Scope().Arm(*ui->Layout().GetBatchCard(0, s)->Get<pf::Button>(), {[&touched] { touched = true; }});
        }
        ui->Layout().GetBatchCard(0, 3)->Get<pf::Button>()->SetEnabled(false);
        pf::Node* scaleUp = popup->GetPopupType(ScConst::POPUP_SCALE_UP);
        scaleUp->Get<pf::Image>()->raycastTarget = true;  // the graveyard lesson's six cards
        game->Scope().Arm(*scaleUp->Get<pf::Button>(), {[&touched] { touched = true; }});
        c.leave();
        EXPECT_FALSE(scaleUp->Get<pf::Image>()->raycastTarget);
        EXPECT_EQ(scaleUp->Get<pf::Button>()->ListenerCount(), 0);
        for (int s = 0; s < 10; ++s) {
            const pf::Node* slot = ui->Layout().GetBatchCard(0, s);
            EXPECT_FALSE(slot->Get<pf::Image>()->raycastTarget) << s;
            EXPECT_EQ(slot->Get<pf::Button>()->ListenerCount(), 0) << s;
            EXPECT_TRUE(slot->Get<pf::Button>()->Enabled()) << s;
        }
        EXPECT_FALSE(touched);
    }
}

// The positions a fresh hand was dealt at are recorded for the duel being played: each duel
// that deals and then ends (the restart after the victory, the menu's way to the title, a
// jump) leaves the record as it found it, so a program that plays duel after duel
// does not hold a little more each time.
TEST_F(DuelTest, TheDealtPositionsRecordEndsWithItsDuel) {
    struct Case {
        const char* how;
        std::function<void()> leave;
    };
    const Case cases[] = {
        {"the restart", [this] {
             game->Reset().GameRestart();
             Step(40);  // the reset comes a second after the restart
         }},
        {"the title", [this] { game->Reset().ResetState_Action(); }},
        {"a jump", [this] { game->Test().Jump(12, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        for (int duel = 1; duel <= 5; ++duel) {
            SCOPED_TRACE("duel " + std::to_string(duel));
            game->Test().SetTestMode(false);
            Fresh(0, 5);
            int reports = 0;
            pf::Subscription s = engine.scheduler.StartSignalled(
                [this](pf::Observer o) { return anim->DrawCard(o, 0, {5, 6, 7, 8}, 4, 0.25f); }, [&](bool) { ++reports; });
            for (int frame = 0; reports == 0 && frame < 200; ++frame) Step();
            ASSERT_EQ(reports, 1);
            EXPECT_EQ(ui->Layout().TempCardPositions().size(), 4u);
            c.leave();
            EXPECT_TRUE(ui->Layout().TempCardPositions().empty());
        }
    }
}
