// The touch marker and the effect sprites. Effect sprites are light on a transparent ground;
// plain white ones (glow, spark, ring) are tinted by the scene.
#include <cmath>

#include "tools/art/world.h"
#include "tools/art/world_extra.h"

namespace art {

using namespace wx;

namespace {

// The points stop one step short of 360 degrees, so the start isn't repeated and each caller
// passes true as Stroke's last argument to join the ends. Without n the count grows with the
// radius, int(r * 1.5) but at least 32: r = 62 gives 93 points, while r = 20 would give 30 and
// gets 32.
std::vector<Vec2> Circle(Vec2 c, float r, int n = 0) {
    if (n <= 0) n = std::max(32, int(r * 1.5f));
    std::vector<Vec2> p;
    for (int i = 0; i < n; ++i) p.push_back(Polar(c, r, float(i) * 360.0f / float(n)));
    return p;
}

// Soft white radial falloff (gaussian-like, exactly clear at the edge).
Canvas SoftGlow(int size) {
    Canvas c(size, size);
    const float h = float(size) * 0.5f;
    // r is the distance from the centre in units of half the size, so the corners lie past 1 and
    // stay clear. The exponential alone would still leave about 0.004 at r = 1; the squared edge
    // factor takes it down to exactly 0, so no rim shows. At r = 0.5 the alpha is 0.253 * 0.5625,
    // about 0.14.
    c.FillAll(Paint::Custom([h](float x, float y) {
        const float r = std::sqrt((x - h) * (x - h) + (y - h) * (y - h)) / h;
        if (r >= 1) return Color::Clear();
        const float edge = 1 - r * r;
        return Color(1, 1, 1, std::exp(-r * r * 5.5f) * edge * edge);
    }));
    return c;
}

void DrawMarkerRing(ArtContext& ctx) {
    Canvas c(160, 160);
    const Vec2 o{80, 80};
    Canvas l(160, 160);
    l.Stroke(Circle(o, 62), 5.0f, Paint::Solid(Color(1, 0.93f, 0.62f, 1)), Blend::Normal, true);
    l.Stroke(Circle(o, 53), 1.6f, Paint::Solid(Color(1, 0.97f, 0.85f, 0.85f)), Blend::Normal, true);
    // Arrow heads pointing inward at the four sides, and dashes between them.
    for (int i = 0; i < 4; ++i) {
        const float a = float(i) * 90.0f - 90.0f;
        Path tri;
        tri.AddPolygon({Polar(o, 67, a - 9), Polar(o, 67, a + 9), Polar(o, 54, a)});
        l.Fill(tri, Color(1, 0.98f, 0.85f, 1));
        // k starts at 1 because the arrow head holds the angle a itself. The dashes fall 22.5, 45
        // and 67.5 degrees further on and the next head comes at 90, so the nearest dash starts
        // 10.5 degrees clear of a head.
        for (int k = 1; k < 4; ++k) {
            const float b = a + float(k) * 22.5f;
            l.Stroke({Polar(o, 70, b - 3), Polar(o, 70, b + 3)}, 2.2f, Paint::Solid(Color(1, 0.9f, 0.55f, 0.9f)));
        }
    }
    Glow(c, l, 4.0f, Color(1, 0.75f, 0.25f, 1), 1.2f);
    Glow(c, l, 10.0f, Color(1, 0.6f, 0.15f, 1), 0.8f);
    // Faint light inside the ring.
    Path disc;
    disc.AddCircle(o, 58);
    // Alpha is 0 at the centre, 0.1 at three quarters of the radius and 0.25 at the rim, so
    // whatever the ring is laid over stays visible in the middle.
    c.Fill(disc, Paint::Radial(o, 58, {{0.0f, Color(1, 0.9f, 0.6f, 0.0f)}, {0.75f, Color(1, 0.85f, 0.5f, 0.1f)},
                                       {1.0f, Color(1, 0.85f, 0.5f, 0.25f)}}),
           Blend::Add);
    c.Composite(l);
    ctx.Save("marker_ring", c);
}

void DrawMarkerHand(ArtContext& ctx) {
    // Drawn at 3x pointing straight up, then turned to point up-left and reduced.
    const int S = 288;
    // The shapes below are given in upright coordinates, and each has to pass through this
    // transform before it is drawn. The fill's gradient doesn't: its points are canvas positions,
    // laid over the hand after the turn.
    const Affine turn = Affine::Rotate(-28, {150, 150});
    Path finger, fist, thumb, cuff;
    finger.AddRoundRect({124, 30, 44, 130}, 22);
    fist.AddRoundRect({104, 128, 124, 112}, 40);
    std::vector<Path> folded(3);
    folded[0].AddRoundRect({160, 118, 46, 58}, 22);
    folded[1].AddRoundRect({166, 160, 48, 54}, 24);
    folded[2].AddRoundRect({160, 200, 44, 46}, 21);
    thumb.AddPolygon(SmoothPoints({{116, 168}, {86, 146}, {68, 154}, {74, 180}, {108, 216}}, 5));
    cuff.AddRoundRect({114, 232, 104, 46}, 14);
    Path all;
    for (const Path* p : {&finger, &fist, &thumb, &cuff}) all.AddPath(*p);
    for (const Path& f : folded) all.AddPath(f);
    const Path shape = all.Transformed(turn);

    Canvas fill(S, S);
    fill.Fill(shape, Paint::Linear({60, 40}, {230, 260}, {{0.0f, Hex(0xffffff)}, {0.6f, Hex(0xeef0f8)}, {1.0f, Hex(0xb8bfd6)}}));
    InnerShadow(fill, -6, -6, 8, Color(0.45f, 0.5f, 0.7f, 0.55f));
    // Inner contours: each folded finger, the thumb and the cuff, so the fist reads.
    Canvas lines(S, S);
    const Paint crease = Paint::Solid(Color(0.32f, 0.36f, 0.55f, 0.9f));
    // pts comes in by value, so the turn changes only this copy. The line thins to 0.6 of its
    // starting width, 4.5 to 2.7 for the finger creases.
    auto stroke = [&](std::vector<Vec2> pts, float width) {
        for (auto& p : pts) p = turn.Apply(p);
        lines.StrokeTapered(pts, width, width * 0.6f, crease);
    };
    stroke(QuadPoints({168, 170}, {190, 166}, {212, 174}, 10), 4.5f);   // between the folded fingers
    stroke(QuadPoints({166, 210}, {190, 206}, {212, 212}, 10), 4.5f);
    stroke(QuadPoints({162, 128}, {156, 180}, {162, 236}, 12), 3.5f);   // where they meet the palm
    stroke(QuadPoints({116, 236}, {166, 230}, {216, 236}, 10), 5.0f);   // top of the cuff
    lines.Outline(thumb.Transformed(turn), 4.0f, crease);
    lines.MaskBy(fill);
    fill.Composite(lines);
    // Nail on the fingertip.
    Path nail;
    nail.AddRoundRect({134, 36, 24, 26}, 10);
    fill.Fill(nail.Transformed(turn), Color(0.85f, 0.88f, 1, 0.9f));

    Canvas out(S, S);
    Canvas edge(S, S);
    // The fill goes on after this stroke and hides the part that runs inside the hand, contours
    // where the pieces overlap included, so only a dark rim around the whole silhouette is left.
    edge.Outline(shape, 9, Paint::Solid(Hex(0x1c1f3a)));
    DropShadow(out, edge, 6, 9, 7, Color(0, 0, 0, 0.55f));
    Glow(out, edge, 10, Color(1, 0.85f, 0.4f, 1), 0.5f);
    out.Composite(edge);
    out.Composite(fill);
    // 288 to 96 is a factor of 3, so the sizes above end up at a third: the 4.5-wide crease
    // becomes 1.5 pixels.
    ctx.Save("marker_hand", Downsample(out, 96, 96));
}

void DrawFxGlow(ArtContext& ctx) { ctx.Save("fx_glow", SoftGlow(128)); }

void DrawFxSpark(ArtContext& ctx) {
    Canvas c(64, 64);
    const Vec2 o{32, 32};
    c.Composite(SoftGlow(64), 0, 0, 0.55f, Blend::Add);
    Path a;
    a.AddStar(o, 31, 3.2f, 4, 0);
    c.Fill(a, Paint::Radial(o, 31, {{0.0f, Color(1, 1, 1, 1)}, {0.5f, Color(1, 1, 1, 0.85f)}, {1.0f, Color(1, 1, 1, 0.1f)}}),
           Blend::Add);
    Path b;
    b.AddStar(o, 15, 2.5f, 4, 45);
    c.Fill(b, Color(1, 1, 1, 0.75f), Blend::Add);
    Path core;
    core.AddCircle(o, 4);
    c.Fill(core, Color::White(), Blend::Add);
    ctx.Save("fx_spark", c);
}

void DrawFxRing(ArtContext& ctx) {
    Canvas c(256, 256);
    const Vec2 o{128, 128};
    Path ring;
    // The gradient below runs over radius 122, so its stop at 0.72 lands on 87.8, the ring's inner
    // edge at 88, and the fill begins there from clear without a visible step. The peak at 0.96 is
    // radius 117, next to the solid line drawn at 116.
    ring.AddRing(o, 122, 88);
    // Bright rim fading inward: the front of a shockwave.
    c.Fill(ring, Paint::Radial(o, 122, {{0.0f, Color(1, 1, 1, 0)}, {0.72f, Color(1, 1, 1, 0)}, {0.88f, Color(1, 1, 1, 0.25f)},
                                        {0.96f, Color(1, 1, 1, 0.95f)}, {1.0f, Color(1, 1, 1, 0)}}),
           Blend::Add);
    Canvas line(256, 256);
    line.Stroke(Circle(o, 116), 3.0f, Paint::Solid(Color::White()), Blend::Normal, true);
    Glow(c, line, 3.0f, Color::White(), 1.0f);
    c.Composite(line, 0, 0, 1, Blend::Add);
    ctx.Save("fx_ring", c);
}

void CircleEffect(ArtContext& ctx, const char* name, const CircleStyle& s, Color fill, bool rays) {
    Canvas c(256, 256);
    const Vec2 o{128, 128};
    Path disc;
    disc.AddCircle(o, 120);
    // The stops follow the circle drawn later at radius 112: 0.93 of 120 is 111.6, so the fill
    // brightens there and fades out by 120.
    c.Fill(disc, Paint::Radial(o, 120, {{0.0f, WithAlpha(fill, 0.35f)}, {0.6f, WithAlpha(fill, 0.12f)},
                                        {0.93f, WithAlpha(fill, 0.28f)}, {1.0f, WithAlpha(fill, 0)}}),
           Blend::Add);
    // Rays go under the circle so its lines stay readable on top. Adding 5 keeps the rays from
    // starting on the same seed as the style itself.
    if (rays) LightRays(c, o, 0, 360, 28, 126, WithAlpha(s.glow, 0.55f), s.seed + 5, 4.0f);
    MagicCircle(c, o, 112, s);
    GlowSpot(c, o, 40, s.line, 0.8f);
    ctx.Save(name, c);
}

void DrawFxHit(ArtContext& ctx) {
    Canvas c(256, 256);
    const Vec2 o{128, 128};
    // A fixed seed gives the same picture on each run. The burst, the inner star and the debris
    // draw from this one generator in turn, so an added or removed draw changes everything after
    // it.
    Rng rng(77);
    std::vector<Vec2> pts;
    const int n = 18;
    for (int i = 0; i < n * 2; ++i) {
        // The 36 points stand 10 degrees apart. Each is shifted by at most 3, so neighbours keep
        // at least 4 degrees between them and the outline can't fold over itself. Even points are
        // the 18 tips, odd ones the notches.
        const float a = float(i) * 180.0f / float(n) + rng.Uniform(-3, 3);
        const float r = i % 2 == 0 ? rng.Uniform(84, 124) : rng.Uniform(30, 44);
        pts.push_back(Polar(o, r, a));
    }
    Path burst;
    burst.AddPolygon(pts);
    c.Fill(burst, Paint::Radial(o, 124, {{0.0f, Color(1, 1, 1, 1)}, {0.25f, Color(1, 0.95f, 0.7f, 1)},
                                         {0.5f, Color(1, 0.6f, 0.15f, 0.95f)}, {0.8f, Color(0.95f, 0.25f, 0.05f, 0.7f)},
                                         {1.0f, Color(0.8f, 0.1f, 0, 0)}}),
           Blend::Add);
    // Inner white star and a hot core.
    std::vector<Vec2> inner;
    for (int i = 0; i < 16; ++i) inner.push_back(Polar(o, i % 2 == 0 ? rng.Uniform(48, 64) : 16.0f, float(i) * 22.5f + 11));
    Path in;
    in.AddPolygon(inner);
    c.Fill(in, Color(1, 1, 0.92f, 0.9f), Blend::Add);
    GlowSpot(c, o, 70, Color(1, 0.85f, 0.5f, 1), 0.9f);
    GlowSpot(c, o, 28, Color(1, 1, 1, 1), 1.0f);
    // Debris sparks.
    for (int i = 0; i < 10; ++i) {
        const float a = rng.Uniform(0, 360), r = rng.Uniform(70, 112);
        c.StrokeTapered({Polar(o, r - 14, a), Polar(o, r, a)}, 1.0f, 3.0f, Paint::Solid(Color(1, 0.9f, 0.6f, 0.9f)), Blend::Add);
    }
    ctx.Save("fx_hit", c);
}

void DrawFxSlash(ArtContext& ctx) {
    Canvas c(256, 64);
    // A thin crescent: top edge arched, bottom edge flatter, pointed ends.
    auto top = QuadPoints({6, 40}, {128, 6}, {250, 26}, 40);
    auto bottom = QuadPoints({250, 26}, {128, 26}, {6, 40}, 40);
    std::vector<Vec2> pts = top;
    // bottom runs back from right to left, so joining the two goes once round the crescent. Its
    // first and last points repeat the ends of top and are left out; kept, they would give the
    // polygon zero-length edges at the tips.
    pts.insert(pts.end(), bottom.begin() + 1, bottom.end() - 1);
    Path p;
    p.AddPolygon(pts);
    Canvas l(256, 64);
    l.Fill(p, Paint::Linear({0, 0}, {256, 0}, {{0.0f, Color(1, 0.5f, 0.1f, 0)}, {0.25f, Color(1, 0.8f, 0.4f, 0.9f)},
                                               {0.6f, Color(1, 1, 0.95f, 1)}, {0.9f, Color(1, 0.85f, 0.5f, 0.8f)},
                                               {1.0f, Color(1, 0.6f, 0.2f, 0)}}));
    Glow(c, l, 4, Color(1, 0.55f, 0.15f, 1), 1.0f);
    Glow(c, l, 10, Color(1, 0.35f, 0.05f, 1), 0.7f);
    c.Composite(l, 0, 0, 1, Blend::Add);
    // White hot core line.
    auto core = QuadPoints({40, 33}, {128, 16}, {230, 26}, 30);
    c.StrokeTapered(core, 0.5f, 2.5f, Paint::Solid(Color(1, 1, 1, 0.9f)), Blend::Add);
    ctx.Save("fx_slash", c);
}

void DrawFxCurse(ArtContext& ctx) {
    Canvas c(256, 256);
    const Vec2 o{128, 128};
    // Smoke: noise shaped into a soft disc, deep purple with lighter wisps.
    Canvas smoke(256, 256);
    smoke.FillAll(Paint::Custom([o](float x, float y) {
        const float dx = (x - o.x) / 120.0f, dy = (y - o.y) / 120.0f;
        const float r = std::sqrt(dx * dx + dy * dy);
        if (r >= 1) return Color::Clear();
        const float n = FractalNoise(x / 34.0f, y / 34.0f, 913, 5);
        const float w = RidgeNoise(x / 50.0f, y / 50.0f, 37, 3);
        const float fall = (1 - r) * (1 - r);
        // Noise below about 0.14 gives no smoke, which opens holes in the disc, and fall thins it
        // towards the rim. With n = 0.5 the centre gives 1.5, clamped to 1, while r = 0.5 gives
        // 0.5 * 0.25 * 3, or 0.375.
        const float a = Clamp01((n * 1.4f - 0.2f) * fall * 3.0f);
        return Mix(Color(0.3f, 0.06f, 0.42f, a), Color(0.78f, 0.42f, 1.0f, a), Clamp01(w * w * 1.6f));
    }));
    c.Composite(smoke);
    // The sigil: circle, inverted star, small runes.
    Canvas l(256, 256);
    const Paint line = Paint::Solid(Color(0.9f, 0.7f, 1, 1));
    l.Stroke(Circle(o, 96), 3, line, Blend::Normal, true);
    l.Stroke(Circle(o, 86), 1.5f, line, Blend::Normal, true);
    RuneRing(l, o, 76, 12, 10, 4242, line, 1.6f);
    for (auto& cyc : Polygram(o, 66, 5, 2, 180)) l.Stroke(cyc, 2.2f, line, Blend::Normal, true);
    Glow(c, l, 4, Color(0.7f, 0.2f, 1, 1), 1.2f);
    Glow(c, l, 12, Color(0.5f, 0.1f, 0.8f, 1), 0.8f);
    c.Composite(l);
    // Skull in the middle.
    Canvas skull(256, 256);
    Path head;
    head.AddEllipse({128, 118}, 30, 28);
    head.AddRoundRect({110, 128, 36, 26}, 8);
    skull.Fill(head, Paint::Linear({0, 90}, {0, 156}, Color(0.96f, 0.88f, 1, 1), Color(0.62f, 0.45f, 0.78f, 1)));
    Path holes;
    holes.AddEllipse({116, 120}, 8, 9, 15);
    holes.AddEllipse({140, 120}, 8, 9, -15);
    holes.AddPolygon({{128, 128}, {123, 138}, {133, 138}});
    for (int i = 0; i < 4; ++i) holes.AddRect({113.0f + float(i) * 8.0f, 146, 3, 8});
    skull.Fill(holes, Color::Black(), Blend::Erase);
    Canvas eyes(256, 256);
    Path eyeGlow;
    eyeGlow.AddCircle({116, 121}, 3.5f);
    eyeGlow.AddCircle({140, 121}, 3.5f);
    eyes.Fill(eyeGlow, Color(1, 0.4f, 1, 1));
    Glow(c, skull, 6, Color(0.75f, 0.3f, 1, 1), 1.0f);
    DropShadow(c, skull, 0, 2, 3, Color(0.1f, 0, 0.15f, 0.8f));
    c.Composite(skull);
    // Comes after the skull so the light can spill over the bone around the sockets; earlier, the
    // skull would cover it.
    Glow(c, eyes, 4, Color(1, 0.3f, 1, 1), 1.5f);
    c.Composite(eyes, 0, 0, 1, Blend::Add);
    ctx.Save("fx_curse", c);
}

}  // namespace

// One job per picture. The lambdas capture nothing and each drawing function keeps its canvases
// and random numbers to itself, so ctx is all they share and how a picture looks doesn't depend on
// which jobs ran before it.
std::vector<ArtJob> WorldEffectJobs() {
    return {
        [](ArtContext& c) { DrawMarkerRing(c); },
        [](ArtContext& c) { DrawMarkerHand(c); },
        [](ArtContext& c) { DrawFxGlow(c); },
        [](ArtContext& c) { DrawFxSpark(c); },
        [](ArtContext& c) { DrawFxRing(c); },
        [](ArtContext& c) {
            CircleEffect(c, "fx_summon_circle",
                         {Color(0.85f, 0.95f, 1, 1), Color(0.3f, 0.6f, 1, 1), 6, 2, 18, 11, 2.2f, true, 1.0f},
                         Color(0.35f, 0.6f, 1, 1), false);
        },
        [](ArtContext& c) {
            CircleEffect(c, "fx_special_circle",
                         {Color(1, 0.93f, 0.65f, 1), Color(1, 0.62f, 0.15f, 1), 8, 3, 20, 23, 2.2f, true, 1.1f},
                         Color(1, 0.7f, 0.25f, 1), true);
        },
        [](ArtContext& c) {
            CircleEffect(c, "fx_spell_rune",
                         {Color(0.75f, 1, 0.88f, 1), Color(0.15f, 0.9f, 0.6f, 1), 5, 2, 12, 37, 2.4f, false, 1.1f},
                         Color(0.2f, 0.9f, 0.65f, 1), false);
        },
        [](ArtContext& c) { DrawFxHit(c); },
        [](ArtContext& c) { DrawFxSlash(c); },
        [](ArtContext& c) { DrawFxCurse(c); }};
}

void DrawWorldEffects(ArtContext& ctx) {
    for (const ArtJob& job : WorldEffectJobs()) job(ctx);
}

}  // namespace art
