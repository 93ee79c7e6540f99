// Raster throughput: a typical busy frame, and each drawing path on its own.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/raster.h"

namespace {

constexpr int kCanvasW = 720, kCanvasH = 1280;
constexpr int kCardW = 130, kCardH = 190;

// An opaque background with some texture, so nothing is a flat fill.
const pf::Texture& Background() {
    // Built on the first call and kept, so later iterations pay only for drawing it.
    static const pf::Texture t = [] {
        pf::Texture b(kCanvasW, kCanvasH);
        // The red and green ramps stay in a byte without wrapping: 719 / 3 is 239 and 1279 / 5 is
        // 255.
        for (int y = 0; y < kCanvasH; ++y)
            for (int x = 0; x < kCanvasW; ++x)
                b.Row(y)[x] = pf::PackRGBA(uint8_t(x / 3), uint8_t(y / 5), uint8_t((x ^ y) & 255), 255);
        return b;
    }();
    return t;
}

// A card face: opaque, with rounded (anti-aliased, transparent) corners.
const pf::Texture& Card() {
    static const pf::Texture t = [] {
        pf::Texture c(kCardW, kCardH);
        const float r = 10.0f;
        for (int y = 0; y < kCardH; ++y)
            for (int x = 0; x < kCardW; ++x) {
                // Clamping the pixel's centre to the card inset by r gives the nearest point of
                // that inner rectangle, so the distance d rounds only the corners. Pixel (3, 2) is
                // about 9.92 from (10, 10), which gives a = 0.58 and a8 = 147; pixel (0, 0) is
                // 13.4 away and gets 0.
                float cx = std::clamp(float(x) + 0.5f, r, kCardW - r), cy = std::clamp(float(y) + 0.5f, r, kCardH - r);
                float d = std::hypot(float(x) + 0.5f - cx, float(y) + 0.5f - cy);
                float a = std::clamp(r + 0.5f - d, 0.0f, 1.0f);
                uint8_t a8 = uint8_t(std::lround(a * 255));
                // Colours are stored premultiplied by alpha and rounded: 200 at alpha 147 becomes
                // 115, so no channel exceeds its alpha.
                auto pm = [&](int v) { return uint8_t((v * a8 + 127) / 255); };
                c.Row(y)[x] = pf::PackRGBA(pm(200 - y / 2), pm(60 + x), pm(90), a8);
            }
        return c;
    }();
    return t;
}

// A line of white "glyphs": mostly transparent, anti-aliased strokes.
const pf::Texture& TextLine() {
    static const pf::Texture t = [] {
        pf::Texture l(240, 36);
        for (int y = 0; y < l.height; ++y)
            for (int x = 0; x < l.width; ++x) {
                // Ten cells of 24 pixels, each with two upright strokes and a crossbar. Columns 3
                // and 7 get alpha 96 as soft edges, except where the crossbar covers them.
                int gx = x % 24, gy = y;
                bool stroke = (gx > 3 && gx < 7) || (gy > 14 && gy < 18 && gx < 20) || (gx > 15 && gx < 19 && gy > 6);
                uint8_t a = stroke ? 255 : ((gx == 3 || gx == 7) ? 96 : 0);
                l.Row(y)[x] = pf::PackRGBA(a, a, a, a);
            }
        return l;
    }();
    return t;
}

pf::Quad Rect(float x, float y, float w, float h) { return {{x, y}, {w, 0}, {0, h}}; }

pf::Quad Rotated(float cx, float cy, float w, float h, float deg) {
    // u and v are the turned width and height edges, at right angles to each other. Stepping back
    // half of both from the centre gives the starting corner, so at 0 degrees the result matches
    // Rect.
    const float k = deg * 3.14159265f / 180.0f, c = std::cos(k), s = std::sin(k);
    pf::Vec2 u{w * c, w * s}, v{-h * s, h * c};
    return {pf::Vec2{cx, cy} - u * 0.5f - v * 0.5f, u, v};
}

enum class CardKind { Plain, Scaled, Rotated };

pf::Quad CardQuad(int i, CardKind kind) {
    // Scatters the cards the same way on each run: card 7 lands at (89, 427). The remainders keep
    // upright cards inside the canvas, while turned ones can reach past its edge.
    const float x = float((i * 97) % (kCanvasW - kCardW)), y = float((i * 61) % (kCanvasH - kCardH));
    switch (kind) {
        case CardKind::Plain: return Rect(x, y, kCardW, kCardH);
        // The fractional offset and the 110.5 by 161.5 size keep these cards off the pixel grid.
        case CardKind::Scaled: return Rect(x + 0.37f, y + 0.61f, kCardW * 0.85f, kCardH * 0.85f);
        case CardKind::Rotated: return Rotated(x + kCardW / 2, y + kCardH / 2, kCardW, kCardH, float(i % 40) - 20.0f);
    }
    return {};
}

// One busy frame: background, 150 cards (130 at their size, 20 rotated), 40 tinted texts.
void DrawFrame(pf::Raster& r, int scaledCards) {
    // The opaque background goes first and covers the whole target, so no clearing is needed
    // between iterations.
    r.DrawQuad(&Background(), Rect(0, 0, kCanvasW, kCanvasH), pf::Color::White());
    for (int i = 0; i < 150; ++i) {
        // Rotation is tested first, so with scaledCards at 30 the odd cards below 60 are scaled,
        // but 7 and 37 stay turned.
        CardKind k = i % 15 == 7 ? CardKind::Rotated : (i < scaledCards * 2 && i % 2 ? CardKind::Scaled : CardKind::Plain);
        r.DrawQuad(&Card(), CardQuad(i, k), pf::Color::White());
    }
    const pf::Texture& line = TextLine();
    for (int i = 0; i < 40; ++i) {
        float x = float((i * 53) % (kCanvasW - line.width)), y = float((i * 31) % (kCanvasH - line.height));
        if (i % 2) x += 0.5f;  // half of them at fractional positions (scaled layouts)
        r.DrawQuad(&line, Rect(x, y, float(line.width), float(line.height)), pf::Color(1.0f, 0.9f, 0.3f, 1.0f));
    }
}

// Argument: how many of the plain cards are drawn scaled to 85 % instead.
void BM_RasterFrame(benchmark::State& state) {
    pf::Texture target(kCanvasW, kCanvasH);
    pf::Raster r(target);
    for (auto _ : state) {
        DrawFrame(r, int(state.range(0)));
        benchmark::DoNotOptimize(target.pixels.data());
    }
}
BENCHMARK(BM_RasterFrame)->Arg(0)->Arg(30)->Unit(benchmark::kMillisecond);

void BM_RasterCards(benchmark::State& state) {
    // The benchmark argument is the enum's integer value, so the casts here and in the
    // registration must agree.
    const auto kind = CardKind(state.range(0));
    pf::Texture target(kCanvasW, kCanvasH, pf::PackRGBA(0, 0, 0, 255));
    pf::Raster r(target);
    for (auto _ : state) {
        for (int i = 0; i < 150; ++i) r.DrawQuad(&Card(), CardQuad(i, kind), pf::Color::White());
        benchmark::DoNotOptimize(target.pixels.data());
    }
    // Must match the 150 cards of the loop above, or the reported cards per second would be off.
    state.SetItemsProcessed(state.iterations() * 150);
}
BENCHMARK(BM_RasterCards)->Arg(int(CardKind::Plain))->Arg(int(CardKind::Scaled))->Arg(int(CardKind::Rotated))
    ->Unit(benchmark::kMicrosecond);

void BM_RasterFadedCards(benchmark::State& state) {
    pf::Texture target(kCanvasW, kCanvasH, pf::PackRGBA(0, 0, 0, 255));
    pf::Raster r(target);
    for (auto _ : state) {
        // Same cards and places as the Plain case of BM_RasterCards, so the difference in time is
        // the cost of fading. At half alpha even the opaque middle of a card has to be mixed with
        // the target.
        for (int i = 0; i < 150; ++i) r.DrawQuad(&Card(), CardQuad(i, CardKind::Plain), pf::Color(1, 1, 1, 0.5f));
        benchmark::DoNotOptimize(target.pixels.data());
    }
}
BENCHMARK(BM_RasterFadedCards)->Unit(benchmark::kMicrosecond);

void BM_RasterFill(benchmark::State& state) {
    pf::Texture target(kCanvasW, kCanvasH, pf::PackRGBA(0, 0, 0, 255));
    pf::Raster r(target);
    for (auto _ : state) {
        // A half-transparent fill has to blend all 921,600 pixels instead of just storing a
        // colour.
        r.FillRect(0, 0, kCanvasW, kCanvasH, pf::Color(0, 0, 0, 0.5f));
        benchmark::DoNotOptimize(target.pixels.data());
    }
}
BENCHMARK(BM_RasterFill)->Unit(benchmark::kMicrosecond);

}  // namespace
