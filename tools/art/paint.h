// The picture generator's painter: anti-aliased 2-D shapes, gradients, layers, blur, noise and
// text over a floating-point canvas, saved as pf::Texture PNGs.
//
// Coordinates are pixels of the canvas: origin at the top-left corner, x right, y down; pixel
// (i, j) covers [i, i+1) x [j, j+1), so its centre is (i + 0.5, j + 0.5). Everything is plain
// float arithmetic in a fixed order, so a run gives the same pixels every time.
#pragma once

#include "core/duel_tables.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/font.h"
#include "platform/math.h"
#include "platform/texture.h"

namespace art {

using pf::Color;
using pf::Vec2;

// ---- Colours (straight alpha) ----------------------------------------------------------------

// 0xRRGGBB. A constant expression, so that colour tables made of it (the metals) are filled
// before any other file's tables copy them, whatever order the linker puts the files in.
constexpr Color Hex(uint32_t rgb, float alpha = 1.0f) {
    return {float((rgb >> 16) & 255) / 255.f, float((rgb >> 8) & 255) / 255.f, float(rgb & 255) / 255.f, alpha};
}
Color WithAlpha(Color c, float alpha);
Color Mix(Color a, Color b, float t);  // every channel, alpha too
Color Lighten(Color c, float t);       // toward white by t, alpha kept
Color Darken(Color c, float t);        // toward black by t, alpha kept

struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    Vec2 Centre() const { return {x + w * 0.5f, y + h * 0.5f}; }
    Rect Inset(float d) const { return {x + d, y + d, w - 2 * d, h - 2 * d}; }
    Rect Scaled(float s) const { return {x * s, y * s, w * s, h * s}; }
    float Right() const { return x + w; }
    float Bottom() const { return y + h; }
};

// 2-D affine map: x' = a x + c y + e, y' = b x + d y + f.
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
    static Affine Translate(float x, float y);
    static Affine Scale(float sx, float sy, Vec2 about = {});
    static Affine Rotate(float degrees, Vec2 about = {});
    Affine operator*(const Affine& o) const;  // applies o first, then this
    Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
    Affine Inverse() const;
};

// ---- Shapes ------------------------------------------------------------------------------------

// Closed contours filled together: a point is inside when the contours around it wind at least
// once. Every Add* shape is wound the same way, so overlapping shapes unite; AddHole and the
// inside of AddRing are wound the other way and cut out.
class Path {
public:
    // Free-form contour; curves are flattened to short segments.
    Path& MoveTo(Vec2 p);
    Path& LineTo(Vec2 p);
    Path& QuadTo(Vec2 c, Vec2 p);
    Path& CubicTo(Vec2 c1, Vec2 c2, Vec2 p);
    Path& Close();  // also implied by the next MoveTo and by filling

    Path& AddPolygon(const std::vector<Vec2>& pts);
    Path& AddHole(const std::vector<Vec2>& pts);
    Path& AddRect(Rect r);
    Path& AddRoundRect(Rect r, float radius);
    Path& AddCircle(Vec2 c, float r);
    Path& AddEllipse(Vec2 c, float rx, float ry, float rotationDeg = 0);
    Path& AddRing(Vec2 c, float outer, float inner);
    // Star with `points` tips; rotation 0 puts a tip straight up.
    Path& AddStar(Vec2 c, float outer, float inner, int points, float rotationDeg = 0);
    // Pie slice / arc sector between two angles (degrees, 0 = right, clockwise on screen).
    Path& AddSector(Vec2 c, float r, float fromDeg, float toDeg);
    Path& AddPath(const Path& p);

    Path Transformed(const Affine& m) const;
    bool Empty() const { return contours_.empty() && current_.empty(); }
    const std::vector<std::vector<Vec2>>& Contours() const;

private:
    void Flush() const;
    mutable std::vector<std::vector<Vec2>> contours_;
    mutable std::vector<Vec2> current_;
};

// Point samples of curves, endpoints included.
std::vector<Vec2> QuadPoints(Vec2 p0, Vec2 c, Vec2 p1, int segments = 20);
std::vector<Vec2> CubicPoints(Vec2 p0, Vec2 c1, Vec2 c2, Vec2 p1, int segments = 24);
// A smooth curve through the points (Catmull-Rom), `perSpan` samples between two of them.
std::vector<Vec2> SmoothPoints(const std::vector<Vec2>& pts, int perSpan = 8);

// ---- Coverage masks ------------------------------------------------------------------------------

// Anti-aliased coverage (0..1) of a region of a canvas: covers [x0, x0 + w) x [y0, y0 + h).
struct Mask {
    int x0 = 0, y0 = 0, w = 0, h = 0;
    std::vector<float> a;
    float At(int x, int y) const;  // 0 outside the region
};

// Exact-area coverage of a filled path, clipped to a canvas of width x height.
Mask FillMask(const Path& p, int width, int height);
// A thick polyline whose width goes linearly from w0 at the first point to w1 at the last, with
// round joins and caps; `closed` joins the last point to the first.
Mask StrokeMask(const std::vector<Vec2>& pts, float w0, float w1, int width, int height, bool closed = false);
// The outline of every contour of a path, `width` thick.
Mask OutlineMask(const Path& p, float width, int canvasW, int canvasH);

