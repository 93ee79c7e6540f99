// The software rasteriser: draws pictures onto parallelograms in a premultiplied RGBA target.
//
// Output is bit-exact on every machine: quad corners are snapped to 1/256 pixel and everything
// per pixel (sampling, coverage, tint, blending) is integer arithmetic.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/math.h"
#include "platform/texture.h"

namespace pf {

// Maps the unit square of a picture (u right 0..1, v down 0..1; (0,0) = the picture's top-left
// pixel corner) onto the target: p = origin + u * axisU + v * axisV, in target pixels (x right, y down).
struct Quad {
    Vec2 origin;
    Vec2 axisU;
    Vec2 axisV;
};

// Straight-alpha colour to a packed premultiplied pixel (channels rounded to 8 bits).
uint32_t PremultipliedPixel(Color c);

// A half-open rectangle of target pixels: [x0, x1) x [y0, y1).
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Empty() const { return x0 >= x1 || y0 >= y1; }
    long long Area() const { return Empty() ? 0 : (long long)(x1 - x0) * (y1 - y0); }
    bool Intersects(const PixelRect& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    PixelRect Union(const PixelRect& o) const;
    bool operator==(const PixelRect&) const = default;
};

// One recorded draw: everything the rasteriser's output depends on, and the pixels it may touch.
struct DrawCommand {
    enum Kind : uint8_t { kClear, kFill, kQuad };
    Kind kind = kQuad;
    const Texture* tex = nullptr;  // kQuad: the picture (null: solid); compared with its serial
    uint64_t texSerial = 0;
    Quad quad{};
    Color color;
    int x = 0, y = 0, w = 0, h = 0;  // kQuad: the source rectangle; kFill: the target rectangle
    PixelRect bounds;                // every pixel the draw may change, inside the target
    std::shared_ptr<const Texture> hold;  // keeps a shared picture alive until the list is drawn
    bool Same(const DrawCommand& o) const;
};
using DrawList = std::vector<DrawCommand>;

class Raster {
public:
    // Draws into `target`, which must keep its size while this raster is used (or call ResetClip
    // after resizing it).
    explicit Raster(Texture& target);

    Texture& Target() { return target_; }

    // Fills the clip rectangle (the whole target unless a clip is set) with `c` (straight alpha),
    // replacing what was there.
    void Clear(Color c);

    // Scissor for every later draw; intersected with the target.
    void SetClip(int x, int y, int w, int h);
    void ResetClip();

    // Draws `tex` (null = a solid white picture) onto the parallelogram `q`, multiplied by `tint`
    // (straight alpha), blended source-over. Bilinear sampling clamped to the source rectangle;
    // edges anti-aliased by their coverage of each pixel. `src*` selects a sub-rectangle of tex
    // in pixels (clamped to the texture).
    void DrawQuad(const Texture* tex, const Quad& q, Color tint);
    void DrawQuad(const Texture* tex, const Quad& q, Color tint, int srcX, int srcY, int srcW, int srcH);
    // Same, for a picture that may be freed before a recording is drawn (a cached text).
    void DrawQuad(const std::shared_ptr<const Texture>& tex, const Quad& q, Color tint);

    // Axis-aligned solid fill, blended source-over.
    void FillRect(int x, int y, int w, int h, Color c);

    // From now on, draws are appended to `list` (null: drawn again) instead of drawn; the
    // target's size alone is used then, for the draws' bounds.
    void RecordInto(DrawList* list) { record_ = list; }
    // Draws a recorded list inside the clip, skipping commands whose bounds lie outside it.
    // Gives the same pixels as drawing the commands directly.
    void Replay(const DrawList& list);

    // Test hooks, so tests can check that every way of drawing gives the very same pixels:
    // route every draw through the general per-pixel sampling path, skipping the blit, fill and
    // axis-aligned shortcuts; limit the vector code (0 portable only, 1 SSE2; the default is
    // the best this build has).
    void SetGeneralPathOnly(bool on) { generalOnly_ = on; }
    void SetSimdLevel(int level);
    static int BestSimdLevel();

private:
    PixelRect TargetRect() const { return {0, 0, target_.width, target_.height}; }
    PixelRect QuadBounds(const Quad& q) const;

    Texture& target_;
    DrawList* record_ = nullptr;
    int clipX0_ = 0, clipY0_ = 0, clipX1_ = 0, clipY1_ = 0;  // half-open
    bool generalOnly_ = false;
    int simdLevel_ = 0;
};

}  // namespace pf
