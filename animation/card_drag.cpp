#include "animation/card_drag.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "animation/animation_manager.h"
#include "assets/asset_manager.h"
#include "board/ui_manager.h"
#include "core/card_faces.h"
#include "core/card_lists.h"
#include "core/duel_events.h"
#include "platform/engine.h"

namespace duel {

namespace {

// A slot name that reads as a whole decimal number.
bool SlotNumber(const std::string& name, int& out) {
    if (name.empty()) return false;
    char* end = nullptr;
    const long v = std::strtol(name.c_str(), &end, 10);
    if (*end != '\0') return false;
    out = int(v);
    return true;
}

// Cards that never show a value when placed: the spells, traps and the set card.
bool ShowsNoValue(int index) { return index == 10 || index == 11 || index == 12 || index == 13 || index == 27; }

void SetFaceLayer(pf::Node* card, int order) { CardPart(card, "imgCard/imgBack")->Get<pf::Canvas>()->sortingOrder = order; }

}  // namespace

bool ScCardDrag::Draggable(const ScCard& card) const {
    // Only a hand card with a target slot is dragged: a card made touchable for a tap (a spell to
    // play, a board card to release) stays where it is when the finger moves.
    if (card.dropPosNum < 0) return false;
    const CardList& hand = lists_.GetCardList();
    return std::any_of(hand.begin(), hand.end(), [&card](const pf::NodeRef& c) { return c.Is(card.GetNode()); });
}

void ScCardDrag::BeginDrag(ScCard& card, const pf::PointerData&) {
    if (card.isDrag || !Draggable(card)) return;
    card.isDrag = true;
    card.dragStart = card.GetNode()->AnchoredPosition();
    // Taken up while it glides home, its face is back on the card at once (the glide gives way).
    if (card.Gliding()) CardPart(card.GetNode(), "imgCard")->SetLocalPosition(card.glideRest);
    SetFaceLayer(card.GetNode(), 80);  // above everything while dragged
}

void ScCardDrag::Drag(ScCard& card, const pf::PointerData& e) {
    if (card.arrow && card.arrow->ActiveSelf()) card.arrow->SetActive(false);
    const pf::Vec3 w = ui_.GetGameCamera()->ScreenToWorldPoint(e.position, 1);
    card.GetNode()->SetWorldPosition({w.x, w.y, 0});
    // The target slot lights up while the card is over it.
    ui_.Feedback().SetDropHighlight(card.GetNode(), OverTarget(card, e.position) ? card.dropPosNum : -1);
}

bool ScCardDrag::OverTarget(const ScCard& card, pf::Vec2 screen) const {
    // The first hit, front to back, named after this card's target slot; every other hit is passed
    // over. Only the player's slot objects count: hand cards are named by their places too, and a
    // card released over another hand card has not reached the board.
    const pf::Node* slots = ui_.Layout().GetBatchCard(ScConst::PLAYER, 0)->Parent();
    for (const pf::RaycastHit& hit : engine_.events.RaycastAll(screen)) {
        pf::Node* n = hit.node.get();
        if (!n || n == card.GetNode() || n->Parent() != slots) continue;
        int slot = 0;
        if (SlotNumber(n->Name(), slot) && slot == card.dropPosNum) return true;
    }
    return false;
}

void ScCardDrag::EndDrag(ScCard& card, const pf::PointerData& e) {
    card.isDrag = false;
    ui_.Feedback().SetDropHighlight(card.GetNode(), -1);
    // A drag the window cut off (focus lost, hidden, touch cancelled) lands on nothing.
    if (!e.cancelled && OverTarget(card, e.position)) {
        PlaceOnTarget(card);
        return;
    }
    SendBack(card);
    // A wrong drop answers as a wrong touch does: what is awaited (this card's arrow among it)
    // pulses with the soft sound. A drag the player did not end is no wrong drop.
    if (!e.cancelled) ui_.Feedback().Nudge(e.position, pf::NodeRef(), card.GetNode());
}

void ScCardDrag::PlaceOnTarget(ScCard& card) {
    pf::NodeRef self = card.GetNode()->GetRef();
    if (card.img) card.img->raycastTarget = false;
    pf::NodeRef eff = ui_.Effects().CreateEff(assets_.Prefab(Pref::SummonEff), ScConst::PLAYER, card.dropPosNum, ScConst::SUMMON);
    card.isBatch = true;
    pf::Scheduler& sched = engine_.scheduler;
    if (!card.isDef && card.atk >= 0 && !ShowsNoValue(card.index)) {
        const int value = card.atk;
        sched.StartSignalled(
            [this, self, value](pf::Observer) { return animation_.ShowAtk(self, 0, value, false, false, false); },
            nullptr, "placed card: value count");
    }
    SetFaceLayer(card.GetNode(), -11);
    const int slot = card.dropPosNum;
    const bool def = card.isDef;
    sched.StartSignalled(
        [this, self, slot, def](pf::Observer o) {
            return animation_.BatchCardToBoard(o, self, ScConst::PLAYER, slot, 0.0f, def);
        },
        [this, self](bool) {
            if (self) {
                CardOf(self, "placement check");
                CheckBatchCard();
            }
        },
        "placed card");
}

void ScCardDrag::SendBack(ScCard& card) {
    SetFaceLayer(card.GetNode(), -10);
    if (card.arrow) card.arrow->SetActive(true);
    // The step decides where a rejected card goes; by default back to its own place in the hand.
    const ReturnRule rule = events_.CardReturnRule();
    if (rule.stays) return;
    const int k = rule.handSize > 0 ? rule.handSize : int(lists_.GetCardList().size());
    const int n = rule.place >= 0 ? rule.place : card.originPosNum;
    // A card armed without a place of its own goes back to where it was picked up.
    GlideHome(card, n >= 0 && n < k ? ui_.Layout().GetCardPosition(ScConst::PLAYER, k, n) : card.dragStart);
}

void ScCardDrag::GlideHome(ScCard& card, Point home) {
    pf::Node* face = CardPart(card.GetNode(), "imgCard");
    const pf::Vec3 seen = face->WorldPosition();
    card.GetNode()->SetAnchoredPosition(home);
    card.glideRest = face->LocalPosition();
    face->SetWorldPosition(seen);
    card.glide = engine_.tweens.MoveLocal(face, card.glideRest, ScCard::kGlideSeconds, pf::Ease::OutQuad).GiveWay();
}

void ScCardDrag::CheckBatchCard() {
    if (ui_.Touch().GetPossibleBatchCount() <= 0) return;
    const CardList& board = lists_.GetCardBatchList();
    const int placed = int(std::count_if(board.begin(), board.end(), [](const pf::NodeRef& c) {
        const ScCard* sc = c ? c->Get<ScCard>() : nullptr;
        return sc && sc->isBatch;
    }));
    if (placed < ui_.Touch().GetPossibleBatchCount()) return;
    events_.PlacementsDone();  // marks the placements complete, then the state hears of it
}

}  // namespace duel
