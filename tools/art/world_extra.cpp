/*
 * Builds decorative artwork procedurally from points, paths and gradients. Small geometry helpers
 * return points or a Path in pixel coordinates, and the painting functions fill or stroke them.
 * Larger pieces are drawn on a transparent layer of the target's size first, so that a glow or
 * shadow can be derived from the finished layer and put down before the layer itself goes on top.
 * Light effects use additive blending, so the background has to be painted before them. Random
 * variety comes from an Rng seeded by the caller; adding, removing or reordering a draw changes
 * what follows from the same Rng.
 */
#include "tools/art/world_extra.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace art::wx {

// Made at compile time: other files' tables (the board themes) copy them while starting up.
constinit const Metal kGold = {Hex(0x5a3608), Hex(0xc48a26), Hex(0xf4cf68), Hex(0xfff4c8)};
constinit const Metal kBronze = {Hex(0x3a1808), Hex(0x9c5626), Hex(0xe09a58), Hex(0xffdcaa)};
constinit const Metal kSilver = {Hex(0x4a4c58), Hex(0x9a9eac), Hex(0xdfe2ea), Hex(0xffffff)};

namespace {

// With no count given, the number of points grows with the radius: r = 100 gives 120 points about
// 5 pixels apart, and small circles keep at least 24. The first point is not repeated at the end,
// so a stroke has to close the loop itself.
std::vector<Vec2> CirclePts(Vec2 c, float r, int n = 0) {
    if (n <= 0) n = std::max(24, int(r * 1.2f));
    std::vector<Vec2> p;
    p.reserve(size_t(n));
    for (int i = 0; i < n; ++i) p.push_back(Polar(c, r, float(i) * 360.0f / float(n)));
    return p;
}

// With y growing downwards, a positive angle turns clockwise on screen: (10, 0) about the origin
// by 90 degrees becomes (0, 10), which is below it.
Vec2 Rot(Vec2 p, Vec2 about, float deg) {
    const float a = deg * kPi / 180.0f, cs = std::cos(a), sn = std::sin(a);
    const Vec2 d = p - about;
    return {about.x + d.x * cs - d.y * sn, about.y + d.x * sn + d.y * cs};
}

}  // namespace

// The darkest stop sits just past the middle and the colour brightens again after it. That dark
// band between two light ones is what reads as a reflection; a plain light-to-dark ramp would look
// like paint.
Paint MetalPaint(Rect box, const Metal& m, float angleDeg) {
    return Paint::Angled(box, angleDeg,
                         {{0.0f, m.shine}, {0.18f, m.light}, {0.42f, m.mid}, {0.56f, m.deep}, {0.74f, m.mid},
                          {0.9f, m.light}, {1.0f, m.mid}});
}

Canvas ShapeLayer(int w, int h, const Path& p, const Paint& paint) {
    Canvas l(w, h);
    l.Fill(p, paint);
    return l;
}

// The path is in dst's own coordinates, because the layer has dst's size. The shadow goes down
// before the layer so that it stays underneath, offset downwards by 0.6 of its blur (a blur of 3
// gives 1.8 pixels).
void DrawMetal(Canvas& dst, const Path& p, Rect box, const Metal& m, float bevel, float shadowBlur, float shadowAlpha) {
    Canvas l = ShapeLayer(dst.Width(), dst.Height(), p, MetalPaint(box, m));
    if (bevel > 0) Bevel(l, bevel, 0.85f);
    if (shadowAlpha > 0) DropShadow(dst, l, 0, shadowBlur * 0.6f, shadowBlur, Color(0, 0, 0, shadowAlpha));
    dst.Composite(l);
}

// The strength, clamped to 0..1, takes the place of col's own alpha. The stops approximate a steep
// falloff: strength 0.5 gives alphas 0.5, 0.3, 0.11, 0.035 and 0, so there is no visible rim at
// the radius.
void GlowSpot(Canvas& c, Vec2 p, float radius, Color col, float strength) {
    Path path;
    path.AddCircle(p, radius);
    const Color a = WithAlpha(col, Clamp01(strength));
    c.Fill(path,
           Paint::Radial(p, radius,
                         {{0.0f, a}, {0.2f, WithAlpha(col, a.a * 0.6f)}, {0.45f, WithAlpha(col, a.a * 0.22f)},
                          {0.7f, WithAlpha(col, a.a * 0.07f)}, {1.0f, WithAlpha(col, 0)}}),
           Blend::Add);
}

// The halo is a factor on the glow's radius, and zero or less leaves the glow out. The second
// star, under half the size and turned 45 degrees, adds short diagonal rays between the four long
// ones.
void Sparkle(Canvas& c, Vec2 p, float size, Color col, float halo) {
    if (halo > 0) GlowSpot(c, p, size * 1.1f * halo, col, 0.7f);
    Path a;
    a.AddStar(p, size, size * 0.13f, 4, 0);
    c.Fill(a, Paint::Radial(p, size, {{0.0f, Color::White()}, {0.35f, Lighten(col, 0.5f)}, {1.0f, WithAlpha(col, 0.3f)}}),
           Blend::Add);
    Path b;
    b.AddStar(p, size * 0.45f, size * 0.1f, 4, 45);
    c.Fill(b, WithAlpha(Lighten(col, 0.6f), 0.8f), Blend::Add);
}

