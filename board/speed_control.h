// The duel's speed as the player sets it. A control on the game screen sets the base speed, 1x
// or 2x, remembered in the player's settings. A finger held on the screen while the tutorial
// waits for nothing from the player plays the duel three times faster, until it is lifted or the
// player is asked to act (a prompt, the script box, a card to drag). A finger held on a card shows
// the card enlarged instead and does not speed up: one hold, one meaning. A hold clicks nothing
// and is no wrong touch: it can only begin where nothing is awaited, so nothing nudges.
//
// The factors multiply on the clock (pf::TimeScale): the debug keys' and --speed's factor, the
// base, the hold; the pause menu holds it at 0 and gives it back as it was.
#pragma once

#include <nlohmann/json.hpp>

#include "platform/engine.h"
#include "platform/node.h"
#include "platform/settings.h"

namespace duel {

class ScPopupManager;
class ScUIManager;

class SpeedControl {
public:
    SpeedControl(pf::Engine& engine, pf::Node& menu, ScPopupManager& popup, ScUIManager& ui)
        : engine_(engine), menu_(menu), popup_(popup), ui_(ui) {}
    SpeedControl(const SpeedControl&) = delete;
    SpeedControl& operator=(const SpeedControl&) = delete;
    static constexpr double kHoldFactor = 3;
    // Real seconds a finger stays down before it speeds up: a tap never does.
    static constexpr double kHoldSeconds = 0.3;
    // The setting's key; it holds 1 or 2 (anything else reads as 1).
    static constexpr const char* kSettingKey = "speed";

    // Finds the control "btnSpeed" and its pictures, reads the remembered base speed from
    // `settings` (kept alive by the caller) and sets it on the clock.
    void Awake(pf::UserSettings& settings);
    // After every frame: begins or ends the hold's speed-up, for the frames that follow.
    void LateUpdate();

    int Base() const { return base; }
    // Sets the base speed (1 or 2), remembers it, and shows it on the control.
    void SetBase(int b);
    // Runs at base speed b (1 or 2) and shows it, without remembering it.
    void RunAt(int b);
    bool Holding() const { return holding; }
    // For the automation query: {"base": B, "hold": H, "debug": the debug keys' and --speed's factor}.
    nlohmann::json Fact() const;

private:
    void Show();
    void SetHold(bool on, const char* why);

    pf::Engine& engine_;
    pf::Node& menu_;
    ScPopupManager& popup_;
    ScUIManager& ui_;
    pf::UserSettings* settings = nullptr;
    pf::NodeRef button, picture1, picture2, pictureHold;
    int base = 1;
    bool holding = false;
    double spentPress = -1;  // the press (by its start time) that a prompt ended: it speeds no more
};

}  // namespace duel
