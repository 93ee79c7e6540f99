// Random input through the automation protocol, as a careless player and a tester would give it:
// taps anywhere and on named nodes, drags between random points and from hand cards to slots,
// presses left half-finished, the pause menu and its buttons, keys (T, and a jump typed with J
// among them), jumps into any state of either deck's duel, and a few broken command lines, from the title or
// from a test-mode jump into a state of either deck.
//
// After every command: the app answered once, the frames advanced exactly as the command asks,
// nothing was logged (no fault), no card is listed destroyed or twice, and time stands still
// exactly while the pause menu is shown. After every run a simple player (cancel a half-typed
// jump, touch the text, pick the deck, follow the arrows, touch what is touchable) must still
// play on to the victory of the deck being played (state 49 for deck 0, 63 for deck 1), which the
// simple player reaches from the title untouched; T is pressed in normal play too.
//
// Everything is seeded and goes through automation commands only, so a failing run is written
// out as a script that `tutorial --headless --script` replays exactly.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace monkey {

struct Config {
    uint64_t seed = 1;
    long events = 1000;  // random commands in all, over as many runs as it takes
    std::string dataDir;  // the build's data folder (scene, art, sound)
    // Where the simple player ends each deck's duel from the title (BuiltEnd), when the caller
    // knows it already: saves playing both whole duels first.
    std::optional<std::array<int, 2>> builtEnd;
};

// One run's start: the title, or a test-mode jump (`tutorial --state N --deck D`).
struct Start {
    std::optional<int> state, deck;
    std::string Flags() const;  // the command-line flags that start the same way
};

struct Outcome {
    bool ok = true;
    std::string failure;              // what went wrong, with the command it followed
    Start start;                      // of the failing run
    std::vector<std::string> replay;  // the failing run's commands, one automation line each
    int runs = 0;
    long events = 0;
    std::vector<int> ends;            // per run: the state where the simple player stopped
};

// Where a simple player stops when it plays from the title with nothing else going on, per deck
// (the end of the duel that is built), or -1 with `error` set when even that fails.
int BuiltEnd(const std::string& dataDir, int deck, std::string* error);

// Runs random sessions until `events` random commands have run or one fails.
Outcome Run(const Config& config, const std::function<void(const std::string&)>& progress = nullptr);

// One tutorial headless behind the automation layer, checked after every command as the random
// runs check it, for other sources of input (the event fuzzer). A failed check throws
// std::runtime_error saying what failed after which command.
class Session {
public:
    explicit Session(const std::string& dataDir, const Start& start = {});
    ~Session();
    // Sends one command that takes `frames` frames (-1 for a wait: as many as it answers); an
    // answer other than `expectOk` (when given) is a failure.
    nlohmann::json Send(const nlohmann::json& cmd, long frames, std::optional<bool> expectOk = true);
    // The game's facts as the query gives them, and the clock's time_scale.
    const nlohmann::json& Facts() const;
    // Where a player would touch now: the hand cards and their arrows' tips, both sides' slots,
    // the cards on the boards, in the computer's hand and in the grave, then those of NodeNames
    // and of the pause menu's other rows that are shown.
    std::vector<std::array<float, 2>> Places() const;
    // The nodes the random runs tap by name (not all exist in every state).
    static const std::vector<std::string>& NodeNames();
    bool QuitRequested() const;
    const std::vector<std::string>& Replay() const;  // the commands sent, one automation line each

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The replay file for a failed outcome: a comment with the command line and the failure, then
// the commands.
std::string ReplayText(const Outcome& o);

}  // namespace monkey
