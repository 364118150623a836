/*
 * Small components that change a sprite's picture, colour, sorting or size. Some note the starting
 * values when created, so that these can be put back later; those notes must be taken before the
 * first change. Others apply their setting once and then destroy themselves. References are looked
 * up at each use, and a missing renderer or target means nothing is done.
 */
#include "sprites/SpriteHelpers.h"

#include <algorithm>

#include "sprites/SpriteSwitcherUtil.h"

namespace Zelvo::Core {

using namespace Zelvo::Platform;

ZELVO_REGISTER(SpriteSwap)
ZELVO_REGISTER(SpriteSelectChange)
ZELVO_REGISTER(SpriteLayerChanger)
ZELVO_REGISTER(SpriteAlphaTransition)
ZELVO_REGISTER(SpriteForcer)
ZELVO_REGISTER(SpriteMaskInteractionChange)
ZELVO_REGISTER(SpriteTileResize)
ZELVO_REGISTER(ColorChanger)

// ---- SpriteSwap

void SpriteSwap::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("startSprite", startSprite);
    f("sprite", sprite);
    f("renderer", renderer);
    f("collider", collider);
    f.method("Swap", &SpriteSwap::Swap);
}

void SpriteSwap::SetUp() {
    // Runs once, before the first swap. Were startSprite read after a swap, the swapped picture
    // would be taken for the starting one. References already set are kept.
    if (setUp_) return;
    setUp_ = true;
    if (!renderer) renderer.Reset(sceneObject().GetComponent<SpriteRenderer>());
    if (!collider) collider.Reset(sceneObject().GetComponent<BoxCollider2D>());
    if (!startSprite && renderer) startSprite = renderer->sprite;
}

void SpriteSwap::Swap(bool toStart) {
    SetUp();
    // Stopping the waiting routine makes the last call win when several come close together.
    pending_.Stop();
    pending_ = StartRoutine(SwapRoutine(toStart));
}

Routine SpriteSwap::SwapRoutine(bool toStart) {
    co_await NextFrame();
    co_await NextFrame();
    // Looked up after the wait, as the renderer may have gone in those two frames.
    SpriteRenderer* r = renderer.Get();
    if (!r) co_return;
    r->sprite = toStart ? startSprite : sprite;
    // The collider follows the new picture: bounds 2 x 3 centred at (0, 1.5) give that size and
    // offset. With no sprite it keeps its old shape.
    if (BoxCollider2D* c = collider.Get(); c && r->sprite) {
        const Bounds b = r->sprite->bounds();
        c->setSize(Vec2(b.Size().x, b.Size().y));
        c->setOffset(Vec2(b.center.x, b.center.y));
    }
}

// ---- SpriteSelectChange

void SpriteSelectChange::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("autoFillGroups", autoFillGroups, false);
    f("groups", groups);
    f("renderers", renderers);
    f("layer", layer);
    f("order", order, 1);
}

void SpriteSelectChange::Created() {
    if (autoFillGroups) {
        groups.clear();
        if (auto* g = sceneObject().GetComponent<SortingGroup>()) groups.emplace_back(g);
    }
    // The first group speaks for the whole list: its layer and order become the starting ones, and
    // if it is missing the list is emptied so that Apply turns to the renderers.
    if (!groups.empty() && groups.front()) {
        startLayer = groups.front()->sortingLayerName;
        startOrder = groups.front()->sortingOrder;
    } else {
        groups.clear();
        if (renderers.empty())
            if (auto* r = sceneObject().GetComponent<SpriteRenderer>()) renderers.emplace_back(r);
        if (!renderers.empty() && renderers.front()) {
            startLayer = renderers.front()->sortingLayerName;
            startOrder = renderers.front()->sortingOrder;
        }
    }
    if (layer.empty()) layer = "Default";
}

void SpriteSelectChange::Apply(const std::string& layerName, int sortingOrder) {
    // Groups take precedence; while there are any entries, the renderers are left alone.
    if (!groups.empty()) {
        for (auto& g : groups)
            if (g) {
                g->sortingLayerName = layerName;
                g->sortingOrder = sortingOrder;
            }
        return;
    }
    for (auto& r : renderers)
        if (r) {
            r->sortingLayerName = layerName;
            r->sortingOrder = sortingOrder;
        }
}

