// The popup layer: nine popup types under one root, their contents and buttons, the script popup
// binding and the script advance.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "core/managers.h"
#include "core/sc_const.h"
#include "platform/scheduler.h"
#include "platform/ui.h"

namespace duel {

class ScPopupManager {
public:
    // Finds the popup root and the popup types, wires the deck choice, menu and restart buttons.
    void Awake(const Managers& m);

    // Shows popup type n (state: its content argument; 99 shows it over the popups already open).
    void ShowPopup(int n, int state);
    // -1 hides the root only; another n hides that type only (5 also sets the time scale to 1).
    void ClosePopup(int n);
    // A routine: waits f seconds, hides every popup type, shows type n and the root.
    pf::Routine DelayShowPopup(int n, float f);
    bool IsPopupActive() const;

    pf::Node* GetPopup() const { return popup.get(); }
    pf::Node* GetPopupType(int n) const;
    pf::Node* GetImgScaleUpCard() const { return imgScaleUpCard ? imgScaleUpCard->GetNode() : nullptr; }
    // The child "imgMark" of the scale-up card image (the highlight frame of the script advance).
    pf::Node* GetMark() const;

    // Binds script block n to the script popup and shows its first line.
    void SetScript(int n);
    int GetNowScript() const { return nowScript; }
    int GetTempIndex() const { return tempIndex; }
    // The text of the script line on screen.
    const std::string& ScriptText() const;
    // The popup types shown (type objects active, whatever the root), in type order.
    std::vector<int> ShownTypes() const;

    // ---- The procedures the end steps share (script_procedures.cpp) ----
    const Managers& M() const { return m; }
    // A touch-prompt marker under the popup root's child "UI" at p + (dx, dy), scale 1; kept as
    // the current advance's marker and appended to the temporary objects.
    pf::NodeRef TouchMarker(Point p, float dx, float dy);
    pf::NodeRef TempBorderCard() const { return tempBorderCard; }
    // The marker on the player's deck slot (under the board, sorting order 0), a temporary object.
    pf::NodeRef DeckMarker();
    // The player's slot s made touchable, its click listeners replaced by `listeners`, in order.
    void BoardSlotTouch(int s, const std::vector<std::function<void()>>& listeners);
    // Hand card i made touchable and given a button whose listeners are `listeners`, in order.
    void HandCardTouch(int i, const std::vector<std::function<void()>>& listeners);
    // The listed hand cards may be dragged, each onto its listed slot.
    void DragSetUp(const std::vector<int>& hand, const std::vector<Point>& origins, const std::vector<int>& slots);
    // Computer hand cards first .. first + count - 1 go face up to slots base, base - 1, ... after
    // 1.5 + 1.5 k seconds; their values count up as they arrive; after the last the computer's hand
    // is laid out for `sortCount` cards and `afterLast` runs.
    void ComputerSummonRun(int first, int count, int baseSlot, int sortCount, std::function<void()> afterLast = nullptr);
    // Arms the deck: the hand laid out for five, drawing allowed, the deck marker, and the deck
    // slot's listeners replaced by `before` followed by the draw of `cards` (three at 0.25 s),
    // whose continuation binds `nextBlock` and shows the script popup.
    void DeckDrawOnTouch(const std::vector<std::function<void()>>& before, std::vector<int> cards, int nextBlock);
    // A plain routine started on the popup manager: not registered, runs across state changes.
    pf::RoutineHandle StartPlain(pf::Routine r, const char* what = "routine");
    void HideMark();

private:
    // The script advance: the next line of block n, or the current state's end step.
    void NextPopupText(int n);
    void LineStep(int state, int lineIndex);   // the mark walking over the enlarged card
    void EndStep(int state, int n);            // the state's next step, by state number
    void SetScriptText(const std::string& s);
    void PlaceMark(float x, float y, float w, float h, bool show);

    Managers m;
    pf::NodeRef popup;
    std::array<pf::NodeRef, ScConst::POPUP_COUNT> popupType;
    std::array<pf::Ref<pf::Button>, 1> btn;
    std::array<pf::Ref<pf::Text>, 3> tx;
    pf::Ref<pf::Image> imgScaleUpCard;
    int tempIndex = 0;
    int nowScript = 0;
    pf::NodeRef tempBorderCard;


};

}  // namespace duel
