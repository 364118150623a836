/*
 * Shifts, scales or anchors scene elements to suit the current screen. The adapt behaviours share
 * one path: Created calls the subclass's Remember and then Apply, and EveryFrame calls Apply alone
 * once the pixel size differs from the last one applied. Apply works from the remembered values,
 * not the current ones, so repeated runs don't add up. SafeAreaRectTransform and FitInsideParent
 * remember no original layout and derive anchors or scale afresh from the screen or the parent.
 */
#include "frontend/ScreenAdapt.h"

#include <algorithm>
#include <cmath>

namespace Zelvo::Game {

using namespace Zelvo::Platform;

ZELVO_REGISTER(PositionAdapt)
ZELVO_REGISTER(PositionVerticalAdapt)
ZELVO_REGISTER(ScaleAdapt)
ZELVO_REGISTER(SafeAreaRectTransform)
ZELVO_REGISTER(FitInsideParent)

namespace {
Vec2 ScreenPixels() {
    const Screen& s = Screen::Current();
    return {static_cast<float>(s.width), static_cast<float>(s.height)};
}
}  // namespace

// ---- AdaptBase

Vec2 AdaptBase::GetScreenSize() {
    const Vec2 px = ScreenPixels();
    // Sorting the sides makes 1536 x 2048 and 2048 x 1536 both give (20.48, 15.36).
    return {std::max(px.x, px.y) * 0.01f, std::min(px.x, px.y) * 0.01f};
}

float AdaptBase::GetCurrentScreenAspect() {
    const Vec2 s = GetScreenSize();
    // A screen without a size counts as the design aspect, so the scale is 1 and the shift 0.
    return s.y > 0.0f ? s.x / s.y : nativeAspect;
}

float AdaptBase::GetScale() { return GetCurrentScreenAspect() / nativeAspect; }

float AdaptBase::GetHorizontalDiff() {
    const float aspect = GetCurrentScreenAspect();
    if (std::abs(nativeAspect - aspect) <= 0.01f) return 0.0f;
    // At 1920 x 1080 the aspect is 1.778, which gives about 6.83 units; a screen narrower than the
    // design gives a negative result.
    return (aspect * nativeSize.y - nativeSize.y * nativeAspect) * 0.01f;
}

void AdaptBase::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("autoDestroy", autoDestroy, true);
}

void AdaptBase::Created() {
    // Must come before Apply, which overwrites the very values that Remember reads.
    Remember();
    appliedFor_ = ScreenPixels();
    Apply();
}

void AdaptBase::FirstFrame() {
    if (autoDestroy) world().Destroy(*this);
}

void AdaptBase::EveryFrame() {
    // Only a behaviour that stays (no autoDestroy) gets here after its first frame: it follows a
    // window that changes size.
    if (ScreenPixels() == appliedFor_) return;
    appliedFor_ = ScreenPixels();
    Apply();
}

// ---- PositionAdapt, PositionVerticalAdapt

void PositionAdaptBase::Describe(Fields& f) {
    AdaptBase::Describe(f);
    f("percentage", percentage, 1.0f);
}

void PositionAdaptBase::Remember() {
    if (const RectTransform* rt = GetComponent<RectTransform>()) anchored_ = rt->anchoredPosition;
    local_ = transform().localPosition();
}

void PositionAdaptBase::Apply() {
    // Half the extra width goes to each side: at 1920 x 1080 with percentage 1, d is about 3.41,
    // or 341 on an anchored position. The vertical adapt also takes its shift from the extra
    // width.
    const float d = GetHorizontalDiff() * 0.5f * percentage * Sign();
    if (RectTransform* rt = GetComponent<RectTransform>()) {
        Vec2 p = anchored_;
        p[Axis()] += d * 100.0f;
        rt->anchoredPosition = p;
        return;
    }
    Vec3 p = local_;
    p[Axis()] += d;
    transform().setLocalPosition(p);
}

void PositionAdapt::Describe(Fields& f) {
    PositionAdaptBase::Describe(f);
    f("direction", direction, EDirection::Left);
}

void PositionVerticalAdapt::Describe(Fields& f) {
    PositionAdaptBase::Describe(f);
    f("direction", direction, EDirection::Up);
}

// ---- ScaleAdapt

void ScaleAdapt::Describe(Fields& f) {
    AdaptBase::Describe(f);
    f("scaleUp", scaleUp, true);
    f("onlyWidth", onlyWidth, false);
    f("positionOffsetPercentage", positionOffsetPercentage, 0.0f);
    f("scaleFactor", scaleFactor, 1.0f);
    f("childrenKeepScale", childrenKeepScale, false);
}

float ScaleAdapt::Factor() const {
    const float s = GetScale();
    // scaleFactor weakens or strengthens the departure from 1, and scaleUp false mirrors it around
    // 1. With s = 1.333 and scaleFactor 0.5, f is 1.167, or 0.833 when mirrored.
    float f = scaleFactor == 1.0f ? s : (s - 1.0f) * scaleFactor + 1.0f;
    if (!scaleUp) f = 2.0f - f;
    return f;
}

