// The tables of the scripted duel, read from scene/duel.json at start: hand positions, turns, the
// highlight marks on the enlarged card, the named boards, and per state and deck the test-mode
// rebuild, the hint arrows and the attack rows. The state scripts (states/) read them; nothing
// here knows what a state does.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/sc_const.h"
#include "platform/math.h"

namespace duel {

inline constexpr int kCardCount = 30;

// One dealing without animation (CreateNewCard): cards for one side, each to a board slot or to
// the hand (-1), optionally in defence position. Without slots every card goes to the hand.
struct DealCall {
    std::string board;  // the name of the named board it came from, or empty
    int player = 0;
    std::vector<int> cards;
    std::optional<std::vector<int>> slots;
    std::optional<std::vector<bool>> def;
};

// A hint arrow on one card: which list, how the card is found there, and where the arrow ends
// (it starts at the card's centre).
struct ArrowRow {
    enum class List { Hand, Board, ComputerBoard };
    enum class Key { Place, Slot, Card };  // list position, board slot, card index
    List list = List::Hand;
    Key key = Key::Place;
    int value = 0;
    pf::Vec2 end{};
};

// One attack of a state. Armed rows (slot >= 0) make the player's slot touchable; the touch plays
// the attack of the card found by card index (or of the card standing on the slot). Computer rows
// name their attacker by list position.
struct AttackRow {
    int card = -1;     // the attacker's card index, or -1
    int place = -1;    // or its position in the attacker's board list
    bool stored = false;  // the position is looked up once, when the attack is armed
    int slot = -1;     // the player's slot armed for the touch, or -1
    int from = -1;     // the attacker's slot the attack starts from
    std::optional<pf::Vec2> arrow;  // end of the card's arrow while armed
    int step = -1;     // written to the chain counter on the touch, or -1
    int hit = -1;      // the defender's slot whose card is destroyed, or -1
    int target = -1;   // the defender's slot attacked
    int damage = 0;
    float delay = 0;
    enum class Then { None, Again, Next } then = Then::None;  // after the attack: arm again, next state
};

// The highlight frame on the enlarged card: where its anchor, pivot and scale put it, and the
// places it is moved to (anchored position and size), each naming the card feature it frames.
struct MarkFrame {
    pf::Vec2 anchor{}, pivot{}, scale{};
};
struct MarkPlace {
    pf::Vec2 pos{}, size{};
    std::string frames;  // "atkDef", "level", "attribute", "type", "effect"
};
struct LineMark {
    int state = 0, line = 0;
    std::string place;
    bool show = false;
};

struct StateTables {
    std::optional<std::vector<DealCall>> rebuild;  // none: test mode creates nothing
    std::vector<ArrowRow> arrows;
    std::vector<AttackRow> attacks;
};

struct Turns {
    std::vector<int> firstStates;                     // the first state of turns 1, 2, ...
    std::vector<std::pair<int, int>> computerTurns;   // state ranges with the computer-turn marker
};

// Per state, the life points of the player and of the computer.
using EntryLife = std::array<std::array<int, 2>, kStateCount>;
inline EntryLife LifeAtStart() {
    EntryLife e;
    e.fill({8000, 8000});
    return e;
}

struct DuelTables {
    std::array<std::vector<float>, 5> handX;  // the player's x per hand size 1..5; mirrored for the computer
    float playerY = -608, computerY = 608;
    std::array<Turns, 2> turns;
    MarkFrame frame;
    std::map<std::string, MarkPlace> marks;
    std::vector<LineMark> lineMarks;
    std::map<std::string, DealCall> boards;
    std::array<std::array<StateTables, 2>, kStateCount> states;
    // Per deck, the life points the played duel has as it enters each state: a test-mode entry
    // starts from them.
    std::array<EntryLife, 2> entryLife{LifeAtStart(), LifeAtStart()};

    const StateTables& State(int state, int deck) const;  // empty tables outside 0-63
    int TurnOf(int state, int deck) const;
    bool ComputerTurn(int state, int deck) const;
    const MarkPlace* Mark(const std::string& name) const;
    // The player's and the computer's life points at the entry of a state, null outside 0-63.
    const std::array<int, 2>* LifeAtEntry(int state, int deck) const;
};

// Reads and checks the file, the rows against the board each state's rebuild deals (a state
// without one has an empty board): cards on free card slots, attacks and arrows naming cards that
// are there. On failure `out` is left as it was and `error` names the file and the entry that is
// wrong.
bool LoadDuelTables(const std::string& path, DuelTables& out, std::string* error);

}  // namespace duel
