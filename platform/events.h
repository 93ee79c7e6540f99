// The pointer event system: raycasts, clicks and drags.
//
// A raycast at a point returns every shown graphic whose hit-target flag is on and whose rect
// contains the point, front to back in drawing order. A press goes to the first hit; its click
// handler is the nearest Button on that node or its ancestors, and a release over the same
// button, while it is enabled, clicks it. A press that then moves more than 10 canvas pixels
// begins a drag on the nearest enabled drag handler of the first hit, which then gets every move
// and the release; a drag cancels the click.
//
// A touch that nothing answers is reported, so that the game can show what it waits for: a press
// on no hit target, or on one with neither an enabled button nor an enabled drag handler (at the
// press); a press on a drag handler let go without a drag, or a click on a button with no
// listeners (at the release).
//
// A press held still on something the hold handler can show closer (a card) shows it once
// kHoldSeconds of real time have passed, and the release takes it away. A press the handler
// could hold reports its unanswered touch only when it ends without showing (at the release, or
// when the finger slides off first); a press that showed clicks nothing and is no unanswered
// touch. A shown hold that moves on into a drag is a drag: the showing ends as the drag begins.
#pragma once

#include <functional>
#include <vector>

#include "platform/node.h"
#include "platform/ui.h"

namespace pf {

struct PointerEvent {
    enum Kind { Down, Move, Up, Cancel } kind;
    Vec2 pos;  // canvas pixels, origin top left, y down; a Cancel ends where the pointer last was
};

struct RaycastHit {
    NodeRef node;
    const Graphic* graphic;
};

class Log;

// Shows what a held press is on, closer. Nothing it does may touch what the press is about.
class HoldHandler {
public:
    virtual ~HoldHandler() = default;
    // Asked at every press: whether there is something to show at `screen` (the press's first
    // hit is `hit`, none when it hit nothing). Remembers what it is.
    virtual bool CanHold(Vec2 screen, const NodeRef& hit) = 0;
    // The hold time has passed with the finger still down and not dragging.
    virtual void ShowHold() = 0;
    // The press that showed ends: released, turned into a drag, or ended by another press.
    virtual void EndHold() = 0;
};

class EventSystem {
public:
    static constexpr float kDragThreshold = 10.0f;
    static constexpr double kHoldSeconds = 0.45;

    EventSystem(Log& log, Vec2 canvasSize) : log_(log), canvasSize_(canvasSize) {}

    // The press position and the first hit there (none when it hit nothing).
    using UnansweredHandler = std::function<void(Vec2 position, const NodeRef& hit)>;

    void SetRoot(Node* root) { root_ = root; }
    void SetUnansweredHandler(UnansweredHandler h) { unanswered_ = std::move(h); }
    void SetHoldHandler(HoldHandler* h) { hold_ = h; }
    // Dispatches the pointer events of this frame, in order, then shows a hold whose time has
    // come. `realTime` is the unscaled time of the frame (holds do not stand still with the game).
    void Process(const std::vector<PointerEvent>& events, double realTime = 0);
    std::vector<RaycastHit> RaycastAll(Vec2 screen) const;
    // Every shown graphic whose rect holds the point, hit target or not, front to back.
    std::vector<RaycastHit> GraphicsAt(Vec2 screen) const;
    // The current press shows its hold.
    bool Holding() const { return holdShown_; }

    bool PointerDown() const { return down_; }
    // The current (or last) press: when it began (real time), and whether it was on something
    // that answers it (an enabled button with a listener, or a drag handler) or that the hold
    // handler can show.
    double PressTime() const { return pressTime_; }
    bool PressAnswers() const { return pressAnswers_; }
    bool PressHoldable() const { return holdPossible_; }
    Vec2 PointerPosition() const { return pos_; }
    bool Dragging() const { return dragging_; }

private:
    void Press(Vec2 p);
    void MoveTo(Vec2 p);
    void ReleaseAt(Vec2 p);
    void CancelPress();
    // The drag's handler, if it is still there and enabled, hears of its end at the pointer.
    void EndDrag(bool cancelled);
    Ref<Button> ButtonOf(const RaycastHit* hit) const;
    void ReportUnanswered();
    std::vector<RaycastHit> Pick(Vec2 screen, bool targetsOnly) const;
    // The press's hold, if it showed, ends; a press that could still hold no longer can.
    void EndHold();

    Log& log_;
    Vec2 canvasSize_;
    Node* root_ = nullptr;
    bool down_ = false;
    bool dragging_ = false;
    Vec2 pos_{}, pressPos_{};
    Ref<Button> pressButton_;
    NodeRef dragNode_;           // the node carrying the drag handler
    Component* dragComponent_ = nullptr;
    NodeRef pressHit_;          // the first hit of the press
    bool pressReported_ = false;
    bool pressAnswers_ = false;
    UnansweredHandler unanswered_;
    HoldHandler* hold_ = nullptr;
    double now_ = 0, pressTime_ = 0;
    bool holdPossible_ = false;   // the press is on something the hold handler can show
    bool holdShown_ = false;
    bool reportDeferred_ = false;  // the press's unanswered touch waits to see if it holds
};

}  // namespace pf
