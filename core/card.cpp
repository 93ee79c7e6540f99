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
#include "script/popup_manager.h"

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

// The spell prompt once the last card of state 58 (deck 1) is placed: only card 22 on the board
// may be touched, which pays card 24 from the hand as its cost and moves on.
void SpellPrompt(const Managers& mg) {
    ScUIManager& ui = *mg.ui;
    ScGameManager& gm = *mg.game;
    ScPopupManager& popup = *mg.popup;
    for (int s = 0; s <= 8; ++s) {
        pf::Node* slot = ui.GetBatchCard(ScConst::PLAYER, s);
        if (auto* b = slot->Get<pf::Button>()) b->RemoveAllListeners();
        if (auto* i = slot->Get<pf::Image>()) i->raycastTarget = false;
    }
    for (int t : {ScConst::POPUP_SELECT_DECK, ScConst::POPUP_SCRIPT, ScConst::POPUP_SCALE_UP, ScConst::POPUP_PLAYER_TURN})
        popup.ClosePopup(t);
    popup.GetPopup()->SetActive(true);

    pf::Node* layer = popup.GetPopup()->FindPath("UI");
    if (!layer) throw pf::ScriptFault("the popup layer has no child \"UI\"");
    pf::NodeRef marker = mg.engine->Instantiate(*mg.assets->GetPrefAnimationCard(), layer);
    const Point p = ui.GetBatchCardPosition(ScConst::PLAYER, 2);
    marker->SetAnchoredPosition({p.x, p.y + 15});
    marker->SetLocalScale({1, 1, 1});
    gm.GetTempObjList().push_back(marker);

    const int at = gm.GetFindIndexToList(gm.GetCardBatchList(), 22);
    if (at < 0) {
        mg.engine->log.Write("state 58: no card 22 on the player's board");
        return;
    }
    pf::NodeRef spell = gm.GetCardBatchList()[size_t(at)];
    pf::Image* hit = spell->Get<pf::Image>();
    if (!hit) throw pf::ScriptFault("state 58: card 22 has no image");
    hit->raycastTarget = true;
    pf::Button* b = spell->Get<pf::Button>();
    if (!b) b = spell->Add<pf::Button>();
    b->RemoveAllListeners();
    b->AddListener([spell] {
        if (auto* i = spell->Get<pf::Image>()) i->raycastTarget = false;
    });
    b->AddListener([&mg] { mg.ui->CreateEff(mg.assets->GetPrefUseSpellEff(), ScConst::PLAYER, 2, ScConst::MAGIC); });
    b->AddListener([&mg, &gm] {
        gm.Start(mg.animation->Sacrifice(pf::Observer(), ScConst::PLAYER, &gm.GetCardList(), 24, 0.2f), "state 58: cost");
    });
    b->AddListener([&gm] { gm.After(1000, [&gm] { gm.NextState(); }, "state 58: next state"); });
}

}  // namespace

void ScCard::Awake() {
    pf::Engine* e = GetEngine();
    pf::Node* controller = e ? e->FindGlobal("Menu") : nullptr;
    menu = controller ? controller->GetRef() : pf::NodeRef();
    if (auto* c = controller ? controller->Get<ScController>() : nullptr) managers = c->managers;
    img = GetNode()->GetComponentRef<pf::Image>();
    pf::Node* a = GetNode()->Find("Arrow");
    arrow = a ? a->GetRef() : pf::NodeRef();
}

void ScCard::OnBeginDrag(const pf::PointerData&) {
    if (isDrag) return;
    isDrag = true;
    SetFaceLayer(GetNode(), 80);  // above everything while dragged
}

void ScCard::OnDrag(const pf::PointerData& e) {
    if (arrow && arrow->ActiveSelf()) arrow->SetActive(false);
    if (!managers) throw pf::ScriptFault("a card is dragged before the managers exist");
    const pf::Vec3 w = managers->ui->GetGameCamera()->ScreenToWorldPoint(e.position, 1);
    GetNode()->SetWorldPosition({w.x, w.y, 0});
}

void ScCard::OnEndDrag(const pf::PointerData& e) {
    isDrag = false;
    if (!managers) throw pf::ScriptFault("a card is dropped before the managers exist");
    // The first hit, front to back, named after this card's target slot; every other hit is passed
    // over. Only the player's slot objects count: hand cards are named by their places too, and a
    // card released over another hand card has not reached the board.
    bool found = false;
    const pf::Node* slots = managers->ui->GetBatchCard(ScConst::PLAYER, 0)->Parent();
    for (const pf::RaycastHit& hit : managers->engine->events.RaycastAll(e.position)) {
        pf::Node* n = hit.node.get();
        if (!n || n == GetNode() || n->Parent() != slots) continue;
        int slot = 0;
        if (SlotNumber(n->Name(), slot) && slot == dropPosNum) {
            found = true;
            break;
        }
    }
    if (found) PlaceOnTarget();
    else SendBack();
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
    const int state = mg.game->GetStateNum();
    const bool deck1 = mg.game->IsDeck1();
    // Hand size k and place n to return to; in some steps the card stays where it was released.
    int k = int(mg.game->GetCardList().size());
    int n = originPosNum;
    bool stays = false;
    switch (state) {
        case 8: case 15: k = 5; break;
        case 24: k = 2; stays = !deck1; break;
        case 30: k = 1; n = 0; break;
        case 31: k = 4; stays = deck1; break;
        case 39: k = 5; stays = !deck1; break;
        case 43: k = 2; stays = !deck1; break;
        case 58: k = 4; stays = !deck1; break;
        default: break;
    }
    if (stays) return;
    GetNode()->SetAnchoredPosition(mg.ui->GetCardPosition(ScConst::PLAYER, k, n));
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

    const int state = gm.GetStateNum();
    const bool deck1 = gm.IsDeck1();
    ScPopupManager& popup = *mg.popup;
    switch (state) {
        case 15: case 25: case 29: case 30: case 31: case 36: gm.NextState(); break;
        case 8:
            if (deck1) {
                gm.NextState();
            } else {
                popup.SetScript(6);
                popup.ShowPopup(ScConst::POPUP_SCRIPT, -1);
            }
            break;
        case 24:
            if (deck1) {
                popup.SetScript(22);
                gm.After(1000, [&popup] { popup.ShowPopup(ScConst::POPUP_SCRIPT, -1); }, "state 24: script popup");
            } else {
                gm.NextState();
            }
            break;
        case 39: case 43:
            if (deck1) gm.NextState();
            break;
        case 58:
            if (deck1) SpellPrompt(mg);
            break;
        default: break;
    }
}

}  // namespace duel
