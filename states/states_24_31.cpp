// States 24 to 31. Deck 0: the rest of the computer's fourth turn (a special summon from the
// graveyard, an advance summon, a direct attack, the end phase) and the start of the player's fifth
// turn (five cards drawn, a trap set, the effect monster card 0 explained, two summons). Deck 1:
// the rest of the player's third turn (a trap set, two attacks, the end phase) and the computer's
// fourth turn (three draws, a summon, an advance summon and an effect).
#include <algorithm>
#include <memory>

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

// The state's block bound at entry and shown a second later.
void ScriptInASecond(Duel& d, int block) {
    d.ScriptShownAt(block, 1000);
}

// The player's slot of an attack row armed for one touch by the board card at position t. The
// touch switches the slot off, hides the card's arrow, clears the markers and plays the attack;
// its end is a counted touch.
void ArmedAttackSlot(Duel& d, const AttackRow& row, int t) {
    auto attacker = [&d, t] { return d.cards.At(d.Lists().GetCardBatchList(), t, "the player's board"); };
    d.prompts.ArmSlot(ScConst::PLAYER, row.slot, {
        [&d, slot = row.slot] { d.board.Touch().SetPossiblePlayerBatchCard(slot, false); },
        [&d, attacker] { d.cards.ShowCardArrow(attacker(), false); },
        [&d] { d.Lists().DeleteList(d.Lists().GetTempObjList()); },
        [&d, attacker, row] {
            pf::NodeRef card = attacker();
            d.Signalled(
                [&d, card, row](pf::Observer o) {
                    return d.Anim().AttackToCard(o, card, ScConst::PLAYER, row.hit, row.from, row.target, row.damage, 0.0f);
                },
                [&d] { d.board.Touch().AddTouchCount(pf::NodeRef()); }, "attack");
        },
    });
}

// ---- State 24 ----------------------------------------------------------------------------------

void Enter24Deck0(Duel& d) { ScriptInASecond(d, 21); }

// The computer's card `index` comes back from its graveyard onto the graveyard slot, filed on its
// board at once. A copy is made there; the graveyard's own card of that index (the topmost) goes,
// so the card is not in the graveyard and on the board at the same time.
pf::NodeRef ReviveComputerCard(Duel& d, int index) {
    CardList& grave = d.Lists().GetComputerCardGraveList();
    auto old = std::find_if(grave.rbegin(), grave.rend(),
                            [&d, index](const pf::NodeRef& c) { return c && d.cards.Of(c).index == index; });
    if (old != grave.rend()) {
        pf::NodeRef card = *old;
        grave.erase(std::next(old).base());
        card->Destroy();
    }
    const std::vector<int> cards{index}, slots{5};
    d.cards.Deal(ScConst::COMPUTER, 1, d.board.Layout().GetBoard(), cards, &slots);
    pf::NodeRef card = d.Lists().GetComputerCardBatchList().back();
    card->SetAnchoredPosition(d.board.Layout().GetBatchCardPosition(ScConst::COMPUTER, 5));
    SetFaceOrders(card.get(), -11, -10);
    return card;
}

// Deck 0: the computer revives card 18 from its graveyard and sets it on slot 7 in defence
// position; the next state five seconds after the touch.
void LastLine24Deck0(Duel& d, int) {
    d.Close(ScConst::POPUP_ROOT);
    auto revived = std::make_shared<pf::NodeRef>();
    d.After(1000, [&d, revived] { *revived = ReviveComputerCard(d, 18); }, "state 24: revive");
    d.After(1000, [&d, revived] {
        d.board.Layout().MoveCard(*revived, d.board.Layout().GetBatchCardPosition(ScConst::COMPUTER, 7), 0.5f);
        d.cards.Of(*revived).dropPosNum = 7;  // it stands on slot 7 from now on
    }, "state 24: to slot 7");
    d.After(1500, [&d, revived] {
        pf::NodeRef card = *revived;
        d.board.Effect(Pref::SummonEff, ScConst::COMPUTER, 7, ScConst::SUMMON);
        // 270 degrees about the back axis, the one pointing at the viewer: a quarter turn to z 90,
        // which stands the computer's defence value upright on its side of the board.
        d.board.TurnTo(card.get(), 90, 0.25);
        d.cards.Of(card).isDef = true;
        // The plate shows the defence value the card's face prints.
        d.Plain(d.Anim().ShowAtk(card, 0, d.cards.DefOf(18), false, false, true), "state 24: defence value");
    }, "state 24: defence position");
    d.After(5000, [&d] { d.NextState(); }, "state 24: next state");
}

