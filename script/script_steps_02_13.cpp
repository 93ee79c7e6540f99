// End steps of the script advance for states 2 to 13: what touching the last line of the bound
// block does, per state and deck.
#include "animation/animation_manager.h"
#include "assets/asset_manager.h"
#include "board/ui_manager.h"
#include "core/card.h"
#include "core/game_manager.h"
#include "platform/engine.h"
#include "script/data_manager.h"
#include "script/popup_manager.h"
#include "script/script_advance.h"

namespace duel {

namespace {

ScGameManager& Game(ScPopupManager& pm) { return *pm.M().game; }
ScUIManager& Ui(ScPopupManager& pm) { return *pm.M().ui; }
ScAnimationManager& Anim(ScPopupManager& pm) { return *pm.M().animation; }

// States whose last line simply enters the next lesson.
void EndStep2(ScPopupManager& pm, int) { Game(pm).SetState(3); }
void EndStep4(ScPopupManager& pm, int) { Game(pm).SetState(5); }
void EndStep6(ScPopupManager& pm, int) { Game(pm).SetState(7); }
void EndStep7(ScPopupManager& pm, int) { Game(pm).SetState(8); }

// State 5: the popup goes away; the armed deck waits for its touch.
void EndStep5(ScPopupManager& pm, int) { pm.ClosePopup(-1); }

// State 8: the first summons. The hand is released and the arrowed cards may be dragged onto
// their slots; once they are all placed the touch does nothing.
void EndStep8(ScPopupManager& pm, int) {
    ScGameManager& gm = Game(pm);
    if (gm.IsCompletedBatchCard()) return;
    ScUIManager& ui = Ui(pm);
    pm.ClosePopup(-1);
    gm.ResProc(8);
    ui.ShowArrow();
    auto place = [&ui](int i) { return ui.GetCardPosition(ScConst::PLAYER, 5, i); };
    if (gm.IsDeck1()) pm.DragSetUp({0, 1}, {place(0), place(1)}, {1, 2});
    else pm.DragSetUp({0, 1, 2}, {place(0), place(1), place(2)}, {1, 2, 3});
}

// State 9, deck 1: the face-down defence lesson. Touching the first hand card sets it face down
// on slot 3 at once.
void EndStep9(ScPopupManager& pm, int) {
    ScGameManager& gm = Game(pm);
    if (!gm.IsDeck1()) return;
    ScUIManager& ui = Ui(pm);
    pm.ClosePopup(ScConst::POPUP_SCRIPT);
    pm.HideMark();
    pm.TouchMarker(ui.GetCardPosition(ScConst::PLAYER, 3, 0), 14, 66);
    pm.HandCardTouch(0, {
                            [&ui] { ui.SetTouchableCard(0, false); },
                            [&pm, &gm] {
                                gm.Signalled(
                                    [&pm, &gm](pf::Observer o) {
                                        pf::NodeRef card = pf::At(gm.GetCardList(), 0, "state 9: the defence card");
                                        return Anim(pm).BatchCardToBoard(o, card, ScConst::PLAYER, 3, 0, true);
                                    },
                                    [&gm] { gm.NextState(); }, "state 9: set face down");
                            },
                        });
}

// State 10. Deck 0: the opponent's first summons, three cards onto slots 8, 7, 6. Deck 1: the
// end-phase banner, then the opponent's turn.
void EndStep10(ScPopupManager& pm, int) {
    ScGameManager& gm = Game(pm);
    pm.ClosePopup(-1);
    if (gm.IsDeck1()) {
        gm.After(0, [&pm] { pm.ShowPopup(ScConst::POPUP_PHASE, ScConst::END_PHASE); }, "state 10: end-phase banner");
        gm.After(3000, [&gm] { gm.NextState(); }, "state 10: next state");
        return;
    }
    pm.ComputerSummonRun(2, 3, 8, 2);
    gm.After(5000, [&gm] { gm.NextState(); }, "state 10: next state");
}

// State 11: the opponent's three attacks on the player's monsters.
void EndStep11(ScPopupManager& pm, int) {
    struct Attack {
        int hit, from, target, damage;
    };
    static const Attack kAttacks[] = {{3, 8, 3, 100}, {2, 7, 2, 400}, {1, 6, 1, 500}};
    ScGameManager& gm = Game(pm);
    pm.ClosePopup(-1);
    for (int i = 0; i < 3; ++i) {
        const Attack a = kAttacks[i];
        gm.Signalled(
            [&pm, &gm, i, a](pf::Observer o) {
                pf::NodeRef card = pf::At(gm.GetComputerCardBatchList(), i, "state 11: attacker");
                return Anim(pm).AttackToCard(o, card, ScConst::COMPUTER, a.hit, a.from, a.target, a.damage, 0.2f * float(i));
            },
            nullptr, "state 11: attack");
    }
    gm.After(2000, [&pm] { pm.ShowPopup(ScConst::POPUP_PHASE, ScConst::END_PHASE); }, "state 11: end-phase banner");
    gm.After(3500, [&gm] { gm.NextState(); }, "state 11: next state");
}

// State 12. Deck 0: the draw to five, by touching the deck. Deck 1: the opponent summons two
// cards onto slots 7 and 6, then the next state.
void EndStep12(ScPopupManager& pm, int) {
    ScGameManager& gm = Game(pm);
    ScUIManager& ui = Ui(pm);
    pm.ClosePopup(-1);
    if (gm.IsDeck1()) {
        pm.ComputerSummonRun(3, 2, 7, 3, [&gm] { gm.NextState(); });
        return;
    }
    pm.DeckDrawOnTouch(
        {
            [&gm] { gm.DeleteList(gm.GetTempObjList()); },
            [&ui] { ui.SetPossibleDrawCard(false); },
        },
        {2, 10, 13}, 10);
}

// State 13. Deck 0: on to the trap lesson. Deck 1: the opponent releases its first monster and
// advance-summons onto slot 7.
void EndStep13(ScPopupManager& pm, int) {
    ScGameManager& gm = Game(pm);
    pm.ClosePopup(-1);
    if (!gm.IsDeck1()) {
        gm.NextState();
        return;
    }
    gm.Signalled(
        [&pm, &gm](pf::Observer o) {
            return Anim(pm).Sacrifice(o, ScConst::COMPUTER, &gm.GetComputerCardBatchList(), std::vector<int>{0}, 0.5f);
        },
        nullptr, "state 13: release");
    gm.After(
        1500,
        [&pm, &gm] {
            ScAssetManager& assets = *pm.M().assets;
            pf::NodeRef card = pf::At(gm.GetComputerCardList(), 2, "state 13: advance summon");
            pm.StartPlain(Anim(pm).BatchCardToBoard(pf::Observer{}, card, ScConst::COMPUTER, 7, 0, false),
                          "state 13: advance summon");
            pf::NodeRef placed = pf::At(gm.GetComputerCardBatchList(), 1, "state 13: count-up");
            const int atk = pm.M().data->GetAtk(CardOf(placed, "state 13: count-up").index);
            pm.StartPlain(Anim(pm).ShowAtk(placed, 0, atk, false, false, false), "state 13: count-up");
            Ui(pm).CreateEff(assets.GetPrefSummonEff(), ScConst::COMPUTER, 7, ScConst::SUMMON);
            gm.WaitSetState(14, 2.0f);
        },
        "state 13: advance summon");
}

}  // namespace

void RegisterEndSteps2To13(ScriptEndStep* t) {
    t[2] = EndStep2;
    t[4] = EndStep4;
    t[5] = EndStep5;
    t[6] = EndStep6;
    t[7] = EndStep7;
    t[8] = EndStep8;
    t[9] = EndStep9;
    t[10] = EndStep10;
    t[11] = EndStep11;
    t[12] = EndStep12;
    t[13] = EndStep13;
}

// State 55's line step belongs to the last turn's range.
void LineStep55(ScPopupManager&, int) {}

}  // namespace duel
