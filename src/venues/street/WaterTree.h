#pragma once
// The tree that grows its fruit back when it is watered.
//
// WaterTreeHandler sits on the water's particle system: when its particles hit a scene object
// named targetsName ("WaterTarget") that carries a WaterTreeTarget, that target gets water.
//
// WaterTreeTarget sits on the tree, whose fruit is an object group (the fruit pictures on the
// crown, handing out fruit to pick). Watered while some fruit is missing and nothing grows, every
// missing fruit grows back: the first after showDelay seconds, each next one a little later
// (the delay grows by delayPerItem and shrinks by the share delayReduction: 1, 1.035, 1.0665 ...
// seconds with the defaults), scaling up from nothing over showDuration with a sound each. A full
// tree, or one that is growing, ignores water.

#include <string>

#include "audio/AudioQueues.h"
#include "contents/ObjectGroup.h"
#include "platform/core/Core.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/tween/Ease.h"

namespace Zelvo::Game {

class WaterTreeHandler : public Platform::Behaviour, public Platform::ParticleCollisionReceiver {
public:
    std::string targetsName = "WaterTarget";
    Platform::Handle<Platform::ParticleSystem> system;  // its own, taken when created

    void Describe(Platform::Fields& f) override;
    void Created() override;
    void OnParticleCollision(Platform::ParticleSystem& system, Platform::SceneObject& hit) override;
};

class WaterTreeTarget : public Platform::Behaviour {
public:
    Platform::Handle<Core::ObjectGroup> group;
    float showDelay = 1.0f;
    float showDuration = 0.25f;
    Platform::Ease showEaseType = Platform::Ease::Unset;
    float delayPerItem = 0.15f;
    float delayReduction = 0.1f;
    QueueAudioClip audioClips;
    bool isGrowing = false;

    void Describe(Platform::Fields& f) override;
    void Enabled() override;

    void AddWater();
    // Fruit still on its way.
    int growingCount() const { return growing_; }

private:
    int growing_ = 0;
};

}  // namespace Zelvo::Game
