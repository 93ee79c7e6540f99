// A running tutorial for tests: the shipped scene and data from the build folder, headless.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "animation/animation_manager.h"
#include "assets/asset_manager.h"
#include "assets/sound_manager.h"
#include "board/ui_manager.h"
#include "core/card.h"
#include "core/card_faces.h"
#include "board/card_dealer.h"
#include "states/board_look.h"
#include "states/duel_reset.h"
#include "states/game_manager.h"
#include "states/state_scope.h"
#include "states/test_mode.h"
#include "app/tutorial.h"
#include "platform/engine.h"
#include "script/data_manager.h"
#include "script/popup_manager.h"
#include "states/duel.h"

namespace duel_test {

inline std::string DataDir() { return std::string(TUTORIAL_BINARY_DIR) + "/data"; }

// The card indices, or the slots, of a list's cards in list order.
inline std::vector<int> IndicesOf(const duel::CardList& list) {
    std::vector<int> out;
    for (const auto& c : list) out.push_back(duel::CardOf(c, "test").index);
    return out;
}
inline std::vector<int> SlotsOf(const duel::CardList& list) {
    std::vector<int> out;
    for (const auto& c : list) out.push_back(duel::CardOf(c, "test").dropPosNum);
    return out;
}

struct DuelTest : ::testing::Test {
    pf::Engine engine;
    duel::Tutorial tutorial;
    duel::ScGameManager* game = nullptr;
    duel::ScUIManager* ui = nullptr;
    duel::ScPopupManager* popup = nullptr;
    duel::ScAnimationManager* anim = nullptr;
    duel::ScAssetManager* assets = nullptr;
    duel::ScDataManager* data = nullptr;
    duel::ScSoundManager* sound = nullptr;

    void SetUp() override {
        engine.log.SetEcho(false);
        engine.trace.KeepInMemory(true);
        std::string error;
        duel::TutorialOptions o;
        o.dataDir = DataDir();
        ASSERT_TRUE(tutorial.Start(engine, o, &error)) << error;
        game = &tutorial.Game();
        ui = &tutorial.Board();
        popup = &tutorial.Popups();
        anim = &tutorial.Animation();
        assets = &tutorial.Assets();
        data = &tutorial.Data();
        sound = &tutorial.Sound();
        if (stepFirstFrame) Step();  // the first frame enters state 0
    }
    // Off for a test that gives the first frame input of its own.
    bool stepFirstFrame = true;

    // A quiet board for a test: the deck chosen (its look applied), the game screen shown, and
    // nothing left from the entries that ran: no cards, no pending steps, no popup.
    void Fresh(int deck, int state) {
        game->SetDeckType(deck);
        game->Scope().Coroutine().Stop();
        game->Scope().GetQuery().DisposeAll();
        game->Lists().RemoveCards();
        popup->ClosePopup(-1);
        ui->SetMenu(duel::ScConst::GAME);
        game->SetStateNum(state);
    }

    void Step(int frames = 1, pf::InputFrame in = {}) {
        for (int i = 0; i < frames; ++i) engine.Frame(1.0 / 30.0, i == 0 ? in : pf::InputFrame{});
    }
    void Key(int key) {
        pf::InputFrame in;
        in.keysDown = {key};
        Step(1, in);
    }
    // Press and release at a screen point (canvas pixels, y down), one frame each.
    void Tap(pf::Vec2 p) {
        pf::InputFrame down, up;
        down.pointer = {{pf::PointerEvent::Down, p}};
        up.pointer = {{pf::PointerEvent::Up, p}};
        Step(1, down);
        Step(1, up);
    }
    // The screen point of a node's centre.
    pf::Vec2 ScreenOf(const pf::Node* n) const {
        pf::Vec3 w = n->WorldPosition();
        return {w.x + 360, 640 - w.y};
    }
    void TapNode(const std::string& name) {
        pf::Node* n = Find(name);
        ASSERT_NE(n, nullptr) << name;
        Tap(ScreenOf(n));
    }
    pf::Node* Find(const std::string& name) const {
        pf::Node* c = tutorial.Controller();
        return name.find('/') != std::string::npos ? c->FindPath(name) : c->Find(name);
    }
    bool Shown(const std::string& name) const {
        pf::Node* n = Find(name);
        return n && n->ActiveInHierarchy();
    }
    // The trace events of one kind, in order.
    std::vector<nlohmann::json> Events(const std::string& kind) const {
        std::vector<nlohmann::json> out;
        for (auto& e : engine.trace.Kept())
            if (e["event"] == kind) out.push_back(e);
        return out;
    }
};

}  // namespace duel_test
