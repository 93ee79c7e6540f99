// The software rasteriser: draws pictures onto parallelograms in a premultiplied RGBA target.
//
// Output is bit-exact on every machine: quad corners are snapped to 1/256 pixel and everything
// per pixel (sampling, coverage, tint, blending) is integer arithmetic.
#pragma once

#include <cstdint>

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

    // Axis-aligned solid fill, blended source-over.
    void FillRect(int x, int y, int w, int h, Color c);

    // Test hooks, so tests can check that every way of drawing gives the very same pixels:
    // route every draw through the general per-pixel sampling path, skipping the blit, fill and
    // axis-aligned shortcuts; limit the vector code (0 portable only, 1 SSE2; the default is
    // the best this build has).
    void SetGeneralPathOnly(bool on) { generalOnly_ = on; }
    void SetSimdLevel(int level);
    static int BestSimdLevel();

private:
    Texture& target_;
    int clipX0_ = 0, clipY0_ = 0, clipX1_ = 0, clipY1_ = 0;  // half-open
    bool generalOnly_ = false;
    int simdLevel_ = 0;
};

}  // namespace pf
