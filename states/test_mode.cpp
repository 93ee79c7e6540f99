#include "states/test_mode.h"

#include <algorithm>
#include <string>

#include "board/card_dealer.h"
#include "board/ui_manager.h"
#include "core/duel_tables.h"
#include "platform/engine.h"
#include "script/popup_manager.h"
#include "states/board_look.h"
#include "states/duel_reset.h"
#include "states/game_manager.h"
#include "states/state_scope.h"

namespace duel {

void TestMode::Awake(pf::Node& menu) {
    if (pf::Node* t = menu.Find("txNow")) {
        txNow_ = t->GetComponentRef<pf::Text>();
        t->SetActive(on_);
    }
    if (pf::Node* plate = menu.Find("JumpEntry")) {
        jumpPlate_ = plate->GetRef();
        if (pf::Node* t = plate->Find("txJump")) txJump_ = t->GetComponentRef<pf::Text>();
    }
}

void TestMode::StartInTestMode(int state, int deck) {
    on_ = true;
    startState_ = state;
    game_.deckType = deck;
}

void TestMode::BeginStart() {
    if (startState_ < 0) return;
    look_.ApplyDeckLook(game_.deckType > 0 ? 1 : 0);
    game_.stateNum = startState_;
}

void TestMode::TakeKeys() {
    const pf::Input& in = engine_.input;
    // J opens the typed jump; while it is open the keys are its own, not the debug keys below.
    const bool typing = jumpEntry_.Take(in.KeysDown(), game_.deckType > 0 ? 1 : 0);
    if (typing) {
        ShowJumpEntry();
        if (const auto to = jumpEntry_.TakeRequest()) Jump(to->state, to->deck);
    }
    // T goes on to the next state, once per press, up to the deck's victory and stays there. It
    // jumps as the typed jump does: nothing of the state left goes on, test mode goes on and the
    // board is dealt as the next state expects (a duel played normally holds what the play left,
    // and the next state's script would fault on it). The jump closes the pause menu too, so time
    // runs again in the state it enters.
    const long presses = typing ? 0 : std::count(in.KeysDown().begin(), in.KeysDown().end(), 'T');
    for (long i = 0; i < presses && game_.stateNum < game_.LastStateOfDeck(); ++i)
        Jump(game_.stateNum + 1, game_.deckType > 0 ? 1 : 0);
    // The speed keys wait while the menu holds time still: it is 0 exactly while the menu shows.
    if (!typing && !popups_.IsMenuOpen()) {
        if (in.GetKeyDown('Z')) engine_.speed.Set(pf::TimeScale::Debug, 5, "key Z");
        if (in.GetKeyDown('X')) engine_.speed.Set(pf::TimeScale::Debug, 1, "key X");
    }
}

void TestMode::ShowJumpEntry() {
    if (jumpPlate_) jumpPlate_->SetActive(jumpEntry_.IsOpen());
    if (txJump_ && jumpEntry_.IsOpen()) txJump_->text = jumpEntry_.Text();
}

nlohmann::json TestMode::JumpEntryText() const {
    return jumpEntry_.IsOpen() ? nlohmann::json(jumpEntry_.Text()) : nlohmann::json(nullptr);
}

void TestMode::Jump(int n, int deck) {
    engine_.trace.Emit("jump", {{"state", n}, {"deck", deck}});
    jumpEntry_.Close();
    ShowJumpEntry();
    // Nothing of the duel left goes on: its moves, count-ups and delayed popups end with it.
    scope_.StopPlain();
    reset_.ClearDuel();
    ui_.Settle();
    popups_.Reset();
    on_ = true;
    game_.deckType = deck;
    look_.ApplyDeckLook(deck);
    game_.stateNum = n;
    game_.SetState(n);
}

void TestMode::RequestState(int n) { game_.stateNum = n; }

void TestMode::RebuildBoard(int n) {
    const StateTables& t = tables_.State(n, game_.deckType);
    if (!t.rebuild) return;
    for (const DealCall& c : *t.rebuild) {
        std::vector<bool> def;
        if (c.def) def = *c.def;
        dealer_.CreateNewCard(c.player, int(c.cards.size()), ui_.Layout().GetCardLayout(c.player), c.cards,
                              c.slots ? &*c.slots : nullptr, c.def ? &def : nullptr);
    }
}

void TestMode::ShowStateNumber(int n) {
    if (!txNow_) return;
    txNow_->text = std::to_string(n);
    txNow_->GetNode()->SetActive(on_);
}

}  // namespace duel
