#pragma once
// Small operations on transforms.

#include "platform/core/Core.h"

namespace Zelvo::Core::TransformExtensions {

// Moves the transform's world position to the nearest point of `bounds` in x and y, keeping its
// own z.
void Confine(Platform::Transform& transform, const Platform::Bounds& bounds);

}  // namespace Zelvo::Core::TransformExtensions
