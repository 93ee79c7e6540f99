/*
 * Draws pictures in software and writes them out as WebP. A Path collects flattened contours,
 * Accumulator turns them into a Mask of pixel coverage, and Canvas::Draw colours that mask through
 * a Paint and hands the result to BlendPixel. Canvas pixels hold premultiplied float colour, which
 * the blends, blurs and resampling rely on and which ToTexture finally clamps and packs into
 * bytes. Layer effects copy a canvas, tint or blur the copy and composite it back, while text
 * comes in as glyph pictures whose alpha becomes a mask. ArtContext saves the finished textures
 * and collects errors and a count of files written.
 */
#include "tools/art/paint.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "tools/art/webp_writer.h"

namespace art {
namespace {

constexpr float kPi = 3.14159265358979323846f;

float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// Shoelace formula, with the last point joined back to the first. With y pointing down, (0,0),
// (1,0), (1,1), (0,1) sums to 2 and gives +1, so clockwise on screen is positive. An empty list
// gives 0.
float SignedArea(const std::vector<Vec2>& pts) {
    float s = 0;
    for (size_t i = 0, n = pts.size(); i < n; ++i) {
        const Vec2 a = pts[i], b = pts[(i + 1) % n];
        s += a.x * b.y - b.x * a.y;
    }
    return s * 0.5f;
}

// Every shape is stored with positive signed area (clockwise on screen); holes negative.
std::vector<Vec2> Oriented(std::vector<Vec2> pts, bool positive) {
    // An area of exactly 0 counts as positive, so a degenerate outline is reversed only when a
    // hole is asked for.
    if ((SignedArea(pts) >= 0) != positive) std::reverse(pts.begin(), pts.end());
    return pts;
}

std::vector<Vec2> EllipsePoints(Vec2 c, float rx, float ry, float rotDeg) {
    const float r = std::max(rx, ry);
    // The number of sides grows with the larger radius: radius 10 gives 20 + 16 = 36 sides, radius
    // 1 is raised from 18 to 20, and from radius 712 up the count stays at 1440.
    const int n = std::clamp(int(std::ceil(r * 2.0f)) + 16, 20, 1440);
    // Scaled so the polygon's area equals the ellipse's.
    const float k = std::sqrt(2 * kPi / float(n) / std::sin(2 * kPi / float(n)));
    // k is slightly above 1, so the vertices lie just outside the true curve and the side
    // midpoints just inside it.
    rx *= k;
    ry *= k;
    const float cr = std::cos(rotDeg * kPi / 180), sr = std::sin(rotDeg * kPi / 180);
    std::vector<Vec2> pts(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        // With y pointing down, a growing t runs clockwise, which matches the positive orientation
        // used for filled shapes.
        const float t = 2 * kPi * float(i) / float(n);
        const float x = std::cos(t) * rx, y = std::sin(t) * ry;
        pts[size_t(i)] = {c.x + x * cr - y * sr, c.y + x * sr + y * cr};
    }
    return pts;
}

// Signed-area accumulation rasteriser: each edge adds its exact signed coverage to the cells it
// crosses; a running sum along each row then gives the winding-weighted coverage per pixel.
class Accumulator {
public:
    // Two spare cells per row are needed because an edge clamped to the right border has ia == w_,
    // and Line then writes to cells w_ and w_ + 1. Without them it would spill into the next row.
    Accumulator(int x0, int y0, int w, int h) : x0_(x0), y0_(y0), w_(w), h_(h), acc_(size_t(w + 2) * size_t(h), 0.f) {}

    void Line(Vec2 p0, Vec2 p1) {
        float ax = p0.x - float(x0_), ay = p0.y - float(y0_), bx = p1.x - float(x0_), by = p1.y - float(y0_);
        // A horizontal edge changes no coverage, and skipping it keeps the slope division below
        // from dividing by zero.
        if (ay == by) return;
        float dir = 1;
        // Edges are walked downward. dir remembers the original direction, so opposite sides of a
        // shape add opposite signs and cancel to the right of it.
        if (ay > by) {
            std::swap(ax, bx);
            std::swap(ay, by);
            dir = -1;
        }
        if (by <= 0 || ay >= float(h_)) return;
        const float dxdy = (bx - ax) / (by - ay);
        float x = ax;
        // Cuts off the part above the region and slides x along the edge to row 0: with ay = -2
        // and a slope of 0.5, x moves by +1.
        if (ay < 0) {
            x -= ay * dxdy;
            ay = 0;
        }
        const float yEnd = std::min(by, float(h_));
        const float wMax = float(w_);
        // Handles the edge one pixel row at a time; the first and last rows may be covered only
        // over part of their height, which dy measures.
        for (int y = int(std::floor(ay)); float(y) < yEnd; ++y) {
            const float top = std::max(float(y), ay), bottom = std::min(float(y + 1), yEnd);
            const float dy = bottom - top;
            const float xNext = x + dxdy * dy;
            const float d = dy * dir;
            float* row = acc_.data() + size_t(y) * size_t(w_ + 2);
            // An edge left of the region is pinned to column 0, so it still switches on coverage
            // for the whole row. One to the right lands in the spare cells, which Resolve does not
            // read. Dropping such edges instead would leave rows filled wrongly.
            float xa = std::clamp(std::min(x, xNext), 0.f, wMax), xb = std::clamp(std::max(x, xNext), 0.f, wMax);
            const float xaFloor = std::floor(xa);
            const int ia = int(xaFloor);
            const int ib = int(std::ceil(xb));
            if (ib <= ia + 1) {
                // Within one cell: the area right of the edge's mid x in that cell.
                const float xm = 0.5f * (xa + xb) - xaFloor;
                // The two additions sum to d, so the running sum is complete one cell later. For a
                // full-height edge from x 2.25 to 2.75, xm is 0.5: cells 2 and 3 each get 0.5, and
                // the sum reads 0.5, then 1.
                row[ia] += d - d * xm;
                row[ia + 1] += d * xm;
            } else {
                // The edge crosses several cells, so s is the share of the row's height it climbs
                // per cell. From 0.5 to 2.5 with d = 1, s is 0.5 and a0 and am are 0.0625; cells 0
                // to 3 receive 0.0625, 0.4375, 0.4375 and 0.0625. They add up to d, as the running
                // sum requires.
                const float s = 1.0f / (xb - xa);
                const float fa = xa - xaFloor;
                const float a0 = 0.5f * s * (1 - fa) * (1 - fa);
                const float fb = xb - float(ib) + 1;
                const float am = 0.5f * s * fb * fb;
                row[ia] += d * a0;
                // With just two cells crossed, the middle entry takes whatever the two end
                // triangles leave, so the total is still d.
                if (ib == ia + 2) {
                    row[ia + 1] += d * (1 - a0 - am);
                } else {
                    const float a1 = s * (1.5f - fa);
                    row[ia + 1] += d * (a1 - a0);
                    for (int xi = ia + 2; xi < ib - 1; ++xi) row[xi] += d * s;
                    const float a2 = a1 + float(ib - ia - 3) * s;
                    row[ib - 1] += d * (1 - a2 - am);
                }
                row[ib] += d * am;
            }
            // Carries on from the unclamped x; continuing from xa or xb would bend an edge that
            // starts outside the region.
            x = xNext;
        }
    }

