// Popups, board layout, HUD, the asset catalogue, the sound player and the timed activators.
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "assets/timed_activators.h"
#include "tests/duel_fixture.h"

using namespace duel;
using duel_test::DuelTest;

// An argument of 99 opens the script popup beside the scale-up popup instead of replacing it.
// ShownTypes lists the script type first although it was shown second, so its order is not the
// order of showing.
TEST_F(DuelTest, ScriptPopupOver99KeepsTheScaleUpPopupOpen) {
    popup->ShowPopup(ScConst::POPUP_SCALE_UP, 6);
    popup->ShowPopup(ScConst::POPUP_SCRIPT, 99);
    EXPECT_EQ(popup->ShownTypes(), (std::vector<int>{ScConst::POPUP_SCRIPT, ScConst::POPUP_SCALE_UP}));
    EXPECT_TRUE(popup->IsPopupActive());
    // Any other argument first closes every popup.
    popup->ShowPopup(ScConst::POPUP_PHASE, ScConst::MAIN_PHASE);
    EXPECT_EQ(popup->ShownTypes(), std::vector<int>{ScConst::POPUP_PHASE});
    EXPECT_EQ(Find("txPhase")->Get<pf::Text>()->text, "메인 페이즈");
}

// The argument picks the card face, and -1 hides the card image so that only the popup's
// background is left. The face is compared by sprite name with the catalogue's entry 14.
TEST_F(DuelTest, ScaleUpPopupShowsACardFaceOrOnlyItsBackground) {
    popup->ShowPopup(ScConst::POPUP_SCALE_UP, -1);
    EXPECT_FALSE(popup->GetImgScaleUpCard()->ActiveSelf());
    popup->ShowPopup(ScConst::POPUP_SCALE_UP, 14);
    EXPECT_TRUE(popup->GetImgScaleUpCard()->ActiveSelf());
    EXPECT_EQ(popup->GetImgScaleUpCard()->Get<pf::Image>()->SpriteName(), assets->GetPrefSpCard(14)->name);
}

TEST_F(DuelTest, TurnBannerAlternatesBlueAndRed) {
    struct Case {
        int arg;
        pf::Color color;
        const char* text;
    };
    // The order red, blue, red makes each case change what the previous one left behind. The 7
    // shows that an argument other than 0 need not be 1 to give the opponent's banner.
    const Case cases[] = {{1, pf::Color::Red(), "상대의 턴"}, {0, pf::Color::Blue(), "플레이어 턴"}, {7, pf::Color::Red(), "상대의 턴"}};
    for (const Case& c : cases) {
        popup->ShowPopup(ScConst::POPUP_PLAYER_TURN, c.arg);
        pf::Node* bg = Find("imgTurnBackground");
        const pf::Color got = bg->Get<pf::Image>()->color;  // its alpha belongs to the banner's animation
        // The alpha is set to 1 before comparing, so the check holds at whatever point the
        // banner's animation stands.
        EXPECT_EQ(pf::Color(got.r, got.g, got.b, 1), c.color);
        EXPECT_EQ(bg->FindPath("txPlayerTurn")->Get<pf::Text>()->outlineColor, c.color);
        EXPECT_EQ(bg->FindPath("txPlayerTurn")->Get<pf::Text>()->text, c.text);
    }
}

// An argument outside 0 to 3 still opens the banner, but the text written last stays: after the
// loop has ended on phase 3, showing 9 still reads as the end phase.
TEST_F(DuelTest, PhaseBannerNamesEachPhaseAndLeavesTheTextForOtherArguments) {
    const char* names[] = {"드로우 페이즈", "메인 페이즈", "배틀 페이즈", "엔드 페이즈"};
    for (int p = 0; p < 4; ++p) {
        popup->ShowPopup(ScConst::POPUP_PHASE, p);
        EXPECT_EQ(Find("txPhase")->Get<pf::Text>()->text, names[p]);
    }
    popup->ShowPopup(ScConst::POPUP_PHASE, 9);
    EXPECT_EQ(Find("txPhase")->Get<pf::Text>()->text, names[3]);
    EXPECT_TRUE(popup->IsPopupActive());
}

