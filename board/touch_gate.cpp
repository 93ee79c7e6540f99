// Touch and selection: which cards, slots and attack buttons catch the pointer, releasing hand
// cards for dragging, and the touch counter that completes multi-touch steps.
#include <string>

#include "board/touch_gate.h"
#include "board/board_layout.h"
#include "board/scene_find.h"
#include "core/card.h"
#include "core/card_lists.h"
#include "core/duel_events.h"
#include "platform/engine.h"

namespace duel {

namespace {

// The root image of a card or slot: the hit target the switches below turn on and off.
pf::Image& HitImage(pf::Node* n, const char* where) {
    // The two failures get separate messages, one for a missing node and one for a node without an
    // image. Both throw before a reference exists, so callers can assign raycastTarget on the
    // result directly.
    if (!n) throw pf::ScriptFault(std::string(where) + ": no such object");
    pf::Image* img = n->Get<pf::Image>();
    if (!img) throw pf::ScriptFault(std::string(where) + ": \"" + n->Name() + "\" has no image");
    return *img;
}

}  // namespace

// Must run before GetAttackBtn, SetPossbileAttackBtn or Settle, which dereference these two refs.
// Index 0 is "AttackPlayer" and index 1 "AttackComputer".
void TouchGate::Awake(pf::Node* touchArea) {
    btnAttackPlayer[0] = NeedComponent<pf::Button>(touchArea, "AttackPlayer");
    btnAttackPlayer[1] = NeedComponent<pf::Button>(touchArea, "AttackComputer");
}

pf::Node* TouchGate::GetAttackBtn(int n) const {
    if (n < 0 || n > 1) throw pf::ScriptFault("no attack button " + std::to_string(n));
    return btnAttackPlayer[size_t(n)]->GetNode();
}

void TouchGate::SetTouchableCard(int n, bool isTouchable) {
    HitImage(pf::At(lists_.GetCardList(), n, "SetTouchableCard").get(), "SetTouchableCard").raycastTarget = isTouchable;
}

void TouchGate::SetTouchableCard_Batch(int n, bool isTouchable) {
    HitImage(pf::At(lists_.GetCardBatchList(), n, "SetTouchableCard_Batch").get(), "SetTouchableCard_Batch").raycastTarget =
        isTouchable;
}

void TouchGate::SetPossiblePlayerBatchCard(int n, bool isPossible) {
    HitImage(layout_.GetBatchCard(0, n), "SetPossiblePlayerBatchCard").raycastTarget = isPossible;
}

void TouchGate::SetPossibleComputerBatchCard(int n, bool isPossible) {
    HitImage(layout_.GetBatchCard(1, n), "SetPossibleComputerBatchCard").raycastTarget = isPossible;
}

void TouchGate::SetPossbileAttackBtn(int n, bool isPossible) {
    HitImage(GetAttackBtn(n), "SetPossbileAttackBtn").raycastTarget = isPossible;
}

// Works in two passes: the first looks everything up and may throw, the second writes. The lists
// pair by position: handCards {0, 2} with dropPosNum {3, 4} sends hand card 0 to slot 3 and hand
// card 2 to slot 4. An empty list, or one longer than the hand, returns without a fault.
void TouchGate::SetCardEnabled(bool isEnable, const std::vector<int>& handCards, const std::vector<int>& dropPosNum) {
    CardList& hand = lists_.GetCardList();
    if (handCards.empty() || handCards.size() > hand.size()) return;
    // Every lookup is checked before anything changes, so a bad call changes nothing.
    std::vector<ScCard*> sc;
    std::vector<pf::Image*> slots;
    for (size_t i = 0; i < handCards.size(); ++i) {
        const pf::NodeRef& card = pf::At(hand, handCards[i], "SetCardEnabled card");
        sc.push_back(&CardOf(card, "SetCardEnabled"));
        // The result is dropped on purpose: the call is here for its throw, so a card without an
        // image stops the method before the second pass.
        HitImage(card.get(), "SetCardEnabled");
        slots.push_back(&HitImage(layout_.GetBatchCard(0, pf::At(dropPosNum, long(i), "SetCardEnabled slot")), "SetCardEnabled"));
    }
    for (size_t i = 0; i < handCards.size(); ++i) {
        HitImage(sc[i]->GetNode(), "SetCardEnabled").raycastTarget = true;
        sc[i]->SetEnabled(isEnable);
        sc[i]->dropPosNum = dropPosNum[i];
    }
    for (pf::Image* slot : slots) slot->raycastTarget = true;
}

// The count goes up before TouchCounted, so a listener reading GetTouchCount sees this touch
// included. With a maximum of 2, the first touch only reports itself and the second also raises
// TouchesDone. The count isn't cleared here; SetMaxTouchCount starts the next step from 0.
void TouchGate::AddTouchCount(pf::NodeRef card) {
    nowTouchCount += 1;
    events_.TouchCounted(card);
    if (nowTouchCount >= maxTouchCount) events_.TouchesDone();
}

// Covers the slots of both players and both attack buttons; it doesn't walk the hand or board card
// lists.
void TouchGate::Settle() {
    for (int p = 0; p < 2; ++p)
        for (int s = 0; s < ScConst::BATCH_CARD_COUNT; ++s) HitImage(layout_.GetBatchCard(p, s), "Settle").raycastTarget = false;
    for (int n = 0; n < 2; ++n) HitImage(GetAttackBtn(n), "Settle").raycastTarget = false;
    possibleBatchCount = maxTouchCount = nowTouchCount = 0;
}

void TouchGate::SetPossibleDrawCard(bool isPossible) { layout_.GetBatchCard(0, 9)->Get<pf::Image>()->raycastTarget = isPossible; }

}  // namespace duel
