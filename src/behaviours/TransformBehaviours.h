#pragma once
// Behaviours that keep a transform lined up with another one: pointing at it, upright, attached
// to it, following it (fully or along one axis), placed at an offset, or mirrored.

#include "platform/core/Core.h"

namespace Zelvo::Core {

// Every frame after the updates: the up direction points at `target` (away from it with
// `inverse`); when the two sit on one point, the rotation is reset.
class TransformAlign : public Platform::Behaviour {
public:
    Platform::Handle<Platform::Transform> target;
    bool inverse = false;

    void Describe(Platform::Fields& f) override;
    void AfterUpdate() override;
};

// Every frame after the updates: the up direction is the world's up.
class TransformAlignAxis : public Platform::Behaviour {
public:
    void AfterUpdate() override;
};

// When enabled: becomes a child of `target` at `offset` (keeping its own local z) with the local
// rotation `localRotation` about z. Without `keepYUp` its work is done and it removes itself;
// with it, it keeps the transform upright every frame after the updates.
class TransformAttach : public Platform::Behaviour {
public:
    Platform::Handle<Platform::Transform> target;
    Platform::Vec2 offset{0.0f};
    bool keepYUp = false;
    float localRotation = 0.0f;  // degrees

    void Describe(Platform::Fields& f) override;
    void Enabled() override;
    void AfterUpdate() override;
};

// Mirrors the transform: negates its x scale (its y scale with `horizontal`) and, with an
// `offset`, shifts it along the same axis so that the mirrored drawing covers the same place.
// Two flips give back the start.
class TransformFlip : public Platform::Behaviour {
public:
    bool horizontal = false;
    float offset = 0.0f;

    void Describe(Platform::Fields& f) override;
    void Flip();
};

// Keeps the placement it had towards `target` when created: every frame after the updates the
// world position is the target's plus that offset (exactly the target's with `snap`), and unless
// `onlyPosition` the rotation is the target's plus the rotation offset.
class TransformFollow : public Platform::Behaviour {
public:
    Platform::Handle<Platform::Transform> target;
    bool onlyPosition = false;
    bool snap = false;
    Platform::Vec3 positionOffset{0.0f};
    Platform::Vec3 rotationOffset{0.0f};  // Euler degrees, each in [0, 360)

    void Describe(Platform::Fields& f) override;
    void Created() override;
    void AfterUpdate() override;
};

// Every frame after the updates: takes the target's world x (or its y, without
// `followHorizontal`), keeping the other coordinates.
class TransformFollowAxis : public Platform::Behaviour {
public:
    bool followHorizontal = true;
    Platform::Handle<Platform::Transform> target;

    void Describe(Platform::Fields& f) override;
    void AfterUpdate() override;
};

// When enabled: the local position becomes `offset`.
class TransformOffset : public Platform::Behaviour {
public:
    Platform::Vec3 offset{0.0f};

    void Describe(Platform::Fields& f) override;
    void Enabled() override;
};

}  // namespace Zelvo::Core
