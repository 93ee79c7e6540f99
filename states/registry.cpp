/*
 * Gathers the state records into one table and answers lookups by state number, deck and block.
 * States() builds the table on its first call, passing a fresh registry through the registration
 * functions, and hands out the same constant table from then on. Add does not stop at a bad record
 * but notes it, and Problems returns those notes together with the states that have no record.
 */
#include "states/state_script.h"

namespace duel {

void StateRegistry::Add(const StateScript& s) {
    if (s.number < 0 || s.number >= kStateCount) {
        problems_.push_back("a record for state " + std::to_string(s.number) + ", not " + kStateRange);
        return;
    }
    // Counted before the test, so the first record of a number is kept and a later one is only
    // reported.
    if (++count_[size_t(s.number)] > 1) {
        problems_.push_back("state " + std::to_string(s.number) + " is registered twice");
        return;
    }
    records_[size_t(s.number)] = s;
    for (int deck = 0; deck < 2; ++deck) {
        const DeckScript& d = s.deck[size_t(deck)];
        if (d.ownBlock < 0) continue;
        // A clash is reported, yet the pair is still appended; BlockTouch takes the first match,
        // so the record added earlier wins.
        for (const auto& [block, step] : blocks_[size_t(deck)])
            if (block == d.ownBlock)
                problems_.push_back("block " + std::to_string(block) + " of deck " + std::to_string(deck) +
                                    " has a touch of its own in two states");
        blocks_[size_t(deck)].emplace_back(d.ownBlock, d.blockTouch);
    }
}

const StateScript* StateRegistry::Find(int n) const {
    if (n < 0 || n >= kStateCount || count_[size_t(n)] == 0) return nullptr;
    return &records_[size_t(n)];
}

const DeckScript* StateRegistry::For(int n, int deckType) const {
    const StateScript* s = Find(n);
    // Deck -1, before the choice, reads deck 0's half.
    return s ? &s->deck[deckType > 0 ? 1 : 0] : nullptr;
}

Step StateRegistry::BlockTouch(int deckType, int block) const {
    for (const auto& [b, step] : blocks_[deckType > 0 ? 1 : 0])
        if (b == block) return step;
    return nullptr;
}

std::vector<std::string> StateRegistry::Problems() const {
    std::vector<std::string> out = problems_;
    for (int n = 0; n < kStateCount; ++n)
        if (count_[size_t(n)] == 0) out.push_back("state " + std::to_string(n) + " has no record");
    return out;
}

const StateRegistry& States() {
    static const StateRegistry registry = [] {
        StateRegistry r;
        RegisterStates00To08(r);
        RegisterStates09To15(r);
        RegisterStates16To23(r);
        RegisterStates24To31(r);
        RegisterStates32To38(r);
        RegisterStates39To46(r);
        RegisterStates47To53(r);
        RegisterStates54To63(r);
        return r;
    }();
    return registry;
}

}  // namespace duel
