// The real duel screen: a frame step and a full offscreen render, with the state-8 board of deck 0.
#include <benchmark/benchmark.h>

#include "app/tutorial.h"
#include "states/game_manager.h"
#include "platform/engine.h"
#include "platform/font.h"

namespace {

// Start stores the address of fonts in the engine, so a started DuelScreen must stay where it is:
// a copy or a move would leave the engine pointing at the old object's fonts. The bold font is
// optional and falls back to an empty path, while a missing regular font makes Start fail.
struct DuelScreen {
    pf::Engine engine;
    duel::Tutorial tutorial;
    pf::FontLibrary fonts;
    std::string error;
    bool Start() {
        engine.log.SetEcho(false);
        duel::TutorialOptions o;
        o.dataDir = TUTORIAL_BINARY_DIR "/data";
        o.state = 8;
        o.deck = 0;
        if (!tutorial.Start(engine, o, &error)) return false;
        auto f = pf::FindHangulFont(false, &error);
        auto b = pf::FindHangulFont(true, &error);
        if (!f || !fonts.Open(*f, b ? *b : "", &error)) return false;
        engine.fonts = &fonts;
        for (int i = 0; i < 60; ++i) engine.Frame(1.0 / 30.0, {});  // the board is built and settled
        return true;
    }
};

// Start runs before the timed loop, so set-up isn't counted. Iterations share one duel, each
// moving it on another 1/30 s without input.
void BM_DuelFrameStep(benchmark::State& state) {
    DuelScreen d;
    if (!d.Start()) return state.SkipWithError(d.error.c_str());
    for (auto _ : state) d.engine.Frame(1.0 / 30.0, {});
}
BENCHMARK(BM_DuelFrameStep)->Unit(benchmark::kMicrosecond);

// The render before the loop keeps first-draw costs out of the timing. No frame is stepped between
// iterations.
void BM_DuelRender(benchmark::State& state) {
    DuelScreen d;
    if (!d.Start()) return state.SkipWithError(d.error.c_str());
    pf::Texture target(720, 1280);
    d.engine.Render(target);
    for (auto _ : state) {
        d.engine.Render(target);
        benchmark::DoNotOptimize(target.pixels.data());
    }
}
BENCHMARK(BM_DuelRender)->Unit(benchmark::kMillisecond);

}  // namespace
