// Test mode and the developer's keys: a start at a given state, every state entry rebuilding its
// board, the state number on screen, T (the next state), Z and X (fast and normal speed) and J
// (the typed jump, with its overlay).
#pragma once

#include <nlohmann/json.hpp>

#include "core/jump_entry.h"
#include "platform/node.h"
#include "platform/ui.h"

namespace pf {
class Engine;
}

namespace duel {

class ScGameManager;
class ScPopupManager;
class ScUIManager;
class BoardLook;
class DuelReset;
class StateScope;
class CardDealer;
struct DuelTables;

class TestMode {
public:
    TestMode(pf::Engine& engine, ScGameManager& game, ScPopupManager& popups, ScUIManager& ui, BoardLook& look,
             DuelReset& reset, StateScope& scope, CardDealer& dealer, const DuelTables& tables)
        : engine_(engine), game_(game), popups_(popups), ui_(ui), look_(look), reset_(reset), scope_(scope),
          dealer_(dealer), tables_(tables) {}
    // Finds the state number's text and the jump overlay below the controller object.
    void Awake(pf::Node& menu);

    void SetTestMode(bool on) { on_ = on; }
    bool IsTestMode() const { return on_; }
    // Writes a state number as the jump and the T key do (in test mode, entered on the next frame).
    void RequestState(int n);
    // Deals the board test mode builds for state n of the current deck (no state is entered).
    void RebuildBoard(int n);
    // Test mode from the command line: after the first frame enters state 0, jump to `state`
    // with `deck` (deck -1 keeps deck 0's rule).
    void StartInTestMode(int state, int deck);
    // After the first frame's state 0: the start's deck look and state, when one was given.
    void BeginStart();
    // The keys of one frame: the typed jump while it is open, else T, Z and X.
    void TakeKeys();
    // The jump at run time: what the duel left running ends as a reset ends it (without entering
    // the title), test mode goes on, and state n of deck `deck` is entered at once with its board
    // rebuilt. The caller gives a state 0-63 and a deck 0 or 1.
    void Jump(int n, int deck);
    // The typed jump's overlay text while J's entry is open, else null.
    nlohmann::json JumpEntryText() const;
    // The state number on screen as a state is entered (test mode only: it would lie over the
    // computer's hand in play).
    void ShowStateNumber(int n);

private:
    void ShowJumpEntry();  // the overlay as the entry stands

    pf::Engine& engine_;
    ScGameManager& game_;
    ScPopupManager& popups_;
    ScUIManager& ui_;
    BoardLook& look_;
    DuelReset& reset_;
    StateScope& scope_;
    CardDealer& dealer_;
    const DuelTables& tables_;
    bool on_ = false;
    int startState_ = -1;
    JumpEntry jumpEntry_;
    pf::NodeRef jumpPlate_;
    pf::Ref<pf::Text> txJump_, txNow_;
};

}  // namespace duel
