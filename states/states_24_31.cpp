// States 24 to 31. Deck 0: the rest of the computer's fourth turn (a special summon from the
// graveyard, an advance summon, a direct attack, the end phase) and the start of the player's fifth
// turn (five cards drawn, a trap set, the effect monster card 0 explained, two summons). Deck 1:
// the rest of the player's third turn (a trap set, two attacks, the end phase) and the computer's
// fourth turn (three draws, a summon, an advance summon and an effect).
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

// ---- State 24 ----------------------------------------------------------------------------------

// Deck 1: once the trap is set, block 22 comes up a second later.
void Placed24Deck1(Duel& d) {
    d.Script(22);
    d.ShowAt(1000, ScConst::POPUP_SCRIPT);
}

// Block 22's touch ("now attack") moves on at the next frame.
void Block22Deck1(Duel& d) { d.After(0, [&d] { d.NextState(); }, "block 22: next state"); }

const StateScript kState24{24,
                           {{{.touchesDone = NextState, .placementsDone = NextState, .returns = {.stays = true}},
                             {.touchesDone = NextState,
                              .placementsDone = Placed24Deck1,
                              .returns = {.handSize = 2},
                              .ownBlock = 22,
                              .blockTouch = Block22Deck1}}}};

// ---- State 25 ----------------------------------------------------------------------------------

const StateScript kState25{25,
                           {{{.touchesDone = NextState, .placementsDone = NextState},
                             {.touchesDone = NextState, .placementsDone = NextState}}}};

// ---- State 26 ----------------------------------------------------------------------------------

// Deck 0: the computer's direct attack; block 23 follows it.
void Respond26(Duel& d) {
    pf::NodeRef card = d.At(d.game.GetComputerCardBatchList(), 0, "the computer's board");
    d.ShowCardArrow(card, false);
    d.Signalled(
        [&d, card](pf::Observer o) { return d.anim.AttackToCard(o, card, ScConst::COMPUTER, -1, 7, 2, 2100, 0.4f); },
        [&d] {
            d.Script(23);
            d.Show(ScConst::POPUP_SCRIPT);
        },
        "state 26: attack");
}

const StateScript kState26{26, {{{.respond = Respond26}, {.respond = Respond26, .touchesDone = NextState}}}};

// ---- States 27 and 28 --------------------------------------------------------------------------

const StateScript kState27{27, {{{}, {}}}};
const StateScript kState28{28, {{{}, {}}}};

// ---- State 29 ----------------------------------------------------------------------------------

const StateScript kState29{29,
                           {{{.respond = ReleaseHand, .placementsDone = NextState},
                             {.respond = ReleaseHand, .placementsDone = NextState}}}};

// ---- State 30 ----------------------------------------------------------------------------------

// A rejected card goes back to the single-card place.
const StateScript kState30{30,
                           {{{.placementsDone = NextState, .returns = {.handSize = 1, .place = 0}},
                             {.placementsDone = NextState, .returns = {.handSize = 1, .place = 0}}}}};

// ---- State 31 ----------------------------------------------------------------------------------

const StateScript kState31{31,
                           {{{.placementsDone = NextState, .returns = {.handSize = 4}},
                             {.placementsDone = NextState, .returns = {.stays = true}}}}};

}  // namespace

void RegisterStates24To31(StateRegistry& r) {
    for (const StateScript* s : {&kState24, &kState25, &kState26, &kState27, &kState28, &kState29, &kState30, &kState31})
        r.Add(*s);
}

}  // namespace duel
