// Which side of a card shows is decided only by the sorting orders of its two face layers:
// "imgCard/imgFront" (the cover, showing the card back) and "imgCard/imgBack" (the face).
#pragma once

#include "platform/node.h"

namespace duel {

// Sets the cover's and the face's sorting orders. A card without the layers is a fault.
void SetFaceOrders(pf::Node* card, int coverOrder, int faceOrder);
void SetFaceUp(pf::Node* card);    // cover -11, face -10
void SetFaceDown(pf::Node* card);  // cover -10, face -11
int CoverOrder(const pf::Node* card);
int FaceOrder(const pf::Node* card);
bool IsFaceUp(const pf::Node* card);
// A named child of a card ("imgCard", "imgCard/imgBack", "txAtk", ...), or a fault naming it.
pf::Node* CardPart(const pf::Node* card, const char* path);

}  // namespace duel