    // Coverage = |winding sum| clamped to 1.
    void Resolve(Mask& m) const {
        m.x0 = x0_;
        m.y0 = y0_;
        m.w = w_;
        m.h = h_;
        m.a.assign(size_t(w_) * size_t(h_), 0.f);
        for (int y = 0; y < h_; ++y) {
            const float* row = acc_.data() + size_t(y) * size_t(w_ + 2);
            float* out = m.a.data() + size_t(y) * size_t(w_);
            // The sum starts afresh on each row because the entries of one row are complete in
            // themselves.
            float sum = 0;
            for (int x = 0; x < w_; ++x) {
                sum += row[x];
                // The absolute value makes a lone contour fill in either direction. Two
                // overlapping contours of the same winding sum to 2 and are cut to 1, while a hole
                // inside a shape gives 1 - 1 = 0. A hole lying outside any shape sums to -1 and so
                // fills.
                out[x] = std::min(1.0f, std::fabs(sum));
            }
        }
    }

private:
    // Position and size of the region in canvas pixels; Line subtracts the origin so the buffer
    // covers just the part that is needed.
    int x0_, y0_, w_, h_;
    // Holds the change in coverage from one pixel to the next, not coverage itself, in rows of w_
    // + 2 cells.
    std::vector<float> acc_;
};

// Pixel bounds of a set of contours, clipped to the canvas; false if nothing is on it.
bool PixelBounds(const std::vector<std::vector<Vec2>>& cs, int width, int height, int& x0, int& y0, int& x1, int& y1) {
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    for (const auto& c : cs)
        for (Vec2 p : c) {
            minX = std::min(minX, p.x);
            minY = std::min(minY, p.y);
            maxX = std::max(maxX, p.x);
            maxY = std::max(maxY, p.y);
        }
    // With no points at all the starting values are still inverted, which is how an empty set is
    // recognised.
    if (minX > maxX) return false;
    x0 = std::max(0, int(std::floor(minX)));
    y0 = std::max(0, int(std::floor(minY)));
    // x1 and y1 are exclusive and leave one pixel of margin: a right edge at 3.5 gives x1 = 5, so
    // columns up to 4 are in the region.
    x1 = std::min(width, int(std::ceil(maxX)) + 1);
    y1 = std::min(height, int(std::ceil(maxY)) + 1);
    return x0 < x1 && y0 < y1;
}

// Works on the contours' bounding box rather than the whole canvas, so a small shape on a large
// canvas stays cheap. If nothing lies on the canvas the default Mask is returned.
Mask Rasterise(const std::vector<std::vector<Vec2>>& cs, int width, int height) {
    Mask m;
    int x0, y0, x1, y1;
    if (!PixelBounds(cs, width, height, x0, y0, x1, y1)) return m;
    Accumulator acc(x0, y0, x1 - x0, y1 - y0);
    // The modulo adds the closing edge from the last point to the first. Without it the signed
    // heights in a row would not cancel and coverage would run on to the right border. Contours
    // with fewer than three points are skipped.
    for (const auto& c : cs)
        for (size_t i = 0, n = c.size(); i < n && n >= 3; ++i) acc.Line(c[i], c[(i + 1) % n]);
    acc.Resolve(m);
    return m;
}

// Unites `piece` into `m` by maximum (so abutting pieces of a stroke do not over-cover).
void UniteMax(Mask& m, const Mask& piece) {
    for (int y = 0; y < piece.h; ++y)
        for (int x = 0; x < piece.w; ++x) {
            // Goes from the piece's own pixels to canvas pixels and then to those of m. Pixels
            // outside m are dropped, as m does not grow here: callers must size it first.
            const int tx = piece.x0 + x - m.x0, ty = piece.y0 + y - m.y0;
            if (tx < 0 || ty < 0 || tx >= m.w || ty >= m.h) continue;
            float& v = m.a[size_t(ty) * size_t(m.w) + size_t(tx)];
            v = std::max(v, piece.a[size_t(y) * size_t(piece.w) + size_t(x)]);
        }
}

// The source colour must already be multiplied by sa, and the target is premultiplied too. Mask
// coverage and opacity are folded into those four values beforehand, so they need no separate
// handling here.
void BlendPixel(PixelF& d, float sr, float sg, float sb, float sa, Blend blend) {
    switch (blend) {
    // Half-covering white over opaque black gives 0.5 + 0 * 0.5 = 0.5 for colour and 0.5 + 1 * 0.5
    // = 1 for alpha.
    case Blend::Normal:
        d.r = sr + d.r * (1 - sa);
        d.g = sg + d.g * (1 - sa);
        d.b = sb + d.b * (1 - sa);
        d.a = sa + d.a * (1 - sa);
        break;
    // Colour sums are not limited here and may exceed alpha; ToTexture cuts them back when
    // packing.
    case Blend::Add:
        d.r += sr;
        d.g += sg;
        d.b += sb;
        d.a = d.a + sa - d.a * sa;
        break;
    // The first term multiplies where both layers are present, and the other two keep each colour
    // where the other layer is missing. Alpha has to be written last because the colour lines read
    // its old value.
    case Blend::Multiply:
        d.r = sr * d.r + sr * (1 - d.a) + d.r * (1 - sa);
        d.g = sg * d.g + sg * (1 - d.a) + d.g * (1 - sa);
        d.b = sb * d.b + sb * (1 - d.a) + d.b * (1 - sa);
        d.a = sa + d.a - sa * d.a;
        break;
    case Blend::Screen:
        d.r = sr + d.r - sr * d.r;
        d.g = sg + d.g - sg * d.g;
        d.b = sb + d.b - sb * d.b;
        d.a = sa + d.a - sa * d.a;
        break;
    // Paints only where the target already has alpha and leaves that alpha alone, so the target's
    // silhouette does not change.
    case Blend::Atop:
        d.r = sr * d.a + d.r * (1 - sa);
        d.g = sg * d.a + d.g * (1 - sa);
        d.b = sb * d.a + d.b * (1 - sa);
        break;
    // Uses the source alpha alone; its colour has no effect.
    case Blend::Erase:
        d.r *= 1 - sa;
        d.g *= 1 - sa;
        d.b *= 1 - sa;
        d.a *= 1 - sa;
        break;
    }
}

// One box-blur pass of radius r along a line of n pixels with stride `step` (edges transparent).
void BoxLine(PixelF* p, int n, int step, int r, std::vector<PixelF>& tmp) {
    tmp.resize(size_t(n));
    // The line is copied first because results overwrite p while later windows still need the
    // original values.
    for (int i = 0; i < n; ++i) tmp[size_t(i)] = p[size_t(i) * size_t(step)];
    // Divides by the full window width even near the ends, where part of the window is outside, so
    // colour fades out there.
    const float k = 1.0f / float(2 * r + 1);
    PixelF s;
    for (int i = -r; i <= r; ++i)
        if (i >= 0 && i < n) {
            s.r += tmp[size_t(i)].r, s.g += tmp[size_t(i)].g, s.b += tmp[size_t(i)].b, s.a += tmp[size_t(i)].a;
        }
    for (int i = 0; i < n; ++i) {
        PixelF& o = p[size_t(i) * size_t(step)];
        o = {s.r * k, s.g * k, s.b * k, s.a * k};
        // Slides the window instead of summing it again, so the cost per pixel does not depend on
        // r. With r = 1 and i = 3 the sum covers 2 to 4; adding 5 and dropping 2 makes it 3 to 5
        // for the next pixel.
        const int add = i + r + 1, sub = i - r;
        if (add < n) s.r += tmp[size_t(add)].r, s.g += tmp[size_t(add)].g, s.b += tmp[size_t(add)].b, s.a += tmp[size_t(add)].a;
        if (sub >= 0) s.r -= tmp[size_t(sub)].r, s.g -= tmp[size_t(sub)].g, s.b -= tmp[size_t(sub)].b, s.a -= tmp[size_t(sub)].a;
    }
}

// The smallest rectangle holding every non-empty pixel; false for an empty canvas.
bool ContentBox(const Canvas& c, int& x0, int& y0, int& x1, int& y1) {
    // Starts from an inverted box, so a canvas without content ends with x1 at -1 and the final
    // test fails. On success x1 and y1 are exclusive.
    x0 = c.Width(), y0 = c.Height(), x1 = -1, y1 = -1;
    for (int y = 0; y < c.Height(); ++y) {
        const PixelF* row = &c.At(0, y);
        int first = -1, last = -1;
        for (int x = 0; x < c.Width(); ++x)
            if (row[x].a != 0 || row[x].r != 0 || row[x].g != 0 || row[x].b != 0) {
                if (first < 0) first = x;
                last = x;
            }
        if (first < 0) continue;
        x0 = std::min(x0, first), x1 = std::max(x1, last + 1);
        // y1 is still -1 at the first row with content, so this sets the top edge once.
        if (y1 < 0) y0 = y;
        y1 = y + 1;
    }
    return x1 > x0;
}

// The comparisons are exact on purpose of the shortcut in DrawImage: pixels may be copied without
// resampling only if no scale, rotation or fraction of a pixel is involved.
bool IsIntegerShift(const Affine& m) {
    return m.a == 1 && m.d == 1 && m.b == 0 && m.c == 0 && m.e == std::floor(m.e) && m.f == std::floor(m.f);
}

PixelF Bilinear(const Canvas& c, float x, float y) {
    // x, y in source pixels; pixel centres at +0.5; outside the canvas is transparent.
    x -= 0.5f;
    y -= 0.5f;
    // Floor, unlike a plain cast, sends -0.3 to -1, so samples just outside the top or left border
    // weigh the right neighbours. A sample at 2.5 has become 2.0 by now and returns pixel 2
    // unchanged.
    const int ix = int(std::floor(x)), iy = int(std::floor(y));
    const float fx = x - float(ix), fy = y - float(iy);
    PixelF out;
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) {
            const int sx = ix + i, sy = iy + j;
            // Missing neighbours add nothing and the weights are not rescaled, which gives images
            // a soft edge.
            if (sx < 0 || sy < 0 || sx >= c.Width() || sy >= c.Height()) continue;
            const float wgt = (i ? fx : 1 - fx) * (j ? fy : 1 - fy);
            const PixelF& p = c.At(sx, sy);
            out.r += p.r * wgt, out.g += p.g * wgt, out.b += p.b * wgt, out.a += p.a * wgt;
        }
    return out;
}

}  // namespace

