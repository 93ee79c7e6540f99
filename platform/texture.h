// Pixel buffers and named sprites.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <utility>
#include <memory>
#include <string>
#include <vector>

namespace pf {

// A number no other texture of this process had: every texture made, copied, moved or
// assigned takes a new one, so the frame's change tracking can tell pictures apart even when
// a freed picture's memory is reused.
inline uint64_t NewTextureSerial() {
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

// An RGBA image with premultiplied alpha. Each pixel is packed little-endian as bytes R, G, B, A
// (so 0xAABBGGRR as a uint32_t), row-major, top row first. A picture that has been drawn is
// not changed in place afterwards (make or assign a new one): the change tracking compares
// pictures by identity, not by their pixels.
struct Texture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    uint64_t serial = NewTextureSerial();

    Texture() = default;
    Texture(int w, int h, uint32_t fill = 0) : width(w), height(h), pixels(size_t(w) * size_t(h), fill) {}
    Texture(const Texture& o) : width(o.width), height(o.height), pixels(o.pixels) {}
    Texture(Texture&& o) noexcept : width(o.width), height(o.height), pixels(std::move(o.pixels)) {}
    Texture& operator=(const Texture& o) {
        width = o.width;
        height = o.height;
        pixels = o.pixels;
        serial = NewTextureSerial();
        return *this;
    }
    Texture& operator=(Texture&& o) noexcept {
        width = o.width;
        height = o.height;
        pixels = std::move(o.pixels);
        serial = NewTextureSerial();
        return *this;
    }

    uint32_t* Row(int y) { return pixels.data() + size_t(y) * size_t(width); }
    const uint32_t* Row(int y) const { return pixels.data() + size_t(y) * size_t(width); }
    uint32_t At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

inline constexpr uint32_t PackRGBA(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    return uint32_t(r) | (uint32_t(g) << 8) | (uint32_t(b) << 16) | (uint32_t(a) << 24);
}
inline constexpr uint8_t ChannelR(uint32_t p) { return uint8_t(p); }
inline constexpr uint8_t ChannelG(uint32_t p) { return uint8_t(p >> 8); }
inline constexpr uint8_t ChannelB(uint32_t p) { return uint8_t(p >> 16); }
inline constexpr uint8_t ChannelA(uint32_t p) { return uint8_t(p >> 24); }

// A picture that images show. The name identifies the picture (the game compares face names).
struct Sprite {
    std::string name;
    mutable std::shared_ptr<const Texture> texture;
    // An optional larger copy, drawn instead when the picture appears much bigger than `texture`.
    mutable std::shared_ptr<const Texture> detail;
    // Pictures from files load on first use: these make `texture` and `detail` when they are
    // needed (a null result means the file could not be read; it is not tried again). The detail
    // loader may instead set `later`: the copy is being decoded on the side and is asked for again
    // on the next drawing (null until then, so the picture is drawn from `texture`).
    mutable std::function<std::shared_ptr<const Texture>()> loadTexture;
    mutable std::function<std::shared_ptr<const Texture>(bool& later)> loadDetail;

    const Texture* Tex() const {
        if (!texture && loadTexture) texture = std::exchange(loadTexture, nullptr)();
        return texture.get();
    }
    const Texture* Detail() const {
        if (!detail && loadDetail) {
            bool later = false;
            detail = loadDetail(later);
            if (!later) loadDetail = nullptr;
        }
        detailIdle = 0;
        return detail.get();
    }
    // Frames counted since the detailed copy was last asked for (its library lets an idle one go).
    mutable int detailIdle = 0;
    // Nine-slice borders in pixels of `texture` (left, top, right, bottom): the corners keep
    // their size and the edges stretch, so frames and panels can take any size. All 0: stretched whole.
    int sliceLeft = 0, sliceTop = 0, sliceRight = 0, sliceBottom = 0;
    bool Sliced() const { return sliceLeft + sliceTop + sliceRight + sliceBottom > 0; }
};
using SpriteRef = std::shared_ptr<const Sprite>;

inline SpriteRef MakeSprite(std::string name, std::shared_ptr<const Texture> texture) {
    auto s = std::make_shared<Sprite>();
    s->name = std::move(name);
    s->texture = std::move(texture);
    return s;
}

}  // namespace pf
