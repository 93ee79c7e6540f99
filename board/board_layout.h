// The board's layout: the board node, the twenty slot objects (touch and drop targets) and their
// centres, the hands' parents and the positions of the cards of each hand size.
#pragma once

#include <array>
#include <vector>

#include "core/duel_types.h"
#include "core/sc_const.h"
#include "platform/node.h"

namespace pf {
class Engine;
}

namespace duel {

class CardLists;
class ScAssetManager;
struct DuelTables;

class BoardLayout {
public:
    BoardLayout(pf::Engine& engine, CardLists& lists, ScAssetManager& assets, const DuelTables& tables)
        : engine_(engine), lists_(lists), assets_(assets), tables_(tables) {}
    // The slot centres are scene data, given before the wake-up.
    void SetSlotCentres(const std::array<Point, ScConst::BATCH_CARD_COUNT>& player,
                        const std::array<Point, ScConst::BATCH_CARD_COUNT>& computer) {
        playerBatchCardPos = player;
        computerBatchCardPos = computer;
    }
    // Makes the slot objects below the scene's board halves and finds the board and hands.
    void Awake(pf::Node* root, pf::Node* cardboard);
    Point GetCardPosition(int player, int drawCardCount, int n) const;
    Point GetBatchCardPosition(int target, int index) const;
    // Where the cards of each fresh hand were dealt, in dealing order: the record of the duel
    // being played, emptied when the duel ends (reset or jump), so that a run of many duels does
    // not add to it for ever.
    void AddTempCardPosition(Point p) { tempAnimationCardPos.push_back(p); }
    const std::vector<Point>& TempCardPositions() const { return tempAnimationCardPos; }
    void ClearTempCardPositions() { tempAnimationCardPos.clear(); }
    pf::Node* GetBatchCard(int player, int index) const;
    pf::Node* GetBatchCardLayout(int player, int index) const;
    pf::Node* GetCardLayout(int player) const;
    pf::Node* GetBoard() const { return board.get(); }
    void SetCardLayout(int player, const std::vector<int>& indexs);
    void SetPlayerCardLayoutOrigin();
    // The card onto the board, moving to `destination` over `moveDelay` seconds (out-quad).
    void MoveCard(pf::NodeRef card, Point destination, float moveDelay);
    void SortCardUI(int player, int allCardCount);
    void SortCardUI_(int player, int allCardCount);

private:
    pf::Engine& engine_;
    CardLists& lists_;
    ScAssetManager& assets_;
    const DuelTables& tables_;
    pf::NodeRef board;
    std::array<pf::NodeRef, 2> batchCardLayout;
    std::array<pf::NodeRef, ScConst::BATCH_CARD_COUNT> playerBatchCard, computerBatchCard;
    std::array<Point, ScConst::BATCH_CARD_COUNT> playerBatchCardPos{}, computerBatchCardPos{};
    // drawCardPos[k - 1][player][n]: where card n of a hand of k cards stands.
    std::array<std::array<std::vector<Point>, 2>, 5> drawCardPos;
    std::vector<Point> tempAnimationCardPos;
    pf::NodeRef cards;
    std::array<pf::NodeRef, 2> cardLayout;
};

}  // namespace duel
