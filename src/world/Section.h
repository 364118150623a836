#pragma once
// One stretch of the endless street: a scene object with a 2D collider that spans it, and the
// looks (`visuals`) that are switched off while it is out of view. The section manager lays the
// sections side by side and moves them round from one end to the other; everything parented to
// a section travels with it.

#include <optional>

#include "platform/core/Core.h"
#include "platform/physics/Physics.h"

namespace Zelvo::Game {

class Section : public Platform::Behaviour {
public:
    // The section's looks, switched off while it is out of view. Set on the scene object.
    Platform::Handle<Platform::SceneObject> visuals;
    // A pending request to switch the visuals, carried out on the section's next frame.
    std::optional<bool> enableVisuals;

    void Describe(Platform::Fields& f) override;
    void Created() override;
    void EveryFrame() override;

    // The collider's world bounds (empty bounds at the section's position without a collider).
    Platform::Bounds bounds() const;
    Platform::Collider2D* collider2D() const;
    bool isInView() const { return isInView_; }

    // Moves the section along x (y and z stay) so that its left edge touches the right edge of
    // `other`; PlaceBefore puts its right edge at the left edge of `other`.
    void PlaceAfter(const Section& other);
    void PlaceBefore(const Section& other);
    void SetIsInView(bool inView) { isInView_ = inView; }
    // Asks for the visuals on or off at the section's next frame.
    void EnableVisuals(bool enable) { enableVisuals = enable; }
    // Parents `obj` to the section, keeping its world position. With `teleport` the object is
    // moved along x to the section's far edge: the left edge when it was right of the centre,
    // else the right edge.
    void ParentObject(Platform::Transform& obj, bool teleport);

private:
    void MoveToCentre(float centreX);

    bool isInView_ = false;
    mutable Platform::Handle<Platform::Collider2D> collider_;
};

}  // namespace Zelvo::Game
