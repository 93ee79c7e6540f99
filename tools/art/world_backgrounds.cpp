// Full-screen backgrounds (title, the two duel themes) and the title logo.
#include <cmath>

#include "tools/art/world.h"
#include "tools/art/world_extra.h"

namespace art {

using namespace wx;

namespace {

// Paints three 720 by 1280 backgrounds and one smaller logo entirely from code, and hands each
// finished canvas to ctx.Save under its own name. A scene is built back to front on one canvas:
// sky and clouds first, then scenery, then lights, with vignette and grain as the last steps, so
// the order of calls is the order of depth. Pieces that need their own bevel, rim light, mask or
// opacity are drawn on a scratch canvas and then composited. Noise and random placement use seeds
// fixed in the code, so changing a seed, or the number or order of random draws, moves details in
// the picture.
constexpr int W = 720, H = 1280;

void VerticalGradient(Canvas& c, std::vector<Stop> stops) {
    // Stop positions are fractions of the canvas height: on a 1280 pixel canvas a stop at 0.25
    // lands at y = 320.
    c.FillAll(Paint::Linear({0, 0}, {0, float(c.Height())}, std::move(stops)));
}

// Darkens toward the corners.
void Vignette(Canvas& c, float strength, Color tone = Color(0, 0, 0, 1)) {
    const float cx = float(c.Width()) * 0.5f, cy = float(c.Height()) * 0.5f;
    // On a 720 by 1280 canvas the radii are 522 and 768. The middle of a side edge lies at 360 /
    // 522 = 0.69, about 31% of the way from the clear zone to full strength, while a corner lies
    // at about 1.08, beyond the last stop.
    c.FillAll(Paint::Radial({cx, cy}, cx * 1.45f, cy * 1.2f,
                            {{0.0f, WithAlpha(tone, 0)}, {0.55f, WithAlpha(tone, 0)}, {1.0f, WithAlpha(tone, strength)}}));
}

// Clouds of light: two noise layers mixed between two colours, added.
// With fadeFrom != fadeTo the clouds fade out across x from fadeFrom (full) to fadeTo (none).
void Nebula(Canvas& c, Rect area, float scale, Color a, Color b, float strength, uint32_t seed, float fadeFrom = 0,
            float fadeTo = 0) {
    // The scratch canvas has the size of c, so the paint's x and y are the same coordinates that
    // area and the fade limits use.
    Canvas n(c.Width(), c.Height());
    Path p;
    p.AddRect(area);
    n.Fill(p, Paint::Custom([=](float x, float y) {
        const float v = FractalNoise(x / scale, y / scale, seed, 5);
        // The colour noise has its own seed, scale and offset, so the hue varies independently of
        // the cloud's density.
        const float m = FractalNoise(x / (scale * 0.7f) + 11.0f, y / (scale * 0.7f), seed + 7, 3);
        // Noise of 0.42 or less leaves the sky clear, and about 0.84 gives full density. Squaring
        // k below keeps the edges thin: v = 0.62 gives k = 0.48, but a density of only 0.23.
        const float k = Clamp01((v - 0.42f) * 2.4f);
        float f = 1;
        // Equal limits, the default, skip the fade and also avoid a division by zero.
        if (fadeFrom != fadeTo) {
            // The division works in both directions. With fadeFrom 520 and fadeTo 200, x = 600
            // gives -0.25, clamped to 0 and thus full strength, and x = 360 gives 0.5 and half
            // strength.
            const float t = Clamp01((x - fadeFrom) / (fadeTo - fadeFrom));
            f = 1 - t * t * (3 - 2 * t);
        }
        return WithAlpha(Mix(a, b, Clamp01(m * 1.6f - 0.3f)), k * k * strength * f);
    }));
    c.Composite(n, 0, 0, 1, Blend::Add);
}

// A squashed copy of a magic circle lying on the floor.
void FloorCircle(Canvas& c, Vec2 centre, float r, float squash, const CircleStyle& s, float opacity) {
    // The square is 2.2 radii wide, which leaves a tenth of the radius on each side for glow
    // outside the ring. For r = 300 it is 660 pixels wide with a margin of 30.
    const int size = int(r * 2.2f);
    Canvas m(size, size);
    MagicCircle(m, {float(size) * 0.5f, float(size) * 0.5f}, r, s);
    // Read from right to left: the image centre moves to the origin, is squashed there, then moves
    // to its place. Squashing after the final move would also scale centre.y and shift the circle
    // up the canvas.
    const Affine to = Affine::Translate(centre.x, centre.y) * Affine::Scale(1, squash) *
                      Affine::Translate(-float(size) * 0.5f, -float(size) * 0.5f);
    c.DrawImage(m, to, opacity, Blend::Add);
}

// A rocky outline: each edge of the polygon split into steps with random offsets.
std::vector<Vec2> Jagged(const std::vector<Vec2>& pts, float rough, uint32_t seed) {
    Rng rng(seed);
    std::vector<Vec2> out;
    for (size_t i = 0; i < pts.size(); ++i) {
        // The index wraps, so the points are treated as a closed ring and the edge from the last
        // point back to the first is roughened too.
        const Vec2 a = pts[i], b = pts[(i + 1) % pts.size()];
        // Steps are about 14 pixels long, so an edge of 100 pixels gets 7. The minimum of 1 makes
        // a very short edge still contribute its starting point.
        const int n = std::max(1, int(Length(b - a) / 14));
        for (int k = 0; k < n; ++k) {
            Vec2 q = Lerp(a, b, float(k) / float(n));
            // Step 0 is the original corner and stays exact; the points between corners move by up
            // to rough on each axis. The braces fix the order of the two random draws, x before y.
            if (k > 0) q = q + Vec2{rng.Uniform(-rough, rough), rng.Uniform(-rough, rough)};
            out.push_back(q);
        }
    }
    return out;
}

// Pointed-arch outline: from the left foot up to the apex and down to the right foot.
std::vector<Vec2> PointedArch(float x0, float x1, float footY, float apexY) {
    const float mid = (x0 + x1) * 0.5f;
    // The first control point lies straight above the foot, so the side starts out vertical. For
    // feet at 96 and 624, footY 330 and apexY 24, the control points are (96, 161.7) and about
    // (265, 64), with the apex at (360, 24).
    auto l = CubicPoints({x0, footY}, {x0, footY - (footY - apexY) * 0.55f}, {mid - (x1 - x0) * 0.18f, apexY + 40},
                         {mid, apexY}, 30);
    auto r = CubicPoints({mid, apexY}, {mid + (x1 - x0) * 0.18f, apexY + 40}, {x1, footY - (footY - apexY) * 0.55f},
                         {x1, footY}, 30);
    // The right half starts at the apex, which the left half already ends with, so its first point
    // is skipped.
    l.insert(l.end(), r.begin() + 1, r.end());
    return l;
}

Paint StoneTexture(Color dark, Color light, float scale, uint32_t seed) {
    // The lambda captures by value because the paint is used after this function has returned.
    // Squaring the ridge noise weakens its low values, so mainly the strong ridges show as lighter
    // veins.
    return Paint::Custom([=](float x, float y) {
        const float n = FractalNoise(x / scale, y / scale, seed, 4);
        const float v = RidgeNoise(x / (scale * 1.7f), y / (scale * 1.7f), seed + 3, 3);
        return Mix(dark, light, Clamp01(n * 0.8f + v * v * 0.35f - 0.15f));
    });
}

// Bookshelf tower along one side: a dark case with rows of dim coloured book spines.
void Bookshelf(Canvas& c, float x0, float x1, float top, float bottom, uint32_t seed) {
    Rng rng(seed);
    Path body;
    body.AddRect({x0, top, x1 - x0, bottom - top});
    c.Fill(body, Paint::Linear({x0, 0}, {x1, 0}, Hex(0x0b0718), Hex(0x160e2c)));
    const Color spines[] = {Hex(0x3b1f5c), Hex(0x1e3a5a), Hex(0x5a1e2e), Hex(0x24463c), Hex(0x4a3a1c), Hex(0x2c2456)};
    // Rows are 64 pixels apart and a row is started only if 56 pixels remain. For top 250 and
    // bottom 1280 the rows start at 264 and end with the one at 1160, since 1224 + 56 is no longer
    // below 1280.
    for (float y = top + 14; y + 56 < bottom; y += 64) {
        float x = x0 + 6;
        while (x < x1 - 8) {
            const float w = rng.Uniform(5, 11), h = rng.Uniform(36, 50);
            // The last book is cut to end 6 pixels before x1. The loop condition guarantees that
            // more than 2 pixels remain, so the width stays positive.
            const float ww = std::min(w, x1 - 6 - x);
            Path b;
            // Books stand on the shelf line at y + 52 and vary at the top, so h is subtracted
            // there.
            b.AddRect({x, y + 52 - h, ww, h});
            // The argument of Int has to match the number of entries in spines.
            const Color col = spines[rng.Int(6)];
            c.Fill(b, Paint::Linear({x, 0}, {x + ww, 0}, Lighten(col, 0.15f), Darken(col, 0.4f)), Blend::Normal, 0.85f);
            if (rng.Int(3) == 0) {
                Path band;
                band.AddRect({x, y + 52 - h + 6, ww, 2});
                c.Fill(band, WithAlpha(Hex(0xc9a050), 0.6f));
            }
            // The step uses the untrimmed width, so a trimmed book carries x past the limit and
            // ends the row.
            x += w + 1;
        }
        Path shelf;
        shelf.AddRect({x0, y + 52, x1 - x0, 7});
        c.Fill(shelf, Paint::Linear({0, y + 52}, {0, y + 59}, Hex(0x3a2a50), Hex(0x0a0614)));
    }
    // Edge trim facing the room.
    const float ex = x0 < 1 ? x1 : x0;
    // ex is 62 for the tower from 0 to 62, and 658 for the one from 658 to 720. The choice relies
    // on the left tower starting at x = 0.
    c.Stroke({{ex, top}, {ex, bottom}}, 3, Paint::Solid(WithAlpha(Hex(0xb88a3a), 0.7f)));
}

// The moon, its rays and the large circle go down before the stone wall and the bookshelves, which
// then cover whatever reaches beyond the arched opening. Moving them later would put light on top
// of the masonry.
void DrawDuel0(ArtContext& ctx) {
    Canvas c(W, H);
    VerticalGradient(c, {{0.0f, Hex(0x05071c)}, {0.25f, Hex(0x0f0e38)}, {0.55f, Hex(0x1c1250)},
                         {0.85f, Hex(0x0e0a2c)}, {1.0f, Hex(0x080616)}});
    Nebula(c, {0, 0, float(W), float(H)}, 260, Hex(0x6a2ab0), Hex(0x1a8aa8), 0.55f, 101);
    StarField(c, {0, 0, float(W), float(H)}, 9, 202, Hex(0xbcd4ff), 2.0f);
    // Moon behind the arched window.
    const Vec2 moon{470, 150};
    GlowSpot(c, moon, 260, Hex(0x7a9cff), 0.45f);
    Path m;
    m.AddCircle(moon, 52);
    c.Fill(m, Paint::Custom([moon](float x, float y) {
        const float n = FractalNoise(x / 14, y / 14, 55, 4);
        // The shading is measured from a point 14 pixels left of and 12 above the moon's centre,
        // so the disc darkens toward the lower right. The farthest rim point is about 52 + 18.4
        // pixels away, which brings d to about 1.
        const float d = std::sqrt((x - moon.x + 14) * (x - moon.x + 14) + (y - moon.y + 12) * (y - moon.y + 12)) / 70;
        return Mix(Hex(0xfaf6ff), Hex(0x9aa8d8), Clamp01(n * 0.6f + d * 0.5f));
    }));
    LightRays(c, moon, 95, 150, 14, 900, Color(0.55f, 0.65f, 1, 0.12f), 9, 6);

    // A giant faint circle behind the field.
    CircleStyle big;
    big.line = Color(0.55f, 0.6f, 1, 1);
    big.glow = Color(0.35f, 0.3f, 0.9f, 1);
    big.runes = 28;
    big.seed = 5;
    big.lineWidth = 3;
    big.glowStrength = 0.7f;
    // The circle gets its own canvas so that the 0.3 opacity applies to the finished drawing, glow
    // included.
    Canvas circle(W, H);
    MagicCircle(circle, {360, 690}, 330, big);
    c.Composite(circle, 0, 0, 0.3f, Blend::Add);

    // Stone arch framing the top, with gold trim and runes.
    Path arch;
    std::vector<Vec2> a = PointedArch(96, 624, 330, 24);
    std::vector<Vec2> outer{{0, 330}, {0, 0}, {float(W), 0}, {float(W), 330}};
    std::vector<Vec2> poly = outer;
    // The arch is added backwards, from its right foot, to continue from the outer corner at (720,
    // 330). The result is one outline of the wall around the opening; in forward order it would
    // run along y = 330 twice and wind around the opening in the same direction as the outer edge.
    for (auto it = a.rbegin(); it != a.rend(); ++it) poly.push_back(*it);
    arch.AddPolygon(poly);
    c.Fill(arch, StoneTexture(Hex(0x0c0a22), Hex(0x2a2452), 40, 303));
    Canvas trim(W, H);
    // The metal box is the arch's own extent: 96 to 624 is 528 wide and 24 to 330 is 306 high.
    trim.Stroke(a, 7, MetalPaint({96, 24, 528, 306}, kGold, 0));
    trim.Stroke(PointedArch(112, 608, 330, 46), 2, Paint::Solid(WithAlpha(Hex(0xd9b060), 0.8f)));
    Bevel(trim, 2, 0.8f);
    // The shadow goes onto c before the trim, so that the gold lies over it. The trim must already
    // be bevelled and complete here, because its canvas supplies the shadow's shape.
    DropShadow(c, trim, 0, 3, 4, Color(0, 0, 0, 0.8f));
    c.Composite(trim);
    RuneRow(c, {150, 60}, {300, 20}, 12, 6, 71, Paint::Solid(Color(0.5f, 0.85f, 1, 0.55f)), 1.6f);
    RuneRow(c, {420, 20}, {570, 60}, 12, 6, 91, Paint::Solid(Color(0.5f, 0.85f, 1, 0.55f)), 1.6f);

    // Bookshelf towers on both sides, full height.
    Bookshelf(c, 0, 62, 250, float(H), 11);
    // Both towers begin 80 pixels above the wall's lower edge at y = 330 and are painted after it,
    // so wall and shelves overlap without a gap.
    Bookshelf(c, 658, float(W), 250, float(H), 12);
    // Floating candles and orbs.
    Rng rng(4);
    for (int i = 0; i < 9; ++i) {
        // Even indices go to the left column and odd ones to the right, giving five and four
        // lights, and the middle of the field stays free. Indices 0, 3 and 6 are blue, the others
        // warm.
        const Vec2 p{i % 2 == 0 ? rng.Uniform(80, 170) : rng.Uniform(550, 640), rng.Uniform(250, 1150)};
        GlowSpot(c, p, rng.Uniform(26, 44), i % 3 == 0 ? Hex(0x6ad8ff) : Hex(0xffc070), 0.55f);
        Path core;
        core.AddCircle(p, 2.5f);
        c.Fill(core, Hex(0xfff2d0), Blend::Add);
    }

    // Floor at the bottom: polished dark stone with a glowing circle.
    Path floor;
    floor.AddRect({0, 1090, float(W), 190});
    // The floor starts fully transparent at y = 1090, so no hard line shows where it meets the
    // scene.
    c.Fill(floor, Paint::Linear({0, 1090}, {0, float(H)}, Hex(0x120c30, 0.0f), Hex(0x0a0820, 0.9f)));
    // The copy keeps the rune count and line width of big, so changing those above changes the
    // floor circle as well.
    CircleStyle fl = big;
    fl.line = Color(0.6f, 0.85f, 1, 1);
    fl.glow = Color(0.2f, 0.6f, 1, 1);
    fl.seed = 8;
    fl.glowStrength = 1.0f;
    // A radius of 300 squashed by 0.28 reaches 84 pixels up and down, from y = 1106 to 1274, which
    // stays within the floor.
    FloorCircle(c, {360, 1190}, 300, 0.28f, fl, 0.8f);
    GlowSpot(c, {360, 1190}, 300, Hex(0x3a60ff), 0.25f);

    // Vignette and grain come after everything else so that they treat the whole picture alike.
    Vignette(c, 0.75f, Hex(0x020010));
    Grain(c, 2.5f, 0.08f, 17);
    ctx.Save("bg_duel_0", c);
}

// baseY moves the whole mountain up or down, while the x positions are fixed for a canvas 720
// wide. With baseY 230 the crater lies near y = 90, and ridge and cone have faded out by y = 650,
// so neither needs a visible base.
void Volcano(Canvas& c, float baseY, uint32_t seed) {
    Rng rng(seed);
    // Far ridge across the whole width, fading into the haze below.
    std::vector<Vec2> far{{0, baseY + 420}};
    // 48 steps of 15 pixels reach exactly x = 720, so the step count is tied to the canvas width.
    for (int i = 0; i <= 48; ++i) {
        const float x = float(i) * 15;
        // The second noise coordinate is constant, which makes this one slice through the noise.
        // Ridge values from 0 to 1 put the crest 10 to 80 pixels above baseY, matching the
        // gradient's start at baseY - 80.
        far.push_back({x, baseY - 10 - 70 * RidgeNoise(x / 140, 3, seed, 4)});
    }
    far.push_back({float(W), baseY + 420});
    Path f;
    f.AddPolygon(far);
    c.Fill(f, Paint::Linear({0, baseY - 80}, {0, baseY + 420},
                            {{0.0f, Hex(0x2e0c0c)}, {0.3f, Hex(0x1a0606, 0.95f)}, {1.0f, Hex(0x1a0606, 0.0f)}}));
    // The volcano: a rough cone with a notched crater.
    std::vector<Vec2> v{{40, baseY + 420}};
    auto left = Jagged({{40, baseY + 140}, {200, baseY - 40}, {300, baseY - 140}}, 5, seed + 1);
    v.insert(v.end(), left.begin(), left.end());
    v.insert(v.end(), {{300, baseY - 140}, {318, baseY - 128}, {340, baseY - 136}, {362, baseY - 126}, {384, baseY - 142}});
    auto right = Jagged({{384, baseY - 142}, {480, baseY - 40}, {680, baseY + 140}}, 5, seed + 2);
    v.insert(v.end(), right.begin(), right.end());
    v.push_back({680, baseY + 140});
    v.push_back({680, baseY + 420});
    Path vp;
    vp.AddPolygon(v);
    Canvas cone(W, H);
    cone.Fill(vp, Paint::Linear({0, baseY - 150}, {0, baseY + 420},
                                {{0.0f, Hex(0x2a0c08)}, {0.4f, Hex(0x140404)}, {1.0f, Hex(0x140404, 0.0f)}}));
    // y grows downward, so the direction (0, -1) points up and the light catches the upper edges.
    // The cone is lit on its own canvas, where its outline is not yet mixed with the sky.
    RimLight(cone, cone, {0, -1}, 3, Hex(0xff6a20));
    c.Composite(cone);
    // Lava runs down the flanks.
    for (int i = 0; i < 6; ++i) {
        const float x = 342 + rng.Uniform(-40, 40);
        std::vector<Vec2> run{{x, baseY - 134}};
        float cx = x;
        for (int k = 1; k < 7; ++k) {
            // The side is chosen by the starting x and not by cx, so a run keeps its direction:
            // left of 342 a step moves by -19 to +1, otherwise by -1 to +19. Six steps of 26
            // pixels end at baseY + 22.
            cx += rng.Uniform(-10, 10) + (x < 342 ? -9.0f : 9.0f);
            run.push_back({cx, baseY - 134 + float(k) * 26});
        }
        Canvas l(c.Width(), c.Height());
        l.StrokeTapered(SmoothPoints(run, 4), 3.5f, 0.6f, Paint::Solid(Hex(0xffa030)));
        // The glow is laid down first and the bright core added over it. A canvas per run gives
        // each stream its own halo.
        Glow(c, l, 5, Hex(0xff4010), 1.0f);
        c.Composite(l, 0, 0, 0.85f, Blend::Add);
    }
    // Crater glow, a smoke column lit from beneath and a fountain of sparks.
    GlowSpot(c, {342, baseY - 140}, 260, Hex(0xff4a10), 0.7f);
    GlowSpot(c, {342, baseY - 136}, 60, Hex(0xffd080), 1.0f);
    Canvas plume(W, H);
    Path col;
    col.AddPolygon(SmoothPoints({{318, baseY - 136}, {290, baseY - 220}, {250, baseY - 330}, {300, baseY - 420},
                                 {420, baseY - 430}, {450, baseY - 330}, {400, baseY - 220}, {368, baseY - 136}},
                                6));
    plume.Fill(col, Paint::Custom([baseY](float x, float y) {
        const float n = FractalNoise(x / 40, y / 40, 606, 5);
        // t is 0 at the crater and 1 at 300 pixels above it. With baseY 230 the top of the canvas
        // is at t = 0.31, where the orange is already about half mixed into the dark smoke tone.
        const float t = Clamp01((baseY - 136 - y) / 300);
        const Color lit = Mix(Hex(0xff6a20), Hex(0x2a0c0a), Clamp01(t * 1.6f));
        return WithAlpha(Mix(lit, Hex(0x0a0404), n * 0.5f), Clamp01(n * 1.4f - 0.2f) * (1 - t * 0.6f));
    }));
    // Blurring the plume before compositing softens the polygon's edge without touching the
    // mountain behind it.
    plume.Blur(2);
    c.Composite(plume);
    for (int i = 0; i < 40; ++i) {
        // Negative angles point up because y grows downward, so the sparks fill a fan 60 degrees
        // to either side of vertical.
        const float a = rng.Uniform(-150, -30), r = rng.Uniform(20, 160);
        const Vec2 p = Polar({342, baseY - 140}, r, a);
        GlowSpot(c, p, rng.Uniform(4, 9), Hex(0xffa040), 0.9f);
    }
}

void DrawDuel1(ArtContext& ctx) {
    Canvas c(W, H);
    VerticalGradient(c, {{0.0f, Hex(0x0a0204)}, {0.2f, Hex(0x2a0608)}, {0.5f, Hex(0x3c0a08)}, {0.8f, Hex(0x240604)},
                         {1.0f, Hex(0x120302)}});
    // Smoke clouds lit from below.
    Nebula(c, {0, 0, float(W), float(H)}, 200, Hex(0xa02008), Hex(0xff7a20), 0.45f, 404);
    Canvas smoke(W, H);
    smoke.FillAll(Paint::Custom([](float x, float y) {
        const float n = FractalNoise(x / 150, y / 110, 77, 5);
        // Noise up to 0.45 leaves no smoke, and from 0.85 on the alpha stays at its peak of 0.7.
        return Color(0.05f, 0.02f, 0.02f, Clamp01((n - 0.45f) * 2.5f) * 0.7f);
    }));
    // Normal blending lets this dark layer cover parts of the bright clouds; adding it would only
    // lighten them.
    c.Composite(smoke);
    Volcano(c, 230, 12);

    // The dragon crest, faint and huge behind the field.
    Canvas crest(W, H);
    const Path dragon = DragonSilhouette({400, 980}, 520, -1);
    crest.Fill(dragon, Color(1, 0.35f, 0.1f, 1));
    Canvas rim(W, H);
    // The rim is taken from the crest before Tint changes that canvas. Keeping both apart lets the
    // body darken the scene while the edge is added faintly as light.
    RimLight(rim, crest, {0.6f, -0.8f}, 5, Color(1, 0.6f, 0.2f, 1));
    crest.Tint(Color(0.06f, 0.0f, 0.0f, 0.35f));
    c.Composite(crest);
    c.Composite(rim, 0, 0, 0.22f, Blend::Add);

    // Bronze scale pattern on the side walls.
    for (int side = 0; side < 2; ++side) {
        const float x0 = side == 0 ? 0.0f : 660.0f;
        Path wall;
        wall.AddRect({x0, 240, 60, 1040});
        // The two gradients mirror each other, so the lighter edge of either wall faces the field.
        c.Fill(wall, Paint::Linear({x0, 0}, {x0 + 60, 0}, side == 0 ? Hex(0x100404) : Hex(0x2a0a06),
                                   side == 0 ? Hex(0x2a0a06) : Hex(0x100404)));
        // Odd and even rows start 10 pixels apart, half the spacing of 20, like overlapping
        // scales: y = 250 gives row 11 with no shift, and y = 272 gives row 12, shifted by 10.
        for (float y = 250; y < float(H); y += 22)
            for (float x = x0 + (int(y / 22) % 2 ? 0.0f : 10.0f); x < x0 + 60; x += 20) {
                std::vector<Vec2> arc;
                // Eleven points from 0 to 180 degrees trace the lower half of a circle, since y
                // grows downward.
                for (int k = 0; k <= 10; ++k) arc.push_back(Polar({x + 10, y}, 10, float(k) * 18));
                c.Stroke(arc, 1.6f, Paint::Solid(WithAlpha(Hex(0xb06a30), 0.35f)));
            }
        const float ex = side == 0 ? 60.0f : 660.0f;
        c.Stroke({{ex, 240}, {ex, float(H)}}, 3, Paint::Solid(WithAlpha(Hex(0xc07a3a), 0.75f)));
    }

    // Lava field at the bottom: black basalt cut by glowing cracks.
    Path ground;
    ground.AddRect({0, 1080, float(W), 200});
    Canvas lava(W, H);
    lava.Fill(ground, Paint::Custom([](float x, float y) {
        const float t = Clamp01((y - 1080) / 120);
        const float r = RidgeNoise(x / 110, y / 60, 909, 4);
        // Ridges below 0.6 stay rock and those from 0.85 up are fully molten. Squaring crack for
        // the colour keeps yellow to the core: at 0.5 the lava colour is one quarter yellow, and
        // half of the result is still rock.
        const float crack = Clamp01((r - 0.6f) * 4.0f);
        const Color rock = Mix(Hex(0x1a0604), Hex(0x080202), FractalNoise(x / 20, y / 20, 5, 3));
        return WithAlpha(Mix(rock, Mix(Hex(0xff4a08), Hex(0xffd060), crack * crack), crack), t);
    }));
    c.Composite(lava);
    // The centre lies on the bottom edge, so just the upper half of the glow shows.
    GlowSpot(c, {360, 1280}, 420, Hex(0xff4010), 0.4f);
    Embers(c, {0, 200, float(W), 1080}, 140, 31, Hex(0xff7a20), 2.2f);

    Vignette(c, 0.8f, Hex(0x0a0000));
    Grain(c, 2.5f, 0.08f, 18);
    ctx.Save("bg_duel_1", c);
}

// Both figures' feet, heights and facings are set once and passed to the silhouette calls as well
// as to the helpers that locate staff tip, mouth and eye. All effects of the clash derive from
// those points, so the figures can be moved without retuning each light.
void DrawTitle(ArtContext& ctx) {
    Canvas c(W, H);
    // Sky: violet night on the left, burning dusk on the right.
    c.FillAll(Paint::Linear({0, 0}, {float(W), 0}, {{0.0f, Hex(0x12104a)}, {0.5f, Hex(0x3a1446)}, {1.0f, Hex(0x5a1010)}}));
    Canvas vert(W, H);
    vert.FillAll(Paint::Linear({0, 0}, {0, float(H)}, {{0.0f, Hex(0x020210, 0.9f)}, {0.35f, Hex(0x000000, 0.0f)},
                                                       {0.62f, Hex(0xff7a30, 0.18f)}, {1.0f, Hex(0x000000, 0.0f)}}));
    c.Composite(vert);
    Nebula(c, {0, 0, float(W), float(H)}, 220, Hex(0x5a3ad0), Hex(0x20a0d0), 0.6f, 501, 200, 520);
    // The limits are those of the blue clouds in reverse: blue is full up to x = 200 and red from
    // 520 on, and both stand at half strength at x = 360.
    Nebula(c, {0, 0, float(W), float(H)}, 220, Hex(0xd03010), Hex(0xffa040), 0.55f, 502, 520, 200);
    StarField(c, {0, 0, 420, 720}, 8, 61, Hex(0xc8d8ff), 2.2f);
    Embers(c, {380, 300, 340, 700}, 70, 62, Hex(0xff8a30), 2.0f);

    // Light rays from behind the logo.
    const Vec2 sun{360, 470};
    GlowSpot(c, sun, 520, Hex(0xffd9a0), 0.5f);
    LightRays(c, sun, 0, 360, 40, 900, Color(1, 0.85f, 0.6f, 0.16f), 44, 5);

    // Distant mountains, then the two cliffs.
    std::vector<Vec2> m{{0, 980}};
    for (int i = 0; i <= 36; ++i) {
        const float x = float(i) * 20;
        m.push_back({x, 860 - 90 * RidgeNoise(x / 160, 1, 808, 3)});
    }
    m.push_back({float(W), 980});
    Path mp;
    mp.AddPolygon(m);
    c.Fill(mp, Paint::Linear({0, 760}, {0, 980}, Hex(0x2a1840), Hex(0x10081c)));

    // The two figures on their cliffs, and the clash of their powers between them.
    const Vec2 mageFoot{168, 884}, dragonFoot{604, 876};
    const float mageH = 340, dragonH = 318;
    // These arguments must equal the ones given to MageSilhouette below, or the spark and
    // lightning would start away from the staff.
    const Vec2 tip = MageStaffTip(mageFoot, mageH, 1, true);
    const Vec2 mouth = DragonMouth(dragonFoot, dragonH, -1);
    // The meeting point is the midpoint of tip and mouth, moved 4 pixels right and 30 down.
    const Vec2 clash{(tip.x + mouth.x) * 0.5f + 4, (tip.y + mouth.y) * 0.5f + 30};
    Canvas blue(W, H), red(W, H);
    GlowSpot(blue, {clash.x - 70, clash.y}, 170, Hex(0x4a8aff), 0.9f);
    GlowSpot(red, {clash.x + 70, clash.y}, 170, Hex(0xff5a14), 0.9f);
    c.Composite(blue, 0, 0, 1, Blend::Add);
    c.Composite(red, 0, 0, 1, Blend::Add);

    Path cliffL;
    // The outline starts at x = -10 and is roughened by at most 9, so no gap can open at the
    // canvas edge. The right cliff does the same from 730.
    cliffL.AddPolygon(Jagged({{-10, 900}, {120, 878}, {230, 884}, {292, 915}, {312, 990}, {262, 1060}, {-10, 1090}}, 9, 7));
    Path cliffR;
    cliffR.AddPolygon(Jagged({{730, 872}, {620, 866}, {520, 878}, {450, 918}, {432, 995}, {480, 1060}, {730, 1090}}, 9, 8));
    Canvas sil(W, H);
    sil.Fill(cliffL, Hex(0x0a0614));
    sil.Fill(cliffR, Hex(0x140606));
    // The figures keep their own canvases because the rim lights below need each shape without the
    // cliffs.
    Canvas mageL(W, H), dragonL(W, H);
    mageL.Fill(MageSilhouette(mageFoot, mageH, 1, true), Hex(0x0a0820));
    dragonL.Fill(DragonSilhouette(dragonFoot, dragonH, -1), Hex(0x160608));
    sil.Composite(mageL);
    sil.Composite(dragonL);
    c.Composite(sil);
    // Rim lights follow the composite of sil, which would otherwise cover them. Their directions
    // point inward, so each figure is lit from the side of the clash.
    RimLight(c, mageL, {0.9f, -0.4f}, 4, Hex(0x8ab8ff));
    RimLight(c, dragonL, {-0.9f, -0.4f}, 5, Hex(0xffa050));
    FloorCircle(c, mageFoot, 120, 0.22f, CircleStyle{Color(0.7f, 0.85f, 1, 1), Color(0.3f, 0.5f, 1, 1), 6, 2, 14, 3, 2.5f, false, 1.0f}, 0.9f);
    GlowSpot(c, {dragonFoot.x, dragonFoot.y}, 140, Hex(0xff5010), 0.35f);
    // The offsets are fractions of the figure's height. At 340 the two eyes lie about 1.7 and 11.9
    // pixels right of the foot and 236 above it.
    for (float dx : {0.0f, 0.03f}) {
        const Vec2 eye{mageFoot.x + (0.005f + dx) * mageH, mageFoot.y - 0.695f * mageH};
        GlowSpot(c, eye, 8, Hex(0x6ae0ff), 1.0f);
    }
    GlowSpot(c, DragonEye(dragonFoot, dragonH, -1), 14, Hex(0xffc040), 1.0f);
    GlowSpot(c, DragonEye(dragonFoot, dragonH, -1), 5, Hex(0xffffff), 1.0f);

    GlowSpot(c, tip, 90, Hex(0x6aa8ff), 0.9f);
    Sparkle(c, tip, 26, Hex(0xbfe0ff), 1.0f);
    Lightning(c, tip, clash, 3.0f, 5, Color(0.9f, 0.95f, 1, 1), Color(0.3f, 0.5f, 1, 1), 3);
    GlowSpot(c, mouth, 70, Hex(0xff7a20), 0.9f);
    // Four jets with different seeds end at x offsets -8, 0, 8 and 16 and alternate 6 pixels above
    // and below the clash, which makes one ragged stream.
    for (int i = 0; i < 4; ++i)
        FlameJet(c, mouth, {clash.x + float(i - 1) * 8, clash.y + float(i % 2) * 12 - 6}, 34, 90 + uint32_t(i), 0.75f);
    Sparkle(c, clash, 60, Hex(0xfff0d0), 1.6f);
    GlowSpot(c, clash, 90, Hex(0xffffff), 0.9f);

    // The calm foreground where the prompt sits: dark rock fading to black.
    Path fg;
    fg.AddRect({0, 1000, float(W), 280});
    // The rock reaches 85% opacity at y = 1084, which hides the lower ends of the cliffs.
    c.Fill(fg, Paint::Linear({0, 1000}, {0, float(H)}, {{0.0f, Hex(0x06040c, 0.0f)}, {0.3f, Hex(0x06040c, 0.85f)},
                                                         {1.0f, Hex(0x020104, 1.0f)}}));
    GlowSpot(c, {360, 1062}, 240, Hex(0x8a5ad0), 0.18f);

    Vignette(c, 0.7f, Hex(0x020008));
    Grain(c, 2.5f, 0.07f, 19);
    ctx.Save("bg_title", c);
}

void DrawLogo(ArtContext& ctx) {
    const int w = 640, h = 300;
    Canvas c(w, h);
    // Without fonts the function returns before Save, so no title_logo is produced.
    if (!ctx.fonts) return;
    // Backing emblem: a crossed wand and blade behind the words, then a soft dark halo.
    Canvas emb(w, h);
    Path halo;
    halo.AddEllipse({320, 130}, 300, 110);
    c.Fill(halo, Paint::Radial({320, 130}, 300, 110, {{0.0f, Color(0.05f, 0.02f, 0.12f, 0.7f)}, {0.7f, Color(0.05f, 0.02f, 0.12f, 0.35f)},
                                                       {1.0f, Color(0, 0, 0, 0)}}));
    Path star;
    star.AddStar({320, 124}, 150, 38, 8, 0);
    emb.Fill(star, Paint::Radial({320, 124}, 150, {{0.0f, Color(1, 0.9f, 0.6f, 0.9f)}, {1.0f, Color(1, 0.6f, 0.2f, 0.0f)}}));
    c.Composite(emb, 0, 0, 0.7f, Blend::Add);
    Path ring;
    ring.AddRing({320, 124}, 118, 110);
    // The ring's outer radius of 118 around (320, 124) spans y = 6 to 242, which is the height of
    // the metal box.
    DrawMetal(c, ring, {200, 6, 240, 236}, kGold, 2, 3, 0.5f);
    RuneRing(c, {320, 124}, 100, 12, 18, 808, Paint::Solid(Color(1, 0.85f, 0.5f, 0.6f)), 1.4f);

    GoldText(c, *ctx.fonts, "카드 듀얼", {10, 40, 620, 160}, 124, kGold, Hex(0x2a0c02), 7, Color(1, 0.6f, 0.2f, 0.9f), 12);

    // Ribbon with the small word, folded ends.
    const float ry = 214, rh = 50;
    Path tails;
    // The fifth point pulls the outer end in to x = 168 and cuts the ribbon's notch. The inner end
    // at 200 runs 15 pixels under the main ribbon, which starts at 185 and is painted later.
    tails.AddPolygon({{150, ry + 10}, {200, ry + 10}, {200, ry + rh + 10}, {150, ry + rh + 10}, {168, ry + rh * 0.5f + 10}});
    tails.AddPolygon({{490, ry + 10}, {440, ry + 10}, {440, ry + rh + 10}, {490, ry + rh + 10}, {472, ry + rh * 0.5f + 10}});
    c.Fill(tails, Paint::Linear({0, ry}, {0, ry + rh + 10}, Hex(0x5a0a14), Hex(0x2a0408)));
    Path band;
    band.AddPolygon(SmoothPoints({{185, ry}, {320, ry - 8}, {455, ry}}, 8));
    std::vector<Vec2> pts = SmoothPoints({{185, ry}, {320, ry - 8}, {455, ry}}, 8);
    std::vector<Vec2> bottom = SmoothPoints({{455, ry + rh}, {320, ry + rh - 8}, {185, ry + rh}}, 8);
    // The upper edge runs left to right and the lower one right to left, so joining them gives a
    // closed outline that does not cross itself.
    pts.insert(pts.end(), bottom.begin(), bottom.end());
    Path rib;
    rib.AddPolygon(pts);
    Canvas rl(w, h);
    rl.Fill(rib, Paint::Linear({0, ry - 8}, {0, ry + rh}, {{0.0f, Hex(0xd0283a)}, {0.5f, Hex(0x98101e)}, {1.0f, Hex(0x600814)}}));
    Bevel(rl, 2, 0.6f);
    DropShadow(c, rl, 0, 3, 4, Color(0, 0, 0, 0.6f));
    c.Composite(rl);
    c.Stroke(SmoothPoints({{190, ry + 5}, {320, ry - 3}, {450, ry + 5}}, 8), 1.5f, Paint::Solid(WithAlpha(Hex(0xffd27a), 0.9f)));
    c.Stroke(SmoothPoints({{190, ry + rh - 5}, {320, ry + rh - 13}, {450, ry + rh - 5}}, 8), 1.5f,
             Paint::Solid(WithAlpha(Hex(0xffd27a), 0.9f)));
    TextStyle ts = Style(30, true, Hex(0xfff2d8), 2, Hex(0x400408));
    // The text box is raised by 6 pixels because the ribbon arches 8 pixels upward in the middle.
    DrawTextFit(c, *ctx.fonts, "튜토리얼", {190, ry - 6, 260, rh}, ts);
    Sparkle(c, {118, 70}, 18, Hex(0xfff0c0), 1.0f);
    Sparkle(c, {548, 168}, 14, Hex(0xfff0c0), 1.0f);
    Sparkle(c, {560, 52}, 9, Hex(0xfff0c0), 0.8f);
    ctx.Save("title_logo", c);
}

}  // namespace

// Each call works on its own canvas, so the order decides when the pictures are saved, not how
// they look.
void DrawWorldBackgrounds(ArtContext& ctx) {
    DrawTitle(ctx);
    DrawLogo(ctx);
    DrawDuel0(ctx);
    DrawDuel1(ctx);
}

}  // namespace art
