// The app icons drawn from the title pictures: every size a desktop or a phone asks for, with
// transparent rounded corners where the icon theme shows them and none where a phone fills the
// square itself (a see-through touch icon turns black on a home screen).
#include "tools/art/icons.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "platform/png.h"

namespace {

namespace fs = std::filesystem;

uint8_t Alpha(const pf::Texture& t, int x, int y) { return pf::ChannelA(t.At(x, y)); }

// Fewest alpha over the whole picture, and how far its colours spread (a blank picture spreads 0).
struct Look {
    int minAlpha = 255;
    int spread = 0;
};
Look LookAt(const pf::Texture& t) {
    Look l;
    int lo = 255, hi = 0;
    for (int y = 0; y < t.height; ++y)
        for (int x = 0; x < t.width; ++x) {
            l.minAlpha = std::min<int>(l.minAlpha, Alpha(t, x, y));
            const int g = pf::ChannelG(t.At(x, y));
            lo = std::min(lo, g), hi = std::max(hi, g);
        }
    l.spread = hi - lo;
    return l;
}

TEST(AppIcons, EverySizeFromTheTitlePictures) {
    const fs::path out = fs::path(testing::TempDir()) / "tutorial-icons";
    fs::remove_all(out);
    std::string error;
    ASSERT_TRUE(art::DrawIcons(TUTORIAL_BINARY_DIR "/data/art", out.string(), &error)) << error;

    for (int n : art::IconSizes()) {
        SCOPED_TRACE("icon-" + std::to_string(n));
        auto t = pf::LoadPng((out / ("icon-" + std::to_string(n) + ".png")).string(), &error);
        ASSERT_TRUE(t) << error;
        EXPECT_EQ(t->width, n);
        EXPECT_EQ(t->height, n);
        EXPECT_EQ(Alpha(*t, 0, 0), 0) << "the corner is not cut round";
        EXPECT_EQ(Alpha(*t, n - 1, n - 1), 0) << "the corner is not cut round";
        EXPECT_EQ(Alpha(*t, n / 2, n / 2), 255);
        EXPECT_GT(LookAt(*t).spread, 60) << "a blank icon";
    }
    // Filled to the edges, and opaque: a phone cuts its own shape out of these.
    for (auto [name, n] : {std::pair{"icon-maskable-512.png", 512}, std::pair{"apple-touch-icon.png", 180}}) {
        SCOPED_TRACE(name);
        auto t = pf::LoadPng((out / name).string(), &error);
        ASSERT_TRUE(t) << error;
        EXPECT_EQ(t->width, n);
        EXPECT_EQ(t->height, n);
        const Look l = LookAt(*t);
        EXPECT_EQ(l.minAlpha, 255);
        EXPECT_GT(l.spread, 60) << "a blank icon";
    }
    fs::remove_all(out);
}

TEST(AppIcons, MissingTitlePicturesAreNamed) {
    const fs::path empty = fs::path(testing::TempDir()) / "tutorial-icons-no-art";
    fs::create_directories(empty);
    std::string error;
    EXPECT_FALSE(art::DrawIcons(empty.string(), (empty / "out").string(), &error));
    EXPECT_NE(error.find("bg_title.webp"), std::string::npos) << error;
    fs::remove_all(empty);
}

}  // namespace
