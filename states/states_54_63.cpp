// States 54 to 63: deck 1's seventh and last turn (the draw, card 25 against the computer's set
// card, card 22 dragged onto slot 2, card 14 back from the graveyard and special summoned, the two
// attacks of response 62) and its victory in state 63. Deck 0's duel ended in state 49: for it
// these states only show the game screen.
#include "animation/animation_manager.h"
#include "assets/asset_manager.h"
#include "board/board_layout.h"
#include "board/touch_gate.h"
#include "core/card.h"
#include "platform/arrow.h"
#include "states/common_steps.h"
#include "states/duel.h"
#include "states/state_script.h"

namespace duel {

namespace {

Point HandPlace(Duel& d, int count, int n) { return d.board.Layout().GetCardPosition(ScConst::PLAYER, count, n); }
Point PlayerSlot(Duel& d, int slot) { return d.board.Layout().GetBatchCardPosition(ScConst::PLAYER, slot); }

// ---- State 54 ----------------------------------------------------------------------------------

// Deck 1: the player's last turn opens; five cards are drawn.
void Enter54Deck1(Duel& d) {
    d.plays.TurnOpening(ScConst::PLAYER, {27, 26, 25, 24, 22}, 8000, 10000);
}

const StateScript kState54{54, {{{}, {.enter = Enter54Deck1}}}};

// ---- State 55 ----------------------------------------------------------------------------------

void Enter55Deck1(Duel& d) {
    d.ScriptShownAt(37, 1000);
}

// Line 3 names the spell: card 25 comes up enlarged, the script over it.
void Line55(Duel& d, int line) {
    if (line != 3) return;
    d.ShowAt(0, ScConst::POPUP_SCALE_UP, 25);
    d.ShowAt(1, ScConst::POPUP_SCRIPT, ScConst::ON_TOP);
    d.lessons.ScaleUp(HandPlace(d, 5, 2), 0.0f);
}

// Deck 1: the hand card 25 is armed; its touch plays it.
void LastLine55Deck1(Duel& d, int) {
    d.Close(ScConst::POPUP_SCALE_UP);
    d.Close(ScConst::POPUP_SCRIPT);
    d.prompts.Marker(HandPlace(d, 5, 2), 0, 62);
    const int t = d.cards.PositionOf(d.Lists().GetCardList(), 25, "the hand");
    pf::NodeRef card = d.Lists().GetCardList()[size_t(t)];
    d.prompts.HandCardTouch(t, {
        [card] {
            if (pf::Button* b = card ? card->Get<pf::Button>() : nullptr) b->SetEnabled(false);
        },
        // The touched card itself takes no further touch or drag.
        [&d, t] { d.board.Touch().SetTouchableCard(t, false); },
        [&d] { d.NextState(); },
    });
}

const StateScript kState55{55, {{{.line = Line55}, {.enter = Enter55Deck1, .lastLine = LastLine55Deck1, .line = Line55}}}};

// ---- State 56 ----------------------------------------------------------------------------------

// Deck 1: card 25 slides onto slot 7 and destroys the computer's set card on slot 2; both go to
// their graveyards.
void Enter56Deck1(Duel& d) {
    d.Lists().DeleteList(d.Lists().GetTempObjList());
    d.After(0, [&d] { d.board.Layout().MoveCard(d.cards.Card(d.Lists().GetCardList(), 25, "the hand"), PlayerSlot(d, 7), 0.5f); },
            "state 56: the spell moves");
    for (int t : {ScConst::POPUP_SELECT_DECK, ScConst::POPUP_SCRIPT, ScConst::POPUP_SCALE_UP, ScConst::POPUP_PLAYER_TURN})
        d.Close(t);
    d.ShowPopupLayer();
    d.After(1000, [&d] {
        d.prompts.SlotHighlight(ScConst::COMPUTER, 2);  // the spell's target; nothing to touch
        d.board.Effect(Pref::UseSpellEff, ScConst::PLAYER, 7, ScConst::MAGIC);
    }, "state 56: the spell");
    d.After(3000, [&d] {
        d.Lists().DeleteList(d.Lists().GetTempObjList());
        d.board.Effect(Pref::HitEff, ScConst::COMPUTER, 2, ScConst::ATTACK);
        CardList& board = d.Lists().GetComputerCardBatchList();
        const int q = d.cards.PositionOf(board, 12, "the computer's board");
        d.Plain(d.Anim().Sacrifice(pf::Observer{}, ScConst::COMPUTER, &board, std::vector<int>{q}, 0.2f),
                "state 56: the set card is destroyed");
    }, "state 56: the set card is destroyed");
    d.After(4500, [&d] {
        CardList& hand = d.Lists().GetCardList();
        const int r = d.cards.PositionOf(hand, 25, "the hand");
        d.Plain(d.Anim().Sacrifice(pf::Observer{}, ScConst::PLAYER, &hand, std::vector<int>{r}, 0.2f), "state 56: the spell is spent");
    }, "state 56: the spell is spent");
    d.ShowAt(5500, ScConst::POPUP_SCRIPT);
    d.Script(38);
}

const StateScript kState56{56, {{{}, {.enter = Enter56Deck1, .lastLine = HideAndNextState}}}};

// ---- State 57 ----------------------------------------------------------------------------------

// Deck 1: the hand closes up to four and is released; card 22 is presented.
void Enter57Deck1(Duel& d) {
    d.board.Layout().SortCardUI(ScConst::PLAYER, 4);
    d.Respond();
    d.lessons.LessonCard(22, HandPlace(d, 4, 3), 39, 1000, 1100);
}

const StateScript kState57{57,
                           {{{.respond = ReleaseHand},
                             {.enter = Enter57Deck1, .lastLine = HideAndNextState, .respond = ReleaseHand}}}};

// ---- State 58 ----------------------------------------------------------------------------------

// Deck 1: card 22 may be dragged onto slot 2; its arrow points there.
void Enter58Deck1(Duel& d) {
    const int p = d.cards.PositionOf(d.Lists().GetCardList(), 22, "the hand");
    pf::NodeRef card = d.Lists().GetCardList()[size_t(p)];
    d.cards.SetArrow(card, {-215.99f, 449.63f});
    d.cards.ShowCardArrow(card, true);
    d.board.Touch().SetPossibleBatchCount(1);
    ScCard& sc = d.cards.Of(card);
    sc.originPosNum = 3;
    sc.atk = d.cards.AtkOf(22);
    d.board.Touch().SetCardEnabled(true, {p}, {2});
}

// Deck 1, once card 22 is on slot 2: only it may be touched; the touch pays card 24 from the hand
// as its cost and moves on a second later.
void Placed58Deck1(Duel& d) {
    d.prompts.EndPrompts();
    for (int s = 0; s <= 8; ++s)
        if (auto* i = d.board.Layout().GetBatchCard(ScConst::PLAYER, s)->Get<pf::Image>()) i->raycastTarget = false;
    for (int t : {ScConst::POPUP_SELECT_DECK, ScConst::POPUP_SCRIPT, ScConst::POPUP_SCALE_UP, ScConst::POPUP_PLAYER_TURN})
        d.Close(t);
    d.ShowPopupLayer();
    pf::NodeRef marker = d.prompts.SlotMarker(ScConst::PLAYER, 2, 0, 15);
    pf::NodeRef spell = d.cards.Card(d.Lists().GetCardBatchList(), 22, "the player's board");
    pf::Image* hit = spell->Get<pf::Image>();
    if (!hit) throw pf::ScriptFault("state 58: card 22 has no image");
    hit->raycastTarget = true;
    pf::Button* b = spell->Get<pf::Button>();
    if (!b) b = spell->Add<pf::Button>();
    d.prompts.Arm(*b, {
        [spell, marker] {
            if (auto* i = spell->Get<pf::Image>()) i->raycastTarget = false;
            if (marker) marker->Destroy();  // touched: nothing is awaited until the next state
        },
        [&d] { d.board.Effect(Pref::UseSpellEff, ScConst::PLAYER, 2, ScConst::MAGIC); },
        [&d] {
            d.Plain(d.Anim().Sacrifice(pf::Observer(), ScConst::PLAYER, &d.Lists().GetCardList(), 24, 0.2f), "state 58: cost");
        },
        [&d] { d.After(1000, [&d] { d.NextState(); }, "state 58: next state"); },
    });
}

const StateScript kState58{58,
                           {{{.returns = {.stays = true}},
                             {.enter = Enter58Deck1, .placementsDone = Placed58Deck1, .returns = {.handSize = 4}}}}};

// ---- State 59 ----------------------------------------------------------------------------------

// Deck 1: card 14 comes back from the graveyard, presented enlarged.
void Enter59Deck1(Duel& d) {
    d.Lists().DeleteList(d.Lists().GetTempObjList());
    d.lessons.LessonCard(14, PlayerSlot(d, 9), 40, 1000, 1100);
}

// Deck 1: the enlarged card shrinks into the hand, where the real card 14 takes its place.
void LastLine59Deck1(Duel& d, int) {
    d.Close(ScConst::POPUP_SCRIPT);
    d.board.Layout().SortCardUI(ScConst::PLAYER, 3);
    pf::Node* image = d.lessons.ScaleUpImage();
    if (!image) throw pf::ScriptFault("state 59: the scale-up popup has no card image");
    // The image lives in the scale-up popup: its target and size are taken into that space, so it
    // ends over the hand place at 0.9 of a hand card's size on screen.
    const Point to = d.lessons.InScaleUp(HandPlace(d, 3, 2) + Point{-16, 65});
    const float scale = 0.9f / d.lessons.ScaleUpScale();
    d.board.MoveTo(image, to, 0.5);
    d.board.ScaleTo(image, scale, 0.5);
    d.After(1000, [&d] {
        d.cards.Deal(ScConst::PLAYER, 1, d.board.Layout().GetCardLayout(ScConst::PLAYER), {14});
        // It takes the place the enlarged card shrank to, not the lone card's middle place where
        // card 26 stands: the hand's closing up then finds it there already.
        pf::NodeRef card = d.Lists().GetCardList().back();
        card->SetParent(d.board.Layout().GetBoard(), true);
        const Point place = HandPlace(d, 3, int(d.Lists().GetCardList().size()) - 1);
        card->SetLocalPosition({place.x, place.y, 0});
        d.Close(ScConst::POPUP_ROOT);
    }, "state 59: card 14 in the hand");
    d.After(1200, [&d] { d.board.Layout().SortCardUI(ScConst::PLAYER, 3); }, "state 59: the hand closes up");
    d.After(2000, [&d] { d.NextState(); }, "state 59: next state");
}

const StateScript kState59{59, {{{}, {.enter = Enter59Deck1, .lastLine = LastLine59Deck1}}}};

// ---- State 60 ----------------------------------------------------------------------------------

void Enter60Deck1(Duel& d) {
    d.ScriptShownAt(41, 1000);
}

// Deck 1: cards 19 and 22 are chosen for the release; each touch sends its card away.
void LastLine60Deck1(Duel& d, int) {
    d.Close(ScConst::POPUP_SCRIPT);
    d.prompts.ReleaseTouches({{1, 17, 13, 19}, {2, 0, 13, 22}});
}

const StateScript kState60{60,
                           {{{.touchesDone = NextState},
                             {.enter = Enter60Deck1, .lastLine = LastLine60Deck1, .touched = ReleaseTouchedCard, .touchesDone = NextState}}}};

// ---- State 61 ----------------------------------------------------------------------------------

// Deck 1: card 14 is special summoned to slot 2; its value counts up as it lands.
void Enter61Deck1(Duel& d) {
    d.board.Layout().SortCardUI(ScConst::PLAYER, 2);
    pf::NodeRef card = d.cards.Card(d.Lists().GetCardList(), 14, "the hand");
    d.Signalled([&d, card](pf::Observer o) { return d.Anim().BatchCardToBoard(o, card, ScConst::PLAYER, 2, 0.0f, false); },
                [&d] {
                    pf::NodeRef placed = d.cards.Card(d.Lists().GetCardBatchList(), 14, "the player's board");
                    d.Plain(d.Anim().ShowAtk(placed, 0, 2500, false, false, false), "state 61: count-up");
                },
                "state 61: special summon");
    d.plays.SpecialSummonEffect(ScConst::PLAYER, 2);
    d.ScriptShownAt(42, 2000);
}

// Deck 1: touching slot 2 activates card 14's effect again; the battle follows three seconds
// after the milled card lands.
void LastLine61Deck1(Duel& d, int) {
    d.Close(ScConst::POPUP_SCRIPT);
    d.prompts.SlotMarker(ScConst::PLAYER, 2, 0, 13);
    d.prompts.ArmSlot(ScConst::PLAYER, 2, {
        [&d] { d.board.Touch().SetPossiblePlayerBatchCard(2, false); },
        [&d] { d.board.Effect(Pref::UseSpellEff, ScConst::PLAYER, 2, ScConst::MAGIC); },
        [&d] { d.Lists().DeleteList(d.Lists().GetTempObjList()); },
        [&d] { d.Show(ScConst::POPUP_CUT_IN, 1); },
        [&d] {
            d.Signalled([&d](pf::Observer o) {
                return d.Anim().DrawCard(o, ScConst::PLAYER, 17, PlayerSlot(d, 9), PlayerSlot(d, 4), true, 0.5f);
            }, [&d] { d.WaitNextState(3.0f); }, "state 61: mill");
        },
    });
}

const StateScript kState61{61, {{{}, {.enter = Enter61Deck1, .lastLine = LastLine61Deck1, .cutIn = 1}}}};

// ---- State 62 ----------------------------------------------------------------------------------

void Enter62Deck1(Duel& d) {
    d.ShowAt(1000, ScConst::POPUP_PHASE, ScConst::BATTLE_PHASE);
    d.chainStep = 0;
    d.After(3000, [&d] { d.Respond(); }, "state 62: attacks");
}

// Deck 1: card 14 on slot 2 destroys the slot-7 card, then attacks again directly.
void Respond62(Duel& d) {
    if (d.chainStep < 1) d.Close(ScConst::POPUP_ROOT);
    const auto& rows = d.DeckTables(1).attacks;
    const AttackRow& row = rows[d.chainStep < 1 ? 0 : 1];
    d.plays.ArmAttack(row, [&d, row] {
        if (row.then == AttackRow::Then::Again) d.Respond();
        else d.NextState();
    });
}

const StateScript kState62{62, {{{.respond = Respond62}, {.enter = Enter62Deck1, .respond = Respond62}}}};

// ---- State 63 ----------------------------------------------------------------------------------

// Deck 1: the victory; its last line brings the restart popup.
void Enter63Deck1(Duel& d) {
    d.board.PlaySound(ScConst::VICTORY);
    d.ScriptShownAt(43, 1000);
}

void Victory63(Duel& d, int) { d.Show(ScConst::POPUP_RESTART); }

const StateScript kState63{63, {{{}, {.enter = Enter63Deck1, .lastLine = Victory63, .victory = true}}}};

}  // namespace

void RegisterStates54To63(StateRegistry& r) {
    for (const StateScript* s : {&kState54, &kState55, &kState56, &kState57, &kState58, &kState59, &kState60, &kState61,
                                 &kState62, &kState63})
        r.Add(*s);
}

}  // namespace duel