// Closing with -1 hides only the popup root, and the scale-up node keeps its own active flag. The
// next ShowPopup must therefore clear that flag, or the old popup would reappear together with the
// restart popup once the root is shown again.
TEST_F(DuelTest, ClosingTheRootThenShowingAnotherTypeHidesTheTypesOpenBefore) {
    popup->ShowPopup(ScConst::POPUP_SCALE_UP, 5);
    popup->ClosePopup(-1);
    EXPECT_TRUE(popup->GetPopupType(ScConst::POPUP_SCALE_UP)->ActiveSelf());  // the root only
    popup->ShowPopup(ScConst::POPUP_RESTART, -1);
    EXPECT_EQ(popup->ShownTypes(), std::vector<int>{ScConst::POPUP_RESTART});
}

TEST_F(DuelTest, MenuPausesEverythingAndItsButtonsResumeReturnOrQuit) {
    // A speed other than 1 shows what Continue does with it: the scale goes from 5 to 0 and then
    // to 1, so the earlier speed is not restored.
    engine.clock.timeScale = 5;
    TapNode("btnMenu");  // the menu button is on the game screen
    EXPECT_FALSE(popup->IsMenuOpen());  // state 0 shows the title: no menu button there
    // The game screen has to be shown before its menu button can take the tap.
    ui->SetMenu(ScConst::GAME);
    TapNode("btnMenu");
    EXPECT_DOUBLE_EQ(engine.clock.timeScale, 0.0);
    bool stepRan = false;
    // Ten frames pass here without the callback running, while after Continue a few frames are
    // enough. The delay therefore follows the scaled clock, not the number of frames stepped.
    game->Scope().After(10, [&] { stepRan = true; });
    Step(10);
    EXPECT_FALSE(stepRan);  // frozen
    TapNode("Menu/btnBack");
    EXPECT_DOUBLE_EQ(engine.clock.timeScale, 1.0);
    Step(2);
    EXPECT_TRUE(stepRan);
    // A deck is chosen first so that the -1 read after btnMain proves that going back to the title
    // clears the choice.
    game->SetDeckType(0);
    popup->ShowPopup(ScConst::POPUP_MENU, -1);
    TapNode("Menu/btnMain");
    EXPECT_EQ(game->GetStateNum(), 0);
    EXPECT_EQ(game->GetDeckType(), -1);
    // State 0 has no menu button to tap, so the menu is opened directly to reach its quit button.
    popup->ShowPopup(ScConst::POPUP_MENU, -1);
    TapNode("Menu/btnQuit");
    EXPECT_TRUE(engine.QuitRequested());
}

TEST_F(DuelTest, DelayedScriptPopupHidesTheOthersAndShowsTheRoot) {
    // Showing a popup and closing only the root leaves the phase node's own flag on, so the
    // delayed popup has something to hide when it brings the root back.
    popup->ShowPopup(ScConst::POPUP_PHASE, 0);
    popup->ClosePopup(-1);
    game->Scope().Start(popup->DelayShowPopup(ScConst::POPUP_SCRIPT, 1.5f));
    // The clock runs 30 frames a second, so 1.5 s is 45 frames: after 44 the root is still hidden,
    // and the next one shows it.
    Step(44);
    EXPECT_FALSE(popup->IsPopupActive());
    Step(1);
    EXPECT_TRUE(popup->IsPopupActive());
    EXPECT_EQ(popup->ShownTypes(), std::vector<int>{ScConst::POPUP_SCRIPT});
}

TEST_F(DuelTest, HandPositionsComeFromTheTable) {
    struct Case {
        int player, count, n;
        Point p;
    };
    // Places are about 144 apart and centred on 0. The computer's row runs the other way: place 0
    // of 2 is at x 72 and place 4 of 5 at x -288. A hand of 0 or 6 cards has no row in the table
    // and gives the origin instead of a fault.
    const Case cases[] = {{0, 4, 0, {-217, -608}}, {0, 4, 1, {-72, -608}}, {0, 4, 2, {72, -608}},
                          {0, 4, 3, {217, -608}},  {1, 2, 0, {72, 608}},   {1, 5, 4, {-288, 608}},
                          {0, 1, 0, {0, -608}},    {0, 6, 0, {0, 0}},      {0, 0, 0, {0, 0}}};
    for (const Case& c : cases)
        EXPECT_EQ(ui->Layout().GetCardPosition(c.player, c.count, c.n), c.p) << c.player << " " << c.count << " " << c.n;
    EXPECT_THROW(ui->Layout().GetCardPosition(0, 3, 3), pf::ScriptFault);  // a place outside the hand
}

