// The entry actions of the 64 states of the scripted duel, found by state number.
#pragma once

namespace duel {

class ScGameManager;

// One entry action per state; states/states_*.cpp define them by range.
using StateEntry = void (*)(ScGameManager& gm);

// The table of entries, indexed by state number 0-63 (null: the state has no entry action).
const StateEntry* StateEntryTable();

// Each range file fills its part of the table.
void RegisterStates0To8(StateEntry* table);

}  // namespace duel
