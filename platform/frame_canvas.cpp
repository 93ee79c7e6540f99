#include "platform/frame_canvas.h"

#include <algorithm>

#include "platform/engine.h"

namespace pf {

FrameCanvas::FrameCanvas(int width, int height) : pixels_(width, height) {}

const std::vector<PixelRect>& FrameCanvas::Update(const Engine& engine) {
    DrawList list;
    list.reserve(last_.size() + 16);
    engine.Record(list);
    return Update(std::move(list));
}

// Keeps few regions: a new one is merged with a region it overlaps or touches, and when there
// are too many the pair whose union wastes the least is merged.
void FrameCanvas::AddChanged(PixelRect r) {
    if (r.Empty()) return;
    for (;;) {
        auto hit = std::find_if(changed_.begin(), changed_.end(), [&](const PixelRect& c) {
            return PixelRect{c.x0 - 1, c.y0 - 1, c.x1 + 1, c.y1 + 1}.Intersects(r);
        });
        if (hit == changed_.end()) break;
        r = r.Union(*hit);
        changed_.erase(hit);
    }
    changed_.push_back(r);
    while (int(changed_.size()) > kMaxRegions) {
        size_t bi = 0, bj = 1;
        long long best = -1;
        for (size_t i = 0; i < changed_.size(); ++i)
            for (size_t j = i + 1; j < changed_.size(); ++j) {
                const long long waste =
                    changed_[i].Union(changed_[j]).Area() - changed_[i].Area() - changed_[j].Area();
                if (best < 0 || waste < best) best = waste, bi = i, bj = j;
            }
        const PixelRect merged = changed_[bi].Union(changed_[bj]);
        changed_.erase(changed_.begin() + long(bj));
        changed_.erase(changed_.begin() + long(bi));
        AddChanged(merged);
    }
}

const std::vector<PixelRect>& FrameCanvas::Update(DrawList list) {
    changed_.clear();
    const PixelRect all{0, 0, pixels_.width, pixels_.height};
    if (!valid_) {
        changed_.push_back(all);
    } else {
        // Draws are in painting order. A pixel outside the bounds of every draw that differs
        // between the two lists is painted by the same draws in the same order: unchanged.
        const size_t na = last_.size(), nb = list.size();
        size_t head = 0;
        while (head < na && head < nb && last_[head].Same(list[head])) ++head;
        size_t tail = 0;
        while (tail < na - head && tail < nb - head && last_[na - 1 - tail].Same(list[nb - 1 - tail])) ++tail;
        const size_t ea = na - tail, eb = nb - tail;
        if (ea - head == eb - head) {
            for (size_t i = head; i < ea; ++i)
                if (!last_[i].Same(list[i])) {
                    AddChanged(last_[i].bounds);
                    AddChanged(list[i].bounds);
                }
        } else {
            for (size_t i = head; i < ea; ++i) AddChanged(last_[i].bounds);
            for (size_t i = head; i < eb; ++i) AddChanged(list[i].bounds);
        }
    }
    if (!changed_.empty()) {
        Raster raster(pixels_);
        for (const PixelRect& r : changed_) {
            raster.SetClip(r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
            raster.Replay(list);
            pixelsDrawn_ += r.Area();
        }
        ++draws_;
    }
    valid_ = true;
    last_ = std::move(list);
    return changed_;
}

}  // namespace pf
