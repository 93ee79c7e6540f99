#include "core/card_faces.h"

#include "platform/fault.h"
#include "platform/ui.h"

namespace duel {

pf::Node* CardPart(const pf::Node* card, const char* path) {
    if (!card) throw pf::ScriptFault(std::string("card part \"") + path + "\" of a missing card");
    pf::Node* n = card->FindPath(path);
    if (!n) throw pf::ScriptFault("card \"" + card->Name() + "\" has no part \"" + path + "\"");
    return n;
}

static pf::Canvas& LayerCanvas(const pf::Node* card, const char* path) {
    pf::Node* n = CardPart(card, path);
    pf::Canvas* c = n->Get<pf::Canvas>();
    if (!c) throw pf::ScriptFault("card layer \"" + std::string(path) + "\" has no canvas");
    return *c;
}

void SetFaceOrders(pf::Node* card, int coverOrder, int faceOrder) {
    LayerCanvas(card, "imgCard/imgFront").sortingOrder = coverOrder;
    LayerCanvas(card, "imgCard/imgBack").sortingOrder = faceOrder;
}

void SetFaceUp(pf::Node* card) { SetFaceOrders(card, -11, -10); }
void SetFaceDown(pf::Node* card) { SetFaceOrders(card, -10, -11); }
int CoverOrder(const pf::Node* card) { return LayerCanvas(card, "imgCard/imgFront").sortingOrder; }
int FaceOrder(const pf::Node* card) { return LayerCanvas(card, "imgCard/imgBack").sortingOrder; }
bool IsFaceUp(const pf::Node* card) { return FaceOrder(card) > CoverOrder(card); }

}  // namespace duel
