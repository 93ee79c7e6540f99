// The tutorial as a whole: loads the scene and the data, checks the scene contract, makes and
// wakes the seven managers, and answers the automation's questions.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/managers.h"

namespace pf {
class Engine;
class SceneLoader;
class SpriteLibrary;
}  // namespace pf

namespace duel {

struct TutorialOptions {
    std::string dataDir;         // holds scene/ and art/
    std::optional<int> state;    // test mode: start at this state
    std::optional<int> deck;     // with this deck
};

class Tutorial {
public:
    Tutorial();
    ~Tutorial();
    // false with a one-line message naming the file, the object and what is wrong.
    bool Start(pf::Engine& engine, const TutorialOptions& options, std::string* error);

    pf::Node* Controller() const;
    const Managers& M() const { return managers_; }
    // Facts for the automation query: state, deck, life points, popups, script text, cards.
    nlohmann::json Facts() const;
    // Wait conditions: {"state": N}, {"popup": K}. false when the key is not one of them.
    bool Condition(const std::string& key, const nlohmann::json& value, bool& met, std::string* error) const;

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
    Managers managers_;
};

}  // namespace duel