// ---- Colours -----------------------------------------------------------------------------------

Color WithAlpha(Color c, float alpha) { return {c.r, c.g, c.b, alpha}; }
Color Mix(Color a, Color b, float t) { return pf::Lerp(a, b, t); }
// Moves each channel a fraction t of the way to white and keeps alpha: 0.2 with t = 0.5 becomes
// 0.6.
Color Lighten(Color c, float t) { return {c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t, c.a}; }
Color Darken(Color c, float t) { return {c.r * (1 - t), c.g * (1 - t), c.b * (1 - t), c.a}; }

// ---- Affine --------------------------------------------------------------------------------------

Affine Affine::Translate(float x, float y) { return {1, 0, 0, 1, x, y}; }
// The translation keeps `about` in place. Scaling x by 2 about 10 gives e = 10 - 20 = -10, so 10
// stays at 10 and 15 moves to 20.
Affine Affine::Scale(float sx, float sy, Vec2 about) {
    return {sx, 0, 0, sy, about.x - sx * about.x, about.y - sy * about.y};
}
// Positive angles turn clockwise on screen because y points down: at 90 degrees the direction
// (1,0) becomes (0,1).
Affine Affine::Rotate(float degrees, Vec2 about) {
    const float c = std::cos(degrees * kPi / 180), s = std::sin(degrees * kPi / 180);
    return {c, s, -s, c, about.x - c * about.x + s * about.y, about.y - s * about.x - c * about.y};
}
// The right-hand transform is applied first and this one second, so swapping the operands
// generally changes the result.
Affine Affine::operator*(const Affine& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
            a * o.e + c * o.f + e, b * o.e + d * o.f + f};
}
Affine Affine::Inverse() const {
    const float det = a * d - b * c;
    // A transform that squashes the plane flat has no inverse; a default Affine is returned
    // instead of dividing by nearly zero.
    if (std::fabs(det) < 1e-12f) return {};
    const float k = 1 / det;
    return {d * k, -b * k, -c * k, a * k, (c * f - d * e) * k, (b * e - a * f) * k};
}

// ---- Path ------------------------------------------------------------------------------------------

void Path::Flush() const {
    // A pending contour needs three points to enclose an area, and shorter ones are dropped.
    // Contours drawn point by point keep the direction they were drawn in, unlike those from
    // AddPolygon and AddHole, so two overlapping ones of opposite direction cancel when filled.
    if (current_.size() >= 3) contours_.push_back(current_);
    current_.clear();
}
// Ends the pending contour first, so reading a path is enough to close it. Even though the call is
// const it can change the stored lists, and later additions to the path change the list the
// reference points to.
const std::vector<std::vector<Vec2>>& Path::Contours() const {
    Flush();
    return contours_;
}
Path& Path::MoveTo(Vec2 p) {
    Flush();
    current_.push_back(p);
    return *this;
}
// After Close there is no current point, so this begins a new contour at p rather than continuing
// from the old start.
Path& Path::LineTo(Vec2 p) {
    current_.push_back(p);
    return *this;
}
Path& Path::QuadTo(Vec2 c, Vec2 p) {
    // Without a current point the curve starts at its own control point.
    if (current_.empty()) current_.push_back(c);
    const auto pts = QuadPoints(current_.back(), c, p);
    // The first curve point repeats the current point and is left out, which avoids a zero-length
    // edge.
    current_.insert(current_.end(), pts.begin() + 1, pts.end());
    return *this;
}
Path& Path::CubicTo(Vec2 c1, Vec2 c2, Vec2 p) {
    if (current_.empty()) current_.push_back(c1);
    const auto pts = CubicPoints(current_.back(), c1, c2, p);
    current_.insert(current_.end(), pts.begin() + 1, pts.end());
    return *this;
}
// No closing point is added: filling joins the last point to the first by itself.
Path& Path::Close() {
    Flush();
    return *this;
}
Path& Path::AddPolygon(const std::vector<Vec2>& pts) {
    Flush();
    if (pts.size() >= 3) contours_.push_back(Oriented(pts, true));
    return *this;
}
// The reversed winding takes 1 off the running sum, which cuts the hole out of a positive shape
// beneath it.
Path& Path::AddHole(const std::vector<Vec2>& pts) {
    Flush();
    if (pts.size() >= 3) contours_.push_back(Oriented(pts, false));
    return *this;
}
Path& Path::AddRect(Rect r) { return AddPolygon({{r.x, r.y}, {r.Right(), r.y}, {r.Right(), r.Bottom()}, {r.x, r.Bottom()}}); }
Path& Path::AddRoundRect(Rect r, float radius) {
    // A corner can use at most half the shorter side: a 100 by 40 box asked for radius 30 gets 20.
    radius = std::clamp(radius, 0.f, std::min(r.w, r.h) * 0.5f);
    if (radius <= 0.01f) return AddRect(r);
    std::vector<Vec2> pts;
    const int n = std::clamp(int(radius * 0.8f) + 4, 4, 64);
    // The order top right, bottom right, bottom left, top left must match the angles below, which
    // start at -90 degrees and advance 90 per corner. The straight sides come from joining the end
    // of one arc to the start of the next.
    const Vec2 centres[4] = {{r.Right() - radius, r.y + radius}, {r.Right() - radius, r.Bottom() - radius},
                             {r.x + radius, r.Bottom() - radius}, {r.x + radius, r.y + radius}};
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i <= n; ++i) {
            const float t = (-90.f + 90.f * float(k) + 90.f * float(i) / float(n)) * kPi / 180;
            pts.push_back({centres[k].x + std::cos(t) * radius, centres[k].y + std::sin(t) * radius});
        }
    return AddPolygon(pts);
}
Path& Path::AddCircle(Vec2 c, float r) { return AddPolygon(EllipsePoints(c, r, r, 0)); }
Path& Path::AddEllipse(Vec2 c, float rx, float ry, float rot) { return AddPolygon(EllipsePoints(c, rx, ry, rot)); }
// The inner circle is added as a hole, so the two coverages cancel in the middle.
Path& Path::AddRing(Vec2 c, float outer, float inner) {
    AddPolygon(EllipsePoints(c, outer, outer, 0));
    return AddHole(EllipsePoints(c, inner, inner, 0));
}
Path& Path::AddStar(Vec2 c, float outer, float inner, int points, float rot) {
    std::vector<Vec2> pts;
    for (int i = 0; i < points * 2; ++i) {
        // Outer and inner corners alternate at half the tip spacing, 36 degrees for five points.
        // The -90 puts the first tip straight up when rot is 0.
        const float t = (rot - 90.f + 180.f * float(i) / float(points)) * kPi / 180;
        const float r = (i % 2) ? inner : outer;
        pts.push_back({c.x + std::cos(t) * r, c.y + std::sin(t) * r});
    }
    return AddPolygon(pts);
}
Path& Path::AddSector(Vec2 c, float r, float fromDeg, float toDeg) {
    std::vector<Vec2> pts{c};
    // Keeps the steps below 3 degrees until the limit of 240 is reached: a 90 degree sweep gets
    // 32. The sweep may run either way, since AddPolygon fixes the orientation.
    const int n = std::clamp(int(std::fabs(toDeg - fromDeg) / 3) + 2, 2, 240);
    for (int i = 0; i <= n; ++i) {
        const float t = (fromDeg + (toDeg - fromDeg) * float(i) / float(n)) * kPi / 180;
        pts.push_back({c.x + std::cos(t) * r, c.y + std::sin(t) * r});
    }
    return AddPolygon(pts);
}
Path& Path::AddPath(const Path& p) {
    Flush();
    // Contours are copied with their winding, so holes in p stay holes.
    for (const auto& c : p.Contours()) contours_.push_back(c);
    return *this;
}
Path Path::Transformed(const Affine& m) const {
    Path out;
    const bool flips = m.a * m.d - m.b * m.c < 0;  // a mirror turns every winding around
    for (auto c : Contours()) {
        for (Vec2& p : c) p = m.Apply(p);
        // Restores the orientation after a mirror. Otherwise mirrored shapes would be negative and
        // cancel normal ones once both are joined in one path.
        if (flips) std::reverse(c.begin(), c.end());
        out.contours_.push_back(std::move(c));
    }
    return out;
}

