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
#include "states/duel.h"
#include "states/state_script.h"

namespace duel {

namespace {
bool IsFaceDownCard(int index) { return index == 12 || index == 27; }
}  // namespace

ScGameManager::ScGameManager() = default;
ScGameManager::~ScGameManager() = default;

void ScGameManager::Awake(const Managers& mgrs) {
    m = mgrs;
    uiManager = m.ui;
    popupManager = m.popup;
    animationManager = m.animation;
    assetManager = m.assets;
    dataManager = m.data;
    soundManager = m.sound;
    lists = m.lists;
    drawCard = {};
    query.Clear();
    if (pf::Node* t = m.menu->Find("txNow")) {
        txNow = t->GetComponentRef<pf::Text>();
        t->SetActive(isTestMode);
    }
    if (pf::Node* plate = m.menu->Find("JumpEntry")) {
        jumpPlate = plate->GetRef();
        if (pf::Node* t = plate->Find("txJump")) txJump = t->GetComponentRef<pf::Text>();
    }
    m.engine->clock.targetFrameRate = 30;
    duel = std::make_unique<Duel>(Duel{*m.engine, *this, *m.lists, *m.popup, *m.ui, *m.animation, *m.assets, *m.data, *m.sound,
                                       *m.tables});
}

void ScGameManager::Update() {
    if (!started) {
        started = true;
        SetState(0);
        if (startState >= 0) {  // test mode enters it on the next frame
            ApplyDeckLook(deckType > 0 ? 1 : 0);
            stateNum = startState;
        }
        return;
    }
    const pf::Input& in = m.engine->input;
    uiManager->TidyDropHighlight();
    // J opens the typed jump; while it is open the keys are its own, not the debug keys below.
    const bool typing = jumpEntry.Take(in.KeysDown(), deckType > 0 ? 1 : 0);
    if (typing) {
        ShowJumpEntry();
        if (const auto to = jumpEntry.TakeRequest()) Jump(to->state, to->deck);
    }
    // T goes on to the next state up to the deck's victory and stays there. With the pause menu
    // open it closes the menu first, so that time runs again in the state it enters.
    if (!typing && in.GetKeyDown('T') && stateNum < LastStateOfDeck()) {
        if (popupManager->IsMenuOpen()) popupManager->ClosePopup(ScConst::POPUP_MENU);
        DisarmPrompts();  // the prompts of the state skipped must not act in the next one
        stateNum = stateNum + 1;
        SetState(stateNum);
    }
    // The speed keys wait while the menu holds time still: it is 0 exactly while the menu shows.
    if (!typing && !popupManager->IsMenuOpen()) {
        if (in.GetKeyDown('Z')) m.engine->clock.timeScale = 5;
        if (in.GetKeyDown('X')) m.engine->clock.timeScale = 1;
    }
    if (isTestMode && stateNum != prevStateNum) SetState(stateNum);
}

void ScGameManager::ShowJumpEntry() {
    if (jumpPlate) jumpPlate->SetActive(jumpEntry.IsOpen());
    if (txJump && jumpEntry.IsOpen()) txJump->text = jumpEntry.Text();
}

nlohmann::json ScGameManager::JumpEntryText() const {
    return jumpEntry.IsOpen() ? nlohmann::json(jumpEntry.Text()) : nlohmann::json(nullptr);
}

void ScGameManager::Jump(int n, int deck) {
    m.engine->trace.Emit("jump", {{"state", n}, {"deck", deck}});
    jumpEntry.Close();
    ShowJumpEntry();
    // Nothing of the duel left goes on: its moves, count-ups and delayed popups end with it.
    for (pf::RoutineHandle& r : plainRoutines) r.Stop();
    plainRoutines.clear();
    ClearDuel();
    uiManager->Settle();
    popupManager->Reset();
    isTestMode = true;
    deckType = deck;
    ApplyDeckLook(deck);
    stateNum = n;
    SetState(n);
}

int ScGameManager::LastStateOfDeck() const { return deckType > 0 ? kVictoryStateDeck1 : kVictoryStateDeck0; }

void ScGameManager::After(double ms, std::function<void()> fn, const char* what) {
    query.Add(m.engine->scheduler.AfterMs(ms, std::move(fn), what));
}

void ScGameManager::Signalled(const std::function<pf::Routine(pf::Observer)>& make, std::function<void()> then,
                              const char* what) {
    query.Add(m.engine->scheduler.StartSignalled(
        make,
        [then = std::move(then)](bool) {
            if (then) then();
        },
        what));
}

pf::RoutineHandle ScGameManager::Start(pf::Routine r, const char* what) {
    std::erase_if(plainRoutines, [](const pf::RoutineHandle& h) { return !h.IsRunning(); });
    plainRoutines.push_back(m.engine->scheduler.Start(std::move(r), what));
    return plainRoutines.back();
}

void ScGameManager::SetState(int n) {
    // What the previous state left pending dies with it.
    coroutine.Stop();
    if (!query.Empty()) query.DisposeAll();
    // Test mode rebuilds every state's board from nothing.
    if (isTestMode) {
        lists->RemoveCards();
        DisarmPrompts();  // a prompt of an earlier state would act on a board that is gone
        if (deckType <= 0) deckType = 0;
        // The life points the played duel has when it comes to this state.
        if (const std::array<int, 2>* lp = m.tables->LifeAtEntry(n, deckType))
            for (int p = 0; p < 2; ++p)
                if (uiManager->GetHaveLP(p) != (*lp)[size_t(p)]) uiManager->ShowLP(p, (*lp)[size_t(p)]);
    }
    // Every state but 0 and 9 starts with the popup root hidden.
    if (n != 0 && n != 9 && popupManager->IsPopupActive()) popupManager->ClosePopup(ScConst::POPUP_ROOT);
    // The state number on screen (a developer's aid: test mode only, it would lie over the
    // computer's hand in play) and the board look, from the stateNum the caller left.
    if (txNow) {
        txNow->text = std::to_string(n);
        txNow->GetNode()->SetActive(isTestMode);
    }
    SetUI();
    m.engine->trace.Emit("state", {{"state", n}, {"deck", deckType}});
    // A fault in the entry stops the entry only; the frame still completes, so test mode does not
    // re-enter the state every frame.
    if (n >= 0 && n < kStateCount) {
        const int outer = entering;  // an entry may enter another state
        entering = n;
        pf::Guard(m.engine->log, "entry of state " + std::to_string(n), [&] { EnterState(n); });
        entering = outer;
    }
    stateNum = prevStateNum = n;
}

void ScGameManager::EnterState(int n) {
    // From the welcome text on, every state plays on the game screen.
    if (n >= 2) uiManager->SetMenu(ScConst::GAME);
    if (isTestMode) RebuildBoard(n);
    if (const DeckScript* s = States().For(n, deckType); s && s->enter) s->enter(*duel);
}

void ScGameManager::RebuildBoard(int n) {
    const StateTables& t = m.tables->State(n, deckType);
    if (!t.rebuild) return;
    for (const DealCall& c : *t.rebuild) {
        std::vector<bool> def;
        if (c.def) def = *c.def;
        CreateNewCard(c.player, int(c.cards.size()), uiManager->GetCardLayout(c.player), c.cards,
                      c.slots ? &*c.slots : nullptr, c.def ? &def : nullptr);
    }
}

void ScGameManager::CreateNewCard(int player, int totalCount, pf::Node* parent, const std::vector<int>& cards,
                                  const std::vector<int>* batchPosIndex, const std::vector<bool>* isDef) {
    pf::Node* board = uiManager->GetBoard();
    pf::Node* handParent = uiManager->GetCardLayout(player != 0 ? 1 : 0);
    std::vector<pf::NodeRef> made;
    // Creation pass: every card in the hand fan, named by its place.
    for (int i = 0; i < totalCount; ++i) {
        pf::NodeRef card = m.engine->Instantiate(*assetManager->GetPrefCard(), parent ? parent : board);
        card->SetAnchoredPosition(uiManager->GetCardPosition(player, totalCount, i));
        card->SetLocalScale({1, 1, 1});
        CardPart(card.get(), "imgCard")->SetLocalScale(player != 0 ? pf::Vec3{-1, -1, 1} : pf::Vec3{1, 1, 1});
        card->SetName(std::to_string(i));
        SetFaceDown(card.get());
        ScCard& sc = CardOf(card, "CreateNewCard");
        if (i < int(cards.size())) {
            const int c = cards[size_t(i)];
            CardPart(card.get(), "imgCard/imgBack")->Get<pf::Image>()->sprite = assetManager->GetPrefSpCard(c);
            sc.index = c;
        }
        if (player == 0) {
            const int c = pf::At(cards, i, "CreateNewCard cards");
            if (IsFaceDownCard(c)) SetFaceDown(card.get());
            else SetFaceUp(card.get());
        }
        card->SetParent(handParent, true);
        card->SetLocalScale({1, 1, 1});
        made.push_back(card);
    }
    CardList& hand = lists->HandOf(player);
    CardList& boardList = lists->BoardOf(player);
    if (!batchPosIndex) {
        for (int i = 0; i < totalCount; ++i) {
            pf::Node* card = made[size_t(i)].get();
            card->SetParent(board, true);
            card->SetAnchoredPosition(uiManager->GetCardPosition(player, totalCount, i));
            card->SetLocalScale({1, 1, 1});
            if (player == 0) SetFaceUp(card);
            else SetFaceDown(card);
            hand.push_back(made[size_t(i)]);
            lists->TraceCardMove(made[size_t(i)], "hand", player);
        }
        return;
    }
    int h = 0;
    for (int i = 0; i < totalCount; ++i)
        if (pf::At(*batchPosIndex, i, "CreateNewCard slots") == -1) ++h;
    int k = 0;
    for (int i = 0; i < totalCount; ++i) {
        pf::Node* card = made[size_t(i)].get();
        card->SetParent(board, true);
        const int s = (*batchPosIndex)[size_t(i)];
        if (s == -1) {
            card->SetAnchoredPosition(uiManager->GetCardPosition(player, h, k));
            card->SetLocalScale({1, 1, 1});
            SetFaceUp(card);
            hand.push_back(made[size_t(i)]);
            lists->TraceCardMove(made[size_t(i)], "hand", player);
            ++k;
            continue;
        }
        card->SetAnchoredPosition(uiManager->GetBatchCardPosition(player, s));
        card->SetLocalScale({1, 1, 1});
        SetFaceUp(card);
        ScCard& sc = CardOf(made[size_t(i)], "CreateNewCard");
        sc.SetEnabled(true);
        sc.isBatch = true;
        sc.dropPosNum = s;
        const int c = i < int(cards.size()) ? cards[size_t(i)] : -1;
        if (player == 0 && IsFaceDownCard(c)) SetFaceDown(card);
        if (isDef && i >= int(isDef->size()))
            throw pf::ScriptFault("CreateNewCard: no defence flag for card " + std::to_string(i));
        if (isDef && (*isDef)[size_t(i)]) {
            if (IsFaceDownCard(c)) SetFaceDown(card);
            else SetFaceUp(card);
            card->SetLocalEuler({0, 0, -90});
        }
        boardList.push_back(made[size_t(i)]);
        lists->TraceCardMove(made[size_t(i)], "board", player);
    }
}

void ScGameManager::ResProc(int n) {
    const DeckScript* s = States().For(n, deckType);
    if (!s || !s->respond) return;
    // A card the script guarantees but that is not there ends the response before it changes
    // anything; the log names the response.
    try {
        s->respond(*duel);
    } catch (const pf::ScriptFault& e) {
        m.engine->log.Write("ResProc(" + std::to_string(n) + "): " + e.what());
    }
}

void ScGameManager::LineShown(int line) {
    for (const LineMark& lm : m.tables->lineMarks)
        if (lm.state == stateNum) {
            if (lm.line != line) continue;
            const MarkPlace* place = m.tables->Mark(lm.place);
            if (place) popupManager->PlaceMark(*place, lm.show);
        }
    if (const DeckScript* s = States().For(stateNum, deckType); s && s->line) s->line(*duel, line);
}

void ScGameManager::LastLineTouched(int block) {
    m.engine->trace.Emit("script_end", {{"state", stateNum}, {"block", block}});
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
        if (generation != gm->resetGeneration) co_return;  // a reset came first
        if (state == 2) gm->uiManager->SetMenu(ScConst::GAME);
        gm->SetState(state);
    };
    return Start(body(this, n, f, resetGeneration), "WaitSetState");
}

