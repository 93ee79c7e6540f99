// Binding a script block to the script popup: what a touch on it does, and its first line.
#include "core/card_lists.h"
#include "core/duel_events.h"
#include "platform/engine.h"
#include "script/data_manager.h"
#include "script/popup_manager.h"

namespace duel {

void ScPopupManager::SetScript(int n) {
    pf::Button& b = *btn[0];
    b.RemoveAllListeners();
    // A few blocks end at their first touch with a step of the state that binds them; every other
    // touch advances through the block. Each listener keeps its own copy of the block key.
    if (std::function<void()> touch = events_.BlockTouch(n)) b.AddListener(std::move(touch));
    else b.AddListener([this, n] { NextPopupText(n); });
    SetScriptText(data_.GetPopupText(n, 0));
    nowScript = n;
    blockEnded = false;
}

}  // namespace duel
