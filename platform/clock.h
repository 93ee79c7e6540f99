// The frame clock: frame count, scaled game time, the global time scale and the frame rate aim.
#pragma once

#include <cstdint>

namespace pf {

struct Clock {
    uint64_t frame = 0;            // 0 before the first frame, then 1, 2, ...
    double time = 0;               // scaled game time in seconds, summed over frames
    double realTime = 0;           // unscaled seconds since start
    double deltaTime = 0;          // this frame's scaled time
    double unscaledDeltaTime = 0;  // this frame's real time
    double timeScale = 1;          // 0 freezes timed steps, waits and tweens; 5 runs them 5x faster
    int targetFrameRate = 30;

    void Advance(double realDt) {
        ++frame;
        unscaledDeltaTime = realDt;
        deltaTime = realDt * timeScale;
        time += deltaTime;
        realTime += realDt;
    }
};

// Tolerance for "at least f seconds have elapsed": frame times are sums of binary fractions.
inline constexpr double kTimeEpsilon = 1e-7;

}  // namespace pf
