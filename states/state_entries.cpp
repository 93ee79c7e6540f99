/*
 * Builds the table of entry actions on first use, then runs the one for the state being entered; a
 * null slot does nothing.
 */
#include "states/state_entries.h"

#include <array>

#include "core/game_manager.h"

namespace duel {

const StateEntry* StateEntryTable() {
    static const std::array<StateEntry, ScConst::STATE_COUNT> table = [] {
        std::array<StateEntry, ScConst::STATE_COUNT> t{};
        RegisterStates0To8(t.data());
        return t;
    }();
    return table.data();
}

void ScGameManager::EnterState(int n) {
    if (StateEntry entry = StateEntryTable()[n]) entry(*this);
}

}  // namespace duel
