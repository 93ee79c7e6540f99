#include "platform/raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#define PF_RASTER_SSE2 1
#else
#define PF_RASTER_SSE2 0
#endif

// Every pixel operation below exists once as portable integer code (the reference) and, on x86,
// once with SSE2 for several pixels at a time. Both compute exactly the same integers, so the
// output does not depend on which one ran.

namespace pf {
namespace {

__extension__ typedef __int128 Int128;

// Quad corners are snapped to 1/256 pixel; everything after that is integer arithmetic.
constexpr int64_t kSub = 256;
// Corners farther out than this many pixels are rejected (nothing drawn) to keep products in range.
constexpr double kMaxCoord = double(1 << 21);
// Texel coordinates are fixed point with 24 fraction bits.
constexpr int kTexFrac = 24;
// Edge distances are in units of 2^-24 pixel (1/256 pixel steps times a 16.16 unit normal).
constexpr int64_t kDistOne = int64_t(1) << 24;
constexpr int64_t kDistHalf = kDistOne / 2;
// A quad narrower than 1/256 pixel would cover no pixel by more than 1/256: nothing is drawn.
constexpr int64_t kMinWidth = kDistOne / 256;

constexpr uint64_t kLanes = 0x00FF00FF00FF00FFull;      // the low byte of each 16-bit lane
constexpr uint64_t kLaneHalf = 0x0080008000800080ull;  // 128 in each lane
constexpr uint64_t kLaneCarry = 0x0100010001000100ull;

// ---------------------------------------------------------------------------------------------
// Reference pixel arithmetic.

// round(x / 255) for x <= 65025.
inline uint32_t Div255(uint32_t x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}
inline uint32_t Mul255(uint32_t a, uint32_t b) { return Div255(a * b); }

// A pixel's four bytes spread into the four 16-bit lanes of a 64-bit word (R lowest), so one
// multiply works on all channels.
inline uint64_t Spread(uint32_t p) {
    uint64_t t = p;
    t = (t | (t << 16)) & 0x0000FFFF0000FFFFull;
    return (t | (t << 8)) & kLanes;
}
inline uint32_t Gather(uint64_t t) {
    t = (t | (t >> 8)) & 0x0000FFFF0000FFFFull;
    return uint32_t(t | (t >> 16));
}
// Every lane times m / 255, rounded (m <= 255).
inline uint64_t MulLanes(uint64_t s, uint32_t m) {
    uint64_t t = s * m + kLaneHalf;
    return ((t + ((t >> 8) & kLanes)) >> 8) & kLanes;
}
// Lanes times per-channel factors / 255, rounded.
inline uint64_t MulLanes4(uint64_t s, const uint32_t f[4]) {
    return uint64_t(Mul255(uint32_t(s) & 0xFF, f[0])) | (uint64_t(Mul255(uint32_t(s >> 16) & 0xFF, f[1])) << 16) |
           (uint64_t(Mul255(uint32_t(s >> 32) & 0xFF, f[2])) << 32) |
           (uint64_t(Mul255(uint32_t(s >> 48) & 0xFF, f[3])) << 48);
}

// Source-over with premultiplied alpha: d = s + d * (1 - sa). Lanes saturate at 255, so a
// malformed source (colour above alpha) cannot bleed into the next channel.
inline uint32_t BlendSpread(uint32_t d, uint64_t s) {
    const uint32_t sa = uint32_t(s >> 48);
    if (sa == 255) return Gather(s);
    if (s == 0) return d;
    uint64_t t = s + MulLanes(Spread(d), 255 - sa);
    t |= ((t & kLaneCarry) >> 8) * 255;
    return Gather(t & kLanes);
}
inline uint32_t Blend(uint32_t d, uint32_t s) {
    if ((s >> 24) == 255) return s;
    if (s == 0) return d;
    return BlendSpread(d, Spread(s));
}

// Bilinear blend of four texels: first down each column by fy, then across by fx (8-bit
// fractions), each step rounded.
inline uint64_t Bilinear(uint32_t p00, uint32_t p01, uint32_t p10, uint32_t p11, uint32_t fx, uint32_t fy) {
    const uint64_t c0 = ((Spread(p00) * (256 - fy) + Spread(p10) * fy + kLaneHalf) >> 8) & kLanes;
    const uint64_t c1 = ((Spread(p01) * (256 - fy) + Spread(p11) * fy + kLaneHalf) >> 8) & kLanes;
    return ((c0 * (256 - fx) + c1 * fx + kLaneHalf) >> 8) & kLanes;
}

inline uint8_t To8(float v) {
    if (!(v > 0.0f)) return 0;  // also NaN
    if (v >= 1.0f) return 255;
    return uint8_t(std::lround(v * 255.0f));
}

// The tint as premultiplied 8-bit factors, plus which shortcuts apply.
struct Tint {
    uint32_t f[4];
    bool identity;  // opaque white: the source passes unchanged
    bool uniform;   // one factor for all channels (white with some alpha)
};

Tint MakeTint(Color c) {
    Tint t;
    const float a = Clamp01(std::isnan(c.a) ? 0.0f : c.a);
    t.f[3] = To8(a);
    t.f[0] = std::min<uint32_t>(To8(c.r * a), t.f[3]);
    t.f[1] = std::min<uint32_t>(To8(c.g * a), t.f[3]);
    t.f[2] = std::min<uint32_t>(To8(c.b * a), t.f[3]);
    t.uniform = t.f[0] == t.f[3] && t.f[1] == t.f[3] && t.f[2] == t.f[3];
    t.identity = t.uniform && t.f[3] == 255;
    return t;
}

inline uint64_t Modulate(uint64_t s, const Tint& t) {
    if (t.identity) return s;
    if (t.uniform) return MulLanes(s, t.f[3]);
    return MulLanes4(s, t.f);
}
// The tint scaled by an edge coverage of cov / 255.
inline uint64_t ModulateCovered(uint64_t s, const Tint& t, uint32_t cov) {
    if (t.uniform) return MulLanes(s, Mul255(t.f[3], cov));
    const uint32_t f[4] = {Mul255(t.f[0], cov), Mul255(t.f[1], cov), Mul255(t.f[2], cov), Mul255(t.f[3], cov)};
    return MulLanes4(s, f);
}

// Coverage along one axis of the parallelogram from the distance d to its near edge and its
// width w: the overlap of a one-pixel box centred on the pixel with the strip, in 2^-24 units.
inline int64_t StripCoverage(int64_t d, int64_t w) {
    const int64_t c = std::clamp<int64_t>(d + kDistHalf, 0, kDistOne) +
                      std::clamp<int64_t>(w - d + kDistHalf, 0, kDistOne) - kDistOne;
    return c > 0 ? c : 0;
}
inline uint32_t Coverage8(int64_t du, int64_t wu, int64_t dv, int64_t wv) {
    const uint64_t cu = uint64_t(StripCoverage(du, wu)), cv = uint64_t(StripCoverage(dv, wv));
    return uint32_t((cu * cv * 255 + (uint64_t(1) << 47)) >> 48);
}

// ---------------------------------------------------------------------------------------------
// SSE2 versions of the same arithmetic (16-bit lanes, two pixels per register).

#if PF_RASTER_SSE2
inline __m128i Div255x(__m128i x) {
    x = _mm_add_epi16(x, _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
}
inline __m128i AlphaLanes(__m128i p16) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(p16, 0xFF), 0xFF); }
// Blend of two source pixels in lanes over two packed destination pixels; returns lanes.
inline __m128i BlendLanes(__m128i d16, __m128i s16) {
    const __m128i ia = _mm_sub_epi16(_mm_set1_epi16(255), AlphaLanes(s16));
    return _mm_add_epi16(s16, Div255x(_mm_mullo_epi16(d16, ia)));
}
// Four packed pixels: d = s + d * (1 - sa), saturated.
inline __m128i Blend4(__m128i d, __m128i s) {
    const __m128i z = _mm_setzero_si128();
    const __m128i lo = BlendLanes(_mm_unpacklo_epi8(d, z), _mm_unpacklo_epi8(s, z));
    const __m128i hi = BlendLanes(_mm_unpackhi_epi8(d, z), _mm_unpackhi_epi8(s, z));
    return _mm_packus_epi16(lo, hi);
}
inline __m128i Modulate4(__m128i s, __m128i f16) {
    const __m128i z = _mm_setzero_si128();
    const __m128i lo = Div255x(_mm_mullo_epi16(_mm_unpacklo_epi8(s, z), f16));
    const __m128i hi = Div255x(_mm_mullo_epi16(_mm_unpackhi_epi8(s, z), f16));
    return _mm_packus_epi16(lo, hi);
}
inline __m128i TintLanes(const Tint& t) {
    return _mm_setr_epi16(short(t.f[0]), short(t.f[1]), short(t.f[2]), short(t.f[3]), short(t.f[0]), short(t.f[1]),
                          short(t.f[2]), short(t.f[3]));
}
inline bool AllOpaque(__m128i s) {
    const __m128i a = _mm_set1_epi32(int(0xFF000000u));
    return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, a), a)) == 0xFFFF;
}
inline bool AllZero(__m128i s) { return _mm_movemask_epi8(_mm_cmpeq_epi32(s, _mm_setzero_si128())) == 0xFFFF; }
#endif

