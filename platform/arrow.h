// A curved, animated hint arrow between two points of its node's own space.
#pragma once

#include "platform/ui.h"

namespace pf {

class CurvedArrow : public Graphic {
public:
    static constexpr const char* kTypeName = "CurvedArrow";
    Vec3 start{0, 0, 0};
    Vec3 end{0, 100, 0};
    float width = 16;        // dash width, canvas units
    float bend = 0.22f;      // how far the curve bows out, as a share of its length
    float dashLength = 20;
    float dashGap = 12;
    float speed = 70;        // units per second the dashes travel towards the head
    float headLength = 34;
    float headWidth = 44;

    CurvedArrow() { color = {1.0f, 0.82f, 0.25f, 1.0f}; }
    void SetPoints(Vec3 s, Vec3 e) {
        start = s;
        end = e;
    }
    // Point and tangent of the curve at t in [0, 1], in local space.
    Vec2 PointAt(float t) const;
    Vec2 TangentAt(float t) const;

    std::unique_ptr<Component> Clone() const override { return std::make_unique<CurvedArrow>(*this); }
    const char* TypeName() const override { return kTypeName; }
    void Draw(DrawContext& ctx, const Mat34& world) const override;
    bool Contains(Vec2) const override { return false; }

private:
    Vec2 Control() const;
};

}  // namespace pf