// Child order, slot number and node name must agree, since both lookups are by number. A slot
// starts with raycastTarget off, so it takes no touch until something turns that on, and it has no
// card image of its own.
TEST_F(DuelTest, SlotObjectsAreInvisibleNamedTargetsLaidOutOnTheirTableCentres) {
    for (int p = 0; p < 2; ++p) {
        pf::Node* layout = Find(p == 0 ? "PlayerBatchCardLayout" : "ComputerBatchCardLayout");
        ASSERT_EQ(layout->ChildCount(), ScConst::BATCH_CARD_COUNT);
        for (int s = 0; s < ScConst::BATCH_CARD_COUNT; ++s) {
            pf::Node* slot = layout->Child(s);
            EXPECT_EQ(slot, ui->Layout().GetBatchCard(p, s));
            EXPECT_EQ(slot, ui->Layout().GetBatchCardLayout(p, s));
            EXPECT_EQ(slot->Name(), std::to_string(s));
            EXPECT_EQ(slot->Get<pf::Image>()->color, pf::Color(0, 0, 0, 0));
            EXPECT_FALSE(slot->Get<pf::Image>()->raycastTarget);
            EXPECT_NE(slot->Get<pf::Button>(), nullptr);
            EXPECT_EQ(slot->FindPath("imgCard"), nullptr);
            // The table of centres is scene data; it must match where the slots stand on the board.
            pf::Vec3 w = slot->WorldPosition();
            // The table is in the board's own coordinates, so the slot's world position is taken
            // back through the inverse of the board's matrix. The tolerance of 0.01 absorbs the
            // rounding of that round trip.
            pf::Vec3 b = ui->Layout().GetBoard()->WorldMatrix().Inverse().Apply(w);
            Point expected = ui->Layout().GetBatchCardPosition(p, s);
            EXPECT_NEAR(b.x, expected.x, 0.01) << p << "/" << s;
            EXPECT_NEAR(b.y, expected.y, 0.01) << p << "/" << s;
        }
    }
    // The computer's slot 9 - s has the role of the player's slot s: turned half a turn.
    for (int s = 0; s < 10; ++s) {
        // Slot 0 is paired with 9, 1 with 8, and so on. The x values must cancel, while the y
        // values need only add up to the same sum as the first pair, so the line the board turns
        // about may lie off y 0.
        Point a = ui->Layout().GetBatchCardPosition(0, s), b = ui->Layout().GetBatchCardPosition(1, 9 - s);
        EXPECT_FLOAT_EQ(a.x + b.x, 0);
        EXPECT_FLOAT_EQ(a.y + b.y, ui->Layout().GetBatchCardPosition(0, 0).y + ui->Layout().GetBatchCardPosition(1, 9).y);
    }
}

TEST_F(DuelTest, TheDeckSlotAnswersOneTouch) {
    ui->SetMenu(ScConst::GAME);
    pf::Node* deck = ui->Layout().GetBatchCard(0, 9);
    // Turning raycastTarget on arms the slot. The first touch turns it off again, so the second
    // tap at the same point adds no click; code that wants another draw has to arm the slot anew.
    deck->Get<pf::Image>()->raycastTarget = true;
    int clicks = 0;
    deck->Get<pf::Button>()->AddListener([&] { ++clicks; });
    Tap(ScreenOf(deck));
    EXPECT_FALSE(deck->Get<pf::Image>()->raycastTarget);
    Tap(ScreenOf(deck));
    EXPECT_EQ(clicks, 1);
}

