// The engine: one scene, its clock, routines, tweens, pointer events, audio and random numbers.
//
// One frame, in this order:
//   1. the frame's input is taken (pointer events, keys that went down);
//   2. pointer events are dispatched (click, drag);
//   3. the per-frame steps (updaters) run;
//   4. due timed steps run and routines whose wait is over resume, in the order they started;
//   5. tweens and animations advance by the scaled frame time;
//   6. the late steps run, which see what the frame did (and may set the next frame's scale).
// Rendering is separate and optional (headless runs render only for screenshots).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/events.h"
#include "platform/log.h"
#include "platform/node.h"
#include "platform/random.h"
#include "platform/scheduler.h"
#include "platform/time_scale.h"
#include "platform/texture.h"
#include "platform/trace.h"
#include "platform/tween.h"

namespace pf {

class Animator;
class FontLibrary;

struct InputFrame {
    std::vector<PointerEvent> pointer;
    std::vector<int> keysDown;  // upper-case ASCII letters for letter keys, digits, the keys below
};

// Key codes other than letters and digits (the window's codes for them).
namespace keys {
constexpr int Enter = '\r';
constexpr int Escape = 27;
constexpr int Backspace = '\b';
}  // namespace keys

class Input {
public:
    bool GetKeyDown(int key) const;
    // The keys that went down this frame, in order.
    const std::vector<int>& KeysDown() const { return keys_; }
    void Begin(const std::vector<int>& keys) { keys_ = keys; }

private:
    std::vector<int> keys_;
};

struct EngineConfig {
    Vec2 canvasSize{720, 1280};
    uint64_t seed = 1;
};

class Engine {
public:
    explicit Engine(EngineConfig cfg = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Clock clock;
    Log log;
    Scheduler scheduler;
    TweenSystem tweens;
    EventSystem events;
    Random random;
    Mixer mixer;
    Input input;
    Trace trace{clock};
    TimeScale speed{clock, trace};  // who sets the clock's time scale, and why
    FontLibrary* fonts = nullptr;  // set by the app; null draws no text

    // The scene root: everything below it is the running scene.
    Node* Root() const { return root_.get(); }
    Vec2 CanvasSize() const { return cfg_.canvasSize; }

    // Runs one frame of `realDt` real seconds (scaled by the time scale for game time).
    void Frame(double realDt, const InputFrame& in);
    // A step that runs once, at the start of the next frame, before that frame's input is
    // dispatched: what the frame's first touches land on is set up by then.
    void AddStarter(std::string name, std::function<void()> fn);
    // A per-frame step (frame step 3); runs in the order added.
    void AddUpdater(std::string name, std::function<void()> fn);
    // A step at the end of every frame (frame step 6); runs in the order added.
    void AddLateUpdater(std::string name, std::function<void()> fn);

    // First node with that name in the scene, the root itself included (depth first).
    Node* FindGlobal(const std::string& name) const;
    // A copy of `tmpl` appended under `parent` (local values kept); its components wake up.
    NodeRef Instantiate(const Node& tmpl, Node* parent);

    // Draws the scene into `target` (canvas size), all of it.
    void Render(Texture& target) const;
    // Makes the pictures of the texts the scene shows now, as drawing it would, and draws
    // nothing: the window's start does this while the window opens, so that its first frame
    // finds them made.
    void PrepareTexts() const;
    // Records the draws of the scene as it is now, for a canvas-sized target, without drawing.
    void Record(std::vector<struct DrawCommand>& out) const;

    void RequestQuit() { quit_ = true; }
    bool QuitRequested() const { return quit_; }

    void RegisterAnimator(Animator* a);
    void UnregisterAnimator(Animator* a);

private:
    EngineConfig cfg_;
    std::shared_ptr<Node> root_;
    using Steps = std::vector<std::pair<std::string, std::function<void()>>>;
    void RunSteps(const Steps& steps);
    // Records the draws of the scene, or only those of its texts (which makes their pictures).
    void RecordDraws(std::vector<struct DrawCommand>& out, bool textsOnly) const;
    Steps starters_, updaters_, lateUpdaters_;
    std::vector<Animator*> animators_;
    bool quit_ = false;
};

}  // namespace pf
