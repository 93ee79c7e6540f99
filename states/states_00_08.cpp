// States 0 to 8: the title, the fade into the duel, the welcome text, the deck choice and the
// player's first turn up to the first summons.
#include <vector>

#include "animation/animation_manager.h"
#include "board/ui_manager.h"
#include "core/card.h"
#include "core/game_manager.h"
#include "platform/engine.h"
#include "script/data_manager.h"
#include "script/popup_manager.h"
#include "states/state_entries.h"

namespace duel {

namespace {

// The cards of the first turn, per deck.
struct FirstTurnCards {
    std::vector<int> playerOpening;   // the player's four dealt cards
    std::vector<int> computerOpening; // the computer's four dealt cards
    std::vector<int> playerAfterDraw; // the player's hand after the first draw
    int drawn;                        // the card drawn in state 5
    int normalLessonPlace;            // hand place of the normal monster shown in state 6
    int effectLessonPlace;            // hand place of the effect monster shown in state 7
};

const FirstTurnCards& CardsOf(const ScGameManager& gm) {
    static const FirstTurnCards deck0{{5, 6, 7, 8}, {24, 22, 20, 18}, {5, 6, 7, 8, 4}, 4, 1, 0};
    static const FirstTurnCards deck1{{18, 21, 23, 19}, {10, 1, 2, 8}, {18, 21, 23, 19, 15}, 15, 0, 3};
    return gm.IsDeck1() ? deck1 : deck0;
}

ScUIManager& Ui(ScGameManager& gm) { return *gm.M().ui; }
ScPopupManager& Popups(ScGameManager& gm) { return *gm.M().popup; }
ScAnimationManager& Anim(ScGameManager& gm) { return *gm.M().animation; }

// Test mode builds the board a state expects; the frame has just emptied every list.
bool Rebuilds(ScGameManager& gm) { return gm.IsTestMode() && gm.GetCardList().empty(); }

void RebuildHands(ScGameManager& gm, const std::vector<int>& player) {
    ScUIManager& ui = Ui(gm);
    gm.CreateNewCard(ScConst::PLAYER, int(player.size()), ui.GetCardLayout(0), player);
    gm.CreateNewCard(ScConst::COMPUTER, 4, ui.GetCardLayout(1), CardsOf(gm).computerOpening);
}

// The lesson card flies from its hand place to the middle of the scale-up popup, enlarged.
void ScaleUpPresentation(ScGameManager& gm, int handPlace, float showDelay) {
    const Point from = Ui(gm).GetCardPosition(ScConst::PLAYER, 5, handPlace);
    pf::Node* image = Popups(gm).GetImgScaleUpCard();
    if (!image) throw pf::ScriptFault("the scale-up popup has no card image");
    pf::NodeRef ref = image->GetRef();
    gm.Signalled([&gm, ref, from, showDelay](pf::Observer o) {
        return Anim(gm).ScaleUpCard(o, ref, from, {0, 350}, 4.5f, 0.5f, showDelay);
    }, nullptr, "scale-up presentation");
}

// State 0: the title screen; "txTouch" appears after a second.
void State0(ScGameManager& gm) {
    ScUIManager& ui = Ui(gm);
    ui.SetMenu(ScConst::TITLE);
    ui.GetTxTouch()->GetNode()->SetActive(false);
    gm.After(1000, [&ui] { ui.GetTxTouch()->GetNode()->SetActive(true); }, "state 0: show txTouch");
}

// State 1: the fade into the game screen; state 2 a second later.
void State1(ScGameManager& gm) {
    gm.Start(Ui(gm).ActiveBG_Start(), "ActiveBG_Start");
    gm.Coroutine() = gm.WaitSetState(2, 1.0f);
}

// State 2: the welcome text, shown after 1.5 s.
void State2(ScGameManager& gm) {
    ScPopupManager& pm = Popups(gm);
    Ui(gm).SetMenu(ScConst::GAME);
    pm.SetScript(0);
    gm.Coroutine() = gm.Start(pm.DelayShowPopup(ScConst::POPUP_SCRIPT, 1.5f), "state 2: welcome popup");
}

// State 3: the deck choice; its buttons enter state 4.
void State3(ScGameManager& gm) {
    Ui(gm).SetMenu(ScConst::GAME);
    Popups(gm).ShowPopup(ScConst::POPUP_SELECT_DECK, -1);
}

// State 4: both sides are dealt four cards; the script comes up when the computer's deal ends.
void State4(ScGameManager& gm) {
    ScUIManager& ui = Ui(gm);
    ScPopupManager& pm = Popups(gm);
    ui.SetMenu(ScConst::GAME);
    ui.SetPlayerCardLayoutOrigin();
    pm.SetScript(1);
    const FirstTurnCards& c = CardsOf(gm);
    gm.Signalled([&gm, cards = c.playerOpening](pf::Observer o) {
        return Anim(gm).DrawCard(o, ScConst::PLAYER, cards, 4, 0.25f);
    }, nullptr, "state 4: the player's deal");
    gm.Signalled([&gm, cards = c.computerOpening](pf::Observer o) {
        return Anim(gm).DrawCard(o, ScConst::COMPUTER, cards, 4, 0.25f);
    }, [&pm] { pm.ShowPopup(ScConst::POPUP_SCRIPT, -1); }, "state 4: the computer's deal");
}

// State 5: the turn and draw-phase banners; the player draws the fifth card from the deck.
void State5(ScGameManager& gm) {
    ScUIManager& ui = Ui(gm);
    ScPopupManager& pm = Popups(gm);
    const FirstTurnCards& c = CardsOf(gm);
    ui.SetMenu(ScConst::GAME);
    ui.SetPlayerCardLayoutOrigin();
    if (Rebuilds(gm)) RebuildHands(gm, c.playerOpening);
    gm.After(0, [&pm] { pm.ShowPopup(ScConst::POPUP_PLAYER_TURN, 0); }, "state 5: turn banner");
    gm.After(2500, [&pm] { pm.ShowPopup(ScConst::POPUP_PHASE, ScConst::DRAW_PHASE); }, "state 5: draw phase");
    pm.SetScript(2);
    gm.After(5000, [&pm] { pm.ShowPopup(ScConst::POPUP_SCRIPT, -1); }, "state 5: script");
    pm.DeckMarker();
    ui.SortCardUI(ScConst::PLAYER, 5);
    ui.SetPossibleDrawCard(true);
    if (auto* b = ui.GetBatchCard(ScConst::PLAYER, 9)->Get<pf::Button>()) b->SetEnabled(true);
    ui.SetBtnDrawCard(ScConst::PLAYER, {c.drawn});
}

// State 6: the main-phase banner and the normal monster lesson on the enlarged card.
void State6(ScGameManager& gm) {
    ScUIManager& ui = Ui(gm);
    ScPopupManager& pm = Popups(gm);
    const FirstTurnCards& c = CardsOf(gm);
    const int card = c.playerAfterDraw[size_t(c.normalLessonPlace)];
    gm.DeleteList(gm.GetTempObjList());
    ui.SetMenu(ScConst::GAME);
    if (Rebuilds(gm)) RebuildHands(gm, c.playerAfterDraw);
    gm.After(1000, [&pm] { pm.ShowPopup(ScConst::POPUP_PHASE, ScConst::MAIN_PHASE); }, "state 6: main phase");
    gm.After(3400, [&pm, card] { pm.ShowPopup(ScConst::POPUP_SCALE_UP, card); }, "state 6: scale-up popup");
    ScaleUpPresentation(gm, c.normalLessonPlace, 3.4f);
    pm.SetScript(3);
    gm.After(4000, [&pm] { pm.ShowPopup(ScConst::POPUP_SCRIPT, 99); }, "state 6: script");
}

// State 7: the effect monster lesson.
void State7(ScGameManager& gm) {
    ScUIManager& ui = Ui(gm);
    ScPopupManager& pm = Popups(gm);
    const FirstTurnCards& c = CardsOf(gm);
    const int card = c.playerAfterDraw[size_t(c.effectLessonPlace)];
    ui.SetMenu(ScConst::GAME);
    if (Rebuilds(gm)) RebuildHands(gm, c.playerAfterDraw);
    gm.After(1000, [&pm, card] { pm.ShowPopup(ScConst::POPUP_SCALE_UP, card); }, "state 7: scale-up popup");
    pm.HideMark();
    ScaleUpPresentation(gm, c.effectLessonPlace, 1.0f);
    pm.SetScript(4);
    gm.After(2000, [&pm] { pm.ShowPopup(ScConst::POPUP_SCRIPT, 99); }, "state 7: script");
}

// State 8: the first summons. Deck 0 may place three monsters; deck 1 two, and its third hand
// card is marked for the face-down defence lesson that follows.
void State8(ScGameManager& gm) {
    ScUIManager& ui = Ui(gm);
    ScPopupManager& pm = Popups(gm);
    const ScDataManager& data = *gm.M().data;
    gm.DeleteList(gm.GetTempObjList());
    ui.SetMenu(ScConst::GAME);
    if (Rebuilds(gm)) RebuildHands(gm, CardsOf(gm).playerAfterDraw);
    pm.SetScript(5);
    gm.After(1000, [&pm] { pm.ShowPopup(ScConst::POPUP_SCRIPT, -1); }, "state 8: script");
    const int placeable = gm.IsDeck1() ? 2 : 3;
    ui.SetPossibleBatchCount(placeable);
    CardList& hand = gm.GetCardList();
    for (int i = 0; i < placeable; ++i) {
        ScCard& sc = CardOf(pf::At(hand, i, "state 8: hand card"), "state 8");
        sc.atk = data.GetAtk(sc.index);
        sc.originPosNum = i;
    }
    if (gm.IsDeck1()) CardOf(pf::At(hand, 2, "state 8: defence card"), "state 8").isDef = true;
}

}  // namespace

void RegisterStates0To8(StateEntry* t) {
    t[0] = State0;
    t[1] = State1;
    t[2] = State2;
    t[3] = State3;
    t[4] = State4;
    t[5] = State5;
    t[6] = State6;
    t[7] = State7;
    t[8] = State8;
}

}  // namespace duel
