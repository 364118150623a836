/*
 * Builds a grid of tiles once, then slides it sideways while rotate is set and wraps tiles that
 * reach the edge round to the other side. A tile's height and scale come from its position through
 * one shared curve, which gives the flat grid its round look. EveryFrame moves and wraps first and
 * calls UpdateBalls last, so scales and stars follow the final positions. A star starts when its
 * object is switched on and later switches itself off, ready for the next pass.
 */
#include "venues/studio/TileBall.h"

#include <algorithm>
#include <cmath>

#include "foundation/ExtensionMethods.h"

namespace Zelvo::Game {

using namespace Zelvo::Platform;

ZELVO_REGISTER(DiscoStar)
ZELVO_REGISTER(DiscoBall)

// ---- DiscoCurve ---------------------------------------------------------------------------------

float DiscoCurve::Evaluate(float t) const {
    if (keys.empty()) return 0.0f;
    if (t <= keys.front().x) return keys.front().y;
    if (t >= keys.back().x) return keys.back().y;
    // Finds the first key at or after t, which needs the keys in ascending x.
    size_t i = 1;
    while (i + 1 < keys.size() && keys[i].x < t) ++i;
    const Vec2 a = keys[i - 1], b = keys[i];
    const float span = b.x - a.x;
    if (span <= 0.0f) return b.y;
    // Tangents through the neighbouring keys (flat at the ends), as slopes.
    auto slope = [&](size_t k) {
        if (k == 0 || k + 1 >= keys.size()) return 0.0f;
        const float dx = keys[k + 1].x - keys[k - 1].x;
        return dx > 0.0f ? (keys[k + 1].y - keys[k - 1].y) / dx : 0.0f;
    };
    const float u = (t - a.x) / span, u2 = u * u, u3 = u2 * u;
    // Cubic Hermite form; slopes are multiplied by span because u runs from 0 to 1 over the
    // segment. The result can pass the keys' values, so callers clamp where it matters: keys (0,
    // 0), (0.5, 1), (1, 1) at 0.75 give 0.5 + 0.0625 + 0.5 = 1.0625.
    return (2 * u3 - 3 * u2 + 1) * a.y + (u3 - 2 * u2 + u) * span * slope(i - 1) + (-2 * u3 + 3 * u2) * b.y +
           (u3 - u2) * span * slope(i);
}

// ---- DiscoStar ----------------------------------------------------------------------------------

void DiscoStar::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("duration", duration, 0.25f);
    f("startScale", startScale, 0.25f);
    f("endScale", endScale, 1.0f);
    f("timer", timer, 0.0f);
    f("first", first, true);
}

void DiscoStar::Enabled() {
    if (first) {
        first = false;
        return;
    }
    Transform& t = transform();
    // The star is reused, so tweens and rotation left from its last run are cleared first.
    Tweens::Kill(t);
    t.setLocalRotation(Quat(1.0f, 0.0f, 0.0f, 0.0f));
    const float size = endScale * ExtensionMethods::Random(Vec2(0.5f, 1.25f));
    const float turn = static_cast<float>(world().random().Range(45, 180));
    Tweens::ScaleLocal(t, size, duration).SetEase(Ease::InOutSine);
    Tweens::RotateLocal(t, Vec3(0.0f, 0.0f, turn), duration, RotateMode::AsGiven).SetEase(Ease::InOutSine);
    // Delayed until the growth is done. With duration 0.25 the star grows until 0.25 s, shrinks
    // until 0.5 s and is switched off by EveryFrame at 0.75 s.
    Tweens::ScaleLocal(t, 0.0f, duration).SetDelay(duration).SetEase(Ease::InOutSine);
    timer = 0.0f;
}

void DiscoStar::EveryFrame() {
    timer += GameTime().deltaTime;
    if (timer >= 3.0f * duration) sceneObject().SetActive(false);
}

// ---- DiscoBall ----------------------------------------------------------------------------------

void DiscoBall::Describe(Fields& f) {
    InputBehaviour::Describe(f);
    f("onStateChange", onStateChange);
    f("parent", parent);
    f("colorQueue", colorQueue);
    f("imageTemplate", imageTemplate);
    f("starTemplate", starTemplate);
    f("itemSize", itemSize, 0.2f);
    f("numRows", numRows, 4);
    f("numColumns", numColumns, 4);
    f("moveSpeed", moveSpeed, 100.0f);
    f("curve", curve);
    f("endWidth", endWidth, 200.0f);
    f("endDistortion", endDistortion, Vec3(1.0f));
    f("endScale", endScale, 1.0f);
    f("heightOffset", heightOffset, 10.0f);
    f("speedScale", speedScale, 1.0f);
    f("rotate", rotate, false);
    f.method("SetRotate", &DiscoBall::SetRotate);
}

void DiscoBall::Created() {
    speedScale = 1.0f;
    endWidthInv = endWidth != 0.0f ? 1.0f / endWidth : 0.0f;
    if (!parent) parent.Reset(&transform());
}

void DiscoBall::FirstFrame() { Build(); }

