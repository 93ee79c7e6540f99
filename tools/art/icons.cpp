#include "tools/art/icons.h"

#include <filesystem>

#include "platform/png.h"
#include "platform/webp.h"
#include "tools/art/paint.h"

namespace art {

namespace {

// Where the title picture's two figures and their clash sit (720 x 1280 canvas).
constexpr Rect kWideCrop{40, 330, 640, 640};    // both figures on their cliffs
constexpr Rect kCloseCrop{200, 470, 320, 320};  // the clash alone, for the smallest sizes
// The logo's words and emblem inside title_logo (640 x 300), without the ribbon below them.
constexpr Rect kLogoWords{0, 0, 640, 210};
constexpr int kMaster = 1024;

bool Load(const std::string& path, Canvas& out, std::string* error) {
    auto tex = pf::LoadWebp(path, error);
    if (!tex) return false;
    out = Canvas::FromTexture(*tex);
    return true;
}

// The picture, full bleed, `side` pixels square; `content` is the share of the side the figures
// and the logo fill (the rest is the background around them).
Canvas Compose(const Canvas& bg, const Canvas& logo, int side, float content, bool close) {
    Canvas c(side, side, Color::Black());
    const float s = float(side);
    const Rect crop = close ? kCloseCrop : kWideCrop;
    // The crop widened around its centre so that `content` of the side shows the crop itself.
    const float grow = 1 / content;
    const Vec2 mid = crop.Centre();
    Rect src{mid.x - crop.w * grow / 2, mid.y - crop.h * grow / 2, crop.w * grow, crop.h * grow};
    c.DrawImage(bg, src, {0, 0, s, s});
    if (!close) {
        // The words over the upper part, shadowed so they stand off the sky.
        const float w = s * content * 0.96f, h = w * kLogoWords.h / kLogoWords.w;
        const Rect dst{(s - w) / 2, s * (1 - content) / 2 + s * content * 0.02f, w, h};
        Canvas words(side, side);
        words.DrawImage(logo, kLogoWords, dst);
        DropShadow(c, words, 0, s * 0.006f, s * 0.012f, Color(0, 0, 0, 0.8f));
        c.Composite(words);
    }
    return c;
}

// Rounded corners and a thin gold rim, transparent outside: the desktop and "any" icons.
Canvas Rounded(const Canvas& full) {
    const float s = float(full.Width());
    const Rect box{s * 0.03f, s * 0.03f, s * 0.94f, s * 0.94f};
    Path shape;
    shape.AddRoundRect(box, s * 0.18f);
    Canvas c(full.Width(), full.Height());
    c.DrawImage(full, {0, 0, s, s}, box);
    c.MaskBy(FillMask(shape, full.Width(), full.Height()));
    c.Outline(shape, s * 0.012f, Paint::Linear({0, 0}, {0, s}, Hex(0xffe08a), Hex(0x9a6a1c)));
    return c;
}

bool Write(const Canvas& c, const std::string& path, std::string* error) {
    return pf::SavePng(c.ToTexture(), path, error, pf::PngPacking::Small);
}

}  // namespace

const std::vector<int>& IconSizes() {
    static const std::vector<int> sizes{16, 24, 32, 48, 64, 128, 192, 256, 512};
    return sizes;
}

bool DrawIcons(const std::string& artDir, const std::string& outDir, std::string* error) {
    Canvas bg, logo;
    if (!Load(artDir + "/bg_title.webp", bg, error) || !Load(artDir + "/title_logo.webp", logo, error)) return false;
    std::error_code ec;
    std::filesystem::create_directories(outDir, ec);
    if (ec) {
        *error = "cannot create " + outDir + ": " + ec.message();
        return false;
    }
    // Drawn once large and scaled down by area, so every size is as sharp as it can be; below 48
    // pixels the words cannot be read and the clash alone is shown, closer.
    const Canvas wide = Rounded(Compose(bg, logo, kMaster, 0.92f, false));
    const Canvas close = Rounded(Compose(bg, logo, kMaster, 0.92f, true));
    for (int n : IconSizes())
        if (!Write(Downsample(n < 48 ? close : wide, n, n), outDir + "/icon-" + std::to_string(n) + ".png", error))
            return false;
    // A phone's mask may keep only the circle inside the middle 80 %.
    const Canvas maskable = Compose(bg, logo, kMaster, 0.72f, false);
    return Write(Downsample(maskable, 512, 512), outDir + "/icon-maskable-512.png", error) &&
           Write(Downsample(Compose(bg, logo, kMaster, 0.86f, false), 180, 180), outDir + "/apple-touch-icon.png", error);
}

}  // namespace art
