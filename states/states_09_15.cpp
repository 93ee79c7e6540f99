// States 9 to 15. Deck 0: the computer's second turn (draw, three summons, three attacks) and the
// start of the player's third turn (the draw to five, the spell and trap lessons, summon again).
// Deck 1: the face-down defence card, the end of the first turn, and the computer's second turn,
// whose attack on the face-down card is blocked.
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

// ---- State 9 -----------------------------------------------------------------------------------

// Deck 1: the face-down defence lesson. Touching the first hand card sets it face down on slot 3.
void LastLine9Deck1(Duel& d, int) {
    d.Close(ScConst::POPUP_SCRIPT);
    d.HideMark();
    d.Marker(d.board.GetCardPosition(ScConst::PLAYER, 3, 0), 14, 66);
    d.HandCardTouch(0, {
                           [&d] { d.board.SetTouchableCard(0, false); },
                           [&d] {
                               d.Signalled(
                                   [&d](pf::Observer o) {
                                       pf::NodeRef card = d.At(d.game.GetCardList(), 0, "the hand");
                                       return d.anim.BatchCardToBoard(o, card, ScConst::PLAYER, 3, 0, true);
                                   },
                                   [&d] { d.NextState(); }, "state 9: set face down");
                           },
                       });
}

const StateScript kState9{9, {{{}, {.lastLine = LastLine9Deck1}}}};

// ---- State 10 ----------------------------------------------------------------------------------

// Deck 0: the opponent's first summons, three cards onto slots 8, 7, 6.
void LastLine10Deck0(Duel& d, int) {
    d.Close(ScConst::POPUP_ROOT);
    d.ComputerSummonRun(2, 3, 8, 2);
    d.After(5000, [&d] { d.NextState(); }, "state 10: next state");
}

// Deck 1: the end-phase banner, then the opponent's turn.
void LastLine10Deck1(Duel& d, int) {
    d.Close(ScConst::POPUP_ROOT);
    d.ShowAt(0, ScConst::POPUP_PHASE, ScConst::END_PHASE);
    d.After(3000, [&d] { d.NextState(); }, "state 10: next state");
}

const StateScript kState10{10, {{{.lastLine = LastLine10Deck0}, {.lastLine = LastLine10Deck1}}}};

// ---- State 11 ----------------------------------------------------------------------------------

// Deck 0: the opponent's three attacks on the player's monsters.
void LastLine11Deck0(Duel& d, int) {
    d.Close(ScConst::POPUP_ROOT);
    for (const AttackRow& row : d.Tables().attacks) d.Attack(row, ScConst::COMPUTER, nullptr, "state 11: attack");
    d.ShowAt(2000, ScConst::POPUP_PHASE, ScConst::END_PHASE);
    d.After(3500, [&d] { d.NextState(); }, "state 11: next state");
}

const StateScript kState11{11, {{{.lastLine = LastLine11Deck0}, {}}}};

// ---- State 12 ----------------------------------------------------------------------------------

// Deck 0: the draw to five, by touching the deck; block 10 then tells of the spell and the trap.
void LastLine12Deck0(Duel& d, int) {
    d.Close(ScConst::POPUP_ROOT);
    d.DeckDrawOnTouch(
        {
            [&d] { d.game.DeleteList(d.game.GetTempObjList()); },
            [&d] { d.board.SetPossibleDrawCard(false); },
        },
        {2, 10, 13}, 10);
}

// Deck 1: the opponent summons two cards onto slots 7 and 6, then the next state.
void LastLine12Deck1(Duel& d, int) {
    d.Close(ScConst::POPUP_ROOT);
    d.ComputerSummonRun(3, 2, 7, 3, [&d] { d.NextState(); });
}

// Block 10's one touch moves on to the spell lesson.
void Block10Deck0(Duel& d) {
    d.popups.GetPopup()->SetActive(false);
    d.NextState();
}

const StateScript kState12{
    12, {{{.lastLine = LastLine12Deck0, .ownBlock = 10, .blockTouch = Block10Deck0}, {.lastLine = LastLine12Deck1}}}};

// ---- State 13 ----------------------------------------------------------------------------------

// Deck 1: the opponent releases its first monster and advance-summons onto slot 7.
void LastLine13Deck1(Duel& d, int) {
    d.Close(ScConst::POPUP_ROOT);
    d.Signalled(
        [&d](pf::Observer o) {
            return d.anim.Sacrifice(o, ScConst::COMPUTER, &d.game.GetComputerCardBatchList(), std::vector<int>{0}, 0.5f);
        },
        nullptr, "state 13: release");
    d.After(
        1500,
        [&d] {
            pf::NodeRef card = d.At(d.game.GetComputerCardList(), 2, "the computer's hand");
            d.Plain(d.anim.BatchCardToBoard(pf::Observer{}, card, ScConst::COMPUTER, 7, 0, false), "state 13: advance summon");
            d.CountUp(d.At(d.game.GetComputerCardBatchList(), 1, "the computer's board"));
            d.board.CreateEff(d.assets.GetPrefSummonEff(), ScConst::COMPUTER, 7, ScConst::SUMMON);
            d.WaitSetState(14, 2.0f);
        },
        "state 13: advance summon");
}

const StateScript kState13{13, {{{.lastLine = HideAndNextState}, {.lastLine = LastLine13Deck1}}}};

// ---- State 14 ----------------------------------------------------------------------------------

const StateScript kState14{14, {{{}, {}}}};

// ---- State 15 ----------------------------------------------------------------------------------

const StateScript kState15{15,
                           {{{.respond = ReleaseHand, .touchesDone = NextState, .placementsDone = NextState, .returns = {.handSize = 5}},
                             {.respond = ReleaseHand, .touchesDone = NextState, .placementsDone = NextState, .returns = {.handSize = 5}}}}};

}  // namespace

void RegisterStates09To15(StateRegistry& r) {
    for (const StateScript* s : {&kState9, &kState10, &kState11, &kState12, &kState13, &kState14, &kState15}) r.Add(*s);
}

}  // namespace duel
