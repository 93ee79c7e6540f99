/*
 * Ties running work to the state that began it. What must end with the state goes into query_ or
 * the coroutine slot, which EndState clears; plain and onward routines sit in their own lists
 * until StopPlain. The entries_ counter tells a late continuation whether its state is still
 * current.
 */
#include "states/state_scope.h"

#include "platform/engine.h"

namespace duel {

void StateScope::After(double ms, std::function<void()> fn, const char* what) {
    query_.Add(engine_.scheduler.AfterMs(ms, std::move(fn), what));
}

void StateScope::Signalled(const std::function<pf::Routine(pf::Observer)>& make, std::function<void()> then,
                           const char* what) {
    query_.Add(engine_.scheduler.StartSignalled(
        make,
        [then = std::move(then)](bool) {
            if (then) then();
        },
        what));
}

pf::RoutineHandle StateScope::Start(pf::Routine r, const char* what) {
    // Finished handles are dropped here, so the list holds little more than what still runs.
    std::erase_if(plain_, [](const pf::RoutineHandle& h) { return !h.IsRunning(); });
    plain_.push_back(engine_.scheduler.Start(std::move(r), what));
    return plain_.back();
}

void StateScope::Own(pf::NodeRef node) {
    query_.Add(pf::Subscription([node] {
        if (node) node->Destroy();
    }));
}

void StateScope::Arm(pf::Button& button, std::vector<std::function<void()>> listeners) {
    ArmListened(button, button.Listen(std::move(listeners)));
}

void StateScope::ArmListened(pf::Button& button, pf::Subscription listened) {
    for (Armed& a : armed_)
        if (a.button == &button) a.listened.Dispose();
    // Removes the entry just replaced, along with others whose listeners are already gone.
    std::erase_if(armed_, [](const Armed& a) { return a.listened.IsDisposed(); });
    // Holds the node rather than the button, which may be destroyed before the prompt ends.
    pf::Subscription end([listened, node = button.GetNodeRef()]() mutable {
        listened.Dispose();
        if (!node) return;
        if (auto* b = node->Get<pf::Button>()) b->SetEnabled(true);
        if (auto* img = node->Get<pf::Image>()) img->raycastTarget = false;
    });
    armed_.push_back({&button, listened, end});
    query_.Add(end);
}

void StateScope::EndPrompts() {
    // The list is emptied first, so an end that arms a button again cannot disturb this loop.
    std::vector<Armed> armed = std::move(armed_);
    armed_.clear();
    for (Armed& a : armed) a.end.Dispose();
}

void StateScope::Onward(const std::function<pf::Routine(pf::Observer)>& make, std::function<void()> then,
                        const char* what) {
    std::erase_if(onward_, [](const Running& r) { return *r.ended; });
    auto ended = std::make_shared<bool>(false);
    // Kept out of query_, so leaving the state does not stop it.
    pf::Subscription routine = engine_.scheduler.StartSignalled(
        make,
        [this, at = entries_, ended, then = std::move(then)](bool) {
            *ended = true;
            // Started at entries_ 7, the continuation is skipped once leaving the state makes it
            // 8.
            if (entries_ == at && then) then();
        },
        what);
    onward_.push_back({std::move(routine), std::move(ended)});
}

void StateScope::EndState() {
    coroutine_.Stop();
    ++entries_;
    // Forgetting the prompts is enough: their ends are also in query_, disposed next.
    armed_.clear();
    if (!query_.Empty()) query_.DisposeAll();
}

void StateScope::EndDuel() {
    coroutine_.Stop();
    // Unlike entries_, this moves only on a reset, so ordinary state changes leave waiting
    // routines valid.
    ++generation_;
    ++entries_;
    armed_.clear();
    if (!query_.Empty()) query_.DisposeAll();
}

void StateScope::StopPlain() {
    for (pf::RoutineHandle& r : plain_) r.Stop();
    plain_.clear();
    std::vector<Running> onward = std::move(onward_);
    onward_.clear();
    for (Running& r : onward) r.routine.Dispose();
}

}  // namespace duel
