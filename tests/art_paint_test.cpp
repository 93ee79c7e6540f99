// Pixel checks of the picture generator's painter (tools/art/paint.*).
#include "tools/art/paint.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using art::Blend;
using art::Canvas;
using art::Paint;
using art::Path;
using art::Rect;
using pf::Color;

// Sums in double so that thousands of small float alphas do not lose precision. An opaque white
// fill gives each pixel its covered fraction as alpha, so the total is the shape's area in pixels.
float SumAlpha(const Canvas& c) {
    double s = 0;
    for (int y = 0; y < c.Height(); ++y)
        for (int x = 0; x < c.Width(); ++x) s += c.At(x, y).a;
    return float(s);
}

TEST(ArtPaintShapes, CircleCoverageIsSolidInsidePartialAtTheEdgeClearOutside) {
    // A new canvas starts fully transparent, which the zero checks below rely on.
    Canvas c(40, 40);
    // Edge at x = 20 + 10.5 = 30.5: half of pixel column 30 on the centre row.
    c.Fill(Path().AddCircle({20, 20}, 10.5f), Color::White());
    EXPECT_FLOAT_EQ(c.At(20, 20).a, 1.0f);
    EXPECT_NEAR(c.At(30, 19).a, 0.5f, 0.08f);
    // The left edge is at 20 - 10.5 = 9.5, so column 9, spanning 9 to 10, is covered in its right
    // half. The tolerance allows for the curve bending away within the pixel's height.
    EXPECT_NEAR(c.At(9, 20).a, 0.5f, 0.08f);
    EXPECT_EQ(c.At(32, 20).a, 0.0f);
    EXPECT_EQ(c.At(2, 2).a, 0.0f);
    // The whole coverage is the disc's area.
    EXPECT_NEAR(SumAlpha(c), 3.14159f * 10.5f * 10.5f, 2.0f);
}

TEST(ArtPaintShapes, CoverageOfFractionalEdgesHolesAndStrokes) {
    struct Case {
        const char* what;
        Path path;
        int x, y;
        float expect;
    };
    // Rects are x, y, width, height: 1.25 + 5 puts the right edge at 6.25, so column 1 is covered
    // for 0.75 and column 6 for 0.25. The corner at 1.5, 1.5 covers 0.5 * 0.5 = 0.25 of its pixel.
    // The shape starting at -30 reaches x = 4, so column 0 is full.
    const Case cases[] = {
        {"rect left edge a quarter in", Path().AddRect({1.25f, 1, 5, 5}), 1, 3, 0.75f},
        {"rect inside", Path().AddRect({1.25f, 1, 5, 5}), 3, 3, 1.0f},
        {"rect right edge", Path().AddRect({1.25f, 1, 5, 5}), 6, 3, 0.25f},
        {"rect corner", Path().AddRect({1.5f, 1.5f, 5, 5}), 1, 1, 0.25f},
        {"ring hole is clear", Path().AddRing({10, 10}, 8, 4), 10, 10, 0.0f},
        {"ring band is solid", Path().AddRing({10, 10}, 8, 4), 16, 10, 1.0f},
        {"overlapping shapes unite", Path().AddRect({0, 0, 6, 6}).AddRect({3, 3, 6, 6}), 4, 4, 1.0f},
        {"shape off the left edge still fills", Path().AddRect({-30, 2, 34, 4}), 0, 3, 1.0f},
    };
    for (const Case& k : cases) {
        // Each case gets its own canvas, since coverage left by an earlier shape would add to the
        // next reading.
        Canvas c(20, 20);
        c.Fill(k.path, Color::White());
        EXPECT_NEAR(c.At(k.x, k.y).a, k.expect, 0.01f) << k.what;
    }

    // A thick stroke: solid on its line, clear beyond half its width, joints not over-covered.
    Canvas s(40, 20);
    // Width 6 around y = 10.5 spans 7.5 to 13.5, so row 10 is full and row 13 half covered.
    s.Stroke({{5, 10.5f}, {20, 10.5f}, {35, 10.5f}}, 6, Paint::Solid(Color::White()));
    EXPECT_FLOAT_EQ(s.At(20, 10).a, 1.0f);
    EXPECT_NEAR(s.At(20, 13).a, 0.5f, 0.02f);  // edge at y = 13.5
    // x = 20 is the joint and x = 25 plain line. Segments blended one over the other would give
    // 0.5 + 0.5 * 0.5 = 0.75 at the joint.
    EXPECT_NEAR(s.At(20, 13).a, s.At(25, 13).a, 0.02f);
    EXPECT_EQ(s.At(20, 16).a, 0.0f);
}

