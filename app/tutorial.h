// The tutorial as a whole: loads the scene and the data, checks the scene contract, makes and
// wakes the seven managers, and answers the automation's questions.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>


namespace pf {
class Engine;
class Node;
class SceneLoader;
class SpriteLibrary;
}  // namespace pf

namespace duel {

class ScGameManager;
class ScUIManager;
class ScPopupManager;
class ScAnimationManager;
class ScDataManager;
class ScAssetManager;
class ScSoundManager;
struct DuelTables;

struct TutorialOptions {
    std::string dataDir;         // holds scene/ and art/
    std::optional<int> state;    // test mode: start at this state
    std::optional<int> deck;     // with this deck
    std::string settingsFile;    // where the player's settings are kept; empty: for this run only
    bool muted = false;          // no sound this run, whatever the setting says
};

class Tutorial {
public:
    Tutorial();
    ~Tutorial();
    // false with a one-line message naming the file, the object and what is wrong.
    bool Start(pf::Engine& engine, const TutorialOptions& options, std::string* error);

    pf::Node* Controller() const;
    // The managers, for tests and tools that look inside (after a successful Start).
    ScGameManager& Game();
    const ScGameManager& Game() const;
    ScUIManager& Board();
    ScPopupManager& Popups();
    const ScPopupManager& Popups() const;
    ScAnimationManager& Animation();
    ScDataManager& Data();
    ScAssetManager& Assets();
    ScSoundManager& Sound();
    pf::SpriteLibrary& Sprites();
    const DuelTables& Tables() const;
    // Facts for the automation query: state, deck, life points, popups, script text, cards.
    nlohmann::json Facts() const;
    // Wait conditions: {"state": N}, {"popup": K}. false when the key is not one of them.
    bool Condition(const std::string& key, const nlohmann::json& value, bool& met, std::string* error) const;
    // The automation's jump, {"state": N, "deck": D} (deck: the current one when left out):
    // test mode on and state N of deck D entered with its board rebuilt; the answer gets the
    // state and deck entered. false with a message for a state outside 0-63 or another deck.
    bool Jump(const nlohmann::json& cmd, nlohmann::json& answer, std::string* error);
    // The title's offer to continue a kept duel, and what the player asked of the shell.
    void OfferContinue(bool on);
    int BaseSpeed() const;
    void RunAtBaseSpeed(int base);  // for this run only: the stored setting stays
    std::vector<nlohmann::json> TakeRequests();
    // Each deck's lessons: [{"path": its walkthrough file, "states": [the state of each lesson]}].
    nlohmann::json Lessons() const;
    // Reads a jump command's state and deck (`currentDeck` when it names none).
    static bool ReadJump(const nlohmann::json& cmd, int currentDeck, int& state, int& deck, std::string* error);

private:
    struct Parts;
    // The steps of a start, in order; each false with a message.
    static bool LoadSounds(Parts& p, const std::string& dataDir, std::string* error);  // and the loader set up
    static bool LoadData(Parts& p, pf::Engine& engine, const std::string& sceneDir, std::string* error);
    static bool ReadCatalogue(Parts& p, const std::string& scenePath, std::string* error);  // assets, board slots
    // The managers made, joined and woken; the scene goes live.
    static bool MakeManagers(Parts& p, pf::Engine& engine, const TutorialOptions& o, const std::string& scenePath,
                             std::string* error);
    std::unique_ptr<Parts> parts_;
};

}  // namespace duel
