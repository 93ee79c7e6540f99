// The fixed data of the tutorial: the script lines of both decks and the cards' attack and defence values.
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "core/duel_types.h"
#include "script/script_data.h"

namespace duel {

class DuelEvents;

class ScDataManager {
public:
    ScDataManager(DuelEvents& events)
        : events_(events) {}
    ScDataManager(const ScDataManager&) = delete;
    ScDataManager& operator=(const ScDataManager&) = delete;
    // Builds the tables from the loaded data (both script tables and the card catalogue).
    void Awake(const script::ScriptTables& tables, const std::vector<script::CardInfo>& cards);

    // Index of the first line of block n equal to s, or -1.
    int GetPopupTextIndex(int popupTypeNum, const std::string& s) const;
    // True exactly when block n has last + 1 lines.
    bool IsLastPopupTextIndex(int popupTypeNum, int last) const;
    const std::string& GetPopupText(int popupTypeNum, int index) const;
    int GetAtk(int index) const;
    int GetDef(int index) const;  // the defence value printed on the card's face

    // The block of the current deck (deck 0 while deckType <= 0); a missing key is a fault.
    const std::vector<std::string>& Block(int popupTypeNum) const;

private:
    DuelEvents& events_;
    std::map<int, std::vector<std::string>> dicPopupText;   // deck 0
    std::map<int, std::vector<std::string>> dicPopupText2;  // deck 1
    std::array<int, 30> cardATK{};
    std::array<int, 30> cardDEF{};
};

}  // namespace duel