void StarField(Canvas& c, Rect area, float density, uint32_t seed, Color tint, float maxSize) {
    Rng rng(seed);
    // The count follows the area: 1920 x 1080 at density 1 gives 207 stars. The fraction is
    // dropped, so a small or thin field may get none.
    const int n = int(area.w * area.h / 10000.0f * density);
    for (int i = 0; i < n; ++i) {
        const Vec2 p{area.x + rng.Uniform() * area.w, area.y + rng.Uniform() * area.h};
        const float u = rng.Uniform();
        // The fourth power keeps most stars tiny. With maxSize 2.2, u = 0.5 gives a radius of
        // about 0.49, while u = 0.97 gives about 2.3.
        const float size = 0.35f + u * u * u * u * maxSize;
        const float bright = 0.35f + 0.65f * rng.Uniform();
        const Color col = Mix(tint, Color::White(), rng.Uniform() * 0.6f);
        // About three stars in a hundred become sparkles, and these are also the largest, since u
        // sets the size too. All random draws happen before this branch, so changing one kind of
        // star does not move the others.
        if (u > 0.97f) {
            Sparkle(c, p, size * 3.5f, col, 1.0f);
        } else {
            Path d;
            d.AddCircle(p, size);
            c.Fill(d, WithAlpha(col, bright), Blend::Add);
            if (size > 1.2f) GlowSpot(c, p, size * 3.0f, col, 0.35f * bright);
        }
    }
}

// The same seed gives the same rune. Callers pass consecutive seeds for neighbouring glyphs, and
// the multiplication spreads these apart before they reach the Rng; unsigned overflow simply
// wraps.
std::vector<std::vector<Vec2>> RuneStrokes(uint32_t seed, Vec2 centre, float size, float rotationDeg) {
    Rng rng(seed * 7919u + 17u);
    const float w = size * 0.62f, h = size;
    // Column 1 lies on the centre, and the rows are spread evenly around it. For size 30 the
    // columns are at -9.3, 0 and 9.3 and the rows at -15, -5, 5 and 15 from the centre.
    auto g = [&](int ix, int iy) {  // grid 3 x 4
        return Vec2{centre.x + (float(ix) - 1.0f) * w * 0.5f, centre.y + (float(iy) / 3.0f - 0.5f) * h};
    };
    std::vector<std::vector<Vec2>> s;
    // The stem is on the left edge one time in three and otherwise in the middle. It runs the full
    // height, so the rune always fills its size and the branches have something to join.
    const int stemX = rng.Int(3) == 0 ? 0 : 1;
    s.push_back({g(stemX, 0), g(stemX, 3)});
    const int branches = 1 + rng.Int(3);
    for (int b = 0; b < branches; ++b) {
        // A middle stem may branch to either side, but a left stem only to the right, because
        // column 0 is its own.
        const int y0 = rng.Int(4), x1 = stemX == 1 ? (rng.Int(2) ? 0 : 2) : 2;
        // The branch ends one row up, level or one row down; the clamp keeps it on the grid when
        // it starts at the top or bottom row.
        int y1 = y0 + (rng.Int(3) - 1);
        y1 = std::clamp(y1, 0, 3);
        if (rng.Int(3) == 0) {
            // a chevron: out and back to the stem
            const int y2 = std::clamp(y0 + 1 + rng.Int(2), 0, 3);
            // A level tip is moved down a row where there is one, so that the stroke forms an
            // angle. With y0 = 1 and y1 = 1 the tip goes to row 2, and the stroke returns to the
            // stem at row 2 or 3.
            s.push_back({g(stemX, y0), g(x1, y1 == y0 ? std::min(3, y0 + 1) : y1), g(stemX, y2)});
        } else {
            s.push_back({g(stemX, y0), g(x1, y1)});
        }
    }
    if (rng.Int(4) == 0) s.push_back({g(0, 1), g(2, 1)});
    // Rotation comes last and turns about the centre, so the random choices above can work on an
    // upright grid.
    if (rotationDeg != 0)
        for (auto& st : s)
            for (auto& p : st) p = Rot(p, centre, rotationDeg);
    return s;
}

void RuneRing(Canvas& c, Vec2 centre, float radius, float glyph, int count, uint32_t seed, const Paint& paint,
              float width) {
    for (int i = 0; i < count; ++i) {
        // The first rune sits at the top, since -90 degrees points up, and the rest follow
        // clockwise. Adding 90 again for the glyph's own rotation makes the top one upright and
        // turns every rune's head away from the centre.
        const float ang = float(i) * 360.0f / float(count) - 90.0f;
        for (auto& st : RuneStrokes(seed + uint32_t(i), Polar(centre, radius, ang), glyph, ang + 90.0f))
            c.Stroke(st, width, paint);
    }
}

void RuneRow(Canvas& c, Vec2 a, Vec2 b, float glyph, int count, uint32_t seed, const Paint& paint, float width) {
    const float ang = std::atan2(b.y - a.y, b.x - a.x) * 180.0f / kPi;
    for (int i = 0; i < count; ++i) {
        // Runes sit in the middle of equal slots, not on the ends of the line: four runes land at
        // 0.125, 0.375, 0.625 and 0.875 of the way.
        const float t = (float(i) + 0.5f) / float(count);
        for (auto& st : RuneStrokes(seed + uint32_t(i), Lerp(a, b, t), glyph, ang)) c.Stroke(st, width, paint);
    }
}

