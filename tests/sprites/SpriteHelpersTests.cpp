// Sprite helpers: the delayed swap and its collider, the lift while touched, the tiled stretch.

#include <gtest/gtest.h>

#include "TestWorld.h"
#include "sprites/SpriteHelpers.h"

using namespace Zelvo::Platform;
using namespace Zelvo::Core;
using Zelvo::Testing::TestWorld;

TEST(SpriteSwapTest, OfTwoSwapsInOneFrameOnlyTheSecondHappensTwoFramesLaterAndTheColliderFollows) {
    TestWorld w;
    SceneObject& o = w.Create("Swap");
    auto* r = o.AddComponent<SpriteRenderer>();
    r->sprite = SpriteLibrary::Of(w.world).Get("testfigure_hat", "Toy_Hat_Cap");
    auto* box = o.AddComponent<BoxCollider2D>();
    auto* swap = o.AddComponent<SpriteSwap>();
    swap->sprite = SpriteLibrary::Of(w.world).Get("testfigure_hat", "Toy_Hat_Crown");
    const SpriteRef cap = r->sprite;
    swap->Swap(false);
    swap->Swap(true);
    w.Step();
    EXPECT_EQ(r->sprite, cap);
    swap->Swap(false);
    w.Step();
    // Two steps have passed since the first Swap(false), so the cap still showing also means that
    // call was dropped when later ones came. The two frames count from the latest call, and its
    // second step is the one below.
    EXPECT_EQ(r->sprite, cap) << "one frame is not enough";
    w.Step();
    EXPECT_EQ(r->sprite, swap->sprite);
    const Bounds b = swap->sprite->bounds();
    // The box must match the new sprite's bounds: its size from their full size, its offset from
    // their centre.
    EXPECT_NEAR(box->size().x, b.Size().x, 1e-5f);
    EXPECT_NEAR(box->offset().y, b.center.y, 1e-5f);
}

TEST(SpriteHelpersTest, TheLiftWhileTouchedAndTheTiledStretchDownToTheTarget) {
    TestWorld w;
    SceneObject& o = w.Create("Lift");
    auto* r = o.AddComponent<SpriteRenderer>();
    auto* lift = o.AddComponent<SpriteSelectChange>();
    // The touch handlers are called directly and checked without a step, so they have to act at
    // once.
    lift->OnTouchDown();
    EXPECT_EQ(r->sortingLayerName, "Default");
    EXPECT_EQ(r->sortingOrder, 1);
    lift->OnTouchUp();
    EXPECT_EQ(r->sortingOrder, 0);

    SceneObject& target = w.Create("Floor");
    SceneObject& rope = w.Create("Rope");
    rope.transform().setPosition({0, 2, 0});
    auto* ropeRenderer = rope.AddComponent<SpriteRenderer>();
    auto* tile = rope.AddComponent<SpriteTileResize>();
    tile->target.Reset(&target.transform());
    tile->Resize();
    EXPECT_EQ(ropeRenderer->drawMode, ESpriteDrawMode::Tiled);
    EXPECT_FLOAT_EQ(ropeRenderer->size.y, 2.0f);
    target.transform().setPosition({0, 5, 0});
    // The target is now above the rope, and 2 - 5 would be -3; the height must stop at 0 instead.
    // In the first call it was 2 - 0 = 2.
    tile->Resize();
    EXPECT_FLOAT_EQ(ropeRenderer->size.y, 0.0f);
}
