// States 54 to 63: deck 1's seventh and last turn (the draw, card 25 against the computer's set
// card, card 22 dragged onto slot 2, card 14 back from the graveyard and special summoned, the two
// attacks of response 62) and its victory in state 63. Deck 0's duel ended in state 49: for it
// these states only show the game screen.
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

// ---- States 54 to 56 ---------------------------------------------------------------------------

const StateScript kState54{54, {{{}, {}}}};
const StateScript kState55{55, {{{}, {}}}};
const StateScript kState56{56, {{{}, {}}}};

// ---- State 57 ----------------------------------------------------------------------------------

const StateScript kState57{57, {{{.respond = ReleaseHand}, {.respond = ReleaseHand}}}};

// ---- State 58 ----------------------------------------------------------------------------------

// Deck 1, once card 22 is on slot 2: only it may be touched; the touch pays card 24 from the hand
// as its cost and moves on a second later.
void Placed58Deck1(Duel& d) {
    for (int s = 0; s <= 8; ++s) {
        pf::Node* slot = d.board.GetBatchCard(ScConst::PLAYER, s);
        if (auto* b = slot->Get<pf::Button>()) b->RemoveAllListeners();
        if (auto* i = slot->Get<pf::Image>()) i->raycastTarget = false;
    }
    for (int t : {ScConst::POPUP_SELECT_DECK, ScConst::POPUP_SCRIPT, ScConst::POPUP_SCALE_UP, ScConst::POPUP_PLAYER_TURN})
        d.Close(t);
    d.popups.GetPopup()->SetActive(true);
    d.SlotMarker(ScConst::PLAYER, 2, 0, 15);
    pf::NodeRef spell = d.Card(d.game.GetCardBatchList(), 22, "the player's board");
    pf::Image* hit = spell->Get<pf::Image>();
    if (!hit) throw pf::ScriptFault("state 58: card 22 has no image");
    hit->raycastTarget = true;
    pf::Button* b = spell->Get<pf::Button>();
    if (!b) b = spell->Add<pf::Button>();
    b->RemoveAllListeners();
    b->AddListener([spell] {
        if (auto* i = spell->Get<pf::Image>()) i->raycastTarget = false;
    });
    b->AddListener([&d] { d.board.CreateEff(d.assets.GetPrefUseSpellEff(), ScConst::PLAYER, 2, ScConst::MAGIC); });
    b->AddListener([&d] {
        d.Plain(d.anim.Sacrifice(pf::Observer(), ScConst::PLAYER, &d.game.GetCardList(), 24, 0.2f), "state 58: cost");
    });
    b->AddListener([&d] { d.After(1000, [&d] { d.NextState(); }, "state 58: next state"); });
}

const StateScript kState58{58,
                           {{{.returns = {.stays = true}}, {.placementsDone = Placed58Deck1, .returns = {.handSize = 4}}}}};

// ---- State 59 ----------------------------------------------------------------------------------

const StateScript kState59{59, {{{}, {}}}};

// ---- State 60 ----------------------------------------------------------------------------------

const StateScript kState60{60, {{{.touchesDone = NextState}, {.touched = ReleaseTouchedCard, .touchesDone = NextState}}}};

// ---- State 61 ----------------------------------------------------------------------------------

const StateScript kState61{61, {{{}, {}}}};

// ---- State 62 ----------------------------------------------------------------------------------

// Deck 1: card 14 on slot 2 destroys the slot-7 card, then attacks again directly.
void Respond62(Duel& d) {
    if (d.game.GetTempValue() < 1) d.Close(ScConst::POPUP_ROOT);
    const auto& rows = d.tables.State(62, 1).attacks;
    const AttackRow& row = rows[d.game.GetTempValue() < 1 ? 0 : 1];
    d.ArmAttack(row, [&d, row] {
        if (row.then == AttackRow::Then::Again) d.game.ResProc(62);
        else d.NextState();
    });
}

const StateScript kState62{62, {{{.respond = Respond62}, {.respond = Respond62}}}};

// ---- State 63 ----------------------------------------------------------------------------------

const StateScript kState63{63, {{{}, {}}}};

}  // namespace

void RegisterStates54To63(StateRegistry& r) {
    for (const StateScript* s : {&kState54, &kState55, &kState56, &kState57, &kState58, &kState59, &kState60, &kState61,
                                 &kState62, &kState63})
        r.Add(*s);
}

}  // namespace duel
