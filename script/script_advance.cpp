// The script advance: each touch on the script popup shows the next line of the bound block or,
// on its last line, hands the end of the block to the current state.
#include "core/card_lists.h"
#include "core/duel_events.h"
#include "platform/engine.h"
#include "script/data_manager.h"
#include "script/popup_manager.h"

namespace duel {

void ScPopupManager::NextPopupText(int n) {
    tempIndex = data_.GetPopupTextIndex(n, ScriptText());
    // A text not found in the block (-1) counts as the line before its first.
    if (!data_.IsLastPopupTextIndex(n, tempIndex)) {
        ++tempIndex;
        SetScriptText(data_.GetPopupText(n, tempIndex));
        events_.LineShown(tempIndex);
        return;
    }
    // A quick second touch before the end step hides the popup must not run it again.
    if (blockEnded) return;
    blockEnded = true;
    events_.LastLineTouched(n);
}

}  // namespace duel
