#pragma once
// The flat disco ball: a grid of coloured square tiles that drift sideways, rising and shrinking
// towards the ball's rim along a curve, so that the grid reads as a turning sphere; tiles that pass
// a narrow band near the middle sparkle with a star. A tap starts and stops the turning.
//
// Layout, in the tiles' parent's space: 2 x numColumns columns and 2 x numRows rows of tiles
// itemSize apart around the parent's origin, the odd columns raised by half a tile. While the ball
// turns every tile moves by moveSpeed x speedScale a second along x; a tile that reaches endWidth
// or beyond wraps round to one tile right of the right-most tile. A working ball therefore drifts
// to the left (a negative moveSpeed) with endWidth at its left edge (a negative endWidth); the
// curve and the scales read |x / endWidth| and |y / endWidth|, so the same value is the ball's
// half-width for them.

#include <vector>

#include "foundation/UniqueQueue.h"
#include "input/InputManager.h"
#include "platform/core/Core.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/Tween.h"

namespace Zelvo::Game {

// A curve over 0..1 through keys (time, value), smooth between them (cubic, with tangents through
// the neighbours); before the first key its value, after the last key its value.
struct DiscoCurve {
    std::vector<Platform::Vec2> keys;
    float Evaluate(float t) const;
    void Describe(Platform::Fields& f) { f("keys", keys); }
};

// A tile's star: each time it is switched on (after the first) it pops up at a random size and
// turn and shrinks away again, then switches itself off after three durations.
class DiscoStar : public Platform::Behaviour {
public:
    float duration = 0.25f;
    float startScale = 0.25f;  // not used by the sparkle
    float endScale = 1.0f;
    float timer = 0.0f;
    bool first = true;

    void Describe(Platform::Fields& f) override;
    void Enabled() override;
    void EveryFrame() override;
};

class DiscoBall : public Core::InputBehaviour {
public:
    Platform::Event<bool> onStateChange;  // true when the turning starts, false when it stops
    Platform::Handle<Platform::Transform> parent;  // of the tiles; its own transform when not set
    QueueColor colorQueue;
    Platform::Handle<Platform::SpriteRenderer> imageTemplate;  // an inactive tile
    Platform::Handle<Platform::SpriteRenderer> starTemplate;   // an inactive star (with its DiscoStar)
    float itemSize = 0.2f;
    int numRows = 4;     // half the rows
    int numColumns = 4;  // half the columns
    float moveSpeed = 100.0f;
    DiscoCurve curve;
    float endWidth = 200.0f;
    Platform::Vec3 endDistortion{1.0f};
    float endScale = 1.0f;
    float heightOffset = 10.0f;
    float speedScale = 1.0f;
    float endWidthInv = 0.0f;
    bool rotate = false;

    void Describe(Platform::Fields& f) override;
    void Created() override;
    void FirstFrame() override;
    void EveryFrame() override;

    void OnTouchDown() override;
    void OnTouchUp() override {}
    void SetRotate(bool value);
    // Scales each tile for its place and switches on the stars of tiles in the sparkle band.
    void UpdateBalls();

    // One tile: its transform, its starting local y and its star.
    struct Tile {
        Platform::Handle<Platform::Transform> transform;
        float startY = 0.0f;
        Platform::Handle<Platform::SceneObject> star;
    };
    const std::vector<Tile>& items() const { return items_; }

private:
    void Build();

    std::vector<Tile> items_;
    std::vector<size_t> endItems_;  // tiles to wrap this frame
    bool built_ = false;
};

}  // namespace Zelvo::Game
