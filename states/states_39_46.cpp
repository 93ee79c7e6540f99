// States 39 to 46. Deck 0: the computer's sixth turn (the draw, its summons by response 41, its
// spell, its attack, the player's face-down answer, the end phase). Deck 1: the player's fifth turn
// (two cards dragged, the special summon of card 14 and its effect, the hand closing up, the
// slot-1 activation and the five attacks of response 45).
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

// ---- State 39 ----------------------------------------------------------------------------------

// Deck 0: the computer's old hand goes; its turn opens and it draws five.
void Enter39Deck0(Duel& d) {
    d.Lists().DeleteList(d.Lists().GetComputerCardList());
    d.plays.TurnOpening(ScConst::COMPUTER, {20, 18, 19, 14, 21}, 9000, 11000);
}

// Deck 1: a second in, the hand is released and cards 18 and 23 may go onto slots 1 and 3.
void Enter39Deck1(Duel& d) {
    d.After(1000, [&d] {
        d.cards.ShowArrow();
        d.board.Touch().SetPossibleBatchCount(3);
        d.Respond();
        CardList& hand = d.Lists().GetCardList();
        const int f = d.cards.PositionOf(hand, 18, "the hand");
        const int g = d.cards.PositionOf(hand, 23, "the hand");
        ScCard& cf = d.cards.Of(hand[size_t(f)]);
        ScCard& cg = d.cards.Of(hand[size_t(g)]);
        cf.originPosNum = 3;
        cg.originPosNum = 4;
        cf.atk = d.cards.AtkOf(cf.index);
        cg.atk = d.cards.AtkOf(cg.index);
        d.board.Touch().SetCardEnabled(true, {f, g}, {1, 3});
    }, "state 39: release the hand");
}

const StateScript kState39{39,
                           {{{.enter = Enter39Deck0, .returns = {.stays = true}},
                             {.enter = Enter39Deck1, .respond = ReleaseHand, .placementsDone = NextState, .returns = {.handSize = 5}}}}};

// ---- State 40 ----------------------------------------------------------------------------------

void Enter40Deck0(Duel& d) { d.ScriptShownAt(34, 1000); }

// Deck 0: the computer summons its first three hand cards onto slots 8, 7 and 6.
void LastLine40Deck0(Duel& d, int) {
    d.Close(ScConst::POPUP_ROOT);
    d.plays.ComputerSummonRun(0, 3, 8, 2);
    d.After(7000, [&d] { d.NextState(); }, "state 40: next state");
}

void Enter40Deck1(Duel& d) { d.ScriptShownAt(29, 1000); }

// Deck 1: cards 18 and 23 are chosen for the release; each touch sends its card away.
void LastLine40Deck1(Duel& d, int) {
    d.Close(ScConst::POPUP_SCRIPT);
    d.prompts.ReleaseTouches({{1, 17, 13, 18}, {3, -17, 13, 23}});
}

const StateScript kState40{40,
                           {{{.enter = Enter40Deck0, .lastLine = LastLine40Deck0},
                             {.enter = Enter40Deck1, .lastLine = LastLine40Deck1, .touched = ReleaseTouchedCard, .touchesDone = NextState}}}};

// ---- State 41 ----------------------------------------------------------------------------------

void Enter41Deck0(Duel& d) { d.ScriptShownAt(35, 1000); }

// Deck 0: the computer releases two monsters; its special summon follows three seconds later.
void LastLine41Deck0(Duel& d, int) {
    d.Close(ScConst::POPUP_ROOT);
    d.Signalled([&d](pf::Observer o) {
        return d.Anim().Sacrifice(o, ScConst::COMPUTER, &d.Lists().GetComputerCardBatchList(), std::vector<int>{0, 0}, 0.5f);
    }, nullptr, "state 41: release");
    d.After(3000, [&d] { d.Respond(); }, "state 41: special summon");
}

// Deck 0: the computer's special summon of its first hand card to slot 7; the next state 4 s later.
void Respond41(Duel& d) {
    pf::NodeRef card = d.cards.At(d.Lists().GetComputerCardList(), 0, "the computer's hand");
    d.Signalled([&d, card](pf::Observer o) { return d.Anim().BatchCardToBoard(o, card, ScConst::COMPUTER, 7, 0.0f, false); });
    d.After(2000, [&d] { d.cards.CountUp(d.cards.At(d.Lists().GetComputerCardBatchList(), 1, "the computer's board")); },
            "state 41: count-up");
    d.plays.SpecialSummonEffect(ScConst::COMPUTER, 7);
    d.After(4000, [&d] { d.NextState(); }, "state 41: next state");
}