void ScaleAdapt::Remember() {
    scale_ = transform().localScale();
    local_ = transform().localPosition();
    children_.clear();
    for (int i = 0; i < transform().childCount(); ++i) {
        Transform* child = transform().GetChild(i);
        // Held by handle because a child may be gone by the time a later Apply runs.
        children_.emplace_back(child, child->localScale());
    }
}

void ScaleAdapt::Apply() {
    const float f = Factor();
    const Vec3 scale(scale_.x * f, onlyWidth ? scale_.y : scale_.y * f, 1.0f);
    transform().setLocalScale(scale);
    // The offset follows f even when onlyWidth leaves the height alone. With scale 1, percentage
    // 0.5, f = 1.333 and a short side of 1080 pixels, it is about 1.8.
    const float offset = scale_.y * positionOffsetPercentage * (f - 1.0f) * GetScreenSize().y;
    transform().setLocalPosition(Vec3(local_.x, local_.y + offset, local_.z));
    if (!childrenKeepScale) return;
    // Dividing by the new parent scale makes parent times child equal the child's remembered
    // scale: a child of 1 under a parent of 1.333 becomes 0.75.
    for (auto& [child, original] : children_)
        if (Transform* c = child.Get()) c->setLocalScale(Vec3(original.x / scale.x, original.y / scale.y, 1.0f));
}

// ---- Safe area

Vec4 SafeAreaHandler::area() { return Screen::Current().safeArea; }

Vec4 SafeAreaHandler::anchorsNormalized() {
    const Vec4 a = area();
    const float w = static_cast<float>(Screen::Current().width);
    const float left = w > 0.0f ? a.x / w : 0.0f;
    return {left, 0.0f, 1.0f - left, 1.0f};
}

void SafeAreaHandler::Apply(RectTransform& rt) {
    const Vec4 n = anchorsNormalized();
    rt.anchorMin = Vec2(n.x, n.y);
    rt.anchorMax = Vec2(n.z, n.w);
}

void SafeAreaRectTransform::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("canvas", canvas);
    f("ignoreY", ignoreY, false);
    f("rectTransform", rectTransform);
    f("lastOrientation", lastOrientation, EScreenOrientation::LandscapeLeft);
    f("lastResolution", lastResolution, Vec2(0.0f));
    f("lastSafeArea", lastSafeArea, Vec4(0.0f));
}

void SafeAreaRectTransform::Created() {
    rectTransform = GetComponent<RectTransform>();
    const Screen& s = Screen::Current();
    // The values Describe filled in are replaced here, so EveryFrame compares against the real
    // screen. A square screen counts as landscape.
    lastOrientation = s.width >= s.height ? EScreenOrientation::LandscapeLeft : EScreenOrientation::Portrait;
    lastResolution = ScreenPixels();
    lastSafeArea = s.safeArea;
    ApplySafeArea();
}

void SafeAreaRectTransform::EveryFrame() {
    const Screen& s = Screen::Current();
    const EScreenOrientation orientation =
        s.width >= s.height ? EScreenOrientation::LandscapeLeft : EScreenOrientation::Portrait;
    // Every difference is recorded before anything is applied, so several changes in one frame
    // cost a single ApplySafeArea.
    bool changed = false;
    if (orientation != lastOrientation) {
        lastOrientation = orientation;
        changed = true;
    }
    if (s.safeArea != lastSafeArea) {
        lastSafeArea = s.safeArea;
        changed = true;
    }
    if (ScreenPixels() != lastResolution) {
        lastResolution = ScreenPixels();
        changed = true;
    }
    if (changed) ApplySafeArea();
}

void SafeAreaRectTransform::ApplySafeArea() {
    RectTransform* rt = rectTransform.Get();
    if (!rt) return;
    const Vec4 safe = Screen::Current().safeArea;
    // The canvas covers the whole screen, so its size in pixels is the screen's.
    const Vec2 px = ScreenPixels();
    if (px.x <= 0.0f || px.y <= 0.0f) return;
    // ignoreY releases only the bottom edge; the top anchor below still follows the safe area. On
    // a 2000 pixel wide screen, a safe area starting at 100 and 1800 wide gives anchors 0.05 and
    // 0.95.
    rt->anchorMin = Vec2(safe.x / px.x, ignoreY ? 0.0f : safe.y / px.y);
    rt->anchorMax = Vec2((safe.x + safe.z) / px.x, (safe.y + safe.w) / px.y);
}

}  // namespace Zelvo::Game

namespace Zelvo::Game {

void FitInsideParent::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("margin", margin, 0.0f);
}

void FitInsideParent::EveryFrame() {
    const RectTransform* rt = GetComponent<RectTransform>();
    if (!rt) return;
    const UiRect own = rt->Rect(), parent = rt->ParentRect();
    if (own.w <= 0.0f || own.h <= 0.0f) return;
    // The tighter direction decides: 1000 x 600 in a 900 x 600 parent with margin 20 gives
    // min(0.86, 0.933) = 0.86. The lower bound keeps the scale positive when the margins use up
    // the parent.
    const float s = std::clamp(std::min((parent.w - 2.0f * margin) / own.w, (parent.h - 2.0f * margin) / own.h), 0.01f, 1.0f);
    if (transform().localScale() != Vec3(s, s, 1.0f)) transform().setLocalScale(Vec3(s, s, 1.0f));
}

}  // namespace Zelvo::Game
