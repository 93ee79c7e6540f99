/*
 * Builds cards from the template in two passes. The first makes each card, gives it its picture,
 * index and face, and parks it under the hand's parent. The second moves it to the board node,
 * sets its final place and face, and enters it in the hand or board list with a trace. Both passes
 * share the index i, so cards, slots and defence flags must run in the same order.
 */
#include "board/card_dealer.h"

#include "assets/asset_manager.h"
#include "board/ui_manager.h"
#include "core/card.h"
#include "core/card_faces.h"
#include "core/card_lists.h"
#include "platform/engine.h"

namespace duel {

namespace {
// In a slot, player 0's card with one of these indices lies face down; the computer's does so only
// with its defence flag set.
bool IsFaceDownCard(int index) { return index == 12 || index == 27; }
}  // namespace

void CardDealer::CreateNewCard(int player, int totalCount, pf::Node* parent, const std::vector<int>& cards,
                               const std::vector<int>* batchPosIndex, const std::vector<bool>* isDef) {
    pf::Node* board = ui_.Layout().GetBoard();
    pf::Node* handParent = ui_.Layout().GetCardLayout(player != 0 ? 1 : 0);
    std::vector<pf::NodeRef> made;
    // Creation pass: every card in the hand fan, named by its place.
    for (int i = 0; i < totalCount; ++i) {
        pf::NodeRef card = engine_.Instantiate(*assets_.Prefab(Pref::Card), parent ? parent : board);
        // With slots, totalCount may exceed 5; GetCardPosition then gives {0, 0}, which the second
        // pass replaces.
        card->SetAnchoredPosition(ui_.Layout().GetCardPosition(player, totalCount, i));
        card->SetLocalScale({1, 1, 1});
        // Flipping both axes turns the computer's picture half round. It is done on the child, so
        // the later scale resets on the card itself leave it alone.
        CardPart(card.get(), "imgCard")->SetLocalScale(player != 0 ? pf::Vec3{-1, -1, 1} : pf::Vec3{1, 1, 1});
        card->SetName(std::to_string(i));
        SetFaceDown(card.get());
        ScCard& sc = CardOf(card, "CreateNewCard");
        if (i < int(cards.size())) {
            const int c = cards[size_t(i)];
            CardPart(card.get(), "imgCard/imgBack")->Get<pf::Image>()->sprite = assets_.GetPrefSpCard(c);
            sc.index = c;
        }
        if (player == 0) {
            const int c = pf::At(cards, i, "CreateNewCard cards");
            if (IsFaceDownCard(c)) SetFaceDown(card.get());
            else SetFaceUp(card.get());
        }
        card->SetParent(handParent, true);
        card->SetLocalScale({1, 1, 1});
        made.push_back(card);
    }
    // Cards are appended, but places count from 0, so the hand should be empty beforehand or the
    // new cards land on the old ones.
    CardList& hand = lists_.HandOf(player);
    CardList& boardList = lists_.BoardOf(player);
    if (!batchPosIndex) {
        for (int i = 0; i < totalCount; ++i) {
            pf::Node* card = made[size_t(i)].get();
            card->SetParent(board, true);
            card->SetAnchoredPosition(ui_.Layout().GetCardPosition(player, totalCount, i));
            card->SetLocalScale({1, 1, 1});
            if (player == 0) SetFaceUp(card);
            else SetFaceDown(card);
            hand.push_back(made[size_t(i)]);
            lists_.TraceCardMove(made[size_t(i)], "hand", player);
        }
        return;
    }
    // Hand cards are spaced by their own number, not by totalCount. Slots {-1, 4, -1} give h = 2,
    // so cards 0 and 2 take places 0 and 1 of a two-card hand.
    int h = 0;
    for (int i = 0; i < totalCount; ++i)
        if (pf::At(*batchPosIndex, i, "CreateNewCard slots") == -1) ++h;
    int k = 0;
    for (int i = 0; i < totalCount; ++i) {
        pf::Node* card = made[size_t(i)].get();
        card->SetParent(board, true);
        const int s = (*batchPosIndex)[size_t(i)];
        if (s == -1) {
            card->SetAnchoredPosition(ui_.Layout().GetCardPosition(player, h, k));
            card->SetLocalScale({1, 1, 1});
            SetFaceUp(card);
            hand.push_back(made[size_t(i)]);
            lists_.TraceCardMove(made[size_t(i)], "hand", player);
            ++k;
            continue;
        }
        card->SetAnchoredPosition(ui_.Layout().GetBatchCardPosition(player, s));
        card->SetLocalScale({1, 1, 1});
        SetFaceUp(card);
        ScCard& sc = CardOf(made[size_t(i)], "CreateNewCard");
        sc.SetEnabled(true);
        sc.isBatch = true;
        sc.dropPosNum = s;
        const int c = i < int(cards.size()) ? cards[size_t(i)] : -1;
        if (player == 0 && IsFaceDownCard(c)) SetFaceDown(card);
        // Only slot cards get this far, so a flag list may end after the last slot card.
        if (isDef && i >= int(isDef->size()))
            throw pf::ScriptFault("CreateNewCard: no defence flag for card " + std::to_string(i));
        if (isDef && (*isDef)[size_t(i)]) {
            if (IsFaceDownCard(c)) SetFaceDown(card);
            else SetFaceUp(card);
            card->SetLocalEuler({0, 0, -90});
        }
        boardList.push_back(made[size_t(i)]);
        lists_.TraceCardMove(made[size_t(i)], "board", player);
    }
}

}  // namespace duel
