// Loaders for the tutorial's fixed data: the two script tables (scene/script.json) and the card
// catalogue (scene/cards.json). Both are read once at start; a bad file is reported with its path
// and the first thing wrong, so a broken edit of the data shows up before the duel runs.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace script {

// One catalogue entry. Spells, traps and unused indices have level, atk and def 0 and an empty
// attribute; unused indices carry only their face name.
struct CardInfo {
    int index = 0;
    bool unused = false;
    std::string name, face, kind, attribute, type, effect, art;
    int level = 0, atk = 0, def = 0;
};

// Script blocks by key, one map per deck; every block has at least one line and no two equal
// lines, because the script popup finds its place in a block by comparing texts.
struct ScriptTables {
    std::map<int, std::vector<std::string>> deck0, deck1;
};

// File layout: {"deck0": {"0": [lines...], ...}, "deck1": {...}}. Block keys must run from 0
// without gaps. On failure `out` is left as it was and `error` (if given) names the file and
// what is wrong.
bool LoadScriptTables(const std::string& path, ScriptTables& out, std::string* error);

// The catalogue holds exactly this many cards, indices 0 to 29.
inline constexpr int kCatalogueSize = 30;

// File layout: {"cards": [{"index": 0, ...}, ...]}, indices 0..29 each once; `out` is ordered
// by index. Kinds: "normal" and "effect" (monsters: level, attribute, type, atk, def required),
// "spell" and "trap" (no level, attribute or def; atk optional, 0 by default).
bool LoadCardCatalogue(const std::string& path, std::vector<CardInfo>& out, std::string* error);

}  // namespace script
