// States 9 to 15. Deck 0: the computer's second turn (draw, three summons, three attacks) and the
// start of the player's third turn (the draw to five, the spell and trap lessons, summon again).
// Deck 1: the face-down defence card, the end of the first turn, and the computer's second turn,
// whose attack on the face-down card is blocked.
#include "animation/animation_manager.h"
#include "assets/asset_manager.h"
#include "board/board_layout.h"
#include "board/touch_gate.h"
#include "core/card.h"
#include "core/card_faces.h"
#include "states/common_steps.h"
#include "states/duel.h"
#include "states/state_script.h"

namespace duel {

namespace {

// The computer's turn begins: its turn banner, the draw phase, and after 5 s its hand opens to a
// five-card fan as the drawn card glides in; the next state once the card is in the hand. The fan
// is laid out first: both are due on the same frame, and the draw's end leaves the state.
void ComputerTurnDraw(Duel& d, int card) {
    d.ShowAt(1000, ScConst::POPUP_PLAYER_TURN, ScConst::COMPUTER);
    d.ShowAt(3000, ScConst::POPUP_PHASE, ScConst::DRAW_PHASE);
    d.After(5000, [&d] { d.board.Layout().SortCardUI(ScConst::COMPUTER, 5); }, "the computer's hand to five places");
    d.Signalled([&d, card](pf::Observer o) { return d.Anim().DrawCard(o, ScConst::COMPUTER, {card}, 1, 5.0f); },
                [&d] { d.NextState(); }, "the computer's draw");
}

// ---- State 9 -----------------------------------------------------------------------------------

// Deck 0: the computer's turn begins and it draws card 18.
void Enter9Deck0(Duel& d) {
    d.board.Layout().SetCardLayout(ScConst::PLAYER, {0, 1});
    ComputerTurnDraw(d, 18);
}

// Deck 1: the face-down defence lesson on card 23; the mark frames its defence value.
void Enter9Deck1(Duel& d) {
    d.board.Layout().SetCardLayout(ScConst::PLAYER, {0, 1, 2});
    d.lessons.HideMark();
    d.lessons.HandLesson(23, 6);
    d.After(2000, [&d] { d.lessons.PlaceMark("defence"); }, "state 9: mark on the defence value");
}

// Deck 1: touching the first hand card sets it face down on slot 3.
void LastLine9Deck1(Duel& d, int) {
    d.Close(ScConst::POPUP_SCRIPT);
    d.lessons.HideMark();
    d.prompts.Marker(d.cards.PlaceOf(d.cards.At(d.Lists().GetCardList(), 0, "the hand")), 14, 66);
    d.prompts.HandCardTouch(0, {
        [&d] { d.board.Touch().SetTouchableCard(0, false); },
        [&d] {
            d.Signalled(
                [&d](pf::Observer o) {
                    pf::NodeRef card = d.cards.At(d.Lists().GetCardList(), 0, "the hand");
                    return d.Anim().BatchCardToBoard(o, card, ScConst::PLAYER, 3, 0, true);
                },
                [&d] { d.NextState(); }, "state 9: set face down");
        },
    });
}

const StateScript kState9{.number = 9,
                          .deck = {{{.enter = Enter9Deck0}, {.enter = Enter9Deck1, .lastLine = LastLine9Deck1}}},
                          .keepsPopups = true};

// ---- State 10 ----------------------------------------------------------------------------------

// Both decks: the main-phase banner, then block 7 (deck 0: the opponent summons; deck 1: no
// battle on the first turn).
void Enter10Deck0(Duel& d) {
    d.ShowAt(1000, ScConst::POPUP_PHASE, ScConst::MAIN_PHASE);
    d.ScriptShownAt(7, 3000);
}

// Deck 1 also takes away the marker of the defence lesson.
void Enter10Deck1(Duel& d) {
    Enter10Deck0(d);
    d.Lists().DeleteList(d.Lists().GetTempObjList());
}

// Deck 0: the opponent's first summons, three cards onto slots 8, 7, 6.
void LastLine10Deck0(Duel& d, int) {
    d.Close(ScConst::POPUP_ROOT);
    d.plays.ComputerSummonRun(2, 3, 8, 2);
    d.After(5000, [&d] { d.NextState(); }, "state 10: next state");
}

// Deck 1: the end-phase banner, then the opponent's turn.
void LastLine10Deck1(Duel& d, int) {
    d.Close(ScConst::POPUP_ROOT);
    d.ShowAt(0, ScConst::POPUP_PHASE, ScConst::END_PHASE);
    d.After(3000, [&d] { d.NextState(); }, "state 10: next state");
}

const StateScript kState10{
    10, {{{.enter = Enter10Deck0, .lastLine = LastLine10Deck0}, {.enter = Enter10Deck1, .lastLine = LastLine10Deck1}}}};

// ---- State 11 ----------------------------------------------------------------------------------

// Deck 0: the battle phase at once, then the attack lesson.
void Enter11Deck0(Duel& d) {
    d.Show(ScConst::POPUP_PHASE, ScConst::BATTLE_PHASE);
    d.ScriptShownAt(8, 1500);
}

// Deck 1: the computer's turn begins and it draws card 6.
void Enter11Deck1(Duel& d) { ComputerTurnDraw(d, 6); }

// Deck 0: the opponent's three attacks on the player's monsters.
void LastLine11Deck0(Duel& d, int) {
    d.Close(ScConst::POPUP_ROOT);
    for (const AttackRow& row : d.Tables().attacks) d.plays.Attack(row, ScConst::COMPUTER, nullptr, "state 11: attack");
    d.ShowAt(2000, ScConst::POPUP_PHASE, ScConst::END_PHASE);
    d.After(3500, [&d] { d.NextState(); }, "state 11: next state");
}

const StateScript kState11{11, {{{.enter = Enter11Deck0, .lastLine = LastLine11Deck0}, {.enter = Enter11Deck1}}}};

// ---- State 12 ----------------------------------------------------------------------------------

// Deck 0: the player's third turn begins; block 9 asks for the draw to five.
void Enter12Deck0(Duel& d) {
    d.ShowAt(1000, ScConst::POPUP_PLAYER_TURN, ScConst::PLAYER);
    d.ShowAt(3500, ScConst::POPUP_PHASE, ScConst::DRAW_PHASE);
    d.ScriptShownAt(9, 5500);
}

// Deck 1: the computer's main phase; block 8 says it summons and means to attack.
void Enter12Deck1(Duel& d) {
    d.ShowAt(0, ScConst::POPUP_PHASE, ScConst::MAIN_PHASE);
    d.ScriptShownAt(8, 2000);
}

// Deck 0: the draw to five, by touching the deck; block 10 then tells of the spell and the trap.
void LastLine12Deck0(Duel& d, int) {
    d.Close(ScConst::POPUP_ROOT);
    d.plays.DeckDrawOnTouch(
        {
            [&d] { d.Lists().DeleteList(d.Lists().GetTempObjList()); },
            [&d] { d.board.Touch().SetPossibleDrawCard(false); },
        },
        {2, 10, 13}, 10);
}

// Deck 1: the opponent summons two cards onto slots 7 and 6, then the next state.
void LastLine12Deck1(Duel& d, int) {
    d.Close(ScConst::POPUP_ROOT);
    d.plays.ComputerSummonRun(3, 2, 7, 3, [&d] { d.NextState(); });
}

// Block 10's one touch moves on to the spell lesson.
void Block10Deck0(Duel& d) {
    d.Close(ScConst::POPUP_ROOT);
    d.NextState();
}

const StateScript kState12{12,
                           {{{.enter = Enter12Deck0, .lastLine = LastLine12Deck0, .ownBlock = 10, .blockTouch = Block10Deck0},
                             {.enter = Enter12Deck1, .lastLine = LastLine12Deck1}}}};

// ---- State 13 ----------------------------------------------------------------------------------

// Deck 0: the spell card lesson on card 10.
void Enter13Deck0(Duel& d) { d.lessons.HandLesson(10, 11); }

// Deck 1: block 9 tells of the opponent's advance summon.
void Enter13Deck1(Duel& d) {
    d.ScriptShownAt(9, 1000);
}

// Deck 1: the opponent releases its first monster and advance-summons onto slot 7.
void LastLine13Deck1(Duel& d, int) {
    d.Close(ScConst::POPUP_ROOT);
    d.Signalled(
        [&d](pf::Observer o) {
            return d.Anim().Sacrifice(o, ScConst::COMPUTER, &d.Lists().GetComputerCardBatchList(), std::vector<int>{0}, 0.5f);
        },
        nullptr, "state 13: release");
    d.After(
        1500,
        [&d] {
            pf::NodeRef card = d.cards.At(d.Lists().GetComputerCardList(), 2, "the computer's hand");
            d.Plain(d.Anim().BatchCardToBoard(pf::Observer{}, card, ScConst::COMPUTER, 7, 0, false), "state 13: advance summon");
            d.cards.CountUp(d.cards.At(d.Lists().GetComputerCardBatchList(), 1, "the computer's board"));
            d.board.Effect(Pref::SummonEff, ScConst::COMPUTER, 7, ScConst::SUMMON);
            d.WaitNextState(2.0f);
        },
        "state 13: advance summon");
}

const StateScript kState13{
    13, {{{.enter = Enter13Deck0, .lastLine = HideAndNextState}, {.enter = Enter13Deck1, .lastLine = LastLine13Deck1}}}};

// ---- State 14 ----------------------------------------------------------------------------------

// Deck 0: the trap card lesson on card 13.
void Enter14Deck0(Duel& d) { d.lessons.HandLesson(13, 12); }

// Deck 1: the opponent's new monster (card 2 on slot 7) attacks the player's slot 1 for 500; the
// attack lesson follows. The attack runs on its own, whatever state comes.
void Enter14Deck1(Duel& d) {
    // Entered directly after a wait (WaitNextState): the state number still reads 13 here, but
    // the rows are those of the state being entered.
    const auto& rows = d.DeckTables(1).attacks;
    if (rows.empty()) throw pf::ScriptFault("state 14: no attack row for deck 1");
    const AttackRow row = rows[0];
    pf::NodeRef attacker = d.plays.Attacker(row, ScConst::COMPUTER);
    d.After(0, [&d] { d.cards.ShowArrow(); }, "state 14: hint arrow");
    d.After(2000, [&d, attacker, row] {
        d.cards.ShowCardArrow(attacker, false);
        d.Plain(d.Anim().AttackToCard(pf::Observer{}, attacker, ScConst::COMPUTER, row.hit, row.from, row.target, row.damage, row.delay),
                "state 14: attack");
    }, "state 14: attack");
    d.ScriptAt(5000, 10);
}

const StateScript kState14{
    14, {{{.enter = Enter14Deck0, .lastLine = HideAndNextState}, {.enter = Enter14Deck1, .lastLine = HideAndNextState}}}};

// ---- State 15 ----------------------------------------------------------------------------------

// Deck 0: the main phase of the third turn; block 13 asks to summon again.
void Enter15Deck0(Duel& d) {
    d.ShowAt(2000, ScConst::POPUP_PHASE, ScConst::MAIN_PHASE);
    d.ScriptShownAt(13, 4000);
}

// Deck 0: the first two hand cards may be dragged onto slots 2 and 3; once both stand there the
// drop check moves on.
void LastLine15Deck0(Duel& d, int) {
    d.Close(ScConst::POPUP_ROOT);
    d.After(0, [&d] { d.cards.ShowArrow(); }, "state 15: hint arrows");
    d.prompts.DragSetUp({0, 1}, {2, 3});
    d.board.Touch().SetPossibleBatchCount(2);
    d.Respond();
    CardList& hand = d.Lists().GetCardList();
    for (int i = 0; i < 2; ++i) {
        ScCard& sc = d.cards.Of(d.cards.At(hand, i, "the hand"));
        sc.atk = d.cards.AtkOf(sc.index);
        sc.originPosNum = i;
    }
}

// The opponent's card on slot 6, the one that attacks the face-down card.
pf::NodeRef Bouncer(Duel& d) { return d.cards.CardOnSlot(d.Lists().GetComputerCardBatchList(), 6, "the computer's board"); }

// Deck 1: the opponent's slot-6 card moves onto the face-down card, which turns face up where
// it lies; block 11 explains that the attack was blocked.
void Enter15Deck1(Duel& d) {
    d.After(0, [&d] { d.cards.ShowArrow(); }, "state 15: hint arrow");
    d.After(1000, [&d] {
        pf::NodeRef attacker = Bouncer(d);
        d.cards.ShowCardArrow(attacker, false);
        d.board.Layout().MoveCard(attacker, d.board.Layout().GetBatchCardPosition(ScConst::PLAYER, 3) + Point{0, 80}, 0.2f);
    }, "state 15: the attack");
    d.After(1200, [&d] {
        SetFaceUp(d.cards.Card(d.Lists().GetCardBatchList(), 23, "the player's board").get());
        d.board.Effect(Pref::SummonEff, ScConst::PLAYER, 3, ScConst::SUMMON);
    }, "state 15: the defence card shows");
    d.ScriptAt(1300, 11);
}

// Deck 1: the attacker takes 300 damage and springs back to its slot while the defence value
// counts up; the end phase, and the next state 4 s after the touch.
void LastLine15Deck1(Duel& d, int) {
    d.Close(ScConst::POPUP_ROOT);
    pf::NodeRef attacker = Bouncer(d);
    d.After(0, [&d, attacker] {
        d.Anim().ShowDamageUI(ScConst::PLAYER, 300);
        SetFaceOrders(attacker.get(), -1, 0);  // drawn above the cards it passes over
        const Point home = d.board.Layout().GetBatchCardPosition(ScConst::COMPUTER, 6);
        d.board.MoveTo(attacker.get(), home, 0.2);
        d.cards.Of(attacker).dropPosNum = 6;
        d.Plain(d.Anim().ShowAtk(d.cards.Card(d.Lists().GetCardBatchList(), 23, "the player's board"), 0, 1400, false, false, true),
                "state 15: defence value");
    }, "state 15: blocked");
    d.After(2000, [&d, attacker] {
        d.Show(ScConst::POPUP_PHASE, ScConst::END_PHASE);
        SetFaceUp(attacker.get());
    }, "state 15: end phase");
    d.After(4000, [&d] { d.NextState(); }, "state 15: next state");
}

const StateScript kState15{15,
                           {{{.enter = Enter15Deck0,
                              .lastLine = LastLine15Deck0,
                              .respond = ReleaseHand,
                              .touchesDone = NextState,
                              .placementsDone = NextState,
                              .returns = {.handSize = 5}},
                             {.enter = Enter15Deck1,
                              .lastLine = LastLine15Deck1,
                              .respond = ReleaseHand,
                              .touchesDone = NextState,
                              .placementsDone = NextState,
                              .returns = {.handSize = 5}}}}};

}  // namespace

void RegisterStates09To15(StateRegistry& r) {
    for (const StateScript* s : {&kState9, &kState10, &kState11, &kState12, &kState13, &kState14, &kState15}) r.Add(*s);
}

}  // namespace duel
