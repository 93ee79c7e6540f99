// The procedures the end steps of the script advance share: touch markers, touch prompts on
// slots and hand cards, drag set-ups, the computer's summon runs and the three-card deck draw.
#include <memory>

#include "animation/animation_manager.h"
#include "assets/asset_manager.h"
#include "board/ui_manager.h"
#include "core/card.h"
#include "core/game_manager.h"
#include "platform/engine.h"
#include "script/data_manager.h"
#include "script/popup_manager.h"

namespace duel {

// Places a marker at p shifted by (dx, dy) under the popup root's "UI" child; state 9 shifts by
// (14, 66). The layer is looked up first, so a missing one faults before a marker exists. The
// marker is kept twice: in tempBorderCard, which holds the latest one, and in the game's temporary
// list, through which a later step can delete it.
pf::NodeRef ScPopupManager::TouchMarker(Point p, float dx, float dy) {
    pf::Node* layer = popup->FindPath("UI");
    if (!layer) throw pf::ScriptFault("the popup root has no child \"UI\"");
    pf::NodeRef marker = m.engine->Instantiate(*m.assets->GetPrefAnimationCard(), layer);
    marker->SetAnchoredPosition({p.x + dx, p.y + dy});
    marker->SetLocalScale({1, 1, 1});
    tempBorderCard = marker;
    m.game->GetTempObjList().push_back(marker);
    return marker;
}

// Unlike TouchMarker, this parents the marker to the board, so the position of slot 9 applies
// without a shift, and it leaves tempBorderCard alone.
pf::NodeRef ScPopupManager::DeckMarker() {
    pf::NodeRef marker = m.engine->Instantiate(*m.assets->GetPrefAnimationCard(), m.ui->GetBoard());
    marker->SetAnchoredPosition(m.ui->GetBatchCardPosition(ScConst::PLAYER, 9));
    if (auto* canvas = marker->Get<pf::Canvas>()) canvas->sortingOrder = 0;
    m.game->GetTempObjList().push_back(marker);
    return marker;
}

void ScPopupManager::BoardSlotTouch(int s, const std::vector<std::function<void()>>& listeners) {
    m.ui->SetPossiblePlayerBatchCard(s, true);
    pf::Button* b = m.ui->GetBatchCard(ScConst::PLAYER, s)->Get<pf::Button>();
    if (!b) throw pf::ScriptFault("board slot " + std::to_string(s) + " has no button");
    // Listeners of an earlier lesson go first; otherwise one touch would run both the old steps
    // and the new ones.
    b->RemoveAllListeners();
    for (const auto& l : listeners) b->AddListener(l);
}

void ScPopupManager::HandCardTouch(int i, const std::vector<std::function<void()>>& listeners) {
    m.ui->SetTouchableCard(i, true);
    pf::NodeRef card = pf::At(m.game->GetCardList(), i, "hand-card touch");
    if (!card) throw pf::ScriptFault("hand-card touch: hand card " + std::to_string(i) + " no longer exists");
    // A fresh button: a card that already has one keeps it, emptied of earlier listeners.
    pf::Button* b = card->Get<pf::Button>();
    if (b) b->RemoveAllListeners();
    else b = card->Add<pf::Button>();
    for (const auto& l : listeners) b->AddListener(l);
}

// The three lists run in parallel: in state 8 of deck 0, hand card 0 goes with place 0 and slot 1,
// card 1 with place 1 and slot 2.
void ScPopupManager::DragSetUp(const std::vector<int>& hand, const std::vector<Point>& origins,
                               const std::vector<int>& slots) {
    m.ui->SetCardEnabled(true, hand, origins, slots);
}

// Sends `count` cards from the computer's hand, starting at position `first`, to slots counting
// down from baseSlot. State 10 passes (2, 3, 8, 2): hand positions 2, 3 and 4 go to slots 8, 7 and
// 6 after 1.5, 3.0 and 4.5 seconds. With a count of 0 nothing starts and afterLast is not called.
void ScPopupManager::ComputerSummonRun(int first, int count, int baseSlot, int sortCount,
                                       std::function<void()> afterLast) {
    ScGameManager& gm = *m.game;
    // The cards are taken now: each placement takes its card out of the hand as it lands.
    std::vector<pf::NodeRef> cards;
    for (int k = 0; k < count; ++k) cards.push_back(pf::At(gm.GetComputerCardList(), first + k, "computer summon run"));
    // Shared because the callbacks run after this function has returned and must advance one
    // common count. It starts at 0, so the run expects its cards to fill the computer's board list
    // from the front.
    auto arrived = std::make_shared<int>(0);  // which board card counts up next
    for (int k = 0; k < count; ++k) {
        const bool last = k == count - 1;
        gm.Signalled(
            [this, card = cards[size_t(k)], slot = baseSlot - k, delay = 1.5f + 1.5f * float(k)](pf::Observer o) {
                return m.animation->BatchCardToBoard(o, card, ScConst::COMPUTER, slot, delay, false);
            },
            [this, &gm, arrived, last, sortCount, afterLast] {
                pf::NodeRef card = pf::At(gm.GetComputerCardBatchList(), *arrived, "computer summon run: count-up");
                const int atk = m.data->GetAtk(CardOf(card, "computer summon run").index);
                StartPlain(m.animation->ShowAtk(card, 0, atk, false, false, false), "computer summon count-up");
                if (!last) {
                    ++*arrived;
                    return;
                }
                m.ui->SortCardUI(ScConst::COMPUTER, sortCount);
                if (afterLast) afterLast();
            },
            "computer summon run");
    }
}

// Sorts the player's hand for five cards, opens the deck to touch and marks it. The `before`
// listeners are added ahead of the draw; state 12 uses them to delete the markers and close the
// deck again.
void ScPopupManager::DeckDrawOnTouch(const std::vector<std::function<void()>>& before, std::vector<int> cards,
                                     int nextBlock) {
    m.ui->SortCardUI(ScConst::PLAYER, 5);
    m.ui->SetPossibleDrawCard(true);
    DeckMarker();
    pf::Button* b = m.ui->GetBatchCard(ScConst::PLAYER, 9)->Get<pf::Button>();
    if (!b) throw pf::ScriptFault("the deck slot has no button");
    b->RemoveAllListeners();
    for (const auto& l : before) b->AddListener(l);
    // Cards and block are captured by value, as the touch comes long after the caller's arguments
    // are gone.
    b->AddListener([this, cards, nextBlock] {
        m.game->Signalled(
            [this, cards](pf::Observer o) { return m.animation->DrawCard(o, ScConst::PLAYER, cards, 3, 0.25f); },
            [this, nextBlock] {
                // The block is bound before the popup is shown, so the popup opens on the new
                // text.
                SetScript(nextBlock);
                ShowPopup(ScConst::POPUP_SCRIPT, -1);
            },
            "three-card draw");
    });
}

// For routines nobody waits on: there is no follow-up callback, and the caller may drop the
// handle, as the count-ups do.
pf::RoutineHandle ScPopupManager::StartPlain(pf::Routine r, const char* what) {
    return m.engine->scheduler.Start(std::move(r), what);
}

void ScPopupManager::HideMark() {
    pf::Node* mark = GetMark();
    if (!mark) throw pf::ScriptFault("the scale-up card has no \"imgMark\"");
    mark->SetActive(false);
}

}  // namespace duel
