// The popup layer: nine popup types under one root, their contents and buttons, the script popup
// binding and the script advance.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "core/duel_types.h"
#include "core/sc_const.h"
#include "platform/scheduler.h"
#include "platform/ui.h"

namespace pf {
class Engine;
}

namespace duel {

class DuelEvents;
class ScAssetManager;
class ScSoundManager;
class ScDataManager;

struct MarkPlace;

class ScPopupManager {
public:
    ScPopupManager(pf::Engine& engine, pf::Node& menu, DuelEvents& events, ScAssetManager& assets, ScSoundManager&
                   sound, ScDataManager& data)
        : engine_(engine), menu_(menu), events_(events), assets_(assets), sound_(sound), data_(data) {}
    ScPopupManager(const ScPopupManager&) = delete;
    ScPopupManager& operator=(const ScPopupManager&) = delete;
    // Finds the popup root and the popup types, wires the deck choice, menu and restart buttons.
    void Awake();
    // The texts the popups write themselves (phase names, turn banners), for the font check.
    static std::string FixedLabels();

    // Shows popup type n (state: its content argument; 99 shows it over the popups already open).
    // The pause menu (5) is shown over everything, hides nothing and sets the time scale to 0;
    // no other popup hides it.
    void ShowPopup(int n, int state);
    // -1 hides the root only; another n hides that type only (5 also sets the time scale to 1).
    void ClosePopup(int n);
    // A routine: waits f seconds, hides every popup type but the menu, shows type n and the root.
    pf::Routine DelayShowPopup(int n, float f);
    bool IsPopupActive() const;
    // The popup layer as at wake-up, for a jump into a state: every type hidden (the menu is
    // closed first), no block bound, no script text, the highlight frame hidden.
    void Reset();
    // The pause menu is on screen (and time stands still).
    bool IsMenuOpen() const;

    pf::Node* GetPopup() const { return popup.get(); }
    pf::Node* GetPopupType(int n) const;
    pf::Node* GetImgScaleUpCard() const { return imgScaleUpCard ? imgScaleUpCard->GetNode() : nullptr; }
    // The child "imgMark" of the scale-up card image (the highlight frame of the script advance).
    pf::Node* GetMark() const;

    // Binds script block n to the script popup and shows its first line.
    void SetScript(int n);
    int GetNowScript() const { return nowScript; }
    // The text of the script line on screen.
    const std::string& ScriptText() const;
    // The popup types shown (type objects active, whatever the root), in type order.
    std::vector<int> ShownTypes() const;

    // The highlight frame on the enlarged card moved to a place (and shown when `show`).
    void PlaceMark(const MarkPlace& place, bool show);

private:
    // The script advance: the next line of block n, or, on its last line, the end of the block,
    // which the current state's record takes over. A binding ends its block once: a second touch
    // on its last line does nothing.
    void NextPopupText(int n);
    void SetScriptText(const std::string& s);
    void HidePopupTypes();  // every type but the pause menu
    // The menu's sound row as the setting is: its label, its icon, and dimmed in a muted run.
    void ShowSoundRow();

    pf::Engine& engine_;
    pf::Node& menu_;
    DuelEvents& events_;
    ScAssetManager& assets_;
    ScSoundManager& sound_;
    ScDataManager& data_;
    pf::NodeRef popup;
    std::array<pf::NodeRef, ScConst::POPUP_COUNT> popupType;
    std::array<pf::Ref<pf::Button>, 1> btn;
    std::array<pf::Ref<pf::Text>, 3> tx;
    pf::Ref<pf::Image> imgScaleUpCard;
    pf::NodeRef soundRow;
    int tempIndex = 0;
    int nowScript = 0;
    bool blockEnded = false;  // the bound block's last line has been touched

};

}  // namespace duel
