// Timed steps, routines and signalled routines, run on the main loop.
//
// Rules the game's timing depends on:
// - A timed step never runs inside the call that schedules it; one of 0 ms runs on the next frame.
// - Starting a routine runs it at once up to its first wait.
// - Waits and timed steps count scaled time; a wait resumes on the first frame at which the scaled
//   time elapsed since it began is at least its length, and never on the frame it began.
// - Each frame, due timed steps and resumable routines run in the order they were started.
// - A signalled routine reports through its observer; the continuation runs right there.
//   Disposing its subscription stops the routine, and the continuation never runs.
// - A script fault inside a step or routine stops that step or routine, is logged with its place,
//   and the app goes on. Any other exception is a bug and leaves the loop in strict mode.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/routine.h"
#include "platform/subscription.h"

namespace pf {

class Log;

struct RoutineTask {
    enum class WaitKind { None, Frame, Seconds };
    uint64_t seq = 0;
    std::string name;
    Routine::Handle root;
    std::coroutine_handle<> current;  // innermost suspended routine of the chain
    std::coroutine_handle<> next;     // the routine of the chain to resume next, while it runs
    WaitKind wait = WaitKind::None;
    double waitSeconds = 0;
    double waitBegin = 0;
    uint64_t waitFrame = 0;
    bool running = false;
    bool stopped = false;
    bool finished = false;
    class Scheduler* scheduler = nullptr;
};

// A handle to a started routine; Stop ends it at its current wait.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineTask> t) : task_(std::move(t)) {}
    void Stop();
    bool IsRunning() const;  // started and not yet ended or stopped

private:
    std::weak_ptr<RoutineTask> task_;
};

// The completion observer handed to a signalled routine. An empty observer ignores reports.
class Observer {
public:
    Observer() = default;
    void Report(bool value = true) const;

private:
    friend class Scheduler;
    struct State {
        std::function<void(bool)> onReport;
        bool reported = false;
        bool alive = true;
    };
    explicit Observer(std::shared_ptr<State> s) : state_(std::move(s)) {}
    std::shared_ptr<State> state_;
};

class Scheduler {
public:
    Scheduler(Clock& clock, Log& log) : clock_(clock), log_(log) {}
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // A one-shot timed step after `ms` milliseconds of scaled time.
    Subscription AfterMs(double ms, std::function<void()> fn, std::string name = "timed step");
    Subscription AfterSeconds(double s, std::function<void()> fn, std::string name = "timed step");

    // A plain routine.
    RoutineHandle Start(Routine r, std::string name = "routine");

    // A signalled routine: `make` receives the observer and returns the routine; `onReport` is
    // the continuation. Disposing the subscription stops the routine and silences the observer.
    Subscription StartSignalled(const std::function<Routine(Observer)>& make, std::function<void(bool)> onReport,
                                std::string name = "signalled routine");

    // Frame step: runs every due timed step and resumes every routine whose wait is over.
    void Run();

    int PendingCount() const;  // timed steps and routines still waiting
    const Clock& GetClock() const { return clock_; }

    // Internal: awaiters record waits here.
    void BeginWait(RoutineTask* t, RoutineTask::WaitKind kind, double seconds, std::coroutine_handle<> h);
    void StopTask(RoutineTask* t);

private:
    struct Timer {
        uint64_t seq;
        std::string name;
        double due;
        uint64_t frame;
        std::function<void()> fn;
        bool cancelled = false;
        bool done = false;
    };
    struct Entry {
        std::shared_ptr<Timer> timer;
        std::shared_ptr<RoutineTask> task;
    };
    void Resume(const std::shared_ptr<RoutineTask>& t);
    void Finish(RoutineTask* t);
    bool Ready(const RoutineTask& t) const;

    Clock& clock_;
    Log& log_;
    uint64_t nextSeq_ = 1;
    std::vector<Entry> entries_;
};

}  // namespace pf
