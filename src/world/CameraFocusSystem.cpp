/*
 * Each frame AfterUpdate runs one of two branches on the handle and then confines it. A touch that
 * begins on a draggable object sets movableObject, and until that touch ends only EdgeScroll may
 * move the view. Otherwise BackgroundDrag gets the frame, and Settle follows only while no drag is
 * under way. Settle works from a remembered target, its recorded distance and a reached flag,
 * which ForgetTarget clears together whenever the view is moved by hand.
 */
#include "world/CameraFocusSystem.h"

#include <cmath>

#include "input/InputManager.h"
#include "input/InputMarkers.h"
#include "input/SelectableContent.h"
#include "platform/core/Camera.h"
#include "world/IObjectNoFocusMovement.h"

namespace Zelvo::Game {

using namespace Zelvo::Platform;
using Core::InputManager;

// After every frame's updates, before the camera rig and the sections.
ZELVO_REGISTER(CameraFocusSystem, 100)

namespace {
// Returns the goal itself once it is within one step, so a move never overshoots: from 0 towards 3
// with step 1 gives 1, from 2.5 gives 3. The zero length test keeps the division below defined.
Vec3 MoveTowards(const Vec3& from, const Vec3& to, float maxStep) {
    const Vec3 d = to - from;
    const float length = glm::length(d);
    if (length <= maxStep || length == 0.0f) return to;
    return from + d / length * maxStep;
}

// The result is squared and ignores z, so limits compared with it must be squared too.
float SquaredDistance2D(const Vec3& a, const Vec3& b) {
    const Vec2 d = Vec2(a) - Vec2(b);
    return glm::dot(d, d);
}
}  // namespace

void CameraFocusSystem::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("handle", handle);
    f("dragArea", dragArea);
    f("dragSpeed", dragSpeed, 1.0f);
    f("dragSpeedDevice", dragSpeedDevice, 0.5f);
    f("toTargetDistanceMin", toTargetDistanceMin, Vec2(1.0f, 1.0f));
    f("speed", speed, 1.0f);
    f("screenEdgeMouseDelta", screenEdgeMouseDelta, 1.0f);
    f("screenEdgeMax", screenEdgeMax, 0.95f);
    f("screenEdgeDistance", screenEdgeDistance, 0.85f);
    f("screenStayTime", screenStayTime, 2.0f);
    f("confineToHorizontal", confineToHorizontal, false);
    f("confinePositionY", confinePositionY, 0.0f);
    f("confineArea", confineArea);
    f("speedModifier", speedModifier, 1.0f);
    f("targets", targets);
    f("currentTarget", currentTarget);
    f("hasReachedTarget", hasReachedTarget, false);
    f("isTouching", isTouching, false);
    f("closestDistance", closestDistance, std::numeric_limits<float>::max());
    f("movableObject", movableObject);
    f("stayTime", stayTime, 0.0f);
}

void CameraFocusSystem::Created() {
    targets.reserve(6);
    // CameraFocusPoint uses the looked-up system without a null check on its first frame, so the
    // registration has to exist by then.
    Core::SystemManager::Add<CameraFocusSystem>(*this);
}

void CameraFocusSystem::Destroyed() { Core::SystemManager::Remove<CameraFocusSystem>(*this); }

// Points are neither checked for duplicates nor taken out again; the search skips those whose
// transform is gone.
void CameraFocusSystem::AddFocusPoint(Transform& target) { targets.emplace_back(&target); }

// The distance goes back to the maximum along with the target, because the search accepts only
// points nearer than it: a small leftover value would reject every candidate.
void CameraFocusSystem::ForgetTarget() {
    currentTarget.Reset();
    hasReachedTarget = false;
    closestDistance = std::numeric_limits<float>::max();
}

