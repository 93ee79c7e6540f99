// The software rasteriser and PNG files: pixel checks on small targets.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <random>
#include <string>

#include "platform/png.h"
#include "platform/raster.h"

namespace pf {
namespace {

constexpr uint32_t kBlack = PackRGBA(0, 0, 0, 255);
constexpr uint32_t kRed = PackRGBA(255, 0, 0, 255);
constexpr uint32_t kBlue = PackRGBA(0, 0, 255, 255);

Quad Rect(float x, float y, float w, float h) { return {{x, y}, {w, 0}, {0, h}}; }

// A quad of w x h centred on (cx, cy), rotated by `deg` (clockwise on screen, y down).
Quad Rotated(float cx, float cy, float w, float h, float deg) {
    const float k = deg * 3.14159265f / 180.0f, c = std::cos(k), s = std::sin(k);
    const Vec2 u{w * c, w * s}, v{-h * s, h * c};
    return {Vec2{cx, cy} - u * 0.5f - v * 0.5f, u, v};
}

// A picture whose every pixel is different, so a misplaced or resampled pixel shows.
Texture Pattern(int w, int h) {
    Texture t(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) t.Row(y)[x] = PackRGBA(uint8_t(x * 7 + 3), uint8_t(y * 11 + 5), uint8_t(x * y), 255);
    return t;
}

// Columns of the target where any pixel has some alpha.
int LitColumns(const Texture& t) {
    int n = 0;
    for (int x = 0; x < t.width; ++x)
        for (int y = 0; y < t.height; ++y)
            if (ChannelA(t.At(x, y)) != 0) {
                ++n;
                break;
            }
    return n;
}

TEST(Raster, UnscaledBlitCopiesExactlyOnEveryPath) {
    const Texture src = Pattern(13, 9);
    for (bool general : {false, true}) {
        for (int level = 0; level <= Raster::BestSimdLevel(); ++level) {
            Texture target(32, 24, kBlack);
            Raster r(target);
            r.SetGeneralPathOnly(general);
            r.SetSimdLevel(level);
            r.DrawQuad(&src, Rect(5, 7, 13, 9), Color::White());
            SCOPED_TRACE(testing::Message() << "general " << general << " simd " << level);
            for (int y = 0; y < 24; ++y)
                for (int x = 0; x < 32; ++x) {
                    const bool inside = x >= 5 && x < 18 && y >= 7 && y < 16;
                    ASSERT_EQ(target.At(x, y), inside ? src.At(x - 5, y - 7) : kBlack) << x << "," << y;
                }
        }
    }
}

TEST(Raster, SubRectangleSelectsTexels) {
    const Texture src = Pattern(10, 10);
    Texture target(8, 8, kBlack);
    Raster r(target);
    r.DrawQuad(&src, Rect(1, 1, 3, 2), Color::White(), 4, 5, 3, 2);
    EXPECT_EQ(target.At(1, 1), src.At(4, 5));
    EXPECT_EQ(target.At(3, 2), src.At(6, 6));
    EXPECT_EQ(target.At(4, 1), kBlack);
}

struct TintCase {
    Color tint;
    uint32_t expected;  // white picture over black
};

TEST(Raster, TintMultipliesThePicture) {
    const TintCase cases[] = {
        {Color::White(), PackRGBA(255, 255, 255, 255)},
        {Color(1.0f, 0.5f, 0.0f, 1.0f), PackRGBA(255, 128, 0, 255)},
        {Color(1.0f, 1.0f, 1.0f, 0.5f), PackRGBA(128, 128, 128, 255)},
        {Color(0.0f, 0.0f, 1.0f, 0.5f), PackRGBA(0, 0, 128, 255)},
        {Color(1.0f, 1.0f, 1.0f, 0.0f), kBlack},
    };
    const Texture white(4, 4, 0xFFFFFFFFu);
    for (const auto& c : cases) {
        for (const Texture* tex : {&white, static_cast<const Texture*>(nullptr)}) {
            for (float x : {2.0f, 2.25f}) {  // fast path and sampled path
                Texture target(10, 10, kBlack);
                Raster r(target);
                r.DrawQuad(tex, Rect(x, 2, 4, 4), c.tint);
                EXPECT_EQ(target.At(4, 4), c.expected)
                    << "tint " << c.tint.r << "," << c.tint.g << "," << c.tint.b << "," << c.tint.a << " x " << x;
            }
        }
    }
}

TEST(Raster, PremultipliedSourceOver) {
    Texture target(4, 4, kBlue);
    Raster r(target);
    const Texture halfRed(1, 1, PackRGBA(128, 0, 0, 128));  // red at 50 %, premultiplied
    r.DrawQuad(&halfRed, Rect(1, 1, 1, 1), Color::White());
    EXPECT_EQ(target.At(1, 1), PackRGBA(128, 0, 127, 255));
    EXPECT_EQ(target.At(0, 0), kBlue);

    // Onto a transparent target the result stays premultiplied.
    Texture clear(2, 2, 0);
    Raster rc(clear);
    rc.FillRect(0, 0, 2, 2, Color(1, 0, 0, 0.5f));
    EXPECT_EQ(clear.At(0, 0), PackRGBA(128, 0, 0, 128));
    rc.FillRect(0, 0, 1, 1, Color(0, 0, 1, 0.5f));
    EXPECT_EQ(clear.At(0, 0), PackRGBA(64, 0, 128, 192));
}

TEST(Raster, RotatedQuadCoversItsArea) {
    Texture target(64, 64, 0);
    Raster r(target);
    r.DrawQuad(nullptr, Rotated(32, 32, 30, 10, 45), Color::White());
    // Inside: the centre and points along the long diagonal axis.
    for (int k : {-9, -4, 0, 4, 9}) EXPECT_EQ(ChannelA(target.At(32 + k, 32 + k)), 255) << k;
    // Outside: along the other diagonal past the half height, and the bounding box's corners.
    for (int k : {-6, 6}) EXPECT_EQ(ChannelA(target.At(32 + k, 32 - k)), 0) << k;
    for (auto [x, y] : {std::pair{22, 42}, {42, 22}, {19, 19}, {45, 45}}) EXPECT_EQ(ChannelA(target.At(x, y)), 0);
    // Total coverage matches the area (30 x 10) within the fringe's rounding.
    double area = 0;
    for (uint32_t p : target.pixels) area += ChannelA(p) / 255.0;
    EXPECT_NEAR(area, 300.0, 3.0);
}

TEST(Raster, MirroredQuadFlipsThePicture) {
    // 4 x 4 pictures: left half red and right half blue; top half red and bottom half blue.
    Texture leftRight(4, 4), topBottom(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            leftRight.Row(y)[x] = x < 2 ? kRed : kBlue;
            topBottom.Row(y)[x] = y < 2 ? kRed : kBlue;
        }
    struct Case {
        const Texture* tex;
        Quad quad;
        int x0, y0, x1, y1;  // two probes: the first shows blue, the second red
    };
    const Case cases[] = {
        {&leftRight, Rect(2, 2, 16, 16), 15, 10, 4, 10},          // plain
        {&leftRight, {{18, 2}, {-16, 0}, {0, 16}}, 4, 10, 15, 10},  // u runs right to left
        {&topBottom, {{2, 18}, {16, 0}, {0, -16}}, 10, 4, 10, 15},  // v runs upwards
    };
    for (const auto& c : cases) {
        Texture target(20, 20, kBlack);
        Raster r(target);
        r.DrawQuad(c.tex, c.quad, Color::White());
        EXPECT_EQ(target.At(c.x0, c.y0), kBlue) << c.quad.axisU.x << " " << c.quad.axisV.y;
        EXPECT_EQ(target.At(c.x1, c.y1), kRed) << c.quad.axisU.x << " " << c.quad.axisV.y;
    }
}

TEST(Raster, CardTurnedAboutItsVerticalAxisNarrows) {
    // A 40 x 60 card turned by 80 degrees, then by 90 (edge on): x squashed about the centre line.
    const Texture card = Pattern(40, 60);
    struct Case {
        float cosine;
        int minCols, maxCols;
    };
    const Case cases[] = {{1.0f, 40, 40}, {std::cos(80 * 3.14159265f / 180), 7, 9}, {1e-7f, 0, 0}, {0.0f, 0, 0},
                          {-std::cos(80 * 3.14159265f / 180), 7, 9}};
    for (const auto& c : cases) {
        Texture target(64, 64, 0);
        Raster r(target);
        const float w = 40 * c.cosine;
        r.DrawQuad(&card, {{32 - w / 2, 2}, {w, 0}, {0, 60}}, Color::White());
        const int cols = LitColumns(target);
        EXPECT_GE(cols, c.minCols) << "cos " << c.cosine;
        EXPECT_LE(cols, c.maxCols) << "cos " << c.cosine;
    }
}

TEST(Raster, ClippingKeepsTheInBoundsPart) {
    const Texture src = Pattern(20, 20);
    const Quad quads[] = {Rect(-10, -10, 20, 20), Rect(-10.5f, 5.25f, 20, 20), Rotated(0, 0, 30, 30, 30),
                          Rect(12, 12, 20, 20)};
    for (const Quad& q : quads) {
        for (int level = 0; level <= Raster::BestSimdLevel(); ++level) {
            Texture target(16, 16, kBlack);
            Raster r(target);
            r.SetSimdLevel(level);
            r.DrawQuad(&src, q, Color::White());
            int drawn = 0;
            for (uint32_t p : target.pixels) drawn += p != kBlack;
            EXPECT_GT(drawn, 10);
        }
    }
    Texture target(16, 16, kBlack);
    Raster r(target);
    r.DrawQuad(&src, Rect(-10, -10, 20, 20), Color::White());
    EXPECT_EQ(target.At(0, 0), src.At(10, 10));
    EXPECT_EQ(target.At(9, 9), src.At(19, 19));
    EXPECT_EQ(target.At(10, 10), kBlack);

    // Wholly outside, absurdly far or not a number: nothing, and no crash.
    const float nan = std::nanf("");
    const Quad nothing[] = {Rect(100, 0, 20, 20), Rect(-50, -50, 20, 20), Rect(1e30f, 0, 20, 20),
                            Rect(0, 0, 1e30f, 1e30f), Rect(nan, 0, 4, 4), {{0, 0}, {0, 0}, {0, 0}}};
    Texture t2(16, 16, kBlack);
    Raster r2(t2);
    for (const Quad& q : nothing) r2.DrawQuad(&src, q, Color::White());
    for (uint32_t p : t2.pixels) ASSERT_EQ(p, kBlack);

    // The scissor limits drawing; Clear fills only inside it.
    r2.SetClip(4, 4, 4, 4);
    r2.Clear(Color::Red());
    r2.DrawQuad(nullptr, Rect(0, 0, 16, 16), Color::Blue());
    EXPECT_EQ(t2.At(4, 4), kBlue);
    EXPECT_EQ(t2.At(3, 4), kBlack);
    EXPECT_EQ(t2.At(8, 8), kBlack);
    r2.ResetClip();
    r2.FillRect(-5, -5, 100, 100, Color::Red());
    EXPECT_EQ(t2.At(15, 15), kRed);
}

TEST(Raster, AdjacentQuadsLeaveNoCrack) {
    // Two opaque halves meeting at a fractional x: the shared column is covered by both.
    Texture target(20, 4, 0);
    Raster r(target);
    r.DrawQuad(nullptr, Rect(2, 0, 8.5f, 4), Color::White());
    r.DrawQuad(nullptr, Rect(10.5f, 0, 7, 4), Color::White());
    for (int x = 3; x < 17; ++x) EXPECT_GE(ChannelA(target.At(x, 1)), 190) << x;
}

// Every path (fast or sampled, SIMD or portable) must give the very same pixels, so frames and
// screenshots are identical on every machine.
TEST(Raster, AllPathsAgreeBitForBit) {
    const Texture src = Pattern(37, 23);
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(-20, 80), ext(-60, 60), ch(0, 1);
    for (int i = 0; i < 80; ++i) {
        Quad q{{pos(rng), pos(rng)}, {ext(rng), ext(rng) * 0.3f}, {ext(rng) * 0.3f, ext(rng)}};
        if (i % 4 == 0) q.axisU.y = q.axisV.x = 0;  // axis-aligned, scaled or mirrored
        if (i % 8 == 0) q = Rect(std::round(q.origin.x), std::round(q.origin.y), 37, 23);  // a plain blit
        if (i % 8 == 2 || i % 8 == 6) {
            // Unscaled, mirrored or turned by a quarter turn, at a whole pixel.
            const float su = i % 16 < 8 ? 37.0f : -37.0f, sv = i % 3 ? 23.0f : -23.0f;
            const Vec2 o{std::round(q.origin.x), std::round(q.origin.y)};
            q = i % 8 == 2 ? Quad{o, {su, 0}, {0, sv}} : Quad{o, {0, su}, {sv, 0}};
        }
        const Color tint = i % 3 ? Color::White() : Color(ch(rng), ch(rng), ch(rng), ch(rng));
        const Texture* tex = i % 5 ? &src : nullptr;
        const Texture background(64, 48, PackRGBA(10, 20, 30, 200));
        Texture reference = background;
        Raster slow(reference);
        slow.SetGeneralPathOnly(true);
        slow.SetSimdLevel(0);
        slow.DrawQuad(tex, q, tint);
        for (int level = 0; level <= Raster::BestSimdLevel(); ++level) {
            Texture t = background;
            Raster r(t);
            r.SetSimdLevel(level);
            r.DrawQuad(tex, q, tint);
            ASSERT_EQ(t.pixels, reference.pixels) << "quad " << i << " simd " << level;
        }
    }
}

class PngTest : public testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("raster_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                std::to_string(reinterpret_cast<uintptr_t>(this)));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::filesystem::path dir_;
};

TEST_F(PngTest, SaveAndLoadRoundTripsPremultipliedPixels) {
    Texture t(5, 3);
    const uint32_t pixels[] = {kRed, kBlue, 0, PackRGBA(128, 0, 0, 128), PackRGBA(1, 2, 3, 4), PackRGBA(10, 200, 30, 255),
                               PackRGBA(3, 3, 3, 3)};
    for (size_t i = 0; i < t.pixels.size(); ++i) t.pixels[i] = pixels[i % std::size(pixels)];
    const std::string path = (dir_ / "round trip.png").string();
    std::string err;
    ASSERT_TRUE(SavePng(t, path, &err)) << err;
    auto back = LoadPng(path, &err);
    ASSERT_TRUE(back) << err;
    EXPECT_EQ(back->width, 5);
    EXPECT_EQ(back->height, 3);
    EXPECT_EQ(back->pixels, t.pixels);
}

TEST_F(PngTest, ErrorsNameTheFile) {
    std::string err;
    const std::string missing = (dir_ / "missing.png").string();
    EXPECT_EQ(LoadPng(missing, &err), nullptr);
    EXPECT_NE(err.find(missing), std::string::npos) << err;

    const std::string notPng = (dir_ / "not.png").string();
    { FILE* f = std::fopen(notPng.c_str(), "w"); std::fputs("hello", f); std::fclose(f); }
    EXPECT_EQ(LoadPng(notPng, &err), nullptr);
    EXPECT_NE(err.find(notPng), std::string::npos) << err;

    const std::string badDir = (dir_ / "no such dir" / "x.png").string();
    EXPECT_FALSE(SavePng(Texture(2, 2), badDir, &err));
    EXPECT_NE(err.find(badDir), std::string::npos) << err;
}

}  // namespace
}  // namespace pf