// Deck 1: the hand closes up to two cards; the trap card 27 returns to the second place.
void Enter24Deck1(Duel& d) {
    d.board.Layout().SortCardUI(ScConst::PLAYER, 2);
    d.cards.Of(d.cards.Card(d.Lists().GetCardList(), 27, "the hand")).originPosNum = 1;
    ScriptInASecond(d, 21);
}

// The trap card may be dragged onto slot 7.
void LastLine24Deck1(Duel& d, int) {
    d.Close(ScConst::POPUP_ROOT);
    d.board.Touch().SetPossibleBatchCount(1);
    d.cards.ShowArrow();
    d.prompts.DragSetUp({1}, {7});
}

// Deck 1: once the trap is set, block 22 comes up a second later.
void Placed24Deck1(Duel& d) {
    d.ScriptShownAt(22, 1000);
}

// Block 22's touch ("now attack") moves on at the next frame.
void Block22Deck1(Duel& d) { d.After(0, [&d] { d.NextState(); }, "block 22: next state"); }

const StateScript kState24{24,
                           {{{.enter = Enter24Deck0,
                              .lastLine = LastLine24Deck0,
                              .touchesDone = NextState,
                              .placementsDone = NextState,
                              .returns = {.stays = true}},
                             {.enter = Enter24Deck1,
                              .lastLine = LastLine24Deck1,
                              .touchesDone = NextState,
                              .placementsDone = Placed24Deck1,
                              .returns = {.handSize = 2},
                              .ownBlock = 22,
                              .blockTouch = Block22Deck1}}}};

// ---- State 25 ----------------------------------------------------------------------------------

void Enter25Deck0(Duel& d) { ScriptInASecond(d, 22); }

// The computer releases its board card at `released` and, 1.5 s later, advance summons the hand
// card `summoned` gives onto slot 7; its value counts up on the board card at `counted`, and the
// next state follows 2 s after the summon.
void ComputerAdvanceSummon(Duel& d, int released, pf::NodeRef (*summoned)(Duel&), int counted) {
    d.Signalled(
        [&d, released](pf::Observer o) {
            return d.Anim().Sacrifice(o, ScConst::COMPUTER, &d.Lists().GetComputerCardBatchList(), std::vector<int>{released}, 0.5f);
        },
        nullptr, "release");
    d.After(1500, [&d, summoned, counted] {
        d.Plain(d.Anim().BatchCardToBoard(pf::Observer{}, summoned(d), ScConst::COMPUTER, 7, 0, false), "advance summon");
        d.cards.CountUp(d.cards.At(d.Lists().GetComputerCardBatchList(), counted, "the computer's board"));
        d.board.Effect(Pref::SummonEff, ScConst::COMPUTER, 7, ScConst::SUMMON);
        d.WaitNextState(2.0f);
    }, "advance summon");
}

// The computer releases its board card and advance summons its first hand card; state 26 follows.
void LastLine25(Duel& d, int) {
    d.Close(ScConst::POPUP_ROOT);
    ComputerAdvanceSummon(d, 0, [](Duel& c) { return c.cards.At(c.Lists().GetComputerCardList(), 0, "the computer's hand"); }, 0);
}

// Deck 1: the battle phase; card 16 on slot 3 attacks the computer's slot 6. The banner and the
// one-card hand come at once, the hint arrow two seconds later; the slot answers at once.
void Enter25Deck1(Duel& d) {
    const AttackRow& row = pf::At(d.DeckTables(1).attacks, 0, "state 25: attack rows");
    const int t = d.cards.PositionOf(d.Lists().GetCardBatchList(), row.card, "the player's board");
    d.ShowAt(0, ScConst::POPUP_PHASE, ScConst::BATTLE_PHASE);
    d.After(0, [&d] { d.board.Layout().SortCardUI(ScConst::PLAYER, 1); }, "state 25: hand");
    d.After(2000, [&d] {
        d.Close(ScConst::POPUP_ROOT);
        d.cards.ShowArrow();
    }, "state 25: arrow");
    d.board.Touch().SetMaxTouchCount(1);
    ArmedAttackSlot(d, row, t);
}

const StateScript kState25{25,
                           {{{.enter = Enter25Deck0, .lastLine = LastLine25, .touchesDone = NextState, .placementsDone = NextState},
                             {.enter = Enter25Deck1, .lastLine = LastLine25, .touchesDone = NextState, .placementsDone = NextState}}}};

// ---- State 26 ----------------------------------------------------------------------------------

