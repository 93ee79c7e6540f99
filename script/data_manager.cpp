/*
 * Holds the loaded script lines and card values and answers lookups on them. Awake must run first:
 * until then both line tables are empty and Block throws. Line lookups go through Block, which
 * asks the duel events for the deck at each call, so a change of deck takes effect at the next
 * lookup.
 */
#include "script/data_manager.h"

#include "core/card_lists.h"
#include "core/duel_events.h"
#include "platform/fault.h"

namespace duel {

void ScDataManager::Awake(const script::ScriptTables& tables,
                          const std::vector<script::CardInfo>& cards) {
    dicPopupText = tables.deck0;
    dicPopupText2 = tables.deck1;
    cardATK.fill(0);
    cardDEF.fill(0);
    for (const auto& c : cards)
        if (c.index >= 0 && c.index < 28) {
            // Indices 0 to 27 are stored; the other two slots stay 0, so GetAtk(29) gives 0 while
            // GetAtk(30) throws.
            cardATK[size_t(c.index)] = c.atk;
            cardDEF[size_t(c.index)] = c.def;
        }
}

const std::vector<std::string>& ScDataManager::Block(int n) const {
    const auto& table = events_.IsDeck1() ? dicPopupText2 : dicPopupText;
    auto it = table.find(n);
    if (it == table.end()) throw pf::ScriptFault("script block " + std::to_string(n) + " does not exist for this deck");
    return it->second;
}

int ScDataManager::GetPopupTextIndex(int n, const std::string& s) const {
    const auto& lines = Block(n);
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i] == s) return int(i);
    return -1;
}

bool ScDataManager::IsLastPopupTextIndex(int n, int last) const { return int(Block(n).size()) == last + 1; }

const std::string& ScDataManager::GetPopupText(int n, int index) const {
    return pf::At(Block(n), index, "script line lookup");
}

int ScDataManager::GetAtk(int index) const {
    if (index < 0 || index >= int(cardATK.size()))
        throw pf::ScriptFault("attack value of card " + std::to_string(index) + " outside the catalogue");
    return cardATK[size_t(index)];
}

int ScDataManager::GetDef(int index) const {
    if (index < 0 || index >= int(cardDEF.size()))
        throw pf::ScriptFault("defence value of card " + std::to_string(index) + " outside the catalogue");
    return cardDEF[size_t(index)];
}

}  // namespace duel
