/*
 * Runs timed steps and coroutine routines from one list, entries_, kept in the order they were
 * started. Awaiters never resume anything themselves: they note on the shared RoutineTask either
 * the next handle of the chain or the wait that suspends it, and the loop in Resume acts on that.
 * Run compares each entry with the clock, fires or resumes what is due, and removes ended entries
 * last. Subscriptions and handles hold weak pointers, so they may outlive the work they refer to.
 */
#include "platform/scheduler.h"

#include "platform/log.h"

namespace pf {

// The awaited routine takes over its parent's task, so its own waits land on the same record.
// Setting `next` instead of calling resume() here lets the stack unwind to Resume first, so long
// chains don't nest.
void Routine::await_suspend(Handle parent) noexcept {
    h_.promise().continuation = parent;
    RoutineTask* t = parent.promise().task;
    h_.promise().task = t;
    t->next = h_;
}

void Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    // The root has no continuation, so `next` stays empty and the loop in Resume ends.
    if (auto cont = h.promise().continuation) h.promise().task->next = cont;
}

void Wait::await_suspend(Routine::Handle h) noexcept {
    RoutineTask* t = h.promise().task;
    t->scheduler->BeginWait(t, RoutineTask::WaitKind::Seconds, seconds, h);
}

void NextFrame::await_suspend(Routine::Handle h) noexcept {
    RoutineTask* t = h.promise().task;
    t->scheduler->BeginWait(t, RoutineTask::WaitKind::Frame, 0, h);
}

void RoutineHandle::Stop() {
    if (auto t = task_.lock()) t->scheduler->StopTask(t.get());
}

bool RoutineHandle::IsRunning() const {
    auto t = task_.lock();
    return t && !t->finished && !t->stopped;
}

void Observer::Report(bool value) const {
    if (!state_ || !state_->alive || state_->reported) return;
    // Set before the call, so a report made from inside the continuation is ignored.
    state_->reported = true;
    // Called through a copy, because the continuation may dispose the subscription, which clears
    // onReport.
    auto fn = state_->onReport;
    if (fn) fn(value);
}

Scheduler::~Scheduler() {
    // Finish clears `root`, so only routines that haven't ended still have a frame to destroy.
    for (auto& e : entries_)
        if (e.task && e.task->root) {
            e.task->root.destroy();
            e.task->root = {};
        }
}

Subscription Scheduler::AfterMs(double ms, std::function<void()> fn, std::string name) {
    return AfterSeconds(ms / 1000.0, std::move(fn), std::move(name));
}

Subscription Scheduler::AfterSeconds(double s, std::function<void()> fn, std::string name) {
    auto t = std::make_shared<Timer>();
    t->seq = nextSeq_++;
    t->name = std::move(name);
    // For example, AfterMs(250) at time 10 is due at 10.25. The frame is kept too, so that a step
    // of 0 ms still waits for a later frame.
    t->due = clock_.time + s;
    t->frame = clock_.frame;
    t->fn = std::move(fn);
    entries_.push_back({t, nullptr});
    std::weak_ptr<Timer> weak = t;
    return Subscription([weak] {
        if (auto timer = weak.lock()) {
            timer->cancelled = true;
            // Frees what the step captured at once; the entry itself stays until the end of the
            // next Run.
            timer->fn = nullptr;
        }
    });
}

RoutineHandle Scheduler::Start(Routine r, std::string name) {
    if (!r.Valid()) return {};
    auto t = std::make_shared<RoutineTask>();
    t->seq = nextSeq_++;
    t->name = std::move(name);
    t->scheduler = this;
    t->root = r.Release();
    // Must be set before the first resume, since the awaiters find the task through the promise.
    t->root.promise().task = t.get();
    t->current = t->root;
    entries_.push_back({nullptr, t});
    RoutineHandle handle{std::weak_ptr<RoutineTask>(t)};
    Resume(t);
    return handle;
}

