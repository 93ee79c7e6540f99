/*
 * Poses a node tree from keyframes: Sample writes each track's value at a given time, and Animator
 * supplies that time. Enabling rewinds to 0, applies the first pose and registers with the engine,
 * whose frames then drive Advance; disabling unregisters.
 */
#include "platform/animator.h"

#include <algorithm>

#include "platform/engine.h"

namespace pf {

void AnimationClip::Sample(Node& root, double t) const {
    // Time 2.5 in a looping clip of length 1 samples 0.5; a zero length is skipped because fmod
    // would give NaN.
    if (loop && length > 0) t = std::fmod(t, length);
    for (const Track& tr : tracks) {
        if (tr.keys.empty()) continue;
        Node* n = tr.path.empty() ? &root : root.FindPath(tr.path);
        if (!n) continue;
        // Find the keys around t.
        size_t i = 0;
        while (i < tr.keys.size() && tr.keys[i].time <= t) ++i;
        // i becomes the first key later than t. With keys at 0, 1 and 3 and t = 1.5, i is 2 and
        // the fraction before easing is 0.25. Times outside the keys hold the nearest end value.
        float v[4];
        if (i == 0) {
            std::copy(tr.keys[0].value, tr.keys[0].value + 4, v);
        } else if (i == tr.keys.size()) {
            std::copy(tr.keys.back().value, tr.keys.back().value + 4, v);
        } else {
            const Key& a = tr.keys[i - 1];
            const Key& b = tr.keys[i];
            float k = b.time > a.time ? Evaluate(b.ease, float((t - a.time) / (b.time - a.time))) : 1.0f;
            for (int c = 0; c < 4; ++c) v[c] = Lerp(a.value[c], b.value[c], k);
        }
        switch (tr.prop) {
            case Prop::AnchoredPosition: n->SetAnchoredPosition({v[0], v[1]}); break;
            // A z of 0 counts as unset and becomes 1.
            case Prop::Scale: n->SetLocalScale({v[0], v[1], v[2] == 0 ? 1 : v[2]}); break;
            case Prop::Rotation: n->SetLocalEuler({v[0], v[1], v[2]}); break;
            case Prop::Alpha:
                if (auto* g = n->Get<Graphic>()) g->color.a = v[0];
                break;
            case Prop::Color:
                if (auto* g = n->Get<Graphic>()) g->color = {v[0], v[1], v[2], v[3]};
                break;
            case Prop::Active: n->SetActive(v[0] > 0.5f); break;
        }
    }
}

void Animator::SetController(AnimationClipRef clip) {
    clip_ = std::move(clip);
    time_ = 0;
    if (clip_ && IsActiveAndEnabled()) clip_->Sample(*GetNode(), 0);
}

void Animator::Advance(double dt) {
    if (!clip_) return;
    if (!clip_->loop && time_ >= clip_->length) return;
    time_ += dt;
    // Clamping makes the last sample land exactly on the end pose; after that the check above
    // stops further writes.
    if (!clip_->loop) time_ = std::min(time_, clip_->length);
    clip_->Sample(*GetNode(), time_);
}

void Animator::OnEnable() {
    time_ = 0;
    if (clip_) clip_->Sample(*GetNode(), 0);
    if (Engine* e = GetEngine()) e->RegisterAnimator(this);
}

void Animator::OnDisable() {
    if (Engine* e = GetEngine()) e->UnregisterAnimator(this);
}

}  // namespace pf
