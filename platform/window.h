// The on-screen window (SDL2): shows frames letterboxed and turns mouse and touch into pointer
// events in canvas pixels.
#pragma once

#include <string>
#include <vector>

#include "platform/events.h"  // PointerEvent
#include "platform/math.h"
#include "platform/texture.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace pf {

class Window {
public:
    Window() = default;
    ~Window() { Close(); }
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Opens a resizable portrait window for a canvasW x canvasH canvas, sized to about 90 % of
    // the display's usable height, titled `title`. false and a message if there is no display.
    bool Open(const std::string& title, int canvasW, int canvasH, std::string* error);
    bool IsOpen() const { return window_ != nullptr; }

    // Drains the OS events: pointer events (the left mouse button and the first touch finger
    // both act as the pointer; the mouse events SDL synthesises from touches are ignored), keys
    // that went down (SDL keycodes, letters as upper-case ASCII), and whether the user closed
    // the window. Moves are reported only while the pointer is down, as with a finger.
    void Poll(std::vector<PointerEvent>& pointer, std::vector<int>& keysDown, bool& quit);

    // Shows a frame scaled to fit the window, keeping the aspect ratio, with black bars.
    void Present(const Texture& frame);

    void Close();

    // Window coordinates (points) to canvas pixels through the letterbox.
    Vec2 WindowToCanvas(float wx, float wy) const;

private:
    // The frame's rectangle inside an area of w x h (window points or renderer pixels).
    void Letterbox(int w, int h, float& x, float& y, float& scale) const;

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int canvasW_ = 0, canvasH_ = 0;
    int texW_ = 0, texH_ = 0;
    bool mouseDown_ = false;
    bool fingerDown_ = false;
    long long finger_ = 0;  // the finger acting as the pointer
};

}  // namespace pf