TEST_F(DuelTest, SortCardUIMovesTheHandIntoAWiderFanAndLeavesTheRestEmpty) {
    game->Dealer().CreateNewCard(0, 3, ui->Layout().GetCardLayout(0), {5, 6, 7});
    // Three cards spread over a fan of five take places 0 to 2, and places 3 and 4 stay free. The
    // move is animated and has arrived after 7 frames.
    ui->Layout().SortCardUI(0, 5);
    Step(7);
    for (int i = 0; i < 3; ++i) {
        pf::Node* c = game->Lists().GetCardList()[size_t(i)].get();
        // The cards must hang directly under the board, because only then is their local position
        // in the same space as the table's.
        EXPECT_EQ(c->Parent(), ui->Layout().GetBoard());
        EXPECT_NEAR(c->LocalPosition().x, ui->Layout().GetCardPosition(0, 5, i).x, 0.01);
    }
    // This variant places the cards at once: the position is compared exactly, with no frame
    // stepped in between.
    ui->Layout().SortCardUI_(0, 2);
    EXPECT_EQ(game->Lists().GetCardList()[1]->AnchoredPosition(), ui->Layout().GetCardPosition(0, 2, 1));
}

TEST_F(DuelTest, HudTextsScreensAndLifePoints) {
    ui->SetTxTurn(3);
    EXPECT_EQ(Find("txTurn")->Get<pf::Text>()->text, "TURN 3");
    ui->SetMenu(ScConst::GAME);
    // Asking for the screen already shown must leave it shown, not toggle it.
    ui->SetMenu(ScConst::GAME);
    EXPECT_FALSE(Shown("Title"));
    EXPECT_TRUE(Shown("Game"));
    // Life points below zero are stored as they are, not clamped to 0.
    ui->Life().SetHaveLP(1, -600);
    EXPECT_EQ(ui->Life().GetHaveLP(1), -600);
    EXPECT_EQ(ui->Life().GetTxHaveLP(1)->text, "8000");  // storing does not touch the text
    ui->Life().ResetLP();
    EXPECT_EQ(ui->Life().GetHaveLP(1), 8000);
    EXPECT_EQ(ui->Life().GetTxHaveLP(0)->text, "8000");
}

TEST_F(DuelTest, DamageTextsAreHandedOutWhileNotShownAndHideThemselves) {
    ui->SetMenu(ScConst::GAME);
    // A text counts as shown only if its parents are shown too, so the players' part of the screen
    // has to be on before the texts can be used up.
    ui->ActivePlayersUI(true);
    pf::Text* a = ui->Life().GetDamageTx(1);
    ASSERT_NE(a, nullptr);
    // GetDamageTx does not reserve what it returns; activating the node does. Two calls without
    // that step in between would hand out the same text.
    a->GetNode()->SetActive(true);
    pf::Text* b = ui->Life().GetDamageTx(1);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    b->GetNode()->SetActive(true);
    ui->Life().GetDamageTx(1)->GetNode()->SetActive(true);
    // With no text free the result is null, so a caller has to check it before use.
    EXPECT_EQ(ui->Life().GetDamageTx(1), nullptr);  // all three shown
    Step(46);                                // they hide themselves after about 1.5 s
    EXPECT_NE(ui->Life().GetDamageTx(1), nullptr);
    // Under a hidden parent a text counts as not shown, its own flag on or not.
    a->GetNode()->SetActive(true);
    ui->ActivePlayersUI(false);
    EXPECT_EQ(ui->Life().GetDamageTx(1), a);
}

TEST_F(DuelTest, FadesRunOneSecondEachAndEndWhenTheSecondStarts) {
    // Start runs the routine up to its first wait, which is why the first image is already
    // transparent white before any frame is stepped.
    pf::RoutineHandle h = game->Scope().Start(ui->ActiveBG_Start());
    EXPECT_EQ(ui->GetImgBG(0)->color, pf::Color(1, 1, 1, 0));
    Step(30);
    EXPECT_EQ(ui->GetImgBG(0)->color, pf::Color::Black());
    // The handle ends after the first fade, while the second runs on by itself for another 30
    // frames. Waiting on the handle therefore covers one second, not two. The second image is
    // already black on the frame the first one gets there, so no gap shows between them.
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(ui->GetImgBG(1)->color, pf::Color::Black());
    Step(30);
    EXPECT_EQ(ui->GetImgBG(1)->color, pf::Color(1, 1, 1, 0));
}

