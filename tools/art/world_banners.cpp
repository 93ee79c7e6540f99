// Banners: the phase banner frame and inner band per deck, the tintable turn banner and the
// victory emblem.
#include <cmath>

#include "tools/art/world.h"
#include "tools/art/world_extra.h"

namespace art {

using namespace wx;

namespace {

// Horizontal fade: alpha 0 at the ends rising to 1 over `edge` pixels.
void FadeEnds(Canvas& c, float edge) {
    const float w = float(c.Width());
    for (int y = 0; y < c.Height(); ++y)
        for (int x = 0; x < c.Width(); ++x) {
            // Measuring from pixel centres makes both ends equal: the first and the last pixel are
            // each half a pixel from their edge.
            const float fx = float(x) + 0.5f;
            // edge must be greater than zero. With edge 110, a point 27.5 pixels in has t = 0.25,
            // which the smooth curve below turns into k = 0.16, and at 55 pixels both are 0.5.
            const float t = Clamp01(std::min(fx, w - fx) / edge);
            const float k = t * t * (3 - 2 * t);
            PixelF& p = c.At(x, y);
            // Colour is scaled along with alpha, as premultiplied pixels require; fading alpha
            // alone would leave bright colour at the ends.
            p = {p.r * k, p.g * k, p.b * k, p.a * k};
        }
}

// The look of one deck, shared by its frame and its inner band so that the two match. It is filled
// by position in WorldBannerJobs, so reordering the fields means changing the initialisers there.
struct BannerTheme {
    Metal metal;
    // body0 colours the frame's top and bottom edges and body1 its middle; the inner band takes
    // just body1.
    Color body0, body1;  // plate gradient
    Color glow;
    Color gem;
    // Selects shapes rather than colours: horns, slit gems and flames when true; spikes, sparkles,
    // stars and runes when false.
    bool draconic;
};

// Works in three layers: the plate, then all metal parts gathered on one canvas, then the gems.
// The gems go straight onto c after the metal so that the metal's bevel and shadow do not affect
// them.
void DrawPhaseFrame(ArtContext& ctx, const char* name, const BannerTheme& t) {
    const int w = 720, h = 200;
    Canvas c(w, h);
    // Plate with pointed ends, slightly taller than the inner band (40..160).
    std::vector<Vec2> plate{{46, 30}, {674, 30}, {712, 100}, {674, 170}, {46, 170}, {8, 100}};
    Path p;
    p.AddPolygon(plate);
    Canvas body(w, h);
    body.Fill(p, Paint::Linear({0, 30}, {0, 170}, {{0.0f, t.body0}, {0.5f, t.body1}, {1.0f, t.body0}}));
    InnerShadow(body, 0, 0, 10, WithAlpha(t.glow, 0.6f));
    // Glow and shadow take their shape from body but are painted on c first, so the plate ends up
    // on top of both.
    Glow(c, body, 12, t.glow, 0.5f);
    DropShadow(c, body, 0, 4, 6, Color(0, 0, 0, 0.7f));
    c.Composite(body);
    // Double metal rails along the top and bottom, outline around the ends.
    Canvas m(w, h);
    // The box from y = 26 to 174 encloses the plate's 30 to 170 plus the half of the 5 pixel
    // outline that lies outside it.
    m.Outline(p, 5, MetalPaint({0, 26, float(w), 148}, t.metal));
    m.Stroke({{56, 40}, {664, 40}}, 2, Paint::Solid(WithAlpha(t.metal.light, 0.8f)));
    m.Stroke({{56, 160}, {664, 160}}, 2, Paint::Solid(WithAlpha(t.metal.light, 0.8f)));
    // Crest ornaments at the top and bottom centre.
    for (float y : {30.0f, 170.0f}) {
        const float s = y < 100 ? -1.0f : 1.0f;
        Path crest;
        crest.AddPolygon({{300, y}, {340, y + s * 16}, {360, y + s * 26}, {380, y + s * 16}, {420, y}});
        // s points away from the plate, so the box must start at the smaller y: the top crest
        // covers 4 to 30 and the bottom one 170 to 196.
        m.Fill(crest, MetalPaint({300, std::min(y, y + s * 26), 120, 26}, t.metal));
    }
    // End medallions.
    for (float x : {34.0f, 686.0f}) {
        Path med;
        med.AddCircle({x, 100}, 30);
        m.Fill(med, MetalPaint({x - 30, 70, 60, 60}, t.metal, 60));
        if (t.draconic) {
            // Horns sweeping out from the medallion.
            const float s = x < 360 ? -1.0f : 1.0f;
            Path horn;
            // s points outward, so the tips reach x = 8 and x = 712, level with the plate's own
            // points. The second horn mirrors this one about y = 100.
            horn.AddPolygon(SmoothPoints({{x, 74}, {x + s * 18, 50}, {x + s * 26, 22}, {x + s * 8, 52}, {x - s * 10, 76}}, 4));
            horn.AddPolygon(SmoothPoints({{x, 126}, {x + s * 18, 150}, {x + s * 26, 178}, {x + s * 8, 148}, {x - s * 10, 124}}, 4));
            m.Fill(horn, MetalPaint({x - 30, 20, 60, 160}, t.metal, 0));
        } else {
            const float s = x < 360 ? -1.0f : 1.0f;
            Path wing;
            for (int k = 0; k < 3; ++k) {
                const float yy = 100 + (float(k) - 1) * 22;
                // The comparison adds 6 pixels to the middle spike alone, so the tips lie 40, 46
                // and 40 pixels from the medallion's centre.
                wing.AddPolygon({{x + s * 20, yy - 6}, {x + s * (40 + 6 * float(k == 1)), yy}, {x + s * 20, yy + 6}});
            }
            m.Fill(wing, MetalPaint({x - 46, 70, 92, 60}, t.metal, 0));
        }
    }
    // Bevelling once, after all parts are on m, makes them read as a single casting; separate
    // bevels would draw an edge at every overlap.
    Bevel(m, 2, 0.85f);
    DropShadow(c, m, 0, 2, 3, Color(0, 0, 0, 0.7f));
    c.Composite(m);
    for (float x : {34.0f, 686.0f}) {
        Path inner;
        // A radius of 20 inside the medallion's 30 leaves a metal setting 10 pixels wide.
        inner.AddCircle({x, 100}, 20);
        // The bright centre lies 5 pixels left of and 6 above the middle, as if lit from the upper
        // left.
        c.Fill(inner, Paint::Radial({x - 5, 94}, 24, {{0.0f, Lighten(t.gem, 0.6f)}, {0.5f, t.gem}, {1.0f, Darken(t.gem, 0.6f)}}));
        if (t.draconic) {
            Path slit;
            slit.AddEllipse({x, 100}, 4, 15);
            c.Fill(slit, Color(0.1f, 0, 0, 0.9f));
        } else {
            Sparkle(c, {x, 100}, 14, Lighten(t.gem, 0.5f), 0.8f);
        }
        GlowSpot(c, {x, 100}, 40, t.gem, 0.5f);
    }
    Gem(c, {360, t.draconic ? 44.0f : 46.0f}, 7, t.gem);
    Gem(c, {360, 154}, 7, t.gem);
    ctx.Save(name, c);
}

// Paints the band as 92 pixels between two glowing rails, adds the deck's ornament, and fades both
// ends. The height of 120 equals the distance between the frame's thin rails at y = 40 and 160.
void DrawPhaseInner(ArtContext& ctx, const char* name, const BannerTheme& t) {
    const int w = 640, h = 120;
    Canvas c(w, h);
    Path band;
    band.AddRect({0, 14, float(w), 92});
    c.Fill(band, Paint::Linear({0, 14}, {0, 106}, {{0.0f, WithAlpha(Darken(t.glow, 0.55f), 0.9f)},
                                                   {0.5f, WithAlpha(Darken(t.body1, 0.1f), 0.95f)},
                                                   {1.0f, WithAlpha(Darken(t.glow, 0.55f), 0.9f)}}));
    // A light streak through the middle, and bright rails at the edges.
    Path streak;
    streak.AddEllipse({320, 60}, 300, 26);
    c.Fill(streak, Paint::Radial({320, 60}, 300, 26, {{0.0f, WithAlpha(t.glow, 0.5f)}, {1.0f, WithAlpha(t.glow, 0)}}), Blend::Add);
    Canvas rails(w, h);
    rails.Stroke({{0, 16}, {float(w), 16}}, 2.5f, Paint::Solid(Lighten(t.glow, 0.6f)));
    rails.Stroke({{0, 104}, {float(w), 104}}, 2.5f, Paint::Solid(Lighten(t.glow, 0.6f)));
    Glow(c, rails, 5, t.glow, 1.2f);
    c.Composite(rails, 0, 0, 1, Blend::Add);
    if (t.draconic) {
        // Flames licking up from the top rail and down from the bottom one: a noisy crest filled
        // from hot at the rail to clear at the tips.
        for (int edge = 0; edge < 2; ++edge) {
            // dir points away from the band: flames rise from the upper rail and hang from the
            // lower one, where reach is shorter.
            const float railY = edge == 0 ? 17.0f : 103.0f, dir = edge == 0 ? -1.0f : 1.0f;
            const float reach = edge == 0 ? 16.0f : 9.0f;
            std::vector<Vec2> crest{{0, railY}};
            // Steps of 3 pixels end at x = 639, so the last point on the rail is added separately
            // after the loop to close the shape at the full width.
            for (float x = 0; x <= float(w); x += 3) {
                const float n = FractalNoise(x / 16, float(edge) * 7, 700 + uint32_t(edge), 3);
                // Cubing narrows the humps of the sine into tongues, since 0.5 becomes 0.125. The
                // noise inside the sine makes their spacing uneven.
                const float spike = std::pow(std::fabs(std::sin(x * 0.21f + n * 4)), 3.0f);
                // With n = 0.5 and spike = 1 on the upper rail the sum is 0.695, so the tip stands
                // 3 + 11.1 pixels off the rail, near y = 2.9. Without a spike it stays at 5.8
                // pixels.
                crest.push_back({x, railY + dir * (3 + reach * (0.35f * n + 0.65f * spike * n * 1.6f))});
            }
            crest.push_back({float(w), railY});
            Path fl;
            fl.AddPolygon(crest);
            // The gradient follows dir, so the hot end lies on the rail for both edges and the
            // colour is clear at reach + 4 pixels, even where a tip goes further.
            c.Fill(fl, Paint::Linear({0, railY}, {0, railY + dir * (reach + 4)},
                                     {{0.0f, Color(1, 0.85f, 0.4f, 0.95f)}, {0.4f, Color(1, 0.45f, 0.08f, 0.8f)},
                                      {1.0f, Color(0.8f, 0.1f, 0, 0)}}),
                   Blend::Add);
        }
        Embers(c, {0, 20, float(w), 80}, 30, 8, Hex(0xff9040), 1.5f);
    } else {
        StarField(c, {0, 20, float(w), 80}, 14, 19, Hex(0xbfe8ff), 1.6f);
        RuneRow(c, {20, 96}, {620, 96}, 8, 40, 500, Paint::Solid(WithAlpha(Lighten(t.glow, 0.5f), 0.35f)), 1.0f);
    }
    // The fade must come last, because whatever is drawn after it would end abruptly at the sides.
    // It leaves 420 of the 640 pixels at full strength.
    FadeEnds(c, 110);
    ctx.Save(name, c);
}

// Layers a soft halo, the shaded band, its rims and the chevrons. Each colour used has equal red,
// green and blue, and new details must keep to that, or the tint would come out uneven.
void DrawTurnBanner(ArtContext& ctx) {
    // Greys and white only: the game multiplies the picture by pure blue or pure red.
    const int w = 720, h = 180;
    Canvas c(w, h);
    Path halo;
    halo.AddRect({0, 18, float(w), 144});
    c.Fill(halo, Paint::Linear({0, 18}, {0, 162}, {{0.0f, Color(1, 1, 1, 0)}, {0.25f, Color(1, 1, 1, 0.35f)},
                                                   {0.75f, Color(1, 1, 1, 0.35f)}, {1.0f, Color(1, 1, 1, 0)}}));
    Path band;
    // The band widens from 100 pixels on the left to 112 on the right, and the rims below follow
    // the same slanted edges.
    band.AddPolygon({{0, 40}, {float(w), 34}, {float(w), 146}, {0, 140}});
    Canvas b(w, h);
    b.Fill(band, Paint::Linear({0, 36}, {0, 146}, {{0.0f, Color(0.95f, 0.95f, 0.95f, 1)}, {0.18f, Color(0.72f, 0.72f, 0.72f, 1)},
                                                   {0.55f, Color(0.5f, 0.5f, 0.5f, 1)}, {0.85f, Color(0.62f, 0.62f, 0.62f, 1)},
                                                   {1.0f, Color(0.85f, 0.85f, 0.85f, 1)}}));
    // Speed streaks across the band.
    Rng rng(3);
    for (int i = 0; i < 26; ++i) {
        // Streaks may start left of the canvas or run out on the right, so they do not all show
        // both ends.
        const float y = rng.Uniform(48, 134), x = rng.Uniform(-100, 700), len = rng.Uniform(80, 300);
        // About half of the streaks are white and half dark, so they stay visible on both the
        // light and the dark parts of the gradient.
        const float v = rng.Uniform() < 0.5f ? 1.0f : 0.25f;
        b.StrokeTapered({{x, y}, {x + len, y - len * 0.008f}}, 0.5f, rng.Uniform(1.5f, 4.0f), Paint::Solid(Color(v, v, v, 0.35f)),
                        Blend::Normal);
    }
    // The mask cuts the streaks to the band's outline, so none can spill into the halo.
    b.MaskBy(ShapeLayer(w, h, band, Paint::Solid(Color::White())));
    c.Composite(b);
    // Bright rims top and bottom.
    Canvas rims(w, h);
    rims.Stroke({{0, 40}, {float(w), 34}}, 4, Paint::Solid(Color::White()));
    rims.Stroke({{0, 140}, {float(w), 146}}, 4, Paint::Solid(Color::White()));
    rims.Stroke({{0, 50}, {float(w), 44}}, 1.2f, Paint::Solid(Color(1, 1, 1, 0.7f)));
    rims.Stroke({{0, 130}, {float(w), 136}}, 1.2f, Paint::Solid(Color(1, 1, 1, 0.7f)));
    Glow(c, rims, 5, Color::White(), 0.8f);
    c.Composite(rims);
    // Chevrons at both ends pointing inward.
    for (int side = 0; side < 2; ++side)
        for (int k = 0; k < 3; ++k) {
            // The left chevrons start at x = 40, 66 and 92 and the right ones at 680, 654 and 628.
            // Their alpha falls from 0.8 to 0.4 toward the middle.
            const float x = side == 0 ? 40.0f + float(k) * 26 : 680.0f - float(k) * 26;
            const float s = side == 0 ? 1.0f : -1.0f;
            Path ch;
            ch.AddPolygon({{x, 64}, {x + s * 14, 64}, {x + s * 34, 90}, {x + s * 14, 116}, {x, 116}, {x + s * 20, 90}});
            c.Fill(ch, Color(1, 1, 1, 0.8f - float(k) * 0.2f));
        }
    FadeEnds(c, 30);
    ctx.Save("turn_banner", c);
}

// Draws a stem along an arc with a pair of leaves at each of the given positions. The branch grows
// from fromDeg to toDeg, and toDeg may be the smaller one; leaves must be positive for any to
// appear.
void Laurel(Canvas& c, Vec2 centre, float radius, float fromDeg, float toDeg, int leaves, float leafLen) {
    Canvas l(c.Width(), c.Height());
    std::vector<Vec2> stem;
    for (int i = 0; i <= 40; ++i) stem.push_back(Polar(centre, radius, fromDeg + (toDeg - fromDeg) * float(i) / 40));
    l.Stroke(stem, 3, Paint::Solid(kGold.mid));
    for (int i = 0; i < leaves; ++i) {
        // The half step centres the leaves in equal sections of the arc, so none sits on either
        // end of the stem.
        const float t = (float(i) + 0.5f) / float(leaves);
        const float a = fromDeg + (toDeg - fromDeg) * t;
        const float dir = toDeg > fromDeg ? 1.0f : -1.0f;
        // Leaves shrink toward the tip: with 9 positions and leafLen 34, the first pair is about
        // 33 long and the last about 20.
        const float size = leafLen * (1.0f - 0.45f * t);
        for (int side = -1; side <= 1; side += 2) {
            const Vec2 base = Polar(centre, radius, a);
            // Adding 90 degrees in the direction of growth follows the stem, and the 38 degrees
            // spread the pair to either side of it.
            const float la = a + dir * 90 + float(side) * 38 * dir;
            const Vec2 tip = Polar(base, size, la);
            const Vec2 mid = Lerp(base, tip, 0.5f);
            Path leaf;
            // The ellipse is centred between base and tip with half their distance as its long
            // radius, so each leaf just touches the stem.
            leaf.AddEllipse(mid, size * 0.5f, size * 0.2f, la);
            l.Fill(leaf, MetalPaint({mid.x - size, mid.y - size, size * 2, size * 2}, kGold, la + 90));
        }
    }
    Bevel(l, 1.5f, 0.8f);
    DropShadow(c, l, 0, 2, 3, Color(0, 0, 0, 0.6f));
    c.Composite(l);
}

// Rays and laurel lie at the back, with crown, word and ribbon over them. Missing fonts drop the
// two texts, but the emblem is still saved.
void DrawVictory(ArtContext& ctx) {
    const int w = 560, h = 300;
    Canvas c(w, h);
    const Vec2 o{280, 150};
    GlowSpot(c, o, 270, Hex(0xffc860), 0.55f);
    LightRays(c, o, 0, 360, 36, 300, Color(1, 0.9f, 0.6f, 0.35f), 808, 6);
    // Laurel branches curving up both sides.
    Laurel(c, {280, 130}, 150, 160, 250, 9, 34);
    // These angles are 180 minus those of the left branch, 160 and 250, which mirrors it about the
    // vertical axis.
    Laurel(c, {280, 130}, 150, 20, -70, 9, 34);
    // Crown.
    Path crown;
    crown.AddPolygon({{222, 70}, {214, 22}, {242, 46}, {262, 12}, {280, 40}, {298, 12}, {318, 46}, {346, 22}, {338, 70}});
    crown.AddRoundRect({218, 64, 124, 16}, 4);
    DrawMetal(c, crown, {210, 10, 140, 72}, kGold, 2.2f, 3, 0.7f);
    // The gems sit 2 pixels below the crown's four outer tips. The exact comparison is sound
    // because x takes its values from the same literals.
    for (float x : {214.0f, 262.0f, 298.0f, 346.0f}) Gem(c, {x, x == 262.0f || x == 298.0f ? 14.0f : 24.0f}, 5, Hex(0xff3a50));
    Gem(c, {280, 72}, 6, Hex(0x3a8aff));
    Gem(c, {246, 72}, 4, Hex(0x30d0a0));
    Gem(c, {314, 72}, 4, Hex(0x30d0a0));
    if (ctx.fonts) GoldText(c, *ctx.fonts, "VICTORY", {30, 82, 500, 110}, 96, kGold, Hex(0x3a1402), 6, Color(1, 0.7f, 0.2f, 1), 10);
    // Ribbon with the Korean word.
    const float ry = 200;
    Path tails;
    // The inner end at x = 200 runs 20 pixels under the ribbon, which starts at 180 and is painted
    // later.
    tails.AddPolygon({{150, ry + 14}, {200, ry + 14}, {200, ry + 60}, {150, ry + 60}, {166, ry + 37}});
    tails.AddPolygon({{410, ry + 14}, {360, ry + 14}, {360, ry + 60}, {410, ry + 60}, {394, ry + 37}});
    c.Fill(tails, Paint::Linear({0, ry}, {0, ry + 60}, Hex(0x8a0c1c), Hex(0x3a040a)));
    std::vector<Vec2> top = SmoothPoints({{180, ry + 6}, {280, ry - 4}, {380, ry + 6}}, 8);
    std::vector<Vec2> bottom = SmoothPoints({{380, ry + 54}, {280, ry + 44}, {180, ry + 54}}, 8);
    // The lower curve is given right to left, so appending it closes the outline without crossing.
    top.insert(top.end(), bottom.begin(), bottom.end());
    Path rib;
    rib.AddPolygon(top);
    Canvas rl(w, h);
    rl.Fill(rib, Paint::Linear({0, ry - 4}, {0, ry + 54}, {{0.0f, Hex(0xe83848)}, {0.5f, Hex(0xa81424)}, {1.0f, Hex(0x680a16)}}));
    Bevel(rl, 2, 0.6f);
    DropShadow(c, rl, 0, 3, 4, Color(0, 0, 0, 0.6f));
    c.Composite(rl);
    c.Stroke(SmoothPoints({{184, ry + 11}, {280, ry + 1}, {376, ry + 11}}, 8), 1.5f, Paint::Solid(Hex(0xffd27a)));
    c.Stroke(SmoothPoints({{184, ry + 49}, {280, ry + 39}, {376, ry + 49}}, 8), 1.5f, Paint::Solid(Hex(0xffd27a)));
    if (ctx.fonts)
        DrawTextFit(c, *ctx.fonts, "승리", {200, ry + 2, 160, 44}, Style(34, true, Hex(0xfff4dc), 2, Hex(0x4a0608)));
    Sparkle(c, {96, 70}, 16, Hex(0xfff0c0), 1.0f);
    Sparkle(c, {470, 60}, 20, Hex(0xfff0c0), 1.0f);
    Sparkle(c, {500, 200}, 12, Hex(0xfff0c0), 1.0f);
    Sparkle(c, {66, 210}, 10, Hex(0xfff0c0), 1.0f);
    ctx.Save("victory_emblem", c);
}

}  // namespace

// Returns one independent job per picture, each with its own canvas, so they do not depend on the
// order in which they run.
std::vector<ArtJob> WorldBannerJobs() {
    const BannerTheme arcane{kGold, Hex(0x1a1850), Hex(0x0c0c30), Hex(0x5a8aff), Hex(0x40c8ff), false};
    const BannerTheme draconic{kBronze, Hex(0x4a0c0a), Hex(0x220404), Hex(0xff5a1a), Hex(0xff8a20), true};
    // The themes are captured by value because the jobs are called after this function has
    // returned, when references to the two locals would dangle.
    return {
        [arcane](ArtContext& c) { DrawPhaseFrame(c, "phase_frame_0", arcane); },
        [draconic](ArtContext& c) { DrawPhaseFrame(c, "phase_frame_1", draconic); },
        [arcane](ArtContext& c) { DrawPhaseInner(c, "phase_inner_0", arcane); },
        [draconic](ArtContext& c) { DrawPhaseInner(c, "phase_inner_1", draconic); },
        [](ArtContext& c) { DrawTurnBanner(c); },
        [](ArtContext& c) { DrawVictory(c); }};
}

void DrawWorldBanners(ArtContext& ctx) {
    for (const ArtJob& job : WorldBannerJobs()) job(ctx);
}

}  // namespace art