TEST(ArtPaintFills, GradientEndpointsAndStops) {
    Canvas c(100, 50);
    c.FillAll(Paint::Linear({0, 0}, {100, 0}, Color::Red(), Color::Blue()));
    // The centre of pixel 0 lies at 0.5 of 100, not at 0, so the end pixels may differ from the
    // pure end colours by about 0.005.
    const Color left = c.ColorAt(0, 25), right = c.ColorAt(99, 25), mid = c.ColorAt(49, 25);
    EXPECT_NEAR(left.r, 1.0f, 0.01f);
    EXPECT_NEAR(left.b, 0.0f, 0.01f);
    EXPECT_NEAR(right.b, 1.0f, 0.01f);
    EXPECT_NEAR(right.r, 0.0f, 0.01f);
    EXPECT_NEAR(mid.r, 0.5f, 0.02f);

    // An angled gradient spans its box: 90 degrees runs top to bottom.
    Canvas v(10, 100);
    v.FillAll(Paint::Angled(v.Bounds(), 90, {{0, Color::Black()}, {0.5f, Color::White()}, {1, Color::Black()}}));
    EXPECT_NEAR(v.ColorAt(5, 0).r, 0.0f, 0.02f);
    EXPECT_NEAR(v.ColorAt(5, 50).r, 1.0f, 0.02f);
    EXPECT_NEAR(v.ColorAt(5, 99).r, 0.0f, 0.02f);

    // Radial: the centre takes the first stop, the rim the last.
    Canvas r(41, 41);
    // 20.5 is the middle of pixel 20 on a 41-pixel canvas, and the middle of row 0 is then exactly
    // the radius of 20 away.
    r.FillAll(Paint::Radial({20.5f, 20.5f}, 20, {{0, Color::White()}, {1, Color::Black()}}));
    EXPECT_NEAR(r.ColorAt(20, 20).r, 1.0f, 0.05f);
    EXPECT_NEAR(r.ColorAt(20, 0).r, 0.0f, 0.05f);
}

TEST(ArtPaintFills, BlendModesOnGrey) {
    struct Case {
        Blend blend;
        float expect;  // red of a 0.25 grey canvas after a 0.5 grey opaque fill
    };
    // With 0.25 below and 0.5 above: Add gives 0.25 + 0.5, Multiply 0.25 * 0.5, and Screen 1 -
    // 0.75 * 0.5 = 0.625. Atop equals Normal here because the canvas is opaque, and an opaque
    // Erase removes everything.
    const Case cases[] = {
        {Blend::Normal, 0.5f}, {Blend::Add, 0.75f}, {Blend::Multiply, 0.125f},
        {Blend::Screen, 0.625f}, {Blend::Atop, 0.5f}, {Blend::Erase, 0.0f},
    };
    for (const Case& k : cases) {
        Canvas c(4, 4, Color(0.25f, 0.25f, 0.25f, 1));
        c.FillAll(Paint::Solid(Color(0.5f, 0.5f, 0.5f, 1)), k.blend);
        EXPECT_NEAR(c.At(1, 1).r, k.expect, 1e-4f) << int(k.blend);
    }
    // Additive light on a transparent layer keeps its colour; Atop paints nothing there.
    Canvas empty(4, 4);
    empty.FillAll(Paint::Solid(Color(1, 0.5f, 0, 0.5f)), Blend::Add);
    // ColorAt must return the green as it was given, not the 0.25 it would be when scaled by the
    // alpha of 0.5.
    EXPECT_NEAR(empty.ColorAt(0, 0).g, 0.5f, 1e-4f);
    Canvas none(4, 4);
    none.FillAll(Paint::Solid(Color::White()), Blend::Atop);
    EXPECT_EQ(none.At(0, 0).a, 0.0f);
}

TEST(ArtPaintLayers, BlurSpreadsButKeepsTheTotalAlpha) {
    Canvas c(80, 80);
    // The 30-pixel margin keeps the blur from pushing alpha off the canvas, which would lower the
    // total.
    c.Fill(Path().AddRect({30, 30, 20, 20}), Color::White());
    const float before = SumAlpha(c);
    c.Blur(4);
    EXPECT_NEAR(SumAlpha(c), before, before * 0.01f);
    EXPECT_GT(c.At(27, 40).a, 0.1f);   // spread outward
    EXPECT_LT(c.At(30, 40).a, 0.8f);   // the edge softened
    EXPECT_GT(c.At(40, 40).a, 0.95f);  // the middle stays solid
}

TEST(ArtPaintLayers, DownsampleAveragesAreas) {
    struct Case {
        int from, to;
        float tolerance;
    };
    // A one-pixel checker is mid grey at any reduction; exact for even factors.
    const Case cases[] = {{96, 48, 1e-5f}, {96, 24, 1e-5f}, {96, 32, 0.06f}, {90, 40, 0.06f}};
    // Factors 2 and 4 average equal numbers of black and white pixels. Factor 3 takes nine, five
    // of one and four of the other, so a result can be 5/9 = 0.556; hence the 0.06 tolerance.
    for (const Case& k : cases) {
        Canvas c(k.from, k.from);
        for (int y = 0; y < k.from; ++y)
            for (int x = 0; x < k.from; ++x) c.At(x, y) = (x + y) % 2 ? art::PixelF{1, 1, 1, 1} : art::PixelF{0, 0, 0, 1};
        const Canvas d = art::Downsample(c, k.to, k.to);
        // Stops before the loops below could read past a canvas of the wrong width.
        ASSERT_EQ(d.Width(), k.to);
        for (int y = 0; y < k.to; ++y)
            for (int x = 0; x < k.to; ++x) {
                // ASSERT ends the test at the first bad pixel instead of reporting thousands.
                ASSERT_NEAR(d.At(x, y).r, 0.5f, k.tolerance) << k.from << "->" << k.to << " at " << x << "," << y;
                ASSERT_NEAR(d.At(x, y).a, 1.0f, 1e-5f);
            }
    }
}

