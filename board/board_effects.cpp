// Effects on slots and beside hands, frames around slots, and hint arrows on cards.
#include <algorithm>

#include "assets/asset_manager.h"
#include "assets/sound_manager.h"
#include "board/board_effects.h"
#include "board/board_layout.h"
#include "core/card.h"
#include "core/duel_tables.h"
#include "core/card_lists.h"
#include "core/duel_events.h"
#include "platform/arrow.h"
#include "platform/engine.h"
#include "script/popup_manager.h"

namespace duel {

namespace {

// Matches the slot number stored on the card, not its place in the list. Empty entries are skipped
// and the first match wins; having none is a script fault, so callers never get a null card.
pf::NodeRef BySlot(const CardList& list, int slot, const char* where) {
    for (auto& c : list)
        if (c && CardOf(c, where).dropPosNum == slot) return c;
    throw pf::ScriptFault(std::string(where) + ": no card on slot " + std::to_string(slot));
}

pf::NodeRef ByIndex(const CardList& list, int index, const char* where) {
    for (auto& c : list)
        if (c && CardOf(c, where).index == index) return c;
    throw pf::ScriptFault(std::string(where) + ": no card " + std::to_string(index));
}

}  // namespace

// The effect becomes a child of the slot's layout node, so its position and scale are relative to
// that slot.
pf::NodeRef BoardEffects::CreateEff(const pf::Node* obj, int player, int posNum, int soundIndex) {
    pf::NodeRef eff = engine_.Instantiate(*obj, layout_.GetBatchCardLayout(player, posNum));
    eff->SetLocalPosition({0, 0, -100});
    eff->SetLocalScale({150, 150, 150});
    if (soundIndex != -1) sound_.OneShotSFX(soundIndex);
    return eff;
}

// Here the parent is the board, so the hand position has to be added in. The 90-unit shift goes
// down for player 0 and up for any other: a middle at y = -500 gives -590 or -410.
pf::NodeRef BoardEffects::CreateEff(const pf::Node* obj, int player, int soundIndex) {
    pf::NodeRef eff = engine_.Instantiate(*obj, layout_.GetBoard());
    const Point mid = layout_.GetCardPosition(player, 5, 2);
    eff->SetLocalPosition({mid.x, mid.y + (player != 0 ? 90.0f : -90.0f), 0});
    eff->SetLocalScale({300, 300, 300});
    if (soundIndex != -1) sound_.OneShotSFX(soundIndex);
    return eff;
}

void BoardEffects::CreateBorderCard(int player, int posNum) {
    pf::NodeRef border = engine_.Instantiate(*assets_.Prefab(Pref::BorderCard), popup_.GetPopup());
    const Point p = layout_.GetBatchCardPosition(player, posNum);
    border->SetAnchoredPosition(p);
    border->SetLocalScale({1, 1, 1});
    lists_.GetTempObjList().push_back(border);
}

// Rows are handled in order, and a fault stops at its row, leaving arrows from earlier rows
// showing. Each arrow is aimed before it is activated.
void BoardEffects::ShowArrows(const std::vector<ArrowRow>& rows) {
    CardLists& gm = lists_;
    for (const ArrowRow& row : rows) {
        const CardList& list = row.list == ArrowRow::List::Hand    ? gm.GetCardList()
                               : row.list == ArrowRow::List::Board ? gm.GetCardBatchList()
                                                                   : gm.GetComputerCardBatchList();
        pf::NodeRef card;
        switch (row.key) {
            case ArrowRow::Key::Place: card = pf::At(list, row.value, "hint arrow"); break;
            case ArrowRow::Key::Slot: card = BySlot(list, row.value, "hint arrow"); break;
            case ArrowRow::Key::Card: card = ByIndex(list, row.value, "hint arrow"); break;
        }
        pf::NodeRef arrow = CardOf(card, "hint arrow").arrow;
        if (!arrow) throw pf::ScriptFault("hint arrow: the card has no \"Arrow\"");
        PointArrow(arrow.get(), row.end);
        arrow->SetActive(true);
    }
}

void BoardEffects::PointArrow(pf::Node* arrowNode, Point end) const {
    auto* arrow = arrowNode ? arrowNode->Get<pf::CurvedArrow>() : nullptr;
    if (!arrow) throw pf::ScriptFault("hint arrow: the card's \"Arrow\" draws no arrow");
    constexpr float kDepth = -50;
    constexpr float kMargin = 40;  // half the head's width when it pulses, and a little air
    const pf::Vec3 start{0, 0, kDepth};
    // World space is canvas units about the screen's centre, y up.
    const pf::Mat34 world = arrowNode->WorldMatrix();
    const pf::Vec2 half = engine_.CanvasSize() * 0.5f;
    // Both points go through the node's full transform, so the card's own position, rotation and
    // scale count when testing against the screen edges.
    const pf::Vec3 a = world.Apply(start), b = world.Apply({end.x, end.y, kDepth});
    float t = 1;  // the share of the way to `end` that stays on screen
    // Lowers t only when the line leaves the range from inside. These tests also rule out a zero
    // division, and a start already outside leaves t alone. With from = 0, to = 640 and hi = 320,
    // t becomes 0.5.
    auto keep = [&t](float from, float to, float lo, float hi) {
        if (to > hi && from < hi) t = std::min(t, (hi - from) / (to - from));
        if (to < lo && from > lo) t = std::min(t, (lo - from) / (to - from));
    };
    keep(a.x, b.x, -half.x + kMargin, half.x - kMargin);
    // Both axes share t, so the tighter limit wins and the arrow keeps its direction.
    keep(a.y, b.y, -half.y + kMargin, half.y - kMargin);
    // The start is at x = y = 0 and the transform is linear along the line, so the share found in
    // world space also holds for the local end: (400, 200) with t = 0.5 gives (200, 100).
    arrow->SetPoints(start, {end.x * t, end.y * t, kDepth});
}

}  // namespace duel
