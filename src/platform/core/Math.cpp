/*
 * Converts between Euler degrees and quaternions, with y * x * z as the shared order in both
 * directions.
 */
#include "platform/core/Math.h"

#include <cmath>

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtx/euler_angles.hpp>

namespace Zelvo::Platform {

namespace {
// Brings an angle into [0, 360): -90 gives 270, 720 gives 0.
float Wrap360(float d) {
    d = std::fmod(d, 360.0f);
    if (d < 0.0f) d += 360.0f;
    // Round tiny negatives and values that print as 360 to 0.
    if (d >= 359.9999f || d < 0.0001f) d = 0.0f;
    return d;
}
}  // namespace

// The rightmost factor acts first: z, then x, then y.
Quat QuatFromEuler(const Vec3& degrees) {
    const Vec3 r = glm::radians(degrees);
    return glm::angleAxis(r.y, Vec3(0, 1, 0)) * glm::angleAxis(r.x, Vec3(1, 0, 0)) *
           glm::angleAxis(r.z, Vec3(0, 0, 1));
}

// Pitch is extracted within ±90, so other angles can come back for the same rotation: (100, 0, 0)
// returns as about (80, 180, 180).
Vec3 EulerFromQuat(const Quat& q) {
    float yaw = 0, pitch = 0, roll = 0;
    glm::extractEulerAngleYXZ(glm::mat4_cast(q), yaw, pitch, roll);
    return {Wrap360(glm::degrees(pitch)), Wrap360(glm::degrees(yaw)), Wrap360(glm::degrees(roll))};
}

Quat QuatFromZ(float degrees) { return glm::angleAxis(glm::radians(degrees), Vec3(0, 0, 1)); }

}  // namespace Zelvo::Platform
