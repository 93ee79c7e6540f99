#include "platform/events.h"

#include <cmath>

#include "platform/log.h"

namespace pf {

std::vector<RaycastHit> EventSystem::RaycastAll(Vec2 screen) const {
    std::vector<RaycastHit> hits;
    if (!root_) return hits;
    const Vec3 world{screen.x - canvasSize_.x * 0.5f, canvasSize_.y * 0.5f - screen.y, 0};
    auto order = BuildDrawOrder(root_);
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        const Graphic* g = *it;
        if (!g->raycastTarget) continue;
        const Mat34 m = g->GetNode()->WorldMatrix();
        // Invert the projected 2-D part; a squashed graphic (zero area) cannot be hit.
        const float a = m.m[0][0], b = m.m[0][1], c = m.m[1][0], d = m.m[1][1];
        const float det = a * d - b * c;
        if (std::fabs(det) < 1e-6f) continue;
        const float dx = world.x - m.m[0][3], dy = world.y - m.m[1][3];
        const Vec2 local{(d * dx - b * dy) / det, (-c * dx + a * dy) / det};
        if (g->Contains(local)) hits.push_back({g->GetNode()->GetRef(), g});
    }
    return hits;
}

Ref<Button> EventSystem::ButtonOf(const RaycastHit* hit) const {
    if (!hit || !hit->node) return {};
    for (Node* n = hit->node.get(); n; n = n->Parent())
        if (n->Get<Button>()) return n->GetComponentRef<Button>();
    return {};
}

void EventSystem::Process(const std::vector<PointerEvent>& events) {
    for (const PointerEvent& e : events) {
        switch (e.kind) {
            case PointerEvent::Down: Press(e.pos); break;
            case PointerEvent::Move: MoveTo(e.pos); break;
            case PointerEvent::Up: ReleaseAt(e.pos); break;
        }
    }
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
    if (!dragComponent_ && !(pressButton_ && pressButton_->IsActiveAndEnabled())) ReportUnanswered();
}

void EventSystem::MoveTo(Vec2 p) {
    const Vec2 delta = p - pos_;
    pos_ = p;
    if (!down_) return;
    // The handler must still exist and still be enabled.
    auto handler = [this]() -> DragHandler* {
        if (!dragNode_ || !dragComponent_) return nullptr;
        for (auto& c : dragNode_->Components())
            if (c.get() == dragComponent_ && c->IsActiveAndEnabled()) return dynamic_cast<DragHandler*>(c.get());
        return nullptr;
    };
    PointerData data{p, pressPos_, delta};
    if (!dragging_) {
        if (Distance(p, pressPos_) <= kDragThreshold) return;
        DragHandler* h = handler();
        if (!h) return;
        dragging_ = true;
        pressButton_ = {};
        Guard(log_, "drag begin", [&] { h->OnBeginDrag(data); });
    }
    if (DragHandler* h = handler()) Guard(log_, "drag", [&] { h->OnDrag(data); });
}

void EventSystem::ReleaseAt(Vec2 p) {
    if (!down_) return;
    if (Distance(p, pos_) > 0) MoveTo(p);
    down_ = false;
    pos_ = p;
    if (dragging_) {
        dragging_ = false;
        if (dragNode_ && dragComponent_)
            for (auto& c : dragNode_->Components())
                if (c.get() == dragComponent_) {
                    if (!c->IsActiveAndEnabled()) break;
                    if (auto* h = dynamic_cast<DragHandler*>(c.get())) {
                        PointerData data{p, pressPos_, {0, 0}};
                        Guard(log_, "drag end", [&] { h->OnEndDrag(data); });
                    }
                    break;
                }
        dragNode_ = {};
        dragComponent_ = nullptr;
        return;
    }
    auto hits = RaycastAll(p);
    Ref<Button> released = ButtonOf(hits.empty() ? nullptr : &hits[0]);
    Ref<Button> pressed = pressButton_;
    const bool draggable = dragComponent_ != nullptr;
    pressButton_ = {};
    dragNode_ = {};
    dragComponent_ = nullptr;
    if (pressed && released == pressed && pressed->IsActiveAndEnabled()) {
        if (pressed->ListenerCount() == 0) ReportUnanswered();
        Guard(log_, "click on " + pressed->GetNode()->Name(), [&] { pressed->Click(); });
    } else if (draggable && !pressed) {
        ReportUnanswered();  // a card that wants a drag was only touched
    }
}

}  // namespace pf
