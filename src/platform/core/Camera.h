#pragma once
// The orthographic camera and the screen it draws to. Rendering draws what the main camera sees;
// input and the game convert between screen pixels, the viewport and world units with it.

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"

namespace Zelvo::Platform {

// The window (or the headless target): size in pixels, safe area, target frame rate.
struct Screen {
    int width = 2048;
    int height = 1536;
    // x, y, width, height in pixels, origin at the bottom left.
    Vec4 safeArea{0.0f, 0.0f, 2048.0f, 1536.0f};
    int targetFrameRate = 60;
    static Screen& Current();  // of the running world
    void Resize(int w, int h);
};

class Camera : public Behaviour {
public:
    // The design: 2048 x 1536 pixels at 100 pixels a world unit, so half the height is 7.68.
    static constexpr float kDesignOrthographicSize = 7.68f;

    bool orthographic = true;
    float orthographicSize = kDesignOrthographicSize;  // half the visible height in world units
    Color backgroundColor{0.53f, 0.81f, 0.92f, 1.0f};
    // Normalised viewport rectangle: x, y, width, height.
    Vec4 rect{0.0f, 0.0f, 1.0f, 1.0f};
    bool isMain = true;

    void Describe(Fields& f) override;
    void Enabled() override;
    void Disabled() override;

    // The first enabled main camera of the running world, or null.
    static Camera* Main();

    // Width over height of the viewport in pixels.
    float aspect() const;
    // Viewport rectangle in pixels (x, y, width, height; origin bottom left).
    Vec4 pixelRect() const;
    // Screen pixels (origin bottom left) to world, at the camera's z plane for z.
    Vec3 ScreenToWorldPoint(const Vec3& screen) const;
    Vec3 WorldToScreenPoint(const Vec3& world) const;
    // Viewport coordinates: (0, 0) bottom left to (1, 1) top right of the viewport.
    Vec3 ViewportToWorldPoint(const Vec3& viewport) const;
    Vec3 WorldToViewportPoint(const Vec3& world) const;
    Vec3 ScreenToViewportPoint(const Vec3& screen) const;
    Vec3 ViewportToScreenPoint(const Vec3& viewport) const;
};

}  // namespace Zelvo::Platform
