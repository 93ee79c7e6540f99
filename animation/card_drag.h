// The drag and drop of hand cards: a card follows the finger, lights its target slot while over
// it, and is placed there (its effect, value count and move to the board) or sent back to the
// hand as the duel's return rule says. The board counts the placements and reports when all are in.
#pragma once

#include "core/card.h"

namespace pf {
class Engine;
}

namespace duel {

class CardLists;
class DuelEvents;
class ScUIManager;
class ScAnimationManager;
class ScAssetManager;

class ScCardDrag : public CardDrag {
public:
    ScCardDrag(pf::Engine& engine, CardLists& lists, DuelEvents& events, ScUIManager& ui, ScAnimationManager& animation,
               ScAssetManager& assets)
        : engine_(engine), lists_(lists), events_(events), ui_(ui), animation_(animation), assets_(assets) {}

    // A hand card with a target slot; any other card ignores a drag.
    bool Draggable(const ScCard& card) const override;
    void BeginDrag(ScCard& card, const pf::PointerData& e) override;
    void Drag(ScCard& card, const pf::PointerData& e) override;
    void EndDrag(ScCard& card, const pf::PointerData& e) override;

private:
    // Whether the pointer at `screen` is over the card's target slot, a hit target.
    bool OverTarget(const ScCard& card, pf::Vec2 screen) const;
    void PlaceOnTarget(ScCard& card);
    void SendBack(ScCard& card);
    // Puts the card on its hand place at once (for the lists, the hit target and the arrow) while
    // its face glides there from where it was let go.
    void GlideHome(ScCard& card, Point home);
    // Reports the placements done once as many cards stand placed as the step allows.
    void CheckBatchCard();

    pf::Engine& engine_;
    CardLists& lists_;
    DuelEvents& events_;
    ScUIManager& ui_;
    ScAnimationManager& animation_;
    ScAssetManager& assets_;
};

}  // namespace duel
