// Panels, the script box, buttons and the HUD plates. Nine-slice pictures keep every feature of
// their edges constant along the edge, so they stretch cleanly; ornaments stay in the corners.
#include <cmath>

#include "tools/art/world.h"
#include "tools/art/world_extra.h"

namespace art {

using namespace wx;

namespace {

// Filigree in one corner: two curls along the edges from the corner, mirrored by (sx, sy).
void CornerCurls(Canvas& c, Vec2 corner, float sx, float sy, const Paint& p, float len) {
    // Turns an offset measured from the corner into a canvas point: with sx = -1 and sy = 1 at
    // corner (88, 8), the start (6, 6) lands on (82, 14). sx and sy are 1 or -1. The second curl
    // is the first with x and y swapped, which mirrors it across the corner's diagonal.
    auto m = [&](float x, float y) { return Vec2{corner.x + x * sx, corner.y + y * sy}; };
    c.StrokeTapered(CubicPoints(m(6, 6), m(len * 0.5f, 2), m(len * 0.7f, len * 0.45f), m(len * 0.45f, len * 0.38f), 16),
                    2.2f, 0.6f, p);
    c.StrokeTapered(CubicPoints(m(6, 6), m(2, len * 0.5f), m(len * 0.45f, len * 0.7f), m(len * 0.38f, len * 0.45f), 16),
                    2.2f, 0.6f, p);
}

void DrawPopupPanel(ArtContext& ctx) {
    const int S = 96;
    Canvas c(S, S);
    const Rect outer{2, 2, 92, 92};
    Path body;
    // The fill starts 4 pixels in and the gold band is 5 wide, so the fill reaches 1 pixel under
    // the band and no gap opens between them.
    body.AddRoundRect(outer.Inset(4), 14);
    Canvas fill(S, S);
    fill.Fill(body, Paint::Linear({0, 6}, {0, 90}, {{0.0f, Hex(0x221a4c, 0.97f)}, {0.4f, Hex(0x15103a, 0.97f)},
                                                    {1.0f, Hex(0x0c0a26, 0.97f)}}));
    InnerShadow(fill, 0, 0, 6, Color(0.35f, 0.25f, 0.8f, 0.55f));
    DropShadow(c, fill, 0, 2, 3, Color(0, 0, 0, 0.7f));
    c.Composite(fill);
    // Gold frame: a thick outer band and a thin inner line.
    Path ringOuter;
    ringOuter.AddRoundRect(outer, 18);
    Canvas ring(S, S);
    ring.Fill(ringOuter, MetalPaint(outer, kGold));
    Path cut;
    cut.AddRoundRect(outer.Inset(5), 13);
    // Leaves a 5-pixel band. The cut is made on a separate layer because on c it would take the
    // panel's fill away as well.
    ring.Fill(cut, Color::Black(), Blend::Erase);
    Bevel(ring, 1.5f, 0.8f);
    c.Composite(ring);
    Path innerLine;
    innerLine.AddRoundRect(outer.Inset(10), 9);
    c.Outline(innerLine, 1.2f, Paint::Solid(WithAlpha(Hex(0xe8c070), 0.75f)));
    // Corner ornaments inside the 32-pixel corners.
    const Paint gold = Paint::Solid(Hex(0xf0cc70));
    // i counts the corners left to right, then top to bottom: 0 gives the signs (1, 1), 1 gives
    // (-1, 1), 2 gives (1, -1). The signs point from the corner into the panel.
    for (int i = 0; i < 4; ++i) {
        const float sx = i % 2 == 0 ? 1.0f : -1.0f, sy = i < 2 ? 1.0f : -1.0f;
        const Vec2 corner{sx > 0 ? 8.0f : 88.0f, sy > 0 ? 8.0f : 88.0f};
        CornerCurls(c, corner, sx, sy, gold, 24);
        Gem(c, {corner.x + sx * 3, corner.y + sy * 3}, 5, Hex(0x5a8aff));
    }
    // Borders of 32 leave a 32-pixel middle to stretch. The curls' control points lie at most 0.7
    // * 24 = 16.8 from a corner point at 8, so the curls stay within about 25 pixels; a longer len
    // must still fit under 32.
    ctx.SaveSliced("popup_panel", c, 32, 32, 32, 32);
}

void DrawScriptBox(ArtContext& ctx) {
    const int S = 96;
    Canvas c(S, S);
    const Rect r{3, 3, 90, 90};
    Path body;
    body.AddRoundRect(r, 16);
    Canvas glass(S, S);
    glass.Fill(body, Paint::Linear({0, 3}, {0, 93}, {{0.0f, Hex(0x1c2254, 0.93f)}, {0.5f, Hex(0x10123a, 0.9f)},
                                                     {1.0f, Hex(0x0a0a26, 0.93f)}}));
    // Glassy sheen across the top band (constant along x).
    Path sheen;
    sheen.AddRoundRect({6, 6, 84, 26}, 12);
    // The sheen ends at y = 32, inside the 34-pixel top border, so it isn't drawn out when the box
    // is made taller. Atop limits it to pixels the glass already covers.
    glass.Fill(sheen, Paint::Linear({0, 6}, {0, 32}, Color(0.6f, 0.7f, 1, 0.16f), Color(0.6f, 0.7f, 1, 0.0f)), Blend::Atop);
    InnerShadow(glass, 0, 0, 7, Color(0.3f, 0.45f, 1, 0.5f));
    DropShadow(c, glass, 0, 2, 2.5f, Color(0, 0, 0, 0.75f));
    c.Composite(glass);
    Canvas edge(S, S);
    edge.Outline(body, 2.4f, MetalPaint(r, kGold));
    Path inner;
    inner.AddRoundRect(r.Inset(6), 11);
    edge.Outline(inner, 1.0f, Paint::Solid(WithAlpha(Hex(0x9ab8ff), 0.45f)));
    Bevel(edge, 1, 0.6f);
    c.Composite(edge);
    for (int i = 0; i < 4; ++i) {
        const Vec2 o{i % 2 == 0 ? 9.0f : 87.0f, i < 2 ? 9.0f : 87.0f};
        Gem(c, o, 5.5f, Hex(0x3ad0e0));
    }
    ctx.SaveSliced("script_box", c, 34, 34, 34, 34);
}

void DrawScriptNext(ArtContext& ctx) {
    Canvas c(36, 28);
    Path tri;
    tri.AddPolygon({{7, 6}, {29, 6}, {18, 21}});
    Canvas l = ShapeLayer(36, 28, tri, MetalPaint({7, 6, 22, 15}, kGold));
    Bevel(l, 1.2f, 0.8f);
    Glow(c, l, 3, Hex(0xffc850), 1.2f);
    DropShadow(c, l, 0, 1.5f, 1.5f, Color(0, 0, 0, 0.6f));
    c.Composite(l);
    ctx.Save("script_next", c);
}

// Both buttons have the same geometry, so one can stand in for the other; gold picks only the
// colours and the strength of the gloss. The rim contrasts with the face: dark brown on gold, gold
// on the dark one.
void DrawButton(ArtContext& ctx, const char* name, bool gold) {
    const int S = 96;
    Canvas c(S, S);
    const Rect r{4, 6, 88, 84};
    Path body;
    body.AddRoundRect(r, 22);
    Canvas l(S, S);
    if (gold) {
        l.Fill(body, Paint::Linear({0, r.y}, {0, r.Bottom()}, {{0.0f, Hex(0xfff0b0)}, {0.3f, Hex(0xf2c454)},
                                                               {0.62f, Hex(0xd89a2a)}, {1.0f, Hex(0x9a5e14)}}));
    } else {
        l.Fill(body, Paint::Linear({0, r.y}, {0, r.Bottom()}, {{0.0f, Hex(0x463a84)}, {0.35f, Hex(0x2a2058)},
                                                               {1.0f, Hex(0x140f32)}}));
    }
    Bevel(l, 2.5f, 0.7f);
    // Gloss on the upper half.
    Path gloss;
    gloss.AddRoundRect({10, 10, 76, 34}, 16);
    l.Fill(gloss, Paint::Linear({0, 10}, {0, 44}, Color(1, 1, 1, gold ? 0.45f : 0.2f), Color(1, 1, 1, 0)), Blend::Atop);
    DropShadow(c, l, 0, 3, 2.5f, Color(0, 0, 0, 0.65f));
    c.Composite(l);
    c.Outline(body, 2.0f, Paint::Solid(gold ? Hex(0x6a3a08) : Hex(0xd8b060)));
    Path inner;
    inner.AddRoundRect(r.Inset(4), 18);
    c.Outline(inner, 1.2f, Paint::Solid(gold ? Color(1, 0.98f, 0.85f, 0.7f) : WithAlpha(Hex(0x9a90e0), 0.5f)));
    // The body's corners end at 4 + 22 = 26 from the left and 6 + 22 = 28 from the top, inside the
    // 36-pixel borders, so the rounding lies outside the 24-pixel middle that stretches.
    ctx.SaveSliced(name, c, 36, 36, 36, 36);
}

void DrawMenuButton(ArtContext& ctx) {
    const int S = 76;
    Canvas c(S, S);
    const Vec2 o{38, 37};
    Path ring;
    ring.AddCircle(o, 33);
    Canvas l = ShapeLayer(S, S, ring, MetalPaint({5, 4, 66, 66}, kGold));
    Path hole;
    hole.AddCircle(o, 27);
    // Covers the middle of the gold disc and leaves a rim 6 pixels wide. The gradient's centre is
    // 8 above the button's, so the face looks lit from above.
    l.Fill(hole, Paint::Radial({o.x, o.y - 8}, 34, {{0.0f, Hex(0x3a3480)}, {0.7f, Hex(0x161238)}, {1.0f, Hex(0x0c0a22)}}));
    Bevel(l, 2, 0.8f);
    DropShadow(c, l, 0, 2, 2.5f, Color(0, 0, 0, 0.7f));
    c.Composite(l);
    Canvas icon(S, S);
    for (float y : {27.0f, 37.0f, 47.0f}) icon.Stroke({{26, y}, {50, y}}, 5, Paint::Solid(Hex(0xf6dc90)));
    Bevel(icon, 1, 0.6f);
    Glow(c, icon, 3, Hex(0xffc860), 0.8f);
    c.Composite(icon);
    ctx.Save("btn_menu", c);
}

// The sound row's icon: a gold speaker with its waves, or struck through in red when off.
void DrawSoundIcon(ArtContext& ctx, const char* name, bool on) {
    const int S = 64;
    Canvas c(S, S);
    Canvas icon(S, S);
    Path speaker;
    speaker.AddPolygon({{10, 25}, {20, 25}, {33, 13}, {33, 51}, {20, 39}, {10, 39}});
    icon.Fill(speaker, MetalPaint({10, 13, 23, 38}, kGold));
    const Paint wave = Paint::Solid(on ? Hex(0xf6dc90) : WithAlpha(Hex(0xf6dc90), 0.35f));
    for (float r : {9.0f, 17.0f}) {
        std::vector<Vec2> arc;
        for (int i = 0; i <= 12; ++i) {
            // a runs from -0.9 to 0.9 radians, about 52 degrees to either side of straight right,
            // in 13 points; i = 6 gives 0 and, for the larger arc, the point (52, 32). The common
            // centre at x = 35 lies just past the speaker's front edge at 33.
            const float a = -0.9f + 1.8f * float(i) / 12;
            arc.push_back({35 + r * std::cos(a), 32 + r * std::sin(a)});
        }
        icon.Stroke(arc, 3.5f, wave);
    }
    Bevel(icon, 1, 0.6f);
    Glow(c, icon, 3, Hex(0xffc860), on ? 0.8f : 0.3f);
    c.Composite(icon);
    if (!on) {
        Canvas cross(S, S);
        cross.Stroke({{12, 52}, {52, 12}}, 5, Paint::Solid(Hex(0xff5a48)));
        Bevel(cross, 1, 0.6f);
        DropShadow(c, cross, 0, 1.5f, 1.5f, Color(0, 0, 0, 0.7f));
        c.Composite(cross);
    }
    ctx.Save(name, c);
}

// The player's and opponent's life-point plates: a slanted plate with an avatar medallion.
void DrawLifePlate(ArtContext& ctx, const char* name, bool player) {
    const int w = 260, h = 72;
    Canvas c(w, h);
    const Color accent = player ? Hex(0x3a8aff) : Hex(0xff3a2a);
    const Color deep = player ? Hex(0x0c1638) : Hex(0x2a0808);
    Path plate;
    // The plate's left edge at x = 40 ends up hidden: the medallion drawn later, radius 32 around
    // (36, 36), covers it over its full height.
    plate.AddPolygon(SmoothPoints({{40, 8}, {244, 8}, {256, 20}, {246, 64}, {40, 64}}, 1));
    Canvas l(w, h);
    l.Fill(plate, Paint::Linear({40, 0}, {256, 0}, {{0.0f, WithAlpha(Mix(deep, accent, 0.35f), 0.95f)},
                                                    {0.6f, WithAlpha(deep, 0.92f)}, {1.0f, WithAlpha(deep, 0.75f)}}));
    // Accent light along the bottom edge and a divider between name and points.
    Path glowLine;
    glowLine.AddRect({60, 58, 180, 3});
    l.Fill(glowLine, Paint::Linear({60, 0}, {240, 0}, WithAlpha(accent, 1), WithAlpha(accent, 0)), Blend::Atop);
    // The line leaves room for a name above y = 34 and the points below. The preview's Hud relies
    // on this, centring the name at y = 20 of the plate and the points at y = 46.
    l.Stroke({{70, 34}, {236, 34}}, 1, Paint::Linear({70, 0}, {236, 0}, Color(1, 1, 1, 0.35f), Color(1, 1, 1, 0)));
    InnerShadow(l, 0, 0, 5, WithAlpha(accent, 0.5f));
    DropShadow(c, l, 0, 2, 3, Color(0, 0, 0, 0.7f));
    c.Composite(l);
    c.Outline(plate, 1.6f, MetalPaint({40, 8, 216, 56}, kGold));
    // "LP" tag at the right end.
    if (ctx.fonts) {
        // Reached only when fonts are present; without them the plate is still drawn and saved,
        // just with no tag.
        TextStyle st = Style(14, true, WithAlpha(Hex(0xf0d080), 0.9f));
        DrawText(c, *ctx.fonts, "LP", {214, 38, 30, 20}, st);
    }
    // Avatar medallion.
    const Vec2 o{36, 36};
    Path ring;
    ring.AddCircle(o, 32);
    Canvas m = ShapeLayer(w, h, ring, MetalPaint({4, 4, 64, 64}, kGold, 60));
    Path face;
    face.AddCircle(o, 26);
    m.Fill(face, Paint::Radial({o.x, o.y - 8}, 30, {{0.0f, Lighten(accent, 0.2f)}, {0.6f, Mix(accent, deep, 0.6f)}, {1.0f, deep}}));
    Bevel(m, 1.5f, 0.8f);
    Glow(c, m, 5, accent, 0.6f);
    c.Composite(m);
    Canvas icon(w, h);
    if (player) {
        // A star crest: the player's duelist badge.
        Path star;
        star.AddStar({o.x, o.y + 1}, 17, 7, 5, 0);
        icon.Fill(star, Paint::Linear({0, 18}, {0, 54}, Hex(0xfff4c8), Hex(0xd8a040)));
    } else {
        // A horned mask: the opponent.
        Path mask;
        mask.AddPolygon(SmoothPoints({{o.x - 14, o.y - 8}, {o.x, o.y - 12}, {o.x + 14, o.y - 8}, {o.x + 12, o.y + 8},
                                      {o.x, o.y + 18}, {o.x - 12, o.y + 8}},
                                     3));
        // The horns start near the mask's top edge and their tips lie 31 pixels from the
        // medallion's centre, past the face's radius of 26, so they overlap the gold ring.
        mask.AddPolygon({{o.x - 12, o.y - 8}, {o.x - 22, o.y - 22}, {o.x - 6, o.y - 11}});
        mask.AddPolygon({{o.x + 12, o.y - 8}, {o.x + 22, o.y - 22}, {o.x + 6, o.y - 11}});
        icon.Fill(mask, Paint::Linear({0, 14}, {0, 54}, Hex(0xffe0c8), Hex(0xc86040)));
        Path eyes;
        eyes.AddEllipse({o.x - 6, o.y}, 4, 2.2f, 15);
        eyes.AddEllipse({o.x + 6, o.y}, 4, 2.2f, -15);
        // Cuts the eyes out of the icon's own layer, so the medallion's face colour shows through
        // them.
        icon.Fill(eyes, Color::Black(), Blend::Erase);
    }
    Bevel(icon, 1, 0.6f);
    DropShadow(c, icon, 0, 1.5f, 1.5f, Color(0, 0, 0, 0.6f));
    c.Composite(icon);
    ctx.Save(name, c);
}

void DrawTurnPlate(ArtContext& ctx) {
    const int w = 170, h = 48;
    Canvas c(w, h);
    Path plate;
    plate.AddPolygon({{18, 5}, {152, 5}, {166, 24}, {152, 43}, {18, 43}, {4, 24}});
    Canvas l(w, h);
    l.Fill(plate, Paint::Linear({0, 5}, {0, 43}, {{0.0f, Hex(0x2a2250, 0.95f)}, {0.5f, Hex(0x15102e, 0.95f)},
                                                  {1.0f, Hex(0x0c0820, 0.95f)}}));
    InnerShadow(l, 0, 0, 5, Color(1, 0.75f, 0.3f, 0.35f));
    DropShadow(c, l, 0, 2, 2.5f, Color(0, 0, 0, 0.7f));
    c.Composite(l);
    Canvas e(w, h);
    e.Outline(plate, 2.2f, MetalPaint({4, 5, 162, 38}, kGold));
    Bevel(e, 1, 0.7f);
    c.Composite(e);
    Gem(c, {10, 24}, 3.5f, Hex(0xffb040));
    Gem(c, {160, 24}, 3.5f, Hex(0xffb040));
    ctx.Save("hud_turn", c);
}

void DrawComputerTurn(ArtContext& ctx) {
    const int w = 300, h = 56;
    Canvas c(w, h);
    const Rect r{9, 7, 282, 42};
    Path pill;
    pill.AddRoundRect(r, 21);
    // The halo only lends its shape to the glow and isn't composited itself; the pill laid over it
    // later fills the middle and leaves the red light around the outside.
    Canvas halo = ShapeLayer(w, h, pill, Paint::Solid(Hex(0xff2a1a)));
    Glow(c, halo, 6, Hex(0xff2010), 1.0f);
    Canvas l(w, h);
    l.Fill(pill, Paint::Linear({0, r.y}, {0, r.Bottom()}, {{0.0f, Hex(0xe0402a)}, {0.45f, Hex(0xa01410)}, {1.0f, Hex(0x5a0606)}}));
    // Faint diagonal stripes (warning tape feel), then gloss.
    Canvas stripes(w, h);
    // The stripes start left of the canvas because each one leans 30 pixels to the right; begun at
    // x = 0 they would leave the pill's upper left end bare. They run from y = 50 to 6, past the
    // pill's 7 to 49, and the mask trims them to its shape.
    for (float x = -40; x < float(w); x += 18) stripes.Stroke({{x, 50}, {x + 30, 6}}, 5, Paint::Solid(Color(1, 1, 1, 0.07f)));
    stripes.MaskBy(l);
    l.Composite(stripes);
    Path gloss;
    gloss.AddRoundRect({16, 9, 268, 16}, 8);
    l.Fill(gloss, Paint::Linear({0, 9}, {0, 25}, Color(1, 1, 1, 0.35f), Color(1, 1, 1, 0)), Blend::Atop);
    Bevel(l, 1.5f, 0.6f);
    c.Composite(l);
    c.Outline(pill, 1.5f, Paint::Solid(Hex(0xffb0a0)));
    ctx.Save("hud_computer_turn", c);
}


// The speed control's plates: a dark pill with a gold rim, play triangles and the speed. `arrows`
// triangles; `label` beside them ("1x", "2x"), or none for the hold's plate, which glows.
void DrawSpeedPlate(ArtContext& ctx, const char* name, int arrows, const char* label) {
    const int w = 96, h = 60;
    Canvas c(w, h);
    const Rect r{5, 6, 86, 46};
    // A null label picks the hold plate: brown instead of violet, with a halo, a stronger icon
    // glow and centred triangles.
    const bool hold = label == nullptr;
    Path pill;
    pill.AddRoundRect(r, 23);
    if (hold) {
        Canvas halo = ShapeLayer(w, h, pill, Paint::Solid(Hex(0xffc040)));
        Glow(c, halo, 5, Hex(0xffb030), 1.0f);
    }
    Canvas l(w, h);
    l.Fill(pill, hold ? Paint::Linear({0, r.y}, {0, r.Bottom()}, Hex(0x6a4a14), Hex(0x2a1804))
                      : Paint::Linear({0, r.y}, {0, r.Bottom()}, Hex(0x2a2250), Hex(0x0c0820)));
    Path gloss;
    gloss.AddRoundRect({12, 9, 72, 14}, 7);
    l.Fill(gloss, Paint::Linear({0, 9}, {0, 23}, Color(1, 1, 1, 0.22f), Color(1, 1, 1, 0)), Blend::Atop);
    InnerShadow(l, 0, 0, 4, Color(1, 0.75f, 0.3f, 0.35f));
    DropShadow(c, l, 0, 2, 2.5f, Color(0, 0, 0, 0.7f));
    c.Composite(l);
    Canvas e(w, h);
    e.Outline(pill, 2.2f, MetalPaint(r, kGold));
    Bevel(e, 1, 0.7f);
    c.Composite(e);
    // The triangles, centred in the plate or in its left part beside the label.
    const float tw = 14, gap = 2;
    // Gaps lie only between triangles, hence arrows - 1 of them. Three triangles take 3 * 14 + 2 *
    // 2 = 46, so the hold plate starts them at (96 - 46) / 2 = 25.
    const float total = float(arrows) * tw + float(arrows - 1) * gap;
    float x = hold ? (float(w) - total) * 0.5f : 20;
    Canvas icon(w, h);
    // x lives outside the loop because the label is placed from where it stops: 36 after one
    // triangle, 52 after two.
    for (int i = 0; i < arrows; ++i, x += tw + gap) {
        Path tri;
        tri.AddPolygon({{x, 19}, {x + tw, 29}, {x, 39}});
        icon.Fill(tri, MetalPaint({x, 19, tw, 20}, kGold));
    }
    Bevel(icon, 1, 0.6f);
    Glow(c, icon, 3, Hex(0xffc860), hold ? 1.2f : 0.7f);
    c.Composite(icon);
    if (label && ctx.fonts) {
        TextStyle st = Style(22, true, Hex(0xfff0c0), 2, Color(0.15f, 0.08f, 0, 0.9f));
        // The text box begins 2 past x and ends at 88 whatever the number of triangles: 50 wide
        // after one, 34 after two. x has to stay well below 86 or no room is left for the label.
        DrawText(c, *ctx.fonts, label, {x + 2, 14, 86 - x, 30}, st);
    }
    ctx.Save(name, c);
}

}  // namespace

// Pictures are looked up by these names, as the preview does with popup_panel and hud_turn, so a
// name changed here has to change there too.
void DrawWorldHud(ArtContext& ctx) {
    DrawPopupPanel(ctx);
    DrawScriptBox(ctx);
    DrawScriptNext(ctx);
    DrawButton(ctx, "button_gold", true);
    DrawButton(ctx, "button_dark", false);
    DrawMenuButton(ctx);
    DrawSoundIcon(ctx, "icon_sound_on", true);
    DrawSoundIcon(ctx, "icon_sound_off", false);
    DrawLifePlate(ctx, "hud_lp_player", true);
    DrawLifePlate(ctx, "hud_lp_computer", false);
    DrawTurnPlate(ctx);
    DrawComputerTurn(ctx);
    DrawSpeedPlate(ctx, "btn_speed_1x", 1, "1x");
    DrawSpeedPlate(ctx, "btn_speed_2x", 2, "2x");
    DrawSpeedPlate(ctx, "btn_speed_hold", 3, nullptr);
}

}  // namespace art
