/*
 * Paints the artwork of one card into a canvas, choosing one of 28 scene functions by the card's
 * index and a plain magic circle for an index outside that range. A scene works from back to front
 * on the shared canvas held by Scene: sky and backdrop first, then a figure on a blank layer of
 * the same size, then light effects over it. DrawMage and DrawDragon return the positions of
 * hands, staff, mouth or wing tip, and the scenes hang their effects on those points, so the
 * figure must be drawn before its effects. The figure layers mostly pass through LightFigure and
 * then Place, which puts glow and shadow behind them. Random placement comes from generators with
 * fixed seeds, so adding or removing one draw shifts what that generator places afterwards.
 * DrawCardScene finishes with a vignette and grain over the whole picture.
 */
#include "tools/art/cards_scenes.h"

#include <algorithm>
#include <cmath>

namespace art {
namespace {

using V = Vec2;
using pf::Clamp01;
constexpr float kPi = 3.14159265358979323846f;

// Unit vector for an angle in degrees. Canvas y grows downward, so 0 points right, 90 points down
// and -90 points up; Dir(-90) is (0, -1). The angles given to Rays, MagicCircle and the finger and
// petal loops follow the same sense.
V Dir(float deg) { return {std::cos(deg * kPi / 180), std::sin(deg * kPi / 180)}; }
// Turns a vector about the origin. With y downward a positive angle turns clockwise on screen:
// Rot({1, 0}, 90) gives (0, 1), which is straight down.
V Rot(V v, float deg) {
    const float c = std::cos(deg * kPi / 180), s = std::sin(deg * kPi / 180);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}
// The length is floored at 1e-6, so a zero vector comes back as (0, 0) instead of dividing by
// zero. Callers that pass two equal points therefore get no direction, not a NaN.
V Norm(V v) {
    const float l = std::max(1e-6f, pf::Length(v));
    return {v.x / l, v.y / l};
}
// Quarter turn without changing the length: (1, 0) becomes (0, 1), so the result lies clockwise of
// the input on screen. Callers multiply it by the facing when they need a particular side of a
// figure.
V Perp(V v) { return {-v.y, v.x}; }

// ---- Scene frame ------------------------------------------------------------------------------------
//
// Scenes are laid out in fractions of the window: u across (0..1), v down (0..1); lengths are
// fractions of the window's height.
struct Scene {
    // Held by reference, so the canvas must outlive the Scene, and whatever a scene draws lands
    // directly in the caller's picture.
    Canvas& c;
    // Size in pixels, read once in the constructor. P, L and the scenes that use s.w and s.h
    // directly assume that the canvas keeps this size.
    float w, h;
    explicit Scene(Canvas& canvas) : c(canvas), w(float(canvas.Width())), h(float(canvas.Height())) {}
    // Fractions outside 0..1 are allowed and used on purpose, for example P(1.05, -0.05) to start
    // a trail beyond the top right corner or a foot at v = 1.02 to let a hem run out of the
    // picture.
    V P(float u, float v) const { return {u * w, v * h}; }
    // Scales by the height for both axes so circles stay round. On a 200 by 100 canvas L(0.1) is
    // 10 pixels in any direction, while P(0.1, 0) is 20 pixels across; do not mix the two when
    // measuring horizontal distances.
    float L(float k) const { return k * h; }
    // A layer has the full size of the scene, so points from P mean the same place on it and it
    // can be composited back at offset 0, 0.
    Canvas Blank() const { return Canvas(c.Width(), c.Height()); }
    Rect All() const { return {0, 0, w, h}; }
};

// ---- Light and atmosphere -----------------------------------------------------------------------------

void Sky(Scene& s, std::vector<Stop> stops) { s.c.FillAll(Paint::Linear({0, 0}, {0, s.h}, std::move(stops))); }

// Additive glow whose opacity falls from full at the centre to 45% at a quarter of the radius, 12%
// at 0.6 and zero at r. Reaching zero exactly at the disc's edge is what hides the circle's
// outline; keep the last stop transparent if the falloff is changed.
void GlowAt(Canvas& c, V p, float r, Color col, float strength = 1) {
    Path disc;
    disc.AddCircle(p, r);
    c.Fill(disc,
           Paint::Radial(p, r, {{0, WithAlpha(col, strength)}, {0.25f, WithAlpha(col, 0.45f * strength)},
                                {0.6f, WithAlpha(col, 0.12f * strength)}, {1, WithAlpha(col, 0)}}),
           Blend::Add);
}

// A four-pointed star over a soft halo, with a second star of half the size turned by 45 degrees
// to give short diagonal rays. The parts are added as light, so a sparkle on an already bright
// area tends toward white.
void Sparkle(Canvas& c, V p, float r, Color col) {
    GlowAt(c, p, r * 1.6f, col, 0.5f);
    c.Fill(Path().AddStar(p, r, r * 0.16f, 4), Lighten(col, 0.6f), Blend::Add);
    c.Fill(Path().AddStar(p, r * 0.5f, r * 0.12f, 4, 45), Lighten(col, 0.6f), Blend::Add, 0.6f);
}

// Scatters points of light over an area, reproducibly for a given seed. Callers pass maxR in
// pixels, not as a fraction of the height.
void Stars(Canvas& c, Rect area, int count, uint32_t seed, Color col, float maxR) {
    Rng rng(seed);
    for (int i = 0; i < count; ++i) {
        // Braces evaluate their elements from left to right, so x is drawn before y. Keep that
        // form here: the order of draws decides where the stars land.
        const V p{area.x + rng.Uniform() * area.w, area.y + rng.Uniform() * area.h};
        const float t = rng.Uniform();
        // Cubing t makes small stars common and large ones rare: t = 0.5 gives only 0.34 of maxR,
        // and t must exceed about 0.84 to pass the 0.7 limit below, so roughly one star in six
        // becomes a sparkle.
        const float r = maxR * (0.25f + 0.75f * t * t * t);
        // The small-star branch takes one more random number for its opacity than the sparkle
        // branch does. Moving this limit therefore changes not just which stars sparkle but also
        // the position of the stars that follow.
        if (r > maxR * 0.7f)
            Sparkle(c, p, r * 2.2f, col);
        else
            c.Fill(Path().AddCircle(p, std::max(0.5f, r * 0.6f)), WithAlpha(col, 0.5f + 0.5f * rng.Uniform()), Blend::Add);
    }
}

// `bite` shifts a slightly smaller erasing disc up and to the right by that many radii, leaving a
// crescent on the lower left. At 0.55 the disc of 0.92 r sits 0.55 r right and about 0.19 r up.
// Zero or less leaves the full disc.
void Moon(Canvas& c, V p, float r, Color col, float bite) {
    GlowAt(c, p, r * 3.2f, col, 0.35f);
    // The disc gets its own layer because the bite is erased. Erasing straight on the target
    // canvas would cut a hole in the sky and stars as well.
    Canvas m(c.Width(), c.Height());
    m.Fill(Path().AddCircle(p, r), Paint::Radial(p + V{-r * 0.3f, -r * 0.3f}, r * 1.4f, {{0, Lighten(col, 0.7f)}, {1, col}}));
    if (bite > 0) m.Fill(Path().AddCircle(p + V{r * bite, -r * bite * 0.35f}, r * 0.92f), Color::White(), Blend::Erase);
    c.Composite(m);
}

// Soft cloud masses: thresholded fractal noise inside a band, lit from above.
void Clouds(Scene& s, Rect band, Color lit, Color shade, uint32_t seed, float cover, float scale = 1) {
    // Size of one noise cell in pixels. It follows the canvas height, so the clouds keep their
    // look at other resolutions; the vertical size below is 0.55 of it, which stretches the masses
    // sideways.
    const float sc = s.h * 0.22f * scale;
    s.c.FillAll(Paint::Custom([=](float x, float y) {
        if (y < band.y || y > band.Bottom()) return Color::Clear();
        // Zero at the top and bottom of the band and 1 in its middle. With the factor 1.5 below
        // the opacity is free of this fade from two thirds of the way to the middle, so the band
        // does not end in a hard line.
        const float edge = std::min(y - band.y, band.Bottom() - y) / (band.h * 0.5f);
        const float n = FractalNoise(x / sc, y / (sc * 0.55f), seed, 5);
        // `cover` sets the noise threshold. With cover 0.7 a cloud starts where the noise passes
        // 0.3 and is solid at 0.55, because the factor 4 turns a rise of 0.25 into full opacity.
        // Larger cover means more sky is filled.
        const float a = Clamp01((n - (1 - cover)) * 4) * Clamp01(edge * 1.5f);
        const float lightness = Clamp01(FractalNoise(x / sc, (y - sc * 0.12f) / (sc * 0.55f), seed, 5) - n + 0.55f);
        return WithAlpha(Mix(shade, lit, lightness), a);
    }));
}

void Fog(Scene& s, Rect band, Color col, uint32_t seed, float amount) {
    // Fog cells are a little larger than the clouds' and flattened to 0.4 of their width, which
    // gives long low drifts.
    const float sc = s.h * 0.3f;
    s.c.FillAll(Paint::Custom([=](float x, float y) {
        // Position inside the band, 0 at its top and 1 at its bottom. The band needs a height
        // above zero, and it may run past the canvas, as in SteelHorn, where it ends at 1.05 of
        // the height.
        const float t = (y - band.y) / band.h;
        if (t < 0 || t > 1) return Color::Clear();
        const float n = FractalNoise(x / sc, y / (sc * 0.4f), seed, 4);
        // The sine is zero at both edges and 1 in the middle, so the fog fades out on either side.
        // In mid band, noise of 0.5 gives 0.55 of `amount`: with amount 0.65 the opacity there is
        // about 0.36.
        return WithAlpha(col, amount * std::sin(t * kPi) * Clamp01(n * 1.4f - 0.15f));
    }));
}

// Coloured gas clouds of a night sky, added as light.
void Nebula(Scene& s, Color a, Color b, uint32_t seed, float amount) {
    // Two noise fields work together: the first decides how much gas there is, the second, finer
    // and with another seed, where colour a gives way to b. Were both the same field, the colour
    // would simply follow the density.
    const float sc = s.h * 0.35f;
    s.c.FillAll(Paint::Custom([=](float x, float y) {
                    const float n = FractalNoise(x / sc, y / sc, seed, 5);
                    const float m = FractalNoise(x / (sc * 0.6f) + 3.1f, y / (sc * 0.6f), seed + 9, 4);
                    // Noise under 0.42 adds nothing, so dark sky remains between the clouds; the
                    // value saturates near 0.87 and is then scaled by `amount`.
                    const float k = Clamp01((n - 0.42f) * 2.2f) * amount;
                    return WithAlpha(Mix(a, b, m), k);
                }),
                Blend::Add);
}

// A jagged skyline of hills or peaks rising from `base` (fraction of height) by up to `amp`.
void Ridge(Scene& s, float base, float amp, float freq, const Paint& paint, uint32_t seed, float sharp = 0.5f) {
    // The outline starts in the lower left corner and ends in the lower right one, so closing the
    // polygon runs along the bottom edge and the hill is filled down to it.
    std::vector<V> pts{{0, s.h}};
    const int n = 64;
    for (int i = 0; i <= n; ++i) {
        const float u = float(i) / float(n);
        // `freq` is the number of noise cells across the picture, whatever its width. The second
        // coordinate stays fixed, so the noise is read along one line and gives a single height
        // for each u.
        const float smooth = FractalNoise(u * freq, 0.5f, seed, 3);
        const float ridged = RidgeNoise(u * freq, 0.5f, seed + 3, 3);
        // The height is subtracted because v grows downward. `sharp` blends the two noises: 0
        // gives rounded hills and 1 gives pure ridge noise with its creases. A base of 1 or more
        // is fine, since the amplitude lifts the crest back into view.
        pts.push_back(s.P(u, base - amp * (smooth * (1 - sharp) + ridged * sharp)));
    }
    pts.push_back({s.w, s.h});
    s.c.Fill(Path().AddPolygon(pts), paint);
}

// Light shafts fanning out from `o` between two angles in the sense of Dir, so a sun above the
// picture uses a range around 90. Here `len` is in pixels and is an upper limit for the single
// shaft.
void Rays(Canvas& c, V o, float fromDeg, float toDeg, int n, float len, Color col, uint32_t seed) {
    Rng rng(seed);
    for (int i = 0; i < n; ++i) {
        // Splits the fan into n equal slots and puts one ray into each, away from the slot's
        // borders. From 70 to 120 degrees with 9 rays a slot is about 5.6 degrees wide. Purely
        // random angles would bunch up and leave gaps.
        const float a = fromDeg + (toDeg - fromDeg) * (float(i) + rng.Uniform(0.2f, 0.8f)) / float(n);
        const float wdt = rng.Uniform(1.5f, 4.5f);
        Path p;
        p.AddSector(o, len * rng.Uniform(0.7f, 1.0f), a - wdt * 0.5f, a + wdt * 0.5f);
        c.Fill(p, Paint::Radial(o, len, {{0, WithAlpha(col, 0.3f)}, {1, WithAlpha(col, 0)}}), Blend::Add);
    }
}

// One tongue of fire from `base` upward, `lean` bends the tip sideways (fraction of height).
void Flame(Canvas& c, V base, float w, float hgt, float lean, float alpha = 1) {
    // Builds one closed teardrop: up the left side to the tip, down the right side and back under
    // the base in a shallow curve. The lean is multiplied by the tongue's own height, so shorter
    // inner tongues bend in proportion and stay within the outer one.
    auto tongue = [&](float ww, float hh, std::vector<Stop> stops) {
        Path f;
        const V tip = base + V{lean * hh, -hh};
        f.MoveTo(base + V{-ww * 0.5f, 0});
        f.CubicTo(base + V{-ww * 0.6f, -hh * 0.45f}, tip + V{-ww * 0.2f, hh * 0.35f}, tip);
        f.CubicTo(tip + V{ww * 0.25f, hh * 0.4f}, base + V{ww * 0.65f, -hh * 0.4f}, base + V{ww * 0.5f, 0});
        f.CubicTo(base + V{ww * 0.3f, ww * 0.3f}, base + V{-ww * 0.3f, ww * 0.3f}, base + V{-ww * 0.5f, 0});
        c.Fill(f, Paint::Linear(base + V{0, ww * 0.2f}, tip, std::move(stops)), Blend::Add, alpha);
    };
    // Three tongues from the same base, red outside, orange in the middle and pale yellow at the
    // core, at 100%, 72% and 42% of the height. They are added as light, so the overlap near the
    // base is the brightest part.
    tongue(w, hgt, {{0, Hex(0xFF5010, 0.9f)}, {0.6f, Hex(0xE02808, 0.7f)}, {1, Hex(0x801000, 0)}});
    tongue(w * 0.62f, hgt * 0.72f, {{0, Hex(0xFFB030, 0.95f)}, {1, Hex(0xFF6010, 0)}});
    tongue(w * 0.3f, hgt * 0.42f, {{0, Hex(0xFFF4C0, 1)}, {1, Hex(0xFFC040, 0)}});
}

// A stream of fire from `from` along `dir`, widening with distance: hot white near the mouth,
// orange and red toward the end.
void FireBreath(Canvas& c, V from, V dir, float len, float w0, float w1, uint32_t seed) {
    // `dir` needs no particular length, as it is normalised below; `len`, `w0` and `w1` are
    // pixels.
    Rng rng(seed);
    const V d = Norm(dir), n = Perp(d);
    // The puffs are gathered on a layer of their own so that Glow can work from the whole stream
    // at once. The glow goes onto the canvas first and the stream is added over it.
    Canvas fire(c.Width(), c.Height());
    for (int i = 0; i < 26; ++i) {
        const float t = float(i) / 25;
        // 26 puffs step evenly from the mouth (t = 0) to the end (t = 1), each shifted sideways by
        // up to 0.3 of the local width, which grows from w0 to w1. The puff radius is half to 0.8
        // of that width, so neighbours overlap into one stream.
        const V p = from + d * (len * t) + n * (rng.Uniform(-0.5f, 0.5f) * (w0 + (w1 - w0) * t) * 0.6f);
        const float r = (w0 + (w1 - w0) * t) * rng.Uniform(0.5f, 0.8f);
        const Color col = t < 0.3f ? Mix(Hex(0xFFFDE8), Hex(0xFFD050), t / 0.3f) : Mix(Hex(0xFFA030), Hex(0xE02808), (t - 0.3f) / 0.7f);
        fire.Fill(Path().AddCircle(p, r), Paint::Radial(p, r, {{0, WithAlpha(col, 0.75f)}, {0.6f, WithAlpha(col, 0.35f)}, {1, WithAlpha(col, 0)}}), Blend::Add);
    }
    Glow(c, fire, w1 * 0.35f, Hex(0xFF6010), 0.8f);
    c.Composite(fire, 0, 0, 1, Blend::Add);
}

// A jagged bolt with a glow and a couple of branches.
void Bolt(Canvas& c, V a, V b, float width, uint32_t seed, Color core, Color glow, int branches = 2) {
    Rng rng(seed);
    std::vector<V> pts{a};
    const int n = 10;
    const V d = b - a, nrm = Perp(Norm(d));
    // Nine inner points at equal steps, each pushed sideways by up to 7% of the bolt's length. The
    // two ends are not moved, so the bolt starts and lands exactly at a and b.
    for (int i = 1; i < n; ++i) pts.push_back(a + d * (float(i) / float(n)) + nrm * (rng.Uniform(-1, 1) * pf::Length(d) * 0.07f));
    pts.push_back(b);
    Canvas l(c.Width(), c.Height());
    l.StrokeTapered(pts, width, width * 0.35f, Paint::Solid(core));
    for (int k = 0; k < branches; ++k) {
        // Branches start at the third point or later, away from the origin of the bolt. The range
        // n - 4 keeps the index inside the 11 points of the list; changing n or the offset 2 needs
        // both checked together.
        const size_t at = size_t(2 + rng.Int(n - 4));
        V p = pts[at];
        std::vector<V> br{p};
        // A branch leaves within 45 degrees of the bolt's overall direction and makes four steps
        // of 7% of its length, so it reaches a little more than a quarter of the way and does not
        // turn back.
        const V bd = Rot(Norm(d), rng.Uniform(-45, 45));
        for (int i = 0; i < 4; ++i) {
            p = p + bd * (pf::Length(d) * 0.07f) + nrm * (rng.Uniform(-1, 1) * pf::Length(d) * 0.03f);
            br.push_back(p);
        }
        l.StrokeTapered(br, width * 0.6f, width * 0.15f, Paint::Solid(core));
    }
    // The glow is taken from the finished layer, branches included, and laid down before the bolt
    // itself so the core stays crisp on top.
    Glow(c, l, width * 2.5f, glow, 1.6f);
    c.Composite(l, 0, 0, 1, Blend::Add);
}

// Light along the edge of a shape layer that faces `toLight` (a screen direction).
void RimLight(Canvas& layer, V toLight, float width, Color col, float strength = 1) {
    const V d = Norm(toLight);
    // Starts from a full copy of the layer, painted in the light's colour, and cuts away what is
    // not rim. The layer itself is untouched until the last line.
    Canvas rim = layer;
    rim.Tint(col);
    // Removes the part of the copy that is covered by the shape shifted away from the light. With
    // light from the right and a width of 5 the shape moves 5 pixels left, leaving a 5 pixel strip
    // on the right edge. The shift is rounded to whole pixels, so a width under half a pixel
    // leaves practically no rim.
    rim.MaskBy(layer.Shifted(int(std::lround(-d.x * width)), int(std::lround(-d.y * width))), true);
    rim.Blur(width * 0.3f);
    // The blur spreads light past the outline, so the rim is cut to the shape a second time.
    // Without it the figure would get a bright haze outside its edge, which Place would then treat
    // as part of the figure.
    rim.MaskBy(layer);
    layer.Composite(rim, 0, 0, strength, Blend::Add);
}

// Darkens a shape layer toward one side (form shading), only inside the shape.
void ShadeSide(Canvas& layer, V from, V to, float amount, Color tint = Color::Black()) {
    // A linear ramp from fully transparent at `from` to `amount` at `to`. The Atop blend keeps the
    // layer's own alpha, so empty parts of the layer stay empty.
    layer.FillAll(Paint::Linear(from, to, WithAlpha(tint, 0), WithAlpha(tint, amount)), Blend::Atop);
}

// A figure layer set into the scene: a soft contact shadow and an optional glow behind it.
void Place(Scene& s, const Canvas& figure, Color glow = Color::Clear(), float glowBlur = 8) {
    // The glow colour's alpha serves as its strength, and the default clear colour has alpha 0,
    // which skips the glow. Glow, shadow and figure are laid down in that order, so the first two
    // show only around the figure.
    if (glow.a > 0) Glow(s.c, figure, glowBlur, glow, glow.a);
    DropShadow(s.c, figure, s.L(0.01f), s.L(0.015f), s.L(0.012f), Color(0, 0, 0, 0.45f));
    s.c.Composite(figure);
}

// Ellipse rings seen at a slant: a magic circle on the ground or in the air.
void MagicCircle(Canvas& c, V o, float r, float tilt, Color line, Color glow, int points, uint32_t seed, float rotDeg = 0) {
    Canvas l(c.Width(), c.Height());
    // Read from right to left: turn in the circle's own plane, flatten vertically by `tilt`, then
    // move to `o`. A tilt of 1 faces the viewer and 0.32 lies on the ground. Flattening before
    // turning would tip the ellipse instead of spinning the circle.
    const Affine squash = Affine::Translate(o.x, o.y) * Affine::Scale(1, tilt) * Affine::Rotate(rotDeg);
    // A ring is drawn round about the origin and squashed afterwards, so its band becomes thinner
    // at the front and back than at the sides, as a flat ring seen at a slant does.
    auto ring = [&](float rr, float wdt) {
        Path p;
        p.AddRing({0, 0}, rr + wdt * 0.5f, rr - wdt * 0.5f);
        l.Fill(p.Transformed(squash), line);
    };
    ring(r, r * 0.035f);
    ring(r * 0.86f, r * 0.015f);
    ring(r * 0.5f, r * 0.02f);
    // Polygram.
    std::vector<V> star;
    // Corners on the middle ring, the first one at the top because -90 points up.
    for (int i = 0; i < points; ++i) star.push_back(Dir(-90 + 360.f * float(i) / float(points)) * (r * 0.86f));
    // Joining each corner to the one after next makes a star: 5 points give a pentagram and 6 give
    // two interlocked triangles. Under 5 points neighbours are joined into a plain polygon, since
    // skipping one of 4 would only draw the diagonals.
    const int step = points >= 5 ? 2 : 1;
    for (int i = 0; i < points; ++i) {
        std::vector<V> seg{squash.Apply(star[size_t(i)]), squash.Apply(star[size_t((i + step) % points)])};
        l.Stroke(seg, r * 0.018f, Paint::Solid(line));
    }
    // Rune ticks between the outer rings.
    Rng rng(seed);
    // A tick every 10 degrees, between 0.89 and 0.97 of the radius, which keeps it clear of the
    // rings at 0.86 and 1. The outer end is 2 to 6 degrees further round, so the ticks slant
    // unevenly like writing.
    for (int i = 0; i < 36; ++i) {
        const float a = 10.0f * float(i);
        const V p0 = Dir(a) * (r * 0.89f), p1 = Dir(a + rng.Uniform(2, 6)) * (r * 0.97f);
        l.Stroke({squash.Apply(p0), squash.Apply(p1)}, r * 0.014f, Paint::Solid(line));
    }
    Glow(c, l, r * 0.06f, glow, 1.4f);
    c.Composite(l, 0, 0, 1, Blend::Add);
}

// `size` is half the length from tip to tip. The two sides are quadratic curves whose control
// points lie 0.45 of the size off the axis, so the blade itself reaches only half of that, about
// 0.22 of the size, on either side. The vein never gets thinner than 0.6 pixels.
void Leaf(Canvas& c, V p, float size, float angle, Color col) {
    Path f;
    const V a = p + Rot({-size, 0}, angle), b = p + Rot({size, 0}, angle);
    const V n = Rot({0, size * 0.45f}, angle);
    f.MoveTo(a);
    f.QuadTo(p + n, b);
    f.QuadTo(p - n, a);
    c.Fill(f, Paint::Linear(p - n, p + n, Lighten(col, 0.3f), Darken(col, 0.3f)));
    c.Stroke({a, b}, std::max(0.6f, size * 0.08f), Paint::Solid(Darken(col, 0.45f)));
}

// ---- Figures: robed casters -----------------------------------------------------------------------------

struct Mage {
    // Given in canvas pixels. Scenes often put it slightly below the lower edge so the hem is cut
    // off by the picture.
    V foot;              // bottom centre of the robe
    float height = 100;  // feet to the top of the head
    // Use -1 to face left. The value multiplies horizontal offsets directly, so anything other
    // than 1 or -1 would also stretch the figure.
    float facing = 1;    // 1 faces right
    Color robe = Hex(0x2A3A8A), robeDark = Hex(0x101838), trim = Hex(0xE8C060);
    Color skin = Hex(0xF0C8A0), hair = Hex(0x3A2418);
    int hat = 0;         // 0 hair, 1 pointed hat, 2 hood, 3 veiled hood
    Color hatColor = Hex(0x2A3A8A);
    // `longHair` has an effect only with hat 0 or 1, because hoods cover the hair, and `ears`
    // likewise only where the face is drawn.
    bool beard = false, longHair = false, ears = false;
    bool cape = false;
    Color capeColor = Hex(0x1E6A3A);
    float capeFlap = 0;  // how far the cape blows back
    int pose = 0;        // 0 staff raised, 1 both hands forward, 2 staff planted + hand forward, 3 holding a book
    // Pose 3 holds a book and draws no staff even when this is true. Turning it off hides the
    // staff but does not change where the hands go.
    bool staff = true;
    Color staffColor = Hex(0x6A4424);
    float bulk = 1;      // width
    // Enlarges the head upward from a fixed chin, which makes a figure look younger; the two
    // apprentices-like scenes with 1.25 and 1.3 pair it with a smaller height.
    float headScale = 1;
};

// Positions in canvas pixels, for hanging effects on the figure. The staff points are filled in
// for poses 0 to 2 even when the staff is not drawn; in pose 3 both are simply the foot point.
struct MagePoints {
    V head, frontHand, backHand, staffTop, staffBase, chest;
    float headR;
};

// Draws a caster into `l` (its own layer) and returns where the hands, head and staff are.
// Proportions are a little stylised: a large head, an A-line robe with a mantle, bell sleeves.
MagePoints DrawMage(Canvas& l, const Mage& m) {
    const float H = m.height, f = m.facing;
    // Body coordinates: dx is forward in the facing direction and dy is upward from the foot, both
    // as fractions of the height. With the foot at (100, 200), height 100 and facing -1, X(0.2,
    // 0.5) is (80, 150). Offsets added as V{...} bypass this, so they carry `f` themselves and use
    // y downward.
    auto X = [&](float dx, float dy) { return V{m.foot.x + dx * H * f, m.foot.y - dy * H}; };
    MagePoints pt;
    // Head radius. The centre is set one radius above the neck at 0.84 of the height, so a bigger
    // headScale grows the head upward and never pushes it into the shoulders. At scale 1 the crown
    // ends near 1.02 of the height.
    pt.headR = 0.088f * H * m.headScale;
    const float r = pt.headR;
    pt.head = X(0.015f, 0.84f) + V{0, -r};
    const V neck = X(0.0f, 0.84f);
    pt.chest = X(0.02f, 0.68f);
    const float bulk = m.bulk;
    const V shF = X(0.12f * bulk, 0.79f), shB = X(-0.11f * bulk, 0.79f);

    // Pose: hands and staff.
    V elbowF, elbowB;
    // The front hand is the one drawn over the robe, the back hand the one behind it. In poses 0
    // and 2 the front hand lies close to the line from staffBase to staffTop, so the fist meets
    // the shaft; move the hand and the staff ends together.
    switch (m.pose) {
    case 0:
        pt.frontHand = X(0.24f, 1.02f), elbowF = X(0.22f, 0.86f);
        pt.backHand = X(0.16f, 0.56f), elbowB = X(0.0f, 0.62f);
        pt.staffBase = X(0.27f, 0.38f), pt.staffTop = X(0.24f, 1.32f);
        break;
    case 1:
        pt.frontHand = X(0.36f, 0.68f), elbowF = X(0.22f, 0.64f);
        pt.backHand = X(0.31f, 0.78f), elbowB = X(0.14f, 0.72f);
        pt.staffBase = X(-0.22f, 0.0f), pt.staffTop = X(-0.24f, 1.05f);
        break;
    case 2:
        pt.frontHand = X(0.25f, 0.6f), elbowF = X(0.2f, 0.66f);
        pt.backHand = X(0.36f, 0.82f), elbowB = X(0.18f, 0.76f);
        pt.staffBase = X(0.27f, 0.0f), pt.staffTop = X(0.25f, 1.2f);
        break;
    default:
        pt.frontHand = X(0.27f, 0.58f), elbowF = X(0.15f, 0.6f);
        pt.backHand = X(0.2f, 0.62f), elbowB = X(0.03f, 0.62f);
        pt.staffBase = pt.staffTop = X(0, 0);
        break;
    }
    // In these poses the staff is drawn last, over the front arm. In pose 1 it is drawn before the
    // body, so it stands behind the figure.
    const bool staffInFront = m.pose == 0 || m.pose == 2;

    // Cape behind everything.
    if (m.cape) {
        Path cape;
        const float flap = m.capeFlap;
        cape.MoveTo(shB + V{0, -0.02f * H});
        // The flap is weighted more strongly toward the hem, so the cape swings out from the
        // shoulders: at 0.6 the lower back corner moves from 0.32 to 0.68 of the height behind the
        // figure while the shoulder end stays put.
        cape.CubicTo(X(-0.25f - flap * 0.3f, 0.7f), X(-0.34f - flap * 0.5f, 0.3f), X(-0.32f - flap * 0.6f, 0.02f));
        cape.QuadTo(X(-0.2f - flap * 0.4f, 0.06f), X(-0.1f - flap * 0.2f, -0.01f));
        cape.QuadTo(X(0.0f, 0.05f), X(0.12f, 0.0f));
        cape.LineTo(shF);
        l.Fill(cape, Paint::Linear(X(0, 0.8f), X(-0.3f, 0), Darken(m.capeColor, 0.05f), Darken(m.capeColor, 0.6f)));
    }
    // Hair behind the head: a mass at the back, long hair down the back.
    const bool hairShows = m.hat == 0 || m.hat == 1;
    // Drawn before the robe and face so that it frames them from behind. The strands that fall
    // over the forehead come later, and only for hat 0.
    if (hairShows) {
        const Paint hairPaint = Paint::Linear(pt.head + V{0, -r}, pt.head + V{0, r * 4}, Lighten(m.hair, 0.1f), Darken(m.hair, 0.45f));
        if (m.longHair) {
            Path lh;
            lh.MoveTo(pt.head + V{-r * 0.2f * f, -r * 0.9f});
            lh.CubicTo(pt.head + V{-r * 1.5f * f, -r * 0.6f}, pt.head + V{-r * 1.5f * f, r * 2.2f}, pt.head + V{-r * 1.1f * f, r * 3.6f});
            lh.QuadTo(pt.head + V{-r * 0.6f * f, r * 3.2f}, pt.head + V{-r * 0.3f * f, r * 3.8f});
            lh.QuadTo(pt.head + V{r * 0.1f * f, r * 2.6f}, pt.head + V{r * 0.5f * f, r * 2.9f});
            lh.CubicTo(pt.head + V{r * 0.4f * f, r * 1.6f}, pt.head + V{r * 1.0f * f, r * 0.5f}, pt.head + V{r * 0.9f * f, -r * 0.2f});
            lh.Close();
            l.Fill(lh, hairPaint);
        }
        l.Fill(Path().AddEllipse(pt.head + V{-r * 0.22f * f, -r * 0.05f}, r * 1.12f, r * 1.1f), hairPaint);
    }
    // Staff behind the body when not held in front.
    auto drawStaff = [&] {
        // Shared by the two possible places in the draw order, of which exactly one is used in any
        // call.
        if (!m.staff || m.pose == 3) return;
        // The gradient runs across the shaft rather than along it, light on one side and dark on
        // the other, which makes the flat stroke look round.
        l.StrokeTapered({pt.staffBase, pt.staffTop}, 0.024f * H, 0.032f * H,
                        Paint::Linear(pt.staffBase + V{-0.02f * H, 0}, pt.staffBase + V{0.02f * H, 0}, Lighten(m.staffColor, 0.25f),
                                      Darken(m.staffColor, 0.35f)));
        l.Stroke({pt.staffTop + V{0, 0.06f * H}, pt.staffTop + V{0, 0.075f * H}}, 0.04f * H, Paint::Solid(m.trim));
    };
    if (!staffInFront) drawStaff();

    // A bell sleeve from the shoulder through the elbow to the wrist, the hand beyond the cuff.
    auto sleeve = [&](V sh, V el, V hand, Color a, Color b) {
        // `d` is the direction of the forearm and `n` lies across it. The sleeve's outline is
        // built from these, so a new pose only needs an elbow and a hand that do not coincide.
        const V d = Norm(hand - el), n = Perp(d);
        // The cuff ends 0.035 of the height short of the hand, so the hand shows beyond it. The
        // bell doubles its half width from 0.035 at the elbow to 0.07 here.
        const V wrist = hand - d * (0.035f * H);
        l.StrokeTapered({sh, el}, 0.085f * H * bulk, 0.07f * H, Paint::Linear(sh, el, a, b));
        Path bell;
        bell.MoveTo(el + n * (0.035f * H));
        bell.QuadTo((el + wrist) * 0.5f + n * (0.05f * H), wrist + n * (0.07f * H));
        bell.LineTo(wrist - n * (0.07f * H) + d * (0.012f * H));
        bell.QuadTo((el + wrist) * 0.5f - n * (0.04f * H), el - n * (0.035f * H));
        bell.Close();
        l.Fill(bell, Paint::Linear(el, wrist, a, b));
        // A disc over the elbow closes the notch between the straight upper arm and the bell,
        // which meet at an angle.
        l.Fill(Path().AddCircle(el, 0.035f * H), a);
        l.Fill(Path().AddEllipse(hand, 0.03f * H, 0.026f * H, std::atan2(d.y, d.x) * 180 / kPi),
               Paint::Radial(hand, 0.035f * H, {{0, m.skin}, {1, Darken(m.skin, 0.2f)}}));
        l.Stroke({wrist + n * (0.07f * H), wrist - n * (0.07f * H) + d * (0.012f * H)}, 0.016f * H, Paint::Solid(m.trim));
    };
    // The back arm is darker than the front one and is drawn before the robe, which then hides its
    // shoulder end.
    sleeve(shB, elbowB, pt.backHand, Darken(m.robe, 0.3f), Darken(m.robe, 0.55f));

    // Robe: an A-line gown with a wavy hem.
    const float hem = 0.27f * bulk;
    Path robe;
    robe.MoveTo(neck + V{-0.045f * H * f, 0});
    robe.CubicTo(shB + V{0.02f * H * f, -0.01f * H}, shB + V{-0.02f * H * f, 0.02f * H}, X(-0.13f * bulk, 0.62f));
    robe.CubicTo(X(-0.15f * bulk, 0.4f), X(-hem * 0.9f, 0.15f), X(-hem, 0.0f));
    robe.QuadTo(X(-hem * 0.5f, 0.03f), X(0, -0.005f));
    robe.QuadTo(X(hem * 0.5f, 0.03f), X(hem, 0.0f));
    robe.CubicTo(X(hem * 0.85f, 0.15f), X(0.15f * bulk, 0.4f), X(0.13f * bulk, 0.62f));
    robe.CubicTo(shF + V{0.02f * H * f, 0.02f * H}, shF + V{-0.02f * H * f, -0.01f * H}, neck + V{0.045f * H * f, 0});
    robe.Close();
    // Robe, folds and trims share a layer so that they can be cut together to the gown's outline
    // below. Drawn directly, the wide hem trim and the ends of the sash would stick out at the
    // sides.
    Canvas body(l.Width(), l.Height());
    body.Fill(robe, Paint::Linear(X(0, 0.85f), X(0, 0), Lighten(m.robe, 0.05f), m.robeDark));
    // Folds from the waist to the hem.
    for (int i = -2; i <= 2; ++i) {
        // Five folds fan out from 0.035 apart at the waist to 0.1 apart at the hem. Odd ones bow
        // one way and even ones the other, so they do not look like a ruled pattern.
        const V top = X(0.035f * float(i) * bulk, 0.42f), bottom = X(0.1f * float(i) * bulk, 0.01f);
        body.StrokeTapered(QuadPoints(top, (top + bottom) * 0.5f + V{0.015f * H * float(i % 2 ? 1 : -1), 0}, bottom), 0.002f * H, 0.018f * H,
                           Paint::Solid(WithAlpha(m.robeDark, 0.55f)));
    }
    // Hem trim, front trim and sash.
    body.Stroke(QuadPoints(X(-hem, 0.02f), X(0, 0.045f), X(hem, 0.02f)), 0.028f * H, Paint::Solid(m.trim));
    body.Stroke({X(0.03f, 0.62f), X(0.05f, 0.02f)}, 0.018f * H, Paint::Solid(WithAlpha(m.trim, 0.85f)));
    body.Stroke(QuadPoints(X(-0.15f * bulk, 0.47f), X(0.01f, 0.44f), X(0.16f * bulk, 0.47f)), 0.035f * H, Paint::Solid(Darken(m.trim, 0.35f)));
    body.Fill(Path().AddCircle(X(0.03f, 0.455f), 0.022f * H), Paint::Radial(X(0.03f, 0.46f), 0.025f * H, {{0, Lighten(m.trim, 0.5f)}, {1, m.trim}}));
    // Must come after the last stroke on `body` and before it is composited; anything added later
    // would not be trimmed.
    body.MaskBy(FillMask(robe, l.Width(), l.Height()));
    l.Composite(body);
    // Mantle over the shoulders with a trimmed edge.
    Path mantle;
    // The mantle lies over the robe's neckline and the shoulder of the back sleeve and hides both
    // joins. The front sleeve is drawn later, so it passes over the mantle.
    mantle.MoveTo(neck + V{-0.06f * H * f, -0.005f * H});
    mantle.CubicTo(shB + V{-0.03f * H * f, 0}, X(-0.16f * bulk, 0.7f), X(-0.1f * bulk, 0.66f));
    mantle.QuadTo(X(0.02f, 0.6f), X(0.14f * bulk, 0.67f));
    mantle.CubicTo(X(0.17f * bulk, 0.72f), shF + V{0.03f * H * f, 0}, neck + V{0.06f * H * f, -0.005f * H});
    mantle.Close();
    l.Fill(mantle, Paint::Linear(neck, X(0, 0.62f), Lighten(m.robe, 0.18f), Darken(m.robe, 0.2f)));
    l.Stroke(QuadPoints(X(-0.1f * bulk, 0.66f), X(0.02f, 0.6f), X(0.14f * bulk, 0.67f)), 0.016f * H, Paint::Solid(m.trim));

    // Beard over the chest.
    if (m.beard) {
        // Drawn before the face, whose ellipse then covers the beard's upper edge. It ends 3.7
        // head radii below the head's centre, which at normal head size is about 0.6 of the
        // figure's height, roughly at the chest.
        Path b;
        b.MoveTo(pt.head + V{-r * 0.6f * f, r * 0.35f});
        b.CubicTo(pt.head + V{-r * 0.7f * f, r * 2.0f}, pt.head + V{r * 0.1f * f, r * 3.3f}, pt.head + V{r * 0.35f * f, r * 3.7f});
        b.CubicTo(pt.head + V{r * 0.8f * f, r * 2.5f}, pt.head + V{r * 1.0f * f, r * 1.2f}, pt.head + V{r * 0.9f * f, r * 0.35f});
        b.Close();
        l.Fill(b, Paint::Linear(pt.head, pt.head + V{0, r * 3.5f}, Hex(0xF8F4EC), Hex(0xB0A8A0)));
        for (int i = 0; i < 4; ++i)
            l.Stroke(QuadPoints(pt.head + V{(-0.2f + 0.3f * float(i)) * r * f, r * 0.9f}, pt.head + V{(0.0f + 0.25f * float(i)) * r * f, r * 2.0f},
                                pt.head + V{(0.2f + 0.1f * float(i)) * r * f, r * 3.0f}),
                     r * 0.06f, Paint::Solid(Hex(0xA8A098, 0.7f)));
    }

    // Head.
    if (m.hat == 2 || m.hat == 3) {
        // Hood: a rounded cowl with the face in shadow.
        Path hood;
        hood.MoveTo(pt.head + V{-r * 1.35f * f, r * 1.5f});
        hood.CubicTo(pt.head + V{-r * 1.75f * f, -r * 0.6f}, pt.head + V{-r * 0.7f * f, -r * 1.9f}, pt.head + V{r * 0.5f * f, -r * 1.55f});
        hood.CubicTo(pt.head + V{r * 1.5f * f, -r * 1.1f}, pt.head + V{r * 1.6f * f, r * 0.4f}, pt.head + V{r * 1.25f * f, r * 1.5f});
        hood.QuadTo(pt.head + V{0, r * 1.9f}, pt.head + V{-r * 1.35f * f, r * 1.5f});
        l.Fill(hood, Paint::Linear(pt.head + V{0, -r * 1.6f}, pt.head + V{0, r * 1.6f}, Lighten(m.hatColor, 0.1f), Darken(m.hatColor, 0.5f)));
        Path face;
        // The opening is shifted toward the facing side, so the cowl looks half turned. Hat 2
        // leaves it dark and empty; Shadow adds its own eyes with the returned head position.
        face.AddEllipse(pt.head + V{r * 0.35f * f, r * 0.15f}, r * 0.78f, r * 0.98f);
        l.Fill(face, Paint::Radial(pt.head + V{r * 0.35f * f, r * 0.1f}, r, {{0, Hex(0x301830)}, {1, Hex(0x080408)}}));
        l.Stroke(QuadPoints(pt.head + V{-r * 0.35f * f, -r * 0.75f}, pt.head + V{r * 0.4f * f, -r * 1.05f}, pt.head + V{r * 1.1f * f, -r * 0.3f}),
                 r * 0.12f, Paint::Solid(WithAlpha(m.trim, 0.7f)));
        // Hat 3 lays a translucent veil over the lower face and then paints two pale eyes above
        // it, so the eyes stay clear of the veil's tint.
        if (m.hat == 3) {
            l.Fill(Path().AddEllipse(pt.head + V{r * 0.42f * f, r * 0.4f}, r * 0.82f, r * 0.6f), Color(0.9f, 0.86f, 1, 0.6f));
            for (int e = 0; e < 2; ++e)
                l.Fill(Path().AddEllipse(pt.head + V{(r * 0.12f + r * 0.42f * float(e)) * f, -r * 0.12f}, r * 0.13f, r * 0.07f),
                       Hex(0xE8E0FF));
        }
    } else {
        // The centre of the face sits a little forward of the head's centre, and the eyes and
        // mouth are offset from it in the same direction. Together that gives a three-quarter view
        // with the back of the hair still showing.
        const V fc = pt.head + V{r * 0.1f * f, r * 0.05f};
        // One long ear, pointing back and up. It is drawn before the face so the cheek covers its
        // root.
        if (m.ears) {
            const V e0 = pt.head + V{-r * 0.55f * f, r * 0.1f};
            l.Fill(Path().AddPolygon({e0 + V{0, -r * 0.22f}, e0 + V{-r * 1.45f * f, -r * 1.0f}, e0 + V{r * 0.05f, r * 0.28f}}),
                   Paint::Linear(e0, e0 + V{-r * f, -r * 0.7f}, m.skin, Darken(m.skin, 0.2f)));
        }
        l.Fill(Path().AddEllipse(fc, r * 0.92f, r * 0.98f),
               Paint::Radial(fc + V{r * 0.35f * f, -r * 0.3f}, r * 1.5f, {{0, Lighten(m.skin, 0.18f)}, {1, Darken(m.skin, 0.22f)}}));
        // Eyes with a highlight, a blush and a small mouth.
        for (int e = 0; e < 2; ++e) {
            // The first eye is near the middle of the face and the second 0.42 radii further
            // forward, slightly wider. Both are mirrored by `f`.
            const V ep = fc + V{(r * 0.05f + r * 0.42f * float(e)) * f, r * 0.12f};
            const float ew = e ? 0.11f : 0.09f;
            l.Fill(Path().AddEllipse(ep, r * ew, r * 0.16f), Hex(0x24142A));
            l.Fill(Path().AddCircle(ep + V{r * 0.03f * f, -r * 0.06f}, r * 0.045f), Hex(0xFFFFFF));
            if (!m.beard) l.Fill(Path().AddEllipse(ep + V{0, r * 0.28f}, r * 0.13f, r * 0.07f), Color(1, 0.45f, 0.45f, 0.35f));
        }
        l.Stroke(QuadPoints(fc + V{r * 0.2f * f, r * 0.55f}, fc + V{r * 0.3f * f, r * 0.62f}, fc + V{r * 0.42f * f, r * 0.54f}), r * 0.06f,
                 Paint::Solid(Hex(0x8A3A3A)));
        if (m.hat == 0) {
            // Bangs across the forehead.
            Path bangs;
            // The fringe is drawn after the eyes and ends in a zigzag of points above them. Under
            // a pointed hat it is left out, as the brim covers that part of the head.
            bangs.MoveTo(pt.head + V{-r * 1.05f * f, r * 0.3f});
            bangs.CubicTo(pt.head + V{-r * 1.2f * f, -r * 1.2f}, pt.head + V{r * 0.9f * f, -r * 1.5f}, pt.head + V{r * 1.08f * f, -r * 0.05f});
            bangs.LineTo(pt.head + V{r * 0.75f * f, -r * 0.35f});
            bangs.LineTo(pt.head + V{r * 0.55f * f, -r * 0.08f});
            bangs.LineTo(pt.head + V{r * 0.3f * f, -r * 0.42f});
            bangs.LineTo(pt.head + V{r * 0.0f * f, -r * 0.12f});
            bangs.LineTo(pt.head + V{-r * 0.2f * f, -r * 0.45f});
            bangs.QuadTo(pt.head + V{-r * 0.6f * f, -r * 0.1f}, pt.head + V{-r * 1.05f * f, r * 0.3f});
            l.Fill(bangs, Paint::Linear(pt.head + V{0, -r * 1.1f}, pt.head + V{0, r * 0.2f}, Lighten(m.hair, 0.2f), Darken(m.hair, 0.15f)));
            l.Stroke(QuadPoints(pt.head + V{-r * 0.5f * f, -r * 0.85f}, pt.head + V{r * 0.1f * f, -r * 1.05f}, pt.head + V{r * 0.6f * f, -r * 0.75f}),
                     r * 0.1f, Paint::Solid(Color(1, 1, 1, 0.25f)));
        }
    }
    // A separate test rather than part of the branch above, because the hat has to go over the
    // finished face and hair. Within it the brim follows the cone and the band, covering the
    // cone's open base.
    if (m.hat == 1) {
        // Pointed hat: a wide brim and a cone bent back at the tip.
        Path cone;
        cone.MoveTo(pt.head + V{-r * 0.95f * f, -r * 0.55f});
        // The curve carries the tip to 1.5 radii behind the head and 3.4 above its centre, so a
        // hatted figure needs clear space well above its nominal height.
        cone.CubicTo(pt.head + V{-r * 0.7f * f, -r * 1.7f}, pt.head + V{-r * 0.4f * f, -r * 2.7f}, pt.head + V{-r * 1.5f * f, -r * 3.4f});
        cone.CubicTo(pt.head + V{-r * 0.1f * f, -r * 3.0f}, pt.head + V{r * 0.6f * f, -r * 1.7f}, pt.head + V{r * 0.95f * f, -r * 0.6f});
        cone.Close();
        l.Fill(cone, Paint::Linear(pt.head + V{-r * f, -r * 2}, pt.head + V{r * f, -r * 1.2f}, Lighten(m.hatColor, 0.2f),
                                   Darken(m.hatColor, 0.35f)));
        l.Stroke(QuadPoints(pt.head + V{-r * 0.9f * f, -r * 0.75f}, pt.head + V{0, -r * 0.9f}, pt.head + V{r * 0.9f * f, -r * 0.78f}),
                 r * 0.24f, Paint::Solid(m.trim));
        l.Fill(Path().AddEllipse(pt.head + V{0, -r * 0.5f}, r * 1.95f, r * 0.4f, -5 * f),
               Paint::Linear(pt.head + V{0, -r * 0.9f}, pt.head + V{0, -r * 0.1f}, Lighten(m.hatColor, 0.1f), Darken(m.hatColor, 0.5f)));
        l.Fill(Path().AddStar(pt.head + V{-r * 0.1f * f, -r * 1.5f}, r * 0.28f, r * 0.11f, 5), m.trim);
    }

    // Front arm over the robe.
    sleeve(shF, elbowF, pt.frontHand, Lighten(m.robe, 0.08f), Darken(m.robe, 0.25f));
    // Comes after the front sleeve, so the shaft passes over the hand that holds it.
    if (staffInFront) drawStaff();
    return pt;
}

// The lit finish of a figure: light from one side, shade on the other, a bright rim.
void LightFigure(Canvas& fig, V toLight, Color rim, float rimWidth, float shade = 0.45f) {
    // The light direction is given on screen, with y downward: {1, -1} is light from the upper
    // right.
    const V d = Norm(toLight);
    // The ramp is placed around the middle of the canvas, not of the figure. A figure far to one
    // side thus lies mostly in the light or mostly in the shade, so check the shading when moving
    // one.
    const V c{float(fig.Width()) * 0.5f, float(fig.Height()) * 0.5f};
    // Shade begins 0.2 canvas widths toward the light from the middle and is full 0.45 widths on
    // the far side. It comes before the rim, otherwise it would dull the bright edge on figures
    // that stand on the dark side.
    ShadeSide(fig, c + d * (float(fig.Width()) * 0.2f), c - d * (float(fig.Width()) * 0.45f), shade, Hex(0x080418));
    RimLight(fig, d, rimWidth, rim, 1.0f);
}

// ---- Figures: dragons -----------------------------------------------------------------------------------

struct Dragon {
    V body;               // centre of the chest
    // The unit of length for the body, in pixels. The figure is larger than this: the usual tail
    // reaches 1.15 sizes behind the body and the neck and head stretch well over half a size in
    // front.
    float size = 100;     // overall scale
    float facing = 1;     // 1: head to the right
    Color scale = Hex(0xC02818), belly = Hex(0xF0B060), wing = Hex(0x801810), horn = Hex(0xF0E0C0);
    Color eye = Hex(0xFFE040);
    // Negative values are used too and bring the head down, as in SteelHorn (-0.1) and Gale
    // (-0.4). The value also tilts the head, so a high neck comes with a raised snout.
    float neckLift = 0.6f;   // how high the head rises (0 level, 1 straight up)
    float wingLift = 0.7f;   // 0 folded, 1 raised high
    bool wings = true, legs = true, jawOpen = true;
    // Replaces the tail with a thicker, longer wave and suppresses the legs even when `legs` is
    // true. tailCurl has no effect then, while wings still have to be switched off separately.
    bool serpent = false;    // long body without legs (sea dragon)
    // Widens the body, neck and legs by 1.35, enlarges the head, shortens the snout and lowers the
    // head a little.
    bool chubby = false;     // baby proportions
    float tailCurl = 0.5f;
    int hornStyle = 0;       // 0 swept horns, 1 crown of horns, 2 one great nose horn
};

// Canvas positions for breath, lightning and lanterns. Without wings, wingTip is the shoulder, so
// it remains a usable point.
struct DragonPoints {
    V head, mouth, eye, wingTip, tailTip;
};

// A bat-like wing: the arm rises from the shoulder to the wrist, four fingers fan back and
// down from it, and the membrane between them is scalloped toward the wrist. `liftDeg` is the
// arm's angle above the backward horizontal.
V DragonWing(Canvas& l, V shoulder, float len, float liftDeg, float f, Color membrane, Color bone) {
    // Directions relative to the dragon: 0 is straight back, 90 straight up and negative angles go
    // below the horizontal. `f` flips only the horizontal part, so a left-facing dragon's wing is
    // an exact mirror image.
    auto back = [&](float deg) { return V{-std::cos(deg * kPi / 180) * f, -std::sin(deg * kPi / 180)}; };
    const V elbow = shoulder + back(liftDeg * 0.55f) * (0.3f * len);
    // The forearm bends 45 degrees further than the lift and is capped at 150 so it does not fold
    // over forward. With the near wing raised fully, 100 + 45 = 145 stays under the cap; the far
    // wing's 110 + 45 is held at 150.
    const V wrist = elbow + back(std::min(150.0f, liftDeg + 45)) * (0.34f * len);
    V tips[4];
    // Finger angles, measured like the arm's. For a near wing at wingLift 0.7 the lift is 82
    // degrees, giving 77, 44, 12 and -18, so the first finger stands up and the last hangs below
    // the horizontal.
    const float spread[4] = {liftDeg - 5, liftDeg - 38, liftDeg - 70, liftDeg - 100};
    const float lens[4] = {0.72f, 0.8f, 0.7f, 0.55f};
    for (int i = 0; i < 4; ++i) tips[i] = wrist + back(spread[i]) * (lens[i] * len);
    // A point on the dragon's side behind the shoulder, where the membrane joins the body.
    const V flank = shoulder + back(-35) * (0.42f * len);
    Path mem;
    mem.MoveTo(shoulder);
    mem.LineTo(elbow);
    mem.LineTo(wrist);
    mem.LineTo(tips[0]);
    for (int i = 1; i < 4; ++i) {
        const V mid = (tips[i - 1] + tips[i]) * 0.5f;
        // The control point lies 30% of the way from the middle of the gap to the wrist, and a
        // quadratic curve goes half as far, so the edge is drawn in by 15%. That makes the
        // scallops between the fingers.
        mem.QuadTo(mid + (wrist - mid) * 0.3f, tips[i]);
    }
    const V mid = (tips[3] + flank) * 0.5f;
    mem.QuadTo(mid + (wrist - mid) * 0.25f, flank);
    mem.Close();
    Canvas m(l.Width(), l.Height());
    m.Fill(mem, Paint::Radial(wrist, len * 0.9f, {{0, Lighten(membrane, 0.3f)}, {0.7f, membrane}, {1, Darken(membrane, 0.4f)}}));
    // Veins and bones.
    for (V t : tips) m.StrokeTapered({wrist, t}, 0.032f * len, 0.006f * len, Paint::Solid(bone));
    // The arm bones go over the veins and hide their thick roots at the wrist, where a small disc
    // then covers the bend.
    m.StrokeTapered({shoulder, elbow, wrist}, 0.075f * len, 0.05f * len, Paint::Solid(bone));
    m.Fill(Path().AddCircle(wrist, 0.035f * len), Lighten(bone, 0.2f));
    l.Composite(m);
    // A small claw on the wrist.
    l.StrokeTapered({wrist, wrist + back(liftDeg + 80) * (0.08f * len)}, 0.03f * len, 0.003f * len, Paint::Solid(Hex(0xF0E8D8)));
    return tips[0];
}

// Overlapping scale arcs over a shape layer (staggered rows), darker lines inside the shape.
void ScaleTexture(Canvas& layer, float cell, Color line, float alpha) {
    layer.FillAll(Paint::Custom([=](float x, float y) {
                      const float gy = y / (cell * 0.55f);
                      // Rows are 0.55 of a cell high and odd ones are shifted by half a cell, so
                      // the arcs interlock like roof tiles. The pattern is fixed to the canvas and
                      // does not follow the curve of the body.
                      const float row = std::floor(gy);
                      float gx = x / cell + (int(row) % 2 ? 0.5f : 0.0f);
                      const float fx = gx - std::floor(gx) - 0.5f, fy = gy - row;
                      const float d = std::sqrt(fx * fx + fy * fy * 0.3f);
                      // Draws a line where the squashed distance d from the top centre of a tile
                      // is 0.45 and fades it out within 1/12 of a cell on either side. Raising the
                      // factor 12 makes the lines thinner.
                      const float k = Clamp01(1 - std::fabs(d - 0.45f) * 12);
                      return WithAlpha(line, alpha * k);
                  }),
                  Blend::Atop);
}

// Order gives the depth here: far wing and far legs, then the torso layer with tail, body and
// neck, then the head, the near legs and last the near wing over everything.
DragonPoints DrawDragon(Canvas& l, const Dragon& d) {
    const float S = d.size, f = d.facing;
    // Unlike the helper of the same name in DrawMage, dy is downward here and the origin is the
    // chest. X(0.2, -0.3) is in front of and above the body.
    auto X = [&](float dx, float dy) { return V{d.body.x + dx * S * f, d.body.y + dy * S}; };
    DragonPoints pt;
    const float chub = d.chubby ? 1.35f : 1.0f;

    // Far wing.
    const V shoulder = X(0.05f, -0.18f);
    // Same wing as the near one, but set forward, 10 degrees higher, a little shorter and darker,
    // so that it shows behind the other and reads as the far side.
    if (d.wings) DragonWing(l, shoulder + V{0.1f * S * f, -0.04f * S}, 1.0f * S, 50 + 60 * d.wingLift, f, Darken(d.wing, 0.4f), Darken(d.scale, 0.5f));

    // Far legs.
    if (d.legs && !d.serpent) {
        l.StrokeTapered({X(-0.22f, 0.15f), X(-0.3f, 0.38f), X(-0.2f, 0.55f)}, 0.16f * S * chub, 0.08f * S, Paint::Solid(Darken(d.scale, 0.4f)));
        l.StrokeTapered({X(0.22f, 0.05f), X(0.32f, 0.3f), X(0.42f, 0.5f)}, 0.11f * S * chub, 0.06f * S, Paint::Solid(Darken(d.scale, 0.4f)));
    }

    // Tail, body and neck share this layer so that the scale pattern covers them in one pass. The
    // head, limbs and wings are drawn outside it and stay smooth.
    Canvas torso(l.Width(), l.Height());
    // Tail: a tapered curve behind the body.
    std::vector<V> tail = SmoothPoints({X(-0.35f, 0.1f), X(-0.75f, 0.3f), X(-1.0f, 0.1f + 0.25f * d.tailCurl),
                                        X(-1.15f, -0.15f * d.tailCurl), X(-1.05f, -0.35f * d.tailCurl)},
                                       8);
    // Assigned before tailTip is read and the stroke is drawn, so both follow the serpent's shape.
    if (d.serpent) tail = SmoothPoints({X(-0.2f, 0.2f), X(-0.6f, 0.45f), X(-0.95f, 0.3f), X(-1.2f, 0.45f), X(-1.4f, 0.3f)}, 8);
    pt.tailTip = tail.back();
    torso.StrokeTapered(tail, (d.serpent ? 0.3f : 0.24f) * S, 0.02f * S,
                    Paint::Linear(X(-0.4f, 0), X(-1.1f, 0), d.scale, Darken(d.scale, 0.35f)));

    // Body.
    Path body;
    body.AddEllipse(X(-0.08f, 0.08f), 0.42f * S * chub, 0.27f * S * chub, -12 * f);
    torso.Fill(body, Paint::Linear(X(0, -0.25f), X(0, 0.35f), Lighten(d.scale, 0.1f), Darken(d.scale, 0.3f)));
    // Belly: a lighter band along the underside with plate lines across it.
    {
        Canvas belly(l.Width(), l.Height());
        belly.Fill(Path().AddEllipse(X(-0.02f, 0.2f), 0.36f * S * chub, 0.14f * S * chub, -12 * f),
                   Paint::Linear(X(0, 0.1f), X(0, 0.34f), Lighten(d.belly, 0.1f), Darken(d.belly, 0.25f)));
        for (int i = 0; i < 7; ++i) {
            const V a = X(0.26f - 0.09f * float(i), 0.05f), b = X(0.3f - 0.1f * float(i), 0.4f);
            // Atop keeps the plate lines on the belly band, whatever their length, and the mask
            // below then limits the band to the body's ellipse.
            belly.Stroke({a, b}, 0.012f * S, Paint::Solid(WithAlpha(Darken(d.belly, 0.45f), 0.7f)), Blend::Atop);
        }
        belly.MaskBy(FillMask(body, l.Width(), l.Height()));
        torso.Composite(belly);
    }

    // Neck and head.
    const float lift = d.neckLift;
    const V neckBase = X(0.25f, -0.08f);
    const V neckMid = X(0.42f, -0.2f - 0.35f * lift);
    // Raising the neck also pulls the head back: lift 0 puts it at (0.62, -0.32) and lift 1 at
    // (0.47, -0.82). At the default 0.6 it is at (0.53, -0.62).
    pt.head = X(0.62f - 0.15f * lift, -0.32f - 0.5f * lift) + (d.chubby ? V{0, 0.12f * S} : V{0, 0});
    const std::vector<V> neck = SmoothPoints({neckBase, neckMid, pt.head}, 8);
    torso.StrokeTapered(neck, 0.26f * S * chub, 0.15f * S * chub, Paint::Linear(neckBase, pt.head, d.scale, Lighten(d.scale, 0.1f)));
    {
        // The throat: a lighter band on the neck's front side.
        std::vector<V> throat;
        for (size_t i = 0; i < neck.size(); ++i) {
            // The direction is taken from the neighbours on both sides, with the index clamped at
            // the ends, where one neighbour is missing. The quarter turn times `f` points to the
            // front of the neck for either facing.
            const V t = Norm(neck[std::min(i + 1, neck.size() - 1)] - neck[i ? i - 1 : 0]);
            throat.push_back(neck[i] + Perp(t) * (0.06f * S * f * chub));
        }
        torso.StrokeTapered(throat, 0.1f * S * chub, 0.05f * S * chub, Paint::Solid(WithAlpha(d.belly, 0.9f)));
        // Starts at 1 and stops before the last point because both neighbours are needed here
        // without clamping.
        for (size_t i = 1; i + 1 < throat.size(); i += 2) {
            const V t = Norm(throat[i + 1] - throat[i - 1]);
            torso.Stroke({throat[i] - Perp(t) * (0.04f * S), throat[i] + Perp(t) * (0.04f * S)}, 0.008f * S,
                     Paint::Solid(WithAlpha(Darken(d.belly, 0.45f), 0.6f)));
        }
    }
    // Spines along the back and neck.
    for (size_t i = 1; i + 1 < neck.size(); i += 3) {
        const V t = Norm(neck[i + 1] - neck[i]);
        const V n = Perp(t) * f;
        torso.Fill(Path().AddPolygon({neck[i] + t * (0.03f * S), neck[i] + n * (0.16f * S) - t * (0.02f * S), neck[i] - t * (0.04f * S)}),
               Darken(d.scale, 0.35f));
    }
    // Must follow the parts painted on the torso and precede its composite, as it only marks what
    // is already there.
    ScaleTexture(torso, 0.055f * S, Darken(d.scale, 0.55f), 0.4f);
    l.Composite(torso);
    // Head: skull, snout and jaw.
    const float hs = d.chubby ? 0.23f * S : 0.2f * S;
    // Degrees, negative for nose up. An open jaw tips the head back further: with the default lift
    // of 0.6 it is -24 with the mouth open and -11 with it closed.
    const float tiltDeg = (d.jawOpen ? -18.f : -5.f) - 10 * lift;
    // The tilt is applied before the mirroring, so nose up stays nose up when the dragon faces
    // left.
    const Affine headT = Affine::Translate(pt.head.x, pt.head.y) * Affine::Scale(f, 1) * Affine::Rotate(tiltDeg);
    // Head coordinates in units of the head size `hs`: x runs toward the snout and y downward. The
    // parts of the head are built through it, so tilt and facing need no handling of their own
    // there.
    auto H = [&](float x, float y) { return headT.Apply({x * hs, y * hs}); };
    const float snout = d.chubby ? 1.2f : 1.9f;
    Path skull;
    skull.MoveTo(H(-0.7f, -0.3f));
    skull.CubicTo(H(-0.4f, -0.95f), H(0.6f, -0.8f), H(snout, -0.35f));
    skull.LineTo(H(snout + 0.1f, 0.05f));
    skull.LineTo(H(0.2f, 0.25f));
    skull.CubicTo(H(-0.3f, 0.55f), H(-0.8f, 0.3f), H(-0.7f, -0.3f));
    Path jaw;
    // Drops the tip of the jaw: at 0.75 it lies at y = 0.65 and at 0.2 at y = 0.32, against 0.05
    // for the end of the upper snout.
    const float open = d.jawOpen ? 0.75f : 0.2f;
    jaw.MoveTo(H(-0.5f, 0.2f));
    jaw.LineTo(H(0.2f, 0.2f));
    jaw.LineTo(H(snout - 0.1f, 0.2f + open * 0.6f));
    jaw.CubicTo(H(snout - 0.3f, 0.4f + open * 0.7f), H(0.2f, 0.75f + open * 0.3f), H(-0.4f, 0.55f));
    jaw.Close();
    if (d.jawOpen) {
        // Mouth interior and fangs.
        l.Fill(Path().AddPolygon({H(-0.1f, 0.2f), H(snout, 0.05f), H(snout - 0.15f, 0.2f + open * 0.6f)}), Hex(0x300408));
        for (int i = 0; i < 3; ++i) {
            const float x = snout - 0.25f - 0.35f * float(i);
            l.Fill(Path().AddPolygon({H(x, 0.08f), H(x - 0.1f, 0.08f), H(x - 0.05f, 0.3f)}), Hex(0xFFF8E8));
            l.Fill(Path().AddPolygon({H(x - 0.05f, 0.2f + open * 0.45f), H(x - 0.15f, 0.2f + open * 0.45f), H(x - 0.1f, 0.02f + open * 0.4f)}),
                   Hex(0xFFF8E8));
        }
    }
    l.Fill(jaw, Paint::Linear(H(0, 0.2f), H(0, 1.0f), d.scale, Darken(d.scale, 0.4f)));
    l.Fill(skull, Paint::Linear(H(0, -0.9f), H(0, 0.4f), Lighten(d.scale, 0.15f), Darken(d.scale, 0.2f)));
    // Between the upper snout and the tip of the jaw, so it follows both head pose and opening.
    // Scenes start breath, mist and shockwaves here.
    pt.mouth = H(snout + 0.05f, 0.15f + open * 0.3f);
    // Horns.
    const Paint hornPaint = Paint::Linear(H(-0.5f, -0.5f), H(-1.6f, -1.4f), d.horn, Darken(d.horn, 0.35f));
    // Style 1 has four horns in a fan instead of the usual swept pair. Style 2 keeps the pair and
    // adds the nose horn below.
    if (d.hornStyle == 1) {
        for (int i = 0; i < 4; ++i) {
            const float a = -0.7f + 0.3f * float(i);
            l.StrokeTapered(QuadPoints(H(a, -0.6f), H(a - 0.5f, -1.3f), H(a - 0.2f - 0.35f * float(i), -1.9f + 0.15f * float(i))),
                            0.22f * hs, 0.02f * hs, hornPaint);
        }
    } else {
        l.StrokeTapered(QuadPoints(H(-0.4f, -0.55f), H(-1.0f, -1.0f), H(-1.7f, -0.8f)), 0.28f * hs, 0.03f * hs, hornPaint);
        l.StrokeTapered(QuadPoints(H(-0.2f, -0.6f), H(-0.6f, -1.3f), H(-1.2f, -1.45f)), 0.22f * hs, 0.02f * hs, hornPaint);
    }
    if (d.hornStyle == 2) {
        const std::vector<V> horn = QuadPoints(H(snout - 0.6f, -0.35f), H(snout + 0.5f, -1.0f), H(snout + 1.6f, -1.2f));
        l.StrokeTapered(horn, 0.7f * hs, 0.04f * hs, Paint::Linear(H(snout, -1.2f), H(snout, -0.3f), Hex(0xF8FAFF), Hex(0x505868)));
        l.StrokeTapered(QuadPoints(H(snout - 0.4f, -0.55f), H(snout + 0.5f, -1.05f), H(snout + 1.4f, -1.18f)), 0.12f * hs, 0.01f * hs,
                        Paint::Solid(Color(1, 1, 1, 0.7f)));
    }
    // Ellipses take an angle rather than going through headT, so the tilt has to be multiplied by
    // `f` by hand. The eye further down does the same.
    l.Fill(Path().AddEllipse(H(snout - 0.15f, -0.3f), 0.08f * hs, 0.04f * hs, tiltDeg * f), Darken(d.scale, 0.6f));
    l.Stroke(QuadPoints(H(-0.3f, -0.55f), H(0.2f, -0.75f), H(0.55f, -0.5f)), 0.1f * hs, Paint::Solid(Darken(d.scale, 0.3f)));
    pt.eye = H(0.15f, -0.35f);
    GlowAt(l, pt.eye, 0.25f * hs, d.eye, 0.7f);
    l.Fill(Path().AddEllipse(pt.eye, 0.16f * hs, 0.09f * hs, tiltDeg * f - 10 * f), d.eye);
    l.Fill(Path().AddEllipse(pt.eye + V{0.03f * hs * f, 0}, 0.04f * hs, 0.08f * hs), Hex(0x200800));

    // Near legs and claws.
    if (d.legs && !d.serpent) {
        // Knee and foot points of the near legs. They are drawn after the torso, whose body they
        // overlap, in the full scale colour where the far legs are darkened.
        const std::vector<V> back{X(-0.3f, 0.1f), X(-0.18f, 0.38f), X(-0.32f, 0.58f)};
        l.StrokeTapered(back, 0.22f * S * chub, 0.09f * S, Paint::Linear(back[0], back[2], d.scale, Darken(d.scale, 0.3f)));
        const std::vector<V> front{X(0.2f, 0.05f), X(0.38f, 0.25f), X(0.5f, 0.45f)};
        l.StrokeTapered(front, 0.14f * S * chub, 0.07f * S, Paint::Linear(front[0], front[2], d.scale, Darken(d.scale, 0.3f)));
        for (V foot : {back[2], front[2]})
            for (int c = -1; c <= 1; ++c)
                l.StrokeTapered({foot, foot + V{(0.06f + 0.04f * float(c)) * S * f, 0.06f * S}}, 0.035f * S, 0.005f * S,
                                Paint::Solid(d.horn));
    }
    // Near wing.
    if (d.wings) {
        // Drawn last because the near wing lies in front of the body. Its first fingertip is what
        // the scenes receive as wingTip.
        pt.wingTip = DragonWing(l, shoulder, 1.1f * S, 40 + 60 * d.wingLift, f, d.wing, Darken(d.scale, 0.15f));
    } else {
        pt.wingTip = shoulder;
    }
    return pt;
}

// ---- The scenes -----------------------------------------------------------------------------------------

void Sage(Scene& s) {  // 0: the star sage
    // The three stops go from near black at the top to violet at the horizon, which lets the
    // golden light of the staff stand out.
    Sky(s, {{0, Hex(0x050820)}, {0.6f, Hex(0x16205A)}, {1, Hex(0x2A1E50)}});
    Nebula(s, Hex(0x3050C0), Hex(0x8040A0), 12, 0.45f);
    Stars(s.c, s.All(), 140, 11, Hex(0xCFE0FF), 2.2f);
    Ridge(s, 0.95f, 0.12f, 3, Paint::Solid(Hex(0x0A0C22)), 4);
    Canvas fig = s.Blank();
    Mage m;
    m.foot = s.P(0.45f, 1.02f);
    m.height = s.L(0.72f);
    m.robe = Hex(0x2A2E8C);
    m.robeDark = Hex(0x0C0C30);
    m.hat = 1;
    m.hatColor = Hex(0x24287A);
    m.beard = true;
    m.hair = Hex(0xE8E8F0);
    m.staffColor = Hex(0xC09040);
    // From here on the scene works from the returned points, so changing the pose or height moves
    // the light direction, the star map and the glow along with the staff.
    const MagePoints p = DrawMage(fig, m);
    // Embroidered stars on the robe.
    Rng rng(7);
    for (int i = 0; i < 14; ++i) {
        // Positions are spread over a simple box around the robe, wider than the robe at the
        // waist. The Atop blend drops the parts of a star that miss the figure, so no exact
        // outline is needed.
        const V q = m.foot + V{rng.Uniform(-0.14f, 0.14f) * m.height, -rng.Uniform(0.05f, 0.6f) * m.height};
        fig.Fill(Path().AddStar(q, s.L(0.012f), s.L(0.005f), 5), Hex(0xF8D878), Blend::Atop);
    }
    // The vector from chest to staff top is the light direction, so the rim faces the glowing map
    // wherever the staff points.
    LightFigure(fig, p.staffTop - p.chest, Hex(0xFFE8A0), s.L(0.012f));
    Place(s, fig, Hex(0x6080FF, 0.4f), s.L(0.04f));
    // The star map crowning the staff.
    const V t = p.staffTop;
    GlowAt(s.c, t, s.L(0.35f), Hex(0xFFD870), 0.9f);
    Canvas map = s.Blank();
    map.Outline(Path().AddCircle(t, s.L(0.1f)), s.L(0.006f), Paint::Solid(Hex(0xFFF0C0)));
    map.Outline(Path().AddEllipse(t, s.L(0.1f), s.L(0.035f), -25), s.L(0.004f), Paint::Solid(Hex(0xFFE090)));
    map.Outline(Path().AddEllipse(t, s.L(0.035f), s.L(0.1f), -25), s.L(0.004f), Paint::Solid(Hex(0xFFE090)));
    // Offsets from the staff top as fractions of the picture's height. They lie close to the map's
    // circle of radius 0.1, and `line` keeps the resulting points for both the stroke and the
    // sparkles.
    const V cons[6] = {{-0.07f, -0.05f}, {-0.02f, -0.08f}, {0.03f, -0.03f}, {0.07f, 0.02f}, {0.02f, 0.06f}, {-0.05f, 0.04f}};
    std::vector<V> line;
    for (V c : cons) line.push_back(t + c * s.h);
    map.Stroke(line, s.L(0.003f), Paint::Solid(Hex(0xFFFFFF)));
    s.c.Composite(map, 0, 0, 1, Blend::Add);
    for (V c : line) Sparkle(s.c, c, s.L(0.022f), Hex(0xFFF4D0));
    Sparkle(s.c, t, s.L(0.07f), Hex(0xFFFFFF));
}

void Whirlwind(Scene& s) {  // 1: the whirlwind mage
    Sky(s, {{0, Hex(0x7CC4F0)}, {0.7f, Hex(0xCFEFF8)}, {1, Hex(0x8CCB9A)}});
    Clouds(s, {0, 0, s.w, s.h * 0.5f}, Hex(0xFFFFFF), Hex(0xA8CCE4), 3, 0.5f);
    Ridge(s, 1.0f, 0.2f, 2.5f, Paint::Linear(s.P(0, 0.8f), s.P(0, 1), Hex(0x4A9A60), Hex(0x23603A)), 8, 0.2f);
    Canvas fig = s.Blank();
    Mage m;
    m.foot = s.P(0.42f, 1.02f);
    m.height = s.L(0.7f);
    m.robe = Hex(0x2E8A56);
    m.robeDark = Hex(0x0E3A22);
    m.trim = Hex(0xE8F0D0);
    m.hair = Hex(0x6A4A28);
    m.cape = true;
    m.capeColor = Hex(0x1E9A5A);
    m.capeFlap = 0.6f;
    m.pose = 1;
    m.staff = false;
    const MagePoints p = DrawMage(fig, m);
    LightFigure(fig, {1, -0.6f}, Hex(0xFFFFF0), s.L(0.01f), 0.35f);
    Place(s, fig);
    // The whirlwind between the hands: spiral streaks and spinning leaves.
    const V o = (p.frontHand + p.backHand) * 0.5f + V{s.L(0.12f), -s.L(0.04f)};
    Canvas wind = s.Blank();
    for (int i = 0; i < 7; ++i) {
        std::vector<V> sp;
        for (int k = 0; k <= 40; ++k) {
            // Seven streaks start 51 degrees apart, close to a full turn, and each winds through
            // 300 degrees.
            const float t = float(k) / 40, a = float(i) * 51 + t * 300;
            const float r = s.L(0.03f + 0.16f * t);
            // The radius grows from 0.03 to 0.19 of the height while the height of the point rises
            // by 0.12. Squashing the vertical part to 0.55 makes the spiral read as a funnel seen
            // from slightly above.
            sp.push_back(o + V{std::cos(a * kPi / 180) * r, std::sin(a * kPi / 180) * r * 0.55f - t * s.L(0.12f)});
        }
        wind.StrokeTapered(sp, s.L(0.004f), s.L(0.016f), Paint::Solid(Color(1, 1, 1, 0.55f)));
    }
    Glow(s.c, wind, s.L(0.02f), Hex(0xC8FFE8), 0.8f);
    s.c.Composite(wind, 0, 0, 1, Blend::Screen);
    Rng rng(5);
    for (int i = 0; i < 18; ++i) {
        const float a = rng.Uniform(0, 360), r = s.L(rng.Uniform(0.05f, 0.22f));
        // The leaves use the same squash and upward spread as the streaks, so they seem to ride in
        // the same funnel.
        const V q = o + V{std::cos(a * kPi / 180) * r, std::sin(a * kPi / 180) * r * 0.55f - rng.Uniform(0, 1) * s.L(0.12f)};
        Leaf(s.c, q, s.L(rng.Uniform(0.012f, 0.024f)), rng.Uniform(0, 180), rng.Int(2) ? Hex(0x7ACC48) : Hex(0xB8E050));
    }
    GlowAt(s.c, o, s.L(0.12f), Hex(0xE0FFF0), 0.5f);
}

void Shadow(Scene& s) {  // 2: the shadow weaver
    Sky(s, {{0, Hex(0x10061E)}, {0.55f, Hex(0x3A1A5A)}, {1, Hex(0x140A20)}});
    Nebula(s, Hex(0x6020A0), Hex(0x202080), 22, 0.35f);
    Stars(s.c, {0, 0, s.w, s.h * 0.6f}, 60, 21, Hex(0xD8C8FF), 1.6f);
    Moon(s.c, s.P(0.75f, 0.2f), s.L(0.1f), Hex(0xE8E8FF), 0.55f);
    Ridge(s, 0.96f, 0.1f, 4, Paint::Solid(Hex(0x0A0410)), 9);
    Canvas fig = s.Blank();
    Mage m;
    m.foot = s.P(0.4f, 1.02f);
    m.height = s.L(0.74f);
    m.robe = Hex(0x3A1E5A);
    m.robeDark = Hex(0x08040E);
    m.trim = Hex(0xB8B8D0);
    m.hat = 2;
    m.hatColor = Hex(0x2A1444);
    m.pose = 1;
    m.staff = false;
    const MagePoints p = DrawMage(fig, m);
    // Glowing eyes under the hood.
    for (int e = 0; e < 2; ++e) fig.Fill(Path().AddEllipse(p.head + V{s.L(0.004f + 0.018f * float(e)), s.L(0.005f)}, s.L(0.006f), s.L(0.003f)), Hex(0xC8A0FF));
    // The eyes were painted before this call, so they are shaded with the hood; the glow behind
    // the figure follows in Place.
    LightFigure(fig, {1, -0.8f}, Hex(0xD8D0FF), s.L(0.01f));
    Place(s, fig, Hex(0x8040C0, 0.5f), s.L(0.03f));
    // Threads of shadow from the fingertips.
    Canvas threads = s.Blank();
    Rng rng(12);
    for (int i = 0; i < 9; ++i) {
        const V a = (i % 2 ? p.frontHand : p.backHand);
        std::vector<V> pts{a};
        V q = a;
        for (int k = 0; k < 6; ++k) {
            // Six steps to the right with a random wobble. The term with i - 4 drifts the threads
            // apart: the first rises by 0.048 per step, the fifth stays level and the last falls
            // by the same amount.
            q = q + V{s.L(0.07f), s.L(rng.Uniform(-0.06f, 0.06f) + (float(i) - 4) * 0.012f)};
            pts.push_back(q);
        }
        threads.StrokeTapered(SmoothPoints(pts, 6), s.L(0.012f), s.L(0.002f), Paint::Solid(Hex(0x100418)));
    }
    // The threads are almost black on a dark sky, and it is this violet glow behind them that
    // makes them visible.
    Glow(s.c, threads, s.L(0.012f), Hex(0xA070FF), 1.2f);
    s.c.Composite(threads);
}

void Lotus(Scene& s) {  // 3: the crimson lotus girl
    Sky(s, {{0, Hex(0x3A0806)}, {0.5f, Hex(0x8A1C0C)}, {1, Hex(0x2A0604)}});
    Fog(s, {0, s.h * 0.5f, s.w, s.h * 0.5f}, Hex(0xFF6020), 5, 0.3f);
    Canvas fig = s.Blank();
    Mage m;
    m.foot = s.P(0.33f, 1.02f);
    m.height = s.L(0.7f);
    m.robe = Hex(0xB01820);
    m.robeDark = Hex(0x3A0408);
    m.trim = Hex(0xFFC050);
    m.hair = Hex(0xFF5A18);
    m.longHair = true;
    // Pose 3 brings both hands together at waist height; the book is then placed from their
    // midpoint, not at a fixed spot.
    m.pose = 3;
    m.staff = false;
    const MagePoints p = DrawMage(fig, m);
    // Flame-like strands of hair.
    for (int i = 0; i < 5; ++i)
        fig.StrokeTapered(QuadPoints(p.head + V{-s.L(0.02f), -s.L(0.03f)}, p.head + V{-s.L(0.08f + 0.02f * float(i)), -s.L(0.02f * float(i))},
                                     p.head + V{-s.L(0.12f + 0.015f * float(i)), s.L(0.04f + 0.035f * float(i))}),
                          s.L(0.02f), s.L(0.002f), Paint::Solid(Hex(0xFF7A28)));
    // The open spellbook.
    const V b = (p.frontHand + p.backHand) * 0.5f + V{s.L(0.03f), -s.L(0.01f)};
    fig.Fill(Path().AddPolygon({b + V{-s.L(0.08f), -s.L(0.02f)}, b + V{0, s.L(0.005f)}, b + V{0, s.L(0.04f)}, b + V{-s.L(0.085f), s.L(0.018f)}}), Hex(0xFFF0D8));
    fig.Fill(Path().AddPolygon({b + V{s.L(0.08f), -s.L(0.025f)}, b + V{0, s.L(0.005f)}, b + V{0, s.L(0.04f)}, b + V{s.L(0.085f), s.L(0.015f)}}), Hex(0xF4E0C0));
    // Lighting follows the hair strands and the book, since they belong to the figure layer and
    // should get the same shade and rim.
    LightFigure(fig, {1, -0.7f}, Hex(0xFFC060), s.L(0.012f), 0.35f);
    Place(s, fig);
    // The lotus of flame blooming above the book.
    const V o = b + V{s.L(0.1f), -s.L(0.2f)};
    GlowAt(s.c, o, s.L(0.4f), Hex(0xFF7020), 0.8f);
    // The first ring has long orange petals, the second shorter, paler ones over it. The seven
    // petals of a ring are centred on straight up and spread 84 degrees to either side in the
    // first ring and 66 in the second.
    for (int ring = 0; ring < 2; ++ring)
        for (int i = 0; i < 7; ++i) {
            const float a = -90 + (float(i) - 3) * (ring ? 22.f : 28.f);
            const float len = s.L(ring ? 0.18f : 0.26f);
            Canvas petal = s.Blank();
            Path pp;
            const V d = Dir(a), n = Perp(d);
            pp.MoveTo(o);
            pp.CubicTo(o + d * (len * 0.4f) + n * (len * 0.3f), o + d * (len * 0.9f) + n * (len * 0.15f), o + d * len);
            pp.CubicTo(o + d * (len * 0.9f) - n * (len * 0.15f), o + d * (len * 0.4f) - n * (len * 0.3f), o);
            petal.Fill(pp, Paint::Linear(o, o + d * len, ring ? Hex(0xFFF0A0) : Hex(0xFFA030), ring ? Hex(0xFF8020, 0.5f) : Hex(0xE02010, 0.3f)));
            // At 0.85 strength and added as light, overlapping petals brighten toward the heart of
            // the flower, which also hides their common starting point.
            s.c.Composite(petal, 0, 0, 0.85f, Blend::Add);
        }
    Flame(s.c, o + V{0, s.L(0.02f)}, s.L(0.08f), s.L(0.22f), 0.05f);
    Rng rng(3);
    for (int i = 0; i < 30; ++i) GlowAt(s.c, o + V{s.L(rng.Uniform(-0.3f, 0.3f)), -s.L(rng.Uniform(-0.1f, 0.4f))}, s.L(rng.Uniform(0.005f, 0.015f)), Hex(0xFFC060), 1);
}

void Water(Scene& s) {  // 4: the ripple mage
    // The stops at 0.55 and 0.56 nearly touch, so the colour jumps there and makes a sharp horizon
    // between sky and water.
    Sky(s, {{0, Hex(0x0A4A6A)}, {0.55f, Hex(0x3AA8C0)}, {0.56f, Hex(0x1A7A90)}, {1, Hex(0x063040)}});
    Rays(s.c, s.P(0.6f, -0.1f), 70, 120, 9, s.L(1.1f), Hex(0xE0FFFF), 4);
    // Ripples on the water around the feet.
    const V foot = s.P(0.45f, 0.86f);
    for (int i = 0; i < 6; ++i) {
        const float r = s.L(0.06f + 0.07f * float(i));
        s.c.Outline(Path().AddEllipse(foot, r, r * 0.22f), s.L(0.006f), Paint::Solid(Color(0.8f, 1, 1, 0.55f - 0.08f * float(i))), Blend::Add);
    }
    Canvas fig = s.Blank();
    Mage m;
    m.foot = foot;
    m.height = s.L(0.66f);
    m.robe = Hex(0x2A78C8);
    m.robeDark = Hex(0x0A2A5A);
    m.trim = Hex(0xE8FFFF);
    m.hair = Hex(0x1A3A6A);
    m.longHair = true;
    m.pose = 2;
    m.staffColor = Hex(0xD8E8F0);
    const MagePoints p = DrawMage(fig, m);
    // Done before the reflection is taken, so the mirror image shows the same lit side.
    LightFigure(fig, {0.5f, -1}, Hex(0xE0FFFF), s.L(0.01f), 0.35f);
    // Reflection in the water.
    Canvas refl = s.Blank();
    // Flips the layer and moves it down by twice the foot's y: a point at y lands at 2 * foot.y -
    // y, so the feet stay in place and the rest continues below them.
    refl.DrawImage(fig, Affine::Translate(0, 2 * foot.y) * Affine::Scale(1, -1));
    refl.MultiplyColor(Color(0.6f, 0.9f, 1, 0.35f));
    refl.Blur(2);
    // Goes down before the figure itself, as the two overlap around the hem.
    s.c.Composite(refl);
    Place(s, fig);
    // The pearl wand glow and rising rings of water.
    GlowAt(s.c, p.staffTop, s.L(0.18f), Hex(0xE0FFFF), 0.9f);
    s.c.Fill(Path().AddCircle(p.staffTop, s.L(0.025f)), Paint::Radial(p.staffTop + V{-s.L(0.008f), -s.L(0.008f)}, s.L(0.03f), {{0, Hex(0xFFFFFF)}, {1, Hex(0xB0D8E8)}}));
    for (int i = 0; i < 4; ++i) {
        // The rings get wider by 0.04 of the height for each 0.1 they lie lower, so they look like
        // one cone of water falling from the wand.
        const V c = p.staffTop + V{0, s.L(0.12f + 0.1f * float(i))};
        const float r = s.L(0.08f + 0.04f * float(i));
        s.c.Outline(Path().AddEllipse(c, r, r * 0.25f), s.L(0.005f), Paint::Solid(Color(0.85f, 1, 1, 0.6f)), Blend::Add);
    }
    Stars(s.c, {0, s.h * 0.2f, s.w, s.h * 0.6f}, 20, 44, Hex(0xE0FFFF), 1.6f);
}

void Library(Scene& s) {  // 5: the library witch
    Sky(s, {{0, Hex(0x1A0A1E)}, {1, Hex(0x3A1A30)}});
    // Towering bookshelves on both sides.
    Rng rng(55);
    for (int side = 0; side < 2; ++side) {
        // Shelves take the outer 30% on either side and leave the middle 40% for the witch.
        const float x0 = side ? s.w * 0.7f : 0, x1 = side ? s.w : s.w * 0.3f;
        s.c.Fill(Path().AddRect({x0, 0, x1 - x0, s.h}), Hex(0x3A1E14));
        for (int row = 0; row < 6; ++row) {
            // Six shelves, 0.165 of the height apart, with 0.14 for the books. Books stand on
            // `yb`, so they differ in height at the top only, and the board is drawn after them
            // from the same line.
            const float y0 = s.h * (0.02f + 0.165f * float(row)), yb = y0 + s.h * 0.14f;
            float x = x0 + s.L(0.01f);
            // Fills a shelf with books of random width until the edge is near. How many fit
            // depends on the random widths, so the number of draws per shelf is not fixed.
            while (x < x1 - s.L(0.02f)) {
                const float bw = s.L(rng.Uniform(0.014f, 0.03f)), bh = s.h * 0.14f * rng.Uniform(0.7f, 1.0f);
                const Color col = Mix(Hex(rng.Int(3) == 0 ? 0x8A2A3A : (rng.Int(2) ? 0x2A4A6A : 0x6A5A2A)), Hex(0x201010), rng.Uniform(0, 0.4f));
                s.c.Fill(Path().AddRect({x, yb - bh, bw, bh}), Paint::Linear({x, 0}, {x + bw, 0}, Lighten(col, 0.2f), Darken(col, 0.3f)));
                s.c.Fill(Path().AddRect({x, yb - bh * 0.8f, bw, s.L(0.004f)}), Hex(0xC8A050, 0.8f));
                x += bw + s.L(0.002f);
            }
            s.c.Fill(Path().AddRect({x0, yb, x1 - x0, s.L(0.018f)}), Paint::Linear({0, yb}, {0, yb + s.L(0.018f)}, Hex(0x6A3A20), Hex(0x2A140A)));
        }
        // Darkens from nothing at the shelf's inner edge to 0.55 black at the picture's border, so
        // the shelves recede. For the right-hand side the ramp runs the other way.
        s.c.FillAll(Paint::Linear({side ? s.w * 0.7f : s.w * 0.3f, 0}, {side ? s.w : 0.f, 0}, Color(0, 0, 0, 0), Color(0, 0, 0, 0.55f)), Blend::Atop);
    }
    // Candle light.
    GlowAt(s.c, s.P(0.5f, 0.45f), s.L(0.6f), Hex(0xFFA040), 0.6f);
    Canvas fig = s.Blank();
    Mage m;
    m.foot = s.P(0.44f, 1.02f);
    m.height = s.L(0.55f);
    m.robe = Hex(0x6A2A6A);
    m.robeDark = Hex(0x200A20);
    m.trim = Hex(0xF0B050);
    m.hat = 1;
    m.hatColor = Hex(0x5A1E5A);
    m.hair = Hex(0x2A1A10);
    m.pose = 1;
    m.staff = false;
    // A larger head on a figure of only 0.55 of the height gives childlike proportions.
    m.headScale = 1.25f;
    const MagePoints p = DrawMage(fig, m);
    LightFigure(fig, {1, -0.5f}, Hex(0xFFC070), s.L(0.012f), 0.4f);
    Place(s, fig);
    // The floating tome and its pages.
    const V t = p.frontHand + V{s.L(0.12f), -s.L(0.14f)};
    GlowAt(s.c, t, s.L(0.25f), Hex(0xFFD080), 0.8f);
    s.c.Fill(Path().AddPolygon({t + V{-s.L(0.09f), -s.L(0.01f)}, t + V{0, s.L(0.02f)}, t + V{0, s.L(0.05f)}, t + V{-s.L(0.095f), s.L(0.025f)}}), Hex(0x6A1A2A));
    s.c.Fill(Path().AddPolygon({t + V{s.L(0.09f), -s.L(0.015f)}, t + V{0, s.L(0.02f)}, t + V{0, s.L(0.05f)}, t + V{s.L(0.095f), s.L(0.02f)}}), Hex(0x7A2234));
    s.c.Fill(Path().AddPolygon({t + V{-s.L(0.08f), -s.L(0.02f)}, t + V{0, s.L(0.01f)}, t + V{s.L(0.08f), -s.L(0.025f)}, t + V{0, -s.L(0.005f)}}), Hex(0xFFF4DC));
    // A separate generator for the pages, so that altering the shelves, with their varying number
    // of draws, leaves the pages where they are.
    Rng pr(8);
    for (int i = 0; i < 9; ++i) {
        const V q = t + V{s.L(pr.Uniform(-0.25f, 0.3f)), -s.L(pr.Uniform(0.05f, 0.4f))};
        const float a = pr.Uniform(-40, 40), sz = s.L(pr.Uniform(0.025f, 0.04f));
        Path page;
        // The corners are slightly uneven on purpose, turned together by `a`, so the page looks
        // warped by the air. The text lines below use the same turn.
        page.AddPolygon({q + Rot({-sz, -sz * 0.7f}, a), q + Rot({sz, -sz * 0.6f}, a), q + Rot({sz * 0.9f, sz * 0.7f}, a), q + Rot({-sz * 1.1f, sz * 0.6f}, a)});
        s.c.Fill(page, Paint::Linear(q - V{0, sz}, q + V{0, sz}, Hex(0xFFF8E8), Hex(0xE8D0A0)));
        for (int k = 0; k < 3; ++k)
            s.c.Stroke({q + Rot({-sz * 0.7f, -sz * 0.3f + sz * 0.3f * float(k)}, a), q + Rot({sz * 0.6f, -sz * 0.3f + sz * 0.3f * float(k)}, a)}, s.L(0.002f),
                       Paint::Solid(Hex(0x8A6A4A, 0.7f)));
    }
    for (int i = 0; i < 3; ++i) {
        // Candles at 0.12, 0.5 and 0.88 of the width, the middle one higher by a tenth of the
        // height.
        const V cpos = s.P(0.12f + 0.38f * float(i), 0.55f - 0.1f * float(i % 2));
        Flame(s.c, cpos, s.L(0.018f), s.L(0.05f), 0.0f);
        GlowAt(s.c, cpos, s.L(0.12f), Hex(0xFFB040), 0.6f);
    }
}

void Forest(Scene& s) {  // 6: the forest mage
    Sky(s, {{0, Hex(0xE8F0C0)}, {0.5f, Hex(0x8AB060)}, {1, Hex(0x2A4A1A)}});
    Rng rng(66);
    // Distant then near trunks.
    for (int layer = 0; layer < 2; ++layer)
        for (int i = 0; i < 6; ++i) {
            // The first layer is thin and pale like mist, the second broad and dark. Painting them
            // in that order gives the depth. Centres may fall slightly outside the picture, so
            // trunks are also cut at the edges.
            const float x = s.w * (rng.Uniform(-0.05f, 1.05f)), tw = s.L(layer ? rng.Uniform(0.06f, 0.1f) : rng.Uniform(0.03f, 0.05f));
            const Color col = layer ? Hex(0x3A2A14) : Hex(0x6A7A4A);
            s.c.Fill(Path().AddRect({x - tw * 0.5f, 0, tw, s.h}), Paint::Linear({x - tw * 0.5f, 0}, {x + tw * 0.5f, 0}, Lighten(col, 0.2f), Darken(col, 0.3f)));
        }
    Rays(s.c, s.P(0.75f, -0.1f), 95, 140, 8, s.L(1.2f), Hex(0xFFF4C0), 6);
    Ridge(s, 1.0f, 0.16f, 3, Paint::Linear(s.P(0, 0.84f), s.P(0, 1), Hex(0x5A8A30), Hex(0x2A4A12)), 16, 0.1f);
    Canvas fig = s.Blank();
    Mage m;
    m.foot = s.P(0.45f, 1.0f);
    m.height = s.L(0.7f);
    m.robe = Hex(0x4A7A2A);
    m.robeDark = Hex(0x1A3010);
    m.trim = Hex(0xE8D080);
    m.hair = Hex(0xE8C870);
    m.longHair = true;
    m.ears = true;
    m.pose = 2;
    m.staffColor = Hex(0x7A5428);
    const MagePoints p = DrawMage(fig, m);
    // Vines around the staff.
    std::vector<V> vine;
    for (int k = 0; k <= 30; ++k) {
        const float t = float(k) / 30;
        // Walks along the staff from base to top while swinging sideways. A sine of t * 18 makes
        // nearly three full swings, which reads as a vine wound around the shaft.
        vine.push_back(Lerp(p.staffBase, p.staffTop, t) + V{std::sin(t * 18) * s.L(0.014f), 0});
    }
    fig.Stroke(vine, s.L(0.006f), Paint::Solid(Hex(0x5AB040)));
    // Six leaves, at steps 3, 8 and so on to 28, each turned 200 degrees from the one before so
    // they point to different sides.
    for (int k = 3; k < 30; k += 5) Leaf(fig, vine[size_t(k)], s.L(0.012f), float(k) * 40, Hex(0x6AC048));
    // The vine and leaves are already on the layer, so they are lit together with the mage and the
    // staff.
    LightFigure(fig, {0.7f, -1}, Hex(0xFFF0B0), s.L(0.012f), 0.35f);
    Place(s, fig);
    GlowAt(s.c, p.staffTop, s.L(0.15f), Hex(0xD8FF90), 0.8f);
    // Sprouts at her feet.
    for (int i = 0; i < 9; ++i) {
        // Continues the generator that placed the trunks, so changing the number of trunks also
        // moves the sprouts and the drifting lights.
        const V b = s.P(rng.Uniform(0.1f, 0.9f), rng.Uniform(0.92f, 0.99f));
        s.c.Stroke({b, b + V{0, -s.L(0.03f)}}, s.L(0.004f), Paint::Solid(Hex(0x7AD050)));
        Leaf(s.c, b + V{s.L(0.012f), -s.L(0.03f)}, s.L(0.012f), -20, Hex(0x8AE058));
        Leaf(s.c, b + V{-s.L(0.012f), -s.L(0.028f)}, s.L(0.01f), 20, Hex(0x8AE058));
    }
    for (int i = 0; i < 14; ++i) GlowAt(s.c, s.P(rng.Uniform(0, 1), rng.Uniform(0.2f, 0.9f)), s.L(rng.Uniform(0.006f, 0.016f)), Hex(0xF8FFB0), 1);
}

void FallingStar(Scene& s) {  // 7: the shooting-star apprentice
    Sky(s, {{0, Hex(0x040A2A)}, {0.7f, Hex(0x102A6A)}, {1, Hex(0x1A3A7A)}});
    Nebula(s, Hex(0x2060C0), Hex(0x60A0E0), 72, 0.3f);
    Stars(s.c, s.All(), 120, 77, Hex(0xFFF8D0), 2.0f);
    Ridge(s, 1.02f, 0.18f, 2, Paint::Solid(Hex(0x081028)), 12, 0.1f);
    Canvas fig = s.Blank();
    Mage m;
    m.foot = s.P(0.36f, 1.03f);
    m.height = s.L(0.56f);
    m.robe = Hex(0x1A2A7A);
    m.robeDark = Hex(0x080C30);
    m.trim = Hex(0xFFE060);
    m.hair = Hex(0xA0602A);
    m.cape = true;
    m.capeColor = Hex(0x2A3A9A);
    m.capeFlap = 0.3f;
    // With the staff raised its top is well above the head, where the net is attached from the
    // returned point.
    m.pose = 0;
    m.staffColor = Hex(0xB08850);
    m.headScale = 1.3f;
    const MagePoints p = DrawMage(fig, m);
    // The butterfly net on the staff.
    const V rim = p.staffTop + V{s.L(0.02f), -s.L(0.02f)};
    fig.Outline(Path().AddEllipse(rim, s.L(0.06f), s.L(0.035f), -30), s.L(0.006f), Paint::Solid(Hex(0xE0D0A0)));
    fig.Fill(Path().AddPolygon({rim + V{-s.L(0.055f), s.L(0.01f)}, rim + V{s.L(0.05f), -s.L(0.03f)}, rim + V{s.L(0.03f), s.L(0.08f)}}), Color(1, 1, 1, 0.3f));
    LightFigure(fig, {1, -1}, Hex(0xFFF0A0), s.L(0.01f), 0.35f);
    Place(s, fig);
    // The falling star with its trail.
    const V star = s.P(0.76f, 0.25f);
    Canvas trail = s.Blank();
    // Starts outside the upper right corner as a thin transparent line and widens to ten times
    // that at the star. Colour and width both grow toward the star, so it reads as falling into
    // the picture.
    trail.StrokeTapered({s.P(1.05f, -0.05f), star}, s.L(0.005f), s.L(0.05f), Paint::Linear(s.P(1.05f, -0.05f), star, Hex(0xFFE080, 0), Hex(0xFFF0A0, 0.9f)));
    Glow(s.c, trail, s.L(0.02f), Hex(0xFFD040), 1);
    s.c.Composite(trail, 0, 0, 1, Blend::Add);
    GlowAt(s.c, star, s.L(0.2f), Hex(0xFFE080), 1);
    Sparkle(s.c, star, s.L(0.08f), Hex(0xFFFFE0));
    Rng rng(9);
    for (int i = 0; i < 12; ++i) Sparkle(s.c, star + V{s.L(rng.Uniform(-0.15f, 0.15f)), s.L(rng.Uniform(-0.1f, 0.2f))}, s.L(rng.Uniform(0.01f, 0.025f)), Hex(0xFFFFFF));
}

void RockSpirit(Canvas& c, V o, float r, uint32_t seed) {
    Rng rng(seed);
    std::vector<V> pts;
    for (int i = 0; i < 7; ++i) {
        // Seven corners about 51 degrees apart with up to 15 degrees of jitter. Neighbours keep at
        // least 21 degrees between them, so the corners stay in order and the outline cannot cross
        // itself.
        const float a = float(i) * 360 / 7 + rng.Uniform(-15, 15);
        pts.push_back(o + Dir(a) * (r * rng.Uniform(0.8f, 1.1f)));
    }
    // The stone has its own layer because Bevel works on the whole canvas it is given and must not
    // touch the scene behind.
    Canvas l(c.Width(), c.Height());
    l.Fill(Path().AddPolygon(pts), Paint::Linear(o - V{0, r}, o + V{0, r}, Hex(0xB8B0A0), Hex(0x5A544C)));
    Bevel(l, r * 0.3f, 0.6f, 225);
    c.Composite(l);
    for (int e = 0; e < 2; ++e) {
        GlowAt(c, o + V{(float(e) - 0.5f) * r * 0.7f, -r * 0.1f}, r * 0.4f, Hex(0x80FF80), 0.8f);
        c.Fill(Path().AddCircle(o + V{(float(e) - 0.5f) * r * 0.7f, -r * 0.1f}, r * 0.14f), Hex(0xE0FFD0));
    }
}

void Boulder(Scene& s) {  // 8: the rock spirit summoner
    Sky(s, {{0, Hex(0xF0E0A8)}, {0.6f, Hex(0xC8A860)}, {1, Hex(0x6A5A30)}});
    // Three ridges from far to near, each lower in the picture and overlapping the one before.
    Ridge(s, 0.66f, 0.25f, 3, Paint::Solid(Hex(0xB09868)), 31, 0.6f);
    Ridge(s, 0.8f, 0.12f, 4, Paint::Solid(Hex(0x8A7A50)), 34, 0.5f);
    Ridge(s, 1.0f, 0.1f, 4, Paint::Linear(s.P(0, 0.88f), s.P(0, 1), Hex(0x6A8A40), Hex(0x3A5020)), 32, 0.1f);
    // The boulder: a big rounded stone with a lit top.
    Canvas rock = s.Blank();
    Rng rng(33);
    std::vector<V> pts;
    const V rc = s.P(0.46f, 0.92f);
    for (int i = 0; i < 24; ++i) {
        const float a = float(i) * 15;
        // A slow wave of 8% plus 3% of random jitter, applied to both axes, dents the ellipse
        // without making it spiky.
        const float k = 1 + 0.08f * std::sin(float(i) * 1.7f) + rng.Uniform(-0.03f, 0.03f);
        pts.push_back(rc + V{std::cos(a * kPi / 180) * s.L(0.34f) * k, std::sin(a * kPi / 180) * s.L(0.2f) * k});
    }
    rock.Fill(Path().AddPolygon(pts), Paint::Custom([&s, rc](float x, float y) {
        const float n = FractalNoise(x / s.L(0.05f), y / s.L(0.05f), 77, 4);
        // Runs from 0 at the top of the stone to 1 at 0.15 of the height under its centre, so the
        // upper side is light and the lower part dark before the noise is mixed in.
        const float t = Clamp01((y - rc.y + s.L(0.2f)) / s.L(0.35f));
        return Mix(Mix(Hex(0xB0A898), Hex(0x4A4640), t), Hex(0x6A645A), n * 0.5f);
    }));
    for (int i = 0; i < 5; ++i)
        rock.StrokeTapered({rc + V{s.L(rng.Uniform(-0.25f, 0.2f)), s.L(rng.Uniform(-0.12f, 0.05f))}, rc + V{s.L(rng.Uniform(-0.2f, 0.25f)), s.L(rng.Uniform(0.0f, 0.15f))}},
                           s.L(0.006f), s.L(0.001f), Paint::Solid(Hex(0x2A2620, 0.6f)), Blend::Atop);
    Bevel(rock, s.L(0.04f), 0.5f, 225);
    Place(s, rock);
    Canvas fig = s.Blank();
    Mage m;
    // The stone's top lies near 0.72 of the height (0.92 - 0.2), so feet at 0.8 stand on its front
    // face. Keep this in step with `rc`, and keep the stone placed first.
    m.foot = s.P(0.44f, 0.8f);
    m.height = s.L(0.5f);
    m.robe = Hex(0xB07A30);
    m.robeDark = Hex(0x4A2A0A);
    m.trim = Hex(0x8AB050);
    m.hair = Hex(0x5A3418);
    m.bulk = 1.4f;
    m.pose = 1;
    m.staff = false;
    const MagePoints p = DrawMage(fig, m);
    LightFigure(fig, {-0.8f, -1}, Hex(0xFFF0C0), s.L(0.01f), 0.35f);
    Place(s, fig);
    const float sr = s.L(0.045f);
    // The spirits are placed from the head and hand after the figure is composited, so they sit in
    // front of it.
    RockSpirit(s.c, p.head + V{-s.L(0.1f), s.L(0.12f)}, sr, 1);
    RockSpirit(s.c, p.head + V{s.L(0.11f), s.L(0.12f)}, sr * 0.9f, 2);
    RockSpirit(s.c, p.frontHand + V{s.L(0.03f), -s.L(0.06f)}, sr * 1.1f, 3);
    for (int i = 0; i < 6; ++i) {
        const V b = s.P(rng.Uniform(0.05f, 0.95f), rng.Uniform(0.93f, 0.99f));
        Leaf(s.c, b, s.L(0.015f), rng.Uniform(-40, 40), Hex(0x7AB048));
    }
}

void CrystalBall(Scene& s) {  // 9: the crystal-ball astrologer
    Sky(s, {{0, Hex(0x1E1432)}, {1, Hex(0x4A3A6A)}});
    Stars(s.c, s.All(), 50, 99, Hex(0xE8E0FF), 1.6f);
    // Drapes.
    for (int side = 0; side < 2; ++side) {
        Path d;
        // `dx` mirrors the drape: the outline is written once, inward from the edge at x, and
        // serves for both sides.
        const float x = side ? s.w : 0, dx = side ? -1.f : 1.f;
        d.MoveTo({x, 0});
        d.LineTo({x + dx * s.w * 0.3f, 0});
        d.CubicTo({x + dx * s.w * 0.12f, s.h * 0.3f}, {x + dx * s.w * 0.2f, s.h * 0.6f}, {x + dx * s.w * 0.08f, s.h});
        d.LineTo({x, s.h});
        s.c.Fill(d, Paint::Linear({x, 0}, {x + dx * s.w * 0.3f, 0}, Hex(0x3A2A5A), Hex(0x8A78B0)));
    }
    Canvas fig = s.Blank();
    Mage m;
    m.foot = s.P(0.42f, 1.05f);
    m.height = s.L(0.78f);
    m.robe = Hex(0x8A78C0);
    m.robeDark = Hex(0x2A1E4A);
    m.trim = Hex(0xE0E0F0);
    m.hat = 3;
    m.hatColor = Hex(0xA894D0);
    m.pose = 1;
    m.staff = false;
    const MagePoints p = DrawMage(fig, m);
    LightFigure(fig, {1, 0.3f}, Hex(0xE0F0FF), s.L(0.012f), 0.45f);
    Place(s, fig);
    // The crystal ball on its stand, showing constellations.
    const V o = (p.frontHand + p.backHand) * 0.5f + V{s.L(0.1f), s.L(0.04f)};
    const float r = s.L(0.11f);
    s.c.Fill(Path().AddPolygon({o + V{-r * 0.7f, r * 0.8f}, o + V{r * 0.7f, r * 0.8f}, o + V{r * 0.9f, r * 1.2f}, o + V{-r * 0.9f, r * 1.2f}}),
             Paint::Linear(o + V{-r, 0}, o + V{r, 0}, Hex(0xD8C890), Hex(0x6A5A30)));
    GlowAt(s.c, o, r * 3, Hex(0xB0C8FF), 0.9f);
    Canvas ball = s.Blank();
    ball.Fill(Path().AddCircle(o, r), Paint::Radial(o + V{-r * 0.3f, -r * 0.3f}, r * 1.3f, {{0, Hex(0xE8F0FF)}, {0.5f, Hex(0x6A7AD0)}, {1, Hex(0x1A1A60)}}));
    Rng rng(2);
    std::vector<V> cst;
    // The offsets stay within 0.6 of the radius on each axis, so the farthest corner is 0.85 r
    // from the centre and the constellation lies inside the ball without a mask.
    for (int i = 0; i < 6; ++i) cst.push_back(o + V{r * rng.Uniform(-0.6f, 0.6f), r * rng.Uniform(-0.6f, 0.6f)});
    ball.Stroke(cst, s.L(0.003f), Paint::Solid(Hex(0xFFFFFF, 0.8f)));
    for (V q : cst) ball.Fill(Path().AddStar(q, s.L(0.012f), s.L(0.004f), 4), Hex(0xFFFFFF));
    ball.Fill(Path().AddEllipse(o + V{-r * 0.4f, -r * 0.45f}, r * 0.25f, r * 0.12f, -35), Color(1, 1, 1, 0.7f));
    s.c.Composite(ball);
}

void Ritual(Scene& s) {  // 10: the mana amplification ritual
    Sky(s, {{0, Hex(0x020818)}, {0.6f, Hex(0x0A1A40)}, {1, Hex(0x202838)}});
    // Stone floor tiles running off toward the horizon.
    const float horizon = s.h * 0.55f;
    s.c.Fill(Path().AddRect({0, horizon, s.w, s.h - horizon}), Paint::Linear({0, horizon}, {0, s.h}, Hex(0x1A2030), Hex(0x3A4050)));
    for (int i = -6; i <= 6; ++i)
        s.c.Stroke({{s.w * 0.5f + float(i) * s.w * 0.04f, horizon}, {s.w * 0.5f + float(i) * s.w * 0.3f, s.h}}, s.L(0.004f), Paint::Solid(Hex(0x0A0E18, 0.8f)));
    for (int j = 1; j < 6; ++j) {
        // The rows fall at 1, 4, 9, 16 and 25 thirtieths of the floor's depth, so the gaps widen
        // toward the viewer. Together with the lines that spread from 0.04 to 0.3 of the width
        // apart it gives the perspective.
        const float y = horizon + (s.h - horizon) * float(j * j) / 30.0f;
        s.c.Stroke({{0, y}, {s.w, y}}, s.L(0.004f), Paint::Solid(Hex(0x0A0E18, 0.8f)));
    }
    const V o = s.P(0.5f, 0.8f);
    // Six points, so the figure inside is two triangles; the tilt of 0.32 lays the circle flat on
    // the floor.
    MagicCircle(s.c, o, s.L(0.42f), 0.32f, Hex(0x60C0FF), Hex(0x2060FF), 6, 5);
    // The pillar of mana bursting upward.
    Canvas pillar = s.Blank();
    pillar.Fill(Path().AddRect({o.x - s.L(0.12f), 0, s.L(0.24f), o.y}), Paint::Linear({o.x - s.L(0.12f), 0}, {o.x + s.L(0.12f), 0},
                                                                                   {{0, Hex(0x2080FF, 0)}, {0.3f, Hex(0x60C0FF, 0.7f)}, {0.5f, Hex(0xFFFFFF, 1)}, {0.7f, Hex(0x60C0FF, 0.7f)}, {1, Hex(0x2080FF, 0)}}));
    // Erases up to 60% of the pillar at the top of the picture and nothing at its foot, so it
    // thins out as it rises. It runs before the glow is taken, which therefore fades as well.
    pillar.FillAll(Paint::Linear({0, 0}, {0, o.y}, Color(0, 0, 0, 0.6f), Color(0, 0, 0, 0)), Blend::Erase);
    Glow(s.c, pillar, s.L(0.05f), Hex(0x4090FF), 1.2f);
    s.c.Composite(pillar, 0, 0, 1, Blend::Add);
    s.c.Fill(Path().AddEllipse(o, s.L(0.14f), s.L(0.045f)), Hex(0xE0F4FF), Blend::Add);
    Rng rng(10);
    for (int i = 0; i < 30; ++i) Sparkle(s.c, {o.x + s.L(rng.Uniform(-0.25f, 0.25f)), o.y - s.L(rng.Uniform(0.05f, 0.75f))}, s.L(rng.Uniform(0.008f, 0.02f)), Hex(0xC0E8FF));
}

void ReturnGate(Scene& s) {  // 11: the returning gate
    Sky(s, {{0, Hex(0x061420)}, {0.6f, Hex(0x16304A)}, {1, Hex(0x0A1420)}});
    Nebula(s, Hex(0x20A0A0), Hex(0x6040C0), 112, 0.4f);
    Stars(s.c, s.All(), 110, 111, Hex(0xD0F0FF), 1.8f);
    const V o = s.P(0.5f, 0.47f);
    // A spiral of runes.
    Canvas gate = s.Blank();
    for (int arm = 0; arm < 3; ++arm) {
        std::vector<V> sp;
        for (int k = 0; k <= 60; ++k) {
            // Three arms, 120 degrees apart, wind through 420 degrees while the radius grows from
            // 0.04 to 0.38 of the height.
            const float t = float(k) / 60, a = float(arm) * 120 + t * 420;
            sp.push_back(o + Dir(a) * s.L(0.04f + 0.34f * t));
        }
        gate.StrokeTapered(sp, s.L(0.005f), s.L(0.016f), Paint::Solid(Hex(0x60E8D0)));
        // Rune stars sit on the arm's own sample points, starting at 8 to leave the crowded centre
        // free; `sp` has 61 points, so 60 is the last valid index.
        for (int k = 8; k <= 60; k += 6) {
            const V q = sp[size_t(k)];
            gate.Fill(Path().AddStar(q, s.L(0.018f), s.L(0.007f), 4, float(k) * 9), Hex(0xC0A0FF));
        }
    }
    Glow(s.c, gate, s.L(0.03f), Hex(0x40C0B0), 1.4f);
    s.c.Composite(gate, 0, 0, 1, Blend::Add);
    GlowAt(s.c, o, s.L(0.25f), Hex(0xB0FFF0), 0.9f);
    // The faint robed figure stepping back through.
    Canvas fig = s.Blank();
    Mage m;
    // Hung from the gate's centre, so the figure stays inside the spiral when `o` moves.
    m.foot = o + V{0, s.L(0.22f)};
    m.height = s.L(0.4f);
    m.facing = -1;
    m.robe = Hex(0x6A5AC0);
    m.robeDark = Hex(0x2A2060);
    m.hat = 2;
    m.hatColor = Hex(0x5A4AA8);
    m.pose = 2;
    m.staffColor = Hex(0x8A78C0);
    DrawMage(fig, m);
    // Makes the finished figure translucent and slightly green. It is then composited directly
    // rather than through Place, since a ghostly shape should not cast a shadow.
    fig.MultiplyColor(Color(0.8f, 1, 1, 0.6f));
    Glow(s.c, fig, s.L(0.02f), Hex(0x80FFF0), 0.8f);
    s.c.Composite(fig);
}

void StarDome(Scene& s) {  // 12: the starlight judgement barrier
    Sky(s, {{0, Hex(0x0A0830)}, {0.7f, Hex(0x1E1850)}, {1, Hex(0x100818)}});
    Nebula(s, Hex(0x4040C0), Hex(0xC0A040), 122, 0.35f);
    Stars(s.c, s.All(), 160, 121, Hex(0xFFF4D0), 2.2f);
    // The dark battlefield with spears and banners.
    Ridge(s, 1.0f, 0.2f, 5, Paint::Solid(Hex(0x08060E)), 41, 0.7f);
    Rng rng(4);
    for (int i = 0; i < 10; ++i) {
        const float x = s.w * rng.Uniform(0.05f, 0.95f), y = s.h * rng.Uniform(0.86f, 0.96f);
        s.c.Stroke({{x, y}, {x + s.L(0.02f), y - s.L(rng.Uniform(0.1f, 0.18f))}}, s.L(0.006f), Paint::Solid(Hex(0x08060E)));
    }
    // The dome of light crashing down.
    const V o = s.P(0.5f, 0.98f);
    Canvas dome = s.Blank();
    // Almost clear inside, with a bright shell at 97% of the radius that falls to zero at the rim.
    // The battlefield thus remains visible through the dome.
    dome.Fill(Path().AddEllipse(o, s.L(0.62f), s.L(0.62f)), Paint::Radial(o, s.L(0.62f), {{0, Hex(0xFFF0A0, 0.0f)}, {0.75f, Hex(0xFFE080, 0.15f)}, {0.97f, Hex(0xFFFFFF, 0.7f)}, {1, Hex(0xFFFFFF, 0)}}));
    for (int i = 0; i < 7; ++i) {
        // Ribs from 200 to 320 degrees in steps of 20. As 270 points straight up, they are spread
        // evenly around the top of the dome.
        const float a = 200 + 20 * float(i);
        dome.Stroke(QuadPoints(o + Dir(a) * s.L(0.62f), o + Dir(a + 5) * s.L(0.35f), o + V{0, -s.L(0.05f)}), s.L(0.004f), Paint::Solid(Hex(0xFFF0C0, 0.6f)));
    }
    s.c.Composite(dome, 0, 0, 1, Blend::Add);
    Rays(s.c, s.P(0.5f, -0.2f), 70, 110, 12, s.L(1.3f), Hex(0xFFE8A0), 13);
    for (int i = 0; i < 6; ++i) {
        const V a = s.P(rng.Uniform(0.1f, 0.9f), 0.0f), b = s.P(rng.Uniform(0.2f, 0.8f), rng.Uniform(0.5f, 0.8f));
        // A layer per streak lets the glow belong to that streak alone; reusing one layer would
        // light the earlier streaks again on every pass.
        Canvas streak = s.Blank();
        streak.StrokeTapered({a, b}, s.L(0.003f), s.L(0.012f), Paint::Solid(Hex(0xFFF8E0)));
        Glow(s.c, streak, s.L(0.01f), Hex(0xFFD060), 1);
        s.c.Composite(streak, 0, 0, 1, Blend::Add);
    }
    GlowAt(s.c, s.P(0.5f, 0.3f), s.L(0.3f), Hex(0xFFFFFF), 0.5f);
}

void Curse(Scene& s) {  // 13: the binding curse
    Sky(s, {{0, Hex(0x140A1E)}, {1, Hex(0x2A0A30)}});
    GlowAt(s.c, s.P(0.6f, 0.45f), s.L(0.7f), Hex(0x8030C0), 0.55f);
    Fog(s, s.All(), Hex(0x60FF60), 13, 0.15f);
    // The lunging claw.
    Canvas claw = s.Blank();
    const V wrist = s.P(0.0f, 0.85f), palm = s.P(0.45f, 0.55f);
    claw.StrokeTapered(SmoothPoints({wrist, s.P(0.25f, 0.72f), palm}, 8), s.L(0.26f), s.L(0.2f),
                       Paint::Linear(wrist, palm, Hex(0x4A5A48), Hex(0x8A9A7A)));
    for (int i = 0; i < 4; ++i) {
        // The fingers fan from -60 to 24 degrees. Every joint adds to the angle, 25 for the second
        // bone and 60 for the nail, so the hand curls clockwise into a grasp.
        const float a = -60 + 28 * float(i);
        const V k1 = palm + Dir(a) * s.L(0.12f), k2 = k1 + Dir(a + 25) * s.L(0.14f), tip = k2 + Dir(a + 60) * s.L(0.09f);
        claw.StrokeTapered({palm, k1, k2}, s.L(0.06f), s.L(0.04f), Paint::Solid(Hex(0x7A8A68)));
        claw.StrokeTapered(QuadPoints(k2, k2 + Dir(a + 30) * s.L(0.06f), tip), s.L(0.04f), s.L(0.003f), Paint::Solid(Hex(0xE8E0D0)));
    }
    // The scales go on before the light, so shade and rim also act on the pattern.
    ScaleTexture(claw, s.L(0.035f), Hex(0x1A2418), 0.5f);
    LightFigure(claw, {0.4f, -1}, Hex(0xA0FF80), s.L(0.014f), 0.45f);
    Place(s, claw, Hex(0x60FF40, 0.35f), s.L(0.03f));
    // Purple chains of cursed runes wrapped around it.
    Canvas chains = s.Blank();
    for (int c = 0; c < 3; ++c) {
        // A smooth curve with 20 samples per span whose ends lie outside the picture, so the
        // chains seem to come from beyond the frame.
        std::vector<V> path = SmoothPoints({s.P(-0.1f, 0.3f + 0.2f * float(c)), s.P(0.3f, 0.55f + 0.1f * float(c) - 0.25f), s.P(0.6f, 0.45f + 0.15f * float(c)), s.P(1.1f, 0.2f + 0.25f * float(c))}, 20);
        // Takes every second sample for a link and needs the following one for the direction,
        // hence the i + 1 limit.
        for (size_t i = 0; i + 1 < path.size(); i += 2) {
            const V t = Norm(path[i + 1] - path[i]);
            const float ang = std::atan2(t.y, t.x) * 180 / kPi;
            Path link;
            link.AddRing({0, 0}, s.L(0.028f), s.L(0.014f));
            // The ring is squashed first and then turned along the chain. Alternate links are
            // squashed to 0.75 and 0.35, so they look broad and then nearly edge on, like real
            // interlocked links.
            const Affine m = Affine::Translate(path[i].x, path[i].y) * Affine::Rotate(ang) * Affine::Scale(1, (i / 2) % 2 ? 0.35f : 0.75f);
            chains.Fill(link.Transformed(m), Paint::Solid(Hex(0xB060E0)));
        }
    }
    Bevel(chains, s.L(0.008f), 0.6f, 225);
    Glow(s.c, chains, s.L(0.02f), Hex(0xA030FF), 1.2f);
    s.c.Composite(chains);
    Rng rng(14);
    for (int i = 0; i < 12; ++i) {
        const V q = s.P(rng.Uniform(0.1f, 0.9f), rng.Uniform(0.1f, 0.9f));
        Canvas rune = s.Blank();
        rune.Stroke({q + V{-s.L(0.02f), 0}, q + V{0, -s.L(0.03f)}, q + V{s.L(0.02f), 0}, q + V{0, s.L(0.02f)}}, s.L(0.004f), Paint::Solid(Hex(0x90FF70)));
        Glow(s.c, rune, s.L(0.01f), Hex(0x60FF40), 1.2f);
        s.c.Composite(rune, 0, 0, 1, Blend::Add);
    }
}

void Emperor(Scene& s) {  // 14: the thunder dragon emperor
    Sky(s, {{0, Hex(0x080C20)}, {0.6f, Hex(0x202A50)}, {1, Hex(0x101426)}});
    // A cover of 0.7 fills most of the band, giving a storm ceiling down to 0.7 of the height.
    Clouds(s, {0, 0, s.w, s.h * 0.7f}, Hex(0x8A98C8), Hex(0x141a30), 141, 0.7f, 1.2f);
    Bolt(s.c, s.P(0.15f, 0.0f), s.P(0.25f, 0.55f), s.L(0.012f), 2, Hex(0xF0F8FF), Hex(0x60A0FF), 3);
    Bolt(s.c, s.P(0.95f, 0.0f), s.P(0.8f, 0.4f), s.L(0.01f), 3, Hex(0xF0F8FF), Hex(0x60A0FF), 2);
    Canvas fig = s.Blank();
    Dragon d;
    d.body = s.P(0.45f, 0.72f);
    d.size = s.L(0.42f);
    d.scale = Hex(0xE8B030);
    d.belly = Hex(0xFFF0B0);
    d.wing = Hex(0xC88A20);
    d.horn = Hex(0xFFF8E0);
    d.eye = Hex(0x80E0FF);
    // A high neck and fully raised wings make the silhouette tall, so the body is placed low in
    // the picture.
    d.neckLift = 0.75f;
    d.wingLift = 1.0f;
    d.hornStyle = 1;
    const DragonPoints p = DrawDragon(fig, d);
    LightFigure(fig, {0.3f, -1}, Hex(0xE0F0FF), s.L(0.012f), 0.45f);
    Place(s, fig, Hex(0xFFD060, 0.4f), s.L(0.05f));
    // Lightning along the horns and wings.
    Bolt(s.c, p.head + V{-s.L(0.05f), -s.L(0.1f)}, p.head + V{-s.L(0.2f), -s.L(0.3f)}, s.L(0.006f), 7, Hex(0xFFFFFF), Hex(0x60C0FF), 1);
    // Comes after Place, so the sparks run in front of the dragon. The start is the returned
    // fingertip and follows the wing.
    Bolt(s.c, p.wingTip, p.wingTip + V{-s.L(0.1f), s.L(0.25f)}, s.L(0.006f), 8, Hex(0xFFFFFF), Hex(0x60C0FF), 1);
    GlowAt(s.c, p.mouth, s.L(0.12f), Hex(0x90D0FF), 0.8f);
}

void Venom(Scene& s) {  // 15: the venom wyvern
    Sky(s, {{0, Hex(0x1A2A1A)}, {0.6f, Hex(0x3A4A2A)}, {1, Hex(0x101808)}});
    Ridge(s, 0.8f, 0.15f, 4, Paint::Solid(Hex(0x1A2410)), 151, 0.2f);
    // The swamp: dark water with dead trees.
    s.c.Fill(Path().AddRect({0, s.h * 0.82f, s.w, s.h * 0.18f}), Paint::Linear(s.P(0, 0.82f), s.P(0, 1), Hex(0x2A3A1A), Hex(0x0A1008)));
    Rng rng(15);
    for (int i = 0; i < 4; ++i) {
        const float x = s.w * rng.Uniform(0, 1);
        s.c.StrokeTapered({{x, s.h * 0.88f}, {x + s.L(0.02f), s.h * 0.6f}, {x + s.L(0.06f), s.h * 0.5f}}, s.L(0.02f), s.L(0.004f), Paint::Solid(Hex(0x101408)));
    }
    Canvas fig = s.Blank();
    Dragon d;
    d.body = s.P(0.32f, 0.58f);
    d.size = s.L(0.36f);
    d.scale = Hex(0x2A4A2A);
    d.belly = Hex(0x8AB060);
    d.wing = Hex(0x4A2A5A);
    d.horn = Hex(0xD8D0C0);
    d.eye = Hex(0xC8FF40);
    d.neckLift = 0.2f;
    d.wingLift = 0.8f;
    // Wings but no hind or front legs is what distinguishes the two wyverns from the dragons.
    d.legs = false;
    const DragonPoints p = DrawDragon(fig, d);
    LightFigure(fig, {0.6f, -1}, Hex(0xB0FF60), s.L(0.01f), 0.45f);
    Place(s, fig);
    // The venom cloud.
    Canvas mist = s.Blank();
    for (int i = 0; i < 14; ++i) {
        const float t = float(i) / 13;
        // The cloud spreads along t: the sag grows with t squared, so the jet leaves the mouth
        // level and sinks at the far end, while the puffs grow from 0.04 to 0.14 of the height.
        const V q = p.mouth + V{s.L(0.05f + 0.45f * t), s.L(0.15f * t * t + rng.Uniform(-0.05f, 0.05f))};
        const float r = s.L(0.04f + 0.1f * t);
        mist.Fill(Path().AddCircle(q, r), Paint::Radial(q, r, {{0, Hex(0x90FF40, 0.7f)}, {1, Hex(0x40A020, 0)}}));
    }
    // Softens the separate puffs into one cloud. The Screen blend then brightens what is behind it
    // without reaching full white as fast as adding would.
    mist.Blur(s.L(0.01f));
    s.c.Composite(mist, 0, 0, 1, Blend::Screen);
    GlowAt(s.c, p.mouth, s.L(0.08f), Hex(0xC0FF60), 0.8f);
}

void SteelHorn(Scene& s) {  // 16: the steel-horn charger
    Sky(s, {{0, Hex(0x4A2010)}, {0.6f, Hex(0xB05020)}, {1, Hex(0x3A1A0A)}});
    Ridge(s, 0.75f, 0.2f, 3, Paint::Solid(Hex(0x5A2A14)), 161, 0.6f);
    s.c.Fill(Path().AddRect({0, s.h * 0.82f, s.w, s.h * 0.18f}), Paint::Linear(s.P(0, 0.82f), s.P(0, 1), Hex(0x7A4020), Hex(0x3A1A08)));
    // Speed lines.
    Rng rng(16);
    for (int i = 0; i < 14; ++i) {
        const float y = s.h * rng.Uniform(0.2f, 0.9f);
        s.c.StrokeTapered({{0, y}, {s.w * rng.Uniform(0.2f, 0.5f), y}}, s.L(0.002f), s.L(0.008f), Paint::Solid(Hex(0xFFD0A0, 0.5f)), Blend::Add);
    }
    Canvas fig = s.Blank();
    Dragon d;
    d.body = s.P(0.42f, 0.64f);
    d.size = s.L(0.42f);
    d.scale = Hex(0xB02018);
    d.belly = Hex(0xE8A060);
    d.wing = Hex(0x701010);
    // Slightly under level, which together with the closed jaw points the nose horn forward.
    d.neckLift = -0.1f;
    d.wingLift = 0.3f;
    d.jawOpen = false;
    d.hornStyle = 2;
    const DragonPoints p = DrawDragon(fig, d);
    LightFigure(fig, {0.8f, -1}, Hex(0xFFD090), s.L(0.012f), 0.4f);
    Place(s, fig);
    // Sparks and dust at the horn and the feet.
    for (int i = 0; i < 24; ++i) {
        // The sparks lie ahead of the head by 0.1 to 0.35 of the height, where the long nose horn
        // is.
        const V q = p.head + V{s.L(rng.Uniform(0.1f, 0.35f)), s.L(rng.Uniform(-0.2f, 0.1f))};
        s.c.StrokeTapered({q, q + V{s.L(rng.Uniform(0.02f, 0.06f)), s.L(rng.Uniform(-0.03f, 0.03f))}}, s.L(0.006f), s.L(0.001f), Paint::Solid(Hex(0xFFE080)), Blend::Add);
    }
    // The band runs past the lower edge, so the densest dust is at 0.9 of the height, over the
    // feet. It is laid after the figure and veils it.
    Fog(s, {0, s.h * 0.75f, s.w, s.h * 0.3f}, Hex(0xC08050), 17, 0.6f);
}

void Gale(Scene& s) {  // 17: the gale wyvern
    Sky(s, {{0, Hex(0x3A8AD8)}, {1, Hex(0xB8E0F8)}});
    Clouds(s, {0, s.h * 0.4f, s.w, s.h * 0.6f}, Hex(0xFFFFFF), Hex(0x9AB8D8), 171, 0.7f);
    Canvas fig = s.Blank();
    Dragon d;
    d.body = s.P(0.5f, 0.45f);
    d.size = s.L(0.36f);
    d.scale = Hex(0x2AA878);
    d.belly = Hex(0xE0FFF0);
    d.wing = Hex(0x60C8E0);
    d.horn = Hex(0xF0F8FF);
    d.eye = Hex(0xFFF080);
    d.neckLift = -0.4f;
    d.wingLift = 0.9f;
    d.legs = false;
    d.tailCurl = 0.2f;
    Canvas body = s.Blank();
    // The returned points belong to the level pose and are wrong once the layer has been turned,
    // so they are left unused. An effect on the mouth or wing here would need the same rotation
    // applied to its point.
    const DragonPoints p = DrawDragon(body, d);
    (void)p;
    // Diving: the whole wyvern tilted nose-down.
    fig.DrawImage(body, Affine::Rotate(35, d.body));
    // Lighting follows the rotation, so the rim still comes from straight above. Lit beforehand,
    // the bright edge would turn with the body.
    LightFigure(fig, {0, -1}, Hex(0xFFFFFF), s.L(0.012f), 0.35f);
    // Wind streaks behind the wings.
    Rng rng(17);
    for (int i = 0; i < 12; ++i) {
        const V a = s.P(rng.Uniform(0.0f, 0.5f), rng.Uniform(0.0f, 0.5f));
        s.c.StrokeTapered({a, a + V{s.L(0.3f), s.L(0.22f)}}, s.L(0.001f), s.L(0.008f), Paint::Solid(Hex(0xFFFFFF, 0.8f)));
    }
    Place(s, fig);
    // A second, lower bank of clouds in front of the wyvern, which places it between two layers of
    // sky.
    Clouds(s, {0, s.h * 0.75f, s.w, s.h * 0.25f}, Hex(0xFFFFFF), Hex(0xC8DCF0), 172, 0.6f);
}

void Drake(Scene& s) {  // 18: the red-scale drake
    Sky(s, {{0, Hex(0x2A1008)}, {0.5f, Hex(0x8A3410)}, {1, Hex(0xE88030)}});
    Ridge(s, 0.72f, 0.2f, 3, Paint::Solid(Hex(0x3A1A10)), 181, 0.7f);
    // The rocky ledge.
    Canvas ledge = s.Blank();
    ledge.Fill(Path().AddPolygon({s.P(0, 0.78f), s.P(0.7f, 0.8f), s.P(0.85f, 0.9f), s.P(0.8f, 1.0f), s.P(0, 1.0f)}), Paint::Custom([&s](float x, float y) {
        const float n = FractalNoise(x / s.L(0.04f), y / s.L(0.04f), 18, 4);
        // Darkens from the top of the ledge downward and lets the noise shift the transition, so
        // the colour bands look like broken rock.
        return Mix(Hex(0x4A3A34), Hex(0x1A1412), Clamp01((y / s.h - 0.78f) * 3 + n * 0.5f));
    }));
    Bevel(ledge, s.L(0.02f), 0.5f, 225);
    s.c.Composite(ledge);
    Canvas fig = s.Blank();
    Dragon d;
    d.body = s.P(0.38f, 0.6f);
    d.size = s.L(0.36f);
    d.scale = Hex(0xD02818);
    d.belly = Hex(0xF0A040);
    d.wing = Hex(0x901810);
    d.neckLift = 0.35f;
    d.wingLift = 0.5f;
    const DragonPoints p = DrawDragon(fig, d);
    LightFigure(fig, {1, -0.4f}, Hex(0xFFC060), s.L(0.012f), 0.4f);
    // A glossy highlight over the scales.
    fig.FillAll(Paint::Radial(d.body + V{0, -s.L(0.1f)}, s.L(0.2f), {{0, Color(1, 0.8f, 0.6f, 0.25f)}, {1, Color(1, 0.8f, 0.6f, 0)}}), Blend::Atop);
    // The gloss has been added with Atop after the lighting, so it lies over the shade but stays
    // inside the figure.
    Place(s, fig);
    // Starts at the mouth point and goes slightly upward. It is drawn after the figure, so the hot
    // end covers the jaw's opening.
    FireBreath(s.c, p.mouth, {1, -0.15f}, s.L(0.32f), s.L(0.02f), s.L(0.09f), 18);
    GlowAt(s.c, p.mouth + V{s.L(0.12f), 0}, s.L(0.2f), Hex(0xFF9030), 0.7f);
}

void Raptor(Scene& s) {  // 19: the twin-wing sprinter
    Sky(s, {{0, Hex(0x8AD0E8)}, {0.6f, Hex(0xE0F4E0)}, {1, Hex(0x8AC858)}});
    Ridge(s, 0.72f, 0.1f, 3, Paint::Solid(Hex(0x6AA8A0)), 191, 0.3f);
    s.c.Fill(Path().AddRect({0, s.h * 0.72f, s.w, s.h * 0.28f}), Paint::Linear(s.P(0, 0.72f), s.P(0, 1), Hex(0x9AD060), Hex(0x4A8A2A)));
    Rng rng(19);
    for (int i = 0; i < 60; ++i) {
        const V b = s.P(rng.Uniform(0, 1), rng.Uniform(0.74f, 1.0f));
        s.c.StrokeTapered({b, b + V{s.L(0.01f), -s.L(rng.Uniform(0.02f, 0.05f))}}, s.L(0.004f), s.L(0.001f), Paint::Solid(Hex(0x5AA030)));
    }
    Canvas fig = s.Blank();
    Dragon d;
    d.body = s.P(0.45f, 0.6f);
    d.size = s.L(0.34f);
    d.scale = Hex(0x6AC838);
    d.belly = Hex(0xF0FFE0);
    d.wing = Hex(0x2AA8A0);
    d.horn = Hex(0xFFFFFF);
    d.neckLift = 0.05f;
    d.wingLift = 0.55f;
    d.tailCurl = 0.1f;
    DrawDragon(fig, d);
    LightFigure(fig, {0.5f, -1}, Hex(0xFFFFF0), s.L(0.012f), 0.35f);
    Place(s, fig);
    // Twin claw slashes trailing behind.
    for (int k = 0; k < 2; ++k) {
        // Each slash widens from 0.002 to 0.022 of the height toward the dragon and has its own
        // layer for its glow.
        Canvas slash = s.Blank();
        const float y = s.h * (0.35f + 0.12f * float(k));
        slash.StrokeTapered(QuadPoints({0, y + s.L(0.1f)}, {s.w * 0.2f, y}, {s.w * 0.4f, y - s.L(0.04f)}), s.L(0.002f), s.L(0.022f), Paint::Solid(Hex(0xFFFFFF)));
        Glow(s.c, slash, s.L(0.015f), Hex(0x40E0D0), 1.2f);
        s.c.Composite(slash, 0, 0, 1, Blend::Add);
    }
}

void Cave(Scene& s) {  // 20: the cave hatchling
    Sky(s, {{0, Hex(0x6A5030)}, {1, Hex(0x3A2A18)}});
    // Rock wall with the cave mouth.
    s.c.FillAll(Paint::Custom([&s](float x, float y) {
        const float n = FractalNoise(x / s.L(0.08f), y / s.L(0.08f), 20, 5);
        return Mix(Hex(0x8A6A44), Hex(0x3A2814), Clamp01(n * 1.2f - 0.1f));
    }));
    const V mouth = s.P(0.5f, 0.62f);
    Canvas hole = s.Blank();
    // The gradient's centre is a little lower than the opening's, and its rim takes a colour close
    // to the rock, so the hole blends into the wall.
    hole.Fill(Path().AddEllipse(mouth, s.L(0.36f), s.L(0.3f)), Paint::Radial(mouth + V{0, s.L(0.05f)}, s.L(0.36f), {{0, Hex(0x0A0604)}, {0.8f, Hex(0x1A100A)}, {1, Hex(0x3A2414)}}));
    s.c.Composite(hole);
    GlowAt(s.c, mouth, s.L(0.3f), Hex(0xFF9040), 0.45f);
    Canvas fig = s.Blank();
    Dragon d;
    d.body = s.P(0.47f, 0.72f);
    d.size = s.L(0.3f);
    d.chubby = true;
    d.scale = Hex(0xC08048);
    d.belly = Hex(0xF0D8A0);
    d.wing = Hex(0xA06030);
    d.wingLift = 0.1f;
    d.neckLift = 0.3f;
    d.jawOpen = true;
    const DragonPoints p = DrawDragon(fig, d);
    // The stone it bites.
    fig.Fill(Path().AddCircle(p.mouth + V{-s.L(0.01f), s.L(0.01f)}, s.L(0.035f)), Paint::Radial(p.mouth, s.L(0.04f), {{0, Hex(0xA8A098)}, {1, Hex(0x5A544C)}}));
    // The bitten stone is already part of the layer and gets the same light, so dragon and stone
    // look like one group.
    LightFigure(fig, {0.3f, -1}, Hex(0xFFC080), s.L(0.012f), 0.35f);
    Place(s, fig);
    // A strip of ground in front of the hatchling closes the lower edge of the picture.
    Ridge(s, 1.02f, 0.1f, 4, Paint::Solid(Hex(0x2A1C10)), 201, 0.5f);
}

void SeaDragon(Scene& s) {  // 21: the sea mist dragon
    Sky(s, {{0, Hex(0xF0C8D8)}, {0.5f, Hex(0xF8E8E0)}, {0.62f, Hex(0x8AB8D0)}, {1, Hex(0x1A4A6A)}});
    GlowAt(s.c, s.P(0.75f, 0.58f), s.L(0.4f), Hex(0xFFE0C0), 0.6f);
    Canvas fig = s.Blank();
    Dragon d;
    d.body = s.P(0.42f, 0.62f);
    d.size = s.L(0.4f);
    // Legs and wings are also turned off just below: the serpent form drops the legs by itself but
    // not the wings.
    d.serpent = true;
    d.legs = false;
    d.wings = false;
    d.scale = Hex(0x2A78B0);
    d.belly = Hex(0xF0F4FF);
    d.horn = Hex(0xFFE8F0);
    d.eye = Hex(0xFFB0D0);
    d.neckLift = 1.0f;
    d.jawOpen = false;
    const DragonPoints p = DrawDragon(fig, d);
    // Fins like sails along the neck.
    for (int i = 0; i < 3; ++i) {
        const V b = p.head + V{-s.L(0.05f + 0.06f * float(i)), s.L(0.08f + 0.08f * float(i))};
        fig.Fill(Path().AddPolygon({b, b + V{-s.L(0.12f), -s.L(0.06f)}, b + V{-s.L(0.06f), s.L(0.06f)}}), Paint::Linear(b, b + V{-s.L(0.12f), 0}, Hex(0xF8D0E0, 0.9f), Hex(0x8AB0E0, 0.7f)));
    }
    // Light first, then the cut: the mask below would otherwise create a new edge that the rim
    // light could pick up.
    LightFigure(fig, {1, -0.3f}, Hex(0xFFE0E8), s.L(0.012f), 0.35f);
    // Cuts the figure off at 0.8 of the height so the body seems to sink into the sea. It precedes
    // Place, so the contact shadow ends there too. The waves start at 0.78 and hide the straight
    // cut.
    fig.MaskBy(FillMask(Path().AddRect({0, 0, s.w, s.h * 0.8f}), fig.Width(), fig.Height()));
    Place(s, fig);
    // Waves and mist.
    for (int i = 0; i < 5; ++i) {
        const float y = s.h * (0.78f + 0.05f * float(i));
        std::vector<V> wave;
        // Adding i to the phase shifts each wave line against the one above, so the crests do not
        // stack up.
        for (int k = 0; k <= 30; ++k) wave.push_back({s.w * float(k) / 30, y + std::sin(float(k) * 0.9f + float(i)) * s.L(0.01f)});
        s.c.Stroke(wave, s.L(0.005f), Paint::Solid(Color(1, 1, 1, 0.5f)));
    }
    Fog(s, {0, s.h * 0.45f, s.w, s.h * 0.5f}, Hex(0xFFFFFF), 22, 0.65f);
}

void Lantern(Scene& s) {  // 22: the soul-guiding dragon
    Sky(s, {{0, Hex(0x080A24)}, {1, Hex(0x1A2040)}});
    // Graveyard stones.
    Rng rng(22);
    for (int i = 0; i < 6; ++i) {
        const float x = s.w * (0.08f + 0.17f * float(i)), y = s.h * rng.Uniform(0.8f, 0.9f);
        Path stone;
        stone.AddRoundRect({x - s.L(0.04f), y - s.L(0.09f), s.L(0.08f), s.L(0.14f)}, s.L(0.03f));
        s.c.Fill(stone, Paint::Linear({x, y - s.L(0.09f)}, {x, y + s.L(0.05f)}, Hex(0x3A4058), Hex(0x14182A)));
    }
    Fog(s, {0, s.h * 0.55f, s.w, s.h * 0.45f}, Hex(0x80D0FF), 23, 0.45f);
    // The faint dragon spirit rising from the mist.
    Canvas spirit = s.Blank();
    Dragon g;
    g.body = s.P(0.3f, 0.45f);
    g.size = s.L(0.34f);
    g.scale = Hex(0x60E0FF);
    g.belly = Hex(0xC0F8FF);
    g.wing = Hex(0x40A0D0);
    g.neckLift = 0.6f;
    DrawDragon(spirit, g);
    // Fades the whole spirit to 35% after it is complete. Translucent colours in the Dragon would
    // instead let the overlapping limbs show through one another.
    spirit.MultiplyColor(Color(1, 1, 1, 0.35f));
    Glow(s.c, spirit, s.L(0.03f), Hex(0x60E0FF), 0.6f);
    s.c.Composite(spirit, 0, 0, 1, Blend::Add);
    // The small dragon with its lantern.
    Canvas fig = s.Blank();
    Dragon d;
    d.body = s.P(0.66f, 0.7f);
    d.size = s.L(0.22f);
    d.chubby = true;
    // Faces left, toward the spirit; the lamp's offset is accordingly to the left of the mouth.
    d.facing = -1;
    d.scale = Hex(0x3A3A7A);
    d.belly = Hex(0x9AA0D8);
    d.wing = Hex(0x5A5AA8);
    d.eye = Hex(0x80FFFF);
    d.jawOpen = false;
    d.wingLift = 0.6f;
    const DragonPoints p = DrawDragon(fig, d);
    // The light comes from the left, which is where the lantern hangs.
    LightFigure(fig, {-1, -0.2f}, Hex(0xFFE080), s.L(0.012f), 0.4f);
    Place(s, fig);
    // Top of the lamp body. Cord, glow, body and frame are placed from it, so it moves them
    // together.
    const V lamp = p.mouth + V{-s.L(0.03f), s.L(0.08f)};
    s.c.Stroke({p.mouth, lamp}, s.L(0.004f), Paint::Solid(Hex(0x302010)));
    GlowAt(s.c, lamp, s.L(0.22f), Hex(0xFFD060), 1);
    s.c.Fill(Path().AddRoundRect({lamp.x - s.L(0.022f), lamp.y, s.L(0.044f), s.L(0.06f)}, s.L(0.01f)), Hex(0xFFE890));
    s.c.Outline(Path().AddRoundRect({lamp.x - s.L(0.022f), lamp.y, s.L(0.044f), s.L(0.06f)}, s.L(0.01f)), s.L(0.004f), Paint::Solid(Hex(0x5A3A10)));
}

void Egg(Scene& s) {  // 23: the armoured egg
    Sky(s, {{0, Hex(0x201814)}, {1, Hex(0x4A3A2A)}});
    GlowAt(s.c, s.P(0.5f, 0.5f), s.L(0.6f), Hex(0xFF8030), 0.35f);
    const V o = s.P(0.5f, 0.52f);
    const float rx = s.L(0.22f), ry = s.L(0.3f);
    Canvas egg = s.Blank();
    Path shell;
    shell.AddEllipse(o, rx, ry);
    egg.Fill(shell, Paint::Radial(o + V{-rx * 0.35f, -ry * 0.35f}, ry * 1.4f, {{0, Hex(0xD8A868)}, {0.5f, Hex(0x8A6030)}, {1, Hex(0x2A1C10)}}));
    // Riveted metal plates.
    for (int i = -2; i <= 2; ++i) {
        const float y = o.y + float(i) * ry * 0.36f;
        // Half the egg's width at that height, from the ellipse equation: for i = 2 it is rx *
        // sqrt(1 - 0.72 * 0.72), about 0.69 rx. The max keeps the root from getting a negative
        // number if the plates are spaced further apart.
        const float half = rx * std::sqrt(std::max(0.0f, 1 - std::pow(float(i) * 0.36f, 2.0f)));
        egg.Stroke(QuadPoints({o.x - half, y}, {o.x, y + ry * 0.08f}, {o.x + half, y}), s.L(0.012f), Paint::Solid(Hex(0x4A4448)));
        // Seven rivets at quarters of the half width, from -3/4 to 3/4, raised or lowered to
        // follow the sag of the seam.
        for (int k = -3; k <= 3; ++k) egg.Fill(Path().AddCircle({o.x + half * float(k) / 4, y + ry * 0.06f * (1 - std::fabs(float(k)) / 4)}, s.L(0.006f)), Hex(0xC8C0B8));
    }
    // Trims the seam ends to the shell. It comes before Bevel, which shades along the outline it
    // finds.
    egg.MaskBy(FillMask(shell, egg.Width(), egg.Height()));
    Bevel(egg, s.L(0.03f), 0.5f, 225);
    // Glowing cracks.
    Canvas cracks = s.Blank();
    cracks.Stroke({o + V{-rx * 0.2f, -ry * 0.6f}, o + V{rx * 0.05f, -ry * 0.3f}, o + V{-rx * 0.1f, -ry * 0.05f}, o + V{rx * 0.25f, ry * 0.2f}}, s.L(0.008f), Paint::Solid(Hex(0xFFD080)));
    cracks.Stroke({o + V{rx * 0.05f, -ry * 0.3f}, o + V{rx * 0.4f, -ry * 0.35f}}, s.L(0.006f), Paint::Solid(Hex(0xFFD080)));
    Glow(egg, cracks, s.L(0.02f), Hex(0xFF8020), 1.5f);
    egg.Composite(cracks, 0, 0, 1, Blend::Add);
    LightFigure(egg, {-0.6f, -1}, Hex(0xFFE0B0), s.L(0.012f), 0.3f);
    // The stone nest.
    Canvas nest = s.Blank();
    Rng rng(23);
    for (int i = 0; i < 16; ++i) {
        // Angles from 0 to 180 have a positive sine, so the stones form the lower half of an
        // ellipse, from right to left under the egg.
        const float a = 180.0f * float(i) / 15.0f;
        const V q = o + V{std::cos(a * kPi / 180) * rx * 1.3f, ry * 0.75f + std::sin(a * kPi / 180) * ry * 0.25f};
        // Every stone is bevelled alone and then added to the nest. Bevelling the finished nest
        // would treat the heap as a single shape.
        Canvas st = s.Blank();
        st.Fill(Path().AddEllipse(q, s.L(rng.Uniform(0.05f, 0.08f)), s.L(rng.Uniform(0.035f, 0.05f)), rng.Uniform(-20, 20)),
                Paint::Linear(q - V{0, s.L(0.05f)}, q + V{0, s.L(0.05f)}, Hex(0x8A8478), Hex(0x3A3632)));
        Bevel(st, s.L(0.015f), 0.5f, 225);
        nest.Composite(st);
    }
    Place(s, egg, Hex(0xFF9040, 0.5f), s.L(0.05f));
    // The nest goes on after the egg, so its stones overlap the egg's lower end and hold it.
    s.c.Composite(nest);
}

void Doomfire(Scene& s) {  // 24: three dragons' world fire
    Sky(s, {{0, Hex(0x100404)}, {0.5f, Hex(0x5A0A04)}, {1, Hex(0xE05010)}});
    // Three dragon silhouettes on the ridge.
    Canvas sil = s.Blank();
    for (int i = 0; i < 3; ++i) {
        Dragon d;
        d.body = s.P(0.2f + 0.3f * float(i), 0.3f + 0.05f * float(i % 2));
        d.size = s.L(0.17f);
        // One near-black colour for the whole body gives a silhouette; only the eye keeps its own
        // colour.
        d.scale = d.belly = d.wing = d.horn = Hex(0x100404);
        d.eye = Hex(0xFFC040);
        d.neckLift = 0.1f;
        d.wingLift = 0.9f;
        DrawDragon(sil, d);
    }
    // Light from below, for the fire on the ground. The three dragons share one layer, so a single
    // call edges them together.
    RimLight(sil, {0, 1}, s.L(0.006f), Hex(0xFF6020), 1);
    s.c.Composite(sil);
    // One vast wave of fire over the battlefield.
    Rng rng(24);
    for (int i = 0; i < 26; ++i) {
        const V b = s.P(rng.Uniform(-0.05f, 1.05f), rng.Uniform(0.75f, 1.05f));
        // Drawn after the silhouettes, so tall flames may rise in front of them.
        Flame(s.c, b, s.L(rng.Uniform(0.08f, 0.16f)), s.L(rng.Uniform(0.25f, 0.5f)), rng.Uniform(-0.2f, 0.3f), 0.9f);
    }
    for (int i = 0; i < 3; ++i) {
        // Start points set by hand to the right of each body, using the same spacing and the same
        // dip of the middle dragon as above. Change both places together.
        const V from = s.P(0.32f + 0.3f * float(i), 0.32f + 0.05f * float(i % 2));
        Canvas breath = s.Blank();
        breath.StrokeTapered(QuadPoints(from, from + V{s.L(0.1f), s.L(0.25f)}, from + V{s.L(0.05f), s.L(0.55f)}), s.L(0.02f), s.L(0.14f), Paint::Linear(from, from + V{0, s.L(0.5f)}, Hex(0xFFF0A0), Hex(0xFF4010, 0.6f)));
        Glow(s.c, breath, s.L(0.03f), Hex(0xFF6010), 1);
        s.c.Composite(breath, 0, 0, 1, Blend::Add);
    }
    for (int i = 0; i < 40; ++i) GlowAt(s.c, s.P(rng.Uniform(0, 1), rng.Uniform(0.1f, 0.8f)), s.L(rng.Uniform(0.004f, 0.012f)), Hex(0xFFB040), 1);
}

void Roar(Scene& s) {  // 25: the shattering roar
    Sky(s, {{0, Hex(0x0A1030)}, {1, Hex(0x1A2A5A)}});
    Canvas fig = s.Blank();
    Dragon d;
    d.body = s.P(0.22f, 0.65f);
    d.size = s.L(0.3f);
    d.scale = Hex(0x8A3A1A);
    d.belly = Hex(0xE0A060);
    d.wing = Hex(0x5A2010);
    d.neckLift = 0.3f;
    d.wingLift = 0.6f;
    const DragonPoints p = DrawDragon(fig, d);
    LightFigure(fig, {1, -0.2f}, Hex(0xFFD0A0), s.L(0.012f), 0.4f);
    Place(s, fig);
    // The shockwave rings.
    for (int i = 0; i < 4; ++i) {
        // Radii of 0.12, 0.24, 0.36 and 0.48 of the height, with opacity falling from 0.8 to 0.35,
        // so the wave weakens as it spreads.
        const float r = s.L(0.12f + 0.12f * float(i));
        Path arc;
        arc.AddSector(p.mouth, r + s.L(0.01f), -50, 50);
        std::vector<V> inner;
        for (int k = 0; k <= 20; ++k) inner.push_back(p.mouth + Dir(-50 + 5.0f * float(k)) * (r - s.L(0.01f)));
        Canvas ring = s.Blank();
        ring.Fill(arc, Hex(0xFFE0B0, 0.8f - 0.15f * float(i)));
        // Erases the inside of the sector to leave a band of 0.02 of the height. The eraser
        // reaches one degree further on both sides, so no thin line remains along the straight
        // edges.
        ring.Fill(Path().AddSector(p.mouth, r - s.L(0.01f), -51, 51), Color::White(), Blend::Erase);
        Glow(s.c, ring, s.L(0.01f), Hex(0xFF9040), 1);
        s.c.Composite(ring, 0, 0, 1, Blend::Add);
    }
    // The face-down card shattering into shards.
    const V c = s.P(0.78f, 0.45f);
    GlowAt(s.c, c, s.L(0.3f), Hex(0xFFB060), 0.9f);
    Rng rng(25);
    for (int i = 0; i < 16; ++i) {
        const V q = c + V{s.L(rng.Uniform(-0.15f, 0.2f)), s.L(rng.Uniform(-0.25f, 0.25f))};
        // One angle and size for the shard, used by both fill and outline below; the three corners
        // must be the same in the two calls.
        const float a = rng.Uniform(0, 360), sz = s.L(rng.Uniform(0.02f, 0.05f));
        Canvas shard = s.Blank();
        shard.Fill(Path().AddPolygon({q + Rot({-sz, 0}, a), q + Rot({sz * 0.3f, -sz}, a), q + Rot({sz, sz * 0.4f}, a)}),
                   Paint::Linear(q - V{sz, sz}, q + V{sz, sz}, Hex(0x5A3A8A), Hex(0x1A1040)));
        shard.Outline(Path().AddPolygon({q + Rot({-sz, 0}, a), q + Rot({sz * 0.3f, -sz}, a), q + Rot({sz, sz * 0.4f}, a)}), s.L(0.003f), Paint::Solid(Hex(0xE8C060)));
        s.c.Composite(shard);
    }
    Sparkle(s.c, c, s.L(0.08f), Hex(0xFFFFFF));
}

void WingBarrier(Scene& s) {  // 26: the wing-membrane barrier
    Sky(s, {{0, Hex(0x1A2A20)}, {1, Hex(0x3A4A30)}});
    Canvas fig = s.Blank();
    Dragon d;
    d.body = s.P(0.28f, 0.66f);
    d.size = s.L(0.28f);
    d.scale = Hex(0x3A7A4A);
    d.belly = Hex(0xD8E8B0);
    d.wing = Hex(0x70B070);
    d.neckLift = 0.4f;
    d.wingLift = 0.6f;
    d.jawOpen = false;
    DrawDragon(fig, d);
    LightFigure(fig, {1, -0.4f}, Hex(0xE0FFD0), s.L(0.012f), 0.4f);
    Place(s, fig);
    // The translucent barrier of wing membranes.
    const V o = s.P(0.62f, 0.55f);
    Canvas bar = s.Blank();
    for (int i = 0; i < 5; ++i) {
        // Ribs at -70, -35, 0, 35 and 70 degrees. Each membrane runs from its own rib tip to 35
        // degrees further, which is where the next rib stands, so the five join into one fan.
        const float a = -70 + 35 * float(i);
        Path m;
        const V tip = o + Dir(a) * s.L(0.42f);
        m.MoveTo(o);
        m.QuadTo(o + Dir(a - 20) * s.L(0.3f), tip);
        m.QuadTo(o + Dir(a + 22) * s.L(0.25f), o + Dir(a + 35) * s.L(0.4f));
        m.Close();
        bar.Fill(m, Paint::Radial(o, s.L(0.45f), {{0, Hex(0xE0FFD0, 0.15f)}, {1, Hex(0xB0FF90, 0.55f)}}));
        bar.Stroke({o, tip}, s.L(0.006f), Paint::Solid(Hex(0xF0E0A0, 0.9f)));
    }
    Glow(s.c, bar, s.L(0.02f), Hex(0xA0FF80), 0.8f);
    s.c.Composite(bar, 0, 0, 1, Blend::Screen);
    // The blocked sword strike.
    const V hit = o + V{s.L(0.2f), -s.L(0.05f)};
    s.c.StrokeTapered({hit + V{s.L(0.25f), -s.L(0.3f)}, hit}, s.L(0.03f), s.L(0.02f), Paint::Linear(hit, hit + V{s.L(0.25f), -s.L(0.3f)}, Hex(0xF0F4FF), Hex(0x8A90A0)));
    s.c.Stroke({hit + V{s.L(0.2f), -s.L(0.28f)}, hit + V{s.L(0.26f), -s.L(0.22f)}}, s.L(0.02f), Paint::Solid(Hex(0xC8A040)));
    Sparkle(s.c, hit, s.L(0.1f), Hex(0xFFF8C0));
}

void ScaleStorm(Scene& s) {  // 27: the dragon-scale counter
    Sky(s, {{0, Hex(0x08202A)}, {0.6f, Hex(0x1A2A30)}, {1, Hex(0x3A1410)}});
    Ridge(s, 1.0f, 0.12f, 4, Paint::Solid(Hex(0x140C0C)), 271, 0.5f);
    Rng rng(27);
    // Both the beast and the flying pieces use this point, so the pieces keep aiming at it if it
    // is moved.
    const V enemy = s.P(0.76f, 0.3f);
    // The enemy: a horned, armoured beast looming in the dark, lit from below by the storm.
    Canvas foe = s.Blank();
    Path body;
    body.AddEllipse(enemy + V{0, s.L(0.06f)}, s.L(0.17f), s.L(0.19f));
    foe.Fill(body, Paint::Linear(enemy - V{0, s.L(0.2f)}, enemy + V{0, s.L(0.25f)}, Hex(0x3A4448), Hex(0x0A0E10)));
    foe.Fill(Path().AddEllipse(enemy + V{-s.L(0.02f), -s.L(0.1f)}, s.L(0.09f), s.L(0.07f)), Hex(0x2A3236));
    for (int side = -1; side <= 1; side += 2)
        foe.StrokeTapered(QuadPoints(enemy + V{float(side) * s.L(0.06f), -s.L(0.14f)}, enemy + V{float(side) * s.L(0.16f), -s.L(0.22f)},
                                     enemy + V{float(side) * s.L(0.12f), -s.L(0.32f)}),
                          s.L(0.035f), s.L(0.004f), Paint::Solid(Hex(0x5A5048)));
    for (int e = 0; e < 2; ++e) {
        const V ep = enemy + V{-s.L(0.05f) + s.L(0.06f) * float(e), -s.L(0.1f)};
        GlowAt(foe, ep, s.L(0.03f), Hex(0xFF3020), 1);
        foe.Fill(Path().AddEllipse(ep, s.L(0.014f), s.L(0.007f)), Hex(0xFFD0A0));
    }
    // The rim faces left and down, toward the burst in the lower left corner.
    RimLight(foe, {-1, 0.6f}, s.L(0.012f), Hex(0x60E0D0), 1);
    Place(s, foe);
    // Where the scales burst up from.
    const V burst = s.P(0.2f, 0.92f);
    GlowAt(s.c, burst, s.L(0.45f), Hex(0xFF5030), 0.8f);
    // Scales flying up and turning into blades aimed at the enemy.
    for (int i = 0; i < 26; ++i) {
        const float t = rng.Uniform(0, 1);
        // The pieces cover only the first three quarters of the way to the enemy, before the
        // random scatter, so the beast stays largely visible.
        const V q = Lerp(burst, enemy, t * 0.75f) + V{s.L(rng.Uniform(-0.2f, 0.2f)), s.L(rng.Uniform(-0.12f, 0.12f))};
        // Each piece gets its own direction from where it actually is, so scattered pieces
        // converge on the enemy instead of flying in parallel.
        const V to = Norm(enemy - q);
        const float ang = std::atan2(to.y, to.x) * 180 / kPi;
        const float sz = s.L(rng.Uniform(0.03f, 0.055f));
        Canvas piece = s.Blank();
        // The position along the way also decides the form: near the burst a piece is still a
        // curved scale, past 0.35 it has become a blade. The blade's point lies 2.4 sizes ahead
        // and its trail reaches 4 sizes back.
        if (t > 0.35f) {
            piece.Fill(Path().AddPolygon({q + Rot({sz * 2.4f, 0}, ang), q + Rot({-sz, -sz * 0.45f}, ang), q + Rot({-sz * 0.6f, 0}, ang),
                                          q + Rot({-sz, sz * 0.45f}, ang)}),
                       Paint::Linear(q - to * sz, q + to * (sz * 2), Hex(0xB04028), Hex(0xFFE8C8)));
            piece.StrokeTapered({q - to * (sz * 4), q - to * sz}, s.L(0.001f), s.L(0.01f), Paint::Solid(Hex(0xFF8050, 0.7f)));
        } else {
            Path sc;
            sc.MoveTo(q + Rot({0, -sz}, ang));
            sc.QuadTo(q + Rot({sz * 1.1f, 0}, ang), q + Rot({0, sz}, ang));
            sc.QuadTo(q + Rot({-sz * 0.6f, 0}, ang), q + Rot({0, -sz}, ang));
            piece.Fill(sc, Paint::Linear(q - V{0, sz}, q + V{0, sz}, Hex(0xE83040), Hex(0x6A0A14)));
            piece.Stroke({q + Rot({-sz * 0.3f, -sz * 0.6f}, ang), q + Rot({sz * 0.6f, 0}, ang)}, s.L(0.004f), Paint::Solid(Hex(0xD8A060)));
        }
        Bevel(piece, s.L(0.008f), 0.7f, 225);
        Glow(s.c, piece, s.L(0.012f), Hex(0xFF6030), 0.7f);
        s.c.Composite(piece);
    }
    for (int i = 0; i < 20; ++i) GlowAt(s.c, Lerp(burst, enemy, rng.Uniform(0, 0.9f)) + V{s.L(rng.Uniform(-0.2f, 0.2f)), s.L(rng.Uniform(-0.15f, 0.15f))}, s.L(rng.Uniform(0.005f, 0.012f)), Hex(0xFFB080), 1);
}

}  // namespace

// Expects a canvas that already has the size of the art window; the scene scales to it. The
// vignette and grain come last, so they also cover the fallback picture.
void DrawCardScene(Canvas& art, const script::CardInfo& card) {
    Scene s(art);
    using Fn = void (*)(Scene&);
    // The position in the table is the card's index, matching the numbers beside the scene
    // functions. Inserting or reordering an entry gives other cards the wrong picture; a new
    // card's scene belongs at the end.
    static const Fn scenes[] = {Sage,   Whirlwind, Shadow,    Lotus,     Water,       Library, Forest,
                                FallingStar, Boulder, CrystalBall, Ritual, ReturnGate, StarDome, Curse,
                                Emperor, Venom,  SteelHorn, Gale,      Drake,       Raptor,  Cave,
                                SeaDragon, Lantern, Egg,  Doomfire,  Roar,        WingBarrier, ScaleStorm};
    // A negative index or one of 28 and above takes the fallback instead of reading outside the
    // table. The size is converted to int so that a negative index is compared as a signed number.
    if (card.index >= 0 && card.index < int(std::size(scenes))) {
        scenes[card.index](s);
    } else {
        Sky(s, {{0, Hex(0x1A1A2A)}, {1, Hex(0x303048)}});
        MagicCircle(art, s.P(0.5f, 0.5f), s.L(0.35f), 1, Hex(0x8090C0), Hex(0x404880), 6, 1);
    }
    // Darker corners pull the eye to the middle of the picture.
    art.FillAll(Paint::Radial({s.w * 0.5f, s.h * 0.45f}, s.w * 0.8f, {{0, Color(0, 0, 0, 0)}, {0.6f, Color(0, 0, 0, 0.05f)}, {1, Color(0, 0, 0, 0.45f)}}));
    // A touch of film grain so flat gradients do not band.
    art.FillAll(Paint::Custom([](float x, float y) {
                    // Hashes the pixel position and takes the low eight bits as a grey from 0 to
                    // 1. The grain is thus the same on each run, and at 3.5% opacity a fully white
                    // or black grain moves a channel by at most about 9 of 255 steps.
                    const float n = float(Hash(uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u) & 255) / 255.0f;
                    return Color(n, n, n, 0.035f);
                }),
                Blend::Normal);
}

}  // namespace art
