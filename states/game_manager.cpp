#include "states/game_manager.h"

#include "animation/animation_manager.h"
#include "assets/asset_manager.h"
#include "assets/sound_manager.h"
#include "assets/timed_activators.h"
#include "board/ui_manager.h"
#include "core/card.h"
#include "core/card_faces.h"
#include "platform/engine.h"
#include "script/data_manager.h"
#include "script/popup_manager.h"
#include "board/card_dealer.h"
#include "states/board_look.h"
#include "states/duel.h"
#include "states/duel_reset.h"
#include "states/picture_plan.h"
#include "states/state_scope.h"
#include "states/state_script.h"
#include "states/test_mode.h"

namespace duel {

ScGameManager::ScGameManager(pf::Engine& engine, pf::Node& menu, CardLists& lists, ScPopupManager& popup, ScUIManager& ui,
                             ScAnimationManager& animation, ScAssetManager& assets, ScDataManager& data,
                             ScSoundManager& sound, const DuelTables& tables)
    : engine_(engine), menu_(menu), lists_(lists), popup_(popup), ui_(ui), animation_(animation), assets_(assets),
      data_(data), sound_(sound), tables_(tables) {}
ScGameManager::~ScGameManager() = default;

void ScGameManager::Awake() {
    scope = std::make_unique<StateScope>(engine_);
    look = std::make_unique<BoardLook>(engine_, ui_, popup_, assets_, tables_);
    reset = std::make_unique<DuelReset>(engine_, menu_, *this, popup_, ui_, lists_, *scope);
    dealer = std::make_unique<CardDealer>(engine_, lists_, ui_, assets_);
    test = std::make_unique<TestMode>(engine_, *this, popup_, ui_, *look, *reset, *scope, *dealer, tables_);
    pictures = std::make_unique<PicturePlan>(assets_, tables_, menu_, ui_);
    test->Awake(menu_);
    engine_.clock.targetFrameRate = 30;
    duel = std::make_unique<Duel>(engine_, *this, lists_, *dealer, *scope, popup_, ui_, animation_, assets_, data_, sound_,
                                  tables_);
}

void ScGameManager::Start() {
    SetState(0);
    test->BeginStart();  // test mode enters its state on the next frame
    startedThisFrame = true;
}

void ScGameManager::Update() {
    if (startedThisFrame) {
        startedThisFrame = false;
        return;
    }
    ui_.Feedback().TidyDropHighlight();
    UpdatePictures(stateNum);
    test->TakeKeys();
    if (test->IsTestMode() && stateNum != prevStateNum) SetState(stateNum);
}

int ScGameManager::LastStateOfDeck() const { return VictoryStateOf(deckType); }

void ScGameManager::Signalled(const std::function<pf::Routine(pf::Observer)>& make, std::function<void()> then,
                              const char* what) {
    scope->Signalled(make, std::move(then), what);
}

void ScGameManager::SetState(int n) {
    // What the previous state left pending dies with it.
    scope->EndState();
    // Test mode rebuilds every state's board from nothing.
    if (test->IsTestMode()) {
        lists_.RemoveCards();
        reset->TouchTargetsOff();  // the rebuilt board catches touches only where its state asks
        if (deckType <= 0) deckType = 0;
        // The life points the played duel has when it comes to this state.
        if (const std::array<int, 2>* lp = tables_.LifeAtEntry(n, deckType))
            for (int p = 0; p < 2; ++p)
                if (ui_.Life().GetHaveLP(p) != (*lp)[size_t(p)]) ui_.Life().ShowLP(p, (*lp)[size_t(p)]);
    }
    if (n <= 0) titleComing = false;
    UpdatePictures(n);
    const StateScript* record = States().Find(n);
    if ((!record || !record->keepsPopups) && popup_.IsPopupActive()) popup_.ClosePopup(ScConst::POPUP_ROOT);
    // The state number on screen and the board look, from the stateNum the caller left.
    test->ShowStateNumber(n);
    look->SetUI(stateNum, deckType);
    engine_.trace.Emit("state", {{"state", n}, {"deck", deckType}});
    // A fault in the entry stops the entry only; the frame still completes, so test mode does not
    // re-enter the state every frame.
    if (n >= 0 && n < kStateCount) {
        const int outer = entering;  // an entry may enter another state
        entering = n;
        pf::Guard(engine_.log, "entry of state " + std::to_string(n), [&] { EnterState(n); });
        entering = outer;
    }
    stateNum = prevStateNum = n;
}

void ScGameManager::EnterState(int n) {
    if (OnGameScreen(n)) ui_.SetMenu(ScConst::GAME);
    if (test->IsTestMode()) test->RebuildBoard(n);
    if (const DeckScript* s = States().For(n, deckType); s && s->enter) s->enter(*duel);
}

void ScGameManager::UpdatePictures(int n) {
    bool titleNext = titleComing || popup_.IsMenuOpen();  // the menu's button leads to the title
    for (int type : popup_.ShownTypes()) titleNext = titleNext || type == ScConst::POPUP_RESTART;
    pictures->Update(n, deckType, titleNext);
}

bool ScGameManager::OnGameScreen(int n) {
    const StateScript* record = States().Find(n);
    return record && !record->onTitleScreen;
}

void ScGameManager::ResProc(int n) {
    const DeckScript* s = States().For(n, deckType);
    if (!s || !s->respond) return;
    // A card the script guarantees but that is not there ends the response before it changes
    // anything; the log names the response.
    try {
        s->respond(*duel);
    } catch (const pf::ScriptFault& e) {
        engine_.log.Write("ResProc(" + std::to_string(n) + "): " + e.what());
    }
}

void ScGameManager::LineShown(int line) {
    for (const LineMark& lm : tables_.lineMarks)
        if (lm.state == stateNum) {
            if (lm.line != line) continue;
            const MarkPlace* place = tables_.Mark(lm.place);
            if (place) popup_.PlaceMark(*place, lm.show);
        }
    if (const DeckScript* s = States().For(stateNum, deckType); s && s->line) s->line(*duel, line);
}

void ScGameManager::LastLineTouched(int block) {
    engine_.trace.Emit("script_end", {{"state", stateNum}, {"block", block}});
    if (const DeckScript* s = States().For(stateNum, deckType); s && s->lastLine) s->lastLine(*duel, block);
}

void ScGameManager::TouchCounted(const pf::NodeRef& card) {
    if (const DeckScript* s = States().For(stateNum, deckType); s && s->touched) s->touched(*duel, card);
}

void ScGameManager::TouchesDone() {
    if (const DeckScript* s = States().For(stateNum, deckType); s && s->touchesDone) s->touchesDone(*duel);
}

void ScGameManager::PlacementsDone() {
    isCompletedBatchCard = true;
    if (const DeckScript* s = States().For(stateNum, deckType); s && s->placementsDone) s->placementsDone(*duel);
}

void ScGameManager::TitleTouched() {
    if (const DeckScript* s = States().For(stateNum, deckType); s && s->titleTouched) s->titleTouched(*duel);
}

ReturnRule ScGameManager::CardReturnRule() const {
    const DeckScript* s = States().For(stateNum, deckType);
    return s ? s->returns : ReturnRule{};
}

std::function<void()> ScGameManager::BlockTouch(int block) {
    Step step = States().BlockTouch(deckType, block);
    if (!step) return nullptr;
    return [this, step] { step(*duel); };
}

void ScGameManager::NextState() {
    stateNum = stateNum + 1;
    SetState(stateNum);
}

pf::RoutineHandle ScGameManager::WaitSetState(int n, float f) {
    auto body = [](ScGameManager* gm, int state, float seconds, int generation) -> pf::Routine {
        co_await pf::Wait(seconds);
        if (generation != gm->scope->Generation()) co_return;  // a reset came first
        if (gm->OnGameScreen(state)) gm->ui_.SetMenu(ScConst::GAME);
        gm->SetState(state);
    };
    return scope->Start(body(this, n, f, scope->Generation()), "WaitSetState");
}

pf::Routine ScGameManager::WaitSetState(pf::Observer observer, int n, float f) {
    const int generation = scope->Generation();
    co_await pf::Wait(f);
    if (generation != scope->Generation()) co_return;
    SetState(n);
    observer.Report(true);
}

void ScGameManager::SetDeckType(int n) {
    look->ApplyDeckLook(n);
    stateNum = prevStateNum = 4;
    deckType = n;
    engine_.trace.Emit("deck", {{"deck", n}});
    SetState(4);
}

// The press comes a tenth of a second or more before the click: the deck's pictures are decoded
// by then, not in the frame that first shows them.
void ScGameManager::DeckPressed(int deck) { pictures->Ahead(deck); }

void ScGameManager::TitleChosen() { reset->ResetState_Action(); }
void ScGameManager::RestartChosen() {
    titleComing = true;
    reset->GameRestart();
}

}  // namespace duel
