// The yardstick for the window figures: a bare SDL2 program that opens a window like the
// tutorial's (90 % of the usable display height, portrait), with a renderer, and presents a
// 720 x 1280 streaming texture at 30 frames per second until closed or after --frames N.
// On standard error it reports "first-frame-ms X": from main to the first present, and at the end
// "pacing frames N mean_period_ms P max_frame_ms W p99_frame_ms Q gaps_over_50ms G": the period
// from one frame's start to the next, and each frame's work and present, as the tutorial's trace.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

int main(int argc, char** argv) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    long frames = -1;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--frames") == 0) frames = std::atol(argv[i + 1]);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
        return 1;
    }
    const int cw = 720, ch = 1280;
    int w = cw, h = ch;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0) {
        h = int(std::lround(usable.h * 0.9));
        w = int(std::lround(double(h) * cw / ch));
    }
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (window && !renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    SDL_Texture* texture =
        renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, cw, ch) : nullptr;
    if (!texture) {
        std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
        return 1;
    }
    std::vector<uint32_t> pixels(size_t(cw) * ch, 0xff402010u);
    auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    std::vector<double> work;
    Clock::time_point firstStart, lastStart;
    long gaps = 0;
    for (long frame = 0; frames < 0 || frame < frames; ++frame) {
        const auto frameStart = Clock::now();
        if (frame == 0) firstStart = frameStart;
        else if (ms(frameStart - lastStart) > 50) ++gaps;
        lastStart = frameStart;
        SDL_Event e;
        bool quit = false;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) quit = true;
        if (quit) break;
        pixels[size_t(frame % (cw * ch))] ^= 0xffffffu;  // a changing picture, as a game's would be
        SDL_UpdateTexture(texture, nullptr, pixels.data(), cw * 4);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
        work.push_back(ms(Clock::now() - frameStart));
        if (frame == 0)
            std::fprintf(stderr, "first-frame-ms %.1f\n",
                         std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        std::this_thread::sleep_until(frameStart + std::chrono::microseconds(33333));
    }
    if (!work.empty()) {
        const size_t n = work.size();
        const double mean = n > 1 ? ms(lastStart - firstStart) / double(n - 1) : 0;
        std::sort(work.begin(), work.end());
        std::fprintf(stderr, "pacing frames %zu mean_period_ms %.2f max_frame_ms %.2f p99_frame_ms %.2f gaps_over_50ms %ld\n", n,
                     mean, work.back(), work[std::min(n - 1, n * 99 / 100)], gaps);
    }
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
