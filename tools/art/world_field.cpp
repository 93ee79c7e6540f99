// The field halves: a stone slab with ten zone frames per side. The player's half has its
// meeting edge at the top; the computer's half is the same picture turned half a turn (labels
// kept upright so they stay readable).
#include <cmath>

#include "tools/art/world.h"
#include "tools/art/world_extra.h"

namespace art {

using namespace wx;

namespace {

// Each scratch canvas in the functions below is created at this same size, so layers line up when
// composited without an offset. Slab also uses literal coordinates such as 718, 426 and 360 that
// follow from these values and must change with them.
constexpr int W = 720, H = 430;
// Mirrored about the middle: 64 + 656, 210 + 510 and 360 + 360 all give 720. A half turn therefore
// drops each column onto another column of the same grid.
constexpr float kColumns[5] = {64, 210, 360, 510, 656};
// The two rows add up to H (120 + 310 = 430), so after the half turn they swap places exactly.
constexpr float kMonsterY = 120, kSpellY = 310;  // player's half
constexpr float kZoneW = 128, kZoneH = 180;

struct Theme {
    Color stoneDark, stoneLight;  // slab texture
    Color zoneFill;               // inside of a zone frame
    Color glow;                   // inset glow of the zones
    Color accent;                 // emblems and runes
    Metal metal;                  // trims
    // Also swaps the monster emblem from a magic circle to the dragon eye, see Emblem.
    bool embers;                  // lava veins in the slab
    // Base for the slab noise and the runes, which add small offsets to it. Both halves of a board
    // share the theme and so get the same stone.
    uint32_t seed;
};

const Theme kArcane = {Hex(0x0e1032), Hex(0x2c2a66), Hex(0x060822), Hex(0x4ab8ff), Hex(0x7ad8ff), kGold, false, 31};
const Theme kDraconic = {Hex(0x1a0606), Hex(0x4a1a12), Hex(0x120404), Hex(0xff5a1a), Hex(0xffa050), kBronze, true, 67};

// Field and Extra are treated as faint throughout: weaker glow, paler edge, emblem and label.
// ZoneFrame and Emblem test for the pair separately, while DrawHalf sets the flag for the labels.
enum class Zone { Monster, Spell, Grave, Deck, Field, Extra };

// Turns a centre into a corner-based rectangle: {360, 120} gives x 296, y 30, 128 wide, 180 high.
Rect ZoneRect(Vec2 c) { return {c.x - kZoneW * 0.5f, c.y - kZoneH * 0.5f, kZoneW, kZoneH}; }

// The slab: textured stone, lit in the middle, with a metal trim along its outer edges and
// a bar along the meeting edge.
void Slab(Canvas& c, const Theme& t) {
    Path slab;
    slab.AddPolygon(SmoothPoints({{2, 0}, {718, 0}, {718, 400}, {700, 426}, {20, 426}, {2, 400}}, 1));
    Canvas s(W, H);
    // The lambda takes its own copy of the theme, so the paint does not hold on to the caller's
    // reference.
    const Theme th = t;
    s.Fill(slab, Paint::Custom([th](float x, float y) {
        const float n = FractalNoise(x / 46, y / 46, th.seed, 5);
        const float r = RidgeNoise(x / 90, y / 70, th.seed + 9, 4);
        // The ridge term is squared so that weak ridges hardly count. With n and r both 0.5 the
        // mix is 0.45 + 0.0625 - 0.25, about 0.26, which stays near the dark stone.
        Color col = Mix(th.stoneDark, th.stoneLight, Clamp01(n * 0.9f + r * r * 0.25f - 0.25f));
        // Flagstone joints.
        const float jx = std::fabs(std::fmod(x + 37.0f, 146.0f) - 73.0f), jy = std::fabs(std::fmod(y + 95.0f, 190.0f) - 95.0f);
        if (std::min(jx, jy) > 70.5f) col = Darken(col, 0.35f);
        if (th.embers) {
            const float v = RidgeNoise(x / 120, y / 80, th.seed + 21, 4);
            // Veins start at v = 0.8 and reach full strength near 0.97. At v = 0.9, k is 0.6 and
            // the stone takes 45% of the lava colour, so some texture remains visible.
            const float k = Clamp01((v - 0.8f) * 6.0f);
            col = Mix(col, Hex(0xff5a12), k * 0.75f);
        }
        // Slightly translucent, so whatever the board is laid over shows through a little.
        return WithAlpha(col, 0.86f);
    }));
    // Light pooled in the middle, darker toward the outer rim.
    s.Fill(slab, Paint::Radial({360, 200}, 420, 260, {{0.0f, Color(1, 1, 1, 0.06f)}, {0.6f, Color(0, 0, 0, 0.0f)},
                                                       {1.0f, Color(0, 0, 0, 0.45f)}}),
           Blend::Atop);
    c.Composite(s);

    // Engraved runes along the outer border.
    const Paint rune = Paint::Solid(WithAlpha(t.accent, 0.32f));
    RuneRow(c, {40, 412}, {680, 412}, 10, 40, t.seed + 3, rune, 1.2f);
    RuneRow(c, {12, 40}, {12, 390}, 9, 22, t.seed + 5, rune, 1.1f);
    RuneRow(c, {708, 40}, {708, 390}, 9, 22, t.seed + 7, rune, 1.1f);

    // Trim: a metal line inside the outer edge, with corner studs.
    Path trim;
    // Starts and ends at y 0, leaving the top open; the bar closes that side.
    std::vector<Vec2> outer{{6, 0}, {6, 398}, {22, 420}, {698, 420}, {714, 398}, {714, 0}};
    // All metal parts gather on one layer, so the bevel and shadow below treat them as a single
    // piece.
    Canvas tl(W, H);
    tl.Stroke(outer, 4, MetalPaint({0, 380, float(W), 50}, t.metal), Blend::Normal);
    tl.Stroke({{22, 0}, {22, 394}, {32, 406}, {688, 406}, {698, 394}, {698, 0}}, 1.5f,
              Paint::Solid(WithAlpha(t.metal.light, 0.55f)));
    // The bar on the meeting edge and the half medallion at its middle.
    Path bar;
    bar.AddRect({0, 0, float(W), 7});
    tl.Fill(bar, MetalPaint({0, 0, float(W), 7}, t.metal));
    Path med;
    // Centred on the edge itself, so half of the disc shows. The turned picture has its half at
    // the bottom in the same x position (360 is W / 2), and the two meet as a full medallion.
    med.AddSector({360, 0}, 30, 0, 180);
    tl.Fill(med, MetalPaint({330, 0, 60, 30}, t.metal));
    Path inner;
    inner.AddSector({360, 0}, 21, 0, 180);
    tl.Fill(inner, Paint::Radial({360, 0}, 21, {{0.0f, Lighten(t.glow, 0.6f)}, {1.0f, Darken(t.glow, 0.3f)}}));
    for (float x : {22.0f, 698.0f}) {
        Path stud;
        stud.AddCircle({x, 410}, 6);
        tl.Fill(stud, Paint::Radial({x - 2, 408}, 7, {{0.0f, t.metal.shine}, {1.0f, t.metal.deep}}));
    }
    Bevel(tl, 1.5f, 0.8f);
    // The shadow goes onto the board before the metal does, otherwise it would darken the trim.
    DropShadow(c, tl, 0, 2, 2.5f, Color(0, 0, 0, 0.7f));
    c.Composite(tl);
    GlowSpot(c, {360, 4}, 46, t.glow, 0.55f);
    GlowSpot(c, {360, 0}, 240, t.glow, 0.12f);
}

// A small emblem drawn faintly inside a zone.
void Emblem(Canvas& c, Zone z, Vec2 o, const Theme& t) {
    // Drawn at full strength on its own layer and faded once at the end, so crossing strokes do
    // not show as brighter spots.
    Canvas e(W, H);
    const Paint line = Paint::Solid(t.accent);
    switch (z) {
    case Zone::Monster: {
        if (!t.embers) {
            CircleStyle s;
            s.line = t.accent;
            s.glow = t.glow;
            s.runes = 10;
            // Mixing in the column gives neighbouring circles different runes: with seed 31,
            // column 210 uses 241 and column 510 uses 541. The spell zones do the same.
            s.seed = t.seed + uint32_t(o.x);
            s.lineWidth = 1.2f;
            s.ticks = false;
            s.glowStrength = 0.6f;
            MagicCircle(e, o, 46, s);
        } else {
            // A dragon eye in a ring of claws.
            std::vector<Vec2> ring;
            for (int i = 0; i < 64; ++i) ring.push_back(Polar(o, 44, float(i) * 360 / 64));
            e.Stroke(ring, 2, line, Blend::Normal, true);
            for (int i = 0; i < 3; ++i) {
                // Claws point at -90, 30 and 150 degrees. Each runs from radius 50 to 28, crossing
                // the ring at 44 and twisting by 34 degrees on the way in.
                const float a = -90.0f + float(i) * 120.0f;
                e.StrokeTapered({Polar(o, 50, a - 20), Polar(o, 40, a), Polar(o, 28, a + 14)}, 4.0f, 0.5f, line);
            }
            Path eye;
            eye.AddEllipse(o, 22, 11);
            e.Fill(eye, WithAlpha(t.accent, 0.7f));
            Path slit;
            slit.AddEllipse(o, 3, 10);
            // Erase cuts a hole through the eye, so the recess shows through the slit; the black
            // is not seen as a colour.
            e.Fill(slit, Color::Black(), Blend::Erase);
        }
        break;
    }
    case Zone::Spell: {
        Path d;
        d.AddPolygon({{o.x, o.y - 40}, {o.x + 30, o.y}, {o.x, o.y + 40}, {o.x - 30, o.y}});
        e.Outline(d, 2, line);
        Path d2;
        d2.AddPolygon({{o.x, o.y - 26}, {o.x + 18, o.y}, {o.x, o.y + 26}, {o.x - 18, o.y}});
        e.Outline(d2, 1.2f, line);
        for (auto& st : RuneStrokes(t.seed + uint32_t(o.x), o, 18)) e.Stroke(st, 1.6f, line);
        break;
    }
    case Zone::Grave: {
        Path stone;
        stone.AddRoundRect({o.x - 20, o.y - 50, 40, 52}, 18);
        stone.AddRect({o.x - 20, o.y - 30, 40, 32});
        e.Outline(stone, 2, line);
        e.Stroke({{o.x, o.y - 40}, {o.x, o.y - 14}}, 2.5f, line);
        e.Stroke({{o.x - 9, o.y - 32}, {o.x + 9, o.y - 32}}, 2.5f, line);
        e.Stroke({{o.x - 34, o.y + 2}, {o.x + 34, o.y + 2}}, 2, line);
        break;
    }
    case Zone::Deck: {
        // Counts down so the front card is drawn last. The rearmost, i = 2, sits 10 right and 8
        // up, and the opaque fill hides the outlines behind it.
        for (int i = 2; i >= 0; --i) {
            Path card;
            card.AddRoundRect({o.x - 22 + float(i) * 5, o.y - 56 + float(i) * -4, 40, 56}, 4);
            e.Fill(card, WithAlpha(t.zoneFill, 1));
            e.Outline(card, 1.8f, line);
        }
        break;
    }
    case Zone::Field: {
        Path hex;
        std::vector<Vec2> pts;
        for (int i = 0; i < 6; ++i) pts.push_back(Polar(o, 30, float(i) * 60 - 90));
        hex.AddPolygon(pts);
        e.Outline(hex, 1.6f, line);
        e.Stroke({{o.x - 20, o.y + 8}, {o.x - 6, o.y - 10}, {o.x + 4, o.y + 2}, {o.x + 12, o.y - 6}, {o.x + 22, o.y + 8}},
                 1.6f, line);
        break;
    }
    case Zone::Extra: {
        Path star;
        star.AddStar(o, 26, 10, 5, 0);
        e.Outline(star, 1.6f, line);
        break;
    }
    }
    Glow(c, e, 3, t.glow, 0.5f);
    c.Composite(e, 0, 0, z == Zone::Field || z == Zone::Extra ? 0.3f : 0.42f);
}

// One zone frame: dark recess with an inset glow, a thin metal edge, corner brackets.
void ZoneFrame(Canvas& c, Vec2 centre, Zone z, const Theme& t) {
    const Rect r = ZoneRect(centre);
    const bool faint = z == Zone::Field || z == Zone::Extra;
    Path box;
    box.AddRoundRect(r, 9);
    Canvas in(W, H);
    in.Fill(box, Paint::Linear({0, r.y}, {0, r.Bottom()}, WithAlpha(Lighten(t.zoneFill, 0.05f), 0.75f),
                               WithAlpha(t.zoneFill, 0.85f)));
    // Without an offset this glow follows the whole rim evenly; the next one is shifted 3 down and
    // shades the top edge. Both are turned with the frame on the computer's half.
    InnerShadow(in, 0, 0, 10, WithAlpha(t.glow, faint ? 0.35f : 0.6f));
    InnerShadow(in, 0, 3, 3, Color(0, 0, 0, 0.7f));
    c.Composite(in);

    Canvas edge(W, H);
    edge.Outline(box, 2.2f, MetalPaint(r, t.metal));
    // Corner brackets.
    const float k = 18;
    const float x0 = r.x - 3, y0 = r.y - 3, x1 = r.Right() + 3, y1 = r.Bottom() + 3;
    const Paint m = MetalPaint({x0, y0, x1 - x0, y1 - y0}, t.metal);
    // Each corner is an L of two 18 pixel arms, set 3 pixels outside the frame.
    for (auto corner : {std::vector<Vec2>{{x0, y0 + k}, {x0, y0}, {x0 + k, y0}}, std::vector<Vec2>{{x1 - k, y0}, {x1, y0}, {x1, y0 + k}},
                        std::vector<Vec2>{{x1, y1 - k}, {x1, y1}, {x1 - k, y1}}, std::vector<Vec2>{{x0 + k, y1}, {x0, y1}, {x0, y1 - k}}})
        edge.Stroke(corner, 3.5f, m);
    Bevel(edge, 1, 0.7f);
    Glow(c, edge, 4, t.glow, faint ? 0.35f : 0.7f);
    c.Composite(edge, 0, 0, faint ? 0.6f : 1.0f);
}

struct Label {
    std::string text;
    Vec2 centre;
    bool faint;
};

void DrawLabels(Canvas& c, ArtContext& ctx, const std::vector<Label>& labels, const Theme& t) {
    // Without fonts the board is still drawn and saved, just unlabelled.
    if (!ctx.fonts) return;
    for (const Label& l : labels) {
        TextStyle st = Style(l.faint ? 18 : 24, true, WithAlpha(Lighten(t.metal.light, 0.3f), l.faint ? 0.45f : 0.9f), 2,
                             Color(0, 0, 0, l.faint ? 0.4f : 0.75f));
        // A layer per label lets the glow be taken from the letters alone.
        Canvas tl(W, H);
        DrawTextFit(tl, *ctx.fonts, l.text, {l.centre.x - 60, l.centre.y - 18, 120, 36}, st);
        if (!l.faint) Glow(c, tl, 4, t.glow, 0.6f);
        c.Composite(tl);
    }
}

void DrawHalf(ArtContext& ctx, const char* name, const Theme& t, bool computer) {
    // The slab and frames are drawn as the player's half and turned for the computer's; emblems
    // and labels go on afterwards, upright.
    Canvas c(W, H);
    Slab(c, t);
    struct Place {
        Vec2 centre;
        Zone zone;
    };
    // Centres stay in the player's coordinates, and both passes below read them.
    std::vector<Place> zones;
    for (int col = 0; col < 5; ++col) {
        // The end columns hold the special zones, leaving three monster and three spell zones in
        // the middle.
        zones.push_back({{kColumns[col], kMonsterY}, col == 0 ? Zone::Field : col == 4 ? Zone::Grave : Zone::Monster});
        zones.push_back({{kColumns[col], kSpellY}, col == 0 ? Zone::Extra : col == 4 ? Zone::Deck : Zone::Spell});
    }
    for (const Place& p : zones) ZoneFrame(c, p.centre, p.zone, t);
    if (computer) c = Rotated180(c);
    std::vector<Label> labels;
    for (const Place& p : zones) {
        // Repeats the half turn for a single point: the graveyard at (656, 120) moves to (64,
        // 310), where its turned frame now lies.
        const Vec2 o = computer ? Vec2{float(W) - p.centre.x, float(H) - p.centre.y} : p.centre;
        const bool named = p.zone == Zone::Grave || p.zone == Zone::Deck;
        Emblem(c, p.zone, {o.x, o.y + (named ? 6.0f : 0.0f)}, t);
        // The label box is 36 high, so it covers 40 to 76 below the centre and stays inside the
        // frame, which ends at 90.
        const Vec2 at{o.x, o.y + 58};
        if (p.zone == Zone::Grave) labels.push_back({"묘지", at, false});
        if (p.zone == Zone::Deck) labels.push_back({"덱", at, false});
        if (p.zone == Zone::Field) labels.push_back({"필드", at, true});
        if (p.zone == Zone::Extra) labels.push_back({"엑스트라", at, true});
    }
    DrawLabels(c, ctx, labels, t);
    ctx.Save(name, c);
}

}  // namespace

// Each job draws and saves one complete picture on its own canvas, so the jobs do not depend on
// their order.
std::vector<ArtJob> WorldFieldJobs() {
    return {
        [](ArtContext& c) { DrawHalf(c, "board_a_player", kArcane, false); },
        [](ArtContext& c) { DrawHalf(c, "board_a_computer", kArcane, true); },
        [](ArtContext& c) { DrawHalf(c, "board_b_player", kDraconic, false); },
        [](ArtContext& c) { DrawHalf(c, "board_b_computer", kDraconic, true); }};
}

void DrawWorldField(ArtContext& ctx) {
    for (const ArtJob& job : WorldFieldJobs()) job(ctx);
}

}  // namespace art
