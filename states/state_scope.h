// What runs on behalf of the current state: its timed steps and signalled routines, the routine
// in its waiting slot (`Coroutine`) and its subscriptions all end when the state is left. Plain
// routines run on across state changes, owned by the duel; a jump or a reset ends them too.
#pragma once

#include <functional>
#include <vector>

#include "platform/node.h"
#include "platform/scheduler.h"

namespace pf {
class Engine;
}

namespace duel {

class StateScope {
public:
    explicit StateScope(pf::Engine& engine) : engine_(engine) {}
    StateScope(const StateScope&) = delete;
    StateScope& operator=(const StateScope&) = delete;

    void After(double ms, std::function<void()> fn, const char* what = "timed step");
    void Signalled(const std::function<pf::Routine(pf::Observer)>& make, std::function<void()> then = nullptr,
                   const char* what = "signalled routine");
    // A plain routine: not the state's, it runs to its end across state changes.
    pf::RoutineHandle Start(pf::Routine r, const char* what = "routine");
    // The state's waiting slot: a routine kept there is stopped when the state is left.
    pf::RoutineHandle& Coroutine() { return coroutine_; }
    pf::SubscriptionList& GetQuery() { return query_; }

    // An object the state shows (a marker, a prompt): destroyed when the state is left.
    void Own(pf::NodeRef node);
    // Whether the state current now is still current when asked: for the end of something that
    // runs on (a plain routine) but whose continuation belongs to the state that started it.
    std::function<bool()> WhileCurrent() const;

    // The state is left: its slot, steps, routines and subscriptions end.
    void EndState();
    // The duel is reset: the state's end, and every routine that waits to enter a state gives up.
    void EndDuel();
    // A jump: the plain routines end as well.
    void StopPlain();
    // Moves on at each reset; a routine that began before one never enters its state.
    int Generation() const { return generation_; }

private:
    pf::Engine& engine_;
    pf::RoutineHandle coroutine_;
    pf::SubscriptionList query_;
    std::vector<pf::RoutineHandle> plain_;  // still running, for a jump to end
    int generation_ = 0;
    int entries_ = 0;  // moves on each time a state is left
};

}  // namespace duel
