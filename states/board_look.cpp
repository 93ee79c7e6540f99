/*
 * Dresses the board in two passes, one by deck and one by state. ApplyDeckLook sets the sprites of
 * the background, board halves and phase banner. SetUI reads the flags of the state's record,
 * picks the background, rebuilds or removes the deck piles, and then sets the HUD, turn number and
 * computer marker. Both write the background sprite, so the later call decides it.
 */
#include "states/board_look.h"

#include "assets/asset_manager.h"
#include "board/ui_manager.h"
#include "core/card_faces.h"
#include "core/duel_tables.h"
#include "platform/engine.h"
#include "script/popup_manager.h"
#include "states/state_script.h"

namespace duel {

void BoardLook::ApplyDeckLook(int n) {
    // Doubles as a flag: it stays -1 for an unknown deck, and the banner is then left alone.
    int p = -1;
    if (n == 0) {
        ui_.GetGameBackground()->sprite = assets_.GetPrefSpBackground(1);
        ui_.GetPlayerBoard(0)->sprite = assets_.GetPrefSpBoard(0);
        ui_.GetPlayerBoard(1)->sprite = assets_.GetPrefSpBoard2(1);
        p = 0;
    } else if (n == 1) {
        ui_.GetGameBackground()->sprite = assets_.GetPrefSpBackground(3);
        ui_.GetPlayerBoard(0)->sprite = assets_.GetPrefSpBoard2(0);
        ui_.GetPlayerBoard(1)->sprite = assets_.GetPrefSpBoard(1);
        p = 1;
    }
    if (p >= 0) {
        pf::Node* phase = popups_.GetPopupType(ScConst::POPUP_PHASE);
        // A missing popup or frame is passed over and keeps its sprite.
        if (pf::Node* frame = phase ? phase->FindPath("imgPhase") : nullptr)
            if (auto* img = frame->Get<pf::Image>()) img->sprite = assets_.GetPrefSpPhaseBorder(p);
        if (pf::Node* inner = phase ? phase->FindPath("imgPhase/imgOut") : nullptr)
            if (auto* img = inner->Get<pf::Image>()) img->sprite = assets_.GetPrefSpPhaseIn(p);
    }
}

void BoardLook::SetUI(int s, int deckType) {
    // A number no state is registered under has the title's look, with nothing dealt.
    const StateScript* record = States().Find(s);
    const bool title = !record || record->onTitleScreen;
    const bool dealt = record && !record->beforeTheDeal;
    pf::Image* bg = ui_.GetGameBackground();
    // Sprites 1 and 3 match those in ApplyDeckLook; change them together, or the background would
    // switch between the two calls.
    bg->sprite = title ? assets_.GetPrefSpBackground(0)
                       : (deckType > 0 ? assets_.GetPrefSpBackground(3) : assets_.GetPrefSpBackground(1));
    if (dealt) {
        for (int side = 0; side < 2; ++side) {
            // The old pile goes first, so entering one dealt state after another does not stack
            // piles.
            if (drawCard_[size_t(side)]) drawCard_[size_t(side)]->Destroy();
            pf::NodeRef pile = engine_.Instantiate(*assets_.Prefab(Pref::Card), ui_.Layout().GetBoard());
            pile->SetAnchoredPosition(side == 0 ? ui_.Layout().GetBatchCardPosition(0, 9)
                                                : ui_.Layout().GetBatchCardPosition(1, 0));
            pf::Node* front = CardPart(pile.get(), "imgCard/imgFront");
            front->SetLocalPosition({0, 0, 0});
            // A low order draws the pile beneath canvases of higher order, such as a deck marker
            // at 0.
            front->Get<pf::Canvas>()->sortingOrder = -50;
            // Negative x and y turn the computer's pile by half a turn.
            if (side == 1) CardPart(pile.get(), "imgCard")->SetLocalScale({-1, -1, 1});
            CardPart(pile.get(), "imgCard/imgBack")->SetActive(false);
            pile->SetName(side == 0 ? "PlayerDeck" : "ComputerDeck");
            drawCard_[size_t(side)] = pile;
        }
    } else {
        for (auto& pile : drawCard_)
            if (pile) pile->Destroy();
        // Drops the references too, so GetDrawCard hands out no destroyed piles.
        drawCard_ = {};
    }
    ui_.ActivePlayersUI(dealt);
    ui_.ActiveTxTurn(dealt);
    ui_.SetTxTurn(tables_.TurnOf(s, deckType));
    pf::Node* marker = ui_.GetComputerTurn();
    marker->SetActive(false);
    if (tables_.ComputerTurn(s, deckType)) marker->SetActive(true);
}

}  // namespace duel