std::vector<std::vector<Vec2>> Polygram(Vec2 c, float r, int n, int step, float rotationDeg) {
    std::vector<std::vector<Vec2>> out;
    // The greatest common divisor is the number of separate closed loops. 6/2 gives two, through
    // points 0, 2, 4 and 1, 3, 5, while 5/2 gives a single loop 0, 2, 4, 1, 3. n must be above
    // zero because it is a divisor, and step must not be negative, or k may never come back to s.
    const int g = std::gcd(n, step);
    for (int s = 0; s < g; ++s) {
        std::vector<Vec2> cyc;
        int k = s;
        do {
            cyc.push_back(Polar(c, r, rotationDeg - 90.0f + float(k) * 360.0f / float(n)));
            k = (k + step) % n;
        } while (k != s);
        out.push_back(cyc);
    }
    return out;
}

// All radii are fractions of r and are chosen to nest. For r = 200 the outer rings are at 200, 186
// and 156, and the runes, 20 tall around radius 171, fill 161 to 181 between the last two.
// Changing one radius means checking its neighbours.
void MagicCircle(Canvas& c, Vec2 centre, float r, const CircleStyle& s) {
    Canvas l(c.Width(), c.Height());
    const Paint line = Paint::Solid(s.line);
    const float lw = s.lineWidth;
    l.Stroke(CirclePts(centre, r), lw * 1.6f, line, Blend::Normal, true);
    l.Stroke(CirclePts(centre, r * 0.93f), lw * 0.8f, line, Blend::Normal, true);
    RuneRing(l, centre, r * 0.855f, r * 0.1f, s.runes, s.seed, line, std::max(1.0f, lw * 0.75f));
    l.Stroke(CirclePts(centre, r * 0.78f), lw, line, Blend::Normal, true);
    if (s.ticks)
        for (int i = 0; i < 72; ++i) {
            const float a = float(i) * 5.0f;
            // Ticks are 5 degrees apart and every third is long, which marks each 15 degrees. The
            // long ones end at 0.72 r, just outside the polygram's radius of 0.7 r.
            const float len = i % 3 == 0 ? 0.06f : 0.03f;
            l.Stroke({Polar(centre, r * 0.78f, a), Polar(centre, r * (0.78f - len), a)}, lw * 0.6f, line);
        }
    const float pr = r * 0.7f;
    for (auto& cyc : Polygram(centre, pr, s.points, s.step, 0)) l.Stroke(cyc, lw, line, Blend::Normal, true);
    for (int i = 0; i < s.points; ++i) {
        // This repeats the angle formula of Polygram with no rotation, so the small circles land
        // on the star's corners. A rotation given to the polygram would have to be added here as
        // well.
        const Vec2 v = Polar(centre, pr, -90.0f + float(i) * 360.0f / float(s.points));
        l.Stroke(CirclePts(v, r * 0.055f), lw * 0.7f, line, Blend::Normal, true);
        Path dot;
        dot.AddCircle(v, r * 0.018f);
        l.Fill(dot, s.line);
    }
    l.Stroke(CirclePts(centre, r * 0.36f), lw * 0.9f, line, Blend::Normal, true);
    // RuneRing uses seed + i for each rune, so the offset of 101 keeps the inner ring from
    // repeating the outer one's glyphs as long as the outer ring has no more than 101 runes.
    RuneRing(l, centre, r * 0.29f, r * 0.07f, std::max(6, s.runes / 2), s.seed + 101, line, std::max(1.0f, lw * 0.6f));
    l.Stroke(CirclePts(centre, r * 0.21f), lw * 0.7f, line, Blend::Normal, true);
    Path core;
    core.AddStar(centre, r * 0.17f, r * 0.05f, s.points == 5 ? 5 : 4, 0);
    l.Fill(core, s.line);
    // Two glows are taken from the complete line work, a tight one and a wide, weaker one. Both go
    // down before the layer so that the lines stay crisp on top.
    Glow(c, l, std::max(2.0f, r * 0.035f), s.glow, s.glowStrength);
    Glow(c, l, std::max(4.0f, r * 0.12f), s.glow, s.glowStrength * 0.6f);
    c.Composite(l);
}

void LightRays(Canvas& c, Vec2 origin, float fromDeg, float toDeg, int count, float length, Color col, uint32_t seed,
               float maxWidthDeg) {
    Rng rng(seed);
    for (int i = 0; i < count; ++i) {
        // This is the ray's middle line. Half the ray's width lies on each side, so a ray may
        // reach up to half of maxWidthDeg beyond either angle.
        const float a = fromDeg + (toDeg - fromDeg) * rng.Uniform();
        const float w = maxWidthDeg * (0.25f + 0.75f * rng.Uniform());
        const float len = length * (0.6f + 0.4f * rng.Uniform());
        Path p;
        p.AddPolygon({origin, Polar(origin, len, a - w * 0.5f), Polar(origin, len, a + w * 0.5f)});
        const float op = 0.25f + 0.75f * rng.Uniform();
        // The gradient's radius is this ray's own length, so each ray fades to nothing at its far
        // end and the straight edge of the triangle does not show. Using the full length would cut
        // short rays off visibly.
        c.Fill(p, Paint::Radial(origin, len, {{0.0f, WithAlpha(col, col.a * op)}, {0.5f, WithAlpha(col, col.a * op * 0.35f)},
                                              {1.0f, WithAlpha(col, 0)}}),
               Blend::Add);
    }
}

