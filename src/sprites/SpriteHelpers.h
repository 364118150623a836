#pragma once
// Small behaviours that change how one sprite or a few renderers look: a sprite swapped while
// touched (or by a caller), a touched object lifted above the others, renderers moved to another
// sorting layer or tinted by a switch, an alpha fade, a resolver's label forced once, the mask
// interaction of a whole figure set once, and a tiled sprite stretched down to a target.

#include <string>
#include <vector>

#include "input/InputManager.h"
#include "input/Switch.h"
#include "platform/physics/Physics.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/Tween.h"

namespace Zelvo::Core {

// Shows `sprite` while touched and `startSprite` otherwise; a box collider follows the sprite.
class SpriteSwap : public Platform::Behaviour, public IInputTarget {
public:
    Platform::SpriteRef startSprite;  // the renderer's sprite at first use when not set
    Platform::SpriteRef sprite;
    Platform::Handle<Platform::SpriteRenderer> renderer;
    Platform::Handle<Platform::BoxCollider2D> collider;

    void Describe(Platform::Fields& f) override;
    // Shows the start sprite (toStart) or the other one, two frames from now. A swap still
    // pending is dropped: of two swaps in one frame only the second happens.
    void Swap(bool toStart);
    bool IsPending() const { return pending_.IsRunning(); }

    void OnTouchDown() override { Swap(false); }
    void OnTouchUp() override { Swap(true); }

private:
    void SetUp();
    Platform::Routine SwapRoutine(bool toStart);
    bool setUp_ = false;
    Platform::RoutineHandle pending_;
};

// Moves the renderers (or sorting groups) to `layer` and `order` while touched.
class SpriteSelectChange : public Platform::Behaviour, public IInputTarget {
public:
    bool autoFillGroups = false;
    std::vector<Platform::Handle<Platform::SortingGroup>> groups;
    std::vector<Platform::Handle<Platform::SpriteRenderer>> renderers;
    std::string layer;  // "Default" when empty
    int order = 1;
    std::string startLayer;  // the first group's or renderer's, when created
    int startOrder = 0;

    void Describe(Platform::Fields& f) override;
    void Created() override;
    void OnTouchDown() override { Apply(layer, order); }
    void OnTouchUp() override { Apply(startLayer, startOrder); }

private:
    void Apply(const std::string& layerName, int sortingOrder);
};

// A switch moves the renderers to `layerName` (on) and back to their own layers (off).
class SpriteLayerChanger : public Platform::Behaviour, public ISwitchTarget {
public:
    std::vector<Platform::Handle<Platform::SpriteRenderer>> renderers;
    std::string layerName;
    std::vector<std::string> startLayers;  // kept when created, one per renderer

    void Describe(Platform::Fields& f) override;
    void Created() override;
    void ChangeState(bool isOn) override;
};

// Fades a renderer's alpha.
class SpriteAlphaTransition : public Platform::Behaviour {
public:
    Platform::Handle<Platform::SpriteRenderer> renderer;
    Platform::Ease easeType = Platform::Ease::Linear;

    void Describe(Platform::Fields& f) override;
    // Ends the renderer's running tweens and fades from the current alpha to `to`; `from` is not
    // used, so a fade that interrupts another carries on from where that one was.
    void Perform(float from, float to, float duration);
};

// Puts a resolver on `category` and `label` once, when enabled, then removes itself.
class SpriteForcer : public Platform::Behaviour {
public:
    Platform::Handle<Platform::SpriteResolver> resolver;
    std::string category;
    std::string label;

    void Describe(Platform::Fields& f) override;
    void Enabled() override;
};

// Sets the mask interaction of every switched-on renderer on and below its object when created,
// then removes itself.
class SpriteMaskInteractionChange : public Platform::Behaviour {
public:
    Platform::ESpriteMaskInteraction maskInteraction = Platform::ESpriteMaskInteraction::None;

    void Describe(Platform::Fields& f) override;
    void Created() override;
};

// Draws its sprite tiled, as high as the distance down to `target` (0 when the target is higher).
class SpriteTileResize : public Platform::Behaviour {
public:
    Platform::Handle<Platform::Transform> target;
    bool isDynamic = false;  // every frame after the updates; otherwise once when enabled
    Platform::Handle<Platform::SpriteRenderer> renderer;

    void Describe(Platform::Fields& f) override;
    void Created() override;
    void Enabled() override;
    void AfterUpdate() override;
    void Resize();
};

// A switch tints the target renderer with `color` (on) or `startColor` (off).
class ColorChanger : public Platform::Behaviour, public ISwitchTarget {
public:
    Platform::Handle<Platform::SpriteRenderer> targetRenderer;
    Platform::Color color{1.0f};
    Platform::Color startColor{1.0f};

    void Describe(Platform::Fields& f) override;
    void Created() override;
    void ChangeState(bool isOn) override;
};

}  // namespace Zelvo::Core