// ---------------------------------------------------------------------------------------------
// Row kernels.

// d[i] = s[i] (tinted) over d[i].
void BlitRow(uint32_t* d, const uint32_t* s, int n, const Tint& t, bool simd) {
    int i = 0;
#if PF_RASTER_SSE2
    if (simd) {
        const __m128i f = TintLanes(t);
        for (; i + 4 <= n; i += 4) {
            __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
            if (!t.identity) v = Modulate4(v, f);
            if (AllOpaque(v)) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), v);
            } else if (!AllZero(v)) {
                __m128i* dp = reinterpret_cast<__m128i*>(d + i);
                _mm_storeu_si128(dp, Blend4(_mm_loadu_si128(dp), v));
            }
        }
    }
#endif
    if (t.identity) {
        for (; i < n; ++i) d[i] = Blend(d[i], s[i]);
    } else {
        for (; i < n; ++i)
            if (s[i]) d[i] = BlendSpread(d[i], Modulate(Spread(s[i]), t));
    }
}

// d[i] = p over d[i] for one premultiplied colour p.
void FillRow(uint32_t* d, int n, uint32_t p, bool simd) {
    if ((p >> 24) == 255) {
        std::fill(d, d + n, p);
        return;
    }
    if (p == 0) return;
    int i = 0;
#if PF_RASTER_SSE2
    if (simd) {
        const __m128i z = _mm_setzero_si128();
        const __m128i s16 = _mm_unpacklo_epi8(_mm_set1_epi32(int(p)), z);
        for (; i + 4 <= n; i += 4) {
            __m128i* dp = reinterpret_cast<__m128i*>(d + i);
            const __m128i v = _mm_loadu_si128(dp);
            const __m128i lo = BlendLanes(_mm_unpacklo_epi8(v, z), s16);
            const __m128i hi = BlendLanes(_mm_unpackhi_epi8(v, z), s16);
            _mm_storeu_si128(dp, _mm_packus_epi16(lo, hi));
        }
    }
#endif
    const uint64_t s = Spread(p);
    for (; i < n; ++i) d[i] = BlendSpread(d[i], s);
}

