// States 39 to 46. Deck 0: the computer's sixth turn (the draw, its summons by response 41, its
// spell, its attack, the player's face-down answer, the end phase). Deck 1: the player's fifth turn
// (two cards dragged, the special summon of card 14 and its effect, the hand closing up, the
// slot-1 activation and the five attacks of response 45).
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

// ---- State 39 ----------------------------------------------------------------------------------

const StateScript kState39{39,
                           {{{.returns = {.stays = true}},
                             {.respond = ReleaseHand, .placementsDone = NextState, .returns = {.handSize = 5}}}}};

// ---- State 40 ----------------------------------------------------------------------------------

const StateScript kState40{40, {{{}, {.touched = ReleaseTouchedCard, .touchesDone = NextState}}}};

// ---- State 41 ----------------------------------------------------------------------------------

// Deck 0: the computer's special summon of its first hand card to slot 7; the next state 4 s later.
void Respond41(Duel& d) {
    pf::NodeRef card = d.At(d.game.GetComputerCardList(), 0, "the computer's hand");
    d.Signalled([&d, card](pf::Observer o) { return d.anim.BatchCardToBoard(o, card, ScConst::COMPUTER, 7, 0.0f, false); });
    d.After(2000, [&d] { d.CountUp(d.At(d.game.GetComputerCardBatchList(), 1, "the computer's board")); },
            "state 41: count-up");
    d.SpecialSummonEffect(ScConst::COMPUTER, 7);
    d.After(4000, [&d] { d.NextState(); }, "state 41: next state");
}

const StateScript kState41{41, {{{.respond = Respond41}, {.respond = Respond41}}}};

// ---- State 42 ----------------------------------------------------------------------------------

const StateScript kState42{42, {{{.touchesDone = NextState}, {.touchesDone = NextState}}}};

// ---- State 43 ----------------------------------------------------------------------------------

const StateScript kState43{43,
                           {{{.returns = {.stays = true}}, {.placementsDone = NextState, .returns = {.handSize = 2}}}}};

// ---- State 44 ----------------------------------------------------------------------------------

const StateScript kState44{44, {{{}, {}}}};

// ---- State 45 ----------------------------------------------------------------------------------

// Deck 1: the five attacks, one armed after the other by the chain counter 0 to 4.
void Respond45(Duel& d) {
    const int step = d.game.GetTempValue();
    const auto& rows = d.tables.State(45, 1).attacks;
    if (step < 0 || step >= int(rows.size())) return;
    const AttackRow& row = rows[size_t(step)];
    d.ArmAttack(row, [&d, row] {
        if (row.then == AttackRow::Then::Again) d.game.ResProc(45);
        else d.NextState();
    });
}

const StateScript kState45{45, {{{.respond = Respond45}, {.respond = Respond45}}}};

// ---- State 46 ----------------------------------------------------------------------------------

const StateScript kState46{46, {{{}, {}}}};

}  // namespace

void RegisterStates39To46(StateRegistry& r) {
    for (const StateScript* s : {&kState39, &kState40, &kState41, &kState42, &kState43, &kState44, &kState45, &kState46})
        r.Add(*s);
}

}  // namespace duel
