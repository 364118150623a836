#pragma once
// The main camera's view rectangle in the world, worked out once per frame.

#include <cstdint>

#include "platform/core/Core.h"

namespace Zelvo::Game {

class CameraHelper {
public:
    // The view rectangle: centre (camera x, camera y, 0), half size (screen width / screen
    // height x orthographic size, orthographic size, 0). Computed on the first call of a frame;
    // later calls in the same frame return the stored one. Empty bounds without a main camera.
    static Platform::Bounds GetWorldBounds();
    // The view rectangle overlaps `bounds` (touching counts).
    static bool Intersects(const Platform::Bounds& bounds);

    // The per-world state: the frame of the last computation and its result.
    struct State {
        int64_t lastFrameUpdate = -1;
        Platform::Bounds bounds;
    };
};

}  // namespace Zelvo::Game
