// Board layout: the board, the twenty slot objects and their centres, the hands' parents and
// positions, and the moves that lay hand cards out.
#include "board/board_layout.h"

#include "assets/asset_manager.h"
#include "board/scene_find.h"
#include "core/card.h"
#include "core/card_lists.h"
#include "core/duel_tables.h"
#include "platform/engine.h"
#include "platform/grid_layout.h"

namespace duel {

void BoardLayout::Awake(pf::Node* root, pf::Node* cardboard) {
    board = Need(root, "Board")->GetRef();
    batchCardLayout[0] = Need(cardboard, "PlayerBatchCardLayout")->GetRef();
    batchCardLayout[1] = Need(cardboard, "ComputerBatchCardLayout")->GetRef();

    // Twenty invisible slot objects: touch and drop targets, copies of the card template.
    for (int s = 0; s < ScConst::BATCH_CARD_COUNT; ++s) {
        for (int p = 0; p < 2; ++p) {
            pf::NodeRef slot = engine_.Instantiate(*assets_.Prefab(Pref::Card), batchCardLayout[size_t(p)].get());
            slot->SetName(std::to_string(s));
            slot->Get<pf::Image>()->color = {0, 0, 0, 0};
            slot->Add<pf::Button>();
            if (pf::Node* img = slot->FindPath("imgCard")) img->Destroy();
            // A slot is a touch and drop target, never a card: its copy of the card component
            // stays off, so a slot cannot be dragged.
            if (auto* card = slot->Get<ScCard>()) card->SetEnabled(false);
            (p == 0 ? playerBatchCard : computerBatchCard)[size_t(s)] = slot;
        }
    }
    for (auto& layout : batchCardLayout)
        if (auto* grid = layout->Get<pf::GridLayout>()) grid->LayOut();
    // The deck answers one touch: a touch switches its own hit target off before any listener runs.
    playerBatchCard[9]->Get<pf::Button>()->oneTouch = true;

    // Hand positions come from the tables: the player's row, and the computer's mirrored.
    const DuelTables& t = tables_;
    for (int k = 1; k <= 5; ++k)
        for (int p = 0; p < 2; ++p) {
            auto& row = drawCardPos[size_t(k - 1)][size_t(p)];
            row.clear();
            for (float x : t.handX[size_t(k - 1)]) row.push_back(p == 0 ? Point{x, t.playerY} : Point{-x, t.computerY});
        }
    tempAnimationCardPos.clear();

    cards = Need(root, "Cards")->GetRef();
    cardLayout[0] = Need(cards.get(), "playerCardLayout")->GetRef();
    cardLayout[1] = Need(cards.get(), "computerCardLayout")->GetRef();
}

Point BoardLayout::GetCardPosition(int player, int drawCardCount, int n) const {
    if (drawCardCount < 1 || drawCardCount > 5) return {0, 0};
    return pf::At(drawCardPos[size_t(drawCardCount - 1)][player != 0 ? 1 : 0], n, "hand position");
}

Point BoardLayout::GetBatchCardPosition(int target, int index) const {
    if (index < 0 || index >= ScConst::BATCH_CARD_COUNT)
        throw pf::ScriptFault("board slot " + std::to_string(index) + " does not exist");
    return target != 0 ? computerBatchCardPos[size_t(index)] : playerBatchCardPos[size_t(index)];
}

pf::Node* BoardLayout::GetBatchCard(int player, int index) const {
    if (index < 0 || index >= ScConst::BATCH_CARD_COUNT)
        throw pf::ScriptFault("board slot " + std::to_string(index) + " does not exist");
    return (player != 0 ? computerBatchCard : playerBatchCard)[size_t(index)].get();
}

pf::Node* BoardLayout::GetBatchCardLayout(int player, int index) const {
    pf::Node* layout = batchCardLayout[player != 0 ? 1 : 0].get();
    pf::Node* slot = layout ? layout->Child(index) : nullptr;
    if (!slot) throw pf::ScriptFault("board slot " + std::to_string(index) + " does not exist");
    return slot;
}

pf::Node* BoardLayout::GetCardLayout(int player) const {
    if (player < 0 || player > 1) throw pf::ScriptFault("no hand parent for player " + std::to_string(player));
    return cardLayout[size_t(player)].get();
}

void BoardLayout::SetCardLayout(int player, const std::vector<int>& indexs) {
    CardList& hand = lists_.HandOf(player);
    if (hand.empty()) return;
    for (int i : indexs) pf::At(hand, i, "SetCardLayout")->SetParent(GetCardLayout(player), true);
}

void BoardLayout::SetPlayerCardLayoutOrigin() { cardLayout[0]->SetAnchoredPosition({0, 80}); }

void BoardLayout::MoveCard(pf::NodeRef card, Point destination, float moveDelay) {
    card->SetParent(GetBoard(), true);
    engine_.tweens.MoveLocal(card.get(), {destination.x, destination.y, 0}, moveDelay, pf::Ease::OutQuad);
}

void BoardLayout::SortCardUI(int player, int allCardCount) {
    CardList& hand = lists_.HandOf(player);
    for (int i = 0; i < allCardCount && i < int(hand.size()); ++i)
        MoveCard(hand[size_t(i)], GetCardPosition(player, allCardCount, i), 0.2f);
}

void BoardLayout::SortCardUI_(int player, int allCardCount) {
    CardList& hand = lists_.HandOf(player);
    for (int i = 0; i < allCardCount; ++i)
        pf::At(hand, i, "SortCardUI_")->SetAnchoredPosition(GetCardPosition(player, allCardCount, i));
}

}  // namespace duel
