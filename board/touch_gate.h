// The touch gate: which hand cards, board cards, slots and attack buttons catch the pointer,
// hand cards released for dragging, and the touch counter that completes multi-touch steps.
#pragma once

#include <array>
#include <vector>

#include "platform/node.h"
#include "platform/ui.h"

namespace duel {

class CardLists;
class DuelEvents;
class BoardLayout;

class TouchGate {
public:
    // `layout` gives the slot objects the gate switches.
    TouchGate(const BoardLayout& layout, CardLists& lists, DuelEvents& events)
        : layout_(layout), lists_(lists), events_(events) {}
    // Finds the two attack buttons ("AttackPlayer", "AttackComputer") in the scene's touch area.
    void Awake(pf::Node* touchArea);
    pf::Node* GetAttackBtn(int n) const;
    void SetTouchableCard(int n, bool isTouchable);
    void SetTouchableCard_Batch(int n, bool isTouchable);
    void SetPossiblePlayerBatchCard(int n, bool isPossible);
    void SetPossibleComputerBatchCard(int n, bool isPossible);
    void SetPossbileAttackBtn(int n, bool isPossible);
    void SetPossibleDrawCard(bool isPossible);  // the deck slot touchable
    int GetPossibleBatchCount() const { return possibleBatchCount; }
    void SetPossibleBatchCount(int n) { possibleBatchCount = n; }
    int GetTouchCount() const { return nowTouchCount; }
    void SetMaxTouchCount(int n) {
        maxTouchCount = n;
        nowTouchCount = 0;
    }
    // The listed hand cards made touchable and their drag switched on or off, each given its
    // target slot (made touchable too); a bad card or slot changes nothing.
    void SetCardEnabled(bool isEnable, const std::vector<int>& cards, const std::vector<int>& dropPosNum);
    // Counts one touch (card: the touched board card, or none when a finished action is counted);
    // the game hears of each touch and of the last one.
    void AddTouchCount(pf::NodeRef card);
    // No slot or attack button catches the pointer, and the counters are 0.
    void Settle();

private:
    const BoardLayout& layout_;
    std::array<pf::Ref<pf::Button>, 2> btnAttackPlayer;
    CardLists& lists_;
    DuelEvents& events_;
    int possibleBatchCount = 0, maxTouchCount = 0, nowTouchCount = 0;
};

}  // namespace duel
