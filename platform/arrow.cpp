/*
 * Draws a dashed arrow along a quadratic curve, its dashes travelling towards a solid head.
 * Control derives the middle control point from the two ends, and PointAt and TangentAt evaluate
 * the curve in local space. Draw samples PointAt, takes the samples to the screen and does the
 * rest by distance along them, so the dashes keep an even spacing. The two grey textures are built
 * once, on first use.
 */
#include "platform/arrow.h"

#include <algorithm>
#include <cmath>

#include "platform/raster.h"

namespace pf {

namespace {

// Coverage of a pixel at signed distance d (negative inside) from an edge.
float Cover(float d) { return Clamp01(0.5f - d); }

uint32_t Premul(float r, float g, float b, float a) {
    auto q = [](float v) { return uint8_t(std::lround(Clamp01(v) * 255.0f)); };
    return PackRGBA(q(r * a), q(g * a), q(b * a), q(a));
}

// A capsule with a darker rim, pointing right.
const Texture& DashTexture() {
    static const Texture tex = [] {
        const int w = 48, h = 24;
        Texture t(w, h);
        const float r = h * 0.5f - 1.0f;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                float px = x + 0.5f, py = y + 0.5f;
                // cx is the nearest point on the capsule's axis, which runs from 12 to 36 with r =
                // 11. The shape ends one pixel short of the texture's border, leaving room for the
                // soft edge.
                float cx = std::clamp(px, r + 1.0f, w - r - 1.0f);
                float d = std::hypot(px - cx, py - h * 0.5f) - r;
                float a = Cover(d);
                float shade = d > -3.0f ? 0.45f : 1.0f;
                t.pixels[size_t(y) * w + x] = Premul(shade, shade, shade, a);
            }
        return t;
    }();
    return tex;
}

// A filled triangle with a darker rim, pointing right.
const Texture& HeadTexture() {
    static const Texture tex = [] {
        const int s = 64;
        Texture t(s, s);
        // Triangle (2, 2) (62, 32) (2, 62).
        const Vec2 a{2, 2}, b{62, 32}, c{2, 62};
        // Signed distance from x to the line through p and q. The corners must be taken in the
        // order a, b, c: reversed, the sign flips and the triangle comes out empty.
        auto edge = [](Vec2 p, Vec2 q, Vec2 x) {
            Vec2 e = q - p;
            float len = Length(e);
            return ((x.x - p.x) * e.y - (x.y - p.y) * e.x) / len;
        };
        for (int y = 0; y < s; ++y)
            for (int x = 0; x < s; ++x) {
                Vec2 p{x + 0.5f, y + 0.5f};
                float d = std::max({edge(a, b, p), edge(b, c, p), edge(c, a, p)});  // > 0 outside
                float cov = Cover(d);
                float shade = d > -3.5f ? 0.45f : 1.0f;
                t.pixels[size_t(y) * s + x] = Premul(shade, shade, shade, cov);
            }
        return t;
    }();
    return tex;
}

}  // namespace

// With the default points (0, 0) and (0, 100) and bend 0.22 this gives (-22, 50). The curve itself
// bows out half as far, to (-11, 50) at t = 0.5.
Vec2 CurvedArrow::Control() const {
    Vec2 a = start.xy(), b = end.xy();
    Vec2 mid = (a + b) * 0.5f;
    Vec2 d = b - a;
    // Bow out to the left of the direction of travel.
    return {mid.x - d.y * bend, mid.y + d.x * bend};
}

Vec2 CurvedArrow::PointAt(float t) const {
    Vec2 a = start.xy(), c = Control(), b = end.xy();
    float u = 1 - t;
    return a * (u * u) + c * (2 * u * t) + b * (t * t);
}

Vec2 CurvedArrow::TangentAt(float t) const {
    Vec2 a = start.xy(), c = Control(), b = end.xy();
    return (c - a) * (2 * (1 - t)) + (b - c) * (2 * t);
}

void CurvedArrow::Draw(DrawContext& ctx, const Mat34& world) const {
    if (color.a <= 0) return;
    // Work in screen pixels: sample the curve, measure it, then lay dashes along it.
    constexpr int kSamples = 48;
    Vec2 pts[kSamples + 1];
    float acc[kSamples + 1];
    for (int i = 0; i <= kSamples; ++i) {
        Vec2 p = PointAt(float(i) / kSamples);
        pts[i] = ctx.ToScreen(world.Apply({p.x, p.y, 0}));
        acc[i] = i == 0 ? 0 : acc[i - 1] + Distance(pts[i], pts[i - 1]);
    }
    const float total = acc[kSamples];
    if (total < 1.0f) return;
    // Scale the dash sizes with the node's scale on screen.
    const float unit = std::max(0.05f, std::hypot(world.m[0][1], world.m[1][1]));
    // Gives the position and unit direction at a distance along the samples. acc never decreases,
    // so a binary search finds the segment; at dist == total it lands past the last index, hence
    // the clamp.
    auto at = [&](float dist, Vec2& pos, Vec2& dir) {
        dist = std::clamp(dist, 0.0f, total);
        int i = int(std::upper_bound(acc, acc + kSamples + 1, dist) - acc);
        i = std::clamp(i, 1, kSamples);
        float seg = acc[i] - acc[i - 1];
        float k = seg > 0 ? (dist - acc[i - 1]) / seg : 0;
        pos = Lerp(pts[i - 1], pts[i], k);
        dir = pts[i] - pts[i - 1];
        float l = Length(dir);
        dir = l > 0 ? dir * (1.0f / l) : Vec2{1, 0};
    };
    auto quad = [](Vec2 centre, Vec2 dir, float len, float wid) {
        Vec2 n{-dir.y, dir.x};
        Vec2 u = dir * len, v = n * wid;
        return Quad{centre - u * 0.5f - v * 0.5f, u, v};
    };
    const float headLen = headLength * unit, headWid = headWidth * unit;
    const float stride = (dashLength + dashGap) * unit;
    const float bodyEnd = total - headLen * 0.8f;
    float phase = float(std::fmod(ctx.time * speed * unit, double(stride)));
    // Starting one stride early lets a dash slide in at the tail. With unit 1, stride 32 and speed
    // 70, one second gives phase 6, so dashes begin at -26, 6, 38 and so on; the first ends at -6
    // and is skipped.
    for (float d = phase - stride; d < bodyEnd; d += stride) {
        float from = std::max(d, 0.0f), to = std::min(d + dashLength * unit, bodyEnd);
        if (to - from < 2.0f) continue;
        Vec2 pos, dir;
        at((from + to) * 0.5f, pos, dir);
        Color c = color;
        c.a *= 0.35f + 0.65f * Clamp01((from + to) * 0.5f / (total * 0.35f));  // fade in from the tail
        ctx.raster.DrawQuad(&DashTexture(), quad(pos, dir, (to - from) + 6.0f * unit, width * unit), c);
    }
    Vec2 pos, dir;
    at(total - headLen * 0.5f, pos, dir);
    Vec2 tip = pts[kSamples];
    // Aiming from a point half a head back towards the tip turns the head with the curve's end,
    // and its front edge lies on the end point.
    Vec2 hd = tip - pos;
    if (Length(hd) > 0.01f) dir = hd * (1.0f / Length(hd));
    ctx.raster.DrawQuad(&HeadTexture(), quad(tip - dir * (headLen * 0.5f), dir, headLen, headWid), color);
}

}  // namespace pf
