#pragma once
// The order in which things are drawn, as one comparable key, shared by the renderer (which sorts
// by it) and by touch picking (which asks what is drawn on top under a finger).
//
// A renderer's key has one level per sorting unit it belongs to, outermost first: a lift (below),
// then the sorting groups above it, then the renderer itself. Each level compares by sorting
// layer, order in layer, depth (greater z is farther: drawn first) and, last, the order in which
// renderers and groups were made, so no two levels tie.
//
// Lifting: an object the finger carries is drawn, with everything below it, in front of
// everything that is not lifted: in the sorting layer "Lifted" when the layer list names it (in
// front of every layer listed before it), otherwise in front of every layer. Inside the lift its
// renderers keep their own order.

#include <cstdint>

namespace Zelvo::Platform {

class SceneObject;
class SortedRenderer;
class World;
struct DrawBatch;

struct DrawLevel {
    int layer = 0;
    int order = 0;
    float depth = 0.0f;
    uint64_t sequence = 0;
};

struct DrawKey {
    static constexpr int kMaxLevels = 5;  // a lift, up to three sorting groups, the renderer
    DrawLevel levels[kMaxLevels];
    int count = 0;
    void Push(const DrawLevel& level) {
        if (count < kMaxLevels) levels[count++] = level;
    }
};

// Negative when `a` is drawn before (behind) `b`, positive when after (in front), 0 when equal.
int CompareDrawLevels(const DrawLevel& a, const DrawLevel& b);
int CompareDrawKeys(const DrawKey& a, const DrawKey& b);

// The key of a renderer, and of a draw source's batch (`sequence` orders batches of equal keys).
DrawKey DrawKeyOf(const SortedRenderer& renderer);
DrawKey DrawKeyOf(World& world, const DrawBatch& batch, uint64_t sequence);

// Draws `object` and everything below it in front of what is not lifted, until set back.
void SetDrawnLifted(SceneObject& object, bool lifted);
// Whether `object` or one of its parents is lifted.
bool IsDrawnLifted(const SceneObject& object);

}  // namespace Zelvo::Platform