// Lines start in the inner half of the band and run for 0.25 to 1 times its width. With r0 = 100
// and r1 = 300 they start at 100 to 200 and end at 150 to 400, so r1 sets the scale and is not an
// outer limit.
void SpeedLines(Canvas& c, Vec2 focus, float r0, float r1, int count, Color col, uint32_t seed, float width) {
    Rng rng(seed);
    for (int i = 0; i < count; ++i) {
        const float a = rng.Uniform(0, 360);
        const float s = r0 + (r1 - r0) * rng.Uniform() * 0.5f;
        const float e = s + (r1 - r0) * (0.25f + 0.75f * rng.Uniform());
        const float w = width * (0.3f + 0.7f * rng.Uniform());
        c.StrokeTapered({Polar(focus, s, a), Polar(focus, e, a)}, 0.2f, w,
                        Paint::Solid(WithAlpha(col, col.a * (0.35f + 0.65f * rng.Uniform()))));
    }
}

void Flame(Canvas& c, Vec2 base, float w, float h, uint32_t seed, float opacity, float lean) {
    Rng rng(seed);
    auto tongue = [&](float ww, float hh, std::vector<Stop> stops, float wob) {
        // The lean is a fraction of the tongue's height: 0.2 on a height of 100 moves the tip 20
        // pixels sideways. The random part adds up to 0.15 of the width either way.
        const Vec2 tip{base.x + lean * hh + rng.Uniform(-0.15f, 0.15f) * ww, base.y - hh};
        const Vec2 l{base.x - ww * 0.5f, base.y}, r{base.x + ww * 0.5f, base.y};
        std::vector<Vec2> pts;
        auto left = CubicPoints(l, {l.x - ww * 0.2f, base.y - hh * 0.35f},
                                {tip.x - ww * (0.3f + wob * rng.Uniform()), base.y - hh * 0.7f}, tip, 18);
        auto right = CubicPoints(tip, {tip.x + ww * (0.25f + wob * rng.Uniform()), base.y - hh * 0.62f},
                                 {r.x + ww * 0.2f, base.y - hh * 0.3f}, r, 18);
        pts = left;
        // The right side starts at the tip, which already ends the left side, so its first point
        // is skipped to avoid a duplicate.
        pts.insert(pts.end(), right.begin() + 1, right.end());
        // the rounded bottom
        for (int i = 1; i < 10; ++i) pts.push_back(Polar(base, ww * 0.5f, float(i) * 18.0f));
        Path p;
        p.AddPolygon(pts);
        c.Fill(p, Paint::Linear(base, {base.x, base.y - hh}, std::move(stops)), Blend::Add, opacity);
    };
    tongue(w, h,
           {{0.0f, Color(1, 0.45f, 0.08f, 0.95f)}, {0.45f, Color(0.95f, 0.25f, 0.03f, 0.75f)},
            {1.0f, Color(0.6f, 0.05f, 0, 0)}},
           0.3f);
    // The smaller, yellower core goes over the outer tongue and adds to it. It draws from the same
    // Rng after the outer one, so its tip wanders separately.
    tongue(w * 0.55f, h * 0.62f,
           {{0.0f, Color(1, 0.95f, 0.7f, 0.95f)}, {0.5f, Color(1, 0.75f, 0.2f, 0.8f)}, {1.0f, Color(1, 0.4f, 0.05f, 0)}},
           0.2f);
}

void FlameJet(Canvas& c, Vec2 from, Vec2 to, float width, uint32_t seed, float opacity) {
    const Vec2 d = to - from;
    const float len = Length(d);
    // A jet shorter than a pixel has no useful direction and is skipped.
    if (len < 1) return;
    const int cw = int(width * 2 + 20), ch = int(len + 40);
    Canvas f(cw, ch);
    const Vec2 base{float(cw) * 0.5f, len + 20};
    Flame(f, base, width, len, seed, 1.0f, 0);
    // Flame points up, which is -90 degrees on screen, so 90 is added to the direction. A target
    // straight to the right has direction 0 and turns the flame by 90.
    const float deg = std::atan2(d.y, d.x) * 180.0f / kPi + 90.0f;
    // The transforms apply from right to left: the flame's base moves to the origin, the flame
    // turns about it, and the base is then placed on `from`. The flame is as tall as the distance,
    // so its tip lands close to `to`, apart from its random sideways shift.
    c.DrawImage(f, Affine::Translate(from.x, from.y) * Affine::Rotate(deg) * Affine::Translate(-base.x, -base.y), opacity,
                Blend::Add);
}

void Embers(Canvas& c, Rect area, int count, uint32_t seed, Color col, float maxSize) {
    Rng rng(seed);
    for (int i = 0; i < count; ++i) {
        const Vec2 p{area.x + rng.Uniform() * area.w, area.y + rng.Uniform() * area.h};
        const float u = rng.Uniform();
        // Squaring favours small embers: with maxSize 2.5, u = 0.5 gives a radius of about 1.1 and
        // the largest stay below 3.
        const float s = 0.5f + u * u * maxSize;
        const float b = 0.4f + 0.6f * rng.Uniform();
        GlowSpot(c, p, s * 4.0f, col, 0.5f * b);
        Path d;
        d.AddCircle(p, s);
        c.Fill(d, WithAlpha(Lighten(col, 0.5f), b), Blend::Add);
    }
}

