// The buttons through which the player asks for what lies outside the running duel: on the title,
// continue the duel left unfinished or start afresh; in the pause menu, see the current step
// again. They only note the request; the app shell takes it after the frame and runs it (it
// replays the duel's input into a new game).
#pragma once

#include <vector>

#include <nlohmann/json.hpp>

#include "core/managers.h"

namespace duel {

class ShellButtons {
public:
    // Finds the title's offer and the menu's rows; a scene without them is a fault.
    void Awake(const Managers& m);
    // Shows or hides the title's offer to continue (the title screen shows it while it is up).
    void Offer(bool on);
    bool Offered() const;
    // The requests noted since the last call, oldest first.
    std::vector<nlohmann::json> Take();

private:
    Managers m;
    pf::NodeRef offer;
    std::vector<nlohmann::json> requests;
};

}  // namespace duel