// round(n / d) for d > 0, halves upwards.
inline Int128 RoundDiv(Int128 n, Int128 d) {
    Int128 q = n / d, r = n % d;
    if (r < 0) {
        q -= 1;
        r += d;
    }
    if (2 * r >= d) q += 1;
    return q;
}

// x range [lo, hi) of a row where a + b*x may lie strictly between minV and maxV, and the range
// [ilo, ihi) where it surely lies between innerMin and innerMax (invB = 1 / b). a and b are exact
// integers, so the floating-point error is far below the margin kEps; in any case only which
// pixels are visited depends on this estimate, never their values.
struct Span {
    int lo, hi, ilo, ihi;
};
void Restrict(Span& s, double a, double b, double invB, double minV, double maxV, double innerMin, double innerMax) {
    if (b == 0) {
        if (!(a > minV && a < maxV)) s.hi = s.lo;
        if (!(a >= innerMin && a <= innerMax)) s.ihi = s.ilo;
        return;
    }
    static constexpr double kEps = 1.0 / 64, kLim = 1e9;
    auto toInt = [](double x) { return int(std::clamp(x, -kLim, kLim)); };
    double x0 = (minV - a) * invB, x1 = (maxV - a) * invB;
    if (x0 > x1) std::swap(x0, x1);
    s.lo = std::max(s.lo, toInt(std::ceil(x0 - kEps)));
    s.hi = std::min(s.hi, toInt(std::floor(x1 + kEps) + 1));
    double i0 = (innerMin - a) * invB, i1 = (innerMax - a) * invB;
    if (i0 > i1) std::swap(i0, i1);
    s.ilo = std::max(s.ilo, toInt(std::ceil(i0 + kEps)));
    s.ihi = std::min(s.ihi, toInt(std::floor(i1 - kEps) + 1));
}

// Everything the general path needs about one quad.
struct QuadSetup {
    const Texture* tex;
    int sx0, sy0, sx1, sy1;      // source rectangle, half-open
    Tint tint;
    int64_t ox, oy;              // origin, 1/256 px
    int64_t nux, nuy, nvx, nvy;  // inward unit normals of the u = 0 and v = 0 edges, 16.16
    int64_t wu, wv;              // widths across the edge pairs, 2^-24 px
    uint64_t tu0, tv0;           // texel coordinates at pixel (0, 0), 40.24, wrapping
    uint64_t tuX, tuY, tvX, tvY; // their steps per pixel in x and y
};

// Draws the pixels [x0, x1) of a row that lie wholly inside the quad: no coverage needed.
void InteriorRow(const QuadSetup& q, uint32_t* d, int x0, int x1, uint64_t tu, uint64_t tv, bool simd) {
    const Tint& t = q.tint;
    const Texture* tex = q.tex;
    int x = x0;
    if (!tex) {
        const uint64_t s = Modulate(Spread(0xFFFFFFFFu), t);
        FillRow(d + x0, x1 - x0, Gather(s), simd);
        return;
    }
    const int texW = tex->width;
    const uint32_t* texels = tex->pixels.data();
    const int sx0 = q.sx0, sy0 = q.sy0, sx1 = q.sx1, sy1 = q.sy1;
    auto sample = [&](uint64_t u, uint64_t v) -> uint64_t {
        const int64_t su = int64_t(u), sv = int64_t(v);
        const int64_t ix = su >> kTexFrac, iy = sv >> kTexFrac;
        const uint32_t fx = uint32_t(su >> (kTexFrac - 8)) & 255, fy = uint32_t(sv >> (kTexFrac - 8)) & 255;
        const int64_t cx0 = std::clamp<int64_t>(ix, sx0, sx1 - 1), cx1 = std::clamp<int64_t>(ix + 1, sx0, sx1 - 1);
        const int64_t cy0 = std::clamp<int64_t>(iy, sy0, sy1 - 1), cy1 = std::clamp<int64_t>(iy + 1, sy0, sy1 - 1);
        const uint32_t* r0 = texels + size_t(cy0) * size_t(texW);
        const uint32_t* r1 = texels + size_t(cy1) * size_t(texW);
        return Bilinear(r0[cx0], r0[cx1], r1[cx0], r1[cx1], fx, fy);
    };
#if PF_RASTER_SSE2
    if (simd && sx1 - sx0 >= 2 && sy1 - sy0 >= 2) {
        // Two pixels per step while both sample 2x2 blocks wholly inside the source rectangle.
        const uint64_t spanX = uint64_t(sx1 - sx0 - 1), spanY = uint64_t(sy1 - sy0 - 1);
        const __m128i z = _mm_setzero_si128(), k256 = _mm_set1_epi16(256), k128 = _mm_set1_epi16(128);
        const __m128i f16 = TintLanes(t);
        for (; x + 2 <= x1; x += 2) {
            const int64_t ua = int64_t(tu), va = int64_t(tv), ub = int64_t(tu + q.tuX), vb = int64_t(tv + q.tvX);
            const int64_t ixa = ua >> kTexFrac, iya = va >> kTexFrac, ixb = ub >> kTexFrac, iyb = vb >> kTexFrac;
            if (uint64_t(ixa - sx0) >= spanX || uint64_t(iya - sy0) >= spanY || uint64_t(ixb - sx0) >= spanX ||
                uint64_t(iyb - sy0) >= spanY) {
                for (int k = 0; k < 2; ++k) {
                    d[x + k] = BlendSpread(d[x + k], Modulate(sample(tu, tv), t));
                    tu += q.tuX;
                    tv += q.tvX;
                }
                continue;
            }
            const uint32_t* pa = texels + size_t(iya) * size_t(texW) + size_t(ixa);
            const uint32_t* pb = texels + size_t(iyb) * size_t(texW) + size_t(ixb);
            const __m128i top = _mm_unpacklo_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(pa)),
                                                   _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pb)));
            const __m128i bot = _mm_unpacklo_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(pa + texW)),
                                                   _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pb + texW)));
            const uint64_t w = (uint64_t(ua >> (kTexFrac - 8)) & 255) | ((uint64_t(ub >> (kTexFrac - 8)) & 255) << 16) |
                               ((uint64_t(va >> (kTexFrac - 8)) & 255) << 32) |
                               ((uint64_t(vb >> (kTexFrac - 8)) & 255) << 48);
            __m128i wv = _mm_cvtsi64_si128(int64_t(w));
            wv = _mm_unpacklo_epi16(wv, wv);
            const __m128i wx = _mm_unpacklo_epi32(wv, wv), wy = _mm_unpackhi_epi32(wv, wv);
            const __m128i wx1 = _mm_sub_epi16(k256, wx), wy1 = _mm_sub_epi16(k256, wy);
            const __m128i c0 = _mm_srli_epi16(
                _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(top, z), wy1),
                                            _mm_mullo_epi16(_mm_unpacklo_epi8(bot, z), wy)),
                              k128),
                8);
            const __m128i c1 = _mm_srli_epi16(
                _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(top, z), wy1),
                                            _mm_mullo_epi16(_mm_unpackhi_epi8(bot, z), wy)),
                              k128),
                8);
            __m128i s = _mm_srli_epi16(
                _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(c0, wx1), _mm_mullo_epi16(c1, wx)), k128), 8);
            if (!t.identity) s = Div255x(_mm_mullo_epi16(s, f16));
            __m128i* dp = reinterpret_cast<__m128i*>(d + x);
            const __m128i sa = AlphaLanes(s);
            if (_mm_movemask_epi8(_mm_cmpeq_epi16(sa, _mm_set1_epi16(255))) != 0xFFFF)
                s = BlendLanes(_mm_unpacklo_epi8(_mm_loadl_epi64(dp), z), s);
            _mm_storel_epi64(dp, _mm_packus_epi16(s, s));
            tu += 2 * q.tuX;
            tv += 2 * q.tvX;
        }
    }