void CameraFocusSystem::AfterUpdate() {
    Transform* h = handle.Get();
    if (!h) return;
    const float dt = GameTime().deltaTime;

    // The choice is made only on the frame the touch begins, so an object that comes under the
    // finger later does not take over a background drag.
    if (InputManager::TouchDown()) ChooseDraggedObject();
    if (movableObject) {
        EdgeScroll(*h, dt);
        if (InputManager::TouchUp()) {
            movableObject.Reset();
            speedModifier = 0.0f;
        }
    } else {
        BackgroundDrag(*h);
        if (!isTouching) Settle(*h, dt);
    }
    // Confining comes last, so the limits hold whichever branch moved the handle.
    Confine(*h);
}

// Selectables that carry IObjectNoFocusMovement are passed over. Without a match the old object is
// cleared and the touch may become a background drag.
void CameraFocusSystem::ChooseDraggedObject() {
    auto* selectable = InputManager::FindComponentInObjectHit<Core::SelectableContent>(
        [](Core::SelectableContent* s) { return s->sceneObject().GetComponent<IObjectNoFocusMovement>() == nullptr; });
    movableObject.Reset(selectable ? &selectable->transform() : nullptr);
}

void CameraFocusSystem::EdgeScroll(Transform& h, float dt) {
    const Core::InputData* input = InputManager::CurrentInput();
    const Camera* cam = Camera::Main();
    if (!input || !cam) return;
    const Vec3 viewport = cam->ScreenToViewportPoint(input->position);
    // A touch's first delta may be the jump from where the finger last lifted.
    const Vec2 delta = input->phase == TouchPhase::Began ? Vec2(0.0f) : Vec2(input->delta);

    // Each axis is judged alone. With the zone from 0.85 to 0.95, a finger at viewport x 0.95 is
    // at distance 0.9, so t is 0.5 and half of screenEdgeMouseDelta is needed, outwards. From 0.95
    // on, t is 1 and a still finger counts as well.
    bool inZone[2];
    float distance[2];
    for (int axis = 0; axis < 2; ++axis) {
        const float offset = viewport[axis] - 0.5f;
        distance[axis] = std::fabs(2.0f * offset);
        const float d = delta[axis];
        const bool notTowardsCentre = d == 0.0f || (d > 0.0f) == (offset > 0.0f);
        const float t = std::clamp((distance[axis] - screenEdgeDistance) / (screenEdgeMax - screenEdgeDistance), 0.0f, 1.0f);
        inZone[axis] = distance[axis] >= screenEdgeDistance && notTowardsCentre &&
                       std::fabs(d) >= screenEdgeMouseDelta * (1.0f - t);
    }

    if (!inZone[0] && !inZone[1]) {
        // Outside the zone the gathered time drains at half speed instead of dropping to zero, so
        // a short slip costs little: one second gathered takes two to lose.
        if (stayTime > 0.0f) stayTime = std::max(0.0f, stayTime - dt * 0.5f);
        return;
    }
    if (stayTime < screenStayTime) {
        stayTime += dt;
        return;
    }
    // The scroll leaves the old focus point behind; after the release Settle searches afresh from
    // wherever the view ended.
    ForgetTarget();
    const float zoneDistance = inZone[0] ? distance[0] : distance[1];
    // Runs from 1 at the zone's inner border to 2 at the screen edge: at distance 0.9 with the
    // zone from 0.85 it is 0.05 / 0.15 + 1, about 1.33. When both axes are in the zone, x decides.
    speedModifier = (zoneDistance - screenEdgeDistance) / (1.0f - screenEdgeDistance) + 1.0f;
    const Vec3 object = movableObject->position();
    const Vec3 here = h.position();
    // An axis outside its zone keeps the handle's own coordinate, so holding an object at the side
    // does not also scroll the view up or down.
    const Vec3 goal(inZone[0] ? object.x : here.x, inZone[1] ? object.y : here.y, 0.0f);
    h.setPosition(MoveTowards(here, goal, speed * speedModifier * dt));
}

