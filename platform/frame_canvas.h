// The frame kept between frames: each frame the scene's draws are recorded and compared with the
// last frame's, and only the pixels under draws that changed are drawn again. A frame where
// nothing visible changed draws nothing and reports no change, so the window need not present.
#pragma once

#include <vector>

#include "platform/raster.h"
#include "platform/texture.h"

namespace pf {

class Engine;

class FrameCanvas {
public:
    static constexpr int kMaxRegions = 6;  // past this, nearby regions are merged

    FrameCanvas(int width, int height);

    // Brings the pixels up to date with the engine's scene. Returns the regions that were drawn
    // again (empty when nothing visible changed); the first update draws everything.
    const std::vector<PixelRect>& Update(const Engine& engine);
    // Same, from an already recorded list of draws.
    const std::vector<PixelRect>& Update(DrawList list);
    // The next update draws everything (after the pixels were lost or the target changed).
    void Invalidate() { valid_ = false; }

    const Texture& Pixels() const { return pixels_; }
    const std::vector<PixelRect>& Changed() const { return changed_; }
    long Draws() const { return draws_; }           // updates that drew something
    long PixelsDrawn() const { return pixelsDrawn_; }  // total over all updates

private:
    void AddChanged(PixelRect r);

    Texture pixels_;
    DrawList last_;
    std::vector<PixelRect> changed_;
    bool valid_ = false;
    long draws_ = 0;
    long pixelsDrawn_ = 0;
};

}  // namespace pf
