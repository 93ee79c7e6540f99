// The scene contract: every object the code looks up, checked once at start so that a missing
// name is reported then, with the file and the object, not discovered in the middle of a duel.
#include "core/scene_contract.h"

#include "core/card.h"
#include "platform/animator.h"
#include "platform/arrow.h"
#include "platform/audio_source.h"
#include "platform/grid_layout.h"
#include "platform/ui.h"

namespace duel {

namespace {

// What a looked-up object must carry; Any asks only that it exists. A new kind needs a case in
// both Has and KindName.
enum class Kind { Any, Image, Text, Button, Canvas, Camera, Audio, Animator, Grid, Arrow, Card };

// One row of a contract table. With "Phase" and "imgPhase/imgOut", Phase is found by name below
// the root and the path is then followed from it. Both strings empty mean the root itself, as in
// the first row of kCard.
struct Need {
    const char* under;  // "" = below the controller object, else a name found below it first
    const char* name;   // a name (depth first) or a path with '/'
    Kind kind;
};

// What the managers look up, in the order they do.
const Need kScene[] = {
    {"", "Game", Kind::Any},
    {"Game", "UI", Kind::Canvas},
    {"", "GameCamera", Kind::Camera},
    {"", "Title", Kind::Any},
    {"", "imgTitleBackground", Kind::Button},
    {"", "txTouch", Kind::Text},
    {"", "btnMenu", Kind::Button},
    {"", "imgGameBackground", Kind::Image},
    {"", "Board", Kind::Any},
    {"", "Players", Kind::Any},
    {"", "CardBoard", Kind::Any},
    {"Players", "ComputerTurn", Kind::Any},
    {"CardBoard", "ImgBoard_Player", Kind::Image},
    {"CardBoard", "ImgBoard_Computer", Kind::Image},
    {"CardBoard", "PlayerBatchCardLayout", Kind::Grid},
    {"CardBoard", "ComputerBatchCardLayout", Kind::Grid},
    {"", "Cards", Kind::Any},
    {"Cards", "playerCardLayout", Kind::Any},
    {"Cards", "computerCardLayout", Kind::Any},
    {"", "PlayerInfo", Kind::Any},
    {"", "ComputerInfo", Kind::Any},
    {"", "txPlayerHaveLP", Kind::Text},
    {"", "txComputerHaveLP", Kind::Text},
    {"", "txPlayerDamage_0", Kind::Text},
    {"", "txPlayerDamage_1", Kind::Text},
    {"", "txPlayerDamage_2", Kind::Text},
    {"", "txComputerDamage_0", Kind::Text},
    {"", "txComputerDamage_1", Kind::Text},
    {"", "txComputerDamage_2", Kind::Text},
    {"", "txTurn", Kind::Text},
    {"", "TouchArea", Kind::Any},
    {"TouchArea", "AttackPlayer", Kind::Button},
    {"TouchArea", "AttackComputer", Kind::Button},
    {"", "TitleBG", Kind::Image},
    {"", "GameBG", Kind::Image},
    {"", "txNow", Kind::Text},
    {"", "JumpEntry", Kind::Image},
    {"JumpEntry", "txJump", Kind::Text},
    {"", "Audio", Kind::Any},
    {"Audio", "BG", Kind::Audio},
    {"Audio", "SFX", Kind::Audio},
    {"", "Popup", Kind::Any},
    {"Popup", "UI", Kind::Any},
    {"", "Script", Kind::Button},
    {"Script", "txScript", Kind::Text},
    {"", "SelectDeck", Kind::Any},
    {"", "btnSelect_Y", Kind::Button},
    {"", "btnSelect_N", Kind::Button},
    {"", "Phase", Kind::Any},
    {"Phase", "txPhase", Kind::Text},
    {"Phase", "imgPhase", Kind::Image},
    {"Phase", "imgPhase/imgOut", Kind::Image},
    {"", "ScaleUp", Kind::Button},
    {"ScaleUp", "imgCard", Kind::Image},
    {"ScaleUp", "imgCard/imgMark", Kind::Image},
    {"", "Menu", Kind::Image},  // the pause menu, over everything, outside the popup root
    {"Menu", "btnMain", Kind::Button},
    {"Menu", "btnBack", Kind::Button},
    {"Menu", "btnQuit", Kind::Button},
    {"", "PlayerTurn", Kind::Any},
    {"PlayerTurn", "imgTurnBackground", Kind::Image},
    {"PlayerTurn", "imgTurnBackground/txPlayerTurn", Kind::Text},
    {"", "Restart", Kind::Any},
    {"Restart", "btnRestart", Kind::Button},
    {"", "CutIn", Kind::Animator},
    {"CutIn", "imgCutIn", Kind::Image},
};

// The card template's parts (paths from its root).
const Need kCard[] = {
    {"", "", Kind::Card},
    {"", "imgCard", Kind::Any},
    {"", "imgCard/imgFront", Kind::Canvas},
    {"", "imgCard/imgBack", Kind::Canvas},
    {"", "txAtk", Kind::Text},
    {"", "imgBG", Kind::Image},
    {"", "Arrow", Kind::Arrow},
};

// Tests for the component on the node itself. Card is the one kind that asks for two, the card
// component and an image, so a template root with only one of them fails.
bool Has(const pf::Node& n, Kind k) {
    switch (k) {
        case Kind::Any: return true;
        case Kind::Image: return n.Get<pf::Image>() != nullptr;
        case Kind::Text: return n.Get<pf::Text>() != nullptr;
        case Kind::Button: return n.Get<pf::Button>() != nullptr;
        case Kind::Canvas: return n.Get<pf::Canvas>() != nullptr;
        case Kind::Camera: return n.Get<pf::Camera>() != nullptr;
        case Kind::Audio: return n.Get<pf::AudioSource>() != nullptr;
        case Kind::Animator: return n.Get<pf::Animator>() != nullptr;
        case Kind::Grid: return n.Get<pf::GridLayout>() != nullptr;
        case Kind::Arrow: return n.Get<pf::CurvedArrow>() != nullptr;
        case Kind::Card: return n.Get<ScCard>() != nullptr && n.Get<pf::Image>() != nullptr;
    }
    // Reached only by a value outside the enum. The switch has no default, so a compiler that
    // warns about unhandled enumerators can point out a kind added without a case.
    return false;
}

// The words that complete "needs a ..." in the error text of CheckList, so they describe the
// component expected, not the object found.
const char* KindName(Kind k) {
    switch (k) {
        case Kind::Any: return "object";
        case Kind::Image: return "image";
        case Kind::Text: return "text";
        case Kind::Button: return "button";
        case Kind::Canvas: return "canvas";
        case Kind::Camera: return "camera";
        case Kind::Audio: return "audio source";
        case Kind::Animator: return "animator";
        case Kind::Grid: return "grid layout";
        case Kind::Arrow: return "arrow";
        case Kind::Card: return "image with a card component";
    }
    return "object";
}

// An empty name gives the root, a slash selects the path lookup, and anything else is searched by
// name. The result is null when nothing matches, which CheckList reports.
const pf::Node* Lookup(const pf::Node& root, const std::string& name) {
    if (name.empty()) return &root;
    return name.find('/') != std::string::npos ? root.FindPath(name) : root.Find(name);
}

// Walks the rows in order and stops at the first one that fails, so the error names one problem
// even if there are several. Parents listed before their children are therefore reported first: a
// scene without Popup fails on that row, not on UI below it. The error pointer must not be null;
// it is written only on failure.
bool CheckList(const pf::Node& root, const Need* needs, size_t count, const std::string& where, std::string* error) {
    for (size_t i = 0; i < count; ++i) {
        const Need& need = needs[i];
        const pf::Node* base = &root;
        if (*need.under) {
            base = root.Find(need.under);
            // Without this test the lookup below would dereference null. The message names the
            // parent, since the child cannot be searched for until the parent exists.
            if (!base) {
                *error = where + ": object \"" + need.under + "\" is missing";
                return false;
            }
        }
        const pf::Node* n = Lookup(*base, need.name);
        // The label shows where the search began: "Players" and "ComputerTurn" give
        // "Players/ComputerTurn", while a row without a parent gives the bare name. It is empty
        // only for the row that means the root, which then takes the node's own name.
        std::string label = std::string(*need.under ? std::string(need.under) + "/" : "") + need.name;
        if (label.empty()) label = root.Name();
        if (!n) {
            *error = where + ": object \"" + label + "\" is missing";
            return false;
        }
        // Existence is tested first because Has takes a reference. An object that is there with
        // the wrong component gets its own message, so the two mistakes can be told apart in the
        // scene file.
        if (!Has(*n, need.kind)) {
            *error = where + ": object \"" + label + "\" needs a " + KindName(need.kind);
            return false;
        }
    }
    return true;
}

}  // namespace

// Expects the controller object itself, as the rows of kScene are searched from it. Its name is
// tested first, so a wrong root is reported as such and not as a missing "Game", the first row.
bool CheckSceneContract(const pf::Node& menu, const std::string& file, std::string* error) {
    if (menu.Name() != "Menu") {
        *error = file + ": the root object must be the controller object \"Menu\", not \"" + menu.Name() + "\"";
        return false;
    }
    // The count comes from the array, so a row added to the table is checked with no other change.
    return CheckList(menu, kScene, std::size(kScene), file, error);
}

// Runs the same check with the template's root as the starting point. The template's name goes
// into the prefix, so a failure reads as the file, the template, then the part, such as object
// "txAtk" needs a text.
bool CheckCardTemplate(const pf::Node& card, const std::string& file, std::string* error) {
    return CheckList(card, kCard, std::size(kCard), file + ": template \"" + card.Name() + "\"", error);
}

}  // namespace duel
