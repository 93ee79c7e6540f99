// The board-and-HUD manager: the screens, fades, the title touch, the turn text and the scene's
// board and HUD objects. It owns the board's parts, each a class of its own that callers reach
// for what they use: the layout of slots and hands (Layout), the touch gate (Touch), the touch
// feedback (Feedback), the effects and hint arrows (Effects) and the life points (Life).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "board/board_effects.h"
#include "board/board_layout.h"
#include "board/life_points.h"
#include "board/touch_feedback.h"
#include "board/touch_gate.h"
#include "core/duel_types.h"
#include "core/sc_const.h"
#include "platform/scheduler.h"
#include "platform/ui.h"

namespace pf {
class Engine;
}

namespace duel {

class CardLists;
class DuelEvents;
class ScPopupManager;
class ScAssetManager;
class ScSoundManager;
struct DuelTables;

struct ArrowRow;

class ScUIManager {
public:
    ScUIManager(pf::Engine& engine, pf::Node& controller, CardLists& lists, DuelEvents& events, ScPopupManager& popup,
                ScAssetManager& assets, ScSoundManager& sound, const DuelTables& tables)
        : engine_(engine), menu_(controller), lists_(lists), events_(events), popup_(popup), assets_(assets),
          sound_(sound), tables_(tables) {}
    ScUIManager(const ScUIManager&) = delete;
    ScUIManager& operator=(const ScUIManager&) = delete;
    // Finds the scene objects of the board and the HUD (ui_layout.cpp).
    void Awake();
    // ---- The board's slots and hands (board_layout.h) ----
    BoardLayout& Layout() { return layout_; }
    const BoardLayout& Layout() const { return layout_; }

    // ---- Touch and selection (touch_gate.h) ----
    TouchGate& Touch() { return touch_; }
    const TouchGate& Touch() const { return touch_; }
    // The board as a test-mode start finds it: nothing catches the pointer, the counters are 0,
    // no fade between screens is under way and both veils are clear.
    void Settle();

    // ---- Effects, borders and arrows (board_effects.h) ----
    BoardEffects& Effects() { return effects_; }

    // ---- Feedback (touch_feedback.h) ----
    TouchFeedback& Feedback() { return feedback_; }
    const TouchFeedback& Feedback() const { return feedback_; }

    // ---- HUD (ui_hud.cpp) ----
    void SetMenu(int n);
    void ActivePlayersUI(bool isActive);
    void ActiveCardboard(bool isActive);
    pf::Routine ActiveBG_Start();
    pf::Routine ActiveBG_End();
    pf::Routine ActiveBG_Title();
    LifePoints& Life() { return life_; }
    const LifePoints& Life() const { return life_; }
    void SetTxTurn(int n);
    void ActiveTxTurn(bool isActive);
    pf::Image* GetGameBackground() const { return imgGameBackground.get(); }
    pf::Image* GetPlayerBoard(int n) const;
    pf::Image* GetImgBG(int n) const;
    pf::Button* GetBtnTouch() const { return btnTouch.get(); }
    pf::Node* GetCanvas() const { return gameCanvas.get(); }
    pf::Camera* GetGameCamera() const { return gameCamera.get(); }
    pf::Text* GetTxTouch() const { return txTouch.get(); }
    pf::Node* GetComputerTurn() const { return computerTurn.get(); }

private:
    void OnTitleTouch();
    // Fades: `img` set to `from`, then faded to `to` over 1 s (out-quad).
    void Fade(pf::Image* img, pf::Color from, pf::Color to);

    pf::Engine& engine_;
    pf::Node& menu_;
    CardLists& lists_;
    DuelEvents& events_;
    ScPopupManager& popup_;
    ScAssetManager& assets_;
    ScSoundManager& sound_;
    const DuelTables& tables_;
    pf::NodeRef gameCanvas;
    pf::Ref<pf::Camera> gameCamera;
    std::array<pf::NodeRef, 2> menu;
    pf::Ref<pf::Button> btnTouch;
    pf::Ref<pf::Text> txTouch;
    pf::Ref<pf::Button> btnMenu;
    pf::Ref<pf::Image> imgGameBackground;
    pf::NodeRef players, cardboard, computerTurn;
    std::array<pf::Ref<pf::Image>, 2> playerBoard;
    pf::NodeRef playerInfo, computerInfo;
    pf::Ref<pf::Text> txTurn;
    BoardLayout layout_{engine_, lists_, assets_, tables_};
    LifePoints life_{engine_};
    TouchGate touch_{layout_, lists_, events_};
    TouchFeedback feedback_{engine_, layout_, lists_, popup_, assets_, sound_};
    BoardEffects effects_{engine_, layout_, lists_, popup_, assets_, sound_};
    pf::NodeRef touchArea;
    std::array<pf::Ref<pf::Image>, 2> imgBG;
};

}  // namespace duel
