// States 16 to 23. Deck 0: the rest of the player's third turn (an advance summon, a spell that
// raises an attack value, the battle with two attacks, the end phase) and the start of the
// computer's fourth turn (three draws, a powerful spell, all the player's monsters destroyed).
// Deck 1: the player's third turn (the draw to five, the spell and trap lessons, two advance
// summons, the second followed by its effect).
#include <algorithm>

#include "animation/animation_manager.h"
#include "assets/asset_manager.h"
#include "board/board_layout.h"
#include "board/touch_gate.h"
#include "core/card.h"
#include "states/common_steps.h"
#include "states/duel.h"
#include "states/state_script.h"

namespace duel {

namespace {

// ---- State 16 ----------------------------------------------------------------------------------

// Deck 0: the advance summon lesson on card 2; the mark frames its level on the second line.
void Enter16Deck0(Duel& d) {
    d.lessons.HideMark();
    d.lessons.HandLesson(2, 14);
    d.board.Layout().SetCardLayout(ScConst::PLAYER, {0, 1, 2});
}

// Deck 1: the player's third turn begins; block 12 asks for the draw to five.
void Enter16Deck1(Duel& d) {
    d.ShowAt(0, ScConst::POPUP_PLAYER_TURN, ScConst::PLAYER);
    d.ShowAt(2500, ScConst::POPUP_PHASE, ScConst::DRAW_PHASE);
    d.ScriptShownAt(12, 5000);
}

// Deck 0: slot 2 is armed under a marker; its touch releases the monster there, and the
// response summons card 2 in its place.
void LastLine16Deck0(Duel& d, int) {
    d.Close(ScConst::POPUP_SCRIPT);
    d.lessons.HideMark();
    d.prompts.SlotMarker(ScConst::PLAYER, 2, 0, 15);
    CardList& mine = d.Lists().GetCardBatchList();
    const pf::NodeRef released = d.cards.CardOnSlot(mine, 2, "the player's board");
    const int t = int(std::find(mine.begin(), mine.end(), released) - mine.begin());
    d.prompts.ArmSlot(ScConst::PLAYER, 2, {
        [&d] { d.Close(ScConst::POPUP_ROOT); },
        [&d] { d.board.Touch().SetPossiblePlayerBatchCard(2, false); },
        [&d, &mine, t] {
            d.Signalled(
                [&d, &mine, t](pf::Observer o) {
                    return d.Anim().Sacrifice(o, ScConst::PLAYER, &mine, std::vector<int>{t}, 0.2f);
                },
                [&d] { d.Respond(); }, "state 16: release");
        },
    });
}

// Deck 1: the draw to five, by touching the deck (which answers once); block 13 follows.
void LastLine16Deck1(Duel& d, int) {
    d.Close(ScConst::POPUP_SCRIPT);
    d.plays.DeckDrawOnTouch(
        {
            [&d] { d.Lists().DeleteList(d.Lists().GetTempObjList()); },
            [&d] {
                if (auto* b = d.board.Layout().GetBatchCard(ScConst::PLAYER, 9)->Get<pf::Button>()) b->SetEnabled(false);
            },
            [&d] { d.board.Touch().SetPossibleDrawCard(false); },
        },
        {16, 25, 27}, 13);
}

// Deck 0, after the release: the first hand card is summoned to slot 2 and state 17 follows 2 s
// later, whatever comes between.
void Respond16(Duel& d) {
    pf::NodeRef card = d.cards.At(d.Lists().GetCardList(), 0, "the hand");
    d.Close(ScConst::POPUP_ROOT);
    d.Lists().DeleteList(d.Lists().GetTempObjList());
    d.board.Effect(Pref::SummonEff, ScConst::PLAYER, 2, ScConst::SUMMON);
    d.Signalled([&d, card](pf::Observer o) { return d.Anim().BatchCardToBoard(o, card, ScConst::PLAYER, 2, 0.0f, false); },
                [&d] {
                    d.cards.CountUp(d.cards.At(d.Lists().GetCardBatchList(), 1, "the player's board"));
                    d.WaitNextState(2.0f);
                },
                "state 16: summon");
}

// Deck 1: block 13's one touch, once the three drawn cards arrived, moves on to the spell lesson.
void Block13Deck1(Duel& d) {
    d.Close(ScConst::POPUP_ROOT);
    d.NextState();
}

const StateScript kState16{16,
                           {{{.enter = Enter16Deck0, .lastLine = LastLine16Deck0, .respond = Respond16},
                             {.enter = Enter16Deck1,
                              .lastLine = LastLine16Deck1,
                              .respond = Respond16,
                              .ownBlock = 13,
                              .blockTouch = Block13Deck1}}}};

// ---- State 17 ----------------------------------------------------------------------------------

// Deck 0: the spell card 10 is to be used (card 13 is its cost).
void Enter17Deck0(Duel& d) {
    d.lessons.HandLesson(10, 15);
    d.board.Layout().SetCardLayout(ScConst::PLAYER, {0, 1});
}

// Deck 1: the spell card lesson on card 25.
void Enter17Deck1(Duel& d) {
    d.lessons.HideMark();
    d.lessons.HandLesson(25, 14);
}

// Deck 0: the spell card is armed under a marker; its touch plays it.
void LastLine17Deck0(Duel& d, int) {
    d.Close(ScConst::POPUP_SCRIPT);
    d.prompts.Marker(d.cards.PlaceOf(d.cards.At(d.Lists().GetCardList(), 0, "the hand")), 7, 63);
    d.prompts.HandCardTouch(0, {
        [&d] { d.board.Touch().SetTouchableCard(1, false); },
        [&d] {
            if (auto* b = d.cards.At(d.Lists().GetCardList(), 0, "the hand")->Get<pf::Button>()) b->SetEnabled(false);
        },
        [&d] { d.Respond(); },
    });
}

// Deck 0: the spell card was touched; the next state a second later.
void Respond17(Duel& d) {
    d.Close(ScConst::POPUP_ROOT);
    d.Lists().DeleteList(d.Lists().GetTempObjList());
    d.After(1000, [&d] { d.NextState(); }, "state 17: next state");
}

const StateScript kState17{17,
                           {{{.enter = Enter17Deck0, .lastLine = LastLine17Deck0, .respond = Respond17},
                             {.enter = Enter17Deck1, .lastLine = HideAndNextStateLater, .respond = Respond17}}}};

// ---- State 18 ----------------------------------------------------------------------------------

// Deck 0: the spell goes to slot 7 and raises card 2's attack value from 2000 to 3000; then the
// spell and its cost (card 13) go to the graveyard, and the battle phase follows at 6 s.
void Enter18Deck0(Duel& d) {
    const int h = d.cards.PositionOf(d.Lists().GetCardList(), 10, "the hand");
    const int b = d.cards.PositionOf(d.Lists().GetCardBatchList(), 2, "the player's board");
    d.After(1000, [&d, h] {
        d.board.Layout().MoveCard(d.cards.At(d.Lists().GetCardList(), h, "the hand"),
                                  d.board.Layout().GetBatchCardPosition(ScConst::PLAYER, 7), 0.5f);
    }, "state 18: the spell to slot 7");
    d.After(2000, [&d, b] {
        d.Plain(d.Anim().ShowAtk(d.cards.At(d.Lists().GetCardBatchList(), b, "the player's board"), 2000, 3000, true, false, false),
                "state 18: attack value up");
        d.board.Effect(Pref::UseSpellEff, ScConst::PLAYER, 7, ScConst::MAGIC);
    }, "state 18: the spell's effect");
    for (double ms : {3500.0, 5500.0})
        d.After(ms, [&d] {
            d.Plain(d.Anim().Sacrifice(pf::Observer{}, ScConst::PLAYER, &d.Lists().GetCardList(), std::vector<int>{0}, 0.5f),
                    "state 18: to the graveyard");
        }, "state 18: to the graveyard");
    d.After(6000, [&d] { d.NextState(); }, "state 18: next state");
}

// Deck 1: the trap card lesson on card 27.
void Enter18Deck1(Duel& d) { d.lessons.HandLesson(27, 15); }

const StateScript kState18{18, {{{.enter = Enter18Deck0}, {.enter = Enter18Deck1, .lastLine = HideAndNextStateLater}}}};

// ---- State 19 ----------------------------------------------------------------------------------

// Deck 0: the battle phase; both attackers are armed at once, the arrows come with the last line.
void Enter19Deck0(Duel& d) {
    d.ShowAt(0, ScConst::POPUP_PHASE, ScConst::BATTLE_PHASE);
    d.ScriptShownAt(16, 2000);
    d.Respond();
}

// Deck 1: block 16 asks to summon again, by advance summon.
void Enter19Deck1(Duel& d) {
    d.ScriptShownAt(16, 1000);
}

// Deck 0: the arrows show which card attacks which (all popups closed first).
void LastLine19Deck0(Duel& d, int) {
    d.Close(ScConst::POPUP_ROOT);
    d.After(0, [&d] {
        d.Close(ScConst::POPUP_ROOT);
        d.cards.ShowArrow();
    }, "state 19: hint arrows");
}

// Deck 0: the two attacks of the battle phase, in either order. Each slot's touch removes the
// border on the card it attacks; the second finished attack moves on.
void Respond19(Duel& d) {
    CardList& mine = d.Lists().GetCardBatchList();
    const auto& rows = d.DeckTables(0).attacks;
    std::vector<int> at;
    for (const AttackRow& row : rows) {
        d.cards.CardOnSlot(mine, row.slot, "the player's board");  // every attacker is there before anything changes
        for (size_t i = 0; i < mine.size(); ++i)
            if (d.cards.Of(mine[i]).dropPosNum == row.slot) {
                at.push_back(int(i));
                break;
            }
    }
    std::vector<pf::NodeRef> borders;
    for (const AttackRow& row : rows) {
        d.board.Border(ScConst::COMPUTER, row.hit);
        borders.push_back(d.Lists().GetTempObjList().back());
    }
    d.board.Touch().SetMaxTouchCount(int(rows.size()));
    for (const AttackRow& row : rows) d.board.Touch().SetPossiblePlayerBatchCard(row.slot, true);
    for (size_t k = 0; k < rows.size(); ++k) {
        const AttackRow row = rows[k];
        const int position = at[k];
        const pf::NodeRef border = borders[k];
        d.prompts.ArmSlot(ScConst::PLAYER, row.slot, {
            [&d, row] { d.board.Touch().SetPossiblePlayerBatchCard(row.slot, false); },
            [&d, position] {
                d.cards.ShowCardArrow(d.cards.At(d.Lists().GetCardBatchList(), position, "the player's board"), false);
            },
            [border] {
                if (border) border->Destroy();
            },
            [&d, row, position] {
                pf::NodeRef attacker = d.cards.At(d.Lists().GetCardBatchList(), position, "the player's board");
                d.Signalled(
                    [&d, attacker, row](pf::Observer o) {
                        return d.Anim().AttackToCard(o, attacker, ScConst::PLAYER, row.hit, row.from, row.target,
                                                     row.damage, 0.0f);
                    },
                    [&d] { d.board.Touch().AddTouchCount(pf::NodeRef()); }, "state 19: attack");
            },
        });
    }
}

const StateScript kState19{19,
                           {{{.enter = Enter19Deck0, .lastLine = LastLine19Deck0, .respond = Respond19, .touchesDone = NextState},
                             {.enter = Enter19Deck1,
                              .lastLine = HideAndNextStateLater,
                              .respond = Respond19,
                              .touchesDone = NextState}}}};

// ---- State 20 ----------------------------------------------------------------------------------

// Deck 0: card 2's attack value returns to 2000; the end phase, and the opponent's turn at 3.5 s.
void Enter20Deck0(Duel& d) {
    d.After(0, [&d] {
        d.Plain(d.Anim().ShowAtk(d.cards.Card(d.Lists().GetCardBatchList(), 2, "the player's board"), 3000, 2000, false, false, false),
                "state 20: attack value back");
    }, "state 20: attack value back");
    d.ShowAt(1500, ScConst::POPUP_PHASE, ScConst::END_PHASE);
    d.After(3500, [&d] { d.NextState(); }, "state 20: next state");
}

// Deck 1: the advance summon lesson on card 16.
void Enter20Deck1(Duel& d) { d.lessons.HandLesson(16, 17); }

const StateScript kState20{20, {{{.enter = Enter20Deck0}, {.enter = Enter20Deck1, .lastLine = HideAndNextStateLater}}}};

// ---- States 21 and 22 --------------------------------------------------------------------------

// Deck 0: the computer's fourth turn begins: its hand opens to five places as it draws three.
void Enter21Deck0(Duel& d) {
    d.ShowAt(1000, ScConst::POPUP_PLAYER_TURN, ScConst::COMPUTER);
    d.ShowAt(3500, ScConst::POPUP_PHASE, ScConst::DRAW_PHASE);
    d.After(5500, [&d] { d.board.Layout().SortCardUI(ScConst::COMPUTER, 5); }, "state 21: the computer's hand to five places");
    d.After(5500, [&d] {
        d.Plain(d.Anim().DrawCard(pf::Observer{}, ScConst::COMPUTER, {21, 23, 16}, 3, 0.25f), "state 21: the computer draws");
    }, "state 21: the computer draws");
    d.ScriptShownAt(17, 8000);
}

// Deck 0: the main-phase banner (which also takes the script away), and state 22 2 s later.
void LastLine21Deck0(Duel& d, int) {
    d.ShowAt(0, ScConst::POPUP_PHASE, ScConst::MAIN_PHASE);
    d.After(0, [&d] { d.WaitNextState(2.0f); }, "state 21: main phase");
}

// Deck 1: block 18 asks to release card 23 for an advance summon.
void Enter21Deck1(Duel& d) {
    d.ScriptShownAt(18, 0);
}

// Deck 1: a board card of the player, marked on its slot, answers one touch: it goes to the
// graveyard (where its button is switched off) and the state's response summons in its place.
void ArmRelease(Duel& d, int card, int slot, float dx, float dy) {
    d.Close(ScConst::POPUP_SCRIPT);
    pf::NodeRef marker = d.prompts.SlotMarker(ScConst::PLAYER, slot, dx, dy);
    CardList& mine = d.Lists().GetCardBatchList();
    const int t = d.cards.PositionOf(mine, card, "the player's board");
    pf::NodeRef target = mine[size_t(t)];
    const int on = d.cards.Of(target).dropPosNum;  // the slot under the card goes with it
    d.board.Touch().SetPossiblePlayerBatchCard(on, true);
    pf::Image* img = target->Get<pf::Image>();
    if (!img) throw pf::ScriptFault(d.Where() + ": card " + std::to_string(card) + " has no image to touch");
    img->raycastTarget = true;
    pf::Button* b = target->Get<pf::Button>();
    if (!b) b = target->Add<pf::Button>();
    d.prompts.Arm(*b, {
        [&d, on] { d.board.Touch().SetPossiblePlayerBatchCard(on, false); },
        // Touched once, the card takes no further touch on its way to the graveyard and its
        // marker goes with the touch.
        [img = target->GetComponentRef<pf::Image>(), marker] {
            if (img) img->raycastTarget = false;
            if (marker) marker->Destroy();
        },
        [&d, &mine, t] {
            d.Signalled([&d, &mine, t](pf::Observer o) { return d.Anim().Sacrifice(o, ScConst::PLAYER, &mine, std::vector<int>{t}, 0.5f); },
                        [&d] { d.Respond(); }, "release for the advance summon");
        },
    });
}

void LastLine21Deck1(Duel& d, int) { ArmRelease(d, 23, 3, -15, 15); }

// Deck 1, after a release: the hand card `Card` is advance summoned to `Slot`, its value counts
// up, the hand closes up to `SortCount` places, and the next state follows 2 s later.
template <int Card, int Slot, int SortCount, bool MarkPlaced>
void AdvanceSummon(Duel& d) {
    pf::NodeRef card = d.cards.Card(d.Lists().GetCardList(), Card, "the hand");
    d.Lists().DeleteList(d.Lists().GetTempObjList());
    d.Signalled([&d, card](pf::Observer o) { return d.Anim().BatchCardToBoard(o, card, ScConst::PLAYER, Slot, 0.0f, false); });
    d.After(0, [&d] {
        pf::NodeRef placed = d.cards.Card(d.Lists().GetCardBatchList(), Card, "the player's board");
        d.cards.CountUp(placed);
        if (MarkPlaced) d.cards.Of(placed).isBatch = true;
        d.board.Layout().SortCardUI(ScConst::PLAYER, SortCount);
    }, "advance summon: value and hand");
    d.After(2000, [&d] { d.NextState(); }, "advance summon: next state");
}

const StateScript kState21{21,
                           {{{.enter = Enter21Deck0, .lastLine = LastLine21Deck0},
                             {.enter = Enter21Deck1, .lastLine = LastLine21Deck1, .respond = AdvanceSummon<16, 3, 4, false>}}}};

// Deck 0: the computer sets its powerful spell (card 24) on its slot 2; block 18 tells of it.
void Enter22Deck0(Duel& d) {
    pf::NodeRef spell = d.cards.Card(d.Lists().GetComputerCardList(), 24, "the computer's hand");
    d.Signalled([&d, spell](pf::Observer o) { return d.Anim().BatchCardToBoard(o, spell, ScConst::COMPUTER, 2, 1.0f, false); },
                nullptr, "state 22: the computer's spell");
    d.ScriptShownAt(18, 2000);
}

// Deck 0: the spell takes effect; block 19 comes up 2 s later.
void LastLine22Deck0(Duel& d, int) {
    d.Close(ScConst::POPUP_ROOT);
    d.board.Effect(Pref::UseSpellEff, ScConst::COMPUTER, 2, ScConst::MAGIC);
    d.ScriptShownAt(19, 2000);
}

// Deck 0: block 19's one touch shows the opponent discarding its three hand cards, and the next
// state follows 2 s later.
void Block19Deck0(Duel& d) {
    d.Close(ScConst::POPUP_ROOT);
    d.Signalled(
        [&d](pf::Observer o) {
            return d.Anim().Sacrifice(o, ScConst::COMPUTER, &d.Lists().GetComputerCardList(), std::vector<int>{0, 0, 0}, 0.5f);
        },
        nullptr, "block 19: the opponent discards");
    d.After(2000, [&d] { d.NextState(); }, "block 19: next state");
}

// Deck 1: block 19 asks to release the monster in the middle slot for card 15.
void Enter22Deck1(Duel& d) {
    d.ScriptShownAt(19, 1000);
}

void LastLine22Deck1(Duel& d, int) { ArmRelease(d, 21, 2, 0, 15); }

const StateScript kState22{22,
                           {{{.enter = Enter22Deck0, .lastLine = LastLine22Deck0, .ownBlock = 19, .blockTouch = Block19Deck0},
                             {.enter = Enter22Deck1, .lastLine = LastLine22Deck1, .respond = AdvanceSummon<15, 2, 3, true>}}}};

// ---- State 23 ----------------------------------------------------------------------------------

// Deck 0: the spell destroys every monster: hits on the player's slots 2 and 3 and the
// computer's slot 7, then the player's two monsters, the spell and the computer's monster go to
// the graveyards; block 20 tells of it.
void Enter23Deck0(Duel& d) {
    d.After(1000, [&d] {
        d.board.Effect(Pref::HitEff, ScConst::PLAYER, 2, ScConst::ATTACK);
        d.board.Effect(Pref::HitEff, ScConst::PLAYER, 3, ScConst::ATTACK);
        d.board.Effect(Pref::HitEff, ScConst::COMPUTER, 7, ScConst::ATTACK);
    }, "state 23: hits");
    d.After(1500, [&d] {
        d.Plain(d.Anim().Sacrifice(pf::Observer{}, ScConst::PLAYER, &d.Lists().GetCardBatchList(), std::vector<int>{0, 0}, 0.5f),
                "state 23: the player's monsters destroyed");
        d.Plain(d.Anim().Sacrifice(pf::Observer{}, ScConst::COMPUTER, &d.Lists().GetComputerCardBatchList(), std::vector<int>{1}, 0.5f),
                "state 23: the computer's second board card");
    }, "state 23: to the graveyards");
    d.After(1500, [&d] {
        d.Plain(d.Anim().Sacrifice(pf::Observer{}, ScConst::COMPUTER, &d.Lists().GetComputerCardBatchList(), std::vector<int>{0}, 0.5f),
                "state 23: the computer's first board card");
    }, "state 23: to the graveyards");
    d.ScriptShownAt(20, 5000);
}

// Deck 1: the effect of card 15, enlarged from its board slot.
void Enter23Deck1(Duel& d) { d.lessons.LessonCard(15, d.board.Layout().GetBatchCardPosition(ScConst::PLAYER, 2), 20); }

// Deck 1: hand card 19 is marked; touching it discards it, and a second later the opponent's card
// 2 is weakened from 2000 to 1300; the next state 2 s after the touch.
void LastLine23Deck1(Duel& d, int) {
    d.Close(ScConst::POPUP_SCALE_UP);
    d.Close(ScConst::POPUP_SCRIPT);
    const int t = d.cards.PositionOf(d.Lists().GetCardList(), 19, "the hand");
    pf::NodeRef card = d.Lists().GetCardList()[size_t(t)];
    d.After(0, [&d, card] { d.prompts.Marker(d.cards.PlaceOf(card), 15, 60); }, "state 23: marker");
    d.prompts.HandCardTouch(t, {
        [&d] { d.Lists().DeleteList(d.Lists().GetTempObjList()); },
        [&d, t] { d.board.Touch().SetTouchableCard(t, false); },
        [&d] {
            d.After(1000, [&d] {
                pf::NodeRef weakened = d.cards.Card(d.Lists().GetComputerCardBatchList(), 2, "the computer's board");
                d.Plain(d.Anim().ShowAtk(weakened, 2000, 1300, false, true, false), "state 23: attack value down");
                d.board.Effect(Pref::CurseEff, ScConst::COMPUTER, 7, ScConst::MAGIC);
            }, "state 23: the curse");
        },
        [&d, t] {
            d.After(0, [&d, t] {
                d.Plain(d.Anim().Sacrifice(pf::Observer{}, ScConst::PLAYER, &d.Lists().GetCardList(),
                                           std::vector<int>{t}, 0.5f),
                        "state 23: discard");
            }, "state 23: discard");
        },
        [&d] {
            d.After(2000, [&d] {
                d.Lists().DeleteList(d.Lists().GetTempObjList());
                d.NextState();
            }, "state 23: next state");
        },
    });
}

const StateScript kState23{23,
                           {{{.enter = Enter23Deck0, .lastLine = HideAndNextState},
                             {.enter = Enter23Deck1, .lastLine = LastLine23Deck1}}}};

}  // namespace

void RegisterStates16To23(StateRegistry& r) {
    for (const StateScript* s : {&kState16, &kState17, &kState18, &kState19, &kState20, &kState21, &kState22, &kState23})
        r.Add(*s);
}

}  // namespace duel
