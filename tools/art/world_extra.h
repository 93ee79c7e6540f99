// Drawing pieces shared by the world pictures (backgrounds, field, banners, HUD, effects):
// metals, star fields, runes, magic circles, flames, light rays and the two theme silhouettes.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/art/paint.h"

namespace art::wx {

constexpr float kPi = 3.14159265f;
using pf::Clamp01;
using pf::Lerp;

inline Vec2 Polar(Vec2 c, float r, float deg) {
    const float a = deg * kPi / 180.0f;
    return {c.x + r * std::cos(a), c.y + r * std::sin(a)};
}

// Polished metal: deep shade, body, light, bright shine.
struct Metal {
    Color deep, mid, light, shine;
};
extern const Metal kGold, kBronze, kSilver;

// Banded metal gradient across `box` (90 = top to bottom).
Paint MetalPaint(Rect box, const Metal& m, float angleDeg = 90);
// A path filled with metal on its own layer, bevelled, with a soft shadow below it.
void DrawMetal(Canvas& dst, const Path& p, Rect box, const Metal& m, float bevel = 2.0f, float shadowBlur = 3.0f,
               float shadowAlpha = 0.6f);
// The path filled with `paint` on a transparent canvas of dst's size.
Canvas ShapeLayer(int w, int h, const Path& p, const Paint& paint);

// A small cut gem (a diamond seen from above) with a glow and a highlight.
void Gem(Canvas& c, Vec2 o, float r, Color col);

// Soft round glow (additive), e.g. light sources and orbs.
void GlowSpot(Canvas& c, Vec2 p, float radius, Color col, float strength = 1.0f);
// Four-point sparkle with a soft halo.
void Sparkle(Canvas& c, Vec2 p, float size, Color col, float halo = 1.0f);
// Dots of light scattered over `area`: mostly tiny, a few larger with sparkles. `density`
// scales the count (stars per 10 000 pixels).
void StarField(Canvas& c, Rect area, float density, uint32_t seed, Color tint, float maxSize = 2.2f);

// One procedural rune (strokes on a small grid), fitting a box of `size` around `centre`.
std::vector<std::vector<Vec2>> RuneStrokes(uint32_t seed, Vec2 centre, float size, float rotationDeg = 0);
// Runes along a circle, upright to the tangent.
void RuneRing(Canvas& c, Vec2 centre, float radius, float glyph, int count, uint32_t seed, const Paint& paint,
              float width);
// Runes along a straight line from a to b.
void RuneRow(Canvas& c, Vec2 a, Vec2 b, float glyph, int count, uint32_t seed, const Paint& paint, float width);
// Points of a star polygon {n/step} (a hexagram is 6/2: drawn as two triangles by the caller's
// stroke of each cycle).
std::vector<std::vector<Vec2>> Polygram(Vec2 c, float r, int n, int step, float rotationDeg);

struct CircleStyle {
    Color line{0.8f, 0.92f, 1, 1};   // main strokes
    Color glow{0.4f, 0.7f, 1, 1};    // halo
    int points = 6;                  // polygram points
    int step = 2;
    int runes = 16;
    uint32_t seed = 1;
    float lineWidth = 2.0f;
    bool ticks = true;
    float glowStrength = 1.0f;
};
// A full magic circle (rings, rune band, polygram, inner seal) drawn with a glow halo.
void MagicCircle(Canvas& c, Vec2 centre, float r, const CircleStyle& s);

// Fan of soft light rays from `origin`, between two angles (degrees, screen: 90 = down).
void LightRays(Canvas& c, Vec2 origin, float fromDeg, float toDeg, int count, float length, Color col,
               uint32_t seed, float maxWidthDeg = 5.0f);
// Straight speed lines radiating from a point, outside radius r0.
void SpeedLines(Canvas& c, Vec2 focus, float r0, float r1, int count, Color col, uint32_t seed, float width = 3.0f);
// A flame tongue rising from `base` with height h and width w (orange to yellow core).
void Flame(Canvas& c, Vec2 base, float w, float h, uint32_t seed, float opacity = 1.0f, float lean = 0.0f);
// A flame tongue from `from` licking toward `to`.
void FlameJet(Canvas& c, Vec2 from, Vec2 to, float width, uint32_t seed, float opacity = 1.0f);
// Rising embers (small glowing dots) over an area.
void Embers(Canvas& c, Rect area, int count, uint32_t seed, Color col, float maxSize = 2.5f);
// Jagged lightning bolt from a to b with branches.
void Lightning(Canvas& c, Vec2 a, Vec2 b, float width, uint32_t seed, Color core, Color glow, int branches = 3);

// Silhouettes. A robed mage with a pointed hat, facing right (`facing` -1 mirrors), standing
// with feet at `foot`, `height` tall; the staff hand raised when `raised`.
Path MageSilhouette(Vec2 foot, float height, float facing = 1, bool raised = true);
// Where the staff's tip is for the same arguments (for its glow).
Vec2 MageStaffTip(Vec2 foot, float height, float facing = 1, bool raised = true);
// A rearing dragon with spread wings, facing left (`facing` 1 = facing right), feet at `foot`.
Path DragonSilhouette(Vec2 foot, float height, float facing = -1);
Vec2 DragonMouth(Vec2 foot, float height, float facing = -1);
Vec2 DragonEye(Vec2 foot, float height, float facing = -1);

// Rim light on a silhouette layer: the shape's edge facing `lightDir` (unit vector), tinted.
void RimLight(Canvas& dst, const Canvas& silhouette, Vec2 lightDir, float width, Color col);

// The band of a shape (a layer's alpha) within `width` pixels of its outside edge.
Canvas InnerEdge(const Canvas& shape, float width);

// The canvas turned half a turn.
Canvas Rotated180(const Canvas& c);
// Multiplies the canvas by a fractal-noise grain (brightness 1 - amount .. 1).
void Grain(Canvas& c, float scale, float amount, uint32_t seed);

// A centred text style. Wrapping is on so that alignment works inside the box (a box this
// style is used with is wide enough for one line).
TextStyle Style(int size, bool bold, Color color, int outline = 0, Color outlineColor = Color::Black());

// Gold text: gradient fill, dark outline, bevel, optional glow. Returns the size used.
int GoldText(Canvas& dst, pf::FontLibrary& fonts, const std::string& text, Rect box, int size, const Metal& m,
             Color outline, int outlineW, Color glow, float glowBlur);

}  // namespace art::wx
