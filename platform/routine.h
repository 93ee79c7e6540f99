// Frame-stepped routines as C++20 coroutines.
//
//   pf::Routine Blink(pf::NodeRef n) {
//       co_await pf::Wait(0.5);      // scaled seconds
//       n->SetActive(false);
//       co_await pf::NextFrame();
//       co_await OtherRoutine();      // runs it inline and continues when it ends
//   }
//
// A routine does nothing until it is started with Scheduler::Start (or awaited by another
// routine). Starting runs it at once, inside the starting call, up to its first wait.
#pragma once

#include "platform/coroutine.h"
#include <exception>
#include <memory>
#include <utility>

namespace pf {

struct RoutineTask;

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    // At its end a routine hands the awaiting parent to the scheduler, which resumes it once
    // this routine has suspended for good (no tail call from one routine into the other).
    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        void await_suspend(Handle h) noexcept;
        void await_resume() noexcept {}
    };

    struct promise_type {
        std::coroutine_handle<> continuation;  // the awaiting parent routine, if any
        RoutineTask* task = nullptr;           // the scheduler entry that drives this chain
        std::exception_ptr error;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }

    Handle Release() { return std::exchange(h_, {}); }
    bool Valid() const { return bool(h_); }

    // Awaiting a routine runs it inline; the parent continues when it has ended. The parent
    // suspends and the scheduler resumes the child at once, in the same frame step.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    void await_suspend(Handle parent) noexcept;
    void await_resume() {
        if (h_ && h_.promise().error) std::rethrow_exception(h_.promise().error);
    }

private:
    Handle h_;
};

// Suspends for at least `seconds` of scaled time (and always until a later frame).
struct Wait {
    double seconds;
    explicit Wait(double s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept;
    void await_resume() const noexcept {}
};

// Suspends until the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept;
    void await_resume() const noexcept {}
};

}  // namespace pf
