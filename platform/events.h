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
#pragma once

#include <functional>
#include <vector>

#include "platform/node.h"
#include "platform/ui.h"

namespace pf {

struct PointerEvent {
    enum Kind { Down, Move, Up } kind;
    Vec2 pos;  // canvas pixels, origin top left, y down
};

struct RaycastHit {
    NodeRef node;
    const Graphic* graphic;
};

class Log;

class EventSystem {
public:
    static constexpr float kDragThreshold = 10.0f;

    EventSystem(Log& log, Vec2 canvasSize) : log_(log), canvasSize_(canvasSize) {}

    // The press position and the first hit there (none when it hit nothing).
    using UnansweredHandler = std::function<void(Vec2 position, const NodeRef& hit)>;

    void SetRoot(Node* root) { root_ = root; }
    void SetUnansweredHandler(UnansweredHandler h) { unanswered_ = std::move(h); }
    // Dispatches the pointer events of this frame, in order.
    void Process(const std::vector<PointerEvent>& events);
    std::vector<RaycastHit> RaycastAll(Vec2 screen) const;

    bool PointerDown() const { return down_; }
    Vec2 PointerPosition() const { return pos_; }
    bool Dragging() const { return dragging_; }

private:
    void Press(Vec2 p);
    void MoveTo(Vec2 p);
    void ReleaseAt(Vec2 p);
    Ref<Button> ButtonOf(const RaycastHit* hit) const;
    void ReportUnanswered();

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
    UnansweredHandler unanswered_;
};

}  // namespace pf
