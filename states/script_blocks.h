// The script blocks the states bind, checked against the script file at start: a file that lacks
// one would leave the duel stuck at the state that binds it.
#pragma once

#include <string>
#include <vector>

#include "script/script_data.h"

namespace duel {

// For deck 0 or 1: element b is the state that first binds block b; the duel binds every block
// from 0 to the last.
const std::vector<int>& BlockStates(int deck);

// false with a message naming the file, the deck, the first missing block and the state that
// shows it.
bool CheckScriptBlocks(const script::ScriptTables& t, const std::string& file, std::string* error);

}  // namespace duel
