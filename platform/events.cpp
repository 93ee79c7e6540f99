/*
 * Turns pointer events into button clicks, drags, holds and reports of touches that nothing
 * answered. One press is tracked at a time: Press takes its button and drag handler from the front
 * hit, and MoveTo, ReleaseAt and CancelPress decide from those fields what the press becomes.
 * Callbacks may disable or destroy what was pressed, so targets are looked up again before later
 * use.
 */
#include "platform/events.h"

#include <cmath>

#include "platform/log.h"

namespace pf {

std::vector<RaycastHit> EventSystem::RaycastAll(Vec2 screen) const { return Pick(screen, true); }

std::vector<RaycastHit> EventSystem::GraphicsAt(Vec2 screen) const { return Pick(screen, false); }

std::vector<RaycastHit> EventSystem::Pick(Vec2 screen, bool targetsOnly) const {
    std::vector<RaycastHit> hits;
    if (!root_) return hits;
    // Moves the origin to the canvas centre and turns y upwards: on a 720 x 1280 canvas, screen
    // (0, 0) becomes (-360, 640).
    const Vec3 world{screen.x - canvasSize_.x * 0.5f, canvasSize_.y * 0.5f - screen.y, 0};
    auto order = BuildDrawOrder(root_);
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        const Graphic* g = *it;
        if (targetsOnly && !g->raycastTarget) continue;
        const Mat34 m = g->GetNode()->WorldMatrix();
        // Invert the projected 2-D part; a squashed graphic (zero area) cannot be hit.
        const float a = m.m[0][0], b = m.m[0][1], c = m.m[1][0], d = m.m[1][1];
        const float det = a * d - b * c;
        if (std::fabs(det) < 1e-6f) continue;
        const float dx = world.x - m.m[0][3], dy = world.y - m.m[1][3];
        // With a scale of 2 and no rotation det is 4, so an offset of (10, -4) gives the local
        // point (5, -2).
        const Vec2 local{(d * dx - b * dy) / det, (-c * dx + a * dy) / det};
        if (g->Contains(local)) hits.push_back({g->GetNode()->GetRef(), g});
    }
    return hits;
}

// The nearest button wins even when disabled, so it hides an enabled one further up; callers test
// whether it is enabled.
Ref<Button> EventSystem::ButtonOf(const RaycastHit* hit) const {
    if (!hit || !hit->node) return {};
    for (Node* n = hit->node.get(); n; n = n->Parent())
        if (n->Get<Button>()) return n->GetComponentRef<Button>();
    return {};
}

void EventSystem::Process(const std::vector<PointerEvent>& events, double realTime) {
    now_ = realTime;
    for (const PointerEvent& e : events) {
        switch (e.kind) {
            case PointerEvent::Down: Press(e.pos); break;
            case PointerEvent::Move: MoveTo(e.pos); break;
            case PointerEvent::Up: ReleaseAt(e.pos); break;
            case PointerEvent::Cancel: CancelPress(); break;
        }
    }
    // Tested after the frame's events, so a hold also comes due in a frame without any, and a
    // press released in this frame shows nothing. The tiny slack accepts a sum of frame times that
    // rounds to just under the limit.
    if (down_ && holdPossible_ && !holdShown_ && !dragging_ && now_ - pressTime_ >= kHoldSeconds - 1e-9) {
        holdShown_ = true;
        reportDeferred_ = false;
        pressReported_ = true;  // a press that showed is never an unanswered touch
        Guard(log_, "hold", [&] { hold_->ShowHold(); });
    }
}

// The flag is cleared before the callback, so a shown hold ends once however often this is called.
void EventSystem::EndHold() {
    holdPossible_ = false;
    if (!holdShown_) return;
    holdShown_ = false;
    if (hold_) Guard(log_, "hold end", [&] { hold_->EndHold(); });
}

void EventSystem::ReportUnanswered() {
    if (pressReported_) return;
    pressReported_ = true;
    if (unanswered_) Guard(log_, "unanswered touch", [&] { unanswered_(pressPos_, pressHit_); });
}

void EventSystem::Press(Vec2 p) {
    if (down_) ReleaseAt(pos_);  // a second press without a release ends the first
    down_ = true;
    dragging_ = false;
    pos_ = pressPos_ = p;
    auto hits = RaycastAll(p);
    const RaycastHit* first = hits.empty() ? nullptr : &hits[0];
    pressButton_ = ButtonOf(first);
    dragNode_ = {};
    dragComponent_ = nullptr;
    // Climbs from the hit to the nearest enabled drag handler, passing over disabled ones. The
    // break leaves only the inner loop; the test on dragComponent_ stops the climb.
    if (first) {
        for (Node* n = first->node.get(); n && !dragComponent_; n = n->Parent())
            for (auto& c : n->Components())
                if (dynamic_cast<DragHandler*>(c.get()) && c->IsActiveAndEnabled()) {
                    dragNode_ = n->GetRef();
                    dragComponent_ = c.get();
                    break;
                }
    }
    pressHit_ = first ? first->node : NodeRef();
    pressReported_ = false;
    pressAnswers_ = dragComponent_ || (pressButton_ && pressButton_->IsActiveAndEnabled() && pressButton_->ListenerCount() > 0);
    pressTime_ = now_;
    holdShown_ = reportDeferred_ = false;
    holdPossible_ = false;
    if (pressButton_ && pressButton_->IsActiveAndEnabled())
        Guard(log_, "press on " + pressButton_->GetNode()->Name(), [&] { pressButton_->Pressed(); });
    // If CanHold faults, holdPossible_ keeps the false set above and the press goes on without a
    // hold.
    if (hold_) Guard(log_, "hold check", [&] { holdPossible_ = hold_->CanHold(p, pressHit_); });
    if (!dragComponent_ && !(pressButton_ && pressButton_->IsActiveAndEnabled())) {
        if (holdPossible_) reportDeferred_ = true;  // it may yet be a hold
        else ReportUnanswered();
    }
}