// Evaluates the curve at n + 1 evenly spaced values of t, both ends included; n must be at least
// 1. At t = 0.5 the weights are 1/4, 1/2 and 1/4.
std::vector<Vec2> QuadPoints(Vec2 p0, Vec2 c, Vec2 p1, int n) {
    std::vector<Vec2> pts;
    for (int i = 0; i <= n; ++i) {
        const float t = float(i) / float(n), u = 1 - t;
        pts.push_back(p0 * (u * u) + c * (2 * u * t) + p1 * (t * t));
    }
    return pts;
}
// The same sampling for a cubic, whose weights at t = 0.5 are 1/8, 3/8, 3/8 and 1/8.
std::vector<Vec2> CubicPoints(Vec2 p0, Vec2 c1, Vec2 c2, Vec2 p1, int n) {
    std::vector<Vec2> pts;
    for (int i = 0; i <= n; ++i) {
        const float t = float(i) / float(n), u = 1 - t;
        pts.push_back(p0 * (u * u * u) + c1 * (3 * u * u * t) + c2 * (3 * u * t * t) + p1 * (t * t * t));
    }
    return pts;
}
// Catmull-Rom spline, which passes through the given points. Four points with perSpan 8 give 3 * 8
// + 1 = 25. Fewer than three points come back unchanged.
std::vector<Vec2> SmoothPoints(const std::vector<Vec2>& pts, int perSpan) {
    if (pts.size() < 3) return pts;
    std::vector<Vec2> out;
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        // At either end the missing neighbour is replaced by the end point itself.
        const Vec2 p0 = pts[i ? i - 1 : 0], p1 = pts[i], p2 = pts[i + 1], p3 = pts[std::min(i + 2, pts.size() - 1)];
        // A span emits its start but not its end, which the next span supplies; the last point is
        // appended after the loop. This keeps joints from being doubled.
        for (int k = 0; k < perSpan; ++k) {
            const float t = float(k) / float(perSpan), t2 = t * t, t3 = t2 * t;
            out.push_back((p1 * 2 + (p2 - p0) * t + (p0 * 2 - p1 * 5 + p2 * 4 - p3) * t2 +
                           (p1 * 3 - p0 - p2 * 3 + p3) * t3) * 0.5f);
        }
    }
    out.push_back(pts.back());
    return out;
}

// ---- Masks -----------------------------------------------------------------------------------------

float Mask::At(int x, int y) const {
    x -= x0;
    y -= y0;
    if (x < 0 || y < 0 || x >= w || y >= h) return 0;
    return a[size_t(y) * size_t(w) + size_t(x)];
}

Mask FillMask(const Path& p, int width, int height) { return Rasterise(p.Contours(), width, height); }

// Builds the line from a disc at each point and a tapering quad between neighbours, merged by
// maximum. The discs supply the round caps and joins. A single point becomes a dot.
Mask StrokeMask(const std::vector<Vec2>& pts, float w0, float w1, int width, int height, bool closed) {
    Mask m;
    if (pts.empty()) return m;
    const float wMax = std::max(w0, w1) * 0.5f + 1;
    // Two opposite corners around each point, half the largest width plus a pixel away, are enough
    // for PixelBounds; this list is not drawn.
    std::vector<std::vector<Vec2>> box{{}};
    for (Vec2 p : pts) {
        box[0].push_back({p.x - wMax, p.y - wMax});
        box[0].push_back({p.x + wMax, p.y + wMax});
    }
    int x0, y0, x1, y1;
    if (!PixelBounds(box, width, height, x0, y0, x1, y1)) return m;
    m.x0 = x0, m.y0 = y0, m.w = x1 - x0, m.h = y1 - y0;
    m.a.assign(size_t(m.w) * size_t(m.h), 0.f);
    // Width at each point by arc length.
    std::vector<float> len(pts.size(), 0.f);
    for (size_t i = 1; i < pts.size(); ++i) len[i] = len[i - 1] + pf::Distance(pts[i], pts[i - 1]);
    // The floor avoids 0 / 0 when the points coincide or there is just one.
    const float total = std::max(len.back(), 1e-6f);
    // Returns half the width: going from 10 to 2, the middle of the line gives 0.5 * (10 - 4) = 3.
    auto widthAt = [&](size_t i) { return 0.5f * (w0 + (w1 - w0) * len[i] / total); };
    const size_t n = pts.size();
    const size_t segs = closed ? n : n - 1;
    for (size_t i = 0; i < n; ++i) {
        const float r = widthAt(i);
        if (r > 0.05f) UniteMax(m, Rasterise({EllipsePoints(pts[i], r, r, 0)}, width, height));
    }
    for (size_t i = 0; i < segs; ++i) {
        const size_t j = (i + 1) % n;
        const Vec2 a = pts[i], b = pts[j];
        const float l = pf::Distance(a, b);
        // Coinciding points have no direction to take a normal from, and the discs already cover
        // that spot.
        if (l < 1e-4f) continue;
        // Unit vector at right angles to the segment; the quad extends along it by the half width
        // at each end.
        const Vec2 nrm{-(b.y - a.y) / l, (b.x - a.x) / l};
        const float ra = widthAt(i), rb = closed && j == 0 ? widthAt(0) : widthAt(j);
        UniteMax(m, Rasterise({Oriented({a + nrm * ra, b + nrm * rb, b - nrm * rb, a - nrm * ra}, true)}, width, height));
    }
    return m;
}

// Strokes each contour, holes included, as a closed line centred on the edge. Contours that are
// off the canvas yield an empty mask and are passed over.
Mask OutlineMask(const Path& p, float width, int canvasW, int canvasH) {
    Mask m;
    bool first = true;
    for (const auto& c : p.Contours()) {
        Mask part = StrokeMask(c, width, width, canvasW, canvasH, true);
        if (part.w == 0) continue;
        if (first) {
            m = std::move(part);
            first = false;
            continue;
        }
        // Grow the region to hold both.
        Mask grown;
        grown.x0 = std::min(m.x0, part.x0), grown.y0 = std::min(m.y0, part.y0);
        // UniteMax cannot enlarge its target, so the union is allocated first. A region over
        // columns 0 to 10 and one over 20 to 30 give x0 = 0 and w = 30, with the gap left at 0.
        grown.w = std::max(m.x0 + m.w, part.x0 + part.w) - grown.x0;
        grown.h = std::max(m.y0 + m.h, part.y0 + part.h) - grown.y0;
        grown.a.assign(size_t(grown.w) * size_t(grown.h), 0.f);
        UniteMax(grown, m);
        UniteMax(grown, part);
        m = std::move(grown);
    }
    return m;
}

// ---- Paint -----------------------------------------------------------------------------------------

Color Sample(const std::vector<Stop>& stops, float t) {
    if (stops.empty()) return Color::White();
    if (t <= stops.front().t) return stops.front().c;
    for (size_t i = 1; i < stops.size(); ++i)
        if (t <= stops[i].t) {
            const float span = stops[i].t - stops[i - 1].t;
            // Between stops at 0.2 and 0.6, t = 0.3 mixes in 0.1 / 0.4 = 25 % of the second
            // colour.
            return Mix(stops[i - 1].c, stops[i].c, span > 0 ? (t - stops[i - 1].t) / span : 1);
        }
    return stops.back().c;
}

