// Pictures with figures: the two cut-ins, the deck boxes and the guide's portrait.
#include <cmath>

#include "tools/art/world.h"
#include "tools/art/world_extra.h"

namespace art {

using namespace wx;

namespace {

// Top and bottom metal rails of a cut-in band.
void BandRails(Canvas& c, const Metal& m, Color glow) {
    const float w = float(c.Width()), h = float(c.Height());
    Canvas r(c.Width(), c.Height());
    // Each rail is 9 pixels of near black and 4 of metal, 13 in total. The cut-ins draw them last,
    // so they cover whatever crosses the top and bottom edges.
    Path rails;
    rails.AddRect({0, 0, w, 9});
    rails.AddRect({0, h - 9, w, 9});
    r.Fill(rails, Paint::Solid(Color(0.02f, 0.02f, 0.04f, 1)));
    Path top, bottom;
    top.AddRect({0, 9, w, 4});
    bottom.AddRect({0, h - 13, w, 4});
    r.Fill(top, MetalPaint({0, 9, w, 4}, m));
    r.Fill(bottom, MetalPaint({0, h - 13, w, 4}, m));
    Glow(c, r, 6, glow, 0.6f);
    c.Composite(r);
}

// Horizontal speed streaks over a band.
void Streaks(Canvas& c, int count, Color col, uint32_t seed) {
    // The fixed seed makes the streaks repeatable. Adding or reordering a random draw in the loop
    // changes all the streaks after it.
    Rng rng(seed);
    for (int i = 0; i < count; ++i) {
        // The margin of 14 keeps the streak lines clear of the 13 pixel rails, and starting as far
        // left as -200 lets some streaks enter from outside the picture.
        const float y = rng.Uniform(14, float(c.Height()) - 14), x = rng.Uniform(-200, float(c.Width()));
        const float len = rng.Uniform(120, 420);
        c.StrokeTapered({{x, y}, {x + len, y}}, 0.3f, rng.Uniform(1, 3.5f),
                        Paint::Solid(WithAlpha(col, col.a * rng.Uniform(0.3f, 1))), Blend::Add);
    }
}

// Scale pattern (rows of arcs) as a layer of lines.
void Scales(Canvas& c, Rect area, float size, Color col, float width) {
    // Rows are closer together than an arc is deep plus its gap, so they overlap like scales: with
    // size 16 the rows are 8.8 apart and the arcs have radius 8. Odd rows shift by half a scale.
    // The size must be above zero or the loops never advance.
    for (float y = area.y; y < area.Bottom(); y += size * 0.55f) {
        const float off = (int((y - area.y) / (size * 0.55f)) % 2) ? size * 0.5f : 0.0f;
        // Begins one scale early so a shifted row still reaches the left edge. Arcs therefore
        // spill outside the area, and both callers mask the result.
        for (float x = area.x - size + off; x < area.Right(); x += size) {
            std::vector<Vec2> arc;
            // Thirteen points, 15 degrees apart, trace the half circle from 0 to 180 degrees.
            for (int k = 0; k <= 12; ++k) arc.push_back(Polar({x + size * 0.5f, y}, size * 0.5f, float(k) * 15));
            c.Stroke(arc, width, Paint::Solid(col));
        }
    }
}

void DrawCutin0(ArtContext& ctx) {
    const int w = 720, h = 420;
    Canvas c(w, h);
    // The foot is 230 pixels below the bottom of the canvas, so the figure is cropped and seen
    // from the waist up or so; 650 - 580 puts the top of its height at y 70.
    const Vec2 foot{210, 650};
    const float height = 580;
    // Background, speed lines, rays and the star all centre on this point. It must be asked for
    // with the same arguments as MageSilhouette below, or the light would come away from the
    // staff.
    const Vec2 tip = MageStaffTip(foot, height, 1, true);
    c.FillAll(Paint::Radial(tip, 760, 560, {{0.0f, Hex(0x6a7aff)}, {0.18f, Hex(0x3a2aa8)}, {0.5f, Hex(0x1a0c58)}, {1.0f, Hex(0x060418)}}));
    StarField(c, c.Bounds(), 10, 71, Hex(0xc8dcff), 2.2f);
    SpeedLines(c, tip, 60, 900, 120, Color(0.8f, 0.85f, 1, 0.35f), 72, 5);
    // The spell: a great circle in front of the sage.
    CircleStyle s;
    s.line = Color(0.85f, 0.95f, 1, 1);
    s.glow = Color(0.35f, 0.6f, 1, 1);
    s.runes = 22;
    s.seed = 41;
    s.lineWidth = 3;
    // The circle is drawn round on its own layer first, then squeezed sideways to look turned away
    // from the viewer.
    Canvas circle(w, h);
    MagicCircle(circle, {540, 200}, 190, s);
    // Moves the centre to the origin, scales, and moves it back, so the centre stays at (540,
    // 200). A point at x 730 ends up at 540 + 0.55 * 190 = 644.5.
    c.DrawImage(circle, Affine::Translate(540, 200) * Affine::Scale(0.55f, 1) * Affine::Translate(-540, -200), 0.9f, Blend::Add);
    LightRays(c, tip, 0, 360, 30, 700, Color(0.75f, 0.85f, 1, 0.16f), 73, 4);

    // The sage: robe coloured by a gradient, stars woven in, rim light from the staff.
    const Path body = MageSilhouette(foot, height, 1, true);
    Canvas fig(w, h);
    Path dark;
    dark.AddEllipse({foot.x - 10, foot.y - 0.6f * height}, 230, 260);
    // Painted on the background, not on the figure: it dims the bright sky behind the robe so that
    // the outline stands out.
    c.Fill(dark, Paint::Radial({foot.x - 10, foot.y - 0.6f * height}, 230, 260,
                               {{0.0f, Color(0.02f, 0.0f, 0.08f, 0.75f)}, {1.0f, Color(0.02f, 0.0f, 0.08f, 0.0f)}}));
    fig.Fill(body, Paint::Linear({0, 60}, {0, 420}, {{0.0f, Hex(0x5a34b8)}, {0.45f, Hex(0x3a2088)}, {1.0f, Hex(0x1a0e48)}}));
    Canvas pattern(w, h);
    StarField(pattern, c.Bounds(), 18, 74, Hex(0xfff0c0), 1.4f);
    // Cuts the stars to the figure's shape, so they appear woven into the robe and not scattered
    // around it.
    pattern.MaskBy(fig);
    fig.Composite(pattern, 0, 0, 0.7f);
    // Gold trims: hat band and brim, cape edge.
    Canvas trim(w, h);
    // Positions on the figure are fractions of its height, measured up from the foot, so they
    // follow when the height changes. Here 650 - 0.735 * 580 gives y 223.7. They have to match the
    // proportions of the silhouette.
    const Vec2 brim{foot.x, foot.y - 0.735f * height};
    std::vector<Vec2> brimLine;
    for (int i = 0; i <= 40; ++i) brimLine.push_back(Polar(brim, 0.16f * height, 180 + float(i) * 180 / 40));
    Path brimE;
    brimE.AddEllipse(brim, 0.16f * height, 0.025f * height, -6);
    trim.Outline(brimE, 4, MetalPaint({brim.x - 90, brim.y - 20, 180, 40}, kGold));
    trim.Stroke({{foot.x - 0.07f * height, foot.y - 0.77f * height}, {foot.x + 0.06f * height, foot.y - 0.765f * height}}, 9,
                MetalPaint({foot.x - 50, foot.y - 0.8f * height, 100, 30}, kGold));
    Canvas hem(w, h);
    // A full sheet of gold, reduced by the mask on the next line to a narrow band along the
    // figure's edge.
    hem.FillAll(MetalPaint({0, 60, float(w), 360}, kGold, 60));
    hem.MaskBy(InnerEdge(fig, 5));
    trim.Composite(hem);
    // Trims whatever the brim and hat band leave outside the silhouette. It comes before the bevel
    // so that the bevel follows the final edges.
    trim.MaskBy(fig);
    Bevel(trim, 1.5f, 0.7f);
    fig.Composite(trim);
    // Beard and the shadowed face with glowing eyes.
    Path beard;
    beard.AddPolygon(SmoothPoints({{foot.x - 0.025f * height, foot.y - 0.672f * height},
                                   {foot.x + 0.065f * height, foot.y - 0.665f * height},
                                   {foot.x + 0.055f * height, foot.y - 0.58f * height},
                                   {foot.x + 0.02f * height, foot.y - 0.5f * height},
                                   {foot.x - 0.01f * height, foot.y - 0.58f * height}},
                                  5));
    fig.Fill(beard, Paint::Linear({0, foot.y - 0.67f * height}, {0, foot.y - 0.5f * height}, Hex(0xf4f0ff), Hex(0x9a98c8)));
    Canvas light(w, h);
    // Derived from the finished figure but kept apart, because it is added to the picture as light
    // after the figure itself is in place.
    RimLight(light, fig, {0.75f, -0.66f}, 10, Hex(0xb0e0ff));
    DropShadow(c, fig, -10, 6, 10, Color(0, 0, 0.05f, 0.6f));
    c.Composite(fig);
    c.Composite(light, 0, 0, 1, Blend::Add);
    // The offsets place the eyes at about x 207 and 233, to either side of a point right of the
    // foot's x. A wide tinted spot with a small white one over it reads as a glowing pupil.
    for (float dx : {-0.005f, 0.04f}) {
        const Vec2 eye{foot.x + dx * height, foot.y - 0.695f * height};
        GlowSpot(c, eye, 14, Hex(0x6ae0ff), 1.0f);
        GlowSpot(c, eye, 4, Hex(0xffffff), 1.0f);
    }
    // The star on the staff.
    GlowSpot(c, tip, 160, Hex(0x8ab8ff), 0.9f);
    GlowSpot(c, tip, 50, Hex(0xffffff), 1.0f);
    Sparkle(c, tip, 70, Hex(0xcfe4ff), 1.2f);
    // Sparks flying toward the circle.
    Rng rng(75);
    for (int i = 0; i < 18; ++i) {
        const Vec2 p{rng.Uniform(360, 700), rng.Uniform(60, 360)};
        Sparkle(c, p, rng.Uniform(5, 14), Hex(0xbfe0ff), 0.8f);
    }
    // Streaks pass in front of the sage but come before the title, which keeps the lettering
    // clear.
    Streaks(c, 40, Color(0.7f, 0.8f, 1, 0.5f), 76);
    // Without fonts the picture is saved with no title.
    if (ctx.fonts) GoldText(c, *ctx.fonts, "별의 대현자 아스텔", {380, 330, 326, 62}, 40, kGold, Hex(0x0a0630), 4, Hex(0x4a8aff), 8);
    BandRails(c, kGold, Hex(0x5a9aff));
    ctx.Save("cutin_0", c);
}

void DrawCutin1(ArtContext& ctx) {
    const int w = 720, h = 420;
    Canvas c(w, h);
    // The foot is again below the canvas, by 170 pixels. The foot, the height and the -1 are
    // passed alike to the mouth, silhouette and eye helpers; changing one call alone would move
    // the fire or the eye off the head.
    const Vec2 foot{560, 590};
    const float height = 430;
    const Vec2 mouth = DragonMouth(foot, height, -1);
    c.FillAll(Paint::Radial({380, 180}, 700, 480, {{0.0f, Hex(0xff7a20)}, {0.16f, Hex(0xb02010)}, {0.45f, Hex(0x4a0808)},
                                                   {1.0f, Hex(0x0a0202)}}));
    SpeedLines(c, mouth, 40, 900, 110, Color(1, 0.7f, 0.4f, 0.3f), 81, 5);
    // Lightning splitting the sky.
    Lightning(c, {120, -10}, {250, 430}, 5, 82, Color(1, 0.97f, 0.85f, 1), Color(1, 0.55f, 0.15f, 1), 4);
    Lightning(c, {470, -10}, {400, 180}, 3.5f, 83, Color(1, 0.95f, 0.8f, 1), Color(1, 0.6f, 0.2f, 1), 2);
    Lightning(c, {700, 60}, {590, 430}, 3, 84, Color(1, 0.95f, 0.8f, 1), Color(0.9f, 0.4f, 1, 1), 2);
    Embers(c, c.Bounds(), 90, 85, Hex(0xff8a30), 2.0f);

    // The dragon emperor: crimson scales, bronze rim from the lightning, burning eye.
    const Path body = DragonSilhouette(foot, height, -1);
    Canvas fig(w, h);
    fig.Fill(body, Paint::Linear({0, 0}, {0, 420}, {{0.0f, Hex(0x7a1410)}, {0.5f, Hex(0x4a0a0a)}, {1.0f, Hex(0x1a0404)}}));
    Canvas scales(w, h);
    Scales(scales, c.Bounds(), 16, Color(1, 0.55f, 0.3f, 0.28f), 1.4f);
    // Scales cover the whole canvas at first; the mask leaves them on the body.
    scales.MaskBy(fig);
    fig.Composite(scales);
    // Belly plates: lighter bands across the chest.
    Canvas belly(w, h);
    for (int i = 0; i < 9; ++i) {
        // The bands climb by 0.055 of the height, about 24 pixels each. The first four start below
        // the canvas; i = 4 is the first one visible, at 590 - 0.42 * 430 = 409.4, and the last
        // sits near y 315.
        const float v = 0.2f + float(i) * 0.055f;
        const Vec2 a{foot.x - 0.2f * height + float(i) * 1.5f, foot.y - v * height};
        belly.StrokeTapered({a, {a.x + 0.12f * height, a.y + 4}}, 5, 2, Paint::Solid(Color(1, 0.7f, 0.4f, 0.35f)));
    }
    belly.MaskBy(fig);
    fig.Composite(belly);
    Canvas light(w, h);
    // Two rims with different directions and colours: a warm one and a thinner violet one that
    // picks up the tint of the bolt on the right.
    RimLight(light, fig, {-0.7f, -0.7f}, 7, Hex(0xffb060));
    RimLight(light, fig, {0.9f, 0.3f}, 4, Hex(0xc060ff));
    DropShadow(c, fig, 8, 8, 10, Color(0, 0, 0, 0.6f));
    c.Composite(fig);
    c.Composite(light, 0, 0, 1, Blend::Add);
    const Vec2 eye = DragonEye(foot, height, -1);
    GlowSpot(c, eye, 26, Hex(0xffc040), 1.0f);
    GlowSpot(c, eye, 7, Hex(0xffffff), 1.0f);
    // Fire and thunder gathering in the jaws.
    GlowSpot(c, mouth, 120, Hex(0xff8a20), 0.9f);
    // Four jets fan out to the left, ending 30 and 8 pixels above the mouth and 14 and 36 below
    // it. Each has its own seed so the flames differ.
    for (int i = 0; i < 4; ++i)
        FlameJet(c, {mouth.x + 10, mouth.y}, {mouth.x - 190, mouth.y + float(i) * 22 - 30}, 46, 90 + uint32_t(i), 0.8f);
    // Comes after the jets so that its white core covers the point where they start.
    GlowSpot(c, mouth, 36, Hex(0xffffff), 1.0f);
    Streaks(c, 36, Color(1, 0.7f, 0.4f, 0.45f), 86);
    if (ctx.fonts) GoldText(c, *ctx.fonts, "천뢰의 용황", {16, 332, 300, 62}, 42, kBronze, Hex(0x2a0402), 4, Hex(0xff5a10), 8);
    BandRails(c, kBronze, Hex(0xff6a20));
    ctx.Save("cutin_1", c);
}

// A deck box seen slightly from the side: front face with an emblem, a side and a top.
void DrawDeckBox(ArtContext& ctx, const char* name, bool dragon) {
    // The dragon flag picks colours, pattern, emblem and text; the geometry of the box is the same
    // for both.
    const int w = 250, h = 340;
    const Metal& m = dragon ? kBronze : kGold;
    const Color base0 = dragon ? Hex(0x8a1410) : Hex(0x24307a);
    const Color base1 = dragon ? Hex(0x2a0404) : Hex(0x0c0c34);
    const Color glow = dragon ? Hex(0xff5a1a) : Hex(0x4a9aff);
    Canvas c(w, h);
    // Right edge 208 and bottom 324. The side and top polygons repeat these corners as literals,
    // so the three must be changed together.
    const Rect front{18, 34, 190, 290};
    Path shadow;
    shadow.AddEllipse({126, 326}, 110, 10);
    c.Fill(shadow, Paint::Radial({126, 326}, 110, 10, {{0.0f, Color(0, 0, 0, 0.6f)}, {1.0f, Color(0, 0, 0, 0)}}));
    Path side, top;
    // The side and top recede 28 to the right and 18 up. The side is painted darker and the top
    // lighter than the front, as if lit from above.
    side.AddPolygon({{208, 34}, {236, 16}, {236, 304}, {208, 324}});
    top.AddPolygon({{18, 34}, {46, 16}, {236, 16}, {208, 34}});
    c.Fill(side, Paint::Linear({208, 0}, {236, 0}, Darken(base0, 0.45f), Darken(base1, 0.3f)));
    c.Fill(top, Paint::Linear({0, 16}, {0, 34}, Lighten(base0, 0.25f), base0));
    c.Outline(side, 1.5f, MetalPaint({208, 16, 28, 308}, m));
    c.Outline(top, 1.5f, MetalPaint({18, 16, 218, 18}, m));
    Path face;
    face.AddRect(front);
    // The front has its own layer holding just the face at this point, which lets it serve as the
    // mask for the scales.
    Canvas f(w, h);
    f.Fill(face, Paint::Radial({113, 150}, 200, 240, {{0.0f, Lighten(base0, 0.15f)}, {0.6f, base0}, {1.0f, base1}}));
    if (dragon) {
        Canvas sc(w, h);
        Scales(sc, front, 14, Color(1, 0.6f, 0.3f, 0.18f), 1.2f);
        // Needed because Scales overruns its area: the first arc of a row starts at x 4, while the
        // front starts at 18.
        sc.MaskBy(f);
        f.Composite(sc);
    } else {
        Canvas st(w, h);
        StarField(st, front, 30, 91, Hex(0xd0e0ff), 1.6f);
        f.Composite(st);
    }
    // Emblem.
    const Vec2 o{113, 150};
    CircleStyle s;
    s.line = dragon ? Color(1, 0.8f, 0.5f, 1) : Color(0.85f, 0.95f, 1, 1);
    s.glow = glow;
    s.runes = 14;
    s.seed = dragon ? 93u : 92u;
    s.lineWidth = 1.6f;
    s.points = dragon ? 5 : 6;
    s.ticks = false;
    MagicCircle(f, o, 74, s);
    Canvas icon(w, h);
    if (dragon) {
        // Position, height and direction are repeated for the mouth or staff tip in the glow
        // below; the two places must stay in step.
        icon.Fill(DragonSilhouette({o.x + 2, o.y + 52}, 88, -1), Paint::Linear({0, 70}, {0, 210}, Hex(0xffd080), Hex(0xb04010)));
    } else {
        icon.Fill(MageSilhouette({o.x - 6, o.y + 56}, 118, 1, true), Paint::Linear({0, 80}, {0, 210}, Hex(0xfff0c0), Hex(0xc08a30)));
    }
    Bevel(icon, 1.2f, 0.7f);
    DropShadow(f, icon, 0, 2, 3, Color(0, 0, 0, 0.7f));
    f.Composite(icon);
    GlowSpot(f, dragon ? DragonMouth({o.x + 2, o.y + 52}, 88, -1) : MageStaffTip({o.x - 6, o.y + 56}, 118, 1, true), 16,
             dragon ? Hex(0xff8a20) : Hex(0xaad0ff), 1.0f);
    // Title plate.
    Path plate;
    plate.AddRoundRect({34, 258, 158, 40}, 8);
    f.Fill(plate, Paint::Linear({0, 258}, {0, 298}, Color(0, 0, 0, 0.55f), Color(0, 0, 0, 0.75f)));
    f.Outline(plate, 1.5f, MetalPaint({34, 258, 158, 40}, m));
    // Without fonts the plate is left blank.
    if (ctx.fonts) {
        DrawTextFit(f, *ctx.fonts, dragon ? "DRAGON" : "SPELLCASTER", {38, 260, 150, 22},
                    Style(17, true, Lighten(m.light, 0.3f), 1, Color(0, 0, 0, 0.8f)));
        DrawTextFit(f, *ctx.fonts, "스타터 덱", {38, 279, 150, 18}, Style(13, false, Color(1, 1, 1, 0.85f)));
    }
    c.Composite(f);
    // Gold frame with corner caps.
    Canvas fr(w, h);
    fr.Outline(face, 5, MetalPaint(front, m));
    for (int i = 0; i < 4; ++i) {
        // The lowest bit of i picks left or right, and i < 2 picks the top: 0 is (18, 34), 1 is
        // (208, 34), 2 is (18, 324) and 3 is (208, 324). The caps reach 12 further out, to y 336
        // at most, which just fits the 340 high canvas.
        const float x = i % 2 == 0 ? front.x : front.Right(), y = i < 2 ? front.y : front.Bottom();
        Path cap;
        cap.AddPolygon({{x - 12, y}, {x, y - 12}, {x + 12, y}, {x, y + 12}});
        fr.Fill(cap, MetalPaint({x - 12, y - 12, 24, 24}, m, 45));
    }
    Bevel(fr, 1.5f, 0.8f);
    c.Composite(fr);
    // The gems are added after the bevel so that it does not alter them.
    for (int i = 0; i < 4; ++i)
        Gem(c, {i % 2 == 0 ? front.x : front.Right(), i < 2 ? front.y : front.Bottom()}, 4, dragon ? Hex(0xff4020) : Hex(0x40c0ff));
    // Sheen across the front.
    Path sheen;
    sheen.AddPolygon({{18, 34}, {90, 34}, {18, 140}});
    // Adds white that fades from 16% at the corner to nothing toward the middle, so the front
    // brightens without a visible edge to the triangle's inner side.
    c.Fill(sheen, Paint::Linear({18, 34}, {70, 100}, Color(1, 1, 1, 0.16f), Color(1, 1, 1, 0)), Blend::Add);
    ctx.Save(name, c);
}

void DrawGuidePortrait(ArtContext& ctx) {
    // Drawn at 3x in 180-unit coordinates, then reduced.
    const float k = 3;
    auto S = [k](float x, float y) { return Vec2{x * k, y * k}; };
    // The list is taken by value, so the scaling works on a copy.
    auto Sv = [&](std::vector<Vec2> pts) {
        for (auto& p : pts) p = p * k;
        return pts;
    };
    // Must equal 180 * k; it does not follow by itself if k changes.
    const int N = 540;
    Canvas c(N, N);
    const Vec2 o = S(90, 90);
    Path disc;
    disc.AddCircle(o, 84 * k);
    Canvas bg(N, N);
    bg.Fill(disc, Paint::Radial(S(90, 70), 110 * k, {{0.0f, Hex(0x4ad0d8)}, {0.45f, Hex(0x2a5aa8)}, {1.0f, Hex(0x1a1248)}}));
    StarField(bg, {0, 0, float(N), float(N)}, 6, 111, Hex(0xffffff), 3.0f);
    // The stars were scattered over the whole square, so they are cut back to the disc here.
    bg.MaskBy(ShapeLayer(N, N, disc, Paint::Solid(Color::White())));

    // Parts are painted from back to front onto this layer, so the order of the blocks below
    // decides what hides what.
    Canvas fig(N, N);
    const Color hair0 = Hex(0xd8ccff), hair1 = Hex(0x8a6ad8);
    // Back hair.
    Path back;
    back.AddPolygon(Sv(SmoothPoints({{56, 84}, {60, 60}, {90, 52}, {120, 60}, {124, 84}, {130, 130}, {126, 160}, {110, 150},
                                     {90, 156}, {70, 150}, {54, 160}, {50, 130}},
                                    6)));
    fig.Fill(back, Paint::Linear(S(0, 50), S(0, 160), hair0, hair1));
    // Cape and shoulders with a gold collar and a blouse.
    Path cape;
    cape.AddPolygon(Sv(SmoothPoints({{20, 190}, {30, 158}, {56, 140}, {90, 136}, {124, 140}, {150, 158}, {160, 190}}, 6)));
    fig.Fill(cape, Paint::Linear(S(0, 136), S(0, 190), Hex(0x2a2a8a), Hex(0x12103e)));
    Path blouse;
    blouse.AddPolygon(Sv({{76, 136}, {104, 136}, {96, 170}, {84, 170}}));
    fig.Fill(blouse, Paint::Linear(S(0, 136), S(0, 170), Hex(0xffffff), Hex(0xc8d0f0)));
    Canvas collar(N, N);
    collar.StrokeTapered(Sv({{58, 142}, {76, 136}, {90, 150}}), 4 * k, 2 * k, MetalPaint({S(50, 130).x, S(50, 130).y, 50 * k, 30 * k}, kGold));
    collar.StrokeTapered(Sv({{122, 142}, {104, 136}, {90, 150}}), 4 * k, 2 * k, MetalPaint({S(80, 130).x, S(80, 130).y, 50 * k, 30 * k}, kGold));
    // Bevel sizes like this one are in enlarged pixels, not 180-unit ones: 2 here is well under
    // one pixel after the reduction.
    Bevel(collar, 2, 0.7f);
    fig.Composite(collar);
    // Sits over the point (90, 150), where the two collar strokes meet.
    Gem(fig, S(90, 152), 5 * k, Hex(0x40d0ff));
    // Neck and face.
    Path neck;
    // Runs from y 118 to 138. The face is drawn afterwards and reaches down to 130, hiding the
    // upper end.
    neck.AddRect({S(83, 118).x, S(83, 118).y, 14 * k, 20 * k});
    fig.Fill(neck, Paint::Linear(S(0, 118), S(0, 138), Hex(0xe8b8a0), Hex(0xf8d4c0)));
    Path face;
    face.AddPolygon(Sv(SmoothPoints({{64, 94}, {66, 112}, {78, 126}, {90, 130}, {102, 126}, {114, 112}, {116, 94}, {110, 74},
                                     {90, 68}, {70, 74}},
                                    6)));
    // The face gets its own layer so that the blush, blended with Atop, tints the skin and cannot
    // spill onto the hair or cape.
    Canvas fl(N, N);
    fl.Fill(face, Paint::Radial(S(86, 96), 36 * k, {{0.0f, Hex(0xfff0e4)}, {0.7f, Hex(0xffdcc8)}, {1.0f, Hex(0xf0b8a0)}}));
    Path blush;
    blush.AddEllipse(S(74, 112), 6 * k, 3.5f * k);
    blush.AddEllipse(S(106, 112), 6 * k, 3.5f * k);
    fl.Fill(blush, Color(1, 0.55f, 0.6f, 0.4f), Blend::Atop);
    fig.Composite(fl);
    // Eyes: large, teal, with highlights.
    for (float ex : {78.0f, 102.0f}) {
        Path white;
        white.AddEllipse(S(ex, 103), 7.5f * k, 8.5f * k);
        fig.Fill(white, Hex(0xffffff));
        Path iris;
        // Moves each iris 0.8 toward the nose, to 78.8 and 101.2, which gives both eyes a common
        // focus. The pupil repeats the same shift.
        iris.AddEllipse(S(ex + (ex < 90 ? 0.8f : -0.8f), 104), 5.8f * k, 7.4f * k);
        fig.Fill(iris, Paint::Linear(S(0, 96), S(0, 112), Hex(0x1a4a8a), Hex(0x38d8d0)));
        Path pupil;
        pupil.AddEllipse(S(ex + (ex < 90 ? 0.8f : -0.8f), 104), 2.6f * k, 3.6f * k);
        fig.Fill(pupil, Hex(0x0a1a3a));
        Path hi;
        // The highlights are offset the same way in both eyes, not mirrored, as one light source
        // would make them.
        hi.AddCircle(S(ex - 2, 100), 2.0f * k);
        hi.AddCircle(S(ex + 2.5f, 108), 1.0f * k);
        fig.Fill(hi, Color::White());
        // Upper lash line and brow.
        fig.StrokeTapered(Sv(QuadPoints({ex - 8.5f, 101}, {ex, 92}, {ex + 8.5f, 100}, 12)), 1.0f * k, 2.2f * k,
                          Paint::Solid(Hex(0x2a1a4a)));
        fig.StrokeTapered(Sv(QuadPoints({ex - 7, 89}, {ex, 86}, {ex + 7, 89}, 10)), 0.6f * k, 1.4f * k,
                          Paint::Solid(Hex(0x6a4aa8)));
    }
    // Smile.
    fig.StrokeTapered(Sv(QuadPoints({85, 118}, {90, 122}, {95, 118}, 10)), 0.8f * k, 1.2f * k, Paint::Solid(Hex(0xb04a50)));
    // Bangs over the forehead.
    Path bangs;
    // Painted after the eyes and brows so the strands fall over them: tips reach y 98, while the
    // whites begin at 94.5.
    bangs.AddPolygon(Sv(SmoothPoints({{60, 96}, {62, 72}, {76, 60}, {96, 58}, {114, 66}, {120, 84}, {120, 98}, {112, 86},
                                      {106, 92}, {100, 80}, {92, 90}, {86, 78}, {78, 90}, {72, 80}, {66, 92}},
                                     4)));
    Canvas bl(N, N);
    bl.Fill(bangs, Paint::Linear(S(0, 58), S(0, 98), hair0, Mix(hair0, hair1, 0.6f)));
    bl.StrokeTapered(Sv(QuadPoints({78, 64}, {84, 74}, {80, 86}, 10)), 1.5f * k, 0.3f * k, Paint::Solid(Color(1, 1, 1, 0.6f)));
    fig.Composite(bl);
    // Side locks.
    Path locks;
    // The second lock mirrors the first about x 90, for example 56 and 124.
    locks.AddPolygon(Sv(SmoothPoints({{60, 90}, {56, 120}, {58, 146}, {64, 128}, {66, 100}}, 4)));
    locks.AddPolygon(Sv(SmoothPoints({{120, 90}, {124, 120}, {122, 146}, {116, 128}, {114, 100}}, 4)));
    fig.Fill(locks, Paint::Linear(S(0, 90), S(0, 146), hair0, hair1));
    // Witch hat: brim, bent cone, gold band and a star charm.
    Canvas hat(N, N);
    Path cone;
    cone.AddPolygon(Sv(SmoothPoints({{62, 70}, {70, 44}, {84, 22}, {104, 8}, {124, 4}, {110, 16}, {104, 34}, {114, 66}}, 6)));
    hat.Fill(cone, Paint::Linear(S(60, 0), S(120, 70), Hex(0x3a3aa8), Hex(0x14124a)));
    Path brim;
    brim.AddEllipse(S(90, 70), 54 * k, 12 * k, -6);
    // The brim follows the cone and covers its lower edge; the gold band then goes over both.
    hat.Fill(brim, Paint::Linear(S(0, 58), S(0, 82), Hex(0x2e2e90), Hex(0x0e0c36)));
    hat.StrokeTapered(Sv({{66, 62}, {90, 57}, {113, 60}}), 6 * k, 6 * k, MetalPaint({S(60, 52).x, S(60, 52).y, 60 * k, 12 * k}, kGold));
    Bevel(hat, 3, 0.7f);
    // Cast onto the figure before the hat is placed, so the shadow falls on the hair and forehead
    // and not on the hat.
    DropShadow(fig, hat, 0, 3 * k, 3 * k, Color(0.05f, 0, 0.2f, 0.45f));
    fig.Composite(hat);
    Path charm;
    charm.AddStar(S(120, 8), 8 * k, 3.4f * k, 5, 10);
    Canvas ch = ShapeLayer(N, N, charm, MetalPaint({S(112, 0).x, 0, 16 * k, 16 * k}, kGold));
    Bevel(ch, 2, 0.8f);
    Glow(fig, ch, 4 * k, Hex(0xffd070), 0.9f);
    fig.Composite(ch);
    Sparkle(fig, S(46, 40), 7 * k, Hex(0xfff4c0), 0.8f);
    Sparkle(fig, S(140, 110), 5 * k, Hex(0xbff4ff), 0.8f);

    c.Composite(bg);
    Canvas clipped = fig;
    // The figure stays inside the circle, except the hat tip which pops out over the ring.
    Canvas keep = ShapeLayer(N, N, disc, Paint::Solid(Color::White()));
    Path hatZone;
    // Spans x 96 to 136 and y 0 to 30. The charm's centre at (120, 8) is about 87 from the middle,
    // outside the disc's radius of 84, and would be cut off without this. Anything else of the
    // figure inside the rectangle is kept too.
    hatZone.AddRect({S(96, 0).x, 0, 40 * k, 30 * k});
    keep.Fill(hatZone, Color::White());
    clipped.MaskBy(keep);
    // Gold ring.
    Path ring;
    // The band from 82 to 88 covers the rim of the background disc at 84.
    ring.AddRing(o, 88 * k, 82 * k);
    Canvas r = ShapeLayer(N, N, ring, MetalPaint({2 * k, 2 * k, 176 * k, 176 * k}, kGold, 60));
    Bevel(r, 2.5f * k * 0.5f, 0.85f);
    DropShadow(c, r, 0, 2 * k, 3 * k, Color(0, 0, 0, 0.6f));
    c.Composite(r);
    // The figure goes on after the ring, which is what lets the hat tip pass in front of it.
    c.Composite(clipped);
    // Averaging nine pixels' worth of area into one also smooths the edges.
    ctx.Save("guide_portrait", Downsample(c, 180, 180));
}

}  // namespace

// The five pictures are independent and each saves itself, so their order is free.
void DrawWorldFigures(ArtContext& ctx) {
    DrawCutin0(ctx);
    DrawCutin1(ctx);
    DrawDeckBox(ctx, "deck_box_0", false);
    DrawDeckBox(ctx, "deck_box_1", true);
    DrawGuidePortrait(ctx);
}

}  // namespace art
