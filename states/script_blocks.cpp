/*
 * Ties each script block to the state that first binds it, and uses that table to check that a
 * loaded script has the blocks both decks need. The check goes through deck 0 before deck 1 and
 * stops at the first gap, so one message reports one block.
 */
#include "states/script_blocks.h"

#include <array>

namespace duel {

namespace {

// Per deck, for each script block from 0 on, the state that first binds it: the duel binds every
// block of its deck's table.
const std::array<std::vector<int>, 2> kFirstState = {{
    {2,  4,  5,  6,  7,  8,  8,  10, 11, 12, 12, 13, 14, 15, 16, 17, 19, 21, 22, 22, 23, 24,
     25, 26, 29, 29, 30, 31, 32, 33, 34, 35, 36, 38, 40, 41, 42, 43, 44, 45, 45, 48, 49},
    {2,  4,  5,  6,  7,  8,  9,  10, 12, 13, 14, 15, 16, 16, 17, 18, 19, 20, 21, 22, 23, 24,
     24, 29, 31, 33, 34, 36, 38, 40, 41, 43, 44, 45, 46, 49, 53, 55, 56, 57, 59, 60, 61, 63},
}};

}  // namespace

// Zero and negative decks get the first table, a positive number the second.
const std::vector<int>& BlockStates(int deck) { return kFirstState[deck > 0 ? 1 : 0]; }

bool CheckScriptBlocks(const script::ScriptTables& t, const std::string& file, std::string* error) {
    for (int deck = 0; deck < 2; ++deck) {
        const auto& blocks = deck == 0 ? t.deck0 : t.deck1;
        const std::vector<int>& states = BlockStates(deck);
        for (size_t b = 0; b < states.size(); ++b) {
            if (blocks.count(int(b))) continue;
            // Without block 3 of deck 0, the message names state 6 and blocks 0 to 42.
            const std::string d = "deck" + std::to_string(deck);
            *error = file + ": " + d + " block " + std::to_string(b) + " is missing, and state " +
                     std::to_string(states[b]) + " shows it; the duel needs " + d + " blocks 0 to " +
                     std::to_string(states.size() - 1) + " (put the missing blocks back)";
            return false;
        }
    }
    return true;
}

}  // namespace duel