TEST_F(DuelTest, MagicCardNamesAreComparedWhole) {
    struct Case {
        const char* name;
        bool magic;
    };
    // Set and number must match together: 13 counts in DK01 and 14 in DK02, but DK01 with 14 does
    // not. A shorter name, other letter case, a trailing space or an empty name is refused as
    // well.
    const Case cases[] = {{"QV_DK01-KR_13", true}, {"QV_DK02-KR_14", true}, {"QV_DK01-KR_1", false},
                          {"QV_DK01-KR_14", false}, {"qv_dk01-kr_13", false}, {"QV_DK01-KR_13 ", false}, {"", false}};
    for (const Case& c : cases) EXPECT_EQ(ScAssetManager::IsMagicCard(c.name), c.magic) << c.name;
    // The faces named so are exactly cards 12 and 27.
    for (int i = 0; i < 28; ++i)
        EXPECT_EQ(ScAssetManager::IsMagicCard(assets->GetPrefSpCard(i)->name), i == 12 || i == 27) << i;
    // An index beyond the catalogue raises a fault instead of returning null.
    EXPECT_THROW(assets->GetPrefSpCard(30), pf::ScriptFault);
}

TEST_F(DuelTest, OneShotSoundsOverlapAndShareTheSourcePitch) {
    sound->OneShotSFX(ScConst::SUMMON);
    sound->OneShotSFX(ScConst::ATTACK);
    pf::AudioSource* sfx = sound->Source(ScSoundManager::SFX);
    // Both sounds play from one source, so the second sound's pitch also changes the first while
    // it is still playing.
    EXPECT_EQ(sfx->PlayingCount(), 2);
    auto sounds = Events("sound");
    ASSERT_GE(sounds.size(), 2u);
    EXPECT_FLOAT_EQ(sfx->Pitch(), sounds.back()["pitch"].get<float>());  // the last one set applies
    for (auto& s : sounds) {
        // The pitch is held to a range, 1 give or take 0.15, not to a fixed value.
        EXPECT_GE(s["pitch"].get<float>(), 0.85f);
        EXPECT_LE(s["pitch"].get<float>(), 1.15f);
    }
    sound->OneShotSFX_DrawCard(0);
    EXPECT_EQ(Events("sound").back()["kind"], "draw");
}

TEST_F(DuelTest, TimedActivatorsCountFromEachShowing) {
    auto n = pf::Node::Create("fx");
    // The node is inactive while it is put together, so the count starts at SetActive(true) with
    // Delay already set.
    n->SetActive(false);
    n->Add<ScDisable>()->Delay = 2;
    engine.Root()->AddChild(n);
    n->SetActive(true);
    Step(30);  // 1 s
    n->SetActive(false);
    Step(15);  // 1.5 s
    // The count starts over here, at 1.5 s, and ends at 3.5 s. A first count left running would
    // have hidden the node at 2 s, and one merely paused at 2.5 s.
    n->SetActive(true);
    Step(59);
    EXPECT_TRUE(n->ActiveSelf());  // 3.47 s
    Step(1);
    EXPECT_FALSE(n->ActiveSelf());  // 3.5 s
    auto e = pf::Node::Create("burst");
    // ScEnable does away with its node when the delay ends, here after 15 frames, where ScDisable
    // only hides it.
    e->Add<ScEnable>()->Delay = 0.5f;
    pf::NodeRef ref = e->GetRef();
    engine.Root()->AddChild(e);
    // The test gives up its own pointer so that the tree alone owns the node. The NodeRef does not
    // keep it alive and turns false once the node is gone.
    e.reset();
    Step(15);
    EXPECT_FALSE(ref);
}

TEST_F(DuelTest, ScriptLookupsFollowTheChosenDeck) {
    // The index lookup is the reverse of the text lookup within one block. A text that is not
    // found gives -1, whereas a line number past the block's end raises a fault.
    EXPECT_EQ(data->GetPopupTextIndex(0, data->GetPopupText(0, 3)), 3);
    EXPECT_EQ(data->GetPopupTextIndex(0, "no such line"), -1);
    EXPECT_TRUE(data->IsLastPopupTextIndex(6, 0));  // deck 0's block 6 has one line
    const std::string deck0 = data->GetPopupText(6, 0);
    game->SetDeckType(1);
    EXPECT_NE(data->GetPopupText(6, 0), deck0);
    EXPECT_THROW(data->GetPopupText(6, 99), pf::ScriptFault);
    EXPECT_EQ(data->GetAtk(0), 2100);
    // Cards run from 0 to 27, so 28 is one past the last. Its attack reads as 0, with no fault
    // raised.
    EXPECT_EQ(data->GetAtk(28), 0);
}