Paint Paint::Solid(Color c) {
    Paint p;
    p.color = c;
    return p;
}
Paint Paint::Linear(Vec2 from, Vec2 to, std::vector<Stop> stops) {
    Paint p;
    p.kind = Kind::Linear;
    p.p0 = from;
    p.p1 = to;
    p.stops = std::move(stops);
    return p;
}
Paint Paint::Linear(Vec2 from, Vec2 to, Color a, Color b) { return Linear(from, to, {{0, a}, {1, b}}); }
Paint Paint::Angled(Rect box, float degrees, std::vector<Stop> stops) {
    const Vec2 dir{std::cos(degrees * kPi / 180), std::sin(degrees * kPi / 180)};
    // Half the box's extent along the gradient direction, so the first and last stops fall on the
    // outermost corners. A 100 by 100 box at 45 degrees gives 70.7, exactly half its diagonal.
    const float half = 0.5f * (std::fabs(dir.x) * box.w + std::fabs(dir.y) * box.h);
    const Vec2 c = box.Centre();
    return Linear(c - dir * half, c + dir * half, std::move(stops));
}
Paint Paint::Radial(Vec2 centre, float radius, std::vector<Stop> stops) { return Radial(centre, radius, radius, std::move(stops)); }
Paint Paint::Radial(Vec2 centre, float rx, float ry, std::vector<Stop> stops) {
    Paint p;
    p.kind = Kind::Radial;
    p.p0 = centre;
    // The lower limit keeps At from dividing by zero.
    p.rx = std::max(rx, 1e-4f);
    p.ry = std::max(ry, 1e-4f);
    p.stops = std::move(stops);
    return p;
}
Paint Paint::Custom(std::function<Color(float, float)> fn) {
    Paint p;
    p.kind = Kind::Custom;
    p.fn = std::move(fn);
    return p;
}
Color Paint::At(float x, float y) const {
    switch (kind) {
    case Kind::Solid:
        return color;
    case Kind::Linear: {
        const Vec2 d = p1 - p0;
        const float l2 = d.x * d.x + d.y * d.y;
        // Projects the point onto the line from p0 to p1. Points before or past it give t below 0
        // or above 1, which Sample limits to the end colours; equal end points give 0.
        const float t = l2 > 0 ? ((x - p0.x) * d.x + (y - p0.y) * d.y) / l2 : 0;
        return Sample(stops, t);
    }
    case Kind::Radial: {
        // Scaling by the radii turns the ellipse into a unit circle, so t is 1 on its edge.
        const float dx = (x - p0.x) / rx, dy = (y - p0.y) / ry;
        return Sample(stops, std::sqrt(dx * dx + dy * dy));
    }
    case Kind::Custom:
        return fn ? fn(x, y) : Color::White();
    }
    return color;
}

// ---- Canvas -------------------------------------------------------------------------------------------

Canvas::Canvas(int w, int h, Color fill) : w_(std::max(0, w)), h_(std::max(0, h)), px_(size_t(w_) * size_t(h_)) { Clear(fill); }

Color Canvas::ColorAt(int x, int y) const {
    const PixelF& p = At(x, y);
    // Undoes the premultiplication, so a stored red of 0.25 at alpha 0.5 reads as 0.5. At zero
    // alpha there is nothing to divide by.
    if (p.a <= 0) return Color::Clear();
    return {p.r / p.a, p.g / p.a, p.b / p.a, p.a};
}

void Canvas::Clear(Color c) {
    // Takes an ordinary colour and stores it premultiplied.
    const PixelF p{c.r * c.a, c.g * c.a, c.b * c.a, c.a};
    std::fill(px_.begin(), px_.end(), p);
}

void Canvas::Draw(const Mask& m, const Paint& paint, Blend blend, float opacity) {
    const bool solid = paint.kind == Paint::Kind::Solid;
    for (int y = std::max(0, m.y0); y < std::min(h_, m.y0 + m.h); ++y) {
        const float* cov = m.a.data() + size_t(y - m.y0) * size_t(m.w);
        for (int x = std::max(0, m.x0); x < std::min(w_, m.x0 + m.w); ++x) {
            const float k = cov[x - m.x0] * opacity;
            if (k <= 1e-5f) continue;
            // Paint is evaluated at the pixel centre, in canvas coordinates rather than relative
            // to the mask, so a gradient does not move with the shape. Solid paint skips the call
            // for each pixel.
            const Color c = solid ? paint.color : paint.At(float(x) + 0.5f, float(y) + 0.5f);
            // Colour is multiplied by the combined alpha, as BlendPixel requires: alpha 0.8 at
            // half coverage gives sa = 0.4, and a red of 1 is passed as 0.4.
            const float sa = Clamp01(c.a) * k;
            BlendPixel(At(x, y), c.r * sa, c.g * sa, c.b * sa, sa, blend);
        }
    }
}

void Canvas::Fill(const Path& p, const Paint& paint, Blend blend, float opacity) {
    Draw(FillMask(p, w_, h_), paint, blend, opacity);
}
void Canvas::Fill(const Path& p, Color c, Blend blend, float opacity) { Fill(p, Paint::Solid(c), blend, opacity); }
void Canvas::FillAll(const Paint& paint, Blend blend, float opacity) {
    Mask m;
    m.w = w_, m.h = h_;
    // A mask of full coverage lets this share Draw with the shapes.
    m.a.assign(size_t(w_) * size_t(h_), 1.f);
    Draw(m, paint, blend, opacity);
}
void Canvas::Stroke(const std::vector<Vec2>& pts, float width, const Paint& paint, Blend blend, bool closed) {
    Draw(StrokeMask(pts, width, width, w_, h_, closed), paint, blend);
}
void Canvas::StrokeTapered(const std::vector<Vec2>& pts, float w0, float w1, const Paint& paint, Blend blend) {
    Draw(StrokeMask(pts, w0, w1, w_, h_, false), paint, blend);
}
void Canvas::Outline(const Path& p, float width, const Paint& paint, Blend blend) {
    Draw(OutlineMask(p, width, w_, h_), paint, blend);
}

void Canvas::Composite(const Canvas& src, int dx, int dy, float opacity, Blend blend) {
    int cx0, cy0, cx1, cy1;
    // An empty source pixel leaves the target unchanged in each blend mode BlendPixel handles, so
    // visiting just the content box gives the same result with less work.
    if (!ContentBox(src, cx0, cy0, cx1, cy1)) return;
    for (int y = std::max(0, dy + cy0); y < std::min(h_, dy + cy1); ++y)
        for (int x = std::max(0, dx + cx0); x < std::min(w_, dx + cx1); ++x) {
            const PixelF& s = src.At(x - dx, y - dy);
            if (s.a <= 0 && s.r <= 0 && s.g <= 0 && s.b <= 0) continue;
            BlendPixel(At(x, y), s.r * opacity, s.g * opacity, s.b * opacity, s.a * opacity, blend);
        }
}

void Canvas::DrawImage(const Canvas& src, const Affine& m, float opacity, Blend blend) {
    // A whole-pixel move copies pixels exactly, which is faster and avoids the blur of resampling.
    if (IsIntegerShift(m)) {
        Composite(src, int(m.e), int(m.f), opacity, blend);
        return;
    }
    int cx0, cy0, cx1, cy1;
    if (!ContentBox(src, cx0, cy0, cx1, cy1)) return;
    // One extra pixel on each side, because bilinear sampling spreads the border colour half a
    // pixel beyond the content.
    const float bx0 = float(cx0 - 1), by0 = float(cy0 - 1), bx1 = float(cx1 + 1), by1 = float(cy1 + 1);
    const Vec2 corners[4] = {m.Apply({bx0, by0}), m.Apply({bx1, by0}), m.Apply({bx1, by1}), m.Apply({bx0, by1})};
    int x0, y0, x1, y1;
    if (!PixelBounds({{corners[0], corners[1], corners[2], corners[3]}}, w_, h_, x0, y0, x1, y1)) return;
    // The corners were mapped forward to find the area to visit; each target pixel is then mapped
    // back into the source. Mapping source pixels forward would leave gaps when enlarging.
    const Affine inv = m.Inverse();
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const Vec2 s = inv.Apply({float(x) + 0.5f, float(y) + 0.5f});
            if (s.x < -1 || s.y < -1 || s.x > float(src.w_) + 1 || s.y > float(src.h_) + 1) continue;
            // Reads at most four source pixels whatever the scale, so it does not average when
            // shrinking a lot; Downsample does.
            const PixelF p = Bilinear(src, s.x, s.y);
            if (p.a <= 0 && p.r <= 0) continue;
            BlendPixel(At(x, y), p.r * opacity, p.g * opacity, p.b * opacity, p.a * opacity, blend);
        }
}

