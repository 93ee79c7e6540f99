// Effects on slots and beside hands, frames around slots, and the hint arrows of each state.
#include "assets/asset_manager.h"
#include "assets/sound_manager.h"
#include "board/ui_manager.h"
#include "core/card.h"
#include "core/game_manager.h"
#include "platform/arrow.h"
#include "platform/engine.h"
#include "script/popup_manager.h"

namespace duel {

namespace {

// Which card of which list a hint arrow sits on.
enum class From { HandPosition, HandSlot, HandIndex, BoardSlot, BoardIndex, ComputerBoardSlot, ComputerBoardIndex, ComputerBoardFirst };

// A row applies when its state matches and its deck is -1 or the current one, and each such row
// shows one arrow: state 8 has three rows for deck 0 and two for deck 1. The key 2 in {15, 0,
// HandSlot, 2} means the hand card whose dropPosNum is 2, while the key 4 in {29, -1,
// HandPosition, 4} means the fifth card of the hand. ComputerBoardFirst ignores the key.
struct ArrowRow {
    int state;
    int deck;  // 0, 1, or -1 for either
    From from;
    int key;   // list position, slot or card index, by `from`
    float x, y;  // the arrow's end; it starts at (0, 0, -50) and ends at depth -50
};

// The hint arrows by state and deck. Hand card k of state 8 ends 17 further right per card.
const ArrowRow kArrows[] = {
    {8, 0, From::HandPosition, 0, 115.44f, 442.57f},
    {8, 0, From::HandPosition, 1, 115.44f + 17, 442.57f},
    {8, 0, From::HandPosition, 2, 115.44f + 34, 442.57f},
    {8, 1, From::HandPosition, 0, 115.44f, 442.57f},
    {8, 1, From::HandPosition, 1, 115.44f + 17, 442.57f},
    {10, 1, From::ComputerBoardSlot, 7, -155.44f, -227.7f},
    {10, 1, From::ComputerBoardSlot, 6, 0, -237.7f},
    {14, 1, From::ComputerBoardIndex, 2, -155.44f, -227.7f},
    {15, 0, From::HandSlot, 2, 279.54f, 442.57f},
    {15, 0, From::HandSlot, 3, 294.54f, 442.57f},
    {15, 1, From::ComputerBoardSlot, 6, 320.44f, -227.7f},
    {19, -1, From::BoardSlot, 3, 0, 219},
    {19, -1, From::BoardSlot, 2, -127.02f, 207.7f},
    {24, 1, From::HandIndex, 27, -69.83f, 256.7f},
    {25, 1, From::BoardIndex, 16, -310.74f, 234.7f},
    {26, 0, From::ComputerBoardFirst, 0, 0, -750},
    {26, 1, From::BoardIndex, 15, 0, 256.7f},
    {29, -1, From::HandPosition, 4, -263.5f, 235.8f},
    {31, -1, From::HandPosition, 2, -81.8f, 417},
    {31, -1, From::HandPosition, 3, -81.8f, 417},
    {36, -1, From::HandIndex, 4, -162, 417},
    {39, 1, From::HandIndex, 18, -303.1f, 447.68f},
    {39, 1, From::HandIndex, 23, -122, 449.63f},
    {43, 1, From::HandIndex, 19, -87.8f, 449.63f},
};

// Skips null entries and returns the first match in list order, or throws, so the result is never
// null. For a hand card, dropPosNum is the target slot that TouchGate::SetCardEnabled writes.
pf::NodeRef BySlot(const CardList& list, int slot, const char* where) {
    for (auto& c : list)
        if (c && CardOf(c, where).dropPosNum == slot) return c;
    throw pf::ScriptFault(std::string(where) + ": no card on slot " + std::to_string(slot));
}

// Same scan as BySlot, but on the card's own index, which doesn't depend on its place in the list.
// If two cards share an index, the earlier one is returned.
pf::NodeRef ByIndex(const CardList& list, int index, const char* where) {
    for (auto& c : list)
        if (c && CardOf(c, where).index == index) return c;
    throw pf::ScriptFault(std::string(where) + ": no card " + std::to_string(index));
}

}  // namespace

// The effect becomes a child of the slot, so its position and scale are relative to it. A
// soundIndex of -1 plays nothing. The effect isn't added to the temporary object list; the caller
// gets the reference.
pf::NodeRef ScUIManager::CreateEff(const pf::Node* obj, int player, int posNum, int soundIndex) {
    pf::NodeRef eff = m.engine->Instantiate(*obj, GetBatchCardLayout(player, posNum));
    eff->SetLocalPosition({0, 0, -100});
    eff->SetLocalScale({150, 150, 150});
    if (soundIndex != -1) m.sound->OneShotSFX(soundIndex);
    return eff;
}

// Here the third argument is a sound, where the overload above takes a slot. The effect hangs on
// the board itself, shifted 90 along y from mid: a mid.y of 200 becomes 110 for player 0 and 290
// for the other.
pf::NodeRef ScUIManager::CreateEff(const pf::Node* obj, int player, int soundIndex) {
    pf::NodeRef eff = m.engine->Instantiate(*obj, GetBoard());
    const Point mid = GetCardPosition(player, 5, 2);
    eff->SetLocalPosition({mid.x, mid.y + (player != 0 ? 90.0f : -90.0f), 0});
    eff->SetLocalScale({300, 300, 300});
    if (soundIndex != -1) m.sound->OneShotSFX(soundIndex);
    return eff;
}

// The border is a child of the popup node, not of the slot, so it is placed by the slot's anchored
// position. Its reference goes into the temporary object list, which the listener set by
// SetBtnDrawCard hands to DeleteList.
void ScUIManager::CreateBorderCard(int player, int posNum) {
    pf::NodeRef border = m.engine->Instantiate(*m.assets->GetPrefBorderCard(), m.popup->GetPopup());
    const Point p = GetBatchCardPosition(player, posNum);
    border->SetAnchoredPosition(p);
    border->SetLocalScale({1, 1, 1});
    m.game->GetTempObjList().push_back(border);
}

// Creates no arrows: each card carries its own, which is aimed and switched on here. Nothing here
// switches one off. A state without rows shows none, and a row whose card can't be found throws.
void ScUIManager::ShowArrow() {
    ScGameManager& gm = *m.game;
    const int state = gm.GetStateNum();
    const int deck = gm.IsDeck1() ? 1 : 0;
    // Done once before the loop, so the popup is told to close before the arrows on slots 3 and 2
    // are set.
    if (state == 19) m.popup->ClosePopup(-1);
    for (const ArrowRow& row : kArrows) {
        if (row.state != state || (row.deck != -1 && row.deck != deck)) continue;
        pf::NodeRef card;
        // There is no default case: a new From value needs its own line here, or card stays null.
        switch (row.from) {
            case From::HandPosition: card = pf::At(gm.GetCardList(), row.key, "ShowArrow hand card"); break;
            case From::HandSlot: card = BySlot(gm.GetCardList(), row.key, "ShowArrow"); break;
            case From::HandIndex: card = ByIndex(gm.GetCardList(), row.key, "ShowArrow"); break;
            case From::BoardSlot: card = BySlot(gm.GetCardBatchList(), row.key, "ShowArrow"); break;
            case From::BoardIndex: card = ByIndex(gm.GetCardBatchList(), row.key, "ShowArrow"); break;
            case From::ComputerBoardSlot: card = BySlot(gm.GetComputerCardBatchList(), row.key, "ShowArrow"); break;
            case From::ComputerBoardIndex: card = ByIndex(gm.GetComputerCardBatchList(), row.key, "ShowArrow"); break;
            case From::ComputerBoardFirst: card = pf::At(gm.GetComputerCardBatchList(), 0, "ShowArrow"); break;
        }
        pf::NodeRef arrow = CardOf(card, "ShowArrow").arrow;
        if (!arrow) throw pf::ScriptFault("ShowArrow: the card has no \"Arrow\"");
        // The points are set before the arrow is activated, so it doesn't appear with its former
        // shape.
        arrow->Get<pf::CurvedArrow>()->SetPoints({0, 0, -50}, {row.x, row.y, -50});
        arrow->SetActive(true);
    }
}

}  // namespace duel
