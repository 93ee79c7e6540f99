/*
 * Every change to a factor or to the pause ends in Apply, which multiplies the factors, writes the
 * product (or 0 while paused) into the clock and traces it when it differs from the scale last
 * traced.
 */
#include "platform/time_scale.h"

namespace pf {

double TimeScale::Running() const {
    double s = 1;
    for (double k : factors_) s *= k;
    return s;
}

void TimeScale::Set(Factor f, double k, const std::string& why) {
    factors_[size_t(f)] = k;
    Apply(why);
}

void TimeScale::SetPaused(bool paused) {
    paused_ = paused;
    Apply("pause");
}

void TimeScale::Apply(const std::string& why) {
    const double running = Running();
    clock_.timeScale = paused_ ? 0 : running;
    // A factor changed during a pause is traced only when the pause ends, so that event's reason
    // reads "pause".
    if (paused_ || running == traced_) return;
    traced_ = running;
    trace_.Emit("speed", {{"scale", running},
                          {"why", why},
                          {"debug", factors_[Debug]},
                          {"base", factors_[Base]},
                          {"hold", factors_[Hold]}});
}

}  // namespace pf