void Canvas::DrawImage(const Canvas& img, Rect src, Rect dst, float opacity, Blend blend) {
    // Also lets DrawNineSlice pass bands of zero size, which simply draw nothing.
    if (src.w <= 0 || src.h <= 0 || dst.w <= 0 || dst.h <= 0) return;
    // Crop first so bilinear sampling does not bleed in pixels outside `src`.
    const int sx = int(std::floor(src.x)), sy = int(std::floor(src.y));
    // The crop takes in partly covered source pixels, so it may be wider than `src`.
    const int sw = int(std::ceil(src.Right())) - sx, sh = int(std::ceil(src.Bottom())) - sy;
    Canvas crop(sw, sh);
    for (int y = 0; y < sh; ++y)
        for (int x = 0; x < sw; ++x) {
            // Clamp to the source rectangle: a stretched edge keeps its colour to the border.
            const int cx = std::clamp(sx + x, 0, img.w_ - 1), cy = std::clamp(sy + y, 0, img.h_ - 1);
            crop.At(x, y) = img.At(cx, cy);
        }
    const float kx = dst.w / src.w, ky = dst.h / src.h;
    // Maps crop pixels to the target and allows for the fraction lost by rounding down. With src.x
    // = 10.25, a scale of 2 and dst.x = 100, the offset is 99.5, so crop position 0.25 lands
    // exactly on 100.
    const Affine m{kx, 0, 0, ky, dst.x - (src.x - float(sx)) * kx, dst.y - (src.y - float(sy)) * ky};
    // Sample with edge clamping inside the destination rectangle.
    const int x0 = std::max(0, int(std::floor(dst.x))), y0 = std::max(0, int(std::floor(dst.y)));
    const int x1 = std::min(w_, int(std::ceil(dst.Right()))), y1 = std::min(h_, int(std::ceil(dst.Bottom())));
    const Affine inv = m.Inverse();
    for (int y = y0; y < y1; ++y) {
        // Share of the pixel's height inside the target: a top edge at 3.25 covers 0.75 of row 3.
        // This gives fractional rectangles smooth borders.
        const float cy = std::min(float(y + 1), dst.Bottom()) - std::max(float(y), dst.y);
        for (int x = x0; x < x1; ++x) {
            const float cx = std::min(float(x + 1), dst.Right()) - std::max(float(x), dst.x);
            const float cover = Clamp01(cx) * Clamp01(cy);
            if (cover <= 0) continue;
            Vec2 s = inv.Apply({float(x) + 0.5f, float(y) + 0.5f});
            // Staying half a pixel inside the crop keeps the weight of neighbours beyond it at 0,
            // so the border does not fade to transparent.
            s.x = std::clamp(s.x, 0.5f, float(sw) - 0.5f);
            s.y = std::clamp(s.y, 0.5f, float(sh) - 0.5f);
            const PixelF p = Bilinear(crop, s.x, s.y);
            const float k = opacity * cover;
            BlendPixel(At(x, y), p.r * k, p.g * k, p.b * k, p.a * k, blend);
        }
    }
}

void Canvas::DrawNineSlice(const Canvas& img, int l, int t, int r, int b, Rect dst, float opacity, Blend blend) {
    const float sw = float(img.w_), sh = float(img.h_);
    // Corners shrink together when the destination is smaller than both of them.
    const float kx = std::min(1.0f, dst.w / float(std::max(1, l + r))), ky = std::min(1.0f, dst.h / float(std::max(1, t + b)));
    const float xs[4] = {0, float(l), sw - float(r), sw}, ys[4] = {0, float(t), sh - float(b), sh};
    // Borders of 10 and 10 in a target 15 wide give kx = 0.75, so each corner is 7.5 wide and the
    // middle has no width left.
    const float xd[4] = {dst.x, dst.x + float(l) * kx, dst.Right() - float(r) * kx, dst.Right()};
    const float yd[4] = {dst.y, dst.y + float(t) * ky, dst.Bottom() - float(b) * ky, dst.Bottom()};
    // Corners keep their size unless shrunk above, edges stretch along one axis and the centre
    // along both.
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            DrawImage(img, {xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]},
                      {xd[i], yd[j], xd[i + 1] - xd[i], yd[j + 1] - yd[j]}, opacity, blend);
}

void Canvas::Blur(float sigma) {
    if (sigma <= 0.3f || w_ == 0 || h_ == 0) return;
    // Three box passes of these radii approximate a gaussian of this sigma.
    const float ideal = std::sqrt(12 * sigma * sigma / 3 + 1);
    // Box widths must be odd to have a centre pixel. For sigma 2 the ideal width is 4.12, so lo
    // becomes 3, hi is 5 and m comes to 2: two passes of width 3 and one of width 5.
    int lo = int(std::floor(ideal));
    if (lo % 2 == 0) --lo;
    const int hi = lo + 2;
    const int m = int(std::lround((12 * sigma * sigma - 3.f * float(lo * lo) - 12.f * float(lo) - 9.f) / (-4.f * float(lo) - 4.f)));
    // Only the region the content can spread into is blurred.
    int x0, y0, x1, y1;
    if (!ContentBox(*this, x0, y0, x1, y1)) return;
    // More than the three passes can spread together: 10 pixels for sigma 2, where the radii add
    // up to 4. BoxLine treats the end of its line as transparent, so too tight a region would
    // darken and cut off the blur.
    const int spread = 3 * (hi / 2 + 1) + 1;
    x0 = std::max(0, x0 - spread), y0 = std::max(0, y0 - spread);
    x1 = std::min(w_, x1 + spread), y1 = std::min(h_, y1 + spread);
    std::vector<PixelF> tmp;
    for (int pass = 0; pass < 3; ++pass) {
        const int r = ((pass < m ? lo : hi) - 1) / 2;
        // A width of one pixel has radius 0 and would change nothing.
        if (r <= 0) continue;
        // Rows first, then columns; a step of w_ moves down one row because pixels are stored row
        // by row.
        for (int y = y0; y < y1; ++y) BoxLine(&At(x0, y), x1 - x0, 1, r, tmp);
        for (int x = x0; x < x1; ++x) BoxLine(&At(x, y0), y1 - y0, w_, r, tmp);
    }
}

// Keeps the silhouette and replaces its colour, which is how shadows and glows are made from a
// layer.
void Canvas::Tint(Color c) {
    for (PixelF& p : px_) {
        const float a = p.a * c.a;
        p = {c.r * a, c.g * a, c.b * a, a};
    }
}
void Canvas::MultiplyColor(Color c) {
    for (PixelF& p : px_) p = {p.r * c.r * c.a, p.g * c.g * c.a, p.b * c.b * c.a, p.a * c.a};
}
void Canvas::Opacity(float k) {
    for (PixelF& p : px_) p = {p.r * k, p.g * k, p.b * k, p.a * k};
}
void Canvas::MaskBy(const Canvas& m, bool invert) {
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            // Where the mask canvas is smaller it counts as transparent, so the pixel is cleared
            // there, or kept when inverted.
            float k = x < m.w_ && y < m.h_ ? Clamp01(m.At(x, y).a) : 0.f;
            if (invert) k = 1 - k;
            PixelF& p = At(x, y);
            p = {p.r * k, p.g * k, p.b * k, p.a * k};
        }
}
void Canvas::MaskBy(const Mask& m, bool invert) {
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            float k = m.At(x, y);
            if (invert) k = 1 - k;
            PixelF& p = At(x, y);
            p = {p.r * k, p.g * k, p.b * k, p.a * k};
        }
}
void Canvas::InvertAlpha() {
    // Colour is discarded, leaving black with the opposite alpha.
    for (PixelF& p : px_) p = {0, 0, 0, 1 - Clamp01(p.a)};
}
// The size stays the same, so content moved past a border is lost.
Canvas Canvas::Shifted(int dx, int dy) const {
    Canvas out(w_, h_);
    out.Composite(*this, dx, dy);
    return out;
}

