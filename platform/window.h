// The on-screen window (SDL2): shows frames letterboxed and turns mouse and touch into pointer
// events in canvas pixels.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "platform/events.h"  // PointerEvent
#include "platform/math.h"
#include "platform/raster.h"      // PixelRect
#include "platform/texture.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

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
    SDL_Window* Handle() const { return window_; }

    // Drains the OS events: pointer events (the left mouse button and the first touch finger
    // both act as the pointer; the mouse events SDL synthesises from touches are ignored), keys
    // that went down (SDL keycodes, letters as upper-case ASCII, the keypad's digits and Enter as
    // the main keys'), and whether the user closed
    // the window. Moves are reported only while the pointer is down, as with a finger. A press
    // held when the window loses the focus, is hidden or minimised, the pointer leaves it or the
    // app goes to the background ends with a Cancel (its late release, if any, is dropped).
    void Poll(std::vector<PointerEvent>& pointer, std::vector<int>& keysDown, bool& quit);

    // Sleeps until `due` (to a fraction of a millisecond: the last stretch is slept in short
    // steps and spun) or until an event that wants a frame at once arrives (a press or release,
    // a key, closing, the window shown again or resized); other events are kept for the next
    // Poll. Returns early as soon as such an event is waiting.
    void WaitUntil(std::chrono::steady_clock::time_point due);

    // Tells the open window, through SDL's queue, that its pointer was lost in a way SDL does
    // not report (the page saw the browser cancel a touch): the press held then ends with a
    // Cancel, and SDL's own lift of that finger, which follows, is dropped.
    static void PostPointerLost();

    // Whether the window needs a frame even if the picture did not change: it was resized,
    // uncovered or its renderer lost its textures. Present clears it.
    bool NeedsPresent() const { return needsPresent_; }

    // Shows a frame scaled to fit the window, keeping the aspect ratio, with black bars.
    // `changed` lists the regions that differ from the last frame shown (null: all of it);
    // only those are uploaded.
    void Present(const Texture& frame, const std::vector<PixelRect>* changed = nullptr);
    long Presents() const { return presents_; }

    void Close();

    // Window coordinates (points) to canvas pixels through the letterbox.
    Vec2 WindowToCanvas(float wx, float wy) const;

    // Whether a frame shown at `scale` (window pixels per canvas pixel, the canvas `canvasH`
    // pixels high) is scaled by the nearest pixel rather than filtered: at whole scales, just
    // above 1 and from 2 up; a smaller window and one between 1.1 and 2 times are filtered.
    static bool NearestScaling(float scale, int canvasH);

private:
    // The frame's rectangle inside an area of w x h (window points or renderer pixels).
    void Letterbox(int w, int h, float& x, float& y, float& scale) const;
    // Takes one event into the pending input; true if it wants a frame at once.
    bool Take(const SDL_Event& e);
    // Ends the press held now, if any, with a Cancel.
    void LosePointer();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int canvasW_ = 0, canvasH_ = 0;
    int texW_ = 0, texH_ = 0;
    bool mouseDown_ = false;
    bool fingerDown_ = false;
    long long finger_ = 0;  // the finger acting as the pointer
    Vec2 last_{};           // where the pointer was last reported, canvas pixels
    bool needsPresent_ = true;
    bool textureStale_ = true;  // the texture does not hold the last frame: upload all of it
    int scaleMode_ = -1;        // the texture's SDL_ScaleMode, -1 before it is set
    long presents_ = 0;
    std::vector<PointerEvent> pointer_;  // taken by Poll
    std::vector<int> keys_;
    bool quit_ = false;
};

}  // namespace pf