pf::Routine ScGameManager::WaitSetState(pf::Observer observer, int n, float f) {
    const int generation = resetGeneration;
    co_await pf::Wait(f);
    if (generation != resetGeneration) co_return;
    SetState(n);
    observer.Report(true);
}

void ScGameManager::SetDeckType(int n) {
    ApplyDeckLook(n);
    stateNum = prevStateNum = 4;
    deckType = n;
    m.engine->trace.Emit("deck", {{"deck", n}});
    SetState(4);
}

void ScGameManager::ApplyDeckLook(int n) {
    int p = -1;
    if (n == 0) {
        uiManager->GetGameBackground()->sprite = assetManager->GetPrefSpBackground(1);
        uiManager->GetPlayerBoard(0)->sprite = assetManager->GetPrefSpBoard(0);
        uiManager->GetPlayerBoard(1)->sprite = assetManager->GetPrefSpBoard2(1);
        p = 0;
    } else if (n == 1) {
        uiManager->GetGameBackground()->sprite = assetManager->GetPrefSpBackground(3);
        uiManager->GetPlayerBoard(0)->sprite = assetManager->GetPrefSpBoard2(0);
        uiManager->GetPlayerBoard(1)->sprite = assetManager->GetPrefSpBoard(1);
        p = 1;
    }
    if (p >= 0) {
        pf::Node* phase = popupManager->GetPopupType(ScConst::POPUP_PHASE);
        if (pf::Node* frame = phase ? phase->FindPath("imgPhase") : nullptr)
            if (auto* img = frame->Get<pf::Image>()) img->sprite = assetManager->GetPrefSpPhaseBorder(p);
        if (pf::Node* inner = phase ? phase->FindPath("imgPhase/imgOut") : nullptr)
            if (auto* img = inner->Get<pf::Image>()) img->sprite = assetManager->GetPrefSpPhaseIn(p);
    }
}

