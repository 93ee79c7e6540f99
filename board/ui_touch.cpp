// Touch and selection: which cards, slots and attack buttons catch the pointer, releasing hand
// cards for dragging, and the touch counter that completes multi-touch steps.
#include <string>

#include "animation/animation_manager.h"
#include "board/ui_manager.h"
#include "core/card.h"
#include "core/game_manager.h"
#include "platform/engine.h"

namespace duel {

namespace {

// The root image of a card or slot: the hit target the switches below turn on and off.
pf::Image& HitImage(pf::Node* n, const char* where) {
    // A missing object is refused before the image lookup, and the second message can use the
    // object's name only because this check came first. The where text reaches both messages, so
    // the fault names the switch that was called.
    if (!n) throw pf::ScriptFault(std::string(where) + ": no such object");
    pf::Image* img = n->Get<pf::Image>();
    if (!img) throw pf::ScriptFault(std::string(where) + ": \"" + n->Name() + "\" has no image");
    return *img;
}

}  // namespace

// Here n is a place in the hand list, not a card index. The card itself stays as it is; only its
// root image starts or stops catching the pointer.
void ScUIManager::SetTouchableCard(int n, bool isTouchable) {
    HitImage(pf::At(m.game->GetCardList(), n, "SetTouchableCard").get(), "SetTouchableCard").raycastTarget = isTouchable;
}

void ScUIManager::SetTouchableCard_Batch(int n, bool isTouchable) {
    HitImage(pf::At(m.game->GetCardBatchList(), n, "SetTouchableCard_Batch").get(), "SetTouchableCard_Batch").raycastTarget =
        isTouchable;
}

void ScUIManager::SetPossiblePlayerBatchCard(int n, bool isPossible) {
    HitImage(GetBatchCard(0, n), "SetPossiblePlayerBatchCard").raycastTarget = isPossible;
}

void ScUIManager::SetPossibleComputerBatchCard(int n, bool isPossible) {
    HitImage(GetBatchCard(1, n), "SetPossibleComputerBatchCard").raycastTarget = isPossible;
}

pf::Node* ScUIManager::GetAttackBtn(int n) const {
    // The range is checked while n is still signed, because the cast to size_t below would turn -1
    // into a huge index.
    if (n < 0 || n > 1) throw pf::ScriptFault("no attack button " + std::to_string(n));
    return btnAttackPlayer[size_t(n)]->GetNode();
}

void ScUIManager::SetPossbileAttackBtn(int n, bool isPossible) {
    HitImage(GetAttackBtn(n), "SetPossbileAttackBtn").raycastTarget = isPossible;
}

void ScUIManager::SetCardEnabled(bool isEnable, const std::vector<int>& handCards, const std::vector<Point>&,
                                 const std::vector<int>& dropPosNum) {
    // handCards holds places in the hand, and dropPosNum runs parallel to it. With handCards {0,
    // 2} and dropPosNum {1, 6}, the card at place 0 is bound for slot 1 and the card at place 2
    // for slot 6.
    CardList& hand = m.game->GetCardList();
    if (handCards.empty() || handCards.size() > hand.size()) return;
    // Every lookup is checked before anything changes, so a bad call changes nothing.
    std::vector<ScCard*> sc;
    std::vector<pf::Image*> slots;
    for (size_t i = 0; i < handCards.size(); ++i) {
        const pf::NodeRef& card = pf::At(hand, handCards[i], "SetCardEnabled card");
        sc.push_back(&CardOf(card, "SetCardEnabled"));
        // The result is dropped on purpose: the call is made for its fault, so a card without an
        // image stops the call here and not halfway through the second loop.
        HitImage(card.get(), "SetCardEnabled");
        slots.push_back(&HitImage(GetBatchCard(0, pf::At(dropPosNum, long(i), "SetCardEnabled slot")), "SetCardEnabled"));
    }
    for (size_t i = 0; i < handCards.size(); ++i) {
        // The hit targets of the cards and slots go on whatever isEnable says; isEnable reaches
        // only the card component.
        HitImage(sc[i]->GetNode(), "SetCardEnabled").raycastTarget = true;
        sc[i]->SetEnabled(isEnable);
        sc[i]->dropPosNum = dropPosNum[i];
    }
    for (pf::Image* slot : slots) slot->raycastTarget = true;
}

void ScUIManager::AddTouchCount(pf::NodeRef card) {
    ScGameManager& gm = *m.game;
    // State and deck are read once at the top, so the graveyard step and the switch below judge
    // the touch by the same state.
    const int state = gm.GetStateNum();
    const bool deck1 = gm.IsDeck1();
    nowTouchCount += 1;

    // Some steps send each touched board card to the graveyard at once.
    if ((state == 33 && !deck1) || (state == 40 && deck1) || (state == 60 && deck1)) {
        // The index is taken now and captured by value, so the routine does not need the touched
        // card's reference. In these steps the touch must name a real card, or CardOf raises a
        // fault.
        const int index = CardOf(card, "AddTouchCount").index;
        gm.Signalled(
            [this, &gm, index](pf::Observer o) {
                return m.animation->Sacrifice(o, ScConst::PLAYER, &gm.GetCardBatchList(), index, 0.5f);
            },
            nullptr, "touch count: release");
    }

    // With maxTouchCount 2, the first touch makes the count 1 and returns here; the second makes
    // it 2 and goes on to the switch.
    if (nowTouchCount < maxTouchCount) return;
    switch (state) {
        case 15: case 19: case 24: case 25: case 33: case 42: case 60: gm.NextState(); break;
        // These two states move on only with the second deck; with the first, a full count has no
        // effect here.
        case 26: case 40:
            if (deck1) gm.NextState();
            break;
        // State 37 does not step on directly: a routine given state 38 and a wait of 1.5 makes the
        // change.
        case 37:
            gm.Signalled([&gm](pf::Observer o) { return gm.WaitSetState(o, 38, 1.5f); }, nullptr,
                         "touch count: state 38");
            break;
        default: break;
    }
}

}  // namespace duel
