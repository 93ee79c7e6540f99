// States 47 to 53. Deck 0: the player's seventh and last turn (the draw, the two direct attacks of
// response 48) and the victory in state 49. Deck 1: the computer's sixth turn (the draw, three
// cards placed, the tribute summon of card 0, a spell, six cards revealed, two attacks). Deck 0's
// duel is over by state 50: for it states 50 to 53 only show the game screen.
#include <array>
#include <memory>

#include "animation/animation_manager.h"
#include "assets/asset_manager.h"
#include "board/board_layout.h"
#include "board/touch_gate.h"
#include "core/card.h"
#include "platform/arrow.h"
#include "states/common_steps.h"
#include "states/duel.h"
#include "states/picture_plan.h"
#include "states/state_script.h"

namespace duel {

namespace {

// ---- State 47 ----------------------------------------------------------------------------------

// The opening of a turn, the player's seventh (deck 0) or the computer's sixth (deck 1).
void Enter47Deck0(Duel& d) { d.plays.TurnOpening(ScConst::PLAYER, {5, 6, 7, 8, 9}, 8000, 10000); }
void Enter47Deck1(Duel& d) { d.plays.TurnOpening(ScConst::COMPUTER, {12, 0, 4, 7, 9}, 8000, 10000); }

const StateScript kState47{47, {{{.enter = Enter47Deck0}, {.enter = Enter47Deck1}}}};

// ---- State 48 ----------------------------------------------------------------------------------

void Enter48Deck0(Duel& d) {
    d.ScriptShownAt(41, 1000);
}

// The battle-phase banner at once, the attacks a second and a half later.
void LastLine48(Duel& d, int) {
    d.chainStep = 0;
    d.ShowAt(0, ScConst::POPUP_PHASE, ScConst::BATTLE_PHASE);
    d.After(1500, [&d] { d.Respond(); }, "state 48: attacks");
}

// Deck 0: two direct attacks, chained by the counter: card 4 from slot 1, then card 0 from slot 2.
void Respond48(Duel& d) {
    d.After(1500, [&d] { d.Close(ScConst::POPUP_ROOT); }, "state 48: close popups");
    const auto& rows = d.DeckTables(0).attacks;
    const AttackRow& row = rows[d.chainStep <= 0 ? 0 : 1];
    d.plays.ArmAttack(row, [&d, row] {
        if (row.then == AttackRow::Then::Again) d.Respond();
        else d.NextState();
    });
}

// Deck 1: the player's hand cannot be touched; the computer places its last three hand cards
// onto slots 8, 7 and 6.
void Enter48Deck1(Duel& d) {
    for (const pf::NodeRef& c : d.Lists().GetCardList()) {
        if (!c || !c->Get<pf::Button>()) continue;
        if (auto* img = c->Get<pf::Image>()) img->raycastTarget = false;
    }
    d.plays.ComputerSummonRun(2, 3, 8, 2);
    d.After(5000, [&d] { d.NextState(); }, "state 48: next state");
}

const StateScript kState48{48,
                           {{{.enter = Enter48Deck0, .lastLine = LastLine48, .respond = Respond48},
                             {.enter = Enter48Deck1, .lastLine = LastLine48, .respond = Respond48}}}};

// ---- State 49 ----------------------------------------------------------------------------------

// Deck 0: the victory.
void Enter49Deck0(Duel& d) {
    d.board.ClearFade();  // the fade image left clear in either deck
    d.board.PlaySound(ScConst::VICTORY);
    d.ScriptShownAt(42, 1000);
}

// The last victory line brings the restart popup.
void Victory(Duel& d, int) { d.Show(ScConst::POPUP_RESTART); }

// Deck 1: the computer releases two of its monsters and summons card 0 onto slot 7, shown enlarged.
void Enter49Deck1(Duel& d) {
    d.board.ClearFade();  // the fade image left clear in either deck
    d.Signalled([&d](pf::Observer o) {
        return d.Anim().Sacrifice(o, ScConst::COMPUTER, &d.Lists().GetComputerCardBatchList(), std::vector<int>{1, 1}, 0.5f);
    }, nullptr, "state 49: release");
    d.After(1000, [&d] {
        pf::NodeRef card = d.cards.Card(d.Lists().GetComputerCardList(), 0, "the computer's hand");
        d.Plain(d.Anim().BatchCardToBoard(pf::Observer{}, card, ScConst::COMPUTER, 7, 0.0f, false), "state 49: advance summon");
        d.plays.SpecialSummonEffect(ScConst::COMPUTER, 7);
    }, "state 49: advance summon");
    d.After(1100, [&d] { d.cards.CountUp(d.cards.Card(d.Lists().GetComputerCardBatchList(), 0, "the computer's board")); },
            "state 49: count-up");
    d.lessons.LessonCard(0, d.board.Layout().GetBatchCardPosition(ScConst::COMPUTER, 7), 35, 3000, 3500);
}

const StateScript kState49{49,
                           {{{.enter = Enter49Deck0, .lastLine = Victory, .victory = true},
                             {.enter = Enter49Deck1, .lastLine = HideAndNextState}}}};

// ---- State 50 ----------------------------------------------------------------------------------

// Deck 1: the computer's spell sends its top card to the graveyard.
void Enter50Deck1(Duel& d) {
    d.board.Effect(Pref::UseSpellEff, ScConst::COMPUTER, 7, ScConst::MAGIC);
    d.ShowAt(0, ScConst::POPUP_CUT_IN, 0);
    d.Signalled([&d](pf::Observer o) {
        return d.Anim().DrawCard(o, ScConst::COMPUTER, 3, d.board.Layout().GetBatchCardPosition(ScConst::COMPUTER, 0),
                               d.board.Layout().GetBatchCardPosition(ScConst::COMPUTER, 5), true, 0.5f);
    }, nullptr, "state 50: mill");
    d.After(2000, [&d] { d.NextState(); }, "state 50: next state");
}

const StateScript kState50{50, {{{}, {.enter = Enter50Deck1, .cutIn = 0}}}};

// ---- State 51 ----------------------------------------------------------------------------------

// Deck 1: six cards of the computer's graveyard shown on the scale-up popup, its card 0 powered
// up from 2100 to 3900, card 12 summoned onto slot 2, then the battle phase.
void Enter51Deck1(Duel& d) {
    static const std::array<Point, 6> kPoints{{{-250, 200}, {0, 200}, {250, 200}, {-250, -200}, {0, -200}, {250, -200}}};
    pf::Node* popup = d.lessons.ScaleUpPopup();
    const Point grave = d.lessons.InScaleUp(d.board.Layout().GetBatchCardPosition(ScConst::COMPUTER, 5));
    for (size_t i = 0; i < std::size(kGraveyardLessonCards); ++i) {
        pf::NodeRef image = d.board.Make(Pref::ImgCard, popup);
        image->Get<pf::Image>()->sprite = d.board.Face(kGraveyardLessonCards[i]);
        image->SetLocalScale({1, 1, 1});
        d.Signalled([&d, image, grave, to = kPoints[i]](pf::Observer o) {
            return d.Anim().ScaleUpCard(o, image, grave, to, 2.0f, 0.5f, 0.0f);
        }, nullptr, "state 51: revealed card");
        d.Lists().GetTempObjList().push_back(image);
        d.After(1, [image] {
            if (!image) return;
            if (pf::Node* mark = image->FindPath("imgMark")) mark->SetActive(true);
        }, "state 51: mark");
    }
    d.ShowAt(1, ScConst::POPUP_SCALE_UP, ScConst::NO_ARG);
    d.After(2000, [&d] {
        d.Close(ScConst::POPUP_ROOT);
        d.Lists().DeleteList(d.Lists().GetTempObjList());
        pf::NodeRef card = d.cards.Card(d.Lists().GetComputerCardBatchList(), 0, "the computer's board");
        d.Plain(d.Anim().ShowAtk(card, 2100, 3900, true, false, false), "state 51: power up");
    }, "state 51: power up");
    d.After(4000, [&d] {
        pf::NodeRef card = d.cards.Card(d.Lists().GetComputerCardList(), 12, "the computer's hand");
        d.Plain(d.Anim().BatchCardToBoard(pf::Observer{}, card, ScConst::COMPUTER, 2, 0.0f, false), "state 51: summon");
        d.board.Effect(Pref::SummonEff, ScConst::COMPUTER, 2, ScConst::SUMMON);
    }, "state 51: summon");
    d.ShowAt(5500, ScConst::POPUP_PHASE, ScConst::BATTLE_PHASE);
    d.After(7500, [&d] { d.NextState(); }, "state 51: next state");
}

const StateScript kState51{51, {{{}, {.enter = Enter51Deck1}}}};

// ---- State 52 ----------------------------------------------------------------------------------

// The arrow of a computer board card, from its centre to `end`, shown or hidden.
void ComputerArrow(Duel& d, int position, Point end, bool shown) {
    pf::NodeRef card = d.cards.At(d.Lists().GetComputerCardBatchList(), position, "the computer's board");
    if (shown) d.cards.SetArrow(card, end);
    d.cards.ShowCardArrow(card, shown);
}

// Deck 1: the computer attacks twice: card 0 destroys the player's slot-3 card for 1,400, then
// card 4 and the player's slot-2 card destroy each other.
void Enter52Deck1(Duel& d) {
    CardList& board = d.Lists().GetComputerCardBatchList();
    const int a = d.cards.PositionOf(board, 0, "the computer's board");
    const int b = d.cards.PositionOf(board, 4, "the computer's board");
    auto attack = [&d](int position, int hit, int from, int target, int damage) {
        pf::NodeRef card = d.cards.At(d.Lists().GetComputerCardBatchList(), position, "the computer's board");
        d.Plain(d.Anim().AttackToCard(pf::Observer{}, card, ScConst::COMPUTER, hit, from, target, damage, 0.0f),
                "state 52: attack");
    };
    d.After(1000, [&d, a] { ComputerArrow(d, a, {155.8f, -256.63f}, true); }, "state 52: arrow");
    d.After(2000, [&d, a, attack] {
        ComputerArrow(d, a, {}, false);
        attack(a, 3, 7, 3, 1400);
    }, "state 52: first attack");
    d.After(4000, [&d, b] { ComputerArrow(d, b, {-155.8f, -256.63f}, true); }, "state 52: arrow");
    d.After(5000, [&d, b, attack] {
        ComputerArrow(d, b, {}, false);
        attack(b, 2, 8, 2, 0);
    }, "state 52: second attack");
    d.After(5100, [&d] { d.board.Effect(Pref::HitEff, ScConst::COMPUTER, 8, ScConst::ATTACK); },
            "state 52: hit");
    d.After(6100, [&d, b] {
        d.Plain(d.Anim().Sacrifice(pf::Observer{}, ScConst::COMPUTER, &d.Lists().GetComputerCardBatchList(), std::vector<int>{b}, 0.2f),
                "state 52: the attacker falls");
    }, "state 52: the attacker falls");
    d.After(7000, [&d] { d.NextState(); }, "state 52: next state");
}

const StateScript kState52{52, {{{}, {.enter = Enter52Deck1}}}};

// ---- State 53 ----------------------------------------------------------------------------------

// Deck 1: the powered-up value counts back down to 2100.
void Enter53Deck1(Duel& d) {
    pf::NodeRef card = d.cards.Card(d.Lists().GetComputerCardBatchList(), 0, "the computer's board");
    d.Signalled([&d, card](pf::Observer) { return d.Anim().ShowAtk(card, 3900, 2100, false, false, false); }, nullptr,
                "state 53: the value returns");
    d.ScriptShownAt(36, 2000);
}

// Deck 1: the end-phase banner, then the player's last turn.
void LastLine53Deck1(Duel& d, int) {
    d.Close(ScConst::POPUP_ROOT);
    d.ShowAt(1000, ScConst::POPUP_PHASE, ScConst::END_PHASE);
    d.After(3000, [&d] { d.NextState(); }, "state 53: next state");
}

const StateScript kState53{53, {{{}, {.enter = Enter53Deck1, .lastLine = LastLine53Deck1}}}};

}  // namespace

void RegisterStates47To53(StateRegistry& r) {
    for (const StateScript* s : {&kState47, &kState48, &kState49, &kState50, &kState51, &kState52, &kState53}) r.Add(*s);
}

}  // namespace duel
