// The debug jump typed at run time: J, the state's number (one or two digits), Enter. D switches
// the deck, Backspace takes a digit back, Escape cancels. While it is open every key is its own.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace duel {

// Why a jump (typed, asked through the automation or given at start) may not go to `state` with
// `deck` (0 or 1), or empty when it may: past deck 0's victory there is nothing of its duel to
// play, the board would stay empty. The state is one of 0 to 63.
std::string JumpRefusal(int state, int deck);

class JumpEntry {
public:
    struct Target {
        int state = 0, deck = 0;
    };

    // Takes the keys of one frame, in order; `deck` is the deck a new entry starts with. Returns
    // whether the entry was open for any of them (they were typed into it, not debug keys). An
    // entry finished with Enter leaves its target for TakeRequest.
    bool Take(const std::vector<int>& keys, int deck);
    bool IsOpen() const { return open_; }
    std::optional<Target> TakeRequest();
    void Close();
    // What the overlay shows while the entry is open.
    std::string Text() const;
    // Every text the overlay can show, for the font check.
    static std::string Labels();

private:
    bool open_ = false;
    std::string digits_;
    int deck_ = 0;
    // Why the number typed was refused, for the overlay: no state, or past the deck's duel.
    enum class Refused { No, NoState, PastDeck0 } refused_ = Refused::No;
    std::optional<Target> request_;
};

}  // namespace duel
