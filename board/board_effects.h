// Effects on slots and beside hands, frames around slots, and the hint arrows on cards.
#pragma once

#include <vector>

#include "core/duel_types.h"
#include "platform/node.h"

namespace pf {
class Engine;
}

namespace duel {

class CardLists;
class BoardLayout;
class ScPopupManager;
class ScAssetManager;
class ScSoundManager;
struct ArrowRow;

class BoardEffects {
public:
    // `layout` gives the slots and hand positions the effects are placed by.
    BoardEffects(pf::Engine& engine, const BoardLayout& layout, CardLists& lists, ScPopupManager& popup,
                 ScAssetManager& assets, ScSoundManager& sound)
        : engine_(engine), layout_(layout), lists_(lists), popup_(popup), assets_(assets), sound_(sound) {}
    // An effect on a player's slot, or beside the middle of a player's hand; soundIndex -1 is silent.
    pf::NodeRef CreateEff(const pf::Node* obj, int player, int posNum, int soundIndex);
    pf::NodeRef CreateEff(const pf::Node* obj, int player, int soundIndex);
    // A frame around a player's slot, taken away with the duel's temporary objects.
    void CreateBorderCard(int player, int posNum);
    // Sets up and shows the hint arrows of the rows, each on the card its row names.
    void ShowArrows(const std::vector<ArrowRow>& rows);
    // Points a card's hint arrow (its "Arrow" node) from the card's centre towards `end`, a point
    // of the arrow's own space. An end beyond the screen is drawn in along the arrow's line, so
    // that the head stays on screen with a margin for its width and its pulse.
    void PointArrow(pf::Node* arrowNode, Point end) const;

private:
    pf::Engine& engine_;
    const BoardLayout& layout_;
    CardLists& lists_;
    ScPopupManager& popup_;
    ScAssetManager& assets_;
    ScSoundManager& sound_;
};

}  // namespace duel
