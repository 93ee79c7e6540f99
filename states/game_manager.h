// The game manager: the state machine of the scripted duel and the routing of every report of the
// lower layers to the current state's record. Its other jobs are classes of their own: what the
// current state started (StateScope), the board's look per deck and state (BoardLook), test mode
// with the debug and jump keys (TestMode) and the reset to the title (DuelReset).
#pragma once

#include <functional>
#include <memory>

#include "core/card_lists.h"
#include "core/duel_events.h"
#include "core/duel_types.h"
#include "core/sc_const.h"
#include "platform/scheduler.h"

namespace pf {
class Engine;
}

namespace duel {

class Duel;
struct DuelTables;
class ScPopupManager;
class ScUIManager;
class ScAnimationManager;
class ScAssetManager;
class ScDataManager;
class ScSoundManager;
class StateScope;
class BoardLook;
class TestMode;
class DuelReset;
class CardDealer;
class PicturePlan;

class ScGameManager : public DuelEvents {
public:
    ScGameManager(pf::Engine& engine, pf::Node& menu, CardLists& lists, ScPopupManager& popup, ScUIManager& ui,
                  ScAnimationManager& animation, ScAssetManager& assets, ScDataManager& data, ScSoundManager& sound,
                  const DuelTables& tables);
    ~ScGameManager() override;
    ScGameManager(const ScGameManager&) = delete;
    ScGameManager& operator=(const ScGameManager&) = delete;
    // Wake-up, once the scene is live: the parts, 30 fps.
    void Awake();
    // The first frame's start, before that frame's input is dispatched: state 0 is entered, so
    // that a touch in the very first frame lands on a title that is already there.
    void Start();
    // The per-frame step from the second frame on (test mode and its keys).
    void Update();

    // The frame around every state entry (the previous state's scope ended, test-mode clearing,
    // popups, the state number, the board look, entry, then stateNum = prevStateNum = n).
    void SetState(int n);
    void NextState();
    void SetStateNum(int n) { stateNum = prevStateNum = n; }
    // A plain routine that waits f seconds of scaled time, shows the game screen when n is 2, then
    // enters state n (unless a reset came first). Started at once; the handle is returned.
    pf::RoutineHandle WaitSetState(int n, float f);
    // The signalled form: waits, enters state n, then reports to the observer.
    pf::Routine WaitSetState(pf::Observer observer, int n, float f);
    void SetDeckType(int n);
    // Response processing after a player action (or a timed hand-over) in state n: the response
    // of state n's record.
    void ResProc(int n);

    // ---- The duel's position ----
    int GetStateNum() const { return stateNum; }
    // The state whose script runs: the one being entered while its entry runs (stateNum still
    // holds the caller's number then), else stateNum.
    int ScriptState() const { return entering >= 0 ? entering : stateNum; }
    int GetPrevStateNum() const { return prevStateNum; }
    int GetDeckType() const { return deckType; }
    // The deck's victory, the last state the T key enters (deck 0 for deckType <= 0).
    int LastStateOfDeck() const;
    // Whether every placement the step allows is done.
    void SetCompletedBatchCard(bool b) { isCompletedBatchCard = b; }
    bool IsCompletedBatchCard() const { return isCompletedBatchCard; }

    // ---- The parts ----
    Duel& Context() { return *duel; }
    CardLists& Lists() { return lists_; }
    const CardLists& Lists() const { return lists_; }
    StateScope& Scope() { return *scope; }
    BoardLook& Look() { return *look; }
    TestMode& Test() { return *test; }
    const TestMode& Test() const { return *test; }
    DuelReset& Reset() { return *reset; }
    CardDealer& Dealer() { return *dealer; }
    PicturePlan& Pictures() { return *pictures; }

private:
    // ---- Reports from the lower layers (through DuelEvents), handed to the current state's record ----
    void LineShown(int line) override;
    void LastLineTouched(int block) override;
    void TouchCounted(const pf::NodeRef& card) override;
    void TouchesDone() override;
    void PlacementsDone() override;  // also marks the placements complete
    void TitleTouched() override;
    void DeckPressed(int deck) override;
    void DeckChosen(int deck) override { SetDeckType(deck); }
    void TitleChosen() override;
    void RestartChosen() override;
    void DeckDrawDone() override { NextState(); }
    ReturnRule CardReturnRule() const override;
    std::function<void()> BlockTouch(int block) override;
    bool IsDeck1() const override { return deckType > 0; }  // -1, before the choice, reads as deck 0
    void Signalled(const std::function<pf::Routine(pf::Observer)>& make, std::function<void()> then,
                   const char* what) override;


    friend class TestMode;
    friend class DuelReset;
    void EnterState(int n);
    // The pictures the state needs and those the title will, if it may come next.
    void UpdatePictures(int n);
    static bool OnGameScreen(int n);  // state n plays on the game screen, not the title's  // the common first steps, the rebuild in test mode, then the record's entry

    pf::Engine& engine_;
    pf::Node& menu_;
    CardLists& lists_;
    ScPopupManager& popup_;
    ScUIManager& ui_;
    ScAnimationManager& animation_;
    ScAssetManager& assets_;
    ScDataManager& data_;
    ScSoundManager& sound_;
    const DuelTables& tables_;
    int stateNum = 0;
    int prevStateNum = -1;
    int deckType = -1;
    std::unique_ptr<StateScope> scope;
    std::unique_ptr<BoardLook> look;
    std::unique_ptr<TestMode> test;
    std::unique_ptr<DuelReset> reset;
    std::unique_ptr<CardDealer> dealer;
    std::unique_ptr<Duel> duel;
    std::unique_ptr<PicturePlan> pictures;
    bool titleComing = false;  // the restart chosen: the title comes after its fade
    bool isCompletedBatchCard = false;
    int entering = -1;  // the state whose entry runs, or -1
    bool startedThisFrame = false;  // Start ran in this frame: Update waits for the next
};

}  // namespace duel
