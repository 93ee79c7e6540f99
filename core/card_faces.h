// Which side of a card shows is decided only by the sorting orders of its two face layers:
// "imgCard/imgFront" (the cover, showing the card back) and "imgCard/imgBack" (the face).
#pragma once

#include <array>

#include "platform/node.h"

namespace duel {

// Sets the cover's and the face's sorting orders. A card without the layers is a fault.
void SetFaceOrders(pf::Node* card, int coverOrder, int faceOrder);
void SetFaceUp(pf::Node* card);    // cover -11, face -10
void SetFaceDown(pf::Node* card);  // cover -10, face -11
int CoverOrder(const pf::Node* card);
int FaceOrder(const pf::Node* card);
bool IsFaceUp(const pf::Node* card);
// The sorting orders of all of a card's layers, from the cover up: the cover, the face, the value
// plate ("imgBG") and the value text ("txAtk").
using LayerOrders = std::array<int, 4>;
LayerOrders GetLayerOrders(const pf::Node* card);
void SetLayerOrders(pf::Node* card, const LayerOrders& orders);
// Raises every layer of a card by `by` orders, keeping them in their order: a card that moves
// over others is drawn above their faces and value plates, its own plate still on its face.
void LiftLayers(pf::Node* card, int by);
inline constexpr int kMovingLift = 20;  // above the cards (-11..-8), below the HUD (40)

// Graveyard piles stack by sorting order: the layers of the n-th card of a pile (1 for the bottom
// one) lie at PileLevel(n) - 11 to PileLevel(n) - 9, five apart per card, each card over the
// ones below it. The level stops rising where the top layer reaches kPileTopOrder, under the
// popup layer (order 60): past that the cards share the top orders and are drawn in the order of
// their places among their parent's children, the newest last.
inline constexpr int kPileTopOrder = 58;
int PileLevel(int n);

// A named child of a card ("imgCard", "imgCard/imgBack", "txAtk", ...), or a fault naming it.
pf::Node* CardPart(const pf::Node* card, const char* path);

}  // namespace duel
