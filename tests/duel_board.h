// A running tutorial with the duel screen shown and helpers to lay out cards, tap slots and drag.
#pragma once

#include <string>
#include <vector>

#include "tests/duel_fixture.h"

namespace duel_test {

struct Board : DuelTest {
    // Deck choice, the duel screen and an empty board, then the given state number (its entry
    // does not run). What the deck choice's own state started is cancelled and its cards removed.
    void Begin(int deck, int state) { Fresh(deck, state); }
    // Cards straight onto a side's board slots.
    void OnBoard(int player, const std::vector<int>& cards, const std::vector<int>& slots) {
        game->Dealer().CreateNewCard(player, int(cards.size()), ui->Layout().GetCardLayout(player), cards, &slots);
    }
    void InHand(const std::vector<int>& cards) { game->Dealer().CreateNewCard(0, int(cards.size()), ui->Layout().GetCardLayout(0), cards); }

    duel::ScCard& Card(const pf::NodeRef& c) { return *c->Get<duel::ScCard>(); }
    pf::Node* Slot(int player, int s) const { return ui->Layout().GetBatchCard(player, s); }
    bool SlotHit(int player, int s) const { return Slot(player, s)->Get<pf::Image>()->raycastTarget; }
    pf::NodeRef BoardCard(int player, int index) {
        duel::CardList& l = game->Lists().BoardOf(player);
        const int p = game->Lists().GetFindIndexToList(l, index);
        return p < 0 ? pf::NodeRef() : l[size_t(p)];
    }
    void TapSlot(int player, int s) { Tap(ScreenOf(Slot(player, s))); }

    // Press at `from`, move there in `moves` steps (one frame each), release at `to`.
    void Drag(pf::Vec2 from, pf::Vec2 to, int moves = 6) {
        pf::InputFrame f;
        f.pointer = {{pf::PointerEvent::Down, from}};
        Step(1, f);
        for (int i = 1; i <= moves; ++i) {
            f.pointer = {{pf::PointerEvent::Move, pf::Lerp(from, to, float(i) / float(moves))}};
            Step(1, f);
        }
        f.pointer = {{pf::PointerEvent::Up, to}};
        Step(1, f);
    }
    // The number of log lines containing `part`.
    int LogCount(const std::string& part) const {
        int n = 0;
        for (const std::string& l : engine.log.Lines())
            if (l.find(part) != std::string::npos) ++n;
        return n;
    }
    int Faults() const { return LogCount("fault"); }
};

inline bool Near(pf::Vec2 a, pf::Vec2 b, float eps = 0.01f) { return pf::Distance(a, b) <= eps; }

}  // namespace duel_test