void EventSystem::MoveTo(Vec2 p) {
    const Vec2 delta = p - pos_;
    pos_ = p;
    if (!down_) return;
    // The handler must still exist and still be enabled.
    auto handler = [this]() -> DragHandler* {
        // dragComponent_ is a bare pointer that may be stale, so it is only compared with the
        // components the node still has.
        if (!dragNode_ || !dragComponent_) return nullptr;
        for (auto& c : dragNode_->Components())
            if (c.get() == dragComponent_ && c->IsActiveAndEnabled()) return dynamic_cast<DragHandler*>(c.get());
        return nullptr;
    };
    // The delta covers this move alone. Three moves of 4 pixels begin a drag at 12 with a delta of
    // 4; the whole way is the position less the press position.
    PointerData data{p, pressPos_, delta};
    if (!dragging_) {
        // Measured straight from the press, and exactly 10 is still no drag: (6, 8) stays a press,
        // (6, 9) goes on.
        if (Distance(p, pressPos_) <= kDragThreshold) return;
        if (holdPossible_ && !holdShown_) {  // the finger slid off before the hold showed
            holdPossible_ = false;
            if (reportDeferred_) {
                reportDeferred_ = false;
                ReportUnanswered();
            }
        }
        DragHandler* h = handler();
        // Without a handler the press keeps its button, so coming back to it before the release
        // still clicks.
        if (!h) return;
        EndHold();
        dragging_ = true;
        pressButton_ = {};
        Guard(log_, "drag begin", [&] { h->OnBeginDrag(data); });
    }
    // Looked up afresh, because OnBeginDrag may have disabled or removed the handler. The move
    // that begins a drag is also its first OnDrag.
    if (DragHandler* h = handler()) Guard(log_, "drag", [&] { h->OnDrag(data); });
}

void EventSystem::ReleaseAt(Vec2 p) {
    if (!down_) return;
    // A release at a new place counts as a move first, while down_ is still set. A press at (100,
    // 100) released at (100, 150) with no move between thus begins a drag and ends it there.
    if (Distance(p, pos_) > 0) MoveTo(p);
    down_ = false;
    pos_ = p;
    const bool held = holdShown_;
    EndHold();
    if (dragging_) return EndDrag(false);
    auto hits = RaycastAll(p);
    Ref<Button> released = ButtonOf(hits.empty() ? nullptr : &hits[0]);
    // The press is copied and its fields cleared before any callback runs, so a click listener
    // finds no press left over.
    Ref<Button> pressed = pressButton_;
    const bool draggable = dragComponent_ != nullptr;
    pressButton_ = {};
    dragNode_ = {};
    dragComponent_ = nullptr;
    if (held) return;  // a look at a card clicks nothing
    if (reportDeferred_) {
        reportDeferred_ = false;
        ReportUnanswered();
        return;
    }
    // A release elsewhere, or over a button disabled since the press, clicks nothing and reports
    // nothing.
    if (pressed && released == pressed && pressed->IsActiveAndEnabled()) {
        if (pressed->ListenerCount() == 0) ReportUnanswered();
        Guard(log_, "click on " + pressed->GetNode()->Name(), [&] { pressed->Click(); });
    } else if (draggable && !pressed) {
        ReportUnanswered();  // a card that wants a drag was only touched
    }
}

void EventSystem::EndDrag(bool cancelled) {
    dragging_ = false;
    Component* c = dragComponent_;
    NodeRef node = dragNode_;
    dragNode_ = {};
    dragComponent_ = nullptr;
    if (!c || !node) return;
    // A handler that is gone or disabled by now is not told of the end, though the drag is over
    // for this class either way.
    for (auto& own : node->Components())
        if (own.get() == c) {
            if (auto* h = dynamic_cast<DragHandler*>(c); h && c->IsActiveAndEnabled()) {
                PointerData data{pos_, pressPos_, {0, 0}, cancelled};
                Guard(log_, cancelled ? "drag cancel" : "drag end", [&] { h->OnEndDrag(data); });
            }
            break;
        }
}

// A cancelled press neither clicks nor reports an unanswered touch, even one that was deferred. A
// running drag ends at the last known position, marked as cancelled.
void EventSystem::CancelPress() {
    if (!down_) return;
    down_ = false;
    reportDeferred_ = false;
    EndHold();
    pressButton_ = {};
    if (dragging_) return EndDrag(true);
    dragNode_ = {};
    dragComponent_ = nullptr;
}

}  // namespace pf