void DiscoBall::Build() {
    if (built_) return;
    // Set before the check below, so a ball without template or parent warns once and is not tried
    // again.
    built_ = true;
    Transform* under = parent.Get();
    SpriteRenderer* tile = imageTemplate.Get();
    if (!under || !tile) {
        Log::Warning("DiscoBall has no tile template or parent: " + sceneObject().Path());
        return;
    }
    SpriteRenderer* star = starTemplate.Get();
    items_.reserve(static_cast<size_t>(4 * std::max(0, numRows) * std::max(0, numColumns)));
    for (int i = -numColumns; i < numColumns; ++i) {
        for (int j = -numRows; j < numRows; ++j) {
            SceneObject& o = world().Instantiate(tile->sceneObject(), under);
            o.name = "Tile";
            Transform& t = o.transform();
            Vec3 p(itemSize * static_cast<float>(i), itemSize * static_cast<float>(j), 0.0f);
            // Compared with 0 because i % 2 is -1 for negative odd columns. The raised y is what
            // goes into startY, from which EveryFrame works out the height.
            if (i % 2 != 0) p.y += itemSize * 0.5f;
            t.setLocalPosition(p);
            o.SetActive(true);
            if (auto* r = o.GetComponent<SpriteRenderer>()) r->color = colorQueue.Fetch();
            Tile entry{Handle<Transform>(&t), p.y, {}};
            if (star) {
                SceneObject& s = world().Instantiate(star->sceneObject(), &t);
                s.name = "Star";
                s.transform().setLocalPosition(Vec3(0.0f));
                s.SetActive(true);  // its first enable does nothing
                s.SetActive(false);
                entry.star.Reset(&s);
            }
            items_.push_back(std::move(entry));
        }
    }
    UpdateBalls();
}

void DiscoBall::EveryFrame() {
    if (!rotate || items_.empty()) return;
    const float step = moveSpeed * speedScale * GameTime().deltaTime;
    for (size_t k = 0; k < items_.size(); ++k) {
        Transform* t = items_[k].transform.Get();
        if (!t) continue;
        const Vec3 p = t->localPosition();
        const float b = std::clamp(curve.Evaluate(std::min(std::abs(p.x * endWidthInv), 1.0f)), 0.0f, 1.0f);
        // Height is counted from startY and not from the present y, so it does not add up over the
        // frames: with b 0.5 and heightOffset 10 the tile sits 5 above its start.
        const Vec3 moved(p.x + step, items_[k].startY + heightOffset * b, p.z);
        t->setLocalPosition(moved);
        if (moved.x <= endWidth) endItems_.push_back(k);
    }
    if (!endItems_.empty()) {
        std::vector<Transform*> due;
        // Pointers are taken before the sort, which reorders items_ and makes the indices useless.
        for (size_t k : endItems_) due.push_back(items_[k].transform.Get());
        endItems_.clear();
        auto x = [](const Tile& tile) { return tile.transform ? tile.transform->localPosition().x : -INFINITY; };
        std::sort(items_.begin(), items_.end(), [&](const Tile& a, const Tile& b) { return x(a) > x(b); });
        // Read once, so tiles of one column that wrap together land on the same x: with the
        // right-most at 0.38 and itemSize 0.2 they go to 0.58.
        const float right = x(items_.front());
        for (Transform* t : due) {
            const Vec3 p = t->localPosition();
            t->setLocalPosition(Vec3(right + itemSize, p.y, 0.0f));
        }
    }
    UpdateBalls();
}

void DiscoBall::UpdateBalls() {
    const float width = endWidth != 0.0f ? endWidth : 1.0f;
    for (const Tile& tile : items_) {
        Transform* t = tile.transform.Get();
        if (!t) continue;
        const Vec3 p = t->localPosition();
        const float cx = curve.Evaluate(std::min(std::abs(p.x / width), 1.0f));
        const float cy = curve.Evaluate(std::min(std::abs(p.y / width), 1.0f));
        // s brings in the distortion from both directions, f the shrinking from x alone. Example:
        // cx 1, cy 0, endScale 0.5 and endDistortion.x 0.5 give s 0.5 and f 0.5, so the x scale is
        // 0.75 * 0.5 = 0.375.
        const float s = std::clamp((cx + cy) * 0.5f, 0.0f, 1.0f);
        const float f = 1.0f + (endScale - 1.0f) * std::clamp(cx, 0.0f, 1.0f);
        t->setLocalScale(Vec3((1.0f + (endDistortion.x - 1.0f) * s) * f, (1.0f + (endDistortion.y - 1.0f) * s) * f, 1.0f));
        // A tile can stay in the band for several frames; the activeSelf test keeps a running star
        // from being started again.
        if (p.x >= 0.75f && p.x <= 0.85f && cy <= 0.5f)
            if (SceneObject* star = tile.star.Get(); star && !star->activeSelf()) star->SetActive(true);
    }
}

void DiscoBall::OnTouchDown() { SetRotate(!rotate); }

// Listeners are told even when the value is unchanged, and find rotate already set.
void DiscoBall::SetRotate(bool value) {
    rotate = value;
    onStateChange.Invoke(rotate);
}

}  // namespace Zelvo::Game
