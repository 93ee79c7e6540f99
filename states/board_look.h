// The board's look for a deck and a state: the background, the board halves and the phase banner
// of each deck, the deck piles, the players' HUD, the turn number and the computer's turn marker.
#pragma once

#include <array>

#include "platform/node.h"

namespace pf {
class Engine;
}

namespace duel {

class ScUIManager;
class ScPopupManager;
class ScAssetManager;
struct DuelTables;

class BoardLook {
public:
    BoardLook(pf::Engine& engine, ScUIManager& ui, ScPopupManager& popups, ScAssetManager& assets,
              const DuelTables& tables)
        : engine_(engine), ui_(ui), popups_(popups), assets_(assets), tables_(tables) {}

    // Background, board halves and phase banner of deck n (0 or 1; nothing for another).
    void ApplyDeckLook(int n);
    // The look of state `state` of deck `deckType`, from the flags of its record: once the cards
    // are dealt the deck piles are laid anew and the HUD shown; before, they are taken away.
    void SetUI(int state, int deckType);
    const std::array<pf::NodeRef, 2>& GetDrawCard() const { return drawCard_; }

private:
    pf::Engine& engine_;
    ScUIManager& ui_;
    ScPopupManager& popups_;
    ScAssetManager& assets_;
    const DuelTables& tables_;
    std::array<pf::NodeRef, 2> drawCard_;  // the deck piles, the player's and the computer's
};

}  // namespace duel
