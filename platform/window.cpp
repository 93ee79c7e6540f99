#include "platform/window.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cctype>
#include <cmath>
#include <thread>

namespace pf {

namespace {
// The event type of PostPointerLost, one of SDL's user types; 0 when none is left.
Uint32 PointerLostEvent() {
    static const Uint32 type = [] {
        const Uint32 t = SDL_RegisterEvents(1);
        return t == Uint32(-1) ? 0u : t;
    }();
    return type;
}
}  // namespace

void Window::PostPointerLost() {
    if (PointerLostEvent() == 0) return;
    SDL_Event e{};
    e.type = PointerLostEvent();
    SDL_PushEvent(&e);
}

bool Window::Open(const std::string& title, int canvasW, int canvasH, std::string* error) {
    Close();
    auto fail = [&](const std::string& what) {
        if (error) *error = what + ": " + SDL_GetError();
        Close();
        return false;
    };
    if (canvasW <= 0 || canvasH <= 0) {
        if (error) *error = "cannot open a window for a canvas of " + std::to_string(canvasW) + " x " + std::to_string(canvasH);
        return false;
    }
    // Touches are handled as touches; a mouse must not also arrive as a synthetic finger.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("cannot start SDL video (is there a display?)");

    canvasW_ = canvasW;
    canvasH_ = canvasH;
    int h = canvasH, w = canvasW;
#ifdef __EMSCRIPTEN__
    // In the browser the window is the page's canvas at the canvas size; the page scales it to
    // the screen, and SDL hands over touches and clicks in canvas pixels.
    const Uint32 flags = 0;
#else
    const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 && usable.w > 0) {
        h = int(std::lround(usable.h * 0.9));
        w = int(std::lround(double(h) * canvasW / canvasH));
        if (w > usable.w) {  // a very narrow display: fit the width instead
            w = int(std::lround(usable.w * 0.9));
            h = int(std::lround(double(w) * canvasH / canvasW));
        }
    }
#endif
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, std::max(w, 1),
                               std::max(h, 1), flags);
    if (!window_) return fail("cannot create the window");
    SDL_SetWindowMinimumSize(window_, std::max(1, canvasW / 8), std::max(1, canvasH / 8));
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) return fail("cannot create a renderer");
    return true;
}

void Window::Close() {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) {
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    texW_ = texH_ = 0;
    mouseDown_ = fingerDown_ = false;
    needsPresent_ = textureStale_ = true;
    scaleMode_ = -1;
    pointer_.clear();
    keys_.clear();
    quit_ = false;
}

void Window::Letterbox(int w, int h, float& x, float& y, float& scale) const {
    scale = std::min(float(w) / float(canvasW_), float(h) / float(canvasH_));
    if (!(scale > 0)) scale = 1;
    x = (float(w) - float(canvasW_) * scale) * 0.5f;
    y = (float(h) - float(canvasH_) * scale) * 0.5f;
}

Vec2 Window::WindowToCanvas(float wx, float wy) const {
    int w = canvasW_, h = canvasH_;
    if (window_) SDL_GetWindowSize(window_, &w, &h);
    float x, y, scale;
    Letterbox(w, h, x, y, scale);
    return {(wx - x) / scale, (wy - y) / scale};
}

// Measured on the title and the board, each scaled by SDL's nearest and linear modes and compared
// with an area-average resample (mean and 99th-percentile error, of 255): at whole scales nearest
// is exact and linear blurs (4.5 and 45 at 2x); from 2x up nearest is the closer one; below 1x
// nearest drops whole rows and columns (99th percentile 55-75 against 2-33 filtered: a 1-pixel line
// can vanish), so a smaller window is filtered; just above 1x nearest repeats one row or column in
// ten or more, which keeps every line and does not show, and is not worth a filter over the whole
// frame on every present; from 1.1x to 2x the repeated rows are every few pixels and show.
bool Window::NearestScaling(float scale, int canvasH) {
    const float halfPixel = 0.5f / float(std::max(1, canvasH));
    if (std::fabs(scale - std::round(scale)) <= halfPixel && scale >= 1 - halfPixel) return true;
    return (scale > 1 && scale <= 1.1f) || scale >= 2;
}

void Window::Poll(std::vector<PointerEvent>& pointer, std::vector<int>& keysDown, bool& quit) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) Take(e);
    pointer.insert(pointer.end(), pointer_.begin(), pointer_.end());
    keysDown.insert(keysDown.end(), keys_.begin(), keys_.end());
    quit = quit || quit_;
    pointer_.clear();
    keys_.clear();
    quit_ = false;
}

void Window::WaitUntil(std::chrono::steady_clock::time_point due) {
    using Clock = std::chrono::steady_clock;
    using Ms = std::chrono::duration<double, std::milli>;
    SDL_Event e;
    // Whole milliseconds in SDL's wait, leaving a margin for its rounding and the scheduler's
    // lateness; then short sleeps, and a spin for the last fraction.
    for (;;) {
        const double left = Ms(due - Clock::now()).count();
        if (left < 2.5) break;
        if (SDL_WaitEventTimeout(&e, int(left - 1.5)) && Take(e)) return;
    }
    for (;;) {
        while (SDL_PollEvent(&e))
            if (Take(e)) return;
        const auto left = due - Clock::now();
        if (left <= Clock::duration::zero()) return;
        if (left > std::chrono::microseconds(300)) std::this_thread::sleep_for(left - std::chrono::microseconds(200));
        else std::this_thread::yield();
    }
}

