#pragma once
// The renderer's extension point for things that are not sprite renderers (particles): a world
// service that also implements DrawSource is asked, every drawn frame, for batches of
// camera-facing quads. Each batch sorts with the sprite renderers by sorting layer, order in layer
// and depth (and by the sorting groups above its object), and its quads are drawn in their order.
// Of a batch and a renderer with equal keys, the batch is drawn last.
//
// Header only, with core types only, so a library can offer drawing without linking the renderer.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace Zelvo::Platform {

class SceneObject;

// A square (or the sprite's shape) centred on `centre`, `size` world units high, tinted `color`.
struct DrawQuad {
    Vec2 centre{0.0f};
    float size = 0.1f;
    Color color{1.0f};
};

struct DrawBatch {
    std::string sortingLayer;  // a sorting layer name; unknown or empty names sort as "Default"
    int sortingOrder = 0;
    float depth = 0.0f;                // world z: greater is farther, drawn first
    const SceneObject* object = nullptr;  // its sorting groups take part in the order (optional)
    // "category/label" of the sprite each quad shows; empty for a soft dot (a white circle whose
    // alpha falls off towards its edge).
    std::string sprite;
    size_t first = 0;  // the batch's quads in DrawList::quads
    size_t count = 0;
};

// What the sources add to in one frame; the renderer clears it before asking.
struct DrawList {
    std::vector<DrawBatch> batches;
    std::vector<DrawQuad> quads;
    void Clear() {
        batches.clear();
        quads.clear();
    }
};

class DrawSource {
public:
    virtual ~DrawSource() = default;
    // Appends this frame's batches (and their quads) to `out`.
    virtual void CollectDraws(DrawList& out) = 0;
};

}  // namespace Zelvo::Platform