// Deck 1: card 14 is special summoned to slot 3; its value counts up a second later.
void Enter41Deck1(Duel& d) {
    pf::NodeRef card = d.cards.Card(d.Lists().GetCardList(), 14, "the hand");
    d.Signalled([&d, card](pf::Observer o) { return d.Anim().BatchCardToBoard(o, card, ScConst::PLAYER, 3, 0.0f, false); },
                nullptr, "state 41: special summon");
    d.plays.SpecialSummonEffect(ScConst::PLAYER, 3);
    d.Script(30);
    d.After(1000, [&d] {
        pf::NodeRef placed = d.cards.Card(d.Lists().GetCardBatchList(), 14, "the player's board");
        d.Plain(d.Anim().ShowAtk(placed, 0, 2500, false, false, false), "state 41: count-up");
        d.cards.Of(placed).isBatch = true;
    }, "state 41: count-up");
    d.ShowAt(3000, ScConst::POPUP_SCRIPT);
}

const StateScript kState41{41,
                           {{{.enter = Enter41Deck0, .lastLine = LastLine41Deck0, .respond = Respond41},
                             {.enter = Enter41Deck1, .lastLine = HideAndNextState, .respond = Respond41}}}};

// ---- State 42 ----------------------------------------------------------------------------------

void Enter42Deck0(Duel& d) { d.ScriptShownAt(36, 1000); }

// The computer's strong monster: its first hand card onto slot 8, then state 43 three seconds on.
void LastLine42(Duel& d, int) {
    d.Close(ScConst::POPUP_ROOT);
    pf::NodeRef card = d.cards.At(d.Lists().GetComputerCardList(), 0, "the computer's hand");
    d.Signalled([&d, card](pf::Observer o) { return d.Anim().BatchCardToBoard(o, card, ScConst::COMPUTER, 8, 0.0f, false); },
                [&d] {
                    d.cards.CountUp(d.cards.At(d.Lists().GetComputerCardBatchList(), 2, "the computer's board"));
                    d.WaitNextState(3.0f);
                },
                "state 42: summon");
}

// Deck 1: touching slot 3 activates card 14's effect: the top card of the deck goes to the
// graveyard, and the next state comes three seconds later.
void Enter42Deck1(Duel& d) {
    d.Close(ScConst::POPUP_SCRIPT);
    d.Close(ScConst::POPUP_PHASE);
    d.ShowPopupLayer();
    d.prompts.SlotMarker(ScConst::PLAYER, 3, -15, 15);
    d.prompts.ArmSlot(ScConst::PLAYER, 3, {
        [&d] { d.board.Touch().SetPossiblePlayerBatchCard(3, false); },
        [&d] { d.board.Effect(Pref::UseSpellEff, ScConst::PLAYER, 3, ScConst::MAGIC); },
        [&d] { d.Lists().DeleteList(d.Lists().GetTempObjList()); },
        [&d] { d.Show(ScConst::POPUP_CUT_IN, 1); },
        [&d] {
            d.Signalled([&d](pf::Observer o) {
                return d.Anim().DrawCard(o, ScConst::PLAYER, 22, d.board.Layout().GetBatchCardPosition(ScConst::PLAYER, 9),
                                       d.board.Layout().GetBatchCardPosition(ScConst::PLAYER, 4), true, 0.5f);
            }, nullptr, "state 42: mill");
        },
        [&d] { d.After(3000, [&d] { d.NextState(); }, "state 42: next state"); },
    });
}

const StateScript kState42{42,
                           {{{.enter = Enter42Deck0, .lastLine = LastLine42, .touchesDone = NextState},
                             {.enter = Enter42Deck1, .lastLine = LastLine42, .touchesDone = NextState, .cutIn = 1}}}};

// ---- State 43 ----------------------------------------------------------------------------------

constexpr int kMilledCard = 26;  // the computer's top card, milled face up

// Deck 0: the computer's spell: its top card goes from the deck to its graveyard. The flight is
// registered with the state, so that leaving the duel for the title mid-flight stops it (the card
// then lands at once and goes with the rest of the duel) instead of filing it into the next one.
void Enter43Deck0(Duel& d) {
    d.Script(37);
    d.ShowAt(0, ScConst::POPUP_CUT_IN, 1);
    d.After(2000, [&d] {
        d.board.Effect(Pref::UseSpellEff, ScConst::COMPUTER, 7, ScConst::MAGIC);
        d.Signalled([&d](pf::Observer o) {
            return d.Anim().DrawCard(o, ScConst::COMPUTER, kMilledCard, d.board.Layout().GetBatchCardPosition(ScConst::COMPUTER, 0),
                                   d.board.Layout().GetBatchCardPosition(ScConst::COMPUTER, 5), true, 0.5f);
        }, nullptr, "state 43: the computer's mill");
    }, "state 43: the computer's spell");
    d.ShowAt(4000, ScConst::POPUP_SCRIPT);
}

