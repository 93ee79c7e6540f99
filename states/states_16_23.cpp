// States 16 to 23. Deck 0: the rest of the player's third turn (an advance summon, a spell that
// raises an attack value, the battle with two attacks, the end phase) and the start of the
// computer's fourth turn (three draws, a powerful spell, all the player's monsters destroyed).
// Deck 1: the player's third turn (the draw to five, the spell and trap lessons, two advance
// summons, the second followed by its effect).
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

// ---- State 16 ----------------------------------------------------------------------------------

// Deck 0, after the release: the first hand card is summoned to slot 2 and state 17 follows 2 s
// later, whatever comes between.
void Respond16(Duel& d) {
    pf::NodeRef card = d.At(d.game.GetCardList(), 0, "the hand");
    d.Close(ScConst::POPUP_ROOT);
    d.game.DeleteList(d.game.GetTempObjList());
    d.board.CreateEff(d.assets.GetPrefSummonEff(), ScConst::PLAYER, 2, ScConst::SUMMON);
    d.Signalled([&d, card](pf::Observer o) { return d.anim.BatchCardToBoard(o, card, ScConst::PLAYER, 2, 0.0f, false); },
                [&d] {
                    d.CountUp(d.At(d.game.GetCardBatchList(), 1, "the player's board"));
                    d.WaitSetState(17, 2.0f);
                },
                "state 16: summon");
}

// Deck 1: block 13's one touch, once the three drawn cards arrived, moves on to the spell lesson.
void Block13Deck1(Duel& d) {
    d.popups.GetPopup()->SetActive(false);
    d.NextState();
}

const StateScript kState16{16, {{{.respond = Respond16}, {.respond = Respond16, .ownBlock = 13, .blockTouch = Block13Deck1}}}};

// ---- State 17 ----------------------------------------------------------------------------------

// Deck 0: the spell card was touched; the next state a second later.
void Respond17(Duel& d) {
    d.Close(ScConst::POPUP_ROOT);
    d.game.DeleteList(d.game.GetTempObjList());
    d.After(1000, [&d] { d.NextState(); }, "state 17: next state");
}

const StateScript kState17{17, {{{.respond = Respond17}, {.respond = Respond17}}}};

// ---- State 18 ----------------------------------------------------------------------------------

const StateScript kState18{18, {{{}, {}}}};

// ---- State 19 ----------------------------------------------------------------------------------

// Deck 0: the two attacks of the battle phase, in either order. Each slot's touch removes the
// border on the card it attacks; the second finished attack moves on.
void Respond19(Duel& d) {
    CardList& mine = d.game.GetCardBatchList();
    const auto& rows = d.tables.State(19, 0).attacks;
    std::vector<int> at;
    for (const AttackRow& row : rows) {
        d.CardOnSlot(mine, row.slot, "the player's board");  // every attacker is there before anything changes
        for (size_t i = 0; i < mine.size(); ++i)
            if (d.Of(mine[i]).dropPosNum == row.slot) {
                at.push_back(int(i));
                break;
            }
    }
    std::vector<pf::NodeRef> borders;
    for (const AttackRow& row : rows) {
        d.board.CreateBorderCard(ScConst::COMPUTER, row.hit);
        borders.push_back(d.game.GetTempObjList().back());
    }
    d.board.SetMaxTouchCount(int(rows.size()));
    for (const AttackRow& row : rows) d.board.SetPossiblePlayerBatchCard(row.slot, true);
    for (size_t k = 0; k < rows.size(); ++k) {
        const AttackRow row = rows[k];
        const int position = at[k];
        const pf::NodeRef border = borders[k];
        d.ArmSlot(ScConst::PLAYER, row.slot, {
                                                 [&d, row] { d.board.SetPossiblePlayerBatchCard(row.slot, false); },
                                                 [&d, position] { d.ShowCardArrow(d.At(d.game.GetCardBatchList(), position, "the player's board"), false); },
                                                 [border] {
                                                     if (border) border->Destroy();
                                                 },
                                                 [&d, row, position] {
                                                     pf::NodeRef attacker = d.At(d.game.GetCardBatchList(), position, "the player's board");
                                                     d.Signalled(
                                                         [&d, attacker, row](pf::Observer o) {
                                                             return d.anim.AttackToCard(o, attacker, ScConst::PLAYER, row.hit, row.from,
                                                                                        row.target, row.damage, 0.0f);
                                                         },
                                                         [&d] { d.board.AddTouchCount(pf::NodeRef()); }, "state 19: attack");
                                                 },
                                             });
    }
}

const StateScript kState19{19,
                           {{{.respond = Respond19, .touchesDone = NextState}, {.respond = Respond19, .touchesDone = NextState}}}};

// ---- State 20 ----------------------------------------------------------------------------------

const StateScript kState20{20, {{{}, {}}}};

// ---- States 21 and 22 --------------------------------------------------------------------------

// Deck 1, after a release: the hand card `Card` is advance summoned to `Slot`, its value counts
// up, the hand closes up to `SortCount` places, and the next state follows 2 s later.
template <int Card, int Slot, int SortCount, bool MarkPlaced>
void AdvanceSummon(Duel& d) {
    pf::NodeRef card = d.Card(d.game.GetCardList(), Card, "the hand");
    d.game.DeleteList(d.game.GetTempObjList());
    d.Signalled([&d, card](pf::Observer o) { return d.anim.BatchCardToBoard(o, card, ScConst::PLAYER, Slot, 0.0f, false); });
    d.After(0, [&d] {
        pf::NodeRef placed = d.Card(d.game.GetCardBatchList(), Card, "the player's board");
        d.CountUp(placed);
        if (MarkPlaced) d.Of(placed).isBatch = true;
        d.board.SortCardUI(ScConst::PLAYER, SortCount);
    }, "advance summon: value and hand");
    d.After(2000, [&d] { d.NextState(); }, "advance summon: next state");
}

const StateScript kState21{21, {{{}, {.respond = AdvanceSummon<16, 3, 4, false>}}}};

// Deck 0: block 19's one touch shows the opponent discarding its three hand cards, and the next
// state follows 2 s later.
void Block19Deck0(Duel& d) {
    d.Close(ScConst::POPUP_ROOT);
    d.Signalled(
        [&d](pf::Observer o) {
            return d.anim.Sacrifice(o, ScConst::COMPUTER, &d.game.GetComputerCardList(), std::vector<int>{0, 0, 0}, 0.5f);
        },
        nullptr, "block 19: the opponent discards");
    d.After(2000, [&d] { d.NextState(); }, "block 19: next state");
}

const StateScript kState22{22,
                           {{{.ownBlock = 19, .blockTouch = Block19Deck0}, {.respond = AdvanceSummon<15, 2, 3, true>}}}};

// ---- State 23 ----------------------------------------------------------------------------------

const StateScript kState23{23, {{{}, {}}}};

}  // namespace

void RegisterStates16To23(StateRegistry& r) {
    for (const StateScript* s : {&kState16, &kState17, &kState18, &kState19, &kState20, &kState21, &kState22, &kState23})
        r.Add(*s);
}

}  // namespace duel
