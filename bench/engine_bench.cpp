// Engine figures: a frame step without rendering, and a full offscreen render of a busy frame.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/engine.h"
#include "platform/font.h"
#include "platform/ui.h"

namespace {

// A scene of 150 card-sized images (some turned or flipped) and 40 texts, like a busy duel.
std::shared_ptr<pf::Node> BusyScene(pf::Engine& engine) {
    // One texture and one sprite serve all 150 cards. x * 2 wraps in the last two columns: 128
    // gives 0, 129 gives 2.
    auto face = std::make_shared<pf::Texture>(130, 190);
    for (int y = 0; y < face->height; ++y)
        for (int x = 0; x < face->width; ++x)
            face->pixels[size_t(y) * 130 + size_t(x)] = pf::PackRGBA(uint8_t(x * 2), uint8_t(y), 120, 255);
    auto sprite = pf::MakeSprite("face", face);
    auto bgTex = std::make_shared<pf::Texture>(720, 1280, pf::PackRGBA(20, 30, 60, 255));
    auto bg = pf::MakeSprite("bg", bgTex);
    auto root = pf::Node::Create("Menu");
    root->SetAnchors({0, 0}, {1, 1});
    root->SetSizeDelta({0, 0});
    root->Add<pf::Canvas>();
    engine.Root()->AddChild(root);
    auto back = pf::Node::Create("bg");
    back->SetSizeDelta({720, 1280});
    back->Add<pf::Image>()->sprite = bg;
    root->AddChild(back);
    for (int i = 0; i < 150; ++i) {
        auto n = pf::Node::Create("card" + std::to_string(i));
        n->SetSizeDelta({130, 190});
        // Ten columns by fifteen rows, from (-315, -560) for card 0 to (315, 560) for card 149.
        // The steps of 70 and 80 are smaller than a 130 by 190 card, so neighbours overlap.
        n->SetAnchoredPosition({float((i % 10) * 70 - 315), float((i / 10) * 80 - 560)});
        if (i % 5 == 0) n->SetLocalEuler({0, 0, 90});
        if (i % 7 == 0) n->SetLocalEuler({0, 60, 0});
        auto* img = n->Add<pf::Image>();
        img->sprite = sprite;
        // Every third card has its own canvas with an order between -10 and -13: card 3 gets -13,
        // card 6 gets -12.
        if (i % 3 == 0) n->Add<pf::Canvas>()->sortingOrder = -10 - (i % 4);
        root->AddChild(n);
    }
    for (int i = 0; i < 40; ++i) {
        auto n = pf::Node::Create("text" + std::to_string(i));
        n->SetSizeDelta({300, 40});
        n->SetAnchoredPosition({float((i % 2) * 300 - 150), float(i * 30 - 600)});
        auto* t = n->Add<pf::Text>();
        t->text = i % 2 ? "ATK 1800" : "드로우 페이즈";
        t->fontSize = 26;
        // The periods 2 and 3 mix, so both strings occur with and without an outline: text 0 is
        // outlined Hangul, text 3 outlined Latin.
        t->outlineWidth = i % 3 == 0 ? 2 : 0;
        root->AddChild(n);
    }
    return root;
}

void BM_FrameStep(benchmark::State& state) {
    pf::Engine engine;
    BusyScene(engine);
    pf::InputFrame in;
    for (auto _ : state) engine.Frame(1.0 / 30.0, in);
}
BENCHMARK(BM_FrameStep);

void BM_RenderBusyFrame(benchmark::State& state) {
    pf::Engine engine;
    pf::FontLibrary fonts;
    std::string err;
    auto path = pf::FindHangulFont(false, &err);
    if (!path || !fonts.Open(*path, "", &err)) {
        state.SkipWithError(err.c_str());
        return;
    }
    // The engine holds a plain pointer, so the fonts must stay alive for every Render below.
    engine.fonts = &fonts;
    BusyScene(engine);
    pf::Texture target(720, 1280);
    engine.Render(target);  // warm the text cache
    for (auto _ : state) {
        engine.Render(target);
        benchmark::DoNotOptimize(target.pixels.data());
    }
}
BENCHMARK(BM_RenderBusyFrame)->Unit(benchmark::kMillisecond);

}  // namespace

// Defines main, so a program that links this file must not bring another; it also runs benchmarks
// registered in other linked files.
BENCHMARK_MAIN();
