// States 0 to 8: the title, the fade into the duel, the welcome text, the deck choice and the
// player's first turn up to the first summons.
#include "animation/animation_manager.h"
#include "assets/asset_manager.h"
#include "board/board_layout.h"
#include "board/touch_gate.h"
#include "core/card.h"
#include "states/duel.h"
#include "states/state_script.h"
#include "states/common_steps.h"

namespace duel {

namespace {

// ---- State 0: the title screen; "txTouch" appears after a second -------------------------------

void Enter0(Duel& d) {
    d.board.ShowTitle();
    d.board.ShowTouchText(false);
    d.After(1000, [&d] { d.board.ShowTouchText(true); }, "state 0: show txTouch");
}

// Only state 0 answers the title: a test-mode start or T leaves the title button enabled behind
// the later states. The button stays off until the reset switches it on again.
void TitleTouched0(Duel& d) {
    d.board.TitleTouchOff();
    d.EnterNextState();
    d.board.PlaySound(ScConst::GAME_START);
}

const StateScript kState0{.number = 0,
                          .deck = {{{.enter = Enter0, .titleTouched = TitleTouched0},
                                    {.enter = Enter0, .titleTouched = TitleTouched0}}},
                          .keepsPopups = true,
                          .onTitleScreen = true,
                          .beforeTheDeal = true};

// ---- State 1: the fade into the game screen; state 2 a second later ----------------------------

void Enter1(Duel& d) {
    d.Plain(d.board.FadeToGame(), "ActiveBG_Start");
    d.Hold(d.WaitNextState(1.0f));
}

const StateScript kState1{
    .number = 1, .deck = {{{.enter = Enter1}, {.enter = Enter1}}}, .onTitleScreen = true, .beforeTheDeal = true};

// ---- State 2: the welcome text, shown after 1.5 s; its last line brings the deck choice ---------

void Enter2(Duel& d) {
    d.Script(0);
    d.Hold(d.Plain(d.DelayedPopup(ScConst::POPUP_SCRIPT, 1.5f), "state 2: welcome popup"));
}

void LastLine2(Duel& d, int) { d.EnterNextState(); }

const StateScript kState2{.number = 2,
                          .deck = {{{.enter = Enter2, .lastLine = LastLine2}, {.enter = Enter2, .lastLine = LastLine2}}},
                          .beforeTheDeal = true};

// ---- State 3: the deck choice; its buttons enter state 4 ---------------------------------------

void Enter3(Duel& d) { d.Show(ScConst::POPUP_SELECT_DECK); }

const StateScript kState3{.number = 3, .deck = {{{.enter = Enter3}, {.enter = Enter3}}}, .beforeTheDeal = true};

// ---- State 4: both sides are dealt four cards; the script comes up when the computer's deal ends

template <int Deck>
void Enter4(Duel& d) {
    static const std::vector<int> kPlayer = Deck ? std::vector<int>{18, 21, 23, 19} : std::vector<int>{5, 6, 7, 8};
    static const std::vector<int> kComputer = Deck ? std::vector<int>{10, 1, 2, 8} : std::vector<int>{24, 22, 20, 18};
    d.board.Layout().SetPlayerCardLayoutOrigin();
    d.Script(1);
    d.Signalled([&d](pf::Observer o) { return d.Anim().DrawCard(o, ScConst::PLAYER, kPlayer, 4, 0.25f); }, nullptr,
                "state 4: the player's deal");
    d.Signalled([&d](pf::Observer o) { return d.Anim().DrawCard(o, ScConst::COMPUTER, kComputer, 4, 0.25f); },
                [&d] { d.Show(ScConst::POPUP_SCRIPT); }, "state 4: the computer's deal");
}

void LastLine4(Duel& d, int) { d.EnterNextState(); }

const StateScript kState4{4, {{{.enter = Enter4<0>, .lastLine = LastLine4}, {.enter = Enter4<1>, .lastLine = LastLine4}}}};

// ---- State 5: the turn and draw-phase banners; the player draws the fifth card from the deck ----

template <int Card>
void Enter5(Duel& d) {
    d.board.Layout().SetPlayerCardLayoutOrigin();
    d.ShowAt(0, ScConst::POPUP_PLAYER_TURN, 0);
    d.ShowAt(2500, ScConst::POPUP_PHASE, ScConst::DRAW_PHASE);
    d.ScriptShownAt(2, 5000);
    d.prompts.DeckMarker();
    d.board.Layout().SortCardUI(ScConst::PLAYER, 5);
    d.board.Touch().SetPossibleDrawCard(true);
    if (auto* b = d.board.Layout().GetBatchCard(ScConst::PLAYER, 9)->Get<pf::Button>()) {
        b->SetEnabled(true);
        d.prompts.ArmListened(*b, d.Anim().SetBtnDrawCard(ScConst::PLAYER, {Card}));
    }
}

// The popup goes away; the armed deck waits for its touch.
void LastLine5(Duel& d, int) { d.Close(ScConst::POPUP_ROOT); }

const StateScript kState5{5, {{{.enter = Enter5<4>, .lastLine = LastLine5}, {.enter = Enter5<15>, .lastLine = LastLine5}}}};

// ---- State 6: the main-phase banner and the normal monster lesson on the enlarged card ----------
// The mark walks over the card's ATK/DEF, level, attribute and type as the lines name them.

template <int Card, int Place>
void Enter6(Duel& d) {
    d.Lists().DeleteList(d.Lists().GetTempObjList());
    d.ShowAt(1000, ScConst::POPUP_PHASE, ScConst::MAIN_PHASE);
    d.lessons.LessonCard(Card, d.board.Layout().GetCardPosition(ScConst::PLAYER, 5, Place), 3, 3400, 4000);
}

void LastLine6(Duel& d, int) { d.EnterNextState(); }

const StateScript kState6{6, {{{.enter = Enter6<6, 1>, .lastLine = LastLine6}, {.enter = Enter6<18, 0>, .lastLine = LastLine6}}}};

// ---- State 7: the effect monster lesson; the mark frames the effect text ------------------------

template <int Card, int Place>
void Enter7(Duel& d) {
    d.lessons.HideMark();
    d.lessons.LessonCard(Card, d.board.Layout().GetCardPosition(ScConst::PLAYER, 5, Place), 4);
}

void LastLine7(Duel& d, int) { d.EnterNextState(); }

const StateScript kState7{7, {{{.enter = Enter7<5, 0>, .lastLine = LastLine7}, {.enter = Enter7<19, 3>, .lastLine = LastLine7}}}};

// ---- State 8: the first summons ----------------------------------------------------------------
// Deck 0 places three monsters; deck 1 two, and its third hand card is marked for the face-down
// defence lesson that follows. The last line releases the hand and arms the arrowed cards; once
// they are all placed the touch does nothing.

template <int Placeable>
void Enter8(Duel& d) {
    d.Lists().DeleteList(d.Lists().GetTempObjList());
    d.ScriptShownAt(5, 1000);
    d.board.Touch().SetPossibleBatchCount(Placeable);
    CardList& hand = d.Lists().GetCardList();
    for (int i = 0; i < Placeable; ++i) {
        ScCard& sc = d.cards.Of(d.cards.At(hand, i, "the hand"));
        sc.atk = d.cards.AtkOf(sc.index);
        sc.originPosNum = i;
    }
    if (Placeable == 2) d.cards.Of(d.cards.At(hand, 2, "the hand")).isDef = true;
}

template <int Placeable>
void LastLine8(Duel& d, int) {
    if (d.prompts.PlacementsDone()) return;
    d.Close(ScConst::POPUP_ROOT);
    d.Respond();
    d.cards.ShowArrow();
    if (Placeable == 2) d.prompts.DragSetUp({0, 1}, {1, 2});
    else d.prompts.DragSetUp({0, 1, 2}, {1, 2, 3});
}

// Deck 0: once the three monsters stand, block 6 says the first turn has no battle.
void Placed8Deck0(Duel& d) {
    d.Script(6);
    d.Show(ScConst::POPUP_SCRIPT);
}

// Block 6's touch shows the end-phase banner and the opponent's turn begins.
void Block6Deck0(Duel& d) {
    d.Show(ScConst::POPUP_PHASE, ScConst::END_PHASE);
    d.ShowPopupLayer();
    d.NextState();
}

const StateScript kState8{8,
                          {{{.enter = Enter8<3>,
                             .lastLine = LastLine8<3>,
                             .respond = ReleaseHand,
                             .placementsDone = Placed8Deck0,
                             .returns = {.handSize = 5},
                             .ownBlock = 6,
                             .blockTouch = Block6Deck0},
                            {.enter = Enter8<2>,
                             .lastLine = LastLine8<2>,
                             .respond = ReleaseHand,
                             .placementsDone = NextState,
                             .returns = {.handSize = 5}}}}};

}  // namespace

void RegisterStates00To08(StateRegistry& r) {
    for (const StateScript* s : {&kState0, &kState1, &kState2, &kState3, &kState4, &kState5, &kState6, &kState7, &kState8})
        r.Add(*s);
}

}  // namespace duel