// Deck 1: the hand closes up.
void Enter43Deck1(Duel& d) {
    d.board.Layout().SortCardUI(ScConst::PLAYER, 2);
    d.ScriptShownAt(31, 1000);
}

// Deck 1: card 19 may be dragged onto slot 1.
void LastLine43Deck1(Duel& d, int) {
    d.Close(ScConst::POPUP_ROOT);
    d.cards.ShowArrow();
    d.board.Touch().SetPossibleBatchCount(3);
    const int b = d.cards.PositionOf(d.Lists().GetCardList(), 19, "the hand");
    ScCard& card = d.cards.Of(d.Lists().GetCardList()[size_t(b)]);
    card.originPosNum = 0;
    card.atk = d.cards.AtkOf(19);
    d.board.Touch().SetCardEnabled(true, {b}, {1});
}

const StateScript kState43{43,
                           {{{.enter = Enter43Deck0, .lastLine = HideAndNextState, .returns = {.stays = true}, .cutIn = 1, .faceOffBoard = kMilledCard},
                             {.enter = Enter43Deck1, .lastLine = LastLine43Deck1, .placementsDone = NextState, .returns = {.handSize = 2}}}}};

// ---- State 44 ----------------------------------------------------------------------------------

// Deck 0: the computer's battle phase; its second board card moves in to attack slot 2.
void Enter44Deck0(Duel& d) {
    d.Script(38);
    d.ShowAt(1000, ScConst::POPUP_PHASE, ScConst::BATTLE_PHASE);
    d.After(3000, [&d] {
        Point p = d.board.Layout().GetBatchCardPosition(ScConst::PLAYER, 2);
        p.y += 80;
        pf::NodeRef attacker = d.cards.At(d.Lists().GetComputerCardBatchList(), 1, "the computer's board");
        LiftLayers(attacker.get(), kMovingLift);  // it stays over the player's card and its value
        d.board.Layout().MoveCard(attacker, p, 0.2f);
    }, "state 44: the attacker moves in");
    d.ShowAt(3500, ScConst::POPUP_SCRIPT);
}

// Deck 0: touching slot 7 opens the set trap (card 12 turns face up).
void LastLine44Deck0(Duel& d, int) {
    d.Close(ScConst::POPUP_SCRIPT);
    pf::NodeRef marker = d.prompts.SlotMarker(ScConst::PLAYER, 7, 0, 33);
    d.prompts.ArmSlot(ScConst::PLAYER, 7, {
        [&d] { d.board.Touch().SetPossiblePlayerBatchCard(7, false); },
        [marker] {
            if (marker) marker->Destroy();
        },
        [&d] { SetFaceUp(d.cards.Card(d.Lists().GetCardBatchList(), 12, "the player's board").get()); },
        [&d] { d.NextState(); },
    });
}

// Deck 1: touching slot 1 activates card 19: the first hand card goes to the graveyard as its
// cost, and the battle's script comes a second later.
void Enter44Deck1(Duel& d) {
    d.Close(ScConst::POPUP_PHASE);
    d.Close(ScConst::POPUP_SCRIPT);
    d.ShowPopupLayer();
    d.prompts.SlotMarker(ScConst::PLAYER, 1, 16, 18);
    d.prompts.ArmSlot(ScConst::PLAYER, 1, {
        [&d] { d.board.Touch().SetPossiblePlayerBatchCard(1, false); },
        [&d] { d.board.Effect(Pref::UseSpellEff, ScConst::PLAYER, 1, ScConst::MAGIC); },
        [&d] { d.Lists().DeleteList(d.Lists().GetTempObjList()); },
        [&d] {
            d.Signalled([&d](pf::Observer o) {
                return d.Anim().Sacrifice(o, ScConst::PLAYER, &d.Lists().GetCardList(), std::vector<int>{0}, 0.5f);
            }, nullptr, "state 44: cost");
        },
        [&d] { d.ScriptAt(1000, 32); },
    });
}

// Deck 1: the battle-phase banner, then the attacks.
void LastLine44Deck1(Duel& d, int) {
    d.Close(ScConst::POPUP_ROOT);
    d.ShowAt(1000, ScConst::POPUP_PHASE, ScConst::BATTLE_PHASE);
    d.After(3000, [&d] { d.NextState(); }, "state 44: next state");
}

