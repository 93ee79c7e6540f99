// The global time scale as a product of factors kept apart, so that whoever speeds the game up
// changes only its own factor: the debug keys and the command line, the player's base speed, a
// held finger. A pause (the menu) holds the clock at 0 without touching any factor, so ending it
// gives back exactly the scale it found.
//
//   clock scale = paused ? 0 : debug x base x hold
//
// Every change of the running scale (outside a pause) is traced as a `speed` event with the new
// scale, every factor and why it changed. Setting a factor to the value it has traces nothing but
// writes the clock's scale again (a scale written straight into the clock is put right).
#pragma once

#include <array>
#include <string>

#include "platform/clock.h"
#include "platform/trace.h"

namespace pf {

class TimeScale {
public:
    enum Factor { Debug, Base, Hold, kFactorCount };

    TimeScale(Clock& clock, Trace& trace) : clock_(clock), trace_(trace) {}

    void Set(Factor f, double k, const std::string& why);
    double Get(Factor f) const { return factors_[size_t(f)]; }
    // While paused the clock stands at 0; unpausing puts the product of the factors back.
    void SetPaused(bool paused);
    bool Paused() const { return paused_; }
    // The scale the clock runs at when not paused.
    double Running() const;

private:
    void Apply(const std::string& why);

    Clock& clock_;
    Trace& trace_;
    std::array<double, kFactorCount> factors_{1, 1, 1};
    bool paused_ = false;
    double traced_ = 1;  // the running scale last traced (1 before any change)
};

}  // namespace pf
