// Cards dealt without animation: made from the card template and put in a hand or on board
// slots at once (test mode's rebuilt boards, and the states that deal a card outright).
#pragma once

#include <vector>

#include "platform/node.h"

namespace pf {
class Engine;
}

namespace duel {

class CardLists;
class ScUIManager;
class ScAssetManager;

class CardDealer {
public:
    CardDealer(pf::Engine& engine, CardLists& lists, ScUIManager& ui, ScAssetManager& assets)
        : engine_(engine), lists_(lists), ui_(ui), assets_(assets) {}
    // `totalCount` cards of `cards` for `player`, made in `parent` (the board when null), each
    // to the hand or, with batchPosIndex, to its board slot (-1: the hand), in defence where
    // isDef says so.
    void CreateNewCard(int player, int totalCount, pf::Node* parent, const std::vector<int>& cards,
                       const std::vector<int>* batchPosIndex = nullptr, const std::vector<bool>* isDef = nullptr);

private:
    pf::Engine& engine_;
    CardLists& lists_;
    ScUIManager& ui_;
    ScAssetManager& assets_;
};

}  // namespace duel
