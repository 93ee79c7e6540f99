/*
 * Paints the card faces, the card back and the small duel pictures, and can lay them out on check
 * sheets. LoadCards has to run before any face is painted: it fills the context's duel tables and
 * the file-wide layout that the painters read through L(). DrawFace3x stacks the parts of a face
 * back to front on one canvas, then DrawFace1x shrinks that result and repaints the parts that
 * must stay sharp. CardPictureJobs wraps this work in jobs that save sprites, while
 * DrawMarkPreview and DrawCardSheet compose a single PNG from the same painters.
 */
#include "tools/art/cards.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/engine.h"
#include "platform/node.h"
#include "platform/png.h"
#include "platform/ui.h"
#include "script/script_data.h"
#include "tools/art/card_layout.h"
#include "tools/art/cards_scenes.h"

namespace art {
namespace {

using pf::Clamp01;

// ---- Card geometry ------------------------------------------------------------------------------
//
// Card units as in card_layout.h; the 3x face has 3.1 pixels per unit.

constexpr int kFace1W = 124, kFace1H = 176, kFace3W = 372, kFace3H = 528;
// 372 / 120 = 3.1, and the height of 170.32 units times 3.1 is 528, so one factor serves both
// axes. At 1x the factor is 1.033, not 1, because the card is 120 units wide and the picture 124
// pixels.
constexpr float kK3 = float(kFace3W) / kCardW;  // face pixels per unit at 3x
constexpr float kK1 = float(kFace1W) / kCardW;

// Card units to face pixels at k pixels per unit (y down from the top-left corner).
Rect Px(Box b, float k) { return {(b.l + kCardW / 2) * k, (kCardH / 2 - b.t) * k, b.W() * k, b.H() * k}; }

// The layout of the run, made from the duel's marks before anything is painted.
CardLayout g_layout;
// Until LoadCards has succeeded the feature boxes here are all zero, so a painter called earlier
// would draw them as empty shapes at the card's centre.
const CardLayout& L() { return g_layout; }

// ---- Palette ----------------------------------------------------------------------------------------

struct KindStyle {
    Color light, mid, dark;  // frame metal of the card kind
    Color panel, panelDark;  // the lower panel
    Color glow;              // accents
};
// An unknown kind gets the grey set at the end. Unused cards depend on this: DrawFace3x and
// DrawFace1x pass an empty kind for them.
KindStyle StyleOf(const std::string& kind) {
    if (kind == "effect")
        return {Hex(0xF7A25E), Hex(0xC65A20), Hex(0x5E220A), Hex(0x8A3A16), Hex(0x3E1606), Hex(0xFFB070)};
    if (kind == "spell")
        return {Hex(0x7FE8CF), Hex(0x1C9A84), Hex(0x073C36), Hex(0x146A5E), Hex(0x06302B), Hex(0x80FFE0)};
    if (kind == "trap")
        return {Hex(0xEE90DC), Hex(0xA2308C), Hex(0x3C0A38), Hex(0x72206A), Hex(0x2C0828), Hex(0xFF9AF0)};
    if (kind == "normal")
        return {Hex(0xF6D184), Hex(0xC48E2C), Hex(0x5C3A0C), Hex(0x8C6420), Hex(0x3E2A08), Hex(0xFFE0A0)};
    return {Hex(0xD8DCE4), Hex(0x8A909C), Hex(0x33363E), Hex(0x5A5E68), Hex(0x24262C), Hex(0xE8ECF4)};
}

// The stops go light, dark, light, dark so that the gold looks like reflecting metal. The ramp is
// laid over `r`, so a small shape should pass its own bounding box; given the whole card it would
// show only a sliver of the ramp.
Paint GoldPaint(Rect r, float angle = 90) {
    return Paint::Angled(r, angle, {{0.0f, Hex(0xFFF4C4)}, {0.28f, Hex(0xE8B850)}, {0.5f, Hex(0x9A6A1C)},
                                    {0.72f, Hex(0xF0C860)}, {1.0f, Hex(0x7C5212)}});
}

struct Attribute {
    const char* name;
    Color gem, deep, glyph;
};
// The kind is tested first, so a spell or trap gets its kind's label whatever its attribute field
// holds. An attribute that matches nothing gives an empty name, never null, and DrawAttribute
// takes that as the sign to draw nothing.
Attribute AttributeOf(const std::string& a, const std::string& kind) {
    if (kind == "spell") return {"마법", Hex(0x2FD8B8), Hex(0x065448), Hex(0xE8FFF8)};
    if (kind == "trap") return {"함정", Hex(0xE050C8), Hex(0x4C0A44), Hex(0xFFE8FA)};
    if (a == "빛") return {"빛", Hex(0xFFE27A), Hex(0xA0660C), Hex(0xFFFFF0)};
    if (a == "어둠") return {"어둠", Hex(0x9A52D8), Hex(0x200838), Hex(0xF0DCFF)};
    if (a == "땅") return {"땅", Hex(0xC8924A), Hex(0x4A2A0C), Hex(0xFFF0D8)};
    if (a == "물") return {"물", Hex(0x4AA8F0), Hex(0x08306A), Hex(0xE8F8FF)};
    if (a == "화염") return {"화염", Hex(0xFF6A2A), Hex(0x6A1004), Hex(0xFFF0C8)};
    if (a == "바람") return {"바람", Hex(0x5ADE8E), Hex(0x0A4A28), Hex(0xEFFFF4)};
    return {"", Hex(0xB0B0B8), Hex(0x303038), Hex(0xFFFFFF)};
}

// ---- Shared drawing pieces ----------------------------------------------------------------------

// A filled shape on its own layer, so it can be bevelled and shadowed as one piece.
Canvas Layer(const Canvas& like, const Path& p, const Paint& paint) {
    // The layer has the full size of the target, so shapes keep the same coordinates on both and
    // the layer can be composited back without an offset.
    Canvas l(like.Width(), like.Height());
    l.Fill(p, paint);
    return l;
}

// A raised plate: soft shadow, body, bevelled edge, optional metal rim.
void Plate(Canvas& c, Rect r, float radius, const Paint& body, float k, float rim = 0, float bevel = 1.0f) {
    Path shape;
    shape.AddRoundRect(r, radius);
    Canvas layer = Layer(c, shape, body);
    // At least one pixel, or the bevel would fade out at small scales: 0.8 units is 2.48 pixels at
    // 3x but only 0.83 at 1x.
    if (bevel > 0) Bevel(layer, std::max(1.0f, 0.8f * k), 0.35f * bevel, 225);
    // The shadow is taken from the layer but painted on the target, and has to go down before the
    // layer does so that it ends up beneath the plate.
    DropShadow(c, layer, 0.3f * k, 0.5f * k, 0.7f * k, Color(0, 0, 0, 0.55f));
    c.Composite(layer);
    if (rim > 0) {
        Path ring;
        ring.AddRoundRect(r, radius);
        // The rim gets a canvas of its own so that its bevel follows the gold line instead of the
        // plate's edge, and it goes on last to cover that edge.
        Canvas rl(c.Width(), c.Height());
        rl.Outline(ring, rim, GoldPaint(r));
        Bevel(rl, std::max(1.0f, rim * 0.6f), 0.5f, 225);
        c.Composite(rl);
    }
}

// A gold ring along a rounded rectangle, bevelled.
void GoldBorder(Canvas& c, Rect r, float radius, float width, float k) {
    const Rect in = r.Inset(width);
    Path ring;
    ring.AddRoundRect(r, radius);
    Path inner;
    // Taking the width off the radius keeps the ring equally thick round the corners. For the
    // frame trim at 3x that is 10.54 - 2.79 = 7.75 pixels. The clamp covers borders wider than
    // their corner radius.
    inner.AddRoundRect(in, std::max(0.0f, radius - width));
    ring.AddHole(inner.Contours().front());
    Canvas layer = Layer(c, ring, GoldPaint(r));
    Bevel(layer, std::max(1.0f, width * 0.45f), 0.6f, 225);
    DropShadow(c, layer, 0, 0.3f * k, 0.6f * k, Color(0, 0, 0, 0.6f));
    c.Composite(layer);
}

// Sizes are in pixels, so callers multiply by k and round first: the name's 8.0 units become 25 at
// 3x and 8 at 1x. The minimum of 5 is not scaled and is the same at both sizes.
TextStyle Style(int size, bool bold, Color color, pf::TextAlign align = pf::TextAlign::MiddleCenter) {
    TextStyle s;
    s.size = size;
    s.bold = bold;
    s.color = color;
    s.align = align;
    s.minSize = 5;
    return s;
}

// The glyph of an attribute (or of the spell / trap kind) inside a circle of radius r.
void AttributeGlyph(Canvas& c, const std::string& name, Vec2 o, float r, Color col) {
    // The name must be one of those AttributeOf returns; any other draws nothing. Offsets are
    // fractions of r with y pointing down, so a negative y is above the centre.
    const Paint p = Paint::Solid(col);
    if (name == "빛") {
        c.Fill(Path().AddCircle(o, r * 0.36f), p);
        for (int i = 0; i < 8; ++i) {
            // Eight rays, 45 degrees apart. They start at 0.52 r, clear of the disc that ends at
            // 0.36 r, and the odd, diagonal ones are shorter.
            const float a = float(i) * 3.14159265f / 4;
            const Vec2 d{std::cos(a), std::sin(a)};
            c.Stroke({o + d * (r * 0.52f), o + d * (r * (i % 2 ? 0.74f : 0.86f))}, r * 0.14f, p);
        }
    } else if (name == "어둠") {
        Path moon;
        moon.AddCircle(o, r * 0.62f);
        // The crescent is a disc with a second disc erased from it. This needs a separate canvas:
        // erasing on the target would cut through the gem already painted there.
        Canvas l(c.Width(), c.Height());
        l.Fill(moon, p);
        l.Fill(Path().AddCircle(o + Vec2{r * 0.3f, -r * 0.18f}, r * 0.52f), Color::White(), Blend::Erase);
        c.Composite(l);
        c.Fill(Path().AddStar(o + Vec2{r * 0.3f, r * 0.3f}, r * 0.2f, r * 0.08f, 4), p);
    } else if (name == "땅") {
        c.Fill(Path().AddPolygon({o + Vec2{-r * 0.72f, r * 0.45f}, o + Vec2{-r * 0.18f, -r * 0.5f}, o + Vec2{r * 0.12f, 0},
                                  o + Vec2{r * 0.32f, -r * 0.28f}, o + Vec2{r * 0.74f, r * 0.45f}}),
               p);
        c.Fill(Path().AddPolygon({o + Vec2{-r * 0.18f, -r * 0.5f}, o + Vec2{-r * 0.02f, -r * 0.22f}, o + Vec2{-r * 0.3f, -r * 0.28f}}),
               Darken(col, 0.4f));
    } else if (name == "물") {
        Path drop;
        drop.MoveTo(o + Vec2{0, -r * 0.78f});
        drop.CubicTo(o + Vec2{r * 0.2f, -r * 0.4f}, o + Vec2{r * 0.62f, -r * 0.05f}, o + Vec2{r * 0.56f, r * 0.3f});
        drop.CubicTo(o + Vec2{r * 0.5f, r * 0.7f}, o + Vec2{-r * 0.5f, r * 0.7f}, o + Vec2{-r * 0.56f, r * 0.3f});
        drop.CubicTo(o + Vec2{-r * 0.62f, -r * 0.05f}, o + Vec2{-r * 0.2f, -r * 0.4f}, o + Vec2{0, -r * 0.78f});
        c.Fill(drop, p);
        c.Stroke(QuadPoints(o + Vec2{-r * 0.3f, r * 0.2f}, o + Vec2{-r * 0.28f, r * 0.48f}, o + Vec2{0, r * 0.5f}), r * 0.1f,
                 Paint::Solid(WithAlpha(Color::White(), 0.55f)));
    } else if (name == "화염") {
        Path f;
        f.MoveTo(o + Vec2{0, -r * 0.82f});
        f.CubicTo(o + Vec2{r * 0.2f, -r * 0.4f}, o + Vec2{r * 0.7f, -r * 0.2f}, o + Vec2{r * 0.55f, r * 0.3f});
        f.CubicTo(o + Vec2{r * 0.45f, r * 0.72f}, o + Vec2{-r * 0.45f, r * 0.72f}, o + Vec2{-r * 0.55f, r * 0.3f});
        f.CubicTo(o + Vec2{-r * 0.62f, 0}, o + Vec2{-r * 0.35f, -r * 0.15f}, o + Vec2{-r * 0.28f, -r * 0.42f});
        f.CubicTo(o + Vec2{-r * 0.1f, -r * 0.2f}, o + Vec2{-r * 0.05f, -r * 0.5f}, o + Vec2{0, -r * 0.82f});
        c.Fill(f, p);
        Path in;
        in.MoveTo(o + Vec2{0, -r * 0.15f});
        in.CubicTo(o + Vec2{r * 0.3f, r * 0.1f}, o + Vec2{r * 0.3f, r * 0.55f}, o + Vec2{0, r * 0.55f});
        in.CubicTo(o + Vec2{-r * 0.3f, r * 0.55f}, o + Vec2{-r * 0.25f, r * 0.2f}, o + Vec2{0, -r * 0.15f});
        c.Fill(in, Color(1, 0.55f, 0.2f, 0.9f));
    } else if (name == "바람") {
        for (int i = 0; i < 3; ++i) {
            const float y = (float(i) - 1) * r * 0.42f;
            // The middle of the three gusts is longer than the ones above and below it.
            const float len = r * (i == 1 ? 0.75f : 0.6f);
            c.Stroke(CubicPoints(o + Vec2{-len, y}, o + Vec2{0, y - r * 0.12f}, o + Vec2{len * 0.6f, y + r * 0.1f},
                                 o + Vec2{len, y - r * 0.25f}),
                     r * 0.15f, p);
        }
    } else if (name == "마법") {
        c.Fill(Path().AddStar(o, r * 0.8f, r * 0.22f, 4), p);
        c.Fill(Path().AddStar(o, r * 0.45f, r * 0.16f, 4, 45), p);
    } else if (name == "함정") {
        // Jaws of a trap.
        for (int s = -1; s <= 1; s += 2) {
            std::vector<Vec2> pts;
            // s mirrors the jaw about the centre line. y0 sits 0.12 r from that line, on the jaw's
            // own side.
            const float y0 = float(s) * r * 0.12f;
            pts.push_back(o + Vec2{-r * 0.7f, y0});
            // Odd points are the tips of the teeth and even ones the notches between them. For the
            // lower jaw (s = 1) a notch lies at 0.12 r + 0.32 r = 0.44 r and a tip at 0.12 r -
            // 0.05 r = 0.07 r. The upper jaw mirrors this, so the tips stay 0.14 r apart.
            for (int i = 0; i <= 4; ++i)
                pts.push_back(o + Vec2{-r * 0.7f + r * 0.35f * float(i), y0 + float(s) * (i % 2 ? r * 0.05f : -r * 0.32f) * -1});
            pts.push_back(o + Vec2{r * 0.7f, y0 + float(s) * r * 0.42f});
            pts.push_back(o + Vec2{-r * 0.7f, y0 + float(s) * r * 0.42f});
            c.Fill(Path().AddPolygon(pts), p);
        }
    }
}

// ---- Face parts -------------------------------------------------------------------------------------

void DrawFrameBase(Canvas& c, const KindStyle& st, float k, uint32_t seed) {
    const Rect all = Px(L().card, k);
    Path outline;
    outline.AddRoundRect(all, 4.5f * k);
    // Kind-coloured stone with a fine grain and a soft vignette.
    const Paint stone = Paint::Custom([=](float x, float y) {
        // Dividing by 14 k ties the grain to card units, so its size on the card does not depend
        // on the scale it is painted at.
        const float n = FractalNoise(x / (14 * k), y / (14 * k), seed, 4);
        const float v = Clamp01(0.35f + 0.9f * (n - 0.5f));
        // The card's box starts at pixel 0, so y / all.h already runs from 0 to 1. The stone goes
        // from a quarter dark at the top to three quarters dark at the bottom.
        const float t = Clamp01(y / all.h);
        Color base = Mix(st.mid, st.dark, 0.25f + 0.5f * t);
        base = Mix(base, st.light, 0.35f * v);
        return base;
    });
    // The stone is bevelled on its own layer, and the edge line and gold trim follow it so that
    // they lie over the bevel.
    Canvas body = Layer(c, outline, stone);
    Bevel(body, 2.2f * k, 0.5f, 225);
    c.Composite(body);
    // Thin dark edge and a gold inner trim.
    c.Outline(outline, 0.5f * k, Paint::Solid(Color(0.05f, 0.03f, 0.02f, 0.9f)));
    GoldBorder(c, all.Inset(1.6f * k), 3.4f * k, 0.9f * k, k);
}

void DrawNameBar(Canvas& c, pf::FontLibrary& fonts, const KindStyle& st, const std::string& name, float k) {
    const Rect r = Px(L().name, k);
    Plate(c, r, 2.2f * k,
          Paint::Angled(r, 90, {{0, Mix(st.dark, Hex(0x302838), 0.3f)}, {0.5f, Mix(st.dark, Color::Black(), 0.35f)},
                                {1, Mix(st.dark, Color::Black(), 0.6f)}}),
          k, 0.9f * k);
    // A faint sheen along the top of the bar.
    Path sheen;
    sheen.AddRoundRect({r.x + 1.2f * k, r.y + 1.0f * k, r.w - 2.4f * k, r.h * 0.42f}, 1.6f * k);
    // The white fades to nothing at 0.45 of the bar's height, just below the sheen's own bottom
    // edge, so no hard line shows across the bar.
    c.Fill(sheen, Paint::Linear({0, r.y}, {0, r.y + r.h * 0.45f}, Color(1, 1, 1, 0.16f), Color(1, 1, 1, 0.0f)));
    // Unused cards are passed an empty name and keep a blank bar.
    if (name.empty()) return;
    TextStyle s = Style(int(std::lround(8.0f * k)), true, Hex(0xFFF6E0), pf::TextAlign::MiddleLeft);
    s.shadow = true;
    s.shadowOffset = {0.25f * k, 0.35f * k};
    s.shadowBlur = 0.35f * k;
    s.shadowColor = Color(0, 0, 0, 0.85f);
    DrawTextFit(c, fonts, name, {r.x + 3.0f * k, r.y + 0.6f * k, r.w - 6.0f * k, r.h - 1.2f * k}, s);
}

void DrawArtWindow(Canvas& c, const script::CardInfo& card, float k) {
    const Rect r = Px(L().art, k);
    // The scene is painted on a canvas the size of the window, so it works from its own corner and
    // cannot spill onto the frame. At 3x the window of 344.1 by 308.33 pixels becomes 344 by 308.
    Canvas art(int(std::lround(r.w)), int(std::lround(r.h)));
    if (!card.unused) {
        DrawCardScene(art, card);
    } else {
        art.FillAll(Paint::Radial({r.w * 0.5f, r.h * 0.45f}, r.w * 0.75f, {{0, Hex(0x4A4E58)}, {1, Hex(0x1C1E24)}}));
    }
    // Applied while the picture is still separate, so the shadow follows the window's edges.
    InnerShadow(art, 0, 0.6f * k, 2.2f * k, Color(0, 0, 0, 0.75f));
    // Rounded to whole pixels so that the picture is copied without being resampled and softened.
    // At 3x the left edge of 13.95 becomes 14.
    c.DrawImage(art, Affine::Translate(std::round(r.x), std::round(r.y)));
    // The ring starts 1 unit outside the window and is 1.1 units wide, so it laps 0.1 units over
    // the picture and hides the join.
    GoldBorder(c, r.Inset(-1.0f * k), 1.2f * k, 1.1f * k, k);
}

void DrawPanel(Canvas& c, const KindStyle& st, float k, uint32_t seed) {
    const Rect r = Px(L().panel, k);
    const Paint body = Paint::Custom([=](float x, float y) {
        // The offset to the seed gives the panel a different grain from the stone of the frame,
        // which uses the plain seed.
        const float n = FractalNoise(x / (9 * k), y / (9 * k), seed + 7, 3);
        // The paint is called with canvas coordinates and the panel starts low on the card, so its
        // top has to be subtracted to get 0 to 1.
        const float t = Clamp01((y - r.y) / r.h);
        return Mix(Mix(st.panel, st.panelDark, 0.3f + 0.6f * t), Color::Black(), 0.25f * n);
    });
    Path p;
    p.AddRoundRect(r, 2.4f * k);
    Canvas layer = Layer(c, p, body);
    InnerShadow(layer, 0, 0.5f * k, 1.6f * k, Color(0, 0, 0, 0.7f));
    c.Composite(layer);
    c.Outline(p, 0.35f * k, Paint::Solid(WithAlpha(st.light, 0.55f)));
}

void DrawAttribute(Canvas& c, pf::FontLibrary& fonts, const script::CardInfo& card, float k) {
    const Attribute at = AttributeOf(card.attribute, card.kind);
    // A monster whose attribute is not recognised gets no pill at all rather than an empty one.
    if (!*at.name) return;
    const Rect r = Px(L().attribute, k);
    // A pill: a round gem on the left, the attribute's name on the right.
    Plate(c, r, r.h * 0.5f,
          Paint::Angled(r, 90, {{0, Hex(0x2A2230)}, {1, Hex(0x0C0A10)}}), k, 0.7f * k);
    // The gem stays 0.9 units inside the pill, which leaves room for the 0.7 unit gold rim.
    const float gr = r.h * 0.5f - 0.9f * k;
    const Vec2 go{r.x + r.h * 0.5f, r.y + r.h * 0.5f};
    Canvas gem(c.Width(), c.Height());
    gem.Fill(Path().AddCircle(go, gr),
             Paint::Radial(go + Vec2{-gr * 0.35f, -gr * 0.4f}, gr * 1.5f,
                           {{0, Lighten(at.gem, 0.55f)}, {0.45f, at.gem}, {1, at.deep}}));
    Bevel(gem, 0.8f * k, 0.5f, 225);
    // The glow has to reach the target before the gem does, or it would wash over the gem's face.
    Glow(c, gem, 1.2f * k, at.gem, 0.6f);
    c.Composite(gem);
    AttributeGlyph(c, at.name, go, gr * 0.95f, WithAlpha(at.glyph, 0.95f));
    // Highlight dot.
    c.Fill(Path().AddEllipse(go + Vec2{-gr * 0.35f, -gr * 0.5f}, gr * 0.32f, gr * 0.18f, -30), Color(1, 1, 1, 0.45f));
    TextStyle s = Style(int(std::lround(3.6f * k)), true, Lighten(at.gem, 0.6f));
    s.shadow = true;
    s.shadowOffset = {0, 0.2f * k};
    s.shadowBlur = 0.3f * k;
    // The text box starts 0.6 units right of the gem and stops 0.8 units short of the pill's end,
    // so a long name has to shrink instead of running into either.
    const float tx = go.x + gr + 0.6f * k;
    DrawTextFit(c, fonts, at.name, {tx, r.y, r.Right() - tx - 0.8f * k, r.h}, s);
}

void DrawLevel(Canvas& c, pf::FontLibrary& fonts, const script::CardInfo& card, const KindStyle& st, float k) {
    const Rect r = Px(L().level, k);
    const bool monster = card.kind == "normal" || card.kind == "effect";
    // A shield-like badge: bevelled crimson body, gold rim, a star and the level number.
    Plate(c, r, 2.6f * k,
          Paint::Angled(r, 90, {{0, monster ? Hex(0xB8322A) : Mix(st.mid, Color::Black(), 0.2f)},
                                {1, monster ? Hex(0x4A0A0C) : Mix(st.dark, Color::Black(), 0.4f)}}),
          k, 0.8f * k);
    // Spells and traps have no level, so the badge shows the glyph of the kind in its centre and
    // the function ends here.
    if (!monster) {
        AttributeGlyph(c, card.kind == "spell" ? "마법" : "함정", {r.x + r.w * 0.5f, r.y + r.h * 0.5f}, r.h * 0.4f,
                       WithAlpha(st.light, 0.9f));
        return;
    }
    const float sr = r.h * 0.3f;
    const Vec2 so{r.x + r.w * 0.3f, r.y + r.h * 0.5f};
    Canvas star(c.Width(), c.Height());
    // The paint gets the star's own square, so the full gold ramp falls on the star and not on the
    // whole badge.
    star.Fill(Path().AddStar(so, sr, sr * 0.45f, 5), GoldPaint({so.x - sr, so.y - sr, 2 * sr, 2 * sr}));
    Bevel(star, 0.4f * k, 0.6f, 225);
    Glow(c, star, 0.8f * k, Hex(0xFFD060), 0.7f);
    c.Composite(star);
    TextStyle s = Style(int(std::lround(6.6f * k)), true, Hex(0xFFF2D0));
    // The outline is a whole number of pixels: 0.35 units is 1.09 at 3x and rounds to 1. Below
    // about 1.43 pixels per unit it would round to 0, hence the minimum.
    s.outline = std::max(1, int(std::lround(0.35f * k)));
    s.outlineColor = Color(0.25f, 0.02f, 0.02f, 0.9f);
    DrawTextFit(c, fonts, std::to_string(card.level), {r.x + r.w * 0.5f, r.y, r.w * 0.5f - 0.8f * k, r.h}, s);
}

void DrawType(Canvas& c, pf::FontLibrary& fonts, const script::CardInfo& card, const KindStyle& st, float k) {
    const Rect r = Px(L().type, k);
    const bool monster = card.kind == "normal" || card.kind == "effect";
    Plate(c, r, r.h * 0.5f, Paint::Angled(r, 90, {{0, Mix(st.light, Color::White(), 0.2f)}, {1, st.mid}}), k, 0, 0.8f);
    if (!monster) {
        // Spells and traps carry no type: a small ornament keeps the panel balanced.
        const Vec2 o{r.x + r.w * 0.5f, r.y + r.h * 0.5f};
        c.Fill(Path().AddStar(o, r.h * 0.32f, r.h * 0.12f, 4), Paint::Solid(WithAlpha(st.dark, 0.8f)));
        // The two lines stop 0.45 of the height from the centre, while the star reaches 0.32,
        // which leaves a small gap on each side.
        c.Stroke({{r.x + r.h * 0.6f, o.y}, {o.x - r.h * 0.45f, o.y}}, 0.3f * k, Paint::Solid(WithAlpha(st.dark, 0.6f)));
        c.Stroke({{o.x + r.h * 0.45f, o.y}, {r.Right() - r.h * 0.6f, o.y}}, 0.3f * k, Paint::Solid(WithAlpha(st.dark, 0.6f)));
        return;
    }
    TextStyle s = Style(int(std::lround(3.7f * k)), true, Mix(st.dark, Color::Black(), 0.5f));
    DrawTextFit(c, fonts, "[" + card.type + "]", {r.x + 1.0f * k, r.y, r.w - 2.0f * k, r.h}, s);
}

void DrawAtkDef(Canvas& c, pf::FontLibrary& fonts, const script::CardInfo& card, float k) {
    const Rect r = Px(L().atkDef, k);
    Plate(c, r, 1.8f * k, Paint::Angled(r, 90, {{0, Color(0.14f, 0.12f, 0.16f, 0.96f)}, {1, Color(0.03f, 0.02f, 0.04f, 0.96f)}}),
          k, 0.6f * k);
    const bool monster = card.kind == "normal" || card.kind == "effect";
    TextStyle s = Style(int(std::lround(4.8f * k)), true, Hex(0xFFF4DA));
    if (!monster) {
        s.color = card.kind == "spell" ? Hex(0xA8FFE8) : Hex(0xFFC0F2);
        DrawTextFit(c, fonts, card.kind == "spell" ? "마법 카드" : "함정 카드", r.Inset(0.8f * k), s);
        return;
    }
    // "ATK 1800  DEF 1200": the labels in gold, the values in white, one line.
    const std::string atk = std::to_string(card.atk), def = std::to_string(card.def);
    const std::string whole = "ATK " + atk + "  DEF " + def;
    const Rect in = r.Inset(1.0f * k);
    // The size is fitted once for the whole line and then kept, so the labels and the values
    // cannot end up at different sizes.
    s.size = FitTextSize(fonts, whole, in, s);
    const float total = MeasureText(fonts, whole, in, s).x;
    // The four parts are drawn one after another from the left, so the line is centred here by
    // hand from its total width.
    float x = in.x + (in.w - total) * 0.5f;
    // The spaces belong to the parts, which together spell exactly `whole`. If the two differ, the
    // centring above is off.
    const std::string parts[4] = {"ATK ", atk + "  ", "DEF ", def};
    for (int i = 0; i < 4; ++i) {
        TextStyle p = s;
        p.align = pf::TextAlign::MiddleLeft;
        p.color = i % 2 ? Hex(0xFFFFFF) : Hex(0xF2C660);
        // Plain DrawText rather than DrawTextFit, because the size is already settled. The box
        // keeps its full width and may reach past the plate; only its left edge matters with left
        // alignment.
        DrawText(c, fonts, parts[i], {x, in.y, in.w, in.h}, p);
        // Move on by the measured width of this part so that the next one starts where it ends.
        x += MeasureText(fonts, parts[i], in, p).x;
    }
}

void DrawEffectBox(Canvas& c, pf::FontLibrary& fonts, const script::CardInfo& card, float k) {
    const Rect r = Px(L().effect, k);
    const Paint parchment = Paint::Custom([=](float x, float y) {
        // The seed is fixed, so every card has the same parchment, unlike the stone and the panel,
        // whose seed comes from the card's index.
        const float n = FractalNoise(x / (6 * k), y / (6 * k), 91, 4);
        return Mix(Hex(0xF6EBD0), Hex(0xD8C096), 0.2f + 0.6f * n);
    });
    Path p;
    p.AddRoundRect(r, 1.2f * k);
    Canvas layer = Layer(c, p, parchment);
    InnerShadow(layer, 0, 0.3f * k, 1.0f * k, Color(0.35f, 0.2f, 0.05f, 0.6f));
    DropShadow(c, layer, 0, 0.3f * k, 0.5f * k, Color(0, 0, 0, 0.5f));
    c.Composite(layer);
    c.Outline(p, 0.3f * k, Paint::Solid(Color(0.42f, 0.28f, 0.1f, 0.8f)));
    // Without effect text the parchment stays blank. It is still painted, because the box is part
    // of the face.
    if (card.effect.empty()) return;
    TextStyle s = Style(int(std::lround(3.7f * k)), false, Hex(0x2A1A0A), pf::TextAlign::UpperLeft);
    s.wrap = true;
    s.lineSpacing = 1.0f;
    s.minSize = 5;
    DrawTextFit(c, fonts, card.effect, r.Inset(1.0f * k), s);
}

void DrawCode(Canvas& c, pf::FontLibrary& fonts, const script::CardInfo& card, const KindStyle& st, float k) {
    const Rect r = Px(L().code, k);
    // The deck crest: a star for the spellcasters, a claw for the dragons.
    const bool dragon = card.face.find("DK02") != std::string::npos;
    // The crest is sized from the box height: with its centre at 0.45 and its radius at 0.36 it
    // stays 0.09 of the height clear of the left edge.
    const Vec2 o{r.x + r.h * 0.45f, r.y + r.h * 0.5f};
    const float cr = r.h * 0.36f;
    c.Fill(Path().AddCircle(o, cr), Paint::Radial(o, cr, {{0, WithAlpha(st.light, 0.5f)}, {1, WithAlpha(st.dark, 0.7f)}}));
    c.Outline(Path().AddCircle(o, cr), 0.3f * k, GoldPaint({o.x - cr, o.y - cr, 2 * cr, 2 * cr}));
    // An unused card keeps the empty disc and still gets its face code printed beside it.
    if (!card.unused) {
        if (dragon) {
            for (int i = -1; i <= 1; ++i)
                c.StrokeTapered(QuadPoints(o + Vec2{float(i) * cr * 0.42f - cr * 0.2f, -cr * 0.6f},
                                           o + Vec2{float(i) * cr * 0.42f + cr * 0.25f, -cr * 0.1f},
                                           o + Vec2{float(i) * cr * 0.42f, cr * 0.62f}),
                                0.45f * k, 0.1f * k, Paint::Solid(Hex(0xFFE6B0)));
        } else {
            c.Fill(Path().AddStar(o, cr * 0.7f, cr * 0.3f, 5), Paint::Solid(Hex(0xFFF0C0)));
        }
    }
    TextStyle s = Style(int(std::lround(2.3f * k)), false, WithAlpha(st.light, 0.85f), pf::TextAlign::MiddleLeft);
    DrawTextFit(c, fonts, card.face, {o.x + cr + 0.8f * k, r.y, r.Right() - o.x - cr - 0.8f * k, r.h}, s);
}

// Everything that must stay crisp at 1x is drawn again at that size over the downsampled face.
void DrawFaceText(Canvas& c, pf::FontLibrary& fonts, const script::CardInfo& card, const KindStyle& st, float k) {
    // The whole bar is painted again and not just the name, because the fresh plate covers the
    // blurred letters left by the downsampling.
    DrawNameBar(c, fonts, st, card.unused ? std::string() : card.name, k);
    if (!card.unused) DrawAtkDef(c, fonts, card, k);
}

Canvas DrawFace3x(pf::FontLibrary& fonts, const script::CardInfo& card) {
    // An unused card takes the grey style whatever kind it is listed with.
    const KindStyle st = StyleOf(card.unused ? "" : card.kind);
    const float k = kK3;
    // Derived from the index alone, so a card gets the same grain on each run: card 6 always has 6
    // * 131 + 17 = 803.
    const uint32_t seed = uint32_t(card.index * 131 + 17);
    Canvas c(kFace3W, kFace3H);
    // The order matters: the frame fills the whole canvas, and the panel has to be down before the
    // badges and text that sit on it.
    DrawFrameBase(c, st, k, seed);
    DrawPanel(c, st, k, seed);
    DrawArtWindow(c, card, k);
    DrawNameBar(c, fonts, st, card.unused ? std::string() : card.name, k);
    if (!card.unused) {
        DrawAttribute(c, fonts, card, k);
        DrawLevel(c, fonts, card, st, k);
        DrawType(c, fonts, card, st, k);
        DrawAtkDef(c, fonts, card, k);
        DrawEffectBox(c, fonts, card, k);
    } else {
        DrawEffectBox(c, fonts, card, k);
    }
    DrawCode(c, fonts, card, st, k);
    return c;
}

// `face3x` must be the face of the same card, since the picture, badges and effect text come from
// it; only the name bar and the ATK line are painted anew.
Canvas DrawFace1x(pf::FontLibrary& fonts, const script::CardInfo& card, const Canvas& face3x) {
    Canvas c = Downsample(face3x, kFace1W, kFace1H);
    DrawFaceText(c, fonts, card, StyleOf(card.unused ? "" : card.kind), kK1);
    return c;
}

// ---- Other card pictures ------------------------------------------------------------------------------

// The card back at k pixels per unit of a 124 x 176 picture.
Canvas DrawCardBack(pf::FontLibrary& fonts, float k) {
    // Here a unit is 1/124 of the width, not 1/120 as on the face. With k = 3 the canvas is 372 x
    // 528, the size of a 3x face.
    const int w = int(std::lround(124 * k)), h = int(std::lround(176 * k));
    Canvas c(w, h);
    const Rect all{0, 0, float(w), float(h)};
    Path outline;
    outline.AddRoundRect(all, 5 * k);
    const Vec2 mid{float(w) * 0.5f, float(h) * 0.5f};
    // Deep indigo to crimson field with a woven diamond lattice and a nebula haze.
    const Paint field = Paint::Custom([=](float x, float y) {
        const float u = (x - mid.x) / k, v = (y - mid.y) / k;
        const float d = std::sqrt(u * u + v * v);
        const float n = FractalNoise(x / (22 * k), y / (22 * k), 404, 5);
        // The field is fully dark from 95 units out. The corners are about 108 units from the
        // centre, so they reach that limit.
        Color col = Mix(Hex(0x1A1448), Hex(0x050414), Clamp01(d / 95));
        // Noise below about 0.28 gives a negative value that clamps to 0, so the haze appears in
        // patches and not everywhere.
        col = Mix(col, Hex(0x6A1A3A), 0.35f * Clamp01(n * 1.6f - 0.45f));
        // Lines fall where |u + v| or |u - v| is 2, 14, 26 and so on: (14 + 400) mod 12 is 6,
        // which leaves 0 after the subtraction. The limit of 0.35 on either side makes each line
        // about half a unit thick across.
        const float lat = std::fabs(std::fmod(std::fabs(u + v) + 400, 12.0f) - 6) < 0.35f ||
                                  std::fabs(std::fmod(std::fabs(u - v) + 400, 12.0f) - 6) < 0.35f
                              ? 1.0f
                              : 0.0f;
        return Mix(col, Hex(0xB08A3A), 0.22f * lat);
    });
    Canvas body = Layer(c, outline, field);
    Bevel(body, 2.5f * k, 0.4f, 225);
    c.Composite(body);
    // Light rays from the centre.
    Canvas rays(w, h);
    for (int i = 0; i < 24; ++i) {
        Path s;
        // 24 rays at 15 degree steps make the full circle, each 4 degrees wide with an 11 degree
        // gap.
        const float a0 = float(i) * 15.0f, a1 = a0 + 4.0f;
        s.AddSector(mid, 100 * k, a0, a1);
        rays.Fill(s, Color(1, 0.85f, 0.5f, 0.06f));
    }
    // Cuts the rays off 6 units inside the edge, so that they do not brighten the border. Their
    // radius of 100 units just covers the corners of this area, about 99 units from the centre.
    rays.MaskBy(FillMask(Path().AddRoundRect(all.Inset(6 * k), 3 * k), w, h));
    c.Composite(rays, 0, 0, 1, Blend::Add);
    // Frames.
    c.Outline(outline, 0.6f * k, Paint::Solid(Color(0, 0, 0, 0.9f)));
    GoldBorder(c, all.Inset(2.2f * k), 4 * k, 1.6f * k, k);
    GoldBorder(c, all.Inset(6.5f * k), 2.5f * k, 0.6f * k, k);
    // Corner ornaments.
    for (int cx = 0; cx < 2; ++cx)
        for (int cy = 0; cy < 2; ++cy) {
            const Vec2 o{cx ? float(w) - 13 * k : 13 * k, cy ? float(h) - 13 * k : 13 * k};
            // Each ornament is bevelled on its own canvas so that the star and its red centre are
            // treated as one piece.
            Canvas orn(w, h);
            orn.Fill(Path().AddStar(o, 4.2f * k, 1.3f * k, 4, 45), GoldPaint({o.x - 5 * k, o.y - 5 * k, 10 * k, 10 * k}));
            orn.Fill(Path().AddCircle(o, 1.2f * k), Hex(0xD02840));
            Bevel(orn, 0.6f * k, 0.6f, 225);
            c.Composite(orn);
        }
    // The emblem: a ring with an eight-point star, flanked by two wings.
    const Vec2 e{mid.x, mid.y - 10 * k};
    // The wings, ring, gem and star are collected on one canvas, so the bevel, glow and shadow
    // below treat the emblem as a single object and do not outline its parts.
    Canvas emb(w, h);
    for (int side = -1; side <= 1; side += 2) {
        for (int f = 0; f < 4; ++f) {
            // The feathers fan downwards and get shorter: the first is 30 units long at -28
            // degrees, which points up, and the fourth 15 units at 20 degrees.
            const float len = (30 - float(f) * 5) * k, ang = (-28 + float(f) * 16) * 3.14159265f / 180;
            const Vec2 root{e.x + float(side) * 13 * k, e.y + float(f) * 2.5f * k - 2 * k};
            const Vec2 tip{root.x + float(side) * std::cos(ang) * len, root.y + std::sin(ang) * len};
            Path feather;
            // The tip lies exactly len from the root, so dividing by len gives a normal of length
            // 1, and the feather is 4.8 units wide at its root.
            const Vec2 n{-(tip.y - root.y) / len, (tip.x - root.x) / len};
            feather.AddPolygon({root + n * (2.4f * k), tip, root - n * (2.4f * k)});
            emb.Fill(feather, GoldPaint({e.x - 45 * k, e.y - 20 * k, 90 * k, 40 * k}));
        }
    }
    // Painted after the wings because the feathers start 13 units from the centre: the ring and
    // the disc inside it cover their blunt ends.
    emb.Fill(Path().AddRing(e, 16 * k, 13.2f * k), GoldPaint({e.x - 16 * k, e.y - 16 * k, 32 * k, 32 * k}));
    emb.Fill(Path().AddCircle(e, 13.2f * k),
             Paint::Radial(e + Vec2{-3 * k, -4 * k}, 16 * k, {{0, Hex(0x6A4AE0)}, {0.6f, Hex(0x24106A)}, {1, Hex(0x0C0624)}}));
    emb.Fill(Path().AddStar(e, 11 * k, 3.2f * k, 8), GoldPaint({e.x - 11 * k, e.y - 11 * k, 22 * k, 22 * k}, 60));
    emb.Fill(Path().AddCircle(e, 2.6f * k), Hex(0xFFF4D0));
    Bevel(emb, 1.0f * k, 0.6f, 225);
    Glow(c, emb, 4 * k, Hex(0xFFB040), 0.55f);
    DropShadow(c, emb, 0, 1 * k, 1.5f * k, Color(0, 0, 0, 0.7f));
    c.Composite(emb);
    // Title.
    TextStyle s = Style(int(std::lround(12 * k)), true, Hex(0xFFE6A0));
    // The box begins 22 units below the emblem's centre, which clears the ring's radius of 16.
    const Rect titleBox{10 * k, e.y + 22 * k, float(w) - 20 * k, 18 * k};
    const Paint gold = GoldPaint(titleBox);
    // The style holds a pointer to the paint, so `gold` must stay alive until DrawTextFit has
    // returned.
    s.paint = &gold;
    s.outline = std::max(1, int(std::lround(0.8f * k)));
    s.outlineColor = Hex(0x2A1404);
    s.shadow = true;
    s.shadowOffset = {0, 0.8f * k};
    s.shadowBlur = 1.2f * k;
    DrawTextFit(c, fonts, "CARD DUEL", titleBox, s);
    return c;
}

Canvas DrawAtkPlate() {
    Canvas c(112, 28);
    // The one pixel margin leaves room for the outer half of the 1.2 pixel gold line.
    const Rect r{1, 1, 110, 26};
    Path p;
    p.AddRoundRect(r, 9);
    Canvas layer = Layer(c, p, Paint::Linear({0, 1}, {0, 27}, Color(0.12f, 0.1f, 0.16f, 0.82f), Color(0.02f, 0.01f, 0.04f, 0.86f)));
    c.Composite(layer);
    c.Fill(Path().AddRoundRect({4, 2.5f, 104, 9}, 4.5f), Paint::Linear({0, 2}, {0, 12}, Color(1, 1, 1, 0.14f), Color(1, 1, 1, 0)));
    c.Outline(p, 1.2f, GoldPaint(r));
    return c;
}

// The highlight frame: a bright gold line with a warm glow and corner brackets, transparent
// inside. The line runs 3..8 px in from the edge; the top and bottom are drawn thicker because
// the frame is scaled less tall than wide on the card.
Canvas DrawMarkFrame(const duel::MarkFrame& f) {
    const int n = 48;
    Canvas c(n, n);
    // With a ratio of 1.25, for example, vertical lines are 3.6 pixels thick and horizontal ones
    // 4.5. The mark's scale then shrinks the height more than the width, and both come out equally
    // thick on the card.
    const float ratio = f.scale.x / f.scale.y;  // horizontal lines this much thicker
    const float vx = 3.6f, vy = vx * ratio;
    const Rect outer{2.5f, 2.5f * ratio, float(n) - 5.0f, float(n) - 5.0f * ratio};
    Path ring;
    ring.AddRect(outer);
    ring.AddHole({{outer.x + vx, outer.y + vy}, {outer.Right() - vx, outer.y + vy}, {outer.Right() - vx, outer.Bottom() - vy},
                  {outer.x + vx, outer.Bottom() - vy}});
    Canvas line(n, n);
    line.Fill(ring, Paint::Linear({0, 0}, {float(n), float(n)}, {{0, Hex(0xFFF8D0)}, {0.5f, Hex(0xFFC838)}, {1, Hex(0xFFE890)}}));
    // Corner brackets.
    const float bl = 12, bx = vx + 1.6f, by = vy + 1.6f * ratio;
    // Each corner gets one horizontal and one vertical bar. The horizontal ones end 14.5 pixels
    // from the left edge, inside the 16 pixel slice the sprite is saved with, so stretching the
    // middle does not lengthen them.
    for (int cx = 0; cx < 2; ++cx)
        for (int cy = 0; cy < 2; ++cy) {
            const float x0 = cx ? outer.Right() - bl : outer.x - 1.0f, y0 = cy ? outer.Bottom() - by - 0.6f : outer.y - 1.0f * ratio;
            const float x1 = cx ? outer.Right() - bx + 1.0f : outer.x - 1.0f, y1 = cy ? outer.Bottom() - bl * ratio : outer.y - 1.0f;
            line.Fill(Path().AddRect({x0, y0, bl + 1.0f, by + 0.6f}), Hex(0xFFF4C0));
            line.Fill(Path().AddRect({x1, y1, bx, bl * ratio + 1.0f}), Hex(0xFFF4C0));
        }
    // The glow starts as a copy of the finished line, brackets included, and is added before the
    // sharp line so that the line stays crisp on top.
    Canvas glow = line;
    glow.Tint(Hex(0xFFA020));
    glow.Blur(2.2f);
    c.Composite(glow, 0, 0, 1.0f, Blend::Add);
    c.Composite(line);
    // Sparkles on the corners.
    for (int cx = 0; cx < 2; ++cx)
        for (int cy = 0; cy < 2; ++cy) {
            const Vec2 o{cx ? outer.Right() - vx * 0.5f : outer.x + vx * 0.5f, cy ? outer.Bottom() - vy * 0.5f : outer.y + vy * 0.5f};
            c.Fill(Path().AddStar(o, 3.4f, 0.8f, 4), Color(1, 1, 0.92f, 1), Blend::Add);
        }
    return c;
}

// The "touch here" frame around a board slot (136 x 188): a glowing cyan-gold rounded line.
Canvas DrawSlotBorder() {
    const int w = 136, h = 188;
    Canvas c(w, h);
    // The 7 pixel margin gives the wide blurred outline room to fade before the canvas ends.
    const Rect r{7, 7, float(w) - 14, float(h) - 14};
    Path p;
    p.AddRoundRect(r, 9);
    Canvas line(w, h);
    line.Outline(p, 3.0f, Paint::Linear({0, 0}, {0, float(h)}, Hex(0xFFF6C8), Hex(0xFFD050)));
    Canvas glow(w, h);
    glow.Outline(p, 7.0f, Paint::Solid(Hex(0x40D8FF)));
    glow.Blur(3.0f);
    c.Composite(glow, 0, 0, 0.9f, Blend::Add);
    Canvas inner(w, h);
    inner.Outline(p, 2.0f, Paint::Solid(Hex(0x40D0FF)));
    inner.Blur(1.2f);
    c.Composite(inner, 0, 0, 1.0f, Blend::Add);
    c.Composite(line);
    // The stars are centred 11 pixels in from the edges and reach 17, which keeps them within the
    // 26 pixel corner slices.
    for (Vec2 o : {Vec2{r.x + 4, r.y + 4}, Vec2{r.Right() - 4, r.y + 4}, Vec2{r.x + 4, r.Bottom() - 4},
                   Vec2{r.Right() - 4, r.Bottom() - 4}})
        c.Fill(Path().AddStar(o, 6, 1.2f, 4), Color(1, 1, 0.9f, 1), Blend::Add);
    return c;
}

// The catalogue and the duel's tables, and the face layout made from the tables' marks.
bool LoadCards(ArtContext& ctx, std::vector<script::CardInfo>& cards) {
    std::string error;
    // The order is needed: the layout is made from the marks that LoadDuelTables has just read.
    // The chain stops at the first failure, so a single message is added to the context.
    if (!script::LoadCardCatalogue(ctx.cardsPath, cards, &error) || !duel::LoadDuelTables(ctx.duelPath, ctx.duel, &error) ||
        !MakeCardLayout(ctx.duel, g_layout, &error)) {
        ctx.errors.push_back(error);
        return false;
    }
    return true;
}

}  // namespace

std::vector<ArtJob> CardPictureJobs(ArtContext& ctx) {
    std::vector<script::CardInfo> cards;
    // A failed load gives an empty list, so callers have to look at ctx.errors to tell it from a
    // run with nothing to do.
    if (!LoadCards(ctx, cards)) return {};
    std::vector<ArtJob> jobs;
    // The job copies the card because `cards` is gone by the time it runs. The context is passed
    // in at that point, and its duel tables must be loaded, as LoadCards has done for `ctx`. The
    // jobs only read the shared layout.
    for (const script::CardInfo& card : cards)
        jobs.push_back([card](ArtContext& c) {
            // The large face comes first because the small one is made from it; the two are saved
            // together under the card's face name.
            const Canvas face3 = DrawFace3x(*c.fonts, card);
            c.SaveWithDetail(card.face, DrawFace1x(*c.fonts, card, face3), face3);
        });
    // One last job covers the pictures that belong to no single card, so the list is one longer
    // than the catalogue.
    jobs.push_back([](ArtContext& c) {
        const Canvas back3 = DrawCardBack(*c.fonts, 3.0f);
        Canvas back1 = Downsample(back3, kFace1W, kFace1H);
        c.SaveWithDetail("card_back", back1, back3);
        c.Save("atk_plate", DrawAtkPlate());
        c.SaveSliced("mark_frame", DrawMarkFrame(c.duel.frame), 16, 16, 16, 16);
        c.SaveSliced("slot_border", DrawSlotBorder(), 26, 26, 26, 26);
    });
    return jobs;
}

void DrawCardPictures(ArtContext& ctx) {
    for (const ArtJob& job : CardPictureJobs(ctx)) job(ctx);
}

// ---- The highlight-frame check sheet ------------------------------------------------------------------

namespace {

std::shared_ptr<pf::Sprite> SpriteOf(const std::string& name, const Canvas& tex, const Canvas* detail, int slice = 0) {
    auto s = std::make_shared<pf::Sprite>();
    s->name = name;
    s->texture = std::make_shared<pf::Texture>(tex.ToTexture());
    if (detail) s->detail = std::make_shared<pf::Texture>(detail->ToTexture());
    // One width for all four sides. The default of 0 suits the card faces, which are drawn whole;
    // the mark frame passes 16, as it does when it is saved.
    s->sliceLeft = s->sliceTop = s->sliceRight = s->sliceBottom = slice;
    return s;
}

// The card image node with its frame child, set up as the scene's templates are.
pf::Node* AddCardImage(pf::Node* parent, const std::string& name, pf::SpriteRef face, pf::SpriteRef mark, Vec2 pos,
                       float scale, const duel::MarkFrame& f, const duel::MarkPlace& placed) {
    auto card = pf::Node::Create(name);
    card->SetSizeDelta({kCardW, kCardH});
    card->SetAnchoredPosition(pos);
    card->SetLocalScale({scale, scale, 1});
    card->Add<pf::Image>()->sprite = std::move(face);
    auto frame = pf::Node::Create("imgMark");
    // Both anchors are the same point, so the size set below is the frame's own size and does not
    // depend on the card. MarkBox computes this same placement in numbers, and a change to one
    // needs the same change in the other.
    frame->SetAnchors(f.anchor, f.anchor);
    frame->SetPivot(f.pivot);
    frame->SetLocalScale({f.scale.x, f.scale.y, 1});
    frame->SetAnchoredPosition(placed.pos);
    frame->SetSizeDelta(placed.size);
    frame->Add<pf::Image>()->sprite = std::move(mark);
    // Taken before the move, which leaves `card` empty. The parent owns the node from then on, so
    // the returned pointer is good only as long as the parent keeps it.
    pf::Node* raw = card.get();
    card->AddChild(std::move(frame));
    parent->AddChild(std::move(card));
    return raw;
}

Canvas Crop(const Canvas& src, int x, int y, int w, int h) {
    Canvas out(w, h);
    // Shifting the source by -x, -y puts the wanted corner at 0, 0, and whatever lies beyond the
    // small canvas is cut off.
    out.Composite(src, -x, -y);
    return out;
}

void PrintBox(const char* what, Box b) {
    std::printf("  %-24s x %7.2f .. %7.2f   y %7.2f .. %7.2f   (%.2f x %.2f)\n", what, b.l, b.r, b.b, b.t, b.W(), b.H());
}

}  // namespace

bool DrawMarkPreview(ArtContext& ctx, const std::string& pngPath) {
    std::vector<script::CardInfo> cards;
    if (!LoadCards(ctx, cards)) return false;
    // The pictures below use fixed catalogue indices up to 9, so fewer than 10 cards would read
    // past the end.
    if (cards.size() < 10) {
        ctx.errors.push_back("the catalogue has fewer than 10 cards");
        return false;
    }
    std::printf("imgCard / prefImgCard size %.2f x %.2f\n", kCardW, kCardH);
    const duel::MarkFrame& frame = ctx.duel.frame;
    std::printf("imgMark anchorMin = anchorMax (%.3f, %.3f), pivot (%.3f, %.3f), scale (%.4f, %.4f)\n", frame.anchor.x,
                frame.anchor.y, frame.pivot.x, frame.pivot.y, frame.scale.x, frame.scale.y);
    std::printf("frames (card units, y up):\n");
    for (const auto& [name, place] : ctx.duel.marks) PrintBox(name.c_str(), MarkBox(frame, place));
    std::printf("face layout (card units, y up):\n");
    PrintBox("name bar", L().name);
    PrintBox("picture window", L().art);
    PrintBox("lower panel", L().panel);
    PrintBox("attribute gem", L().attribute);
    PrintBox("level badge", L().level);
    PrintBox("type line", L().type);
    PrintBox("ATK / DEF line", L().atkDef);
    PrintBox("effect text box", L().effect);
    PrintBox("set code and crest", L().code);

    // Paints a card at both sizes and pairs them in one sprite. The index is not checked here; the
    // test for 10 cards above covers the values used.
    auto face = [&](int index) {
        const Canvas f3 = DrawFace3x(*ctx.fonts, cards[size_t(index)]);
        return SpriteOf(cards[size_t(index)].face, DrawFace1x(*ctx.fonts, cards[size_t(index)], f3), &f3);
    };
    const auto mark = SpriteOf("mark_frame", DrawMarkFrame(ctx.duel.frame), nullptr, 16);
    const auto normal = face(6), effect = face(5);

    // One engine scene per frame placement: the scale-up popup (scale 0.7) with the card at 4.5.
    struct Shot {
        std::string title;
        pf::SpriteRef face;
        duel::MarkPlace place;
    };
    std::vector<Shot> shots;
    // A mark that frames the effect box is shown on card 5, the others on card 6.
    for (const auto& [name, place] : ctx.duel.marks)
        shots.push_back({name, place.frames == "effect" ? effect : normal, place});
    const int panelW = 400, panelH = 570, cols = 4;
    // Rounds up so that a part-filled row is counted: 9 shots give (9 + 3) / 4 = 3 rows.
    const int rowCount = (int(shots.size()) + cols - 1) / cols;
    const int gridH = rowCount * (panelH + 30);
    const int sixW = 540, sixH = 540;
    Canvas sheet(cols * panelW + 40, gridH + sixH + 70, Hex(0x14121A));
    TextStyle label = Style(18, true, Hex(0xFFE6A0), pf::TextAlign::MiddleCenter);
    for (size_t i = 0; i < shots.size(); ++i) {
        // A new engine for each shot, so that no card from an earlier one is still in the scene.
        pf::Engine engine;
        auto popup = pf::Node::Create("ScaleUp");
        // Scaled by 0.7 this comes to 720 x 1280, the size of the screen texture, so the popup
        // fills it.
        popup->SetSizeDelta({1028.6f, 1828.6f});
        popup->SetLocalScale({0.7f, 0.7f, 1});
        AddCardImage(popup.get(), "imgCard", shots[i].face, mark, {0, 0}, 4.5f, frame, shots[i].place);
        engine.Root()->AddChild(std::move(popup));
        pf::Texture screen(720, 1280);
        engine.Render(screen);
        // Cut around the screen's centre, where the card stands. At 4.5 * 0.7 it measures 378 x
        // 536.5, which fits the 400 x 570 panel with a small margin.
        const Canvas shot = Crop(Canvas::FromTexture(screen), 360 - panelW / 2, 640 - panelH / 2, panelW, panelH);
        const int col = int(i) % cols, row = int(i) / cols;
        const int x = 20 + col * panelW, y = 10 + row * (panelH + 30);
        DrawText(sheet, *ctx.fonts, shots[i].title, {float(x), float(y), float(panelW), 24}, label);
        // The picture starts 28 pixels down, below its title. With its 570 pixels that uses 598 of
        // the 600 in a row.
        sheet.Composite(shot, x, y + 28);
    }
    // The six small card images of the graveyard lesson, each with the template's default frame.
    {
        pf::Engine engine;
        auto popup = pf::Node::Create("ScaleUp");
        popup->SetSizeDelta({1028.6f, 1828.6f});
        popup->SetLocalScale({0.7f, 0.7f, 1});
        const int six[6] = {8, 4, 2, 1, 3, 9};
        // Scaled by 0.7 the outer centres lie 175 and 140 from the middle, and each card is 168 x
        // 238.5. The group reaches about 259 each way, inside the 270 of the cropped square.
        const Vec2 points[6] = {{-250, 200}, {0, 200}, {250, 200}, {-250, -200}, {0, -200}, {250, -200}};
        for (int i = 0; i < 6; ++i)
            AddCardImage(popup.get(), "prefImgCard", face(six[i]), mark, points[i], 2.0f, frame, *ctx.duel.Mark("attribute"));
        engine.Root()->AddChild(std::move(popup));
        pf::Texture screen(720, 1280);
        engine.Render(screen);
        const int y = gridH + 10;
        DrawText(sheet, *ctx.fonts, "six card images with the default frame (attribute)",
                 {20, float(y), float(cols * panelW), 24}, label);
        sheet.Composite(Crop(Canvas::FromTexture(screen), 360 - sixW / 2, 640 - sixH / 2, sixW, sixH),
                        20 + (cols * panelW - sixW) / 2, y + 28);
    }
    std::string error;
    if (!pf::SavePng(sheet.ToTexture(), pngPath, &error)) {
        ctx.errors.push_back(error);
        return false;
    }
    return true;
}

bool DrawCardSheet(ArtContext& ctx, const std::string& pngPath) {
    std::vector<script::CardInfo> cards;
    if (!LoadCards(ctx, cards)) return false;
    const int cw = kFace3W / 2, ch = kFace3H / 2, cols = 8, gap = 8;
    // One cell more than there are cards, for the card back.
    const int count = int(cards.size()) + 1;
    const int rows = (count + cols - 1) / cols;
    Canvas sheet(cols * (cw + gap) + gap, rows * (ch + gap) + gap + 60, Hex(0x18161E));
    auto put = [&](int i, const Canvas& face3) {
        // Cells fill row by row. Index 9, for example, is column 1 of row 1, at x = 8 + 194 = 202
        // and y = 8 + 272 = 280.
        sheet.Composite(Downsample(face3, cw, ch), gap + (i % cols) * (cw + gap), gap + (i / cols) * (ch + gap));
    };
    for (size_t i = 0; i < cards.size(); ++i) put(int(i), DrawFace3x(*ctx.fonts, cards[i]));
    put(int(cards.size()), DrawCardBack(*ctx.fonts, 3.0f));
    // The small pictures along the bottom, at their own size.
    const int y = gap + rows * (ch + gap);
    sheet.Composite(DrawAtkPlate(), gap, y);
    sheet.Composite(DrawMarkFrame(ctx.duel.frame), gap + 130, y);
    Canvas slot = DrawSlotBorder();
    // Shrunk from 136 x 188 because the strip is only 60 pixels high; starting 10 above it, the 70
    // pixel copy ends exactly at the sheet's lower edge.
    sheet.DrawImage(slot, Rect{0, 0, 136, 188}, Rect{float(gap + 200), float(y - 10), 50, 70});
    std::string error;
    if (!pf::SavePng(sheet.ToTexture(), pngPath, &error)) {
        ctx.errors.push_back(error);
        return false;
    }
    return true;
}

}  // namespace art
