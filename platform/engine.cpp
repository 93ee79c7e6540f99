/*
 * Runs a scene one frame at a time and records its drawing as a list of commands. Frame moves the
 * clock first, then runs input, steps, routines, tweens and animators in a fixed order, so that
 * the late steps see the result of all of it. Drawing stands apart: RecordDraws walks the scene
 * into a list, and Render replays that list onto real pixels.
 */
#include "platform/engine.h"

#include <algorithm>

#include "platform/animator.h"
#include "platform/raster.h"
#include "platform/ui.h"

namespace pf {

bool Input::GetKeyDown(int key) const { return std::find(keys_.begin(), keys_.end(), key) != keys_.end(); }

Engine::Engine(EngineConfig cfg)
    : scheduler(clock, log), events(log, cfg.canvasSize), random(cfg.seed), cfg_(cfg) {
    log.AddListener([this](const std::string& line) { trace.Emit("log", {{"message", line}}); });
    root_ = Node::Create("Scene");
    root_->SetSizeDelta(cfg.canvasSize);
    root_->AttachToEngine(this);
    events.SetRoot(root_.get());
}

// Members outlive this body, so components torn down with the root can still reach the engine's
// lists. events lets go first because it keeps a bare pointer to the root.
Engine::~Engine() {
    events.SetRoot(nullptr);
    root_->Destroy();
    root_.reset();
    mixer.Close();
}

void Engine::AddStarter(std::string name, std::function<void()> fn) { starters_.emplace_back(std::move(name), std::move(fn)); }

void Engine::AddUpdater(std::string name, std::function<void()> fn) { updaters_.emplace_back(std::move(name), std::move(fn)); }

void Engine::AddLateUpdater(std::string name, std::function<void()> fn) {
    lateUpdaters_.emplace_back(std::move(name), std::move(fn));
}

// The size is read again on each pass, so an updater added by an updater runs in the same frame,
// after the others.
void Engine::RunSteps(const Steps& steps) {
    for (size_t i = 0; i < steps.size(); ++i) {
        auto step = steps[i];  // a copy: a step may add steps
        Guard(log, step.first, step.second);
    }
}

void Engine::Frame(double realDt, const InputFrame& in) {
    clock.Advance(realDt);
    tweens.SetFrame(clock.frame);
    input.Begin(in.keysDown);
    if (!starters_.empty()) {
        Steps starting;
        starting.swap(starters_);  // a starter may add a starter, for the frame after
        RunSteps(starting);
    }
    events.Process(in.pointer, clock.realTime);
    RunSteps(updaters_);
    scheduler.Run();
    tweens.Update(clock.deltaTime, clock.frame);
    mixer.Advance(clock.unscaledDeltaTime);  // without a device, voices advance with the frames
    // Walks a copy, since Advance may register or unregister animators. One removed earlier in the
    // pass fails the search and is skipped without being dereferenced; one added waits for the
    // next frame.
    auto anims = animators_;
    for (Animator* a : anims)
        if (std::find(animators_.begin(), animators_.end(), a) != animators_.end()) a->Advance(clock.deltaTime);
    RunSteps(lateUpdaters_);
}

Node* Engine::FindGlobal(const std::string& name) const {
    if (root_->Name() == name) return root_.get();
    return root_->Find(name);
}

NodeRef Engine::Instantiate(const Node& tmpl, Node* parent) {
    auto copy = tmpl.Clone();
    NodeRef ref(copy, copy.get());
    (parent ? parent : root_.get())->AddChild(copy);
    return ref;
}

void Engine::Record(DrawList& out) const { RecordDraws(out, false); }

void Engine::PrepareTexts() const {
    if (!fonts) return;
    DrawList unused;
    RecordDraws(unused, true);
}

void Engine::RecordDraws(DrawList& out, bool textsOnly) const {
    out.clear();
    Texture size;  // the size alone: a recording draws nothing
    size.width = int(cfg_.canvasSize.x);
    size.height = int(cfg_.canvasSize.y);
    Raster raster(size);
    raster.RecordInto(&out);
    // Recorded as the first command, so a replay starts from black whatever the target held.
    raster.Clear(Color::Black());
    DrawContext ctx{raster, fonts, cfg_.canvasSize, clock.time};
    for (const Graphic* g : BuildDrawOrder(root_.get()))
        if (!textsOnly || dynamic_cast<const Text*>(g)) g->Draw(ctx, g->GetNode()->WorldMatrix());
}

void Engine::Render(Texture& target) const {
    DrawList list;
    Record(list);
    Raster raster(target);
    raster.Replay(list);
}

// A second registration is ignored, so an animator advances once a frame.
void Engine::RegisterAnimator(Animator* a) {
    if (std::find(animators_.begin(), animators_.end(), a) == animators_.end()) animators_.push_back(a);
}

void Engine::UnregisterAnimator(Animator* a) { std::erase(animators_, a); }

}  // namespace pf