#endif
    for (; x < x1; ++x) {
        d[x] = BlendSpread(d[x], Modulate(sample(tu, tv), t));
        tu += q.tuX;
        tv += q.tvX;
    }
}

// Axis-aligned quads (any scale, mirrored or not) sample separably: every row uses one pair of
// source rows with one fraction, every column one pair of source columns. A row first blends its
// two source rows into `mid` (the column step of Bilinear), then each pixel blends two entries of
// `mid` across; the result is identical to Bilinear per pixel.
struct Column {
    int32_t c0, c1;  // clamped source columns
    uint32_t fx;
};

void SeparableRow(const QuadSetup& q, const Column* cols, uint32_t* mid, uint32_t* d, int x0, int x1, uint64_t tv,
                  bool simd) {
    const Texture& tex = *q.tex;
    const Tint& t = q.tint;
    const int64_t sv = int64_t(tv), iy = sv >> kTexFrac;
    const uint32_t fy = uint32_t(sv >> (kTexFrac - 8)) & 255;
    const uint32_t* r0 = tex.Row(int(std::clamp<int64_t>(iy, q.sy0, q.sy1 - 1)));
    const uint32_t* r1 = tex.Row(int(std::clamp<int64_t>(iy + 1, q.sy0, q.sy1 - 1)));
    const int c0 = std::min(cols[x0].c0, cols[x1 - 1].c0), c1 = std::max(cols[x0].c1, cols[x1 - 1].c1) + 1;
    int c = c0, x = x0;
#if PF_RASTER_SSE2
    const __m128i z = _mm_setzero_si128(), k256 = _mm_set1_epi16(256), k128 = _mm_set1_epi16(128);
    if (simd) {
        const __m128i wy = _mm_set1_epi16(short(fy)), wy1 = _mm_sub_epi16(k256, wy);
        for (; c + 4 <= c1; c += 4) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r0 + c));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r1 + c));
            const __m128i lo = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(a, z), wy1),
                                                                          _mm_mullo_epi16(_mm_unpacklo_epi8(b, z), wy)),
                                                            k128),
                                              8);
            const __m128i hi = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(a, z), wy1),
                                                                          _mm_mullo_epi16(_mm_unpackhi_epi8(b, z), wy)),
                                                            k128),
                                              8);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(mid + c), _mm_packus_epi16(lo, hi));
        }
    }
#endif
    for (; c < c1; ++c)
        mid[c] = Gather(((Spread(r0[c]) * (256 - fy) + Spread(r1[c]) * fy + kLaneHalf) >> 8) & kLanes);