void CameraFocusSystem::BackgroundDrag(Transform& h) {
    if (InputManager::TouchDown()) {
        const std::vector<SceneObject*> hits = InputManager::GetAllHitObjects();
        const bool onBackground =
            hits.empty() ||
            (hits.size() == 1 && hits[0] &&
             (hits[0] == dragArea.Get() || hits[0]->GetComponent<Core::InputStaticTarget>() != nullptr));

        // Set only when the touch begins, so a touch that starts on an object cannot turn into a
        // drag by sliding onto the background.
        if (onBackground) {
            ForgetTarget();
            isTouching = true;
        }
    }
    if (!isTouching) return;
    // A locked input keeps answering with the last touch: the drag ends rather than running on.
    if (InputManager::TouchUp() || !InputManager::TouchAny() || InputManager::GetIsLocked()) {
        isTouching = false;
        return;
    }
    // A touch that begins right after another one ended carries the jump between the two
    // places as its first delta: the view only follows the finger's moves.
    const Camera* cam = Camera::Main();
    if (!cam || !InputManager::TouchHold()) return;
    // Finger pixels to world units, so that the street stays under the finger (times dragSpeed).
    const float unitsPerPixel = 2.0f * cam->orthographicSize / std::max(1.0f, cam->pixelRect().w);
    const Vec3 delta = InputManager::GetInputDelta();
    Vec3 p = h.position();
    // The handle moves against the finger. With orthographic size 5 and a view 1000 pixels high a
    // pixel is 0.01 units, so 10 pixels to the right move the handle 0.1 to the left at dragSpeed
    // 1.
    p.x -= delta.x * unitsPerPixel * dragSpeed;
    p.y -= delta.y * unitsPerPixel * dragSpeed;
    h.setPosition(p);
}

// Keeps the current target while the handle is no farther from it than the recorded distance.
// Otherwise it searches all points, but only one nearer than that record replaces the target.
bool CameraFocusSystem::UpdateCurrentTarget(const Transform& h) {
    const Vec3 here = h.position();
    if (Transform* current = currentTarget.Get(); current && SquaredDistance2D(here, current->position()) <= closestDistance)
        return true;
    for (const auto& t : targets) {
        const Transform* target = t.Get();
        if (!target) continue;
        const float d = SquaredDistance2D(here, target->position());
        if (d < closestDistance) {
            closestDistance = d;
            currentTarget = t;
        }
    }
    return static_cast<bool>(currentTarget);
}

void CameraFocusSystem::Settle(Transform& h, float dt) {
    // Once reached, the point is left alone until ForgetTarget, which saves the search while the
    // view rests.
    if (hasReachedTarget || !UpdateCurrentTarget(h)) return;
    const Vec3 here = h.position();
    const Vec3 point = currentTarget->position();
    // The limit is squared: within 0.1 units the handle snaps onto the point, keeping its own z.
    if (SquaredDistance2D(here, point) <= 0.01f) {
        h.setPosition(Vec3(point.x, point.y, here.z));
        hasReachedTarget = true;
    } else if (std::fabs(point.x - here.x) <= toTargetDistanceMin.x && std::fabs(point.y - here.y) <= toTargetDistanceMin.y) {
        // Gliding happens only inside the toTargetDistanceMin box; farther out the handle stays
        // where it was left, although a target is chosen.
        const Vec3 goal(point.x, point.y, here.z);
        h.setPosition(MoveTowards(here, goal, speed * dt));
    }
}

void CameraFocusSystem::Confine(Transform& h) {
    Vec3 p = h.position();
    // The fixed height takes precedence: with it on, confineArea is not looked at and x is
    // unlimited.
    if (confineToHorizontal) {
        if (p.y != confinePositionY) {
            p.y = confinePositionY;
            h.setPosition(p);
        }
        return;
    }
    const BoxCollider2D* area = confineArea.Get();
    if (!area) return;
    const Bounds b = area->bounds();
    const Vec3 lo = b.Min(), hi = b.Max();
    if (p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y) return;
    // Only a handle outside the area gets here; it is put on the nearest point of the collider,
    // with z set to 0.
    h.setPosition(Vec3(area->ClosestPoint(Vec2(p)), 0.0f));
}

}  // namespace Zelvo::Game
