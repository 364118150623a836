#pragma once
// The mixer's glass. It copies itself when taken (a fresh empty glass stands in its place and
// becomes the one the next run fills), shows the run's swirl and colour while the mixer works,
// fills when the smoothie is poured, and from then on is a drink: handed to a character, it is
// drunk. SmoothieResim, added to a filled glass, shows its swirl frozen as it was mixed whenever
// the glass is shown again.
//
//   {"type": "Smoothie", "mixer": {"ref": "mixer"}, "maskInside": {"ref": "glassMask"},
//    "mixEffect": {"ref": "glassSwirl"}, "liquid": {"ref": "glassLiquid"}, "easeType": "OutQuad"}

#include "contents/ContentObjects.h"
#include "input/SelectableContent.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/Tween.h"

namespace Zelvo::Game {

class Mixer;

class Smoothie : public Core::SelfClonableContent {
public:
    float simulateTimeAtStart = 0.0f;  // seconds the swirl is run ahead when the glass is enabled
    Platform::Handle<Platform::Transform> visualRootNode;
    Platform::Handle<Platform::Transform> maskInside;  // shows the glass's contents
    Platform::Handle<Platform::ParticleSystem> mixEffect;
    Platform::Handle<Platform::SpriteRenderer> liquid;
    Platform::Handle<Mixer> mixer;
    Platform::Vec3 hideEndScale{0.0f};  // the inside mask's scale in an empty glass
    Platform::Ease easeType = Platform::Ease::OutQuad;

    void Describe(Platform::Fields& f) override;
    void FirstFrame() override;
    void Enabled() override;
    void Destroyed() override;

    bool hasVisuals() const { return hasVisuals_; }
    float simulationDuration() const { return simulationDuration_; }
    void setSimulationDuration(float seconds) { simulationDuration_ = seconds; }
    Platform::ParticleSystem* GetMixEffect() const { return mixEffect.Get(); }

    // Switches the glass's selectable content and its copying on or off together.
    void SetIsSelectable(bool isSelectable);
    // Starts the glass's swirl in the run's colours and colours its liquid.
    void RunVisuals(const Platform::Gradient& gradient, Platform::Color color, float duration);
    // Pauses the swirl.
    void StopVisuals();
    // Tweens the inside mask to the filled scale; in every case makes the glass a drink.
    void Fill(float duration);
    // Tweens the inside mask to the empty scale (only once the glass has been given a mix).
    void Empty(float duration);

private:
    Core::SelectableContent* Content();
    void TweenMask(Platform::Vec3 to, float duration);

    bool hasVisuals_ = false;
    float simulationDuration_ = 0.0f;
    Platform::Handle<Core::SelectableContent> content_;
    Platform::Tween maskTween_;
};

// On a filled glass: whenever the glass is enabled again (shown again, or a copy of it), its swirl
// is set to the mix's colours and run 2 s ahead, so it shows frozen as it was mixed.
class SmoothieResim : public Platform::Behaviour {
public:
    static constexpr float kDuration = 2.0f;

    Platform::Handle<Platform::ParticleSystem> particleSystem;
    Platform::Gradient gradient;
    float duration = 0.0f;

    void Describe(Platform::Fields& f) override;
    void Enabled() override;

    void Setup(Platform::ParticleSystem* system, const Platform::Gradient& colors, float seconds);
};

}  // namespace Zelvo::Game
