/*
 * Each starter captures the property's present value in a Tween and Add puts it in one list.
 * Update then advances the list: Progress turns elapsed time into an eased fraction, and Apply
 * sets the property that far between start and end. Ending a tween only marks it finished, and the
 * entry is removed at the end of Update, so callbacks may start, complete or kill tweens while the
 * list is being walked. Handles hold weak pointers, so calls on a removed tween do nothing.
 */
#include "platform/tween.h"

#include <algorithm>
#include <cmath>

#include "platform/clock.h"
#include "platform/ui.h"

namespace pf {

// The Out eases start fast and slow down towards 1: at t = 0.5, OutQuad gives 0.5 * 1.5 = 0.75 and
// OutQuart 1 - 0.0625 = 0.9375.
float Evaluate(Ease e, float t) {
    t = Clamp01(t);
    switch (e) {
        case Ease::Linear: return t;
        case Ease::OutQuad: return t * (2 - t);
        case Ease::OutQuart: {
            float u = 1 - t;
            return 1 - u * u * u * u;
        }
    }
    return t;
}

TweenHandle& TweenHandle::SetEase(Ease e) {
    if (auto t = t_.lock()) t->ease = e;
    return *this;
}
TweenHandle& TweenHandle::SetLoops(int loops, bool yoyo) {
    if (auto t = t_.lock()) {
        // A count of 0 or less plays once, as Progress needs a last loop to stop in.
        t->loops = std::max(1, loops);
        t->yoyo = yoyo;
    }
    return *this;
}
TweenHandle& TweenHandle::OnComplete(std::function<void()> fn) {
    if (auto t = t_.lock()) t->onComplete = std::move(fn);
    return *this;
}
TweenHandle& TweenHandle::GiveWay() {
    if (auto t = t_.lock()) t->givesWay = true;
    return *this;
}
bool TweenHandle::IsPlaying() const {
    auto t = t_.lock();
    return t && !t->finished;
}

static void Set3(float* d, Vec3 v) {
    d[0] = v.x;
    d[1] = v.y;
    d[2] = v.z;
}
static void Set4(float* d, Color c) {
    d[0] = c.r;
    d[1] = c.g;
    d[2] = c.b;
    d[3] = c.a;
}

TweenHandle TweenSystem::Add(std::shared_ptr<Tween> t) {
    // Update skips the tween until its frame number is past this one.
    t->madeFrame = frame_;
    tweens_.push_back(t);
    return TweenHandle(t);
}

static std::shared_ptr<Tween> Make(Node* n, Tween::Prop p, double duration, Ease e) {
    auto t = std::make_shared<Tween>();
    t->node = n ? n->GetRef() : NodeRef();
    t->prop = p;
    t->duration = duration;
    t->ease = e;
    return t;
}

TweenHandle TweenSystem::MoveLocal(Node* n, Vec3 to, double duration, Ease e) {
    // The empty handle returned for null accepts the fluent calls and ignores them.
    if (!n) return {};
    auto t = Make(n, Tween::Prop::LocalPosition, duration, e);
    Set3(t->from, n->LocalPosition());
    Set3(t->to, to);
    return Add(t);
}

TweenHandle TweenSystem::MoveAnchored(Node* n, Vec2 to, double duration, Ease e) {
    if (!n) return {};
    auto t = Make(n, Tween::Prop::AnchoredPosition, duration, e);
    Set3(t->from, Vec3(n->AnchoredPosition()));
    Set3(t->to, Vec3(to));
    return Add(t);
}

TweenHandle TweenSystem::RotateLocal(Node* n, Vec3 toEuler, double duration, Ease e) {
    if (!n) return {};
    auto t = Make(n, Tween::Prop::Rotation, duration, e);
    Vec3 from = n->LocalEulerRead();
    Set3(t->from, from);
    const float f[3] = {from.x, from.y, from.z};
    const float g[3] = {toEuler.x, toEuler.y, toEuler.z};
    // Stores the end as start plus the shorter turn, so it may lie outside 0 to 360. From 350 to
    // 10, d = -340 becomes 20 and the end 370: the tween turns 20 degrees forward instead of 340
    // back.
    for (int i = 0; i < 3; ++i) {
        float d = WrapDegrees(g[i]) - f[i];
        if (d > 180.0f) d -= 360.0f;
        if (d < -180.0f) d += 360.0f;
        t->to[i] = f[i] + d;
    }
    return Add(t);
}

TweenHandle TweenSystem::ScaleLocal(Node* n, Vec3 to, double duration, Ease e) {
    if (!n) return {};
    auto t = Make(n, Tween::Prop::Scale, duration, e);
    Set3(t->from, n->LocalScale());
    Set3(t->to, to);
    return Add(t);
}

TweenHandle TweenSystem::FadeImage(Image* img, Color to, double duration, Ease e) {
    if (!img) return {};
    auto t = Make(img->GetNode(), Tween::Prop::ImageColor, duration, e);
    Set4(t->from, img->color);
    Set4(t->to, to);
    return Add(t);
}

TweenHandle TweenSystem::FadeText(Text* txt, Color to, double duration, Ease e) {
    if (!txt) return {};
    auto t = Make(txt->GetNode(), Tween::Prop::TextColor, duration, e);
    Set4(t->from, txt->color);
    Set4(t->to, to);
    return Add(t);
}

TweenHandle TweenSystem::Value(Node* owner, float from, float to, double duration, std::function<void(float)> set,
                               Ease e) {
    // Apply calls `set` without checking it, so a tween without one must not be made.
    if (!owner || !set) return {};
    auto t = Make(owner, Tween::Prop::Value, duration, e);
    t->from[0] = from;
    t->to[0] = to;
    t->set = std::move(set);
    return Add(t);
}

void TweenSystem::Apply(Tween& t, float k) {
    Node* n = t.node.get();
    if (!n) return;
    float v[4];
    for (int i = 0; i < 4; ++i) v[i] = Lerp(t.from[i], t.to[i], k);
    // Kept for Holds, which compares it with the property before the next step.
    std::copy(v, v + 4, t.last);
    t.applied = true;
    switch (t.prop) {
        case Tween::Prop::LocalPosition: n->SetLocalPosition({v[0], v[1], v[2]}); break;
        case Tween::Prop::AnchoredPosition: n->SetAnchoredPosition({v[0], v[1]}); break;
        case Tween::Prop::Rotation: n->SetLocalEuler({v[0], v[1], v[2]}); break;
        case Tween::Prop::Scale: n->SetLocalScale({v[0], v[1], v[2]}); break;
        case Tween::Prop::ImageColor:
            // The tween keeps only the node, so the component is looked up on each update and
            // skipped if the node has none.
            if (auto* img = n->Get<Image>()) img->color = {v[0], v[1], v[2], v[3]};
            break;
        case Tween::Prop::TextColor:
            if (auto* txt = n->Get<Text>()) txt->color = {v[0], v[1], v[2], v[3]};
            break;
        case Tween::Prop::Value: t.set(v[0]); break;
    }
}

bool TweenSystem::Holds(const Tween& t) {
    const Node* n = t.node.get();
    // Before the first Apply there is nothing to compare with, so a change made by then does not
    // end the tween.
    if (!n || !t.applied) return true;
    float now[4] = {};
    int count = 3;
    auto put3 = [&now](Vec3 p) { Set3(now, p); };
    switch (t.prop) {
        case Tween::Prop::LocalPosition: put3(n->LocalPosition()); break;
        case Tween::Prop::AnchoredPosition: put3(Vec3(n->AnchoredPosition())); break;
        // The comparison needs the angles as they were set: RotateLocal can go past 360, and 370
        // read back as 10 would count as a change by someone else.
        case Tween::Prop::Rotation: put3(n->LocalEuler()); break;
        case Tween::Prop::Scale: put3(n->LocalScale()); break;
        case Tween::Prop::ImageColor:
            if (auto* img = n->Get<Image>()) Set4(now, img->color);
            count = 4;
            break;
        case Tween::Prop::TextColor:
            if (auto* txt = n->Get<Text>()) Set4(now, txt->color);
            count = 4;
            break;
        // A setter's value cannot be read back, so GiveWay has no effect on a Value tween.
        case Tween::Prop::Value: return true;
    }
    for (int i = 0; i < count; ++i)
        if (std::fabs(now[i] - t.last[i]) > 1e-4f) return false;
    return true;
}

// Where a tween stands after `elapsed` seconds: the eased fraction of the way from start to end.
static float Progress(const Tween& t, double elapsed, bool& done) {
    const double total = t.duration * t.loops;
    // The epsilon lets a tween end on the frame that reaches its total, even if the summed steps
    // fall a hair short of it.
    done = elapsed + kTimeEpsilon >= total;
    // Avoids dividing by zero. Such a tween is done on its first update, at its end value, or back
    // at its start if a yoyo has an even number of loops.
    if (t.duration <= 0) {
        return (t.yoyo && t.loops % 2 == 0) ? 0.0f : 1.0f;
    }
    if (done) elapsed = total;
    int loop = int(elapsed / t.duration);
    double local = elapsed - loop * t.duration;
    // At the total the division gives one loop too many, which would restart at 0. With duration
    // 0.5 and two yoyo loops, elapsed 1.0 gives loop 2; it becomes loop 1 with local 0.5, the end
    // of the way back, so the fraction is 0.
    if (loop >= t.loops) {
        loop = t.loops - 1;
        local = t.duration;
    }
    float f = Evaluate(t.ease, float(local / t.duration));
    // A yoyo's odd loops play the way back.
    if (t.yoyo && loop % 2 == 1) f = Evaluate(t.ease, float(1.0 - local / t.duration));
    return f;
}

void TweenSystem::Update(double dt, uint64_t frame) {
    frame_ = frame;
    // Tweens that callbacks add during this pass lie beyond `n` and wait for the next Update.
    const size_t n = tweens_.size();
    for (size_t i = 0; i < n; ++i) {
        // A copy of the pointer, not a reference into the list: a callback may add a tween and
        // make the vector reallocate.
        auto t = tweens_[i];
        if (t->finished) continue;
        // A tween whose node is gone ends without its onComplete, as does one that gives way
        // below.
        if (!t->node) {
            t->finished = true;
            continue;
        }
        if (frame <= t->madeFrame) continue;
        if (t->givesWay && !Holds(*t)) {
            t->finished = true;
            continue;
        }
        t->elapsed += dt;
        bool done = false;
        float k = Progress(*t, t->elapsed, done);
        Apply(*t, k);
        if (done) {
            // Marked before the callback, so a Complete called from inside it does not finish this
            // tween again.
            t->finished = true;
            if (t->onComplete) t->onComplete();
        }
    }
    std::erase_if(tweens_, [](auto& t) { return t->finished; });
}

// The final value is that of the last loop, so a tween with SetLoops(2, true) jumps back to its
// start. The size is read again on each pass, so a tween of this node started by an onComplete is
// completed in the same call.
void TweenSystem::Complete(const Node* n) {
    for (size_t i = 0; i < tweens_.size(); ++i) {
        auto t = tweens_[i];
        if (t->finished || !t->node.Is(n)) continue;
        bool done = false;
        Apply(*t, Progress(*t, t->duration * t->loops, done));
        t->finished = true;
        if (t->onComplete) t->onComplete();
    }
}

// No onComplete runs. The entries stay listed until the next Update, but IsTweening and IsPlaying
// ignore them at once.
void TweenSystem::Kill(const Node* n) {
    for (auto& t : tweens_)
        if (t->node.Is(n)) t->finished = true;
}

bool TweenSystem::IsTweening(const Node* n) const {
    for (auto& t : tweens_)
        if (!t->finished && t->node.Is(n)) return true;
    return false;
}

// The node is checked too, because a tween whose node was destroyed is not marked finished until
// the next Update.
int TweenSystem::ActiveCount() const {
    int c = 0;
    for (auto& t : tweens_)
        if (!t->finished && t->node) ++c;
    return c;
}

}  // namespace pf
