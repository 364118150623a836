#include "platform/core/Random.h"

namespace Zelvo::Platform {

int Random::Range(int a, int b) {
    if (b <= a) return a;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
    // Rejection sampling keeps every integer equally likely.
    const uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    uint64_t r;
    do r = engine_(); while (r >= limit);
    return static_cast<int>(a + static_cast<int64_t>(r % span));
}

float Random::Range(float a, float b) {
    // 2^24 + 1 equally spaced steps from a to b, so both ends can come up.
    constexpr uint64_t kSteps = 1u << 24;
    const uint64_t r = engine_() % (kSteps + 1);
    const double t = static_cast<double>(r) / static_cast<double>(kSteps);
    return static_cast<float>(a + (static_cast<double>(b) - a) * t);
}

}  // namespace Zelvo::Platform
