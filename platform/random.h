// Seeded random numbers.
#pragma once

#include <cstdint>
#include <random>

namespace pf {

class Random {
public:
    explicit Random(uint64_t seed = 1) : gen_(seed) {}
    void Seed(uint64_t seed) { gen_.seed(seed); }
    // Uniform in the closed range [a, b].
    float Range(float a, float b) {
        if (b < a) std::swap(a, b);
        // 2^24 + 1 evenly spaced values from 0 to 1, both ends included.
        std::uniform_int_distribution<uint32_t> d(0, 1u << 24);
        const double u = double(d(gen_)) / double(1u << 24);
        return float(a + (b - a) * u);
    }
    // Uniform integer in the half-open range [a, b); a when the range is empty.
    int Range(int a, int b) {
        if (b <= a) return a;
        std::uniform_int_distribution<int> d(a, b - 1);
        return d(gen_);
    }

private:
    std::mt19937_64 gen_;
};

}  // namespace pf
