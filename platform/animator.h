// Keyframed animations of a node and its children (an animation controller slot).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/tween.h"
#include "platform/ui.h"

namespace pf {

struct AnimationClip {
    enum class Prop { AnchoredPosition, Scale, Rotation, Alpha, Color, Active };
    struct Key {
        double time = 0;
        float value[4] = {};
        Ease ease = Ease::Linear;  // the curve from the previous key to this one
    };
    struct Track {
        std::string path;  // child path from the animated node; empty = the node itself
        Prop prop = Prop::Alpha;
        std::vector<Key> keys;  // ascending times
    };
    std::string name;
    double length = 1;
    bool loop = false;
    std::vector<Track> tracks;

    // Sets every track's value at time t on the node `root` and its children.
    void Sample(Node& root, double t) const;
};
using AnimationClipRef = std::shared_ptr<const AnimationClip>;

// Plays its clip from the start whenever the clip is set or the node is shown, on scaled time.
class Animator : public Component {
public:
    static constexpr const char* kTypeName = "Animator";
    std::unique_ptr<Component> Clone() const override { return std::make_unique<Animator>(*this); }
    const char* TypeName() const override { return kTypeName; }

    void SetController(AnimationClipRef clip);
    const AnimationClipRef& Controller() const { return clip_; }
    double PlayTime() const { return time_; }
    void Advance(double dt);  // called by the engine every frame

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    AnimationClipRef clip_;
    double time_ = 0;
};

}  // namespace pf
