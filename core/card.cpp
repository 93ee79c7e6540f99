// The card component: start-up lookups; each drag event handed to the controller's CardDrag.
#include "core/card.h"

#include <string>

#include "platform/engine.h"

namespace duel {

// The counter is shared by all cards and raised before use, so the first card to start gets 1 and
// 0 marks a card that has not started. A copied card begins at 0 too, since the copy constructor
// leaves serial out.
void ScCard::Awake() {
    static uint64_t started = 0;
    serial = ++started;
    pf::Engine* e = GetEngine();
    pf::Node* controller = e ? e->FindGlobal("Menu") : nullptr;
    menu = controller ? controller->GetRef() : pf::NodeRef();
    // The pointer is taken once, so the controller must hold its CardDrag before the card awakes.
    if (auto* c = controller ? controller->Get<ScController>() : nullptr) drag = c->cardDrag;
    img = GetNode()->GetComponentRef<pf::Image>();
    pf::Node* a = GetNode()->Find("Arrow");
    arrow = a ? a->GetRef() : pf::NodeRef();
}

bool ScCard::Draggable() const { return drag && drag->Draggable(*this); }

void ScCard::OnBeginDrag(const pf::PointerData& e) {
    if (drag) drag->BeginDrag(*this, e);
}

void ScCard::OnDrag(const pf::PointerData& e) {
    // isDrag is tested first, so the rest of a drag that never began is ignored quietly, even with
    // no CardDrag.
    if (!isDrag) return;
    if (!drag) throw pf::ScriptFault("a card is dragged before the managers exist");
    drag->Drag(*this, e);
}

void ScCard::OnEndDrag(const pf::PointerData& e) {
    if (!isDrag) return;
    if (!drag) throw pf::ScriptFault("a card is dropped before the managers exist");
    drag->EndDrag(*this, e);
}

ScCard& CardOf(const pf::NodeRef& card, const char* where) {
    pf::Node* n = card.get();
    if (!n) throw pf::ScriptFault(std::string(where) + ": the card no longer exists");
    ScCard* c = n->Get<ScCard>();
    if (!c) throw pf::ScriptFault(std::string(where) + ": \"" + n->Name() + "\" is not a card");
    return *c;
}

}  // namespace duel