// ---- SpriteLayerChanger

void SpriteLayerChanger::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("renderers", renderers);
    f("layerName", layerName);
}

void SpriteLayerChanger::Created() {
    startLayers.clear();
    // A missing renderer gets an entry too, so that both lists keep matching indices.
    for (auto& r : renderers) startLayers.push_back(r ? r->sortingLayerName : std::string("Default"));
}

void SpriteLayerChanger::ChangeState(bool isOn) {
    if (isOn) {
        if (renderers.empty() || !renderers.front()) return;
        for (auto& r : renderers)
            if (r) r->sortingLayerName = layerName;
        return;
    }
    // Bounded by both lists, since renderers may have changed length since the names were noted.
    for (size_t i = 0; i < renderers.size() && i < startLayers.size(); ++i)
        if (renderers[i]) renderers[i]->sortingLayerName = startLayers[i];
}

// ---- SpriteAlphaTransition

void SpriteAlphaTransition::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("renderer", renderer);
    f("easeType", easeType, Ease::Linear);
}

void SpriteAlphaTransition::Perform(float /*from*/, float to, float duration) {
    SpriteRenderer* r = renderer.Get();
    if (!r) return;
    // Ends earlier tweens on this renderer, so that two fades do not both write its colour.
    Tweens::Kill(*r);
    Tweens::FadeTo(*r, &SpriteRenderer::color, to, duration).SetEase(easeType);
}

// ---- SpriteForcer

void SpriteForcer::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("resolver", resolver);
    f("category", category);
    f("label", label);
}

void SpriteForcer::Enabled() {
    if (SpriteResolver* r = resolver.Get())
        if (r->GetCategory() != category || r->GetLabel() != label) UpdateLabel(*r, label, category);
    // Runs whether or not the label needed changing, so the check is made at the first enabling
    // and not again.
    world().Destroy(*this);
}

// ---- SpriteMaskInteractionChange

void SpriteMaskInteractionChange::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("maskInteraction", maskInteraction, ESpriteMaskInteraction::None);
}

void SpriteMaskInteractionChange::Created() {
    for (SpriteRenderer* r : sceneObject().GetComponentsInChildren<SpriteRenderer>(false))
        r->maskInteraction = maskInteraction;
    // One pass is all: renderers added below this object later keep their own setting.
    world().Destroy(*this);
}

// ---- SpriteTileResize

void SpriteTileResize::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("target", target);
    f("isDynamic", isDynamic, false);
    f("renderer", renderer);
}

void SpriteTileResize::Created() {
    if (!renderer) renderer.Reset(sceneObject().GetComponent<SpriteRenderer>());
    if (SpriteRenderer* r = renderer.Get()) {
        r->drawMode = ESpriteDrawMode::Tiled;
        r->tileMode = ESpriteTileMode::Continuous;
    }
}

void SpriteTileResize::Enabled() {
    if (!isDynamic) Resize();
}

void SpriteTileResize::AfterUpdate() {
    // Measured after the update, so movement made during it counts in the same frame. Without
    // isDynamic the size is set at each enabling instead.
    if (isDynamic) Resize();
}

void SpriteTileResize::Resize() {
    SpriteRenderer* r = renderer.Get();
    Transform* t = target.Get();
    if (!r || !t) return;
    // The height reaches from this object down to the target: y 5 and y 2 give 3. A target above
    // gives 0, never a negative size; the width is untouched.
    r->size.y = std::max(0.0f, transform().position().y - t->position().y);
}

// ---- ColorChanger

void ColorChanger::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("targetRenderer", targetRenderer);
    f("color", color, Color(1.0f));
}

void ColorChanger::Created() {
    // Switching off returns to this colour, not to one set on the renderer later.
    if (SpriteRenderer* r = targetRenderer.Get()) startColor = r->color;
}

void ColorChanger::ChangeState(bool isOn) {
    if (SpriteRenderer* r = targetRenderer.Get()) r->color = isOn ? color : startColor;
}

}  // namespace Zelvo::Core