#if PF_RASTER_SSE2
    if (simd) {
        const __m128i f16 = TintLanes(t);
        for (; x + 2 <= x1; x += 2) {
            const Column& ca = cols[x];
            const Column& cb = cols[x + 1];
            const __m128i m0 = _mm_unpacklo_epi8(
                _mm_unpacklo_epi32(_mm_cvtsi32_si128(int(mid[ca.c0])), _mm_cvtsi32_si128(int(mid[cb.c0]))), z);
            const __m128i m1 = _mm_unpacklo_epi8(
                _mm_unpacklo_epi32(_mm_cvtsi32_si128(int(mid[ca.c1])), _mm_cvtsi32_si128(int(mid[cb.c1]))), z);
            __m128i wx = _mm_cvtsi32_si128(int(ca.fx | (cb.fx << 16)));
            wx = _mm_unpacklo_epi16(wx, wx);
            wx = _mm_unpacklo_epi32(wx, wx);
            __m128i sv2 = _mm_srli_epi16(
                _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(m0, _mm_sub_epi16(k256, wx)), _mm_mullo_epi16(m1, wx)), k128),
                8);
            if (!t.identity) sv2 = Div255x(_mm_mullo_epi16(sv2, f16));
            __m128i* dp = reinterpret_cast<__m128i*>(d + x);
            if (_mm_movemask_epi8(_mm_cmpeq_epi16(AlphaLanes(sv2), _mm_set1_epi16(255))) != 0xFFFF)
                sv2 = BlendLanes(_mm_unpacklo_epi8(_mm_loadl_epi64(dp), z), sv2);
            _mm_storel_epi64(dp, _mm_packus_epi16(sv2, sv2));
        }
    }
#endif
    for (; x < x1; ++x) {
        const Column& col = cols[x];
        const uint64_t s =
            ((Spread(mid[col.c0]) * (256 - col.fx) + Spread(mid[col.c1]) * col.fx + kLaneHalf) >> 8) & kLanes;
        d[x] = BlendSpread(d[x], Modulate(s, t));
    }
}

// A pixel on the anti-aliased fringe: sampled, scaled by its coverage.
inline void EdgePixel(const QuadSetup& q, uint32_t& d, uint64_t tu, uint64_t tv, int64_t du, int64_t dv) {
    const uint32_t cov = Coverage8(du, q.wu, dv, q.wv);
    if (cov == 0) return;
    uint64_t s = Spread(0xFFFFFFFFu);
    if (q.tex) {
        const int64_t su = int64_t(tu), sv = int64_t(tv);
        const int64_t ix = su >> kTexFrac, iy = sv >> kTexFrac;
        const uint32_t fx = uint32_t(su >> (kTexFrac - 8)) & 255, fy = uint32_t(sv >> (kTexFrac - 8)) & 255;
        const int64_t x0 = std::clamp<int64_t>(ix, q.sx0, q.sx1 - 1), x1 = std::clamp<int64_t>(ix + 1, q.sx0, q.sx1 - 1);
        const int64_t y0 = std::clamp<int64_t>(iy, q.sy0, q.sy1 - 1), y1 = std::clamp<int64_t>(iy + 1, q.sy0, q.sy1 - 1);
        const uint32_t* r0 = q.tex->Row(int(y0));
        const uint32_t* r1 = q.tex->Row(int(y1));
        s = Bilinear(r0[x0], r0[x1], r1[x0], r1[x1], fx, fy);
    }
    d = BlendSpread(d, ModulateCovered(s, q.tint, cov));
}

}  // namespace

uint32_t PremultipliedPixel(Color c) {
    const Tint t = MakeTint(c);
    return PackRGBA(uint8_t(t.f[0]), uint8_t(t.f[1]), uint8_t(t.f[2]), uint8_t(t.f[3]));
}

