// The card lists of the game manager and the dealing of cards without animation.
#include <algorithm>

#include "assets/asset_manager.h"
#include "board/ui_manager.h"
#include "core/card.h"
#include "core/card_faces.h"
#include "core/game_manager.h"
#include "platform/engine.h"

namespace duel {

namespace {
bool IsFaceDownCard(int index) { return index == 12 || index == 27; }
}  // namespace

void ScGameManager::CreateNewCard(int player, int totalCount, pf::Node* parent, const std::vector<int>& cards,
                                  const std::vector<int>* batchPosIndex, const std::vector<bool>* isDef) {
    pf::Node* board = uiManager->GetBoard();
    pf::Node* handParent = uiManager->GetCardLayout(player != 0 ? 1 : 0);
    std::vector<pf::NodeRef> made;
    // Creation pass: every card in the hand fan, named by its place.
    for (int i = 0; i < totalCount; ++i) {
        pf::NodeRef card = m.engine->Instantiate(*assetManager->GetPrefCard(), parent ? parent : board);
        card->SetAnchoredPosition(uiManager->GetCardPosition(player, totalCount, i));
        card->SetLocalScale({1, 1, 1});
        CardPart(card.get(), "imgCard")->SetLocalScale(player != 0 ? pf::Vec3{-1, -1, 1} : pf::Vec3{1, 1, 1});
        card->SetName(std::to_string(i));
        SetFaceDown(card.get());
        ScCard& sc = CardOf(card, "CreateNewCard");
        if (i < int(cards.size())) {
            const int c = cards[size_t(i)];
            CardPart(card.get(), "imgCard/imgBack")->Get<pf::Image>()->sprite = assetManager->GetPrefSpCard(c);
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
    CardList& hand = HandOf(player);
    CardList& boardList = BoardOf(player);
    if (!batchPosIndex) {
        for (int i = 0; i < totalCount; ++i) {
            pf::Node* card = made[size_t(i)].get();
            card->SetParent(board, true);
            card->SetAnchoredPosition(uiManager->GetCardPosition(player, totalCount, i));
            card->SetLocalScale({1, 1, 1});
            if (player == 0) SetFaceUp(card);
            else SetFaceDown(card);
            hand.push_back(made[size_t(i)]);
            TraceCardMove(made[size_t(i)], "hand", player);
        }
        return;
    }
    int h = 0;
    for (int i = 0; i < totalCount; ++i)
        if (pf::At(*batchPosIndex, i, "CreateNewCard slots") == -1) ++h;
    int k = 0;
    for (int i = 0; i < totalCount; ++i) {
        pf::Node* card = made[size_t(i)].get();
        card->SetParent(board, true);
        const int s = (*batchPosIndex)[size_t(i)];
        if (s == -1) {
            card->SetAnchoredPosition(uiManager->GetCardPosition(player, h, k));
            card->SetLocalScale({1, 1, 1});
            SetFaceUp(card);
            hand.push_back(made[size_t(i)]);
            TraceCardMove(made[size_t(i)], "hand", player);
            ++k;
            continue;
        }
        card->SetAnchoredPosition(uiManager->GetBatchCardPosition(player, s));
        card->SetLocalScale({1, 1, 1});
        SetFaceUp(card);
        ScCard& sc = CardOf(made[size_t(i)], "CreateNewCard");
        sc.SetEnabled(true);
        sc.isBatch = true;
        sc.dropPosNum = s;
        const int c = i < int(cards.size()) ? cards[size_t(i)] : -1;
        if (player == 0 && IsFaceDownCard(c)) SetFaceDown(card);
        if (isDef && i >= int(isDef->size()))
            throw pf::ScriptFault("CreateNewCard: no defence flag for card " + std::to_string(i));
        if (isDef && (*isDef)[size_t(i)]) {
            if (IsFaceDownCard(c)) SetFaceDown(card);
            else SetFaceUp(card);
            card->SetLocalEuler({0, 0, -90});
        }
        boardList.push_back(made[size_t(i)]);
        TraceCardMove(made[size_t(i)], "board", player);
    }
}

void ScGameManager::TraceCardMove(const pf::NodeRef& card, const char* to, int player) const {
    if (!m.engine->trace.Enabled()) return;
    const ScCard* sc = card ? card->Get<ScCard>() : nullptr;
    m.engine->trace.Emit("card", {{"card", sc ? sc->index : -1}, {"to", to}, {"player", player != 0 ? 1 : 0}});
}

void ScGameManager::AddList(CardList& list, pf::NodeRef obj) {
    if (&list == &cardList && obj) obj->SetName(std::to_string(cardList.size()));
    list.push_back(obj);
    if (&list == &cardList || &list == &computerCardList) TraceCardMove(obj, "hand", &list == &cardList ? 0 : 1);
    else if (&list == &cardBatchList || &list == &computerCardBatchList)
        TraceCardMove(obj, "board", &list == &cardBatchList ? 0 : 1);
}

void ScGameManager::ExceptTempObjList(pf::NodeRef obj) {
    auto it = std::find(tempObjList.begin(), tempObjList.end(), obj);
    if (it != tempObjList.end()) tempObjList.erase(it);
}

void ScGameManager::RemoveTempObjList(int n) {
    pf::NodeRef obj = pf::At(tempObjList, n, "RemoveTempObjList");
    if (obj) obj->Destroy();
}

void ScGameManager::ExceptCardList(pf::NodeRef obj) {
    auto it = std::find(cardList.begin(), cardList.end(), obj);
    if (it != cardList.end()) cardList.erase(it);
}

void ScGameManager::DeleteList(CardList& list) {
    if (list.empty()) return;
    CardList doomed;
    doomed.swap(list);
    for (auto& obj : doomed)
        if (obj) obj->Destroy();
}

void ScGameManager::RemoveCards() {
    DeleteList(tempObjList);
    for (CardList* l : {&cardList, &computerCardList, &cardBatchList, &computerCardBatchList, &cardGraveList,
                        &computerCardGraveList})
        DeleteList(*l);
}

void ScGameManager::AddGraveList(int player, pf::NodeRef card) {
    CardList& grave = GraveOf(player);
    grave.push_back(card);
    TraceCardMove(card, "grave", player);
    const int n = int(grave.size());
    if (pf::Node* c = card.get()) {
        SetFaceOrders(c, PileLevel(n) - 11, PileLevel(n) - 10);
        // On a pile past its top orders, the newest card is drawn last among equals.
        if (PileLevel(n) < 5 * n && c->Parent()) c->SetParent(c->Parent(), false);
        if (auto* sc = c->Get<ScCard>()) sc->SetEnabled(false);
        if (auto* b = c->Get<pf::Button>()) b->SetEnabled(false);
    }
}

int ScGameManager::GetFindIndexToList(const CardList& list, int findIndex) const {
    for (size_t i = 0; i < list.size(); ++i) {
        pf::Node* n = list[i].get();
        if (!n) continue;
        if (auto* sc = n->Get<ScCard>(); sc && sc->index == findIndex) return int(i);
    }
    return -99;
}

}  // namespace duel
