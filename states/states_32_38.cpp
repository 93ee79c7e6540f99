// States 32 to 38. Deck 0: the end of the player's fifth turn (cards 5 and 0 presented, a special
// summon, the released card 4 dragged, the battle with two attacks, the end phase). Deck 1: the
// computer's fourth turn (the player's slot-3 card switched to defence and destroyed, the answer
// with the face-down card on slot 7, the closing line) and the start of the player's fifth turn.
#include <memory>

#include "animation/animation_manager.h"
#include "assets/asset_manager.h"
#include "board/board_layout.h"
#include "board/touch_gate.h"
#include "core/card.h"
#include "core/card_faces.h"
#include "states/common_steps.h"
#include "states/duel.h"
#include "states/picture_plan.h"
#include "states/state_script.h"

namespace duel {

namespace {

// A card enlarged from `from` with its lesson: the card flies in after `showDelay` s, the
// scale-up popup comes at `popupMs` and block `block` over it at `scriptMs`.
void Present(Duel& d, int card, Point from, float showDelay, int block, double popupMs, double scriptMs) {
    d.lessons.ScaleUp(from, showDelay);
    d.Script(block);
    d.ShowAt(popupMs, ScConst::POPUP_SCALE_UP, card);
    d.ShowAt(scriptMs, ScConst::POPUP_SCRIPT, ScConst::ON_TOP);
}

// The popup layer shown with no popup on it, so that the touch markers and highlights on it are seen.
void MarkersOnly(Duel& d) {
    d.Close(ScConst::POPUP_SELECT_DECK);
    d.Close(ScConst::POPUP_SCRIPT);
    d.ShowPopupLayer();
}

void DeleteTemps(Duel& d) { d.Lists().DeleteList(d.Lists().GetTempObjList()); }

pf::Button& SlotButton(Duel& d, int player, int slot) {
    pf::Button* b = d.board.Layout().GetBatchCard(player, slot)->Get<pf::Button>();
    if (!b) throw pf::ScriptFault("board slot " + std::to_string(slot) + " has no button");
    return *b;
}

// A flight of card `index` from the player's deck onto the player's graveyard, `delay` s from now.
// The card is filed in the graveyard before it leaves, so a state change during the flight (the
// flight goes on) never leaves it in no list; `then` runs once it has landed, unless the state
// changed first.
pf::Routine Glide(ScAnimationManager& anim, pf::NodeRef card, Point to, float delay, pf::Observer landed) {
    co_await pf::Wait(delay);
    co_await anim.DrawAnimation(ScConst::PLAYER, card, to, 5.0f);
    landed.Report(true);
}

void DeckToGrave(Duel& d, int index, float delay, std::function<void()> then) {
    const Point deck = d.board.Layout().GetBatchCardPosition(ScConst::PLAYER, 9);
    const Point grave = d.board.Layout().GetBatchCardPosition(ScConst::PLAYER, 4);
    pf::NodeRef card = d.board.Make(Pref::Card, d.board.Layout().GetBoard());
    card->SetLocalPosition({deck.x, deck.y, 0});
    CardPart(card.get(), "imgCard/imgBack")->Get<pf::Image>()->sprite = d.board.Face(index);
    d.cards.Of(card).index = index;
    d.Lists().AddGraveList(ScConst::PLAYER, card);
    SetFaceDown(card.get());  // until it turns over on its way
    // The glide runs on whatever comes; what follows it is the state's.
    d.Onward([&d, card, grave, delay](pf::Observer o) { return Glide(d.Anim(), card, grave, delay, o); },
                   std::move(then), "deck to graveyard");
}

// ---- State 32 ----------------------------------------------------------------------------------

// Deck 0: card 5 on slot 3 presented and explained.
void Enter32Deck0(Duel& d) {
    Present(d, 5, d.board.Layout().GetBatchCardPosition(ScConst::PLAYER, 3), 1.0f, 28, 1000, 2000);
}

// Touching slot 3 uses card 5's effect: hand card 1 is discarded and card 4 drawn; state 33 two
// seconds after the draw.
void LastLine32(Duel& d, int) {
    d.Close(ScConst::POPUP_SCRIPT);
    d.Close(ScConst::POPUP_SCALE_UP);
    pf::NodeRef marker = d.prompts.SlotMarker(ScConst::PLAYER, 3, -15, 15);
    d.prompts.ArmSlot(ScConst::PLAYER, 3, {
        [&d] { d.board.Layout().SortCardUI(ScConst::PLAYER, 2); },
        [&d] { SlotButton(d, ScConst::PLAYER, 3).SetEnabled(false); },
        [&d] { d.board.Touch().SetPossiblePlayerBatchCard(3, false); },
        [&d] { d.board.Effect(Pref::UseSpellEff, ScConst::PLAYER, 3, -1); },
        [marker] {
            if (marker) marker->Destroy();
        },
        [&d] {
            d.Signalled(
                [&d](pf::Observer o) {
                    return d.Anim().Sacrifice(o, ScConst::PLAYER, &d.Lists().GetCardList(), std::vector<int>{1}, 0.5f);
                },
                nullptr, "state 32: discard");
        },
        [&d] {
            d.Signalled([&d](pf::Observer o) { return d.Anim().DrawCard(o, ScConst::PLAYER, {4}, 1, 0.5f); },
                        [&d] { d.WaitNextState(2.0f); }, "state 32: draw");
        },
    });
}

// Deck 1: the computer's effect turns the player's card 16 on slot 3 to defence position. The
// computer plays: the card is highlighted, not offered for a touch.
void Enter32Deck1(Duel& d) {
    MarkersOnly(d);
    d.prompts.SlotHighlight(ScConst::PLAYER, 3);
    const int p = d.cards.PositionOf(d.Lists().GetCardBatchList(), 16, "the player's board");
    d.After(1500, [&d, p] {
        DeleteTemps(d);
        pf::NodeRef card = d.cards.At(d.Lists().GetCardBatchList(), p, "the player's board");
        d.board.TurnTo(card.get(), 270, 0.25);
    }, "state 32: to defence");
    d.After(1750, [&d, p] {
        pf::NodeRef card = d.cards.At(d.Lists().GetCardBatchList(), p, "the player's board");
        d.cards.Of(card).isDef = true;
        d.Plain(d.Anim().ShowAtk(card, 0, 400, false, false, true), "state 32: defence value");
        d.board.Effect(Pref::SummonEff, ScConst::PLAYER, 3, ScConst::SUMMON);
    }, "state 32: defence value");
    d.After(3500, [&d] { d.NextState(); }, "state 32: next state");
}

const StateScript kState32{32, {{{.enter = Enter32Deck0, .lastLine = LastLine32}, {.enter = Enter32Deck1, .lastLine = LastLine32}}}};

// ---- State 33 ----------------------------------------------------------------------------------

// Deck 0: card 0 presented from the first of two hand places.
void Enter33Deck0(Duel& d) {
    DeleteTemps(d);
    Present(d, 0, d.board.Layout().GetCardPosition(ScConst::PLAYER, 2, 0), 1.0f, 29, 1000, 2000);
}

// The two monsters on slots 2 and 3 are to be released, one touch each; each touch removes its
// own slot's marker and sends its card to the graveyard, the second moves on.
void LastLine33Deck0(Duel& d, int) {
    d.Close(ScConst::POPUP_SCRIPT);
    d.Close(ScConst::POPUP_SCALE_UP);
    pf::NodeRef slot2 = d.prompts.SlotMarker(ScConst::PLAYER, 2, 0, 15);
    pf::NodeRef slot3 = d.prompts.SlotMarker(ScConst::PLAYER, 3, -15, 15);
    d.prompts.CountedSlotTouches({{2, 9, slot2}, {3, 5, slot3}});
    // Slot 3's button was switched off by card 5's effect.
    for (int slot : {2, 3}) SlotButton(d, ScConst::PLAYER, slot).SetEnabled(true);
}

// Deck 1: the computer's card 1 on slot 7 destroys the player's defence card on slot 3; block 25
// follows.
void Enter33Deck1(Duel& d) {
    DeleteTemps(d);
    const AttackRow& row = pf::At(d.DeckTables(1).attacks, 0, "state 33: attack rows");
    d.plays.Attack(row, ScConst::COMPUTER, [&d] {
        d.Script(25);
        d.Show(ScConst::POPUP_SCRIPT);
    }, "state 33: attack");
}

const StateScript kState33{33,
                           {{{.enter = Enter33Deck0, .lastLine = LastLine33Deck0, .touched = ReleaseTouchedCard, .touchesDone = NextState},
                             {.enter = Enter33Deck1, .lastLine = HideAndNextState, .touchesDone = NextState}}}};

// ---- State 34 ----------------------------------------------------------------------------------

// Deck 0: the first hand card (card 0) is special summoned to slot 2.
void Enter34Deck0(Duel& d) {
    DeleteTemps(d);
    pf::NodeRef card = d.cards.At(d.Lists().GetCardList(), 0, "the hand");
    d.Signalled([&d, card](pf::Observer o) { return d.Anim().BatchCardToBoard(o, card, ScConst::PLAYER, 2, 0.0f, false); },
                nullptr, "state 34: special summon");
    d.plays.SpecialSummonEffect(ScConst::PLAYER, 2);
    pf::NodeRef placed = d.cards.Card(d.Lists().GetCardBatchList(), 0, "the player's board");
    d.Signalled([&d, placed](pf::Observer) { return d.Anim().ShowAtk(placed, 0, 2100, false, false, false); }, nullptr,
                "state 34: value");
    d.ScriptShownAt(30, 2000);
}

// Touching slot 2 uses card 0's effect: the cut-in, and card 3 goes from the deck to the
// graveyard; state 35 three seconds after it lands.
void LastLine34Deck0(Duel& d, int) {
    d.Close(ScConst::POPUP_SCRIPT);
    pf::NodeRef marker = d.prompts.SlotMarker(ScConst::PLAYER, 2, 0, 15);
    d.prompts.ArmSlot(ScConst::PLAYER, 2, {
        [&d] { d.board.Touch().SetPossiblePlayerBatchCard(2, false); },
        [&d] { d.board.Effect(Pref::UseSpellEff, ScConst::PLAYER, 2, -1); },
        [marker] {
            if (marker) marker->Destroy();
        },
        [&d] { d.Show(ScConst::POPUP_CUT_IN, 0); },
        [&d] { DeckToGrave(d, 3, 0.5f, [&d] { d.WaitNextState(3.0f); }); },
    });
}

// Deck 1: the player opens the face-down card 27 on slot 7; the first hand card pays for it, and
// block 26 follows.
void Enter34Deck1(Duel& d) {
    DeleteTemps(d);
    MarkersOnly(d);
    d.prompts.SlotMarker(ScConst::PLAYER, 7, 0, 33);
    const int p = d.cards.PositionOf(d.Lists().GetCardBatchList(), 27, "the player's board");
    d.prompts.ArmSlot(ScConst::PLAYER, 7, {
        [&d] { d.board.Touch().SetPossiblePlayerBatchCard(7, false); },
        [&d] { d.board.Effect(Pref::SummonEff, ScConst::PLAYER, 7, ScConst::SUMMON); },
        [&d] { DeleteTemps(d); },
        [&d, p] { SetFaceOrders(d.cards.At(d.Lists().GetCardBatchList(), p, "the player's board").get(), -11, -10); },
        [&d] {
            d.After(1000, [&d] {
                d.Plain(d.Anim().Sacrifice(pf::Observer{}, ScConst::PLAYER, &d.Lists().GetCardList(), std::vector<int>{0}, 0.5f),
                        "state 34: discard");
            }, "state 34: discard");
        },
        [&d] {
            d.After(2000, [&d] {
                d.Script(26);
                d.Show(ScConst::POPUP_SCRIPT);
            }, "state 34: script");
        },
    });
}

const StateScript kState34{34,
                           {{{.enter = Enter34Deck0, .lastLine = LastLine34Deck0, .cutIn = 0},
                             {.enter = Enter34Deck1, .lastLine = HideAndNextState}}}};

// ---- State 35 ----------------------------------------------------------------------------------

void Enter35Deck0(Duel& d) {
    d.board.Layout().SortCardUI(ScConst::PLAYER, 1);
    d.ScriptShownAt(31, 1000);
}

// The graveyard's six attributes fly out onto the scale-up popup; touching it raises card 0's
// value and moves on.
void LastLine35(Duel& d, int) {
    static const Point kGrid[] = {{-250, 200}, {0, 200}, {250, 200}, {-250, -200}, {0, -200}, {250, -200}};
    d.Close(ScConst::POPUP_ROOT);
    pf::Node* scaleUp = d.lessons.ScaleUpPopup();
    const Point grave = d.lessons.InScaleUp(d.board.Layout().GetBatchCardPosition(ScConst::PLAYER, 4));
    for (int i = 0; i < 6; ++i) {
        pf::NodeRef image = d.board.Make(Pref::ImgCard, scaleUp);
        image->Get<pf::Image>()->sprite = d.board.Face(kGraveyardLessonCards[i]);
        image->SetLocalScale({1, 1, 1});
        d.Lists().GetTempObjList().push_back(image);
        d.Signalled([&d, image, grave, to = kGrid[i]](pf::Observer o) {
            return d.Anim().ScaleUpCard(o, image, grave, to, 2.0f, 0.5f, 0.0f);
        }, nullptr, "state 35: attribute");
        d.After(1, [image] {
            if (!image) return;
            if (pf::Node* mark = image->FindPath("imgMark")) mark->SetActive(true);
        }, "state 35: mark");
    }
    // The popup itself is what goes on: its line asks for a touch, under the cards, at the
    // title's size on screen. It goes with the touch, or with the state.
    pf::NodeRef prompt = d.board.Make(Pref::TouchPrompt, scaleUp);
    prompt->SetAnchoredPosition(d.lessons.InScaleUp({0, -360}));
    const float unscaled = 1.0f / d.lessons.ScaleUpScale();
    prompt->SetLocalScale({unscaled, unscaled, 1});
    d.prompts.Own(prompt);
    auto* img = scaleUp->Get<pf::Image>();
    auto* button = scaleUp->Get<pf::Button>();
    if (!img || !button) throw pf::ScriptFault(d.Where() + ": the scale-up popup has no image or button");
    img->raycastTarget = true;
    d.prompts.Arm(*button, {
        [img, prompt] {
            img->raycastTarget = false;
            if (prompt) prompt->Destroy();
        },
        [&d] { d.Close(ScConst::POPUP_ROOT); },
        [&d] {
            pf::NodeRef card = d.cards.Card(d.Lists().GetCardBatchList(), 0, "the player's board");
            d.Plain(d.Anim().ShowAtk(card, 2100, 3900, true, false, false), "state 35: value up");
        },
        [&d] { d.NextState(); },
    });
    d.Show(ScConst::POPUP_SCALE_UP, ScConst::NO_ARG);
}

// Deck 1: the opened card targets the computer's card 4 on slot 6, which goes to the graveyard;
// state 36 a second later.
void Enter35Deck1(Duel& d) {
    MarkersOnly(d);
    d.prompts.SlotMarker(ScConst::COMPUTER, 6, 15, -13);
    const int p = d.cards.PositionOf(d.Lists().GetComputerCardBatchList(), 4, "the computer's board");
    d.prompts.ArmSlot(ScConst::COMPUTER, 6, {
        [&d] { d.board.Touch().SetPossibleComputerBatchCard(6, false); },
        [&d] { d.board.Effect(Pref::HitEff, ScConst::COMPUTER, 6, ScConst::ATTACK); },
        [&d] { DeleteTemps(d); },
        [&d, p] {
            d.Signalled(
                [&d, p](pf::Observer o) {
                    return d.Anim().Sacrifice(o, ScConst::COMPUTER, &d.Lists().GetComputerCardBatchList(), std::vector<int>{p}, 0.5f);
                },
                [&d] { d.WaitNextState(1.0f); }, "state 35: destroy");
        },
    });
}

const StateScript kState35{35, {{{.enter = Enter35Deck0, .lastLine = LastLine35}, {.enter = Enter35Deck1, .lastLine = LastLine35}}}};

// ---- State 36 ----------------------------------------------------------------------------------

// Deck 0: card 4 will count up to 1500 and go back to the single-card place.
void Enter36Deck0(Duel& d) {
    d.Script(32);
    ScCard& card = d.cards.Of(d.cards.Card(d.Lists().GetCardList(), 4, "the hand"));
    card.atk = 1500;
    card.originPosNum = 0;
    d.ShowAt(1000, ScConst::POPUP_SCRIPT);
}

// Only card 4 is released; it may be dragged onto slot 1. The attack chain starts from 0.
void LastLine36Deck0(Duel& d, int) {
    d.Close(ScConst::POPUP_ROOT);
    d.chainStep = 0;
    d.board.Touch().SetPossibleBatchCount(1);
    d.Respond();
    d.cards.ShowArrow();
    d.prompts.DragSetUp({0}, {1});
}

// Deck 0: only the hand card 4 is pinned on the board, at the place of a one-card hand.
void Respond36(Duel& d) {
    pf::Node* card = d.cards.Card(d.Lists().GetCardList(), 4, "the hand").get();
    card->SetParent(d.board.Layout().GetBoard(), true);
    card->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    card->SetPivot({0.5f, 0.5f});
    card->SetAnchoredPosition(d.board.Layout().GetCardPosition(ScConst::PLAYER, 1, 0));
}

void Enter36Deck1(Duel& d) {
    d.ScriptShownAt(27, 1000);
}

// Deck 1: the used trap card 27 leaves the field; the end phase follows.
void LastLine36Deck1(Duel& d, int) {
    d.Close(ScConst::POPUP_ROOT);
    const int t = d.cards.PositionOf(d.Lists().GetCardBatchList(), 27, "the player's board");
    d.Signalled(
        [&d, t](pf::Observer o) {
            return d.Anim().Sacrifice(o, ScConst::PLAYER, &d.Lists().GetCardBatchList(), std::vector<int>{t}, 0.5f);
        },
        nullptr, "state 36: trap to the graveyard");
    d.ShowAt(2000, ScConst::POPUP_PHASE, ScConst::END_PHASE);
    d.After(4000, [&d] { d.NextState(); }, "state 36: next state");
}

const StateScript kState36{36,
                           {{{.enter = Enter36Deck0, .lastLine = LastLine36Deck0, .respond = Respond36, .placementsDone = NextState},
                             {.enter = Enter36Deck1, .lastLine = LastLine36Deck1, .respond = Respond36, .placementsDone = NextState}}}};

// ---- State 37 ----------------------------------------------------------------------------------

// Deck 0: the battle phase; its two attacks come with the response.
void Enter37Deck0(Duel& d) {
    d.ShowAt(1000, ScConst::POPUP_PHASE, ScConst::BATTLE_PHASE);
    d.After(3000, [&d] { d.Respond(); }, "state 37: battle");
}

// Deck 0: the battle's two attacks, chained by the counter: card 0 from slot 2 destroys the slot-7
// card, then card 4 from slot 1 attacks directly.
void Respond37(Duel& d) {
    d.After(0, [&d] { d.Close(ScConst::POPUP_ROOT); }, "state 37: close popups");
    const AttackRow& row = pf::At(d.DeckTables(0).attacks, d.chainStep <= 0 ? 0 : 1, "state 37: attack rows");
    d.plays.ArmAttack(row, [&d, row] {
        if (row.then == AttackRow::Then::Again) d.Respond();
        else d.NextState();
    });
}

// Deck 1: the player's turn 5 opens with five cards drawn.
void Enter37Deck1(Duel& d) {
    d.plays.TurnOpening(ScConst::PLAYER, {19, 17, 14, 18, 23}, -1, 9000);
}

// The last line of a block bound here (none is, in the duel).
void LastLine37(Duel& d, int) {
    d.Close(ScConst::POPUP_ROOT);
    d.After(1000, [&d] { d.NextState(); }, "state 37: next state");
}

// The last counted touch enters state 38 a second and a half later.
void Touches37(Duel& d) {
    d.Signalled([&d](pf::Observer o) { return d.WaitNextState(o, 1.5f); }, nullptr, "state 38 after the touches");
}

const StateScript kState37{37,
                           {{{.enter = Enter37Deck0, .lastLine = LastLine37, .respond = Respond37, .touchesDone = Touches37},
                             {.enter = Enter37Deck1, .lastLine = LastLine37, .respond = Respond37, .touchesDone = Touches37}}}};

// ---- State 38 ----------------------------------------------------------------------------------

// Deck 0: the end phase.
void Enter38Deck0(Duel& d) {
    d.Script(33);
    d.ShowAt(1000, ScConst::POPUP_PHASE, ScConst::END_PHASE);
    d.ShowAt(3000, ScConst::POPUP_SCRIPT);
}

// Card 0's value falls back to 2100; the next state two seconds later.
void LastLine38Deck0(Duel& d, int) {
    d.Close(ScConst::POPUP_ROOT);
    pf::NodeRef card = d.cards.Card(d.Lists().GetCardBatchList(), 0, "the player's board");
    d.Signalled([&d, card](pf::Observer) { return d.Anim().ShowAtk(card, 3900, 2100, false, false, false); }, nullptr,
                "state 38: value down");
    d.After(2000, [&d] { d.NextState(); }, "state 38: next state");
}

// Deck 1: the main phase, and card 14 presented from the middle of the five-card hand. The hand
// cards lose what the draw's turn left on them first.
void Enter38Deck1(Duel& d) {
    for (const pf::NodeRef& c : d.Lists().GetCardList()) {
        if (!c) continue;
        c->SetLocalScale({1, 1, 1});
        pf::Node* img = CardPart(c.get(), "imgCard");
        img->SetLocalEuler({0, 0, 0});
        img->SetLocalScale({1, 1, 1});
    }
    d.lessons.ScaleUp(d.board.Layout().GetCardPosition(ScConst::PLAYER, 5, 2), 3.0f);
    d.Script(28);
    d.ShowAt(1000, ScConst::POPUP_PHASE, ScConst::MAIN_PHASE);
    d.ShowAt(3000, ScConst::POPUP_SCALE_UP, 14);
    d.ShowAt(3100, ScConst::POPUP_SCRIPT, ScConst::ON_TOP);
}

const StateScript kState38{38,
                           {{{.enter = Enter38Deck0, .lastLine = LastLine38Deck0}, {.enter = Enter38Deck1, .lastLine = HideAndNextState}}}};

}  // namespace

void RegisterStates32To38(StateRegistry& r) {
    for (const StateScript* s : {&kState32, &kState33, &kState34, &kState35, &kState36, &kState37, &kState38}) r.Add(*s);
}

}  // namespace duel
