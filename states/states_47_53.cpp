// States 47 to 53. Deck 0: the player's seventh and last turn (the draw, the two direct attacks of
// response 48) and the victory in state 49. Deck 1: the computer's sixth turn (the draw, three
// cards placed, the tribute summon of card 0, a spell, six cards revealed, two attacks).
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

// ---- State 47 ----------------------------------------------------------------------------------

const StateScript kState47{47, {{{}, {}}}};

// ---- State 48 ----------------------------------------------------------------------------------

// Deck 0: two direct attacks, chained by the counter: card 4 from slot 1, then card 0 from slot 2.
void Respond48(Duel& d) {
    d.After(1500, [&d] { d.Close(ScConst::POPUP_ROOT); }, "state 48: close popups");
    const auto& rows = d.tables.State(48, 0).attacks;
    const AttackRow& row = rows[d.game.GetTempValue() <= 0 ? 0 : 1];
    d.ArmAttack(row, [&d, row] {
        if (row.then == AttackRow::Then::Again) d.game.ResProc(48);
        else d.NextState();
    });
}

const StateScript kState48{48, {{{.respond = Respond48}, {.respond = Respond48}}}};

// ---- States 49 to 53 ---------------------------------------------------------------------------

const StateScript kState49{49, {{{}, {}}}};
const StateScript kState50{50, {{{}, {}}}};
const StateScript kState51{51, {{{}, {}}}};
const StateScript kState52{52, {{{}, {}}}};
const StateScript kState53{53, {{{}, {}}}};

}  // namespace

void RegisterStates47To53(StateRegistry& r) {
    for (const StateScript* s : {&kState47, &kState48, &kState49, &kState50, &kState51, &kState52, &kState53}) r.Add(*s);
}

}  // namespace duel
