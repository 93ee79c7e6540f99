// Tweens: one property of one node changed over a duration of scaled time.
//
// A tween captures its start value when it is made and sets the property from its own start and
// end on every update, so a change made to the property meanwhile lasts only until the next
// update. A tween first advances on the frame after the one it was made in. It belongs to the
// tween system, not to whoever started it, and runs to its end unless its node is destroyed or
// every tween of the node is finished at once (Complete). A tween that gives way ends where it
// stands as soon as something else changes its property.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/node.h"

namespace pf {

class Image;
class Text;

enum class Ease { Linear, OutQuad, OutQuart };
float Evaluate(Ease e, float t);

struct Tween {
    enum class Prop { LocalPosition, AnchoredPosition, Rotation, Scale, ImageColor, TextColor, Value };
    NodeRef node;
    Prop prop;
    float from[4] = {};
    float to[4] = {};
    double duration = 0;
    double elapsed = 0;
    Ease ease = Ease::OutQuad;
    int loops = 1;          // 2 with yoyo: out and back
    bool yoyo = false;
    uint64_t madeFrame = 0;
    bool finished = false;
    bool givesWay = false;
    bool applied = false;   // `last` holds what the tween set on its latest update
    float last[4] = {};
    std::function<void(float)> set;  // a Value tween's setter
    std::function<void()> onComplete;
};

// Fluent access to a tween after it is made.
class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(std::weak_ptr<Tween> t) : t_(std::move(t)) {}
    TweenHandle& SetEase(Ease e);
    TweenHandle& SetLoops(int loops, bool yoyo);  // SetLoops(2, true): there and back once
    TweenHandle& OnComplete(std::function<void()> fn);
    // Another change to the property (a layout, a drag) ends the tween where it stands.
    TweenHandle& GiveWay();
    bool IsPlaying() const;

private:
    std::weak_ptr<Tween> t_;
};

class TweenSystem {
public:
    TweenHandle MoveLocal(Node* n, Vec3 to, double duration, Ease e = Ease::OutQuad);
    TweenHandle MoveAnchored(Node* n, Vec2 to, double duration, Ease e = Ease::OutQuad);
    // Local Euler rotation, each axis the shortest way (a half turn goes the direct way).
    TweenHandle RotateLocal(Node* n, Vec3 toEuler, double duration, Ease e = Ease::OutQuad);
    TweenHandle ScaleLocal(Node* n, Vec3 to, double duration, Ease e = Ease::OutQuad);
    TweenHandle FadeImage(Image* img, Color to, double duration, Ease e = Ease::OutQuad);
    TweenHandle FadeText(Text* txt, Color to, double duration, Ease e = Ease::OutQuad);
    // A number eased from `from` to `to` and handed to `set` on every update: for properties of
    // a component that no other tween reaches. It ends with `owner`.
    TweenHandle Value(Node* owner, float from, float to, double duration, std::function<void(float)> set,
                      Ease e = Ease::OutQuad);

    // Jumps every tween of the node to its final value and ends it.
    void Complete(const Node* n);
    // Ends every tween of the node where it stands.
    void Kill(const Node* n);

    void Update(double dt, uint64_t frame);
    int ActiveCount() const;
    // Whether a tween of the node is running.
    bool IsTweening(const Node* n) const;
    void SetFrame(uint64_t frame) { frame_ = frame; }

private:
    TweenHandle Add(std::shared_ptr<Tween> t);
    static void Apply(Tween& t, float k);
    // The property still holds what the tween set last.
    static bool Holds(const Tween& t);

    std::vector<std::shared_ptr<Tween>> tweens_;
    uint64_t frame_ = 0;
};

}  // namespace pf
