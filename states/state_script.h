// The record of one state of the scripted duel: everything the state does, for both decks side by
// side. The lower layers (cards, touches, arrows, the script popup) only report what happened; the
// game manager hands each report to the current state's record.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/duel_events.h"
#include "core/sc_const.h"
#include "platform/node.h"

namespace duel {

class Duel;

using Step = void (*)(Duel&);
using BlockStep = void (*)(Duel&, int block);
using LineStep = void (*)(Duel&, int line);
using CardStep = void (*)(Duel&, const pf::NodeRef& card);

// What a state does for one deck. Every part is optional.
struct DeckScript {
    Step enter = nullptr;           // the entry, after the common frame (and the rebuild in test mode)
    BlockStep lastLine = nullptr;   // the last line of the bound block was touched
    LineStep line = nullptr;        // a new line of the bound block came on screen
    Step respond = nullptr;         // ResProc(n): the response of this state
    CardStep touched = nullptr;     // each counted touch (the card touched, or none)
    Step touchesDone = nullptr;     // the counted touches reached their number
    Step placementsDone = nullptr;  // every card the step allows is on the board
    ReturnRule returns;             // a rejected drop
    int ownBlock = -1;              // a block bound in this state whose touch runs `blockTouch`
    Step blockTouch = nullptr;      // instead of advancing through its lines
    Step titleTouched = nullptr;    // the title picture was touched
    // The pictures only a few states show, which the picture plan holds just around them: the
    // cut-in this state shows (its number) and the victory emblem (the restart offer).
    int cutIn = -1;
    bool victory = false;
    // A card face the state shows off the boards its rebuild rows deal (a card milled face up
    // into a graveyard), decoded ahead with the deck's faces.
    int faceOffBoard = -1;
};

struct StateScript {
    int number = -1;
    std::array<DeckScript, 2> deck;
    // The frame around the entry: the popup root is closed on entry unless the state keeps what
    // the previous state showed; every state plays on the game screen but those on the title's.
    bool keepsPopups = false;
    bool onTitleScreen = false;  // also the title's background behind it
    // The cards are not dealt yet: no deck piles, no players' HUD, no turn number.
    bool beforeTheDeal = false;
};

class StateRegistry {
public:
    // Adds a record; a second record for the same number, or a second owner of a block of one
    // deck, is reported by Problems().
    void Add(const StateScript& s);
    const StateScript* Find(int n) const;
    // The record of state n for a deck (deck 0 for deckType <= 0); null outside 0-63.
    const DeckScript* For(int n, int deckType) const;
    Step BlockTouch(int deckType, int block) const;
    // Every state 0-63 registered exactly once, every owned block owned once: empty when so.
    std::vector<std::string> Problems() const;

private:
    std::array<StateScript, kStateCount> records_{};
    std::array<int, kStateCount> count_{};
    std::array<std::vector<std::pair<int, Step>>, 2> blocks_;  // per deck: block, its touch
    std::vector<std::string> problems_;
};

// The registry of the whole duel, built once from the stretch files below.
const StateRegistry& States();

// Each stretch of the duel registers its states.
void RegisterStates00To08(StateRegistry& r);
void RegisterStates09To15(StateRegistry& r);
void RegisterStates16To23(StateRegistry& r);
void RegisterStates24To31(StateRegistry& r);
void RegisterStates32To38(StateRegistry& r);
void RegisterStates39To46(StateRegistry& r);
void RegisterStates47To53(StateRegistry& r);
void RegisterStates54To63(StateRegistry& r);

}  // namespace duel
