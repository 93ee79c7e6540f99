// The card component: start-up lookups and the drag and drop of hand cards.
#include "core/card.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "animation/animation_manager.h"
#include "assets/asset_manager.h"
#include "board/ui_manager.h"
#include "core/card_faces.h"
#include "core/game_manager.h"
#include "platform/engine.h"
#include "states/state_script.h"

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

void ScCard::Awake() {
    static uint64_t started = 0;
    serial = ++started;
    pf::Engine* e = GetEngine();
    pf::Node* controller = e ? e->FindGlobal("Menu") : nullptr;
    menu = controller ? controller->GetRef() : pf::NodeRef();
    if (auto* c = controller ? controller->Get<ScController>() : nullptr) managers = c->managers;
    img = GetNode()->GetComponentRef<pf::Image>();
    pf::Node* a = GetNode()->Find("Arrow");
    arrow = a ? a->GetRef() : pf::NodeRef();
}

bool ScCard::Draggable() const {
    // Only a hand card with a target slot is dragged: a card made touchable for a tap (a spell to
    // play, a board card to release) stays where it is when the finger moves.
    if (!managers || dropPosNum < 0) return false;
    const CardList& hand = managers->game->GetCardList();
    return std::any_of(hand.begin(), hand.end(), [this](const pf::NodeRef& c) { return c.Is(GetNode()); });
}

void ScCard::OnBeginDrag(const pf::PointerData&) {
    if (isDrag || !Draggable()) return;
    isDrag = true;
    dragStart = GetNode()->AnchoredPosition();
    // Taken up while it glides home, its face is back on the card at once (the glide gives way).
    if (Gliding()) CardPart(GetNode(), "imgCard")->SetLocalPosition(glideRest);
    SetFaceLayer(GetNode(), 80);  // above everything while dragged
}

void ScCard::OnDrag(const pf::PointerData& e) {
    if (!isDrag) return;
    if (arrow && arrow->ActiveSelf()) arrow->SetActive(false);
    if (!managers) throw pf::ScriptFault("a card is dragged before the managers exist");
    const pf::Vec3 w = managers->ui->GetGameCamera()->ScreenToWorldPoint(e.position, 1);
    GetNode()->SetWorldPosition({w.x, w.y, 0});
    // The target slot lights up while the card is over it.
    managers->ui->SetDropHighlight(GetNode(), OverTarget(e.position) ? dropPosNum : -1);
}

bool ScCard::OverTarget(pf::Vec2 screen) const {
    // The first hit, front to back, named after this card's target slot; every other hit is passed
    // over. Only the player's slot objects count: hand cards are named by their places too, and a
    // card released over another hand card has not reached the board.
    const pf::Node* slots = managers->ui->GetBatchCard(ScConst::PLAYER, 0)->Parent();
    for (const pf::RaycastHit& hit : managers->engine->events.RaycastAll(screen)) {
        pf::Node* n = hit.node.get();
        if (!n || n == GetNode() || n->Parent() != slots) continue;
        int slot = 0;
        if (SlotNumber(n->Name(), slot) && slot == dropPosNum) return true;
    }
    return false;
}

void ScCard::OnEndDrag(const pf::PointerData& e) {
    if (!isDrag) return;
    isDrag = false;
    if (!managers) throw pf::ScriptFault("a card is dropped before the managers exist");
    managers->ui->SetDropHighlight(GetNode(), -1);
    if (OverTarget(e.position)) {
        PlaceOnTarget();
        return;
    }
    SendBack();
    // A wrong drop answers as a wrong touch does: what is awaited (this card's arrow among it)
    // pulses with the soft sound.
    managers->ui->Nudge(e.position, pf::NodeRef(), GetNode());
}

void ScCard::PlaceOnTarget() {
    const Managers& mg = *managers;
    pf::NodeRef self = GetNode()->GetRef();
    if (img) img->raycastTarget = false;
    pf::NodeRef eff = mg.ui->CreateEff(mg.assets->GetPrefSummonEff(), ScConst::PLAYER, dropPosNum, ScConst::SUMMON);
    isBatch = true;
    pf::Scheduler& sched = mg.engine->scheduler;
    if (!isDef && atk >= 0 && !ShowsNoValue(index)) {
        const int value = atk;
        sched.StartSignalled(
            [&mg, self, value](pf::Observer) { return mg.animation->ShowAtk(self, 0, value, false, false, false); },
            nullptr, "placed card: value count");
    }
    SetFaceLayer(GetNode(), -11);
    const int slot = dropPosNum;
    const bool def = isDef;
    sched.StartSignalled(
        [&mg, self, slot, def](pf::Observer o) {
            return mg.animation->BatchCardToBoard(o, self, ScConst::PLAYER, slot, 0.0f, def);
        },
        [self](bool) {
            if (self) CardOf(self, "placement check").CheckBatchCard();
        },
        "placed card");
}

void ScCard::SendBack() {
    const Managers& mg = *managers;
    SetFaceLayer(GetNode(), -10);
    if (arrow) arrow->SetActive(true);
    // The step decides where a rejected card goes; by default back to its own place in the hand.
    const ReturnRule rule = mg.game->CardReturnRule();
    if (rule.stays) return;
    const int k = rule.handSize > 0 ? rule.handSize : int(mg.game->GetCardList().size());
    const int n = rule.place >= 0 ? rule.place : originPosNum;
    // A card armed without a place of its own goes back to where it was picked up.
    GlideHome(n >= 0 && n < k ? mg.ui->GetCardPosition(ScConst::PLAYER, k, n) : dragStart);
}

void ScCard::GlideHome(Point home) {
    pf::Node* face = CardPart(GetNode(), "imgCard");
    const pf::Vec3 seen = face->WorldPosition();
    GetNode()->SetAnchoredPosition(home);
    glideRest = face->LocalPosition();
    face->SetWorldPosition(seen);
    glide = managers->engine->tweens.MoveLocal(face, glideRest, kGlideSeconds, pf::Ease::OutQuad).GiveWay();
}

void ScCard::CheckBatchCard() {
    const Managers& mg = *managers;
    ScUIManager& ui = *mg.ui;
    ScGameManager& gm = *mg.game;
    if (ui.GetPossibleBatchCount() <= 0) return;
    const CardList& board = gm.GetCardBatchList();
    const int placed = int(std::count_if(board.begin(), board.end(), [](const pf::NodeRef& c) {
        const ScCard* sc = c ? c->Get<ScCard>() : nullptr;
        return sc && sc->isBatch;
    }));
    if (placed < ui.GetPossibleBatchCount()) return;
    gm.SetCompletedBatchCard(true);
    gm.PlacementsDone();
}

}  // namespace duel
