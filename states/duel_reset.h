// The duel's end: the reset to the title (from the pause menu, or after the restart popup), and
// what a reset or a jump ends at once (the menu and popups, the state's scope with the prompts it
// armed, the cards, the effects and damage texts still shown, the life points, the touch targets).
#pragma once

#include "platform/node.h"

namespace pf {
class Engine;
}

namespace duel {

class ScGameManager;
class ScPopupManager;
class ScUIManager;
class CardLists;
class StateScope;

class DuelReset {
public:
    DuelReset(pf::Engine& engine, pf::Node& menu, ScGameManager& game, ScPopupManager& popups, ScUIManager& ui,
              CardLists& lists, StateScope& scope)
        : engine_(engine), menu_(menu), game_(game), popups_(popups), ui_(ui), lists_(lists), scope_(scope) {}

    // The pause menu's way to the title: the title screen fades in while the duel is reset.
    void ResetState_Action();
    // Everything the duel left ends, then state 0 (the title) is entered at normal speed.
    void ResetState();
    // After the victory: the graveyard drawn in order, the end fade, and the reset a second later.
    void GameRestart();
    // What a reset ends, without entering a state.
    void ClearDuel();
    // Every board slot of both sides switched on and catching no touch, as a new board has them:
    // a reset, a test-mode rebuild and the debug key T start the next state from there (a drop
    // target or the deck a state opened would still catch touches). The prompts need nothing:
    // they end with their state's scope.
    void TouchTargetsOff();

private:
    // A reset ends at once what the timed activators would end later: effects, damage texts.
    void FinishTimedActivators();

    pf::Engine& engine_;
    pf::Node& menu_;
    ScGameManager& game_;
    ScPopupManager& popups_;
    ScUIManager& ui_;
    CardLists& lists_;
    StateScope& scope_;
};

}  // namespace duel
