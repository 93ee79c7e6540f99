// Binding a script block to the script popup: what a touch on it does, and its first line.
#include "animation/animation_manager.h"
#include "core/game_manager.h"
#include "platform/engine.h"
#include "script/data_manager.h"
#include "script/popup_manager.h"

namespace duel {

void ScPopupManager::SetScript(int n) {
    pf::Button& b = *btn[0];
    b.RemoveAllListeners();
    ScGameManager& gm = *m.game;
    const bool deck1 = gm.IsDeck1();
    // Each listener keeps its own copy of the block key.
    auto advance = [this, n] { NextPopupText(n); };
    if (!deck1 && n == 6) {
        b.AddListener([this] { ShowPopup(ScConst::POPUP_PHASE, ScConst::END_PHASE); });
        b.AddListener([this] { popup->SetActive(true); });
        b.AddListener([&gm] { gm.NextState(); });
    } else if ((!deck1 && n == 10) || (deck1 && n == 13)) {
        b.AddListener([this] { popup->SetActive(false); });
        b.AddListener([&gm] { gm.NextState(); });
    } else if (!deck1 && n == 19) {
        b.AddListener([this] { ClosePopup(-1); });
        b.AddListener([this, &gm] {
            gm.Signalled(
                [this, &gm](pf::Observer o) {
                    return m.animation->Sacrifice(o, ScConst::COMPUTER, &gm.GetComputerCardList(), std::vector<int>{0, 0, 0},
                                                  0.5f);
                },
                nullptr, "block 19: the opponent discards");
        });
        b.AddListener([&gm] { gm.After(2000, [&gm] { gm.NextState(); }, "block 19: next state"); });
    } else if (deck1 && n == 22) {
        b.AddListener([&gm] { gm.After(0, [&gm] { gm.NextState(); }, "block 22: next state"); });
    } else {
        b.AddListener(advance);
    }
    SetScriptText(m.data->GetPopupText(n, 0));
    nowScript = n;
}

}  // namespace duel
