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
    std::erase_if(plain_, [](const pf::RoutineHandle& h) { return !h.IsRunning(); });
    plain_.push_back(engine_.scheduler.Start(std::move(r), what));
    return plain_.back();
}

void StateScope::Own(pf::NodeRef node) {
    query_.Add(pf::Subscription([node] {
        if (node) node->Destroy();
    }));
}

std::function<bool()> StateScope::WhileCurrent() const {
    return [this, at = entries_] { return entries_ == at; };
}

void StateScope::EndState() {
    coroutine_.Stop();
    ++entries_;
    if (!query_.Empty()) query_.DisposeAll();
}

void StateScope::EndDuel() {
    coroutine_.Stop();
    ++generation_;
    ++entries_;
    if (!query_.Empty()) query_.DisposeAll();
}

void StateScope::StopPlain() {
    for (pf::RoutineHandle& r : plain_) r.Stop();
    plain_.clear();
}

}  // namespace duel
