// When the window's frames are due: a fixed cadence of whole periods, so that a wait that ends a
// little late does not delay the frames after it and the mean period is the period itself.
#pragma once

#include <chrono>

namespace pf {

class FrameCadence {
public:
    using Clock = std::chrono::steady_clock;

    // A frame starts at `now`; returns when the next one is due. The first frame starts the
    // cadence. A frame more than `early` before its time (run at once for a touch or a key)
    // leaves it alone; one a little early (the browser's animation frames) counts as the due
    // one. After a stall longer than a period the cadence starts again from now instead of
    // running the missed frames back to back.
    Clock::time_point Start(Clock::time_point now, Clock::duration period) {
        if (!started_) {
            started_ = true;
            return due_ = now + period;
        }
        if (now + kEarly < due_) return due_;
        due_ += period;
        if (due_ <= now) due_ = now + period;
        return due_;
    }
    Clock::time_point Due() const { return due_; }

    static constexpr Clock::duration kEarly = std::chrono::milliseconds(5);

private:
    bool started_ = false;
    Clock::time_point due_{};
};

}  // namespace pf