void ScGameManager::SetUI() {
    const int s = stateNum;
    pf::Image* bg = uiManager->GetGameBackground();
    bg->sprite = s <= 1 ? assetManager->GetPrefSpBackground(0)
                        : (deckType > 0 ? assetManager->GetPrefSpBackground(3) : assetManager->GetPrefSpBackground(1));
    if (s >= 4) {
        for (int side = 0; side < 2; ++side) {
            if (drawCard[size_t(side)]) drawCard[size_t(side)]->Destroy();
            pf::NodeRef pile = m.engine->Instantiate(*assetManager->GetPrefCard(), uiManager->GetBoard());
            pile->SetAnchoredPosition(side == 0 ? uiManager->GetBatchCardPosition(0, 9)
                                                : uiManager->GetBatchCardPosition(1, 0));
            pf::Node* front = CardPart(pile.get(), "imgCard/imgFront");
            front->SetLocalPosition({0, 0, 0});
            front->Get<pf::Canvas>()->sortingOrder = -50;
            if (side == 1) CardPart(pile.get(), "imgCard")->SetLocalScale({-1, -1, 1});
            CardPart(pile.get(), "imgCard/imgBack")->SetActive(false);
            pile->SetName(side == 0 ? "PlayerDeck" : "ComputerDeck");
            drawCard[size_t(side)] = pile;
        }
    } else {
        for (auto& pile : drawCard)
            if (pile) pile->Destroy();
        drawCard = {};
    }
    uiManager->ActivePlayersUI(s >= 4);
    uiManager->ActiveTxTurn(s >= 4);
    uiManager->SetTxTurn(m.tables->TurnOf(s, deckType));
    pf::Node* marker = uiManager->GetComputerTurn();
    marker->SetActive(false);
    if (m.tables->ComputerTurn(s, deckType)) marker->SetActive(true);
}

