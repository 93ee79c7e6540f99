// The duel's card lists.
#include "core/card_lists.h"

#include <algorithm>

#include "core/card.h"
#include "core/card_faces.h"
#include "platform/engine.h"

namespace duel {

void CardLists::TraceCardMove(const pf::NodeRef& card, const char* to, int player) const {
    // Leaves before the component lookup and the building of the record when nothing is tracing.
    if (!engine_.trace.Enabled()) return;
    const ScCard* sc = card ? card->Get<ScCard>() : nullptr;
    engine_.trace.Emit("card", {{"card", sc ? sc->index : -1}, {"to", to}, {"player", player != 0 ? 1 : 0}});
}

void CardLists::AddList(CardList& list, pf::NodeRef obj) {
    // Lists are told apart by address, so the caller must pass this object's own list; a copy
    // would be neither named nor traced. The name is the size before the push, so the first hand
    // card is called "0".
    if (&list == &cardList && obj) obj->SetName(std::to_string(cardList.size()));
    list.push_back(obj);
    if (&list == &cardList || &list == &computerCardList) TraceCardMove(obj, "hand", &list == &cardList ? 0 : 1);
    else if (&list == &cardBatchList || &list == &computerCardBatchList)
        TraceCardMove(obj, "board", &list == &cardBatchList ? 0 : 1);
}

void CardLists::RemoveTempObjList(int n) {
    // Only the object is destroyed. Its entry stays in the list, so the positions of the others do
    // not shift.
    pf::NodeRef obj = pf::At(tempObjList, n, "RemoveTempObjList");
    if (obj) obj->Destroy();
}

void CardLists::DeleteList(CardList& list) {
    if (list.empty()) return;
    // The list is emptied by the swap before anything is destroyed, so code that looks at it
    // during a Destroy finds no dying cards.
    CardList doomed;
    doomed.swap(list);
    for (auto& obj : doomed)
        if (obj) obj->Destroy();
}

void CardLists::RemoveCards() {
    DeleteList(tempObjList);
    for (CardList* l : {&cardList, &computerCardList, &cardBatchList, &computerCardBatchList, &cardGraveList,
                        &computerCardGraveList})
        DeleteList(*l);
}

void CardLists::AddGraveList(int player, pf::NodeRef card) {
    CardList& grave = GraveOf(player);
    grave.push_back(card);
    TraceCardMove(card, "grave", player);
    const int n = int(grave.size());
    if (pf::Node* c = card.get()) {
        // The cover lies one order below the face, so a card in the graveyard shows its face. The
        // first card has level 5 and gets -6 and -5; the second has level 10 and gets -1 and 0,
        // above it.
        SetFaceOrders(c, PileLevel(n) - 11, PileLevel(n) - 10);
        // On a pile past its top orders, the newest card is drawn last among equals.
        if (PileLevel(n) < 5 * n && c->Parent()) c->SetParent(c->Parent(), false);
        if (auto* sc = c->Get<ScCard>()) sc->SetEnabled(false);
        if (auto* b = c->Get<pf::Button>()) b->SetEnabled(false);
    }
}

int CardLists::GetFindIndexToList(const CardList& list, int findIndex) const {
    for (size_t i = 0; i < list.size(); ++i) {
        // Entries whose object is gone are skipped but still counted, so the result is a true
        // position in the list. Test for -99 before indexing with it.
        pf::Node* n = list[i].get();
        if (!n) continue;
        if (auto* sc = n->Get<ScCard>(); sc && sc->index == findIndex) return int(i);
    }
    return -99;
}

}  // namespace duel
