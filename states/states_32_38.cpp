// States 32 to 38. Deck 0: the end of the player's fifth turn (cards 5 and 0 presented, a special
// summon, the released card 4 dragged, the battle with two attacks, the end phase). Deck 1: the
// computer's fourth turn (the player's slot-3 card switched to defence and destroyed, the answer
// with the face-down card on slot 7, the closing line) and the start of the player's fifth turn.
#include "animation/animation_manager.h"
#include "assets/asset_manager.h"
#include "board/ui_manager.h"
#include "core/card.h"
#include "core/game_manager.h"
#include "platform/engine.h"
#include "script/data_manager.h"
#include "script/popup_manager.h"
#include "states/common_steps.h"
#include "states/duel.h"
#include "states/state_script.h"

namespace duel {

namespace {

// ---- State 32 ----------------------------------------------------------------------------------

const StateScript kState32{32, {{{}, {}}}};

// ---- State 33 ----------------------------------------------------------------------------------

const StateScript kState33{33, {{{.touched = ReleaseTouchedCard, .touchesDone = NextState}, {.touchesDone = NextState}}}};

// ---- States 34 and 35 --------------------------------------------------------------------------

const StateScript kState34{34, {{{}, {}}}};
const StateScript kState35{35, {{{}, {}}}};

// ---- State 36 ----------------------------------------------------------------------------------

// Deck 0: only the hand card 4 is pinned on the board, at the place of a one-card hand.
void Respond36(Duel& d) {
    pf::Node* card = d.Card(d.game.GetCardList(), 4, "the hand").get();
    card->SetParent(d.board.GetBoard(), true);
    card->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    card->SetPivot({0.5f, 0.5f});
    card->SetAnchoredPosition(d.board.GetCardPosition(ScConst::PLAYER, 1, 0));
}

const StateScript kState36{36,
                           {{{.respond = Respond36, .placementsDone = NextState},
                             {.respond = Respond36, .placementsDone = NextState}}}};

// ---- State 37 ----------------------------------------------------------------------------------

// Deck 0: the battle's two attacks, chained by the counter: card 0 from slot 2 destroys the slot-7
// card, then card 4 from slot 1 attacks directly.
void Respond37(Duel& d) {
    d.After(0, [&d] { d.Close(ScConst::POPUP_ROOT); }, "state 37: close popups");
    const auto& rows = d.tables.State(37, 0).attacks;
    const AttackRow& row = rows[d.game.GetTempValue() <= 0 ? 0 : 1];
    d.ArmAttack(row, [&d, row] {
        if (row.then == AttackRow::Then::Again) d.game.ResProc(37);
        else d.NextState();
    });
}

// The last counted touch enters state 38 a second and a half later.
void Touches37(Duel& d) {
    d.Signalled([&d](pf::Observer o) { return d.game.WaitSetState(o, 38, 1.5f); }, nullptr, "state 38 after the touches");
}

const StateScript kState37{37,
                           {{{.respond = Respond37, .touchesDone = Touches37},
                             {.respond = Respond37, .touchesDone = Touches37}}}};

// ---- State 38 ----------------------------------------------------------------------------------

const StateScript kState38{38, {{{}, {}}}};

}  // namespace

void RegisterStates32To38(StateRegistry& r) {
    for (const StateScript* s : {&kState32, &kState33, &kState34, &kState35, &kState36, &kState37, &kState38}) r.Add(*s);
}

}  // namespace duel