// Deck 0: the computer's arrow, then its direct attack.
void Enter26Deck0(Duel& d) {
    d.After(1500, [&d] { d.cards.ShowArrow(); }, "state 26: arrow");
    d.After(3000, [&d] { d.Respond(); }, "state 26: attack");
}

// Deck 0: the computer's direct attack; block 23 follows it.
void Respond26(Duel& d) {
    const AttackRow& row = pf::At(d.DeckTables(0).attacks, 0, "state 26: attack rows");
    d.cards.ShowCardArrow(d.plays.Attacker(row, ScConst::COMPUTER), false);
    d.plays.Attack(row, ScConst::COMPUTER, [&d] {
        d.Script(23);
        d.Show(ScConst::POPUP_SCRIPT);
    }, "state 26: attack");
}

// Deck 1: card 15 on slot 2 attacks the computer's slot 7.
void Enter26Deck1(Duel& d) {
    const AttackRow& row = pf::At(d.DeckTables(1).attacks, 0, "state 26: attack rows");
    const int t = d.cards.PositionOf(d.Lists().GetCardBatchList(), row.card, "the player's board");
    d.After(0, [&d] { d.cards.ShowArrow(); }, "state 26: arrow");
    d.board.Touch().SetMaxTouchCount(1);
    ArmedAttackSlot(d, row, t);
}

const StateScript kState26{26,
                           {{{.enter = Enter26Deck0, .lastLine = HideAndNextState, .respond = Respond26},
                             {.enter = Enter26Deck1, .lastLine = HideAndNextState, .respond = Respond26, .touchesDone = NextState}}}};

// ---- State 27 ----------------------------------------------------------------------------------

// The end phase; the next state two seconds after the banner.
void Enter27(Duel& d) {
    d.ShowAt(1000, ScConst::POPUP_PHASE, ScConst::END_PHASE);
    d.After(3000, [&d] { d.NextState(); }, "state 27: next state");
}

// The last line of a block bound here (none is, in the duel): the player's slots 2 and 3 framed,
// each touch counted with the board card 9 or 5. Each touch removes the frame of its own slot.
void LastLine27(Duel& d, int) {
    d.Close(ScConst::POPUP_SCRIPT);
    std::vector<DuelPrompts::SlotTouch> touches{{2, 9, {}}, {3, 5, {}}};
    for (DuelPrompts::SlotTouch& t : touches) {
        d.board.Border(ScConst::PLAYER, t.slot);
        t.marker = d.Lists().GetTempObjList().back();
    }
    d.prompts.CountedSlotTouches(touches);
}

const StateScript kState27{27, {{{.enter = Enter27, .lastLine = LastLine27}, {.enter = Enter27, .lastLine = LastLine27}}}};

// ---- State 28 ----------------------------------------------------------------------------------

// Deck 0: the player's turn 5 opens with five cards drawn.
void Enter28Deck0(Duel& d) {
    d.plays.TurnOpening(ScConst::PLAYER, {0, 1, 9, 5, 12}, -1, 9000);
}

// Deck 1: the computer's turn 4 opens with three cards drawn (its hand laid out for five first),
// then its main phase.
void Enter28Deck1(Duel& d) {
    d.After(5500, [&d] { d.board.Layout().SortCardUI(ScConst::COMPUTER, 5); }, "state 28: hand");
    d.plays.TurnOpening(ScConst::COMPUTER, {7, 9, 4}, 9000, 11000);
}

const StateScript kState28{28, {{{.enter = Enter28Deck0}, {.enter = Enter28Deck1}}}};

// ---- State 29 ----------------------------------------------------------------------------------

// Deck 0: two strong cards drawn; card 12 (the fifth) will go back to the fifth place.
void Enter29Deck0(Duel& d) {
    d.ScriptShownAt(24, 1000);
    d.cards.Of(d.cards.At(d.Lists().GetCardList(), 4, "the hand")).originPosNum = 4;
}

// Block 24 presents card 12 enlarged under block 25; block 25 lets it be set on slot 7.
void LastLine29Deck0(Duel& d, int block) {
    d.Close(ScConst::POPUP_ROOT);
    if (block == 24) {
        d.ShowAt(0, ScConst::POPUP_SCALE_UP, 12);
        d.lessons.ScaleUp(d.board.Layout().GetCardPosition(ScConst::PLAYER, 5, 4), 0);
        d.Script(25);
        d.ShowAt(2000, ScConst::POPUP_SCRIPT, ScConst::ON_TOP);
        return;
    }
    if (block != 25) return;
    d.Close(ScConst::POPUP_SCALE_UP);
    d.board.Touch().SetPossibleBatchCount(1);
    d.Respond();
    d.cards.ShowArrow();
    d.prompts.DragSetUp({4}, {7});
}

