// The board-and-HUD manager: slots and hand positions, touchability and touch counting, the deck
// effects, borders and arrows, screens, fades, life points, damage and turn texts.
// One class; its operations are spread over board/*.cpp by what they do.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "board/board_effects.h"
#include "board/life_points.h"
#include "board/touch_gate.h"
#include "core/duel_types.h"
#include "core/sc_const.h"
#include "platform/scheduler.h"
#include "platform/ui.h"

namespace pf {
class Engine;
}

namespace duel {

class CardLists;
class DuelEvents;
class ScPopupManager;
class ScAssetManager;
class ScSoundManager;
struct DuelTables;

struct ArrowRow;

class ScUIManager {
public:
    ScUIManager(pf::Engine& engine, pf::Node& controller, CardLists& lists, DuelEvents& events, ScPopupManager& popup,
                ScAssetManager& assets, ScSoundManager& sound, const DuelTables& tables)
        : engine_(engine), menu_(controller), lists_(lists), events_(events), popup_(popup), assets_(assets),
          sound_(sound), tables_(tables) {}
    ScUIManager(const ScUIManager&) = delete;
    ScUIManager& operator=(const ScUIManager&) = delete;
    // ---- Layout (ui_layout.cpp) ----
    // The slot centres are scene data, given before the wake-up.
    void SetSlotCentres(const std::array<Point, ScConst::BATCH_CARD_COUNT>& player,
                        const std::array<Point, ScConst::BATCH_CARD_COUNT>& computer) {
        playerBatchCardPos = player;
        computerBatchCardPos = computer;
    }
    void Awake();
    Point GetCardPosition(int player, int drawCardCount, int n) const;
    Point GetBatchCardPosition(int target, int index) const;
    // Where the cards of each fresh hand were dealt, in dealing order: the record of the duel
    // being played, emptied when the duel ends (reset or jump), so that a run of many duels does
    // not add to it for ever.
    void AddTempCardPosition(Point p) { tempAnimationCardPos.push_back(p); }
    const std::vector<Point>& TempCardPositions() const { return tempAnimationCardPos; }
    void ClearTempCardPositions() { tempAnimationCardPos.clear(); }
    pf::Node* GetBatchCard(int player, int index) const;
    pf::Node* GetBatchCardLayout(int player, int index) const;
    pf::Node* GetCardLayout(int player) const;
    pf::Node* GetBoard() const { return board.get(); }
    void SetCardLayout(int player, const std::vector<int>& indexs);
    void SetPlayerCardLayoutOrigin();
    // The card onto the board, moving to `destination` over `moveDelay` seconds (out-quad).
    void MoveCard(pf::NodeRef card, Point destination, float moveDelay);
    void SortCardUI(int player, int allCardCount);
    void SortCardUI_(int player, int allCardCount);

    // ---- Touch and selection (touch_gate.h) ----
    TouchGate& Touch() { return touch_; }
    const TouchGate& Touch() const { return touch_; }
    pf::Node* GetAttackBtn(int n) const;
    // The board as a test-mode start finds it: nothing catches the pointer, the counters are 0,
    // no fade between screens is under way and both veils are clear.
    void Settle();

    // ---- Effects, borders and arrows (board_effects.h) ----
    BoardEffects& Effects() { return effects_; }

    // ---- Feedback (ui_feedback.cpp) ----
    // Something the tutorial waits for the player to touch, and how it is shown.
    struct Prompt {
        enum Kind { Marker, Arrow, Control, Slot, Card } kind;
        pf::NodeRef node;  // what pulses: the marker, the arrow, the popup control, the slot, the card
        std::string what;  // for the trace: "marker on the deck", "arrow on card 5 in the hand", ...
        int player, slot;  // of a slot
    };
    // The touch marker template shows a ring and a pointing hand: "touch here". Shown as a
    // highlight it frames its slot instead, where something happens that is not the player's to
    // touch.
    static void ShowAsHighlight(pf::Node& marker);
    static bool IsTouchMarker(const pf::Node& marker);
    // What the tutorial waits for now: the touch markers on screen, the hint arrows on the
    // player's cards and the popups' touch targets (the script box, the deck choice, the
    // restart); when none shows the way, what is armed (touchable slots and cards whose buttons
    // have listeners).
    std::vector<Prompt> Awaited() const;
    // A touch that nothing answered: whatever the tutorial waits for pulses once (0.4 s) with the
    // soft sound, traced as "hint" with what was touched and what is awaited. Nothing else
    // changes. One nudge at a time; none while the pause menu is open or when nothing is awaited.
    // A card let go where it may not be placed nudges too: `dropped` is the card, traced with
    // what it was let go on.
    void Nudge(pf::Vec2 screen, const pf::NodeRef& touched, const pf::Node* dropped = nullptr);
    bool NudgeRunning() const;
    // A node in the words of the trace: "nothing", "the deck", "slot 3", "card 5 in the hand", ...
    std::string Describe(const pf::Node* n) const;
    // The border on the player's slot `slot` while `card` is dragged over it; -1 takes it away.
    void SetDropHighlight(pf::Node* card, int slot);
    pf::Node* GetDropHighlight() const { return dropHighlight.get(); }
    // Takes the border away once its drag has ended otherwise than by a drop (every frame).
    void TidyDropHighlight();