// Opens a Hangul font for the text tests. On a machine without one they are skipped rather than
// failed, because a skip in SetUp keeps the test body from running.
class ArtPaintText : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        const auto regular = pf::FindHangulFont(false, &error);
        // The null check comes first so that a font that was not found is never dereferenced;
        // error holds the reason for the skip.
        if (!regular || !fonts.Open(*regular, "", &error)) GTEST_SKIP() << error;
    }
    pf::FontLibrary fonts;
};

TEST_F(ArtPaintText, ShrinkToFitMakesTheTextFitItsBoxAndDrawsOnlyInside) {
    const std::string text = "1턴에 1번, 패 1장을 묘지로 보내고 발동할 수 있다. 상대 필드의 몬스터 1장을 고른다.";
    const Rect box{10, 10, 120, 40};
    art::TextStyle style;
    style.size = 30;
    style.wrap = true;
    style.align = pf::TextAlign::UpperLeft;
    const pf::Vec2 tooBig = art::MeasureText(fonts, text, box, style);
    // Precondition: at size 30 the wrapped text must overflow the box, or there would be nothing
    // to shrink.
    ASSERT_GT(tooBig.y, box.h);

    const int fitted = art::FitTextSize(fonts, text, box, style);
    EXPECT_LT(fitted, 30);
    EXPECT_GE(fitted, style.minSize);
    art::TextStyle at = style;
    at.size = fitted;
    // Measures again at the fitted size, so the fit is checked by its result and not just by the
    // number returned.
    const pf::Vec2 size = art::MeasureText(fonts, text, box, at);
    EXPECT_LE(size.x, box.w);
    EXPECT_LE(size.y, box.h);

    Canvas c(200, 80);
    // Takes the unshrunk style: the call must do its own fitting and arrive at the same size as
    // FitTextSize.
    EXPECT_EQ(art::DrawTextFit(c, fonts, text, box, style), fitted);
    float inside = 0, outside = 0;
    for (int y = 0; y < c.Height(); ++y)
        for (int x = 0; x < c.Width(); ++x) {
            const bool in = x >= box.x && x < box.Right() && y >= box.y && y < box.Bottom();
            (in ? inside : outside) += c.At(x, y).a;
        }
    // Guards against a blank canvas, which would pass the outside check without drawing a thing.
    EXPECT_GT(inside, 50.0f);
    // Exactly zero, so not even a faint antialiased pixel may cross the box.
    EXPECT_EQ(outside, 0.0f);
}

TEST_F(ArtPaintText, OneLineTextIsAlignedInsideItsBox) {
    // Ink centre of a drawn line, per alignment: left, centre and right of a wide box.
    struct Case {
        pf::TextAlign align;
        float expectCentreX;  // as a fraction of the box
        float tolerance;
    };
    // The side alignments have a wide tolerance because the ink centre sits half a text width in
    // from the edge, which depends on the font. Centred text does not, so 0.03 of 300 allows only
    // 9 pixels.
    const Case cases[] = {{pf::TextAlign::MiddleLeft, 0.1f, 0.1f}, {pf::TextAlign::MiddleCenter, 0.5f, 0.03f},
                          {pf::TextAlign::MiddleRight, 0.9f, 0.1f}};
    const Rect box{20, 10, 300, 40};
    for (const Case& k : cases) {
        Canvas c(340, 60);
        art::TextStyle style;
        style.size = 20;
        style.align = k.align;
        ASSERT_TRUE(art::DrawText(c, fonts, "ATK 1800", box, style));
        double sum = 0, weighted = 0;
        for (int y = 0; y < c.Height(); ++y)
            for (int x = 0; x < c.Width(); ++x) {
                sum += c.At(x, y).a;
                // The 0.5 takes each pixel at its centre; without it the mean would lie half a
                // pixel too far left.
                weighted += c.At(x, y).a * (x + 0.5);
            }
        // Without ink the division below would be zero by zero.
        ASSERT_GT(sum, 0.0);
        // Turns the mean into a fraction of the box: ink centred on x = 170 gives (170 - 20) / 300
        // = 0.5.
        EXPECT_NEAR((weighted / sum - box.x) / box.w, k.expectCentreX, k.tolerance) << int(k.align);
    }
}

}  // namespace

