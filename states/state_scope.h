// What runs on behalf of the current state: its timed steps and signalled routines, the routine
// in its waiting slot (`Coroutine`), the prompts it arms, the objects it shows and its
// subscriptions all end when the state is left. Plain routines run on across state changes, owned
// by the duel; a jump or a reset ends them too. Nothing the state started is ended by hand.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/node.h"
#include "platform/scheduler.h"
#include "platform/ui.h"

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
    // A prompt on `button`: its listeners, in order, in place of those an earlier prompt of this
    // state put there. When the state is left they go, the button is switched on again (a listener
    // may have switched it off to answer one touch) and its node stops catching touches. The
    // button's own listeners (added for good) stay.
    void Arm(pf::Button& button, std::vector<std::function<void()>> listeners);
    // The same with listeners already added (an arming made below the states hands back its handle).
    void ArmListened(pf::Button& button, pf::Subscription listened);
    // The state's prompts end now, as they would with the state (a step after which only one
    // thing may be touched); the rest of the state's work goes on.
    void EndPrompts();
    // A routine that runs on across state changes, like a plain one (a jump ends it), but whose
    // continuation `then` belongs to the state that started it: it runs only while that state is
    // still current.
    void Onward(const std::function<pf::Routine(pf::Observer)>& make, std::function<void()> then,
                const char* what = "routine");

    // The state is left: its slot, steps, routines and subscriptions end.
    void EndState();
    // The duel is reset: the state's end, and every routine that waits to enter a state gives up.
    void EndDuel();
    // A jump: the plain and onward routines end as well.
    void StopPlain();
    // Moves on at each reset; a routine that began before one never enters its state.
    int Generation() const { return generation_; }

private:
    pf::Engine& engine_;
    pf::RoutineHandle coroutine_;
    pf::SubscriptionList query_;
    std::vector<pf::RoutineHandle> plain_;  // still running, for a jump to end
    struct Running {
        pf::Subscription routine;
        std::shared_ptr<bool> ended;  // it reported: nothing left for a jump to end
    };
    std::vector<Running> onward_;  // the same for the onward routines
    // The state's prompts by button, so that arming a button again replaces its listeners. A
    // button destroyed meanwhile leaves a handle that does nothing.
    struct Armed {
        const pf::Button* button;
        pf::Subscription listened;  // the listeners alone, for a later prompt on the button
        pf::Subscription end;       // the prompt's end: listeners, button on, hit target off
    };
    std::vector<Armed> armed_;
    int generation_ = 0;
    int entries_ = 0;  // moves on each time a state is left
};

}  // namespace duel
