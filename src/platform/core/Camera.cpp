/*
 * Tracks a world's enabled cameras and converts points between screen pixels, viewport coordinates
 * and world units. The enabled step appends to a list in the world's globals, the disabled step
 * removes from it, and Main searches it. Screen and world conversions pass through the viewport:
 * pixelRect links it to pixels, orthographicSize and aspect to world units. They use the camera's
 * position but not its rotation or scale.
 */
#include "platform/core/Camera.h"

#include <algorithm>

#include "platform/core/Fields.h"
#include "platform/core/World.h"

namespace Zelvo::Platform {

ZELVO_REGISTER(Camera, -900)

namespace {
struct Cameras {
    std::vector<Handle<Camera>> enabled;
};
}  // namespace

Screen& Screen::Current() { return World::Current().Global<Screen>(); }

// Clamps both sides to at least one pixel and resets the safe area to the whole screen, so a
// narrower safe area has to be set afterwards.
void Screen::Resize(int w, int h) {
    width = std::max(1, w);
    height = std::max(1, h);
    safeArea = Vec4(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height));
}

void Camera::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("orthographic", orthographic, true);
    f("orthographicSize", orthographicSize, kDesignOrthographicSize);
    f("backgroundColor", backgroundColor, Color(0.53f, 0.81f, 0.92f, 1.0f));
    f("rect", rect, Vec4(0.0f, 0.0f, 1.0f, 1.0f));
    f("isMain", isMain, true);
}

void Camera::Enabled() { world().Global<Cameras>().enabled.emplace_back(this); }

void Camera::Disabled() {
    auto& list = world().Global<Cameras>().enabled;
    // Handles whose camera is gone are dropped in the same sweep.
    std::erase_if(list, [this](const Handle<Camera>& h) { return !h || h.Get() == this; });
}

Camera* Camera::Main() {
    World* w = World::CurrentOrNull();
    if (!w) return nullptr;
    // List order is enabling order, so a camera that is disabled and enabled again goes behind the
    // others.
    for (auto& h : w->Global<Cameras>().enabled)
        if (Camera* c = h.Get(); c && c->isMain && c->isActiveAndEnabled()) return c;
    return nullptr;
}

Vec4 Camera::pixelRect() const {
    const Screen& s = Screen::Current();
    return Vec4(rect.x * s.width, rect.y * s.height, rect.z * s.width, rect.w * s.height);
}

float Camera::aspect() const {
    const Vec4 r = pixelRect();
    return r.w > 0 ? r.z / r.w : 1.0f;
}

Vec3 Camera::ViewportToWorldPoint(const Vec3& v) const {
    // With size 7.68 on a 2048 x 1536 viewport, halfW is 10.24, so viewport x = 1 lies 10.24 units
    // right of the camera.
    const float halfH = orthographicSize, halfW = orthographicSize * aspect();
    const Vec3 local((v.x - 0.5f) * 2.0f * halfW, (v.y - 0.5f) * 2.0f * halfH, v.z);
    const Vec3 p = transform().position();
    return Vec3(p.x + local.x, p.y + local.y, p.z + local.z);
}

Vec3 Camera::WorldToViewportPoint(const Vec3& w) const {
    const float halfH = orthographicSize, halfW = orthographicSize * aspect();
    const Vec3 p = transform().position();
    return Vec3((w.x - p.x) / (2.0f * halfW) + 0.5f, (w.y - p.y) / (2.0f * halfH) + 0.5f, w.z - p.z);
}

Vec3 Camera::ScreenToViewportPoint(const Vec3& s) const {
    const Vec4 r = pixelRect();
    return Vec3((s.x - r.x) / r.z, (s.y - r.y) / r.w, s.z);
}

Vec3 Camera::ViewportToScreenPoint(const Vec3& v) const {
    const Vec4 r = pixelRect();
    return Vec3(r.x + v.x * r.z, r.y + v.y * r.w, v.z);
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& s) const { return ViewportToWorldPoint(ScreenToViewportPoint(s)); }
Vec3 Camera::WorldToScreenPoint(const Vec3& w) const { return ViewportToScreenPoint(WorldToViewportPoint(w)); }

}  // namespace Zelvo::Platform
