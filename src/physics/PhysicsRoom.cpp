#include "physics/PhysicsRoom.h"

#include <algorithm>
#include <cmath>

namespace Zelvo::Core {

using namespace Zelvo::Platform;

void PhysicsRoom::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("collider", collider);
    f("backPadding", backPadding, 0.15f);
    f("frontPadding", frontPadding, 0.15f);
    f("ignoreXAxis", ignoreXAxis, false);
    f("roomHeight", roomHeight, topEdge);
}

void PhysicsRoom::Created() {
    if (!collider) collider.Reset(GetComponent<BoxCollider2D>());
    BoxCollider2D* box = collider.Get();
    if (!box) return;
    // Trim the paddings off the box, in world units, and store the band back in the collider's
    // own space (so a room that is moved or scaled keeps its band where the box was).
    const Bounds b = box->bounds();
    const Vec3 c = b.center, e = b.extents;
    const float bottom = c.y - e.y + frontPadding;
    const float halfHeight = ((c.y + e.y - backPadding) - bottom) / 2.0f;
    Transform& t = box->transform();
    const Vec3 localCentre = t.InverseTransformPoint(Vec3(c.x, bottom + halfHeight, c.z));
    const Vec3 scale = t.lossyScale();
    const float sx = std::fabs(scale.x) > 0.0f ? std::fabs(scale.x) : 1.0f;
    const float sy = std::fabs(scale.y) > 0.0f ? std::fabs(scale.y) : 1.0f;
    box->setOffset(Vec2(localCentre.x, localCentre.y));
    box->setSize(Vec2(2.0f * e.x / sx, 2.0f * halfHeight / sy));
    roomHeight = topEdge - 2.0f * halfHeight;
}

void PhysicsRoom::Enabled() { StartRoutine(RegisterWhenFree<PhysicsRoom>(this)); }

void PhysicsRoom::Disabled() { SystemManager::Remove<PhysicsRoom>(*this); }

PhysicsRoom* PhysicsRoom::Active() { return SystemManager::GetSystem<PhysicsRoom>(false).Get(); }

Bounds PhysicsRoom::Band() const {
    if (const BoxCollider2D* box = collider.Get()) return box->bounds();
    return Bounds{};
}

Vec2 PhysicsRoom::Constrain(Vec2 bottom, Vec2 extents, float minHeight, Vec2& floorPosition) const {
    const Bounds band = Band();
    const float left = band.center.x - band.extents.x, right = band.center.x + band.extents.x;
    const float low = band.center.y - band.extents.y, top = band.center.y + band.extents.y;
    float x = bottom.x, y = bottom.y;
    if (!ignoreXAxis) {
        // An object wider than the band always ends up at the left limit, wherever it was
        // (tested first, so it cannot flip to the right limit once it is right of it).
        if (right - left < 2.0f * extents.x || x < left + extents.x) x = left + extents.x;
        else if (x > right - extents.x) x = right - extents.x;
    }
    // Where the two limits cross, the lower one wins.
    if (y < low + minHeight) y = low + minHeight;
    else y = std::min(y, top + topEdge - 2.0f * extents.y);
    // Inside the band an object stands minHeight above its own floor spot; above the band it hangs
    // over the back edge of the floor.
    floorPosition = Vec2(x, std::min(top, y - minHeight));
    return Vec2(x, y);
}

float PhysicsRoom::GetWallHeight() const {
    const Bounds band = Band();
    return topEdge - 2.0f * band.extents.y;
}

float PhysicsRoom::GetHeight(const Collider2D& objCollider, float minHeight) const {
    const Bounds band = Band();
    const float top = band.center.y + band.extents.y;
    const Bounds b = objCollider.bounds();
    return std::max(minHeight, (b.center.y - b.extents.y) - top);
}

float PhysicsRoom::GetDistanceToWall(float positionY) const {
    const Bounds band = Band();
    return band.center.y + band.extents.y - positionY;
}

ZELVO_REGISTER(PhysicsRoom)
ZELVO_REGISTER(PhysicsFallThrough)
ZELVO_REGISTER(Ground)

}  // namespace Zelvo::Core