const StateScript kState44{44,
                           {{{.enter = Enter44Deck0, .lastLine = LastLine44Deck0},
                             {.enter = Enter44Deck1, .lastLine = LastLine44Deck1}}}};

// ---- State 45 ----------------------------------------------------------------------------------

// Deck 0: the first card of the player's board shows its face as the trap answers.
void Enter45Deck0(Duel& d) {
    SetFaceUp(d.cards.At(d.Lists().GetCardBatchList(), 0, "the player's board").get());
    d.board.Effect(Pref::SummonEff, ScConst::PLAYER, 7, ScConst::SUMMON);
    d.ScriptShownAt(39, 2000);
}

// Deck 0: block 39 resolves the trap (the computer's three monsters destroyed, four graveyard
// cards back to the deck) and brings block 40; block 40 moves on.
void LastLine45Deck0(Duel& d, int block) {
    d.Close(ScConst::POPUP_ROOT);
    if (block == 40) {
        d.NextState();
        return;
    }
    if (block != 39) return;
    for (int slot : {6, 7, 8}) d.board.Effect(Pref::HitEff, ScConst::COMPUTER, slot, ScConst::ATTACK);
    d.Signalled([&d](pf::Observer o) {
        return d.Anim().Sacrifice(o, ScConst::COMPUTER, &d.Lists().GetComputerCardBatchList(), std::vector<int>{0, 0, 0}, 0.5f);
    }, nullptr, "state 45: the trap destroys");
    d.Lists().DeleteList(d.Lists().GetTempObjList());
    for (int i = 0; i < 4; ++i)
        d.Signalled([&d, i](pf::Observer o) {
            return d.Anim().DrawCard(o, ScConst::PLAYER, 1, d.board.Layout().GetBatchCardPosition(ScConst::PLAYER, 4),
                                   d.board.Layout().GetBatchCardPosition(ScConst::PLAYER, 9), true, 0.5f + 0.4f * float(i));
        }, nullptr, "state 45: back to the deck");
    d.ScriptShownAt(40, 4000);
}

void Enter45Deck1(Duel& d) { d.ScriptShownAt(33, 1000); }

// Deck 1: the five attacks start a second after the touch.
void LastLine45Deck1(Duel& d, int) {
    d.Close(ScConst::POPUP_ROOT);
    d.chainStep = 0;
    d.After(1000, [&d] { d.Respond(); }, "state 45: attacks");
}

// Deck 1: the five attacks, one armed after the other by the chain counter 0 to 4.
void Respond45(Duel& d) {
    const int step = d.chainStep;
    const auto& rows = d.DeckTables(1).attacks;
    if (step < 0 || step >= int(rows.size())) return;
    const AttackRow& row = rows[size_t(step)];
    d.plays.ArmAttack(row, [&d, row] {
        if (row.then == AttackRow::Then::Again) d.Respond();
        else d.NextState();
    });
}

const StateScript kState45{45,
                           {{{.enter = Enter45Deck0, .lastLine = LastLine45Deck0, .respond = Respond45},
                             {.enter = Enter45Deck1, .lastLine = LastLine45Deck1, .respond = Respond45}}}};

// ---- State 46 ----------------------------------------------------------------------------------

// Deck 0: the end phase of the computer's turn; the spent trap (card 12) leaves the board.
void Enter46Deck0(Duel& d) {
    d.Signalled([&d](pf::Observer o) {
        return d.Anim().Sacrifice(o, ScConst::PLAYER, &d.Lists().GetCardBatchList(), 12, 0.7f);
    }, nullptr, "state 46: the trap leaves");
    d.ShowAt(1500, ScConst::POPUP_PHASE, ScConst::END_PHASE);
    d.After(3000, [&d] { d.NextState(); }, "state 46: next state");
}

void Enter46Deck1(Duel& d) { d.ScriptShownAt(34, 1000); }

// Deck 1: the end-phase banner, then the computer's turn.
void LastLine46Deck1(Duel& d, int) {
    d.ShowAt(0, ScConst::POPUP_PHASE, ScConst::END_PHASE);
    d.After(2000, [&d] { d.NextState(); }, "state 46: next state");
}

const StateScript kState46{46, {{{.enter = Enter46Deck0}, {.enter = Enter46Deck1, .lastLine = LastLine46Deck1}}}};

}  // namespace

void RegisterStates39To46(StateRegistry& r) {
    for (const StateScript* s : {&kState39, &kState40, &kState41, &kState42, &kState43, &kState44, &kState45, &kState46})
        r.Add(*s);
}

}  // namespace duel