    // ---- HUD (ui_hud.cpp) ----
    void SetMenu(int n);
    void ActivePlayersUI(bool isActive);
    void ActiveCardboard(bool isActive);
    pf::Routine ActiveBG_Start();
    pf::Routine ActiveBG_End();
    pf::Routine ActiveBG_Title();
    LifePoints& Life() { return life_; }
    const LifePoints& Life() const { return life_; }
    void SetTxTurn(int n);
    void ActiveTxTurn(bool isActive);
    pf::Image* GetGameBackground() const { return imgGameBackground.get(); }
    pf::Image* GetPlayerBoard(int n) const;
    pf::Image* GetImgBG(int n) const;
    pf::Button* GetBtnTouch() const { return btnTouch.get(); }
    pf::Node* GetCanvas() const { return gameCanvas.get(); }
    pf::Camera* GetGameCamera() const { return gameCamera.get(); }
    pf::Text* GetTxTouch() const { return txTouch.get(); }
    pf::Node* GetComputerTurn() const { return computerTurn.get(); }

private:
    void OnTitleTouch();
    // The card or slot, other than `except`, whose card-sized rect holds a world point (a
    // marker's place, a touch).
    const pf::Node* Under(pf::Vec3 world, const pf::Node* except = nullptr) const;
    // Fades: `img` set to `from`, then faded to `to` over 1 s (out-quad).
    void Fade(pf::Image* img, pf::Color from, pf::Color to);

    pf::Engine& engine_;
    pf::Node& menu_;
    CardLists& lists_;
    DuelEvents& events_;
    ScPopupManager& popup_;
    ScAssetManager& assets_;
    ScSoundManager& sound_;
    const DuelTables& tables_;
    pf::NodeRef gameCanvas;
    pf::Ref<pf::Camera> gameCamera;
    std::array<pf::NodeRef, 2> menu;
    pf::Ref<pf::Button> btnTouch;
    pf::Ref<pf::Text> txTouch;
    pf::Ref<pf::Button> btnMenu;
    pf::Ref<pf::Image> imgGameBackground;
    pf::NodeRef board, players, cardboard, computerTurn;
    std::array<pf::Ref<pf::Image>, 2> playerBoard;
    std::array<pf::NodeRef, 2> batchCardLayout;
    std::array<pf::NodeRef, ScConst::BATCH_CARD_COUNT> playerBatchCard, computerBatchCard;
    std::array<Point, ScConst::BATCH_CARD_COUNT> playerBatchCardPos{}, computerBatchCardPos{};
    // drawCardPos[k - 1][player][n]: where card n of a hand of k cards stands.
    std::array<std::array<std::vector<Point>, 2>, 5> drawCardPos;
    std::vector<Point> tempAnimationCardPos;
    pf::NodeRef cards;
    std::array<pf::NodeRef, 2> cardLayout;
    pf::NodeRef playerInfo, computerInfo;
    pf::Ref<pf::Text> txTurn;
    LifePoints life_{engine_};
    TouchGate touch_{*this, lists_, events_};
    BoardEffects effects_{engine_, *this, lists_, popup_, assets_, sound_};
    pf::NodeRef touchArea;
    std::array<pf::Ref<pf::Button>, 2> btnAttackPlayer;
    std::array<pf::Ref<pf::Image>, 2> imgBG;
    double nudgeEnds = -1;  // game time the running nudge ends
    pf::NodeRef dropHighlight, highlightCard;
};

}  // namespace duel
