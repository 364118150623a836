#pragma once
// Adapting to the screen's shape. The scenes are laid out for a 4:3 landscape screen of
// 2048 x 1536 pixels; the adapt behaviours nudge (PositionAdapt, PositionVerticalAdapt) or scale
// (ScaleAdapt) a scene element by how much wider the screen is, when they are created, and then
// remove themselves. Without autoDestroy they stay and adapt again whenever the window changes
// size. SafeAreaRectTransform keeps an interface rectangle inside the screen's safe area, and
// follows the safe area (and the window) when they change.
//
// Screen sizes are read in hundreds of pixels in landscape order, so a portrait screen's aspect is
// its height over its width, never below 1.

#include "platform/core/Core.h"
#include "platform/ui/Ui.h"

namespace Zelvo::Game {

using Platform::Handle;
using Platform::Vec2;

class AdaptBase : public Platform::Behaviour {
public:
    static constexpr Vec2 nativeSize{2048.0f, 1536.0f};
    static constexpr float nativeAspect = 1.33333f;

    bool autoDestroy = true;

    // (larger side, smaller side) of the screen in hundreds of pixels.
    static Vec2 GetScreenSize();
    static float GetCurrentScreenAspect();
    static float GetScale();
    // The extra screen width in world units (0 within 0.01 of the design aspect).
    static float GetHorizontalDiff();

    void Describe(Platform::Fields& f) override;
    void Created() override;
    void FirstFrame() override;
    void EveryFrame() override;

protected:
    // Takes the unadapted values; then Apply sets the adapted ones from them.
    virtual void Remember() = 0;
    virtual void Apply() = 0;

private:
    Vec2 appliedFor_{0.0f};
};

// What the two position adapts share: the shift d = GetHorizontalDiff() x 0.5 x percentage,
// applied to the anchored position (d x 100) of a RectTransform, else to the local position.
class PositionAdaptBase : public AdaptBase {
public:
    float percentage = 1.0f;
    void Describe(Platform::Fields& f) override;

protected:
    // Which axis (0 x, 1 y) moves, and which way (+1 or -1).
    virtual int Axis() const = 0;
    virtual float Sign() const = 0;
    void Remember() override;
    void Apply() override;

private:
    Vec2 anchored_{0.0f};
    Platform::Vec3 local_{0.0f};
};

class PositionAdapt : public PositionAdaptBase {
public:
    ZELVO_NESTED_ENUM(EDirection, int, Left = 0, Right = 1)
    EDirection direction = EDirection::Left;
    void Describe(Platform::Fields& f) override;

protected:
    int Axis() const override { return 0; }
    float Sign() const override { return direction == EDirection::Right ? 1.0f : -1.0f; }
};

class PositionVerticalAdapt : public PositionAdaptBase {
public:
    ZELVO_NESTED_ENUM(EDirection, int, Up = 0, Down = 1)
    EDirection direction = EDirection::Up;
    void Describe(Platform::Fields& f) override;

protected:
    int Axis() const override { return 1; }
    float Sign() const override { return direction == EDirection::Up ? 1.0f : -1.0f; }
};

class ScaleAdapt : public AdaptBase {
public:
    bool scaleUp = true;
    bool onlyWidth = false;
    float positionOffsetPercentage = 0.0f;
    float scaleFactor = 1.0f;
    bool childrenKeepScale = false;
    void Describe(Platform::Fields& f) override;
    // The factor for the current screen.
    float Factor() const;

protected:
    void Remember() override;
    void Apply() override;

private:
    Platform::Vec3 scale_{1.0f};
    Platform::Vec3 local_{0.0f};
    std::vector<std::pair<Handle<Platform::Transform>, Platform::Vec3>> children_;
};

// The screen's safe area as anchors: the left inset mirrored on the right, the full height.
struct SafeAreaHandler {
    static Platform::Vec4 area();               // pixels: x, y, width, height
    static Platform::Vec4 anchorsNormalized();  // min x, min y, max x, max y
    static void Apply(Platform::RectTransform& rectTransform);
};

ZELVO_ENUM(EScreenOrientation, int, Portrait, LandscapeLeft)

// Shrinks an interface object (uniformly, about its pivot) so that it fits inside its parent's
// rectangle with `margin` to spare, when the parent is smaller than it: a card made for the
// design screen still fits a safe area cut narrower by a notch. It never enlarges.
class FitInsideParent : public Platform::Behaviour {
public:
    float margin = 0.0f;  // canvas units on every side
    void Describe(Platform::Fields& f) override;
    void Enabled() override { EveryFrame(); }
    void EveryFrame() override;
};

class SafeAreaRectTransform : public Platform::Behaviour {
public:
    Handle<Platform::Canvas> canvas;
    bool ignoreY = false;
    Handle<Platform::RectTransform> rectTransform;
    EScreenOrientation lastOrientation = EScreenOrientation::LandscapeLeft;
    Vec2 lastResolution{0.0f};
    Platform::Vec4 lastSafeArea{0.0f};

    void Describe(Platform::Fields& f) override;
    void Created() override;
    void EveryFrame() override;
    void ApplySafeArea();
};

}  // namespace Zelvo::Game
