#pragma once
// Moves the point that the main camera follows (the handle), after every frame's updates, in one
// of four modes:
//   - edge scroll: a dragged object held in the screen's edge zone for screenStayTime scrolls the
//     view towards it (faster the nearer the finger is to the edge);
//   - background drag: a touch that begins on nothing, on dragArea or on an InputStaticTarget
//     alone drags the view, so that the street follows the finger (times dragSpeed);
//   - settling: otherwise the handle glides onto a focus point that lies within
//     toTargetDistanceMin of it;
//   - resting.
// Then it keeps the handle at a fixed height (confineToHorizontal) or inside confineArea.
// The focus point is forgotten whenever a background drag starts or an edge scroll runs.

#include <limits>
#include <vector>

#include "foundation/Systems.h"
#include "platform/core/Core.h"
#include "platform/physics/Physics.h"

namespace Zelvo::Game {

class CameraFocusSystem : public Platform::Behaviour, public Core::ISystem {
public:
    // The point that the main camera follows. Set on the scene object.
    Platform::Handle<Platform::Transform> handle;
    // The background that drags the view. Set on the scene object.
    Platform::Handle<Platform::SceneObject> dragArea;
    float dragSpeed = 1.0f;
    float dragSpeedDevice = 0.5f;  // declared, not used
    // How near (per axis) the handle must be to a focus point to settle on it.
    Platform::Vec2 toTargetDistanceMin{1.0f, 1.0f};
    float speed = 1.0f;  // units per second of the moves towards a point
    // Finger movement (pixels per frame) needed at the inner border of the edge zone.
    float screenEdgeMouseDelta = 1.0f;
    // Distance from the screen centre (0 centre, 1 edge) from which no finger movement is needed.
    float screenEdgeMax = 0.95f;
    // Distance from the screen centre where the edge zone begins.
    float screenEdgeDistance = 0.85f;
    // How long a dragged object must be held in the edge zone before the view scrolls.
    float screenStayTime = 2.0f;
    bool confineToHorizontal = false;
    float confinePositionY = 0.0f;
    Platform::Handle<Platform::BoxCollider2D> confineArea;
    float speedModifier = 1.0f;  // factor of the edge scroll, worked out each frame
    std::vector<Platform::Handle<Platform::Transform>> targets;
    Platform::Handle<Platform::Transform> currentTarget;
    bool hasReachedTarget = false;
    bool isTouching = false;  // a background drag is under way
    float closestDistance = std::numeric_limits<float>::max();
    Platform::Handle<Platform::Transform> movableObject;
    float stayTime = 0.0f;

    void Describe(Platform::Fields& f) override;
    void Created() override;
    void Destroyed() override;
    void AfterUpdate() override;

    void AddFocusPoint(Platform::Transform& target);

private:
    void ChooseDraggedObject();
    void EdgeScroll(Platform::Transform& h, float dt);
    void BackgroundDrag(Platform::Transform& h);
    void Settle(Platform::Transform& h, float dt);
    void Confine(Platform::Transform& h);
    bool UpdateCurrentTarget(const Platform::Transform& h);
    void ForgetTarget();
};

}  // namespace Zelvo::Game
