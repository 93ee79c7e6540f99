// What the app shell needs from a game: start it, name its controller node, report its facts.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/options.h"
#include "platform/engine.h"

namespace app {

// Where the game stands, as the app shell watches it after every frame to keep the duel's record.
struct GameProgress {
    int state = 0;
    bool settled = false;    // the state's entry has run (the automation's state condition holds)
    int deck = -1;           // -1 before the deck choice
    bool testMode = false;
    bool menuOpen = false;   // the pause menu is shown
    bool victory = false;    // the deck's last state
};

struct GameContext {
    const Options& options;
    std::string dataDir;  // the scene data and generated art
};

class GameHost {
public:
    virtual ~GameHost() = default;
    // Loads the scene and wakes the game up. false with a one-line message on failure.
    virtual bool Start(pf::Engine& engine, const GameContext& ctx, std::string* error) = 0;
    // The node that automation paths start from.
    virtual pf::Node* Controller() const = 0;
    // Adds the game's facts to an automation query answer.
    virtual void AddFacts(nlohmann::json&) const {}
    // Evaluates a game-specific wait condition ({"state": N}, {"popup": K}). Returns false when
    // the condition is not one the game knows; sets `met` otherwise.
    virtual bool CheckCondition(const std::string& key, const nlohmann::json& value, bool& met, std::string* error) const {
        return false;
    }
    // The jump command ({"cmd":"jump", ...}): enters a state at once, between frames, and adds
    // what it entered to the answer. false with a message when it cannot.
    virtual bool Jump(const nlohmann::json& cmd, nlohmann::json& answer, std::string* error) {
        *error = "this game has no jump";
        return false;
    }
    virtual GameProgress Progress() const { return {}; }
    // Shows or hides the title's offer to continue the duel left unfinished.
    virtual void OfferContinue(bool) {}
    // What the player asked of the shell since the last call, as commands the shell runs
    // between frames: {"cmd":"resume"}, {"cmd":"rewind"}, {"cmd":"lesson",...}, and
    // {"cmd":"title"} when the pause menu's way back to the title was touched.
    virtual std::vector<nlohmann::json> TakeRequests() { return {}; }
    // Each deck's lessons: [{"path": the input file that leads to them, "states": [...]}].
    virtual nlohmann::json Lessons() const { return nlohmann::json::array(); }
    // The player's base speed the game runs at (1 or 2), and running at a given one without
    // remembering it: a replay runs at the speed its duel started with, whatever is stored now.
    virtual int BaseSpeed() const { return 1; }
    virtual void RunAtBaseSpeed(int) {}
};

// The game this build runs.
std::unique_ptr<GameHost> MakeGame();

}  // namespace app