TEST_F(DuelTest, QueryFactsAndTraceEvents) {
    popup->ShowPopup(ScConst::POPUP_PHASE, 2);
    nlohmann::json f = tutorial.Facts();
    EXPECT_EQ(f["state"], 0);
    EXPECT_EQ(f["deck"], -1);
    EXPECT_EQ(f["lp"], nlohmann::json::array({8000, 8000}));
    EXPECT_EQ(f["popup_root"], true);
    // Popups are reported by type number. The phase popup is type 2 and the battle phase is
    // argument 2, so the two equal values in the trace event are separate facts.
    EXPECT_EQ(f["popups"], nlohmann::json::array({2}));
    ASSERT_FALSE(Events("popup").empty());
    EXPECT_EQ(Events("popup").back()["op"], "show");
    EXPECT_EQ(Events("popup").back()["type"], 2);
    EXPECT_EQ(Events("popup").back()["arg"], 2);
    bool met = false;
    std::string error;
    // The return value says whether the condition's name is known, and `met` says whether it holds
    // now. An unknown name returns false.
    EXPECT_TRUE(tutorial.Condition("popup", 2, met, &error));
    EXPECT_TRUE(met);
    EXPECT_TRUE(tutorial.Condition("state", 0, met, &error));
    EXPECT_TRUE(met);
    EXPECT_FALSE(tutorial.Condition("weather", 1, met, &error));
}

// A scene with a missing name stops the start with a message naming the file and the object.
TEST(SceneContract, AMissingObjectOrAMalformedFileIsReportedAtStart) {
    namespace fs = std::filesystem;
    const fs::path src = duel_test::DataDir();
    struct Case {
        const char* find;
        const char* replace;
        const char* message;
    };
    // Each case spoils one string in a copy of the scene file: three rename an object, one names a
    // picture that does not exist, and the last drops the colon after a key so that the file no
    // longer parses.
    const Case cases[] = {
        {"\"name\": \"txTurn\"", "\"name\": \"txTurnX\"", "object \"txTurn\" is missing"},
        {"\"name\": \"btnRestart\"", "\"name\": \"btnRestartX\"", "object \"Restart/btnRestart\" is missing"},
        {"\"name\": \"Arrow\"", "\"name\": \"Arow\"", "template \"prefCard\": object \"Arrow\" is missing"},
        {"\"sprite\": \"hud_turn\"", "\"sprite\": \"no_such_picture\"", "unknown picture \"no_such_picture\""},
        {"\"comment\":", "\"comment\" ", "malformed JSON"},
    };
    for (const Case& c : cases) {
        // The process id keeps test processes running side by side out of each other's folder. The
        // cases of one process share the path, so it is emptied before each.
        const fs::path dir = fs::temp_directory_path() / ("duel_contract_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        // Art and sound are only read, so links are enough; the scene folder is copied because one
        // of its files is rewritten.
        fs::create_directory_symlink(src / "art", dir / "art");
        fs::create_directory_symlink(src / "sound", dir / "sound");
        fs::create_directories(dir / "scene");
        for (auto& f : fs::directory_iterator(src / "scene")) fs::copy(f.path(), dir / "scene" / f.path().filename());
        std::ifstream in(dir / "scene" / "scene.json");
        std::string text((std::istreambuf_iterator<char>(in)), {});
        in.close();
        size_t at = text.find(c.find);
        // Without this check a string no longer in the scene would leave the copy intact, and the
        // case would fail later with a misleading result.
        ASSERT_NE(at, std::string::npos) << c.find;
        text.replace(at, std::string(c.find).size(), c.replace);
        // The temporary stream closes at the end of this statement, so the whole text is on disk
        // before Start reads it.
        std::ofstream(dir / "scene" / "scene.json") << text;
        pf::Engine engine;
        engine.log.SetEcho(false);
        duel::Tutorial t;
        std::string error;
        duel::TutorialOptions o;
        o.dataDir = dir.string();
        EXPECT_FALSE(t.Start(engine, o, &error)) << c.find;
        EXPECT_NE(error.find("scene.json"), std::string::npos) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        // remove_all deletes the links themselves and does not follow them, so the real art and
        // sound folders stay untouched.
        fs::remove_all(dir);
    }
}