// ---- Paints ----------------------------------------------------------------------------------------

struct Stop {
    float t;
    Color c;
};

// What a shape is filled with; colours are straight alpha.
struct Paint {
    enum class Kind { Solid, Linear, Radial, Custom } kind = Kind::Solid;
    Color color;
    std::vector<Stop> stops;
    Vec2 p0, p1;             // linear: from p0 (t 0) to p1 (t 1); radial: centre p0
    float rx = 1, ry = 1;    // radial radii (t 1 at the ellipse)
    std::function<Color(float x, float y)> fn;

    static Paint Solid(Color c);
    static Paint Linear(Vec2 from, Vec2 to, std::vector<Stop> stops);
    static Paint Linear(Vec2 from, Vec2 to, Color a, Color b);
    // Across a box at an angle (0 = left to right, 90 = top to bottom), t 0..1 spanning the box.
    static Paint Angled(Rect box, float degrees, std::vector<Stop> stops);
    static Paint Radial(Vec2 centre, float radius, std::vector<Stop> stops);
    static Paint Radial(Vec2 centre, float rx, float ry, std::vector<Stop> stops);
    static Paint Custom(std::function<Color(float x, float y)> fn);

    Color At(float x, float y) const;  // at a pixel centre
};
Color Sample(const std::vector<Stop>& stops, float t);  // gradient lookup, clamped

enum class Blend {
    Normal,    // source over
    Add,       // light: colours add
    Multiply,  // darken by the source colour
    Screen,    // lighten softly
    Atop,      // source over, only where the canvas already has alpha (shading inside a shape)
    Erase,     // cuts the canvas away by the source alpha
};

// ---- Canvas -----------------------------------------------------------------------------------------

// Premultiplied float RGBA pixels.
struct PixelF {
    float r = 0, g = 0, b = 0, a = 0;
};

class Canvas {
public:
    Canvas() = default;
    Canvas(int w, int h, Color fill = Color::Clear());

    int Width() const { return w_; }
    int Height() const { return h_; }
    PixelF& At(int x, int y) { return px_[size_t(y) * size_t(w_) + size_t(x)]; }
    const PixelF& At(int x, int y) const { return px_[size_t(y) * size_t(w_) + size_t(x)]; }
    Color ColorAt(int x, int y) const;  // straight alpha
    Rect Bounds() const { return {0, 0, float(w_), float(h_)}; }

    void Clear(Color c = Color::Clear());

    // Paints `paint` through a coverage mask (times opacity), blended.
    void Draw(const Mask& m, const Paint& paint, Blend blend = Blend::Normal, float opacity = 1);
    void Fill(const Path& p, const Paint& paint, Blend blend = Blend::Normal, float opacity = 1);
    void Fill(const Path& p, Color c, Blend blend = Blend::Normal, float opacity = 1);
    void FillAll(const Paint& paint, Blend blend = Blend::Normal, float opacity = 1);
    void Stroke(const std::vector<Vec2>& pts, float width, const Paint& paint, Blend blend = Blend::Normal,
                bool closed = false);
    void StrokeTapered(const std::vector<Vec2>& pts, float w0, float w1, const Paint& paint,
                       Blend blend = Blend::Normal);
    void Outline(const Path& p, float width, const Paint& paint, Blend blend = Blend::Normal);

    // Another canvas at integer offset (its top-left at dx, dy), times opacity.
    void Composite(const Canvas& src, int dx = 0, int dy = 0, float opacity = 1, Blend blend = Blend::Normal);
    // Another canvas through an affine map from its pixels to ours, bilinear sampled.
    void DrawImage(const Canvas& src, const Affine& srcToDst, float opacity = 1, Blend blend = Blend::Normal);
    // A canvas stretched into `dst` (source rectangle `src` in its pixels).
    void DrawImage(const Canvas& img, Rect src, Rect dst, float opacity = 1, Blend blend = Blend::Normal);
    // Nine-slice: corners of l/t/r/b source pixels keep their size, edges and centre stretch.
    void DrawNineSlice(const Canvas& img, int l, int t, int r, int b, Rect dst, float opacity = 1,
                       Blend blend = Blend::Normal);

    // Whole-canvas operations.
    void Blur(float sigma);                 // gaussian, approximated by three box passes
    void Tint(Color c);                     // every pixel becomes c, alpha times c.a (silhouettes)
    void MultiplyColor(Color c);            // channel-wise, alpha too
    void Opacity(float k);                  // alpha (and colour) times k
    void MaskBy(const Canvas& m, bool invert = false);  // keep only where m has alpha (or has none)
    void MaskBy(const Mask& m, bool invert = false);
    void InvertAlpha();                     // alpha := 1 - alpha, colour black
    Canvas Shifted(int dx, int dy) const;   // same size, content moved