namespace {
// Midpoint displacement: the middle is pushed sideways and each half is split again with 0.55 of
// the push. Only end points are appended, so the caller must put the start into `out` first. A
// depth of 6 adds 64 points, and doing the first half before the second keeps them in order along
// the bolt.
void Bolt(std::vector<Vec2>& out, Vec2 a, Vec2 b, float disp, Rng& rng, int depth) {
    if (depth == 0) {
        out.push_back(b);
        return;
    }
    Vec2 m = Lerp(a, b, 0.5f);
    const Vec2 d = b - a;
    const float len = Length(d);
    // The offset is along the unit normal, so disp is in pixels whatever the segment's length. A
    // zero-length segment has no normal and keeps its plain midpoint.
    if (len > 0) m = m + Vec2{-d.y / len, d.x / len} * (rng.Uniform(-1, 1) * disp);
    Bolt(out, a, m, disp * 0.55f, rng, depth - 1);
    Bolt(out, m, b, disp * 0.55f, rng, depth - 1);
}
}  // namespace

void Lightning(Canvas& c, Vec2 a, Vec2 b, float width, uint32_t seed, Color core, Color glow, int branches) {
    Rng rng(seed);
    std::vector<std::vector<Vec2>> bolts;
    std::vector<Vec2> main{a};
    Bolt(main, a, b, Length(b - a) * 0.22f, rng, 6);
    bolts.push_back(main);
    for (int i = 0; i < branches; ++i) {
        // The main bolt has 65 points, so this picks index 8 to 56 and keeps branches away from
        // both ends. The range relies on the depth of 6 above; at least 17 points are needed for
        // it not to be empty.
        const Vec2 s = main[size_t(8 + rng.Int(int(main.size()) - 16))];
        const Vec2 d = b - a;
        // Branches leave within 55 degrees of the overall direction from a to b, so they still run
        // forwards.
        const float ang = std::atan2(d.y, d.x) * 180.0f / kPi + rng.Uniform(-55, 55);
        const Vec2 e = Polar(s, Length(d) * rng.Uniform(0.15f, 0.35f), ang);
        std::vector<Vec2> br{s};
        Bolt(br, s, e, Length(e - s) * 0.25f, rng, 4);
        bolts.push_back(br);
    }
    Canvas l(c.Width(), c.Height());
    // The main bolt was pushed first, so index 0 gets the full width and the branches 0.55 of it.
    for (size_t i = 0; i < bolts.size(); ++i)
        l.StrokeTapered(bolts[i], width * (i == 0 ? 1.0f : 0.55f), width * 0.2f, Paint::Solid(core));
    Glow(c, l, width * 3.0f, glow, 1.0f);
    Glow(c, l, width * 9.0f, glow, 0.6f);
    c.Composite(l, 0, 0, 1, Blend::Add);
}

// ---- Silhouettes, built in units of their height (u across, v up from the feet) ----

namespace {
// Maps body fractions to pixels. With foot (100, 400), h = 200 and facing 1, the point (0.36,
// 1.02) becomes (172, 196); facing -1 mirrors it to (28, 196). Facing multiplies u, so values
// other than 1 and -1 would also stretch the figure.
struct Local {
    Vec2 foot;
    float h, facing;
    Vec2 operator()(float u, float v) const { return {foot.x + u * h * facing, foot.y - v * h}; }
    std::vector<Vec2> Map(const std::vector<Vec2>& uv) const {
        std::vector<Vec2> p;
        for (auto q : uv) p.push_back((*this)(q.x, q.y));
        return p;
    }
};
// Adds a tapered bar with round ends. wa and wb are half widths in units of the height; Map scales
// the polygon, but the circles take pixel radii and need the factor L.h. The end circles also
// cover the gaps where two limbs meet at an angle.
void AddLimb(Path& p, const Local& L, Vec2 a, Vec2 b, float wa, float wb) {
    const Vec2 d = b - a;
    const float len = Length(d);
    if (len <= 0) return;
    const Vec2 n{-d.y / len, d.x / len};
    p.AddPolygon(L.Map({a + n * wa, b + n * wb, b - n * wb, a - n * wa}));
    p.AddCircle(L(b.x, b.y), wb * L.h);
    p.AddCircle(L(a.x, a.y), wa * L.h);
}
}  // namespace

// These points repeat the upper end of the staff in MageSilhouette for each pose. Move both
// together, or the glow will drift off the staff.
Vec2 MageStaffTip(Vec2 foot, float height, float facing, bool raised) {
    Local L{foot, height, facing};
    return raised ? L(0.36f, 1.02f) : L(0.26f, 0.98f);
}