void ScGameManager::ResetState_Action() {
    Start(uiManager->ActiveBG_Title(), "ActiveBG_Title");
    ResetState();
}

void ScGameManager::ResetState() {
    ClearDuel();
    // The title's board look is computed from state 0, not from the state the duel was left in
    // (that would deal the deck piles of a duel again under the title).
    stateNum = 0;
    SetState(0);
    m.engine->clock.timeScale = 1;
}

void ScGameManager::ClearDuel() {
    popupManager->ClosePopup(ScConst::POPUP_ROOT);
    if (popupManager->IsMenuOpen()) popupManager->ClosePopup(ScConst::POPUP_MENU);  // the title has no menu
    coroutine.Stop();
    ++resetGeneration;  // every WaitSetState still waiting ends without entering its state
    if (!query.Empty()) query.DisposeAll();
    lists->RemoveCards();
    FinishTimedActivators();
    deckType = -1;
    uiManager->GetImgBG(1)->color = {0, 0, 0, 0};
    if (pf::Button* touch = uiManager->GetBtnTouch()) {
        if (auto* img = touch->GetNode()->Get<pf::Image>()) img->color = pf::Color::White();
        touch->SetEnabled(true);
    }
    uiManager->ResetLP();
    isCompletedBatchCard = false;
    DisarmPrompts();
}

