// The seven managers of the duel and how they reach each other.
#pragma once

#include <vector>

#include "platform/node.h"

namespace pf {
class Engine;
}

namespace duel {

class ScGameManager;
class ScPopupManager;
class ScUIManager;
class ScAnimationManager;
class ScAssetManager;
class ScDataManager;
class ScSoundManager;
struct DuelTables;

// References to the managers; each manager keeps one, filled at wake-up.
struct Managers {
    pf::Engine* engine = nullptr;
    pf::Node* menu = nullptr;  // the controller object "Menu"
    ScGameManager* game = nullptr;
    ScPopupManager* popup = nullptr;
    ScUIManager* ui = nullptr;
    ScAnimationManager* animation = nullptr;
    ScAssetManager* assets = nullptr;
    ScDataManager* data = nullptr;
    ScSoundManager* sound = nullptr;
    const DuelTables* tables = nullptr;  // scene/duel.json
};

// The component on the controller object through which scene objects find the managers.
class ScController : public pf::ComponentOf<ScController> {
public:
    static constexpr const char* kTypeName = "ScController";
    const Managers* managers = nullptr;
};

// A card list holds handles to card objects in the order they joined.
using CardList = std::vector<pf::NodeRef>;

// A 2-D point of board space.
using Point = pf::Vec2;

}  // namespace duel
