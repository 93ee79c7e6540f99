// What the lower layers (cards, touches, the script popup, the deck) tell the duel, and the few
// things they ask of it. Declared here, below them; the dispatcher in states/ implements it and
// hands each report to the current state's record. Nothing below the states reads a state number.
#pragma once

#include <functional>

#include "platform/node.h"
#include "platform/scheduler.h"

namespace duel {

// Where a hand card goes when its drop is rejected: to place `place` (its own place number when
// -1) of a hand of `handSize` cards (as many as the hand holds when 0), or nowhere: it stays where
// the pointer released it.
struct ReturnRule {
    int handSize = 0;
    int place = -1;
    bool stays = false;
};

class DuelEvents {
public:
    virtual ~DuelEvents() = default;

    // ---- What happened ----
    virtual void LineShown(int line) = 0;         // a new line of the bound block is on screen
    virtual void LastLineTouched(int block) = 0;  // the last line of the bound block was touched
    virtual void TouchCounted(const pf::NodeRef& card) = 0;  // the touched card, or none
    virtual void TouchesDone() = 0;               // the counted touches reached their number
    virtual void PlacementsDone() = 0;            // every card the step allows is on the board
    virtual void TitleTouched() = 0;
    virtual void DeckPressed(int deck) = 0;       // a deck of the choice pressed: it may be chosen
    virtual void DeckChosen(int deck) = 0;        // the deck choice was answered
    virtual void TitleChosen() = 0;               // the pause menu's way back to the title
    virtual void RestartChosen() = 0;             // the restart popup was touched
    virtual void DeckDrawDone() = 0;              // the draw from the armed deck slot has ended

    // ---- What the lower layers ask ----
    virtual ReturnRule CardReturnRule() const = 0;  // where a rejected drop goes now
    // The touch of a block whose state gives it its own (none: the touch advances the script).
    virtual std::function<void()> BlockTouch(int block) = 0;
    virtual bool IsDeck1() const = 0;  // the second deck is played (before the choice: the first)
    // A routine started on behalf of the current state: it ends with the state.
    virtual void Signalled(const std::function<pf::Routine(pf::Observer)>& make, std::function<void()> then,
                           const char* what) = 0;
};

}  // namespace duel