Path MageSilhouette(Vec2 foot, float height, float facing, bool raised) {
    Local L{foot, height, facing};
    Path p;
    // Robe: flared hem, narrow waist, shoulders.
    p.AddPolygon(L.Map(SmoothPoints({{-0.3f, 0.0f}, {-0.2f, 0.25f}, {-0.12f, 0.45f}, {-0.11f, 0.6f}, {-0.05f, 0.64f},
                                     {0.06f, 0.64f}, {0.11f, 0.58f}, {0.1f, 0.42f}, {0.15f, 0.2f}, {0.24f, 0.0f}},
                                    6)));
    // Cape streaming behind.
    p.AddPolygon(L.Map(SmoothPoints({{-0.08f, 0.63f}, {-0.2f, 0.5f}, {-0.34f, 0.3f}, {-0.46f, 0.08f}, {-0.36f, 0.04f},
                                     {-0.2f, 0.08f}},
                                    6)));
    // Head, hat brim and the bent cone of the hat.
    p.AddCircle(L(0.01f, 0.69f), 0.055f * height);
    // Radii and angle do not pass through Local, so the height is multiplied in by hand and the
    // tilt takes the sign of facing to mirror with the rest.
    p.AddEllipse(L(0.0f, 0.735f), 0.16f * height, 0.025f * height, -6.0f * facing);
    p.AddPolygon(L.Map(SmoothPoints({{-0.085f, 0.74f}, {-0.05f, 0.86f}, {-0.08f, 0.95f}, {-0.2f, 1.02f}, {-0.1f, 0.93f},
                                     {0.0f, 0.84f}, {0.075f, 0.745f}},
                                    5)));
    // Beard.
    p.AddPolygon(L.Map({{-0.02f, 0.67f}, {0.06f, 0.66f}, {0.05f, 0.57f}, {0.02f, 0.52f}}));
    // Arms and staff.
    if (raised) {
        AddLimb(p, L, {0.06f, 0.6f}, {0.2f, 0.72f}, 0.035f, 0.025f);
        // The hand ends at (0.27, 0.8). At that height the raised staff is at u of about 0.28, so
        // the hand meets it; a change to either needs the other checked.
        AddLimb(p, L, {0.2f, 0.72f}, {0.27f, 0.8f}, 0.025f, 0.02f);
        AddLimb(p, L, {0.14f, 0.42f}, {0.36f, 1.02f}, 0.009f, 0.011f);  // staff
        AddLimb(p, L, {-0.06f, 0.58f}, {-0.16f, 0.46f}, 0.03f, 0.022f);
    } else {
        AddLimb(p, L, {0.06f, 0.6f}, {0.16f, 0.5f}, 0.035f, 0.025f);
        AddLimb(p, L, {0.22f, 0.0f}, {0.26f, 0.98f}, 0.01f, 0.01f);
    }
    return p;
}

// The point lies in the gap between the jaws that DragonSilhouette draws, and uses the same
// negated facing because the head is at negative u. With foot (300, 500), height 200 and facing -1
// it is (188, 328). It has to follow any change to the head.
Vec2 DragonMouth(Vec2 foot, float height, float facing) {
    Local L{foot, height, -facing};
    return L(-0.56f, 0.86f);
}

Vec2 DragonEye(Vec2 foot, float height, float facing) {
    Local L{foot, height, -facing};
    return L(-0.4f, 0.955f);
}

namespace {
// A bat wing: arm from the shoulder to the wrist, fingers to `tips`, the membrane scalloped
// between the tips and back to `root` on the body.
void AddWing(Path& p, const Local& L, Vec2 shoulder, Vec2 elbow, Vec2 wrist, const std::vector<Vec2>& tips, Vec2 root) {
    std::vector<Vec2> pts{shoulder, elbow, wrist};
    // At least one tip is required, since the first is read here and the last one below.
    pts.push_back(tips[0]);
    for (size_t i = 1; i < tips.size(); ++i) {
        const Vec2 mid = Lerp(tips[i - 1], tips[i], 0.5f);
        // The control point is 30% of the way from the middle of the two tips to the wrist. A
        // quadratic curve goes only halfway to its control point, so the membrane's edge dips by
        // 15%.
        const Vec2 in = Lerp(mid, wrist, 0.3f);
        auto q = QuadPoints(tips[i - 1], in, tips[i], 8);
        pts.insert(pts.end(), q.begin() + 1, q.end());
    }
    const Vec2 in = Lerp(Lerp(tips.back(), root, 0.5f), wrist, 0.25f);
    auto q = QuadPoints(tips.back(), in, root, 8);
    pts.insert(pts.end(), q.begin() + 1, q.end());
    p.AddPolygon(L.Map(pts));
    AddLimb(p, L, shoulder, elbow, 0.035f, 0.025f);
    AddLimb(p, L, elbow, wrist, 0.025f, 0.016f);
    for (Vec2 t : tips) AddLimb(p, L, wrist, t, 0.012f, 0.003f);
}
}  // namespace

