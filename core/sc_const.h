// Constants shared by every part of the duel.
#pragma once

namespace duel {

// The states of the scripted duel are numbered 0 to kStateCount - 1; everything that counts or
// checks state numbers uses these.
inline constexpr int kStateCount = 64;
inline constexpr int kLastState = kStateCount - 1;
// "from 0 to 63", for messages about a state number.
inline constexpr const char* kStateRange = "from 0 to 63";
static_assert(kLastState == 63, "kStateRange names the last state");
// Each deck's victory, the last state of its duel (deck -1, before the choice, plays deck 0):
// deck 0's duel ends at 49, and states 50 to 63 hold only deck 1's.
inline constexpr int kVictoryStateDeck0 = 49;
inline constexpr int kVictoryStateDeck1 = kLastState;
inline constexpr int VictoryStateOf(int deck) { return deck > 0 ? kVictoryStateDeck1 : kVictoryStateDeck0; }

struct ScConst {
    // Players.
    static constexpr int PLAYER = 0;
    static constexpr int COMPUTER = 1;
    // Screens.
    static constexpr int TITLE = 0;
    static constexpr int GAME = 1;
    // Popup types.
    static constexpr int POPUP_SCRIPT = 0;
    static constexpr int POPUP_SELECT_DECK = 1;
    static constexpr int POPUP_PHASE = 2;
    static constexpr int POPUP_SCALE_UP = 3;
    static constexpr int POPUP_BG = 4;  // has no popup object
    static constexpr int POPUP_MENU = 5;
    static constexpr int POPUP_PLAYER_TURN = 6;
    static constexpr int POPUP_RESTART = 7;
    static constexpr int POPUP_CUT_IN = 8;
    static constexpr int POPUP_COUNT = 9;
    // ClosePopup(POPUP_ROOT) hides the popup root and leaves the types as they are.
    static constexpr int POPUP_ROOT = -1;
    // ShowPopup arguments: no content, and "on top": shown without closing the popups already open.
    static constexpr int NO_ARG = -1;
    static constexpr int ON_TOP = 99;
    // Phases.
    static constexpr int DRAW_PHASE = 0;
    static constexpr int MAIN_PHASE = 1;
    static constexpr int BATTLE_PHASE = 2;
    static constexpr int END_PHASE = 3;
    // Effect and sound kinds.
    static constexpr int SUMMON = 0;
    static constexpr int ATTACK = 1;
    static constexpr int MAGIC = 2;
    static constexpr int GAME_START = 3;
    static constexpr int VICTORY = 4;
    static constexpr int CUT_IN = 5;
    // Board slots per player.
    static constexpr int BATCH_CARD_COUNT = 10;
};

}  // namespace duel