void ScGameManager::DisarmPrompts() {
    // A slot button a state switched off (card 5's effect does) is switched on again, or the
    // next duel's attack from that slot could never be touched.
    for (int side = 0; side < 2; ++side)
        for (int i = 0; i < ScConst::BATCH_CARD_COUNT; ++i) {
            pf::Node* slot = uiManager->GetBatchCard(side, i);
            if (auto* b = slot->Get<pf::Button>()) {
                b->RemoveAllListeners();
                b->SetEnabled(true);
            }
            if (auto* img = slot->Get<pf::Image>()) img->raycastTarget = false;
        }
    // The scale-up popup answers a touch only while a state asks for it (the six cards of the
    // graveyard lesson).
    if (pf::Node* scaleUp = popupManager->GetPopupType(ScConst::POPUP_SCALE_UP)) {
        if (auto* b = scaleUp->Get<pf::Button>()) b->RemoveAllListeners();
        if (auto* img = scaleUp->Get<pf::Image>()) img->raycastTarget = false;
    }
}

void ScGameManager::FinishTimedActivators() {
    // Hiding the game screen for the title stops their countdowns, so they would come back with the
    // next duel's board: effects still playing go now, damage texts still shown are hidden.
    std::vector<pf::NodeRef> effects;
    std::vector<pf::Node*> stack{m.menu};
    while (!stack.empty()) {
        pf::Node* n = stack.back();
        stack.pop_back();
        if (n->Get<ScEnable>()) {
            effects.push_back(n->GetRef());
            continue;
        }
        if (n->Get<ScDisable>()) n->SetActive(false);
        for (const auto& c : n->Children()) stack.push_back(c.get());
    }
    for (auto& e : effects)
        if (e) e->Destroy();
}

void ScGameManager::GameRestart() {
    popupManager->ClosePopup(ScConst::POPUP_ROOT);
    const CardList& grave = lists->GetCardGraveList();
    for (size_t i = 0; i < grave.size(); ++i)
        if (pf::Node* c = grave[i].get()) SetFaceOrders(c, -11 + 2 * int(i), -10 + 2 * int(i));
    Start(uiManager->ActiveBG_End(), "ActiveBG_End");
    After(1000, [this] { ResetState(); }, "restart");
}

}  // namespace duel