Path DragonSilhouette(Vec2 foot, float height, float facing) {
    // Drawn facing left in local units (u grows to the back), mirrored for facing right.
    Local L{foot, height, -facing};
    Path p;
    // Far wing spread up and back, near wing raised over the head.
    AddWing(p, L, {0.02f, 0.62f}, {0.22f, 0.86f}, {0.36f, 1.14f},
            {{0.18f, 1.36f}, {0.6f, 1.28f}, {0.82f, 1.02f}, {0.88f, 0.72f}, {0.74f, 0.46f}}, {0.14f, 0.4f});
    AddWing(p, L, {-0.06f, 0.64f}, {-0.1f, 0.92f}, {-0.02f, 1.2f},
            {{-0.2f, 1.42f}, {0.06f, 1.5f}, {0.26f, 1.4f}, {0.36f, 1.22f}}, {0.06f, 0.56f});
    // Body: chest and belly, rearing up.
    p.AddPolygon(L.Map(SmoothPoints({{-0.1f, 0.08f}, {-0.18f, 0.28f}, {-0.21f, 0.46f}, {-0.18f, 0.62f}, {-0.08f, 0.7f},
                                     {0.04f, 0.66f}, {0.12f, 0.5f}, {0.16f, 0.3f}, {0.12f, 0.1f}},
                                    6)));
    // Neck curving forward to the head.
    p.AddPolygon(L.Map(SmoothPoints({{-0.18f, 0.6f}, {-0.25f, 0.72f}, {-0.3f, 0.83f}, {-0.36f, 0.9f}, {-0.34f, 0.97f},
                                     {-0.26f, 0.95f}, {-0.18f, 0.84f}, {-0.06f, 0.7f}},
                                    6)));
    // Head: brow, upper jaw raised, lower jaw dropped (roaring).
    p.AddPolygon(L.Map({{-0.28f, 0.99f}, {-0.36f, 1.02f}, {-0.46f, 1.0f}, {-0.6f, 0.93f}, {-0.62f, 0.9f},
                        {-0.5f, 0.88f}, {-0.4f, 0.87f}, {-0.33f, 0.86f}}));
    p.AddPolygon(L.Map({{-0.34f, 0.87f}, {-0.44f, 0.83f}, {-0.55f, 0.77f}, {-0.57f, 0.74f}, {-0.47f, 0.75f},
                        {-0.36f, 0.79f}, {-0.3f, 0.82f}}));
    // Teeth.
    for (int i = 0; i < 4; ++i) {
        const float u = -0.44f - float(i) * 0.04f;
        p.AddPolygon(L.Map({{u, 0.885f - float(i) * 0.01f}, {u - 0.02f, 0.885f - float(i) * 0.01f},
                            {u - 0.012f, 0.855f - float(i) * 0.01f}}));
    }
    // Horns sweeping back, and a frill of spikes down the neck and back.
    p.AddPolygon(L.Map({{-0.32f, 1.0f}, {-0.26f, 1.05f}, {-0.12f, 1.13f}, {-0.22f, 1.03f}, {-0.28f, 0.96f}}));
    p.AddPolygon(L.Map({{-0.3f, 0.95f}, {-0.2f, 0.99f}, {-0.08f, 1.0f}, {-0.2f, 0.94f}, {-0.27f, 0.91f}}));
    for (int i = 0; i < 7; ++i) {
        const float t = float(i) / 6.0f;
        // Seven spikes run from the nape to the back, shrinking from 0.045 to 0.03 of the height.
        const Vec2 a = Lerp(Vec2{-0.3f, 0.93f}, Vec2{0.1f, 0.55f}, t);
        const float s = 0.045f - t * 0.015f;
        p.AddPolygon(L.Map({{a.x - s * 0.6f, a.y}, {a.x + s * 1.3f, a.y + s * 0.9f}, {a.x + s * 0.6f, a.y - s * 0.5f}}));
    }
    // Forelegs with claws raised.
    AddLimb(p, L, {-0.15f, 0.55f}, {-0.28f, 0.47f}, 0.035f, 0.022f);
    AddLimb(p, L, {-0.28f, 0.47f}, {-0.33f, 0.53f}, 0.02f, 0.012f);
    for (int k = 0; k < 3; ++k)
        AddLimb(p, L, {-0.33f, 0.53f}, {-0.37f - float(k) * 0.01f, 0.57f - float(k) * 0.03f}, 0.008f, 0.002f);
    AddLimb(p, L, {-0.08f, 0.5f}, {-0.2f, 0.4f}, 0.03f, 0.02f);
    AddLimb(p, L, {-0.2f, 0.4f}, {-0.25f, 0.43f}, 0.018f, 0.01f);
    // Hind legs: thick thighs, shins, clawed feet.
    AddLimb(p, L, {0.05f, 0.26f}, {-0.07f, 0.12f}, 0.09f, 0.04f);
    AddLimb(p, L, {-0.07f, 0.12f}, {-0.12f, 0.0f}, 0.04f, 0.022f);
    AddLimb(p, L, {-0.12f, 0.0f}, {-0.2f, 0.0f}, 0.02f, 0.008f);
    AddLimb(p, L, {0.12f, 0.22f}, {0.16f, 0.06f}, 0.07f, 0.03f);
    AddLimb(p, L, {0.16f, 0.06f}, {0.1f, 0.0f}, 0.025f, 0.01f);
    // Tail sweeping behind, ending in a spade.
    const auto tail = SmoothPoints({{0.1f, 0.14f}, {0.3f, 0.04f}, {0.52f, 0.04f}, {0.68f, 0.12f}, {0.74f, 0.24f}}, 6);
    for (size_t i = 0; i + 1 < tail.size(); ++i) {
        // Both ends of a piece get their width from their place along the tail, so neighbouring
        // pieces agree at the joint. The half width falls evenly from 0.061 at the body to 0.006
        // at the spade.
        const float t0 = float(i) / float(tail.size() - 1), t1 = float(i + 1) / float(tail.size() - 1);
        AddLimb(p, L, tail[i], tail[i + 1], 0.055f * (1 - t0) + 0.006f, 0.055f * (1 - t1) + 0.006f);
    }
    p.AddPolygon(L.Map({{0.74f, 0.22f}, {0.79f, 0.24f}, {0.76f, 0.33f}, {0.7f, 0.26f}}));
    return p;
}

// The shape is shifted away from the light and cut out of itself, which leaves a band on the lit
// side. A light from straight above, (0, -1), with width 4 shifts it 4 pixels down and leaves the
// top 4. Shifts are rounded to whole pixels, so a width below half a pixel leaves no band.
void RimLight(Canvas& dst, const Canvas& silhouette, Vec2 lightDir, float width, Color col) {
    Canvas rim = silhouette;
    Canvas shifted = silhouette.Shifted(int(std::lround(-lightDir.x * width)), int(std::lround(-lightDir.y * width)));
    rim.MaskBy(shifted, true);
    rim.Tint(col);
    rim.Blur(std::max(0.6f, width * 0.25f));
    // The blur spreads the band past the outline, so it is masked by the silhouette again to keep
    // the light inside the shape.
    rim.MaskBy(silhouette);
    dst.Composite(rim, 0, 0, 1, Blend::Add);
}

