#pragma once
// The maths types of the platform: GLM vectors and quaternions, and a colour.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Zelvo::Platform {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

// Red, green, blue and alpha, each 0 to 1.
using Color = glm::vec4;

// An axis-aligned box given by its centre and extents (half sizes).
struct Bounds {
    Vec3 center{0.0f};
    Vec3 extents{0.0f};
    Vec3 Min() const { return center - extents; }
    Vec3 Max() const { return center + extents; }
    Vec3 Size() const { return extents * 2.0f; }
};

// Rotations in the game's convention: Euler angles in degrees, applied z first, then x, then y.
Quat QuatFromEuler(const Vec3& degrees);
// Euler angles in degrees, each in [0, 360).
Vec3 EulerFromQuat(const Quat& q);
// A rotation of `degrees` about the z axis (the only one a side view usually needs).
Quat QuatFromZ(float degrees);

}  // namespace Zelvo::Platform