PixelRect PixelRect::Union(const PixelRect& o) const {
    if (Empty()) return o;
    if (o.Empty()) return *this;
    return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

static bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool DrawCommand::Same(const DrawCommand& o) const {
    const float a[10] = {quad.origin.x, quad.origin.y, quad.axisU.x, quad.axisU.y, quad.axisV.x, quad.axisV.y,
                         color.r, color.g, color.b, color.a};
    const float b[10] = {o.quad.origin.x, o.quad.origin.y, o.quad.axisU.x, o.quad.axisU.y, o.quad.axisV.x,
                         o.quad.axisV.y, o.color.r, o.color.g, o.color.b, o.color.a};
    for (int i = 0; i < 10; ++i)
        if (!SameBits(a[i], b[i])) return false;
    return kind == o.kind && tex == o.tex && texSerial == o.texSerial && x == o.x && y == o.y && w == o.w && h == o.h;
}

// The pixels a quad may touch: its corners snapped as DrawQuad snaps them, with the margin of the
// anti-aliased fringe that DrawQuad visits.
PixelRect Raster::QuadBounds(const Quad& quad) const {
    const float in[6] = {quad.origin.x, quad.origin.y, quad.axisU.x, quad.axisU.y, quad.axisV.x, quad.axisV.y};
    int64_t v[6];
    for (int i = 0; i < 6; ++i) {
        if (!std::isfinite(in[i]) || std::fabs(in[i]) > kMaxCoord) return {};
        v[i] = std::llround(double(in[i]) * double(kSub));
    }
    const int64_t xs[4] = {v[0], v[0] + v[2], v[0] + v[4], v[0] + v[2] + v[4]};
    const int64_t ys[4] = {v[1], v[1] + v[3], v[1] + v[5], v[1] + v[3] + v[5]};
    const PixelRect t = TargetRect();
    return {int(std::max<int64_t>(t.x0, (*std::min_element(xs, xs + 4) >> 8) - 1)),
            int(std::max<int64_t>(t.y0, (*std::min_element(ys, ys + 4) >> 8) - 1)),
            int(std::min<int64_t>(t.x1, (*std::max_element(xs, xs + 4) >> 8) + 2)),
            int(std::min<int64_t>(t.y1, (*std::max_element(ys, ys + 4) >> 8) + 2))};
}

void Raster::Replay(const DrawList& list) {
    DrawList* recording = std::exchange(record_, nullptr);
    const PixelRect clip{clipX0_, clipY0_, clipX1_, clipY1_};
    for (const DrawCommand& c : list) {
        if (!c.bounds.Intersects(clip)) continue;
        switch (c.kind) {
            case DrawCommand::kClear: Clear(c.color); break;
            case DrawCommand::kFill: FillRect(c.x, c.y, c.w, c.h, c.color); break;
            case DrawCommand::kQuad: DrawQuad(c.tex, c.quad, c.color, c.x, c.y, c.w, c.h); break;
        }
    }
    record_ = recording;
}

int Raster::BestSimdLevel() { return PF_RASTER_SSE2 ? 1 : 0; }

Raster::Raster(Texture& target) : target_(target), simdLevel_(BestSimdLevel()) { ResetClip(); }

void Raster::SetSimdLevel(int level) { simdLevel_ = std::clamp(level, 0, BestSimdLevel()); }

// A target whose pixel buffer is smaller than its size claims is treated as empty.
static bool TargetUsable(const Texture& t) {
    return t.width > 0 && t.height > 0 && t.pixels.size() >= size_t(t.width) * size_t(t.height);
}

void Raster::ResetClip() {
    const bool ok = TargetUsable(target_);
    clipX0_ = clipY0_ = 0;
    clipX1_ = ok ? target_.width : 0;
    clipY1_ = ok ? target_.height : 0;
}

void Raster::SetClip(int x, int y, int w, int h) {
    if (!TargetUsable(target_)) return ResetClip();
    clipX0_ = std::clamp(x, 0, target_.width);
    clipY0_ = std::clamp(y, 0, target_.height);
    clipX1_ = int(std::clamp<int64_t>(int64_t(x) + std::max(w, 0), clipX0_, target_.width));
    clipY1_ = int(std::clamp<int64_t>(int64_t(y) + std::max(h, 0), clipY0_, target_.height));
}

void Raster::Clear(Color c) {
    if (record_) {
        DrawCommand& d = record_->emplace_back();
        d.kind = DrawCommand::kClear;
        d.color = c;
        d.bounds = TargetRect();
        return;
    }
    const uint32_t p = PremultipliedPixel(c);
    for (int y = clipY0_; y < clipY1_; ++y) std::fill(target_.Row(y) + clipX0_, target_.Row(y) + clipX1_, p);
}

void Raster::FillRect(int x, int y, int w, int h, Color c) {
    if (record_) {
        DrawCommand& d = record_->emplace_back();
        d.kind = DrawCommand::kFill;
        d.color = c;
        d.x = x, d.y = y, d.w = w, d.h = h;
        const PixelRect t = TargetRect();
        d.bounds = {std::clamp(x, t.x0, t.x1), std::clamp(y, t.y0, t.y1),
                    int(std::clamp<int64_t>(int64_t(x) + std::max(w, 0), t.x0, t.x1)),
                    int(std::clamp<int64_t>(int64_t(y) + std::max(h, 0), t.y0, t.y1))};
        return;
    }
    const int x0 = std::max(x, clipX0_), y0 = std::max(y, clipY0_);
    const int x1 = int(std::min<int64_t>(int64_t(x) + w, clipX1_));
    const int y1 = int(std::min<int64_t>(int64_t(y) + h, clipY1_));
    if (x0 >= x1 || y0 >= y1) return;
    const uint32_t p = PremultipliedPixel(c);
    for (int yy = y0; yy < y1; ++yy) FillRow(target_.Row(yy) + x0, x1 - x0, p, simdLevel_ >= 1);
}

void Raster::DrawQuad(const Texture* tex, const Quad& q, Color tint) {
    DrawQuad(tex, q, tint, 0, 0, tex ? tex->width : 1, tex ? tex->height : 1);
}

void Raster::DrawQuad(const std::shared_ptr<const Texture>& tex, const Quad& q, Color tint) {
    DrawQuad(tex.get(), q, tint);
    if (record_ && !record_->empty() && tex) record_->back().hold = tex;
}

void Raster::DrawQuad(const Texture* tex, const Quad& quad, Color tint, int srcX, int srcY, int srcW, int srcH) {
    if (record_) {
        DrawCommand& d = record_->emplace_back();
        d.kind = DrawCommand::kQuad;
        d.tex = tex;
        d.texSerial = tex ? tex->serial : 0;
        d.quad = quad;
        d.color = tint;
        d.x = srcX, d.y = srcY, d.w = srcW, d.h = srcH;
        d.bounds = QuadBounds(quad);
        return;
    }
    const bool simd = simdLevel_ >= 1;
    QuadSetup q{};
    q.tex = tex;
    // Source rectangle, clamped to the texture.
    q.sx0 = 0, q.sy0 = 0, q.sx1 = 1, q.sy1 = 1;
    if (tex) {
        if (tex->width <= 0 || tex->height <= 0 || tex->pixels.size() < size_t(tex->width) * size_t(tex->height))
            return;
        q.sx0 = std::clamp(srcX, 0, tex->width);
        q.sy0 = std::clamp(srcY, 0, tex->height);
        q.sx1 = int(std::clamp<int64_t>(int64_t(srcX) + srcW, q.sx0, tex->width));
        q.sy1 = int(std::clamp<int64_t>(int64_t(srcY) + srcH, q.sy0, tex->height));
        if (q.sx0 >= q.sx1 || q.sy0 >= q.sy1) return;
    }
    const int64_t sw = q.sx1 - q.sx0, sh = q.sy1 - q.sy0;
    q.tint = MakeTint(tint);
    if (q.tint.f[3] == 0) return;
    if (clipX0_ >= clipX1_ || clipY0_ >= clipY1_) return;

    // Snap the corners to 1/256 pixel.
    const float in[6] = {quad.origin.x, quad.origin.y, quad.axisU.x, quad.axisU.y, quad.axisV.x, quad.axisV.y};
    int64_t v[6];
    for (int i = 0; i < 6; ++i) {
        if (!std::isfinite(in[i]) || std::fabs(in[i]) > kMaxCoord) return;
        v[i] = std::llround(double(in[i]) * double(kSub));
    }
    const int64_t ox = v[0], oy = v[1], ax = v[2], ay = v[3], bx = v[4], by = v[5];
    q.ox = ox;
    q.oy = oy;
    const int64_t det = ax * by - ay * bx;  // signed area, 2^-16 px^2
    if (det == 0) return;

    // Fast paths: an unscaled, unrotated picture at a whole-pixel position is a straight blend
    // of its rows; a solid axis-aligned rectangle on whole pixels is a fill. Both give the very
    // same pixels as the general path below.
    if (!generalOnly_ && ay == 0 && bx == 0 && ax > 0 && by > 0 && (ox & 255) == 0 && (oy & 255) == 0) {
        const bool blit = tex && ax == sw * kSub && by == sh * kSub;
        const bool fill = !tex && (ax & 255) == 0 && (by & 255) == 0;
        if (blit || fill) {
            const int64_t px0 = ox / kSub, py0 = oy / kSub;
            const int x0 = int(std::max<int64_t>(px0, clipX0_)), x1 = int(std::min<int64_t>(px0 + ax / kSub, clipX1_));
            const int y0 = int(std::max<int64_t>(py0, clipY0_)), y1 = int(std::min<int64_t>(py0 + by / kSub, clipY1_));
            if (x0 >= x1 || y0 >= y1) return;
            if (fill) {
                const uint32_t p = Gather(Modulate(Spread(0xFFFFFFFFu), q.tint));
                for (int y = y0; y < y1; ++y) FillRow(target_.Row(y) + x0, x1 - x0, p, simd);
            } else {
                for (int y = y0; y < y1; ++y)
                    BlitRow(target_.Row(y) + x0, tex->Row(int(y - py0 + q.sy0)) + (int64_t(q.sx0) - px0 + x0), x1 - x0,
                            q.tint, simd);
            }
            return;
        }
    }

    // Fast path: an unscaled picture mirrored or turned by quarter turns (a defence card, the
    // computer's upside-down cards) at a whole-pixel position maps every target pixel onto one
    // texel; gather the texels of a row and blend them as above. Same pixels as the general path.
    if (!generalOnly_ && tex && (ox & 255) == 0 && (oy & 255) == 0 && ((ay == 0 && bx == 0) || (ax == 0 && by == 0))) {
        const bool turned = ax == 0;  // the picture's rows run along the target's columns
        const int64_t du = turned ? ay : ax, dv = turned ? bx : by;
        if ((du == sw * kSub || du == -sw * kSub) && (dv == sh * kSub || dv == -sh * kSub)) {
            const int64_t px0 = ox / kSub, py0 = oy / kSub;
            const int64_t ex = turned ? dv / kSub : du / kSub, ey = turned ? du / kSub : dv / kSub;
            const int x0 = int(std::max<int64_t>(std::min(px0, px0 + ex), clipX0_));
            const int x1 = int(std::min<int64_t>(std::max(px0, px0 + ex), clipX1_));
            const int y0 = int(std::max<int64_t>(std::min(py0, py0 + ey), clipY0_));
            const int y1 = int(std::min<int64_t>(std::max(py0, py0 + ey), clipY1_));
            if (x0 >= x1 || y0 >= y1) return;
            // Offset of a target pixel along an axis of length e from the quad's origin.
            auto along = [](int64_t p, int64_t o, int64_t e) { return e > 0 ? p - o : o - 1 - p; };
            thread_local std::vector<uint32_t> row;
            row.resize(size_t(x1 - x0));
            for (int y = y0; y < y1; ++y) {
                const int64_t ay_ = along(y, py0, ey);
                for (int x = x0; x < x1; ++x) {
                    const int64_t ax_ = along(x, px0, ex);
                    const int64_t su = turned ? ay_ : ax_, sv = turned ? ax_ : ay_;
                    row[size_t(x - x0)] = tex->At(int(q.sx0 + su), int(q.sy0 + sv));
                }
                BlitRow(target_.Row(y) + x0, row.data(), x1 - x0, q.tint, simd);
            }
            return;
        }
    }

    // Inward unit normals of the two edge directions, 16.16, so that the distance of a point
    // from the u = 0 edge is dot(p - origin, nU) (likewise v). Square roots and divisions are
    // correctly rounded in IEEE arithmetic, so these integers are the same everywhere.
    const double sgn = det > 0 ? 1.0 : -1.0;
    const double lenA = std::sqrt(double(ax * ax + ay * ay)), lenB = std::sqrt(double(bx * bx + by * by));
    q.nux = std::llround(sgn * double(by) * 65536.0 / lenB);
    q.nuy = std::llround(-sgn * double(bx) * 65536.0 / lenB);
    q.nvx = std::llround(-sgn * double(ay) * 65536.0 / lenA);
    q.nvy = std::llround(sgn * double(ax) * 65536.0 / lenA);
    q.wu = ax * q.nux + ay * q.nuy;
    q.wv = bx * q.nvx + by * q.nvy;
    if (q.wu < kMinWidth || q.wv < kMinWidth) return;

    // Pixel range of the bounding box, with a margin for the anti-aliased fringe.
    const int64_t xs[4] = {ox, ox + ax, ox + bx, ox + ax + bx}, ys[4] = {oy, oy + ay, oy + by, oy + ay + by};
    const int bx0 = int(std::max<int64_t>(clipX0_, (*std::min_element(xs, xs + 4) >> 8) - 1));
    const int bx1 = int(std::min<int64_t>(clipX1_, (*std::max_element(xs, xs + 4) >> 8) + 2));
    const int by0 = int(std::max<int64_t>(clipY0_, (*std::min_element(ys, ys + 4) >> 8) - 1));
    const int by1 = int(std::min<int64_t>(clipY1_, (*std::max_element(ys, ys + 4) >> 8) + 2));
    if (bx0 >= bx1 || by0 >= by1) return;

    // Texel coordinates (texel centres at +0.5) are linear in the pixel position. They are
    // evaluated exactly at pixel (0, 0) and stepped with wrapping arithmetic: only the values at
    // pixels that are drawn need to be in range, and those are.
    const Int128 sd = det > 0 ? Int128(det) : -Int128(det);
    const Int128 sg = det > 0 ? 1 : -1;
    const Int128 texOne = Int128(1) << kTexFrac;
    const int64_t dx0 = kSub / 2 - ox, dy0 = kSub / 2 - oy;  // pixel (0, 0)'s centre minus the origin
    const Int128 eu0 = Int128(dx0) * by - Int128(dy0) * bx;   // u * det there
    const Int128 ev0 = Int128(ax) * dy0 - Int128(ay) * dx0;   // v * det there
    q.tu0 = uint64_t(RoundDiv(sg * eu0 * sw * texOne, sd) + Int128(q.sx0) * texOne - texOne / 2);
    q.tv0 = uint64_t(RoundDiv(sg * ev0 * sh * texOne, sd) + Int128(q.sy0) * texOne - texOne / 2);
    q.tuX = uint64_t(RoundDiv(sg * Int128(kSub * by) * sw * texOne, sd));
    q.tuY = uint64_t(RoundDiv(-sg * Int128(kSub * bx) * sw * texOne, sd));
    q.tvX = uint64_t(RoundDiv(-sg * Int128(kSub * ay) * sh * texOne, sd));
    q.tvY = uint64_t(RoundDiv(sg * Int128(kSub * ax) * sh * texOne, sd));

    // Axis-aligned: per-column sampling table, shared by all rows (tu does not change with y).
    const bool separable = tex && ay == 0 && bx == 0 && !generalOnly_;
    thread_local std::vector<Column> cols;
    thread_local std::vector<uint32_t> mid;
    if (separable) {
        cols.resize(size_t(bx1));
        mid.resize(size_t(tex->width));
        for (int x = bx0; x < bx1; ++x) {
            const int64_t su = int64_t(q.tu0 + uint64_t(x) * q.tuX), ix = su >> kTexFrac;
            cols[size_t(x)] = {int32_t(std::clamp<int64_t>(ix, q.sx0, q.sx1 - 1)),
                               int32_t(std::clamp<int64_t>(ix + 1, q.sx0, q.sx1 - 1)),
                               uint32_t(su >> (kTexFrac - 8)) & 255};
        }
    }

    const int64_t duX = kSub * q.nux, dvX = kSub * q.nvx;
    const double invDuX = duX ? 1.0 / double(duX) : 0.0, invDvX = dvX ? 1.0 / double(dvX) : 0.0;
    const double h = double(kDistHalf);
    for (int y = by0; y < by1; ++y) {
        // Edge distances at x = 0 of this row (exact integers) and the span of the row to visit.
        const int64_t dy = int64_t(y) * kSub + kSub / 2 - oy;
        const int64_t du0 = dx0 * q.nux + dy * q.nuy, dv0 = dx0 * q.nvx + dy * q.nvy;
        Span sp{bx0, bx1, bx0, bx1};
        Restrict(sp, double(du0), double(duX), invDuX, -h, double(q.wu) + h, h, double(q.wu) - h);
        Restrict(sp, double(dv0), double(dvX), invDvX, -h, double(q.wv) + h, h, double(q.wv) - h);
        if (sp.lo >= sp.hi) continue;
        sp.ilo = std::clamp(sp.ilo, sp.lo, sp.hi);
        sp.ihi = std::clamp(sp.ihi, sp.ilo, sp.hi);

        uint32_t* d = target_.Row(y);
        const uint64_t tuRow = q.tu0 + uint64_t(y) * q.tuY, tvRow = q.tv0 + uint64_t(y) * q.tvY;
        auto edge = [&](int x) {
            EdgePixel(q, d[x], tuRow + uint64_t(x) * q.tuX, tvRow + uint64_t(x) * q.tvX, du0 + int64_t(x) * duX,
                      dv0 + int64_t(x) * dvX);
        };
        for (int x = sp.lo; x < sp.ilo; ++x) edge(x);
        if (sp.ilo < sp.ihi) {
            if (separable)
                SeparableRow(q, cols.data(), mid.data(), d, sp.ilo, sp.ihi, tvRow, simd);
            else
                InteriorRow(q, d, sp.ilo, sp.ihi, tuRow + uint64_t(sp.ilo) * q.tuX, tvRow + uint64_t(sp.ilo) * q.tvX,
                            simd);
        }
        for (int x = sp.ihi; x < sp.hi; ++x) edge(x);
    }
}

}  // namespace pf