// Shrinks the shape by masking it with eight copies of itself shifted by `width` in all
// directions, then removes that core. Diagonal shifts are rounded, so width 4 moves 3 pixels each
// way. Parts thinner than twice the width have no core and come back whole.
Canvas InnerEdge(const Canvas& shape, float width) {
    Canvas core = shape;
    for (int i = 0; i < 8; ++i) {
        const Vec2 d = Polar({0, 0}, width, float(i) * 45);
        core.MaskBy(shape.Shifted(int(std::lround(d.x)), int(std::lround(d.y))));
    }
    Canvas edge = shape;
    edge.MaskBy(core, true);
    return edge;
}

// Both axes are reversed, so this is a turn and not a mirror image: in a 4 x 3 canvas, pixel (0,
// 0) goes to (3, 2).
Canvas Rotated180(const Canvas& c) {
    Canvas r(c.Width(), c.Height());
    for (int y = 0; y < c.Height(); ++y)
        for (int x = 0; x < c.Width(); ++x) r.At(c.Width() - 1 - x, c.Height() - 1 - y) = c.At(x, y);
    return r;
}

void Grain(Canvas& c, float scale, float amount, uint32_t seed) {
    for (int y = 0; y < c.Height(); ++y)
        for (int x = 0; x < c.Width(); ++x) {
            PixelF& p = c.At(x, y);
            if (p.a <= 0) continue;
            // Scale is the noise's size in pixels and must not be zero. Only colour is multiplied
            // and alpha stays, so the shape's edges are unaffected.
            const float k = 1.0f - amount * FractalNoise(float(x) / scale, float(y) / scale, seed, 3);
            p.r *= k;
            p.g *= k;
            p.b *= k;
        }
}

void Gem(Canvas& c, Vec2 o, float r, Color col) {
    Path g;
    g.AddPolygon({{o.x, o.y - r}, {o.x + r, o.y}, {o.x, o.y + r}, {o.x - r, o.y}});
    Canvas l(c.Width(), c.Height());
    // The gradient runs between the corners of the bounding square, so the diamond shows only its
    // middle half, from 0.25 to 0.75. The light corner is at the upper left, where the highlight
    // below is placed too.
    l.Fill(g, Paint::Linear({o.x - r, o.y - r}, {o.x + r, o.y + r}, {{0.0f, Lighten(col, 0.7f)}, {0.45f, col}, {1.0f, Darken(col, 0.55f)}}));
    Bevel(l, 1, 0.6f);
    Glow(c, l, r * 0.8f, col, 0.8f);
    c.Composite(l);
    Path hi;
    hi.AddCircle({o.x - r * 0.3f, o.y - r * 0.3f}, r * 0.22f);
    c.Fill(hi, Color(1, 1, 1, 0.85f), Blend::Add);
}

TextStyle Style(int size, bool bold, Color color, int outline, Color outlineColor) {
    TextStyle st;
    st.size = size;
    st.bold = bold;
    st.color = color;
    st.outline = outline;
    st.outlineColor = outlineColor;
    st.wrap = true;
    st.align = pf::TextAlign::MiddleCenter;
    return st;
}

int GoldText(Canvas& dst, pf::FontLibrary& fonts, const std::string& text, Rect box, int size, const Metal& m,
             Color outline, int outlineW, Color glow, float glowBlur) {
    TextStyle st = Style(size, true, Color::White());
    // Text may shrink to a third of the wanted size but not below 6: size 48 may go down to 16,
    // and size 12 to 6.
    st.minSize = std::max(6, size / 3);
    const int used = FitTextSize(fonts, text, box, st);
    // The fitted size is stored back so that measuring, the backing and the face all use it;
    // otherwise the layers would not line up.
    st.size = used;
    const Vec2 ext = MeasureText(fonts, text, box, st);
    const float cy = box.y + box.h * 0.5f;
    // The gradient spans 0.84 of the measured text height, centred in the box, not the box itself.
    // Text 50 pixels high in a box of 200 gets a band of 42, so the letters show the full run from
    // shine to shade.
    const Rect band{box.x, cy - ext.y * 0.42f, box.w, ext.y * 0.84f};

    Canvas back(dst.Width(), dst.Height());
    TextStyle ob = st;
    // Fill and outline share one colour here, which gives a solid backing slightly larger than the
    // letters. Glow and shadow are made from it, and both go onto dst before it.
    ob.color = outline;
    ob.outline = outlineW;
    ob.outlineColor = outline;
    DrawText(back, fonts, text, box, ob);
    if (glow.a > 0 && glowBlur > 0) Glow(dst, back, glowBlur, glow, 1.0f);
    DropShadow(dst, back, 0, float(outlineW) * 0.8f + 1.0f, float(outlineW) * 0.8f + 1.0f, Color(0, 0, 0, 0.7f));
    dst.Composite(back);

    Canvas face(dst.Width(), dst.Height());
    // The style keeps only a pointer to this paint, so it has to stay alive until DrawText has
    // returned.
    const Paint metal = MetalPaint(band, m);
    TextStyle fs = st;
    fs.paint = &metal;
    DrawText(face, fonts, text, box, fs);
    // The bevel grows with the size actually used: 48 gives about 1.9 pixels, and small text keeps
    // at least 1.
    Bevel(face, std::max(1.0f, float(used) * 0.04f), 0.8f);
    dst.Composite(face);
    return used;
}

}  // namespace art::wx