Subscription Scheduler::StartSignalled(const std::function<Routine(Observer)>& make, std::function<void(bool)> onReport,
                                       std::string name) {
    auto state = std::make_shared<Observer::State>();
    state->onReport = std::move(onReport);
    RoutineHandle handle;
    bool ok = Guard(log_, name, [&] { handle = Start(make(Observer(state)), name); });
    if (!ok) state->alive = false;
    return Subscription([state, handle]() mutable {
        // Silenced before the stop: destroying the routine's frame runs destructors, and a report
        // from one must not reach the continuation.
        state->alive = false;
        state->onReport = nullptr;
        handle.Stop();
    });
}

void Scheduler::BeginWait(RoutineTask* t, RoutineTask::WaitKind kind, double seconds, std::coroutine_handle<> h) {
    t->wait = kind;
    t->waitSeconds = seconds;
    t->waitBegin = clock_.time;
    t->waitFrame = clock_.frame;
    // The innermost routine is the one resumed later, directly, without passing through its
    // parents.
    t->current = h;
}

bool Scheduler::Ready(const RoutineTask& t) const {
    if (clock_.frame <= t.waitFrame) return false;
    switch (t.wait) {
        case RoutineTask::WaitKind::Frame: return true;
        // A 0.5 second wait begun at 2.0 is over at 2.5; the epsilon accepts a sum that rounding
        // left just short.
        case RoutineTask::WaitKind::Seconds: return clock_.time - t.waitBegin + kTimeEpsilon >= t.waitSeconds;
        case RoutineTask::WaitKind::None: return false;
    }
    return false;
}

void Scheduler::Resume(const std::shared_ptr<RoutineTask>& t) {
    t->wait = RoutineTask::WaitKind::None;
    t->running = true;
    // A routine that starts an awaited one, or ends with a parent waiting, leaves the next
    // routine of the chain to resume in `next`: the chain runs on until it waits.
    t->next = t->current;
    while (t->next) std::exchange(t->next, {}).resume();
    t->running = false;
    if (t->root.done()) {
        if (auto err = t->root.promise().error) {
            Guard(log_, t->name, [&] { std::rethrow_exception(err); });
        }
        // Covers both endings, normal and by exception; the error is read first, as it lives in
        // the frame destroyed here.
        Finish(t.get());
    } else if (t->stopped) {
        // A stop asked for while the routine was running takes effect here, once it has suspended.
        Finish(t.get());
    }
}

void Scheduler::Finish(RoutineTask* t) {
    // Marked first, so a StopTask call from a destructor in the frame returns at once.
    t->finished = true;
    if (t->root) {
        auto root = t->root;
        t->root = {};
        root.destroy();
    }
}

void Scheduler::StopTask(RoutineTask* t) {
    if (t->finished || t->stopped) return;
    t->stopped = true;
    // A running coroutine's frame can't be destroyed, so Resume finishes it after it suspends.
    if (!t->running) Finish(t);
}

void Scheduler::Run() {
    // Entries added during this pass are left for the next one.
    const size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
        Entry e = entries_[i];  // copy: running code may append entries
        if (e.timer) {
            Timer& tm = *e.timer;
            if (tm.done || tm.cancelled) continue;
            if (clock_.frame <= tm.frame || clock_.time + kTimeEpsilon < tm.due) continue;
            tm.done = true;
            // Moved out so that a step cancelling its own subscription doesn't destroy the
            // function being run.
            auto fn = std::move(tm.fn);
            tm.fn = nullptr;
            if (fn) Guard(log_, tm.name, fn);
        } else if (e.task) {
            RoutineTask& t = *e.task;
            if (t.finished || t.running || !Ready(t)) continue;
            Resume(e.task);
        }
    }
    // Removal waits until the loop is over, so the indexes above stay valid.
    std::erase_if(entries_, [](const Entry& e) {
        return e.timer ? (e.timer->done || e.timer->cancelled) : e.task->finished;
    });
}

int Scheduler::PendingCount() const {
    int c = 0;
    for (auto& e : entries_)
        if (e.timer ? !(e.timer->done || e.timer->cancelled) : !e.task->finished) ++c;
    return c;
}

}  // namespace pf
