/*
 * Limits a position on x and y with std::clamp, which needs the minimum of the bounds not to
 * exceed the maximum.
 */
#include "foundation/TransformExtensions.h"

#include <algorithm>

namespace Zelvo::Core::TransformExtensions {

void Confine(Platform::Transform& transform, const Platform::Bounds& bounds) {
    Platform::Vec3 p = transform.position();
    const Platform::Vec3 lo = bounds.Min(), hi = bounds.Max();
    p.x = std::clamp(p.x, lo.x, hi.x);
    p.y = std::clamp(p.y, lo.y, hi.y);
    transform.setPosition(p);
}

}  // namespace Zelvo::Core::TransformExtensions