pf::Texture Canvas::ToTexture() const {
    pf::Texture t(w_, h_);
    for (size_t i = 0; i < px_.size(); ++i) {
        const PixelF& p = px_[i];
        const float a = Clamp01(p.a);
        // Rounds to the nearest byte, so 0.5 becomes 128. The texture stays premultiplied.
        auto q = [](float v) { return uint8_t(std::lround(Clamp01(v) * 255)); };
        // Premultiplied colour can never exceed alpha.
        t.pixels[i] = pf::PackRGBA(q(std::min(p.r, a)), q(std::min(p.g, a)), q(std::min(p.b, a)), q(a));
    }
    return t;
}
// Bytes are taken as they are, so the texture must already be premultiplied, as the ones from
// ToTexture are.
Canvas Canvas::FromTexture(const pf::Texture& t) {
    Canvas c(t.width, t.height);
    for (size_t i = 0; i < c.px_.size(); ++i) {
        const uint32_t p = t.pixels[i];
        c.px_[i] = {float(pf::ChannelR(p)) / 255.f, float(pf::ChannelG(p)) / 255.f, float(pf::ChannelB(p)) / 255.f,
                    float(pf::ChannelA(p)) / 255.f};
    }
    return c;
}

Canvas Downsample(const Canvas& src, int w, int h) {
    // Separable area weights: each output pixel averages the source area it covers.
    auto weights = [](int n, int m) {
        std::vector<std::vector<std::pair<int, float>>> out(static_cast<size_t>(m));
        // Source pixels per output pixel. From 3 to 2 this is 1.5: output 0 covers 0 to 1.5 and
        // weighs source 0 by 0.667 and source 1 by 0.333, which add up to 1.
        const float k = float(n) / float(m);
        for (int i = 0; i < m; ++i) {
            const float a = float(i) * k, b = float(i + 1) * k;
            // The test against n stops rounding in b from reaching one pixel past the source.
            for (int s = int(std::floor(a)); s < int(std::ceil(b)) && s < n; ++s) {
                const float wgt = (std::min(b, float(s + 1)) - std::max(a, float(s))) / k;
                if (wgt > 0) out[size_t(i)].push_back({s, wgt});
            }
        }
        return out;
    };
    const auto wx = weights(src.Width(), w), wy = weights(src.Height(), h);
    // Widths are reduced first into an intermediate of full height, then heights, which needs far
    // fewer reads than weighing a whole rectangle for each pixel.
    Canvas mid(w, src.Height());
    for (int y = 0; y < src.Height(); ++y)
        for (int x = 0; x < w; ++x) {
            PixelF acc;
            for (auto [s, k] : wx[size_t(x)]) {
                const PixelF& p = src.At(s, y);
                acc.r += p.r * k, acc.g += p.g * k, acc.b += p.b * k, acc.a += p.a * k;
            }
            mid.At(x, y) = acc;
        }
    Canvas out(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            PixelF acc;
            for (auto [s, k] : wy[size_t(y)]) {
                const PixelF& p = mid.At(x, s);
                acc.r += p.r * k, acc.g += p.g * k, acc.b += p.b * k, acc.a += p.a * k;
            }
            out.At(x, y) = acc;
        }
    return out;
}

// ---- Layer effects ---------------------------------------------------------------------------------------

void DropShadow(Canvas& dst, const Canvas& layer, float dx, float dy, float blur, Color c, Blend blend) {
    // Works on a copy and draws only the shadow; the caller still has to composite the layer
    // itself, normally afterwards so that it lies on top.
    Canvas s = layer;
    s.Tint(c);
    s.Blur(blur);
    // Whole-pixel offsets: a soft shadow does not need sub-pixel placement.
    dst.Composite(s, int(std::lround(dx)), int(std::lround(dy)), 1, blend);
}

void Glow(Canvas& dst, const Canvas& layer, float blur, Color c, float strength, Blend blend) {
    Canvas g = layer;
    g.Tint(c);
    g.Blur(blur);
    dst.Composite(g, 0, 0, strength, blend);
}

void InnerShadow(Canvas& layer, float dx, float dy, float blur, Color c) {
    // The outside of the shape on a padded canvas (beyond the layer counts as outside, so the
    // layer's own borders are shaded too), tinted, blurred and moved, kept inside the shape.
    const int pad = int(std::ceil(blur * 3 + std::fabs(dx) + std::fabs(dy))) + 1;
    // Starts fully filled with c. The padding leaves room for both blur and offset: blur 4 with
    // offsets 3 and 5 gives 12 + 8 + 1 = 21 pixels on each side.
    Canvas outside(layer.Width() + 2 * pad, layer.Height() + 2 * pad, c);
    for (int y = 0; y < layer.Height(); ++y)
        for (int x = 0; x < layer.Width(); ++x) {
            PixelF& p = outside.At(x + pad, y + pad);
            // Removes the colour where the layer is opaque, leaving just the surroundings;
            // half-covered edge pixels keep half.
            const float k = 1 - Clamp01(layer.At(x, y).a);
            p = {p.r * k, p.g * k, p.b * k, p.a * k};
        }
    outside.Blur(blur);
    Canvas shade(layer.Width(), layer.Height());
    // Taking off the padding lines the two canvases up again, and the rest of the offset moves the
    // shade, by fractions of a pixel if needed.
    shade.DrawImage(outside, Affine::Translate(dx - float(pad), dy - float(pad)));
    // Atop keeps the layer's own alpha, so shade outside the shape disappears.
    layer.Composite(shade, 0, 0, 1, Blend::Atop);
}

void Bevel(Canvas& layer, float width, float strength, float angleDeg) {
    const int w = layer.Width(), h = layer.Height();
    int bx0, by0, bx1, by1;
    if (!ContentBox(layer, bx0, by0, bx1, by1)) return;
    // The blurred alpha serves as a height map: low at the edges, high inside. Being a separate
    // copy, it is not disturbed while the layer is changed below.
    Canvas height = layer;
    height.Blur(std::max(0.5f, width * 0.5f));
    // Points towards the light. At -90 degrees that is up, so top edges brighten and bottom edges
    // darken.
    const float lx = std::cos(angleDeg * kPi / 180), ly = std::sin(angleDeg * kPi / 180);
    for (int y = by0; y < by1; ++y)
        for (int x = bx0; x < bx1; ++x) {
            PixelF& p = layer.At(x, y);
            if (p.a <= 0) continue;
            auto hAt = [&](int xx, int yy) { return height.At(std::clamp(xx, 0, w - 1), std::clamp(yy, 0, h - 1)).a; };
            // Slope from the neighbours on both sides; beyond the canvas the nearest border pixel
            // is reused.
            const float gx = hAt(x + 1, y) - hAt(x - 1, y), gy = hAt(x, y + 1) - hAt(x, y - 1);
            // The surface rises inward; it faces the light where its height grows away from it.
            const float shade = std::clamp(-(gx * lx + gy * ly) * width * strength * 1.5f, -1.f, 1.f);
            if (shade > 0) {
                // Premultiplied white equals the alpha, so lightening moves towards p.a and not
                // towards 1. The other branch scales towards black; alpha stays the same in both.
                p.r += (p.a - p.r) * shade, p.g += (p.a - p.g) * shade, p.b += (p.a - p.b) * shade;
            } else {
                p.r *= 1 + shade, p.g *= 1 + shade, p.b *= 1 + shade;
            }
        }
}

// ---- Noise ---------------------------------------------------------------------------------------------

uint32_t Hash(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}

float ValueNoise(float x, float y, uint32_t seed) {
    // Floor keeps the lattice cells equal in size across zero, where a cast would merge the two
    // cells around it.
    const float fx = std::floor(x), fy = std::floor(y);
    const int ix = int(fx), iy = int(fy);
    auto corner = [&](int i, int j) {
        // Dropping 8 bits leaves 24, which a float holds exactly, so corner values are at least 0
        // and below 1.
        return float(Hash(uint32_t(ix + i) * 0x8da6b343u ^ uint32_t(iy + j) * 0xd8163841u ^ seed * 0xcb1ab31fu) >> 8) /
               16777216.0f;
    };
    float tx = x - fx, ty = y - fy;
    // Eases the blend so its slope is 0 at the lattice lines, which hides creases between cells:
    // 0.25 becomes 0.0625 * 2.5 = 0.156.
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    const float a = corner(0, 0) + (corner(1, 0) - corner(0, 0)) * tx;
    const float b = corner(0, 1) + (corner(1, 1) - corner(0, 1)) * tx;
    return a + (b - a) * ty;
}

