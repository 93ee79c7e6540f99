#include "states/duel_reset.h"

#include <vector>

#include "assets/timed_activators.h"
#include "board/ui_manager.h"
#include "core/card_faces.h"
#include "core/card_lists.h"
#include "platform/engine.h"
#include "script/popup_manager.h"
#include "states/game_manager.h"
#include "states/state_scope.h"

namespace duel {

void DuelReset::ResetState_Action() {
    scope_.Start(ui_.ActiveBG_Title(), "ActiveBG_Title");
    ResetState();
}

void DuelReset::ResetState() {
    ClearDuel();
    // The title's board look is computed from state 0, not from the state the duel was left in
    // (that would deal the deck piles of a duel again under the title).
    game_.stateNum = 0;
    game_.SetState(0);
    engine_.speed.Set(pf::TimeScale::Debug, 1, "reset");  // the player's base speed stays
}

void DuelReset::ClearDuel() {
    popups_.ClosePopup(ScConst::POPUP_ROOT);
    if (popups_.IsMenuOpen()) popups_.ClosePopup(ScConst::POPUP_MENU);  // the title has no menu
    scope_.EndDuel();  // every WaitSetState still waiting ends without entering its state
    lists_.RemoveCards();
    FinishTimedActivators();
    game_.deckType = -1;
    ui_.GetImgBG(1)->color = {0, 0, 0, 0};
    if (pf::Button* touch = ui_.GetBtnTouch()) {
        if (auto* img = touch->GetNode()->Get<pf::Image>()) img->color = pf::Color::White();
        touch->SetEnabled(true);
    }
    ui_.Life().ResetLP();
    ui_.Layout().ClearTempCardPositions();
    game_.isCompletedBatchCard = false;
    TouchTargetsOff();
}

void DuelReset::TouchTargetsOff() {
    // A slot button switched off (card 5's effect does) is switched on again, or the next duel's
    // attack from that slot could never be touched.
    for (int side = 0; side < 2; ++side)
        for (int i = 0; i < ScConst::BATCH_CARD_COUNT; ++i) {
            pf::Node* slot = ui_.Layout().GetBatchCard(side, i);
            if (auto* b = slot->Get<pf::Button>()) b->SetEnabled(true);
            if (auto* img = slot->Get<pf::Image>()) img->raycastTarget = false;
        }
}

void DuelReset::FinishTimedActivators() {
    // Hiding the game screen for the title stops their countdowns, so they would come back with the
    // next duel's board: effects still playing go now, damage texts still shown are hidden.
    std::vector<pf::NodeRef> effects;
    std::vector<pf::Node*> stack{&menu_};
    while (!stack.empty()) {
        pf::Node* n = stack.back();
        stack.pop_back();
        if (n->Get<ScEnable>()) {
            effects.push_back(n->GetRef());
            continue;
        }
        if (n->Get<ScDisable>()) n->SetActive(false);
        for (const auto& c : n->Children()) stack.push_back(c.get());
    }
    for (auto& e : effects)
        if (e) e->Destroy();
}

void DuelReset::GameRestart() {
    popups_.ClosePopup(ScConst::POPUP_ROOT);
    const CardList& grave = lists_.GetCardGraveList();
    for (size_t i = 0; i < grave.size(); ++i)
        if (pf::Node* c = grave[i].get()) SetFaceOrders(c, -11 + 2 * int(i), -10 + 2 * int(i));
    scope_.Start(ui_.ActiveBG_End(), "ActiveBG_End");
    scope_.After(1000, [this] { ResetState(); }, "restart");
}

}  // namespace duel
