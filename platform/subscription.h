// Cancellable handles: a pending timed step, a running signalled routine, a delayed call.
#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace pf {

class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> onDispose)
        : state_(std::make_shared<State>(State{std::move(onDispose), false})) {}

    // Cancels what the handle stands for. Idempotent; allowed from inside its own callback.
    void Dispose() {
        if (!state_ || state_->disposed) return;
        state_->disposed = true;
        auto fn = std::move(state_->onDispose);
        state_->onDispose = nullptr;
        if (fn) fn();
    }
    bool IsDisposed() const { return !state_ || state_->disposed; }

private:
    struct State {
        std::function<void()> onDispose;
        bool disposed;
    };
    std::shared_ptr<State> state_;
};

// An ordered list of handles. Callers may dispose entries by position and grow the list while
// they do (a disposal can start new work).
class SubscriptionList {
public:
    void Add(Subscription s) { items_.push_back(std::move(s)); }
    int Count() const { return int(items_.size()); }
    bool Empty() const { return items_.empty(); }
    Subscription At(int i) const { return items_[size_t(i)]; }
    // Disposes every handle in list order, re-reading the count after each one, then clears.
    void DisposeAll() {
        for (size_t i = 0; i < items_.size(); ++i) {
            Subscription s = items_[i];
            s.Dispose();
        }
        items_.clear();
    }
    void Clear() { items_.clear(); }

private:
    std::vector<Subscription> items_;
};

}  // namespace pf
