#pragma once
// The price scale and its stickers.
//
// A tap on the scale plays its animation, whose events flash a random share of its lights (each
// light once before any repeats, across taps too) and slide a price sticker out of it. Once out,
// the sticker can be peeled off and stuck onto a good: let go over a good's sticker target it stays
// there as a plain picture, at the nearest point of the good's shape box, turned by a random angle
// and clipped to the good's shape by its sprite mask. A good takes five stickers; a sticker let go
// anywhere else is gone. A good refilled into its shelf comes back clean.

#include <vector>

#include "contents/ObjectGroup.h"
#include "input/InputManager.h"
#include "input/SelectableContent.h"
#include "platform/animation/Animator.h"
#include "platform/core/Core.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/Ease.h"

namespace Zelvo::Game {

class Sticker;

class MachineScale : public Core::InputBehaviour {
public:
    Platform::Handle<Platform::Animation> animation;  // its default clip calls ShowLights and ShowSticker
    Platform::Handle<Sticker> stickerSource;          // an inactive template
    std::vector<Platform::Handle<Platform::Transform>> lights;
    Platform::Vec2 showLightsCountRange{0.25f, 0.75f};  // share of the lights that flash
    Platform::Vec2 showLightDurationRange{0.5f, 1.0f};
    Platform::Vec2 showLightDelayRange{0.05f, 0.1f};
    Platform::Vec2 showLightRotationRange{30.0f, 120.0f};  // not used by the lights
    Platform::Handle<Platform::ParticleSystem> stickerPoofVFX;
    Platform::Handle<Sticker> sticker;  // the last sticker shown
    std::vector<int> lightIndices;      // lights not used yet in the current cycle

    void Describe(Platform::Fields& f) override;
    void Created() override;
    void Enabled() override;

    void OnTouchDown() override;
    void OnTouchUp() override {}
    void StartSequence();
    // Animation events.
    void ShowLights();
    void ShowSticker();
    // How many lights the next flash lights up for a draw r in 0..1.
    int LightCount(float r) const;

private:
    Platform::Routine ShowLightsRoutine();
    Platform::Routine ShowLightRoutine(Platform::Handle<Platform::Transform> light, float duration);
    void FillLightIndicies();
};

class Sticker : public Core::SelectableContent {
public:
    static constexpr uint32_t kTargetMask = 1u << 8;  // the landing layer, where the goods are
    static constexpr float kPeelLift = 0.5f;

    float showTime = 1.0f;      // the slide out of the scale
    float showDistance = 1.0f;  // down, in units
    Platform::Ease showType = Platform::Ease::Unset;
    Platform::Handle<Platform::SceneObject> border;  // an outline shown while held
    Platform::Handle<Platform::SpriteRenderer> renderer;

    void Describe(Platform::Fields& f) override;
    void Created() override;

    bool isReady() const { return isReady_; }
    bool hasMoved() const { return hasMoved_; }
    // Switches the sticker on and slides it out; ready when the slide has ended.
    void Show();
    // Destroys the sticker (`animate` is ignored).
    void Remove(bool animate = false);

    void OnTouch() override;
    void OnTouchDrag(Platform::Vec2 delta) override;
    void OnTouchLeave(bool wasTouching) override;

private:
    bool isReady_ = false;
    bool hasMoved_ = false;
};

// On the part of a good that takes stickers, beside a sprite mask in the good's shape. With its
// fifth sticker it switches itself off and takes no more, until Cleanup.
class StickerTarget : public Platform::Behaviour {
public:
    static constexpr int kMaxStickers = 5;

    Platform::Handle<Platform::SpriteMask> mask;
    int numAttached = 0;

    void Describe(Platform::Fields& f) override;
    void Created() override;

    bool IsFull() const { return numAttached >= kMaxStickers; }
    // Sticks the sticker on (the caller strips it to a plain picture).
    void Attach(Sticker& sticker);
    // Removes every sticker and takes stickers again.
    void Cleanup();
};

// On a good that takes stickers: refilled into its group, the good comes back clean.
class StickerObject : public Core::ObjectGroupItemRefill {
public:
    Platform::Handle<StickerTarget> stickerTarget;

    void Describe(Platform::Fields& f) override;
    void Created() override;
    void OnRefill() override;
};

}  // namespace Zelvo::Game
