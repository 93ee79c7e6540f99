// What the app shell needs from a game: start it, name its controller node, report its facts.
#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/options.h"
#include "platform/engine.h"

namespace app {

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
};

// The game this build runs.
std::unique_ptr<GameHost> MakeGame();

}  // namespace app