float FractalNoise(float x, float y, uint32_t seed, int octaves, float gain) {
    float sum = 0, amp = 1, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += ValueNoise(x, y, seed + uint32_t(o) * 1013u) * amp;
        norm += amp;
        amp *= gain;
        // Rotate a little per octave so the lattice does not line up.
        const float nx = x * 1.6f - y * 1.2f, ny = x * 1.2f + y * 1.6f;
        x = nx + 17.3f;
        y = ny + 5.1f;
    }
    // Dividing by the sum of the amplitudes keeps the result between 0 and 1 for a positive gain;
    // three octaves at gain 0.5 divide by 1.75. With no octaves the result is 0.
    return norm > 0 ? sum / norm : 0;
}

float RidgeNoise(float x, float y, uint32_t seed, int octaves) {
    float sum = 0, amp = 1, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        // Folds the noise so that it peaks at 1 where the value is 0.5, and squaring narrows the
        // crest: a noise of 0.25 gives 0.5 and adds 0.25.
        const float v = 1 - std::fabs(ValueNoise(x, y, seed + uint32_t(o) * 7919u) * 2 - 1);
        sum += v * v * amp;
        norm += amp;
        amp *= 0.5f;
        const float nx = x * 1.6f - y * 1.2f, ny = x * 1.2f + y * 1.6f;
        x = nx + 3.7f;
        y = ny + 11.9f;
    }
    return norm > 0 ? sum / norm : 0;
}

uint32_t Rng::Next() {
    // The step is odd, so the state runs through all 2^32 values before it repeats; Hash then
    // scatters them.
    s_ += 0x9e3779b9u;
    return Hash(s_);
}
float Rng::Uniform(float lo, float hi) { return lo + (hi - lo) * float(Next() >> 8) / 16777216.0f; }
// With n of 0 or less nothing is drawn, so the sequence does not advance.
int Rng::Int(int n) { return n <= 0 ? 0 : int(Next() % uint32_t(n)); }

// ---- Text -------------------------------------------------------------------------------------------------

namespace {

// Measuring, fitting and drawing share this call so that they lay text out alike. A width of 0
// turns wrapping off.
pf::TextPicture RenderText(pf::FontLibrary& fonts, const std::string& text, Rect box, const TextStyle& s, int size) {
    return fonts.Render(text, size, s.bold, s.outline, s.align, s.wrap ? int(std::floor(box.w)) : 0,
                        int(std::floor(box.h)), s.lineSpacing);
}

// A white premultiplied glyph picture as a mask at (x, y).
Mask GlyphMask(const pf::Texture& t, int x, int y) {
    Mask m;
    m.x0 = x, m.y0 = y, m.w = t.width, m.h = t.height;
    m.a.resize(t.pixels.size());
    // Only alpha is read, so the colour comes from the paint used later. The position may be
    // negative, as Draw clips.
    for (size_t i = 0; i < t.pixels.size(); ++i) m.a[i] = float(pf::ChannelA(t.pixels[i])) / 255.f;
    return m;
}

}  // namespace

Vec2 MeasureText(pf::FontLibrary& fonts, const std::string& text, Rect box, const TextStyle& style) {
    const pf::TextPicture pic = RenderText(fonts, text, box, style, style.size);
    return pic.fill ? Vec2{float(pic.fill->width), float(pic.fill->height)} : Vec2{};
}

// Renders the text at one size after another, going down until it fits. minSize is returned
// without a test, so text may still overflow there, and a style already at or below minSize gets
// minSize.
int FitTextSize(pf::FontLibrary& fonts, const std::string& text, Rect box, const TextStyle& style) {
    for (int size = style.size; size > style.minSize; --size) {
        const pf::TextPicture pic = RenderText(fonts, text, box, style, size);
        if (!pic.fill) return size;
        // The outline widens the text on both sides, hence twice its width.
        if (float(pic.fill->width + 2 * style.outline) <= box.w && float(pic.fill->height) <= box.h) return size;
    }
    return style.minSize;
}

bool DrawText(Canvas& dst, pf::FontLibrary& fonts, const std::string& text, Rect box, const TextStyle& style) {
    if (!fonts.IsOpen()) return false;
    const pf::TextPicture pic = RenderText(fonts, text, box, style, style.size);
    // Text with nothing to draw counts as success; false is returned only when the fonts are not
    // open.
    if (!pic.fill || pic.fill->width == 0) return true;
    // Without wrapping the font lays the line out in a zero-wide box, so the horizontal
    // alignment inside `box` is done here.
    int originX = pic.originX;
    if (!style.wrap) {
        const int col = int(style.align) % 3;
        const float spare = box.w - float(pic.fill->width);
        // Spare room in a box of 200 with text 80 wide is 120, so centred text starts at 60. Text
        // wider than the box gives a negative start when centred or right-aligned.
        originX = col == 0 ? 0 : int(std::floor(col == 1 ? spare * 0.5f : spare));
    }
    const int x = int(std::lround(box.x)) + originX, y = int(std::lround(box.y)) + pic.originY;
    const Mask fill = GlyphMask(*pic.fill, x, y);
    if (style.shadow) {
        // As large as the target, so the blur has room around the text.
        Canvas sh(dst.Width(), dst.Height());
        // The outline picture, when there is one, is the larger shape and casts the shadow. It
        // starts style.outline pixels further up and left than the fill.
        const Mask& shape = pic.outline ? GlyphMask(*pic.outline, x - style.outline, y - style.outline) : fill;
        sh.Draw(shape, Paint::Solid(style.shadowColor));
        sh.Blur(style.shadowBlur);
        dst.DrawImage(sh, Affine::Translate(style.shadowOffset.x, style.shadowOffset.y));
    }
    // The order shadow, outline, fill matters: the fill has to cover the inner part of the
    // outline.
    if (pic.outline) dst.Draw(GlyphMask(*pic.outline, x - style.outline, y - style.outline), Paint::Solid(style.outlineColor));
    dst.Draw(fill, style.paint ? *style.paint : Paint::Solid(style.color));
    return true;
}

// The style is passed by value, so the caller's size is untouched. The size chosen is returned
// whether or not anything was drawn.
int DrawTextFit(Canvas& dst, pf::FontLibrary& fonts, const std::string& text, Rect box, TextStyle style) {
    style.size = FitTextSize(fonts, text, box, style);
    DrawText(dst, fonts, text, box, style);
    return style.size;
}

// ---- Output -----------------------------------------------------------------------------------------------

bool ArtContext::Save(const std::string& name, const pf::Texture& tex) {
    std::string error;
    std::error_code ec;
    // The error code is not examined, but passing it keeps this call from throwing on a file
    // system error; a directory that is missing then shows up when the picture is written.
    std::filesystem::create_directories(outDir, ec);
    if (!SaveWebp(tex, outDir + "/" + name + ".webp", kPictureQuality, &error)) {
        errors.push_back(error);
        return false;
    }
    // Counts successful pictures only; failures leave their message in errors instead.
    ++written;
    return true;
}
bool ArtContext::Save(const std::string& name, const Canvas& c) { return Save(name, c.ToTexture()); }

bool ArtContext::SaveWithDetail(const std::string& name, const pf::Texture& tex1x, const pf::Texture& tex3x) {
    // The detailed picture is not attempted when the first one fails.
    return Save(name, tex1x) && Save(name + "@3x", tex3x);
}
bool ArtContext::SaveWithDetail(const std::string& name, const Canvas& tex1x, const Canvas& tex3x) {
    return SaveWithDetail(name, tex1x.ToTexture(), tex3x.ToTexture());
}

// Writes the borders to a text file beside the picture, in the order left, top, right, bottom,
// such as "12 12 8 8". The picture goes first, so it exists and has been counted even if the
// border file then fails.
bool ArtContext::SaveSliced(const std::string& name, const pf::Texture& tex, int l, int t, int r, int b) {
    if (!Save(name, tex)) return false;
    const std::string path = outDir + "/" + name + ".slice";
    std::ofstream out(path);
    out << l << ' ' << t << ' ' << r << ' ' << b << '\n';
    // The stream also tests false when the file could not be opened, so one check after writing is
    // enough for that case too.
    if (!out) {
        errors.push_back("cannot write " + path);
        return false;
    }
    return true;
}
bool ArtContext::SaveSliced(const std::string& name, const Canvas& c, int l, int t, int r, int b) {
    return SaveSliced(name, c.ToTexture(), l, t, r, b);
}

}  // namespace art