void Enter29Deck1(Duel& d) { ScriptInASecond(d, 23); }

// Deck 1: the computer summons its hand cards 2, 3, 4 onto slots 8, 7, 6.
void LastLine29Deck1(Duel& d, int) {
    d.Close(ScConst::POPUP_ROOT);
    d.plays.ComputerSummonRun(2, 3, 8, 2);
    d.After(6000, [&d] { d.NextState(); }, "state 29: next state");
}

const StateScript kState29{29,
                           {{{.enter = Enter29Deck0, .lastLine = LastLine29Deck0, .respond = ReleaseHand, .placementsDone = NextState},
                             {.enter = Enter29Deck1, .lastLine = LastLine29Deck1, .respond = ReleaseHand, .placementsDone = NextState}}}};

// ---- State 30 ----------------------------------------------------------------------------------

// Deck 0: the effect monster card 0, enlarged from where it stands in the hand (the first place
// of the five-card fan the hand keeps).
void Enter30Deck0(Duel& d) {
    const int k = d.cards.PositionOf(d.Lists().GetCardBatchList(), 12, "the player's board");
    d.board.Touch().SetPossiblePlayerBatchCard(k, false);
    d.lessons.HandLesson(0, 26);
}

// Deck 1: the computer releases its second board card and advance summons card 1 onto slot 7.
void Enter30Deck1(Duel& d) {
    ComputerAdvanceSummon(d, 1, [](Duel& c) { return c.cards.Card(c.Lists().GetComputerCardList(), 1, "the computer's hand"); }, 2);
}

// A rejected card goes back to the single-card place.
const StateScript kState30{30,
                           {{{.enter = Enter30Deck0,
                              .lastLine = HideAndNextState,
                              .placementsDone = NextState,
                              .returns = {.handSize = 1, .place = 0}},
                             {.enter = Enter30Deck1, .placementsDone = NextState, .returns = {.handSize = 1, .place = 0}}}}};

// ---- State 31 ----------------------------------------------------------------------------------

// Deck 0: summon two monsters; cards 9 and 5 (third and fourth in the hand) will count up to
// their values.
void Enter31Deck0(Duel& d) {
    ScriptInASecond(d, 27);
    CardList& hand = d.Lists().GetCardList();
    ScCard& third = d.cards.Of(d.cards.At(hand, 2, "the hand"));
    third.atk = d.cards.AtkOf(9);
    third.originPosNum = 2;
    ScCard& fourth = d.cards.Of(d.cards.At(hand, 3, "the hand"));
    fourth.atk = d.cards.AtkOf(5);
    fourth.originPosNum = 3;
}

// The hand closes up to four places; cards 9 and 5 may be dragged onto slots 2 and 3.
void LastLine31Deck0(Duel& d, int) {
    d.Close(ScConst::POPUP_ROOT);
    d.board.Layout().SortCardUI(ScConst::PLAYER, 4);
    d.board.Touch().SetPossibleBatchCount(3);
    d.Respond();
    d.cards.ShowArrow();
    d.prompts.DragSetUp({2, 3}, {2, 3});
    CardList& hand = d.Lists().GetCardList();
    d.cards.Of(d.cards.Card(hand, 9, "the hand")).originPosNum = 2;
    d.cards.Of(d.cards.Card(hand, 5, "the hand")).originPosNum = 3;
}

// Deck 1: the computer's spell on slot 7; its first hand card goes to the graveyard.
void Enter31Deck1(Duel& d) {
    d.board.Effect(Pref::UseSpellEff, ScConst::COMPUTER, 7, ScConst::MAGIC);
    d.After(1500, [&d] {
        d.Plain(d.Anim().Sacrifice(pf::Observer{}, ScConst::COMPUTER, &d.Lists().GetComputerCardList(), std::vector<int>{0}, 0.5f),
                "state 31: discard");
    }, "state 31: discard");
    d.ScriptShownAt(24, 3000);
}

const StateScript kState31{31,
                           {{{.enter = Enter31Deck0,
                              .lastLine = LastLine31Deck0,
                              .placementsDone = NextState,
                              .returns = {.handSize = 4}},
                             {.enter = Enter31Deck1,
                              .lastLine = HideAndNextState,
                              .placementsDone = NextState,
                              .returns = {.stays = true}}}}};

}  // namespace

void RegisterStates24To31(StateRegistry& r) {
    for (const StateScript* s : {&kState24, &kState25, &kState26, &kState27, &kState28, &kState29, &kState30, &kState31})
        r.Add(*s);
}

}  // namespace duel