    pf::Texture ToTexture() const;
    static Canvas FromTexture(const pf::Texture& t);

private:
    int w_ = 0, h_ = 0;
    std::vector<PixelF> px_;
};

// Area-weighted resampling (box filter for integer factors), for 3x -> 1x.
Canvas Downsample(const Canvas& src, int w, int h);

// ---- Layer effects (`layer` is a shape drawn on its own transparent canvas) ------------------------

// Tinted, blurred copy of the layer drawn onto dst at an offset (shadow or glow; use Add for light).
void DropShadow(Canvas& dst, const Canvas& layer, float dx, float dy, float blur, Color c,
                Blend blend = Blend::Normal);
void Glow(Canvas& dst, const Canvas& layer, float blur, Color c, float strength = 1, Blend blend = Blend::Add);
// Darkening (or light) inside the layer's shape from its edges, offset by (dx, dy).
void InnerShadow(Canvas& layer, float dx, float dy, float blur, Color c);
// Embossed edge of the layer's shape: the edges facing the light (coming from screen angle
// `angleDeg`: 0 = from the right, 90 = from below, 225 = from the top-left) brighten, the others
// darken; `width` in pixels, `strength` 0..1.
void Bevel(Canvas& layer, float width, float strength, float angleDeg = 225);

// ---- Noise and random numbers ------------------------------------------------------------------------

uint32_t Hash(uint32_t x);
float ValueNoise(float x, float y, uint32_t seed);                 // smooth, 0..1, feature size 1
float FractalNoise(float x, float y, uint32_t seed, int octaves = 4, float gain = 0.5f);  // 0..1
float RidgeNoise(float x, float y, uint32_t seed, int octaves = 4);                      // 0..1, veins

// Small deterministic generator (splitmix-style).
class Rng {
public:
    explicit Rng(uint32_t seed) : s_(seed * 2654435761u + 0x9e3779b9u) {}
    uint32_t Next();
    float Uniform(float lo = 0, float hi = 1);
    int Int(int n);  // 0..n-1
private:
    uint32_t s_;
};

// ---- Text ----------------------------------------------------------------------------------------------

struct TextStyle {
    int size = 16;
    bool bold = false;
    Color color = Color::White();
    const Paint* paint = nullptr;  // overrides color when set (gradient text); canvas coordinates
    int outline = 0;               // pixels, 0 = none
    Color outlineColor = Color::Black();
    pf::TextAlign align = pf::TextAlign::MiddleCenter;
    bool wrap = false;             // word-wrap to the box width
    float lineSpacing = 1.0f;
    bool shadow = false;
    Vec2 shadowOffset{1, 1};
    float shadowBlur = 1;
    Color shadowColor{0, 0, 0, 0.7f};
    int minSize = 6;               // shrink-to-fit stops here
};

// Draws text in a box; returns false when no font is open.
bool DrawText(Canvas& dst, pf::FontLibrary& fonts, const std::string& text, Rect box, const TextStyle& style);
// Largest size <= style.size (down to style.minSize) at which the text fits the box.
int FitTextSize(pf::FontLibrary& fonts, const std::string& text, Rect box, const TextStyle& style);
// Shrinks to fit, then draws; returns the size used.
int DrawTextFit(Canvas& dst, pf::FontLibrary& fonts, const std::string& text, Rect box, TextStyle style);
// Size of the laid-out text block in pixels (width, height).
Vec2 MeasureText(pf::FontLibrary& fonts, const std::string& text, Rect box, const TextStyle& style);

// ---- Output ----------------------------------------------------------------------------------------------

// What every drawing module gets: where to write, the fonts, the card catalogue path.
struct ArtContext;

// One independent picture (or group of pictures) to paint: it reads only ctx and writes its own
// files, so jobs may run in any order and on any thread, each with its own context and fonts.
using ArtJob = std::function<void(ArtContext&)>;

struct ArtContext {
    std::string outDir;
    std::string cardsPath;
    std::string duelPath;  // the duel's tables: the highlight marks the card faces are laid out for
    duel::DuelTables duel;
    pf::FontLibrary* fonts = nullptr;
    int written = 0;
    std::vector<std::string> errors;

    // WebP quality of the pictures: the enlarged card (its detail copy at 4.5 times) shows no loss.
    static constexpr float kPictureQuality = 80;

    // DIR/NAME.webp
    bool Save(const std::string& name, const pf::Texture& tex);
    bool Save(const std::string& name, const Canvas& c);
    // DIR/NAME.webp and DIR/NAME@3x.webp
    bool SaveWithDetail(const std::string& name, const pf::Texture& tex1x, const pf::Texture& tex3x);
    bool SaveWithDetail(const std::string& name, const Canvas& tex1x, const Canvas& tex3x);
    // DIR/NAME.webp and DIR/NAME.slice ("l t r b" in pixels of the picture)
    bool SaveSliced(const std::string& name, const pf::Texture& tex, int l, int t, int r, int b);
    bool SaveSliced(const std::string& name, const Canvas& c, int l, int t, int r, int b);
};

}  // namespace art
