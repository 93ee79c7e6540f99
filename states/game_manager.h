// The game manager: the state machine of the scripted duel, the card lists, reset and restart,
// test mode and the debug keys.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/card_lists.h"
#include "core/duel_events.h"
#include "core/jump_entry.h"
#include "core/managers.h"
#include "core/sc_const.h"
#include "platform/scheduler.h"
#include "platform/ui.h"

namespace duel {

class ScCard;
struct Duel;
struct DealCall;

class ScGameManager : public DuelEvents {
public:
    ScGameManager();
    ~ScGameManager();
    ScGameManager(const ScGameManager&) = delete;
    ScGameManager& operator=(const ScGameManager&) = delete;
    // Wake-up: sibling managers, the seven lists, the deck piles, the subscription list, 30 fps.
    void Awake(const Managers& m);
    // The first frame enters state 0; then the per-frame step (keys T, Z, X; test mode).
    void Update();

    // The frame around every state entry (cancel, test-mode clearing, popups, txNow, SetUI,
    // entry, then stateNum = prevStateNum = n).
    void SetState(int n);
    void NextState();
    void SetStateNum(int n) { stateNum = prevStateNum = n; }
    // A routine that waits f seconds of scaled time, shows the game screen when n is 2, then
    // enters state n. Started at once; the handle is returned (and tracked for ResetState).
    pf::RoutineHandle WaitSetState(int n, float f);
    // The signalled form: waits, enters state n, then reports to the observer.
    pf::Routine WaitSetState(pf::Observer observer, int n, float f);
    void SetDeckType(int n);
    void SetUI();
    void ResetState_Action();
    void ResetState();
    // Test mode's jump at run time: what the duel left running ends as a reset ends it (without
    // entering the title), test mode goes on, and state n of deck `deck` is entered at once with
    // its board rebuilt. The caller gives a state 0-63 and a deck 0 or 1.
    void Jump(int n, int deck);
    // The typed jump's overlay text while J's entry is open, else null.
    nlohmann::json JumpEntryText() const;
    void GameRestart();
    // Response processing after a player action (or a timed hand-over) in state n: the response
    // of state n's record.
    void ResProc(int n);

    // ---- Reports from the lower layers, handed to the current state's record ----
    void LineShown(int line) override;
    void LastLineTouched(int block) override;
    void TouchCounted(const pf::NodeRef& card) override;
    void TouchesDone() override;
    void PlacementsDone() override;  // also marks the placements complete
    void TitleTouched() override;
    void DeckChosen(int deck) override { SetDeckType(deck); }
    void TitleChosen() override { ResetState_Action(); }
    void RestartChosen() override { GameRestart(); }
    void DeckDrawDone() override { NextState(); }
    ReturnRule CardReturnRule() const override;
    std::function<void()> BlockTouch(int block) override;
    void Signalled(const std::function<pf::Routine(pf::Observer)>& make, std::function<void()> then,
                   const char* what) override;
    // Deals the board that test mode builds for state n of the current deck (no state is entered).
    void RebuildBoard(int n);
    // The context the state scripts run in.
    Duel& Context() { return *duel; }

    // Cards dealt without animation: `totalCount` cards made in `parent`, each to the hand or,
    // with batchPosIndex, to its board slot (-1: the hand), in defence where isDef says so.
    void CreateNewCard(int player, int totalCount, pf::Node* parent, const std::vector<int>& cards,
                       const std::vector<int>* batchPosIndex = nullptr, const std::vector<bool>* isDef = nullptr);

    // Setters and getters.
    void SetTestMode(bool on) { isTestMode = on; }
    bool IsTestMode() const { return isTestMode; }
    void SetTempValue(int v) { tempValue = v; }
    int GetTempValue() const { return tempValue; }
    void SetCompletedBatchCard(bool b) { isCompletedBatchCard = b; }
    bool IsCompletedBatchCard() const { return isCompletedBatchCard; }
    int GetStateNum() const { return stateNum; }
    // The state whose script runs: the one being entered while its entry runs (stateNum still
    // holds the caller's number then), else stateNum.
    int ScriptState() const { return entering >= 0 ? entering : stateNum; }
    int GetPrevStateNum() const { return prevStateNum; }
    int GetDeckType() const { return deckType; }
    // deckType <= 0 plays deck 0 (so -1, before the choice, reads as deck 0).
    bool IsDeck1() const { return deckType > 0; }
    pf::SubscriptionList& GetQuery() { return query; }
    pf::RoutineHandle& Coroutine() { return coroutine; }
    const std::array<pf::NodeRef, 2>& GetDrawCard() const { return drawCard; }
    // Writes a state number as the test-mode jump and the T key do (entered on the next frame).
    void RequestState(int n) { stateNum = n; }
    // The deck's victory, the last state the T key enters (deck 0 for deckType <= 0).
    static constexpr int kVictoryStateDeck0 = 49;
    static constexpr int kVictoryStateDeck1 = 63;
    int LastStateOfDeck() const;
    // Test mode from the command line: after the first frame enters state 0, jump to `state`
    // with `deck` (deck -1 keeps deck 0's rule).
    void StartInTestMode(int state, int deck) {
        isTestMode = true;
        startState = state;
        deckType = deck;
    }

    // Helpers for everything started on behalf of the current state: registered in `query`, so
    // the next state change cancels them.
    void After(double ms, std::function<void()> fn, const char* what = "timed step");
    // A plain routine: not registered, runs to its end across state changes (a jump ends it).
    pf::RoutineHandle Start(pf::Routine r, const char* what = "routine");

    const Managers& M() const { return m; }
    CardLists& Lists() { return *lists; }
    const CardLists& Lists() const { return *lists; }

private:
    void EnterState(int n);  // the common first steps, the rebuild in test mode, then the record's entry
    // What a reset ends, without entering a state: the menu and popups, every pending step and
    // waiting state entry, the cards, the effects, the life points, the slots' listeners.
    void ClearDuel();
    // Every board slot of both sides, and the scale-up popup, untouchable and without listeners:
    // the debug key, test mode and a return to the title leave prompts a state armed, and those
    // must not act on what comes next.
    void DisarmPrompts();
    void ShowJumpEntry();  // the typed jump's overlay as the entry stands
    void ApplyDeckLook(int n);  // background, board halves and phase banner of deck n
    // A reset ends at once what the timed activators would end later: effects, damage texts.
    void FinishTimedActivators();

    Managers m;
    ScUIManager* uiManager = nullptr;
    ScPopupManager* popupManager = nullptr;
    ScAnimationManager* animationManager = nullptr;
    ScAssetManager* assetManager = nullptr;
    ScDataManager* dataManager = nullptr;
    ScSoundManager* soundManager = nullptr;
    bool isTestMode = false;
    int stateNum = 0;
    int prevStateNum = -1;
    int deckType = -1;
    CardLists* lists = nullptr;
    std::array<pf::NodeRef, 2> drawCard;
    pf::RoutineHandle coroutine;
    pf::SubscriptionList query;
    bool isCompletedBatchCard = false;
    int tempValue = 0;
    pf::Ref<pf::Text> txNow;
    JumpEntry jumpEntry;
    pf::NodeRef jumpPlate;
    pf::Ref<pf::Text> txJump;

    std::unique_ptr<Duel> duel;
    int entering = -1;  // the state whose entry runs, or -1
    bool started = false;
    int startState = -1;
    // A reset moves this on; a WaitSetState routine that began before it never enters its state.
    int resetGeneration = 0;
    std::vector<pf::RoutineHandle> plainRoutines;  // still running, for a jump to end

};

}  // namespace duel