bool Window::Take(const SDL_Event& e) {
    std::vector<PointerEvent>& pointer = pointer_;
    const size_t pointerBefore = pointer.size();
    switch (e.type) {
        case SDL_QUIT: quit_ = true; return true;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE: quit_ = true; return true;
                // The release of a press held now may never come: the press ends here.
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_HIDDEN:
                case SDL_WINDOWEVENT_MINIMIZED: LosePointer(); break;
                // The mouse left it (a finger cannot).
                case SDL_WINDOWEVENT_LEAVE:
                    if (mouseDown_) LosePointer();
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_RESIZED:
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_DISPLAY_CHANGED:
                    needsPresent_ = true;
                    return true;
                default: return false;
            }
            break;
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND: LosePointer(); break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            needsPresent_ = textureStale_ = true;
            return true;
        case SDL_KEYDOWN:
            if (!e.key.repeat) {
                int k = e.key.keysym.sym;
                if (k >= 'a' && k <= 'z') k = k - 'a' + 'A';
                // The keypad's digits and Enter count as the main keys.
                if (k >= SDLK_KP_1 && k <= SDLK_KP_9) k = '1' + (k - SDLK_KP_1);
                if (k == SDLK_KP_0) k = '0';
                if (k == SDLK_KP_ENTER) k = SDLK_RETURN;
                keys_.push_back(k);
                return true;
            }
            return false;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || fingerDown_) break;
            if ((e.type == SDL_MOUSEBUTTONDOWN) == mouseDown_) break;  // no double down or stray up
            mouseDown_ = e.type == SDL_MOUSEBUTTONDOWN;
            last_ = WindowToCanvas(float(e.button.x), float(e.button.y));
            pointer.push_back({mouseDown_ ? PointerEvent::Down : PointerEvent::Up, last_});
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
            last_ = WindowToCanvas(float(e.motion.x), float(e.motion.y));
            pointer.push_back({PointerEvent::Move, last_});
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID || mouseDown_) break;
            int w = canvasW_, h = canvasH_;
            SDL_GetWindowSize(window_, &w, &h);
            const Vec2 pos = WindowToCanvas(e.tfinger.x * float(w), e.tfinger.y * float(h));
            const long long id = (long long)e.tfinger.fingerId;
            if (e.type == SDL_FINGERDOWN) {
                if (fingerDown_) break;  // a second finger is ignored
                fingerDown_ = true;
                finger_ = id;
                last_ = pos;
                pointer.push_back({PointerEvent::Down, pos});
            } else if (fingerDown_ && id == finger_) {
                if (e.type == SDL_FINGERUP) fingerDown_ = false;
                last_ = pos;
                pointer.push_back({e.type == SDL_FINGERUP ? PointerEvent::Up : PointerEvent::Move, pos});
            }
            break;
        }
        default:
            if (e.type != 0 && e.type == PointerLostEvent()) LosePointer();
            break;
    }
    // A press or a release is taken at once; moves wait for the next frame.
    for (size_t i = pointerBefore; i < pointer.size(); ++i)
        if (pointer[i].kind != PointerEvent::Move) return true;
    return false;
}

void Window::LosePointer() {
    if (!mouseDown_ && !fingerDown_) return;
    // Its own release, if it comes later, is a stray one and is dropped.
    mouseDown_ = fingerDown_ = false;
    pointer_.push_back({PointerEvent::Cancel, last_});
}

void Window::Present(const Texture& frame, const std::vector<PixelRect>* changed) {
    if (!renderer_ || frame.width <= 0 || frame.height <= 0) return;
    if (!texture_ || texW_ != frame.width || texH_ != frame.height) {
        textureStale_ = true;
        if (texture_) SDL_DestroyTexture(texture_);
        // Bytes R, G, B, A in memory, as in Texture.
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, frame.width,
                                     frame.height);
        if (!texture_) return;
        SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
        scaleMode_ = -1;
        texW_ = frame.width;
        texH_ = frame.height;
    }
    if (textureStale_ || !changed) {
        SDL_UpdateTexture(texture_, nullptr, frame.pixels.data(), frame.width * 4);
    } else {
        for (const PixelRect& r : *changed) {
            if (r.Empty()) continue;
            const SDL_Rect area{r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0};
            SDL_UpdateTexture(texture_, &area, frame.Row(r.y0) + r.x0, frame.width * 4);
        }
    }
    textureStale_ = false;
    needsPresent_ = false;
    ++presents_;
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    float x, y, scale;
    Letterbox(ow, oh, x, y, scale);
    const SDL_Rect dst{int(std::lround(x)), int(std::lround(y)), int(std::lround(float(canvasW_) * scale)),
                       int(std::lround(float(canvasH_) * scale))};
    const int mode = NearestScaling(scale, canvasH_) ? SDL_ScaleModeNearest : SDL_ScaleModeLinear;
    if (mode != scaleMode_ && SDL_SetTextureScaleMode(texture_, SDL_ScaleMode(mode)) == 0) scaleMode_ = mode;
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
    SDL_RenderPresent(renderer_);
}

}  // namespace pf
