/*
 * Reads and changes how a card is drawn by setting the sorting orders of the canvases on its named
 * parts. Every access goes through CardPart and LayerCanvas, so a missing card, part or canvas
 * ends in a fault that names it. No state is kept here: which side shows is worked out afresh from
 * the orders on the canvases.
 */
#include "core/card_faces.h"

#include <algorithm>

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
namespace {
// Position i here is position i in LayerOrders, for reading and writing alike, so this list must
// keep the order the header gives.
constexpr const char* kLayers[4] = {"imgCard/imgFront", "imgCard/imgBack", "imgBG", "txAtk"};
}

LayerOrders GetLayerOrders(const pf::Node* card) {
    LayerOrders o{};
    for (size_t i = 0; i < o.size(); ++i) o[i] = LayerCanvas(card, kLayers[i]).sortingOrder;
    return o;
}

void SetLayerOrders(pf::Node* card, const LayerOrders& orders) {
    for (size_t i = 0; i < orders.size(); ++i) LayerCanvas(card, kLayers[i]).sortingOrder = orders[i];
}

void LiftLayers(pf::Node* card, int by) {
    // The change is relative, so lifting by 20 and later by -20 restores the orders: a face at -10
    // goes to 10 and back.
    LayerOrders o = GetLayerOrders(card);
    for (int& v : o) v += by;
    SetLayerOrders(card, o);
}

// The cap is 58 + 9 = 67, which puts the top layer at 67 - 9 = 58. Card 13 still gets 5 * 13 = 65;
// from card 14 on, 70 and more are cut to 67.
int PileLevel(int n) { return std::min(5 * n, kPileTopOrder + 9); }

// The test is strict, so equal orders count as not face up.
bool IsFaceUp(const pf::Node* card) { return FaceOrder(card) > CoverOrder(card); }

}  // namespace duel
