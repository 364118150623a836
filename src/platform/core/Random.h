#pragma once
// The shared random generator of a world, seeded once (from --seed) so that runs repeat.

#include <cstdint>
#include <random>

namespace Zelvo::Platform {

class Random {
public:
    explicit Random(uint64_t seed = 0) : engine_(seed) {}
    void Seed(uint64_t seed) { engine_.seed(seed); }

    // An integer in [a, b): b is excluded; a when the range is empty.
    int Range(int a, int b);
    // A float in [a, b]: both ends included.
    float Range(float a, float b);
    // A float in [0, 1], both ends included.
    float Value() { return Range(0.0f, 1.0f); }
    uint64_t Next() { return engine_(); }

private:
    std::mt19937_64 engine_;
};

}  // namespace Zelvo::Platform
