// The window's frame cadence, on made-up clock readings: late wake-ups do not add up, frames run
// early for input do not move it, a stall restarts it without a burst.
#include <gtest/gtest.h>

#include <chrono>

#include "platform/frame_cadence.h"

using pf::FrameCadence;
using namespace std::chrono_literals;

namespace {

const FrameCadence::Clock::duration kPeriod = std::chrono::duration_cast<FrameCadence::Clock::duration>(
    std::chrono::duration<double>(1.0 / 30));
const FrameCadence::Clock::time_point kT0{10s};

TEST(FrameCadence, WakeUpsThatEndLateKeepTheMeanPeriodExact) {
    FrameCadence c;
    auto due = c.Start(kT0, kPeriod);
    // Every wait ends 0.9 ms late (the old whole-millisecond rounding and then some): the frames
    // still come on the period's grid, 900 frames in exactly 30 s.
    for (int i = 1; i <= 900; ++i) {
        EXPECT_EQ(due, kT0 + i * kPeriod) << "frame " << i;
        due = c.Start(due + 900us, kPeriod);
    }
    EXPECT_EQ(due - kT0, 901 * kPeriod);
    EXPECT_LT(std::chrono::abs(900 * kPeriod - 30s), 1us);
}

TEST(FrameCadence, EarlyAndStalledFrames) {
    struct Case {
        const char* what;
        FrameCadence::Clock::duration startAfterDue;  // when the second frame starts, from its due time
        FrameCadence::Clock::duration nextDueAfter;   // when the third is due, from the second's due time
    };
    const Case cases[] = {
        {"on time", 0ms, kPeriod},
        {"late within the period: the next keeps its time", 20ms, kPeriod},
        {"a little early (the browser's animation frame)", -4ms, kPeriod},
        {"early for a touch: the due frame still comes", -20ms, 0ms},
        {"a stall of a period and more: a period from now, no burst", 90ms, 90ms + kPeriod},
    };
    for (const Case& k : cases) {
        FrameCadence c;
        const auto due = c.Start(kT0, kPeriod);
        EXPECT_EQ(c.Start(due + k.startAfterDue, kPeriod), due + k.nextDueAfter) << k.what;
    }
}

TEST(FrameCadence, AfterAStallTheCadenceGoesOnFromTheRestart) {
    FrameCadence c;
    auto due = c.Start(kT0, kPeriod);
    const auto restart = due + 250ms;
    due = c.Start(restart, kPeriod);
    for (int i = 1; i <= 30; ++i) due = c.Start(due, kPeriod);
    EXPECT_EQ(due, restart + 31 * kPeriod);
}

}  // namespace
