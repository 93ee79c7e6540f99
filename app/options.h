// The command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
    bool headless = false;
    std::optional<long> frames;  // stop after this many frames
    uint64_t seed = 1;
    double speed = 1.0;          // the global time scale at start
    bool mute = false;
    std::string font;            // a Hangul font file instead of the system's
    std::string trace;           // JSON Lines trace file
    std::string script;          // automation commands from a file
    std::string record;          // the session's input written as automation commands
    bool automation = false;     // automation commands from standard input
    std::string dataDir;         // where the duel's record is kept (the window's default: the user's)
    bool resume = false;         // continue the kept duel at start
    std::optional<int> state;    // test mode: start at this state
    std::optional<int> deck;     // test mode: with this deck
    bool help = false;
};

struct ParseResult {
    bool ok = true;
    std::string error;  // one line naming the bad flag or value
};

ParseResult ParseOptions(const std::vector<std::string>& args, Options& out);
// The files the options name that must be there at start (the --script file): false with a
// one-line message that says what to give instead.
bool CheckStartFiles(const Options& o, std::string* error);
// The flags that start the game as `o` does (seed, speed, test-mode state and deck), each with a
// leading space: what a replay of a recorded session needs besides its script.
std::string ReplayFlags(const Options& o);
std::string Usage();

}  // namespace app
