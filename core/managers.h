// The seven managers of the duel and how they reach each other.
#pragma once

#include <vector>

#include "platform/node.h"

namespace pf {
class Engine;
}

namespace duel {

class CardLists;
class DuelEvents;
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
    CardLists* lists = nullptr;
    DuelEvents* events = nullptr;  // the duel, which hands reports to the current state
    ScPopupManager* popup = nullptr;
    ScUIManager* ui = nullptr;
    ScAnimationManager* animation = nullptr;
    ScAssetManager* assets = nullptr;
    ScDataManager* data = nullptr;
    ScSoundManager* sound = nullptr;
    const DuelTables* tables = nullptr;  // scene/duel.json
};

// A card list holds handles to card objects in the order they joined.
using CardList = std::vector<pf::NodeRef>;

// A 2-D point of board space.
using Point = pf::Vec2;

}  // namespace duel
