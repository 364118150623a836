/*
 * Runs a machine that hands out stickers and the goods they are stuck on. A touch on the machine
 * plays its animation; the lights and the new sticker come from two methods registered by name. A
 * sticker is a copy of a hidden template that slides out, can then be peeled off and dragged, and
 * on release either joins a target under it or is destroyed. Once attached it loses its behaviour
 * and collider and is just a picture under the target. The target counts its stickers, switches
 * itself off when full, and is emptied when its good is refilled.
 */
#include "venues/supermarket/Stickers.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "audio/AudioPlayer.h"
#include "platform/physics/Physics.h"
#include "platform/render/Sprite.h"
#include "platform/tween/Tween.h"

namespace Zelvo::Game {

using namespace Zelvo::Platform;
using Core::AudioPlayer;
using Core::EAudio;

ZELVO_REGISTER(MachineScale)
ZELVO_REGISTER(Sticker)
ZELVO_REGISTER(StickerTarget)
ZELVO_REGISTER(StickerObject)

// ---- MachineScale -------------------------------------------------------------------------------

void MachineScale::Describe(Fields& f) {
    InputBehaviour::Describe(f);
    f("animation", animation);
    f("stickerSource", stickerSource);
    f("lights", lights);
    f("showLightsCountRange", showLightsCountRange, Vec2(0.25f, 0.75f));
    f("showLightDurationRange", showLightDurationRange, Vec2(0.5f, 1.0f));
    f("showLightDelayRange", showLightDelayRange, Vec2(0.05f, 0.1f));
    f("showLightRotationRange", showLightRotationRange, Vec2(30.0f, 120.0f));
    f("stickerPoofVFX", stickerPoofVFX);
    f("sticker", sticker);
    f("lightIndices", lightIndices);
    // StartSequence does not call these two; they are reached through the registered names, so the
    // strings must stay as they are.
    f.method("ShowLights", &MachineScale::ShowLights);
    f.method("ShowSticker", &MachineScale::ShowSticker);
}

void MachineScale::Created() {
    if (!animation) animation.Reset(GetComponent<Animation>());
    // The template stays hidden; ShowSticker copies it and only the copy is shown.
    if (Sticker* source = stickerSource.Get()) source->sceneObject().SetActive(false);
    lightIndices.clear();
}

void MachineScale::Enabled() {
    for (const auto& light : lights)
        if (light) light->sceneObject().SetActive(false);
}

void MachineScale::OnTouchDown() {
    const Sticker* current = sticker.Get();
    // A sticker still sliding out blocks a new run. Once it has been attached its component is
    // gone, the handle is empty, and the machine is free again.
    if (!current || current->isReady()) StartSequence();
}

void MachineScale::StartSequence() {
    Animation* a = animation.Get();
    if (a && a->isPlaying()) return;
    // A sticker that was peeled off is left alone here, even while it is being dragged;
    // ShowSticker later points the handle at the new one.
    if (Sticker* current = sticker.Get(); current && !current->hasMoved()) {
        // Shown and never peeled off: it goes in a puff, and a new one comes out.
        if (ParticleSystem* poof = stickerPoofVFX.Get()) {
            poof->transform().setPosition(current->transform().position());
            poof->Play();
        }
        world().Destroy(current->sceneObject());
        sticker.Reset();
    }
    if (a) a->Play();
}

int MachineScale::LightCount(float r) const {
    const float share = showLightsCountRange.x + (showLightsCountRange.y - showLightsCountRange.x) * r;
    return static_cast<int>(std::ceil(share * static_cast<float>(lights.size())));
}

void MachineScale::FillLightIndicies() {
    lightIndices.clear();
    for (int i = 0; i < static_cast<int>(lights.size()); ++i) lightIndices.push_back(i);
}

void MachineScale::ShowLights() { StartRoutine(ShowLightsRoutine()); }

Routine MachineScale::ShowLightsRoutine() {
    AudioPlayer::Play(EAudio::StoreStickerShow);
    const int count = LightCount(world().random().Value());
    for (int i = 0; i < count && !lights.empty(); ++i) {
        // Indices are drawn without putting them back, and leftovers carry over to the next show.
        // With four lights and three drawn, the next show starts with the fourth before the list
        // is refilled, so all take their turn.
        if (lightIndices.empty()) FillLightIndicies();
        const int pick = world().random().Range(0, static_cast<int>(lightIndices.size()));
        const int index = lightIndices[static_cast<size_t>(pick)];
        lightIndices.erase(lightIndices.begin() + pick);
        const float duration = world().random().Range(showLightDurationRange.x, showLightDurationRange.y);
        // Each light runs in its own routine, so the next can come on while this one still burns.
        StartRoutine(ShowLightRoutine(lights[static_cast<size_t>(index)], duration));
        co_await Seconds(world().random().Range(showLightDelayRange.x, showLightDelayRange.y));
    }
}

Routine MachineScale::ShowLightRoutine(Handle<Transform> light, float duration) {
    if (Transform* t = light.Get()) t->sceneObject().SetActive(true);
    // The light may be destroyed during the wait, which is why the handle is read again
    // afterwards.
    co_await Seconds(duration);
    if (Transform* t = light.Get()) t->sceneObject().SetActive(false);
}

// The copy starts at the template's place under the same parent, which Show relies on for its
// slide. It is inactive like the template until Show switches it on.
void MachineScale::ShowSticker() {
    Sticker* source = stickerSource.Get();
    if (!source) return;
    Transform& from = source->transform();
    SceneObject& copy = world().Instantiate(source->sceneObject(), from.parent());
    copy.transform().setPosition(from.position());
    copy.transform().setRotation(Quat(1.0f, 0.0f, 0.0f, 0.0f));
    Sticker* shown = copy.GetComponent<Sticker>();
    sticker.Reset(shown);
    if (shown) shown->Show();
}

// ---- Sticker ------------------------------------------------------------------------------------

void Sticker::Describe(Fields& f) {
    SelectableContent::Describe(f);
    f("showTime", showTime, 1.0f);
    f("showDistance", showDistance, 1.0f);
    f("showType", showType, Ease::Unset);
    f("border", border);
    f("renderer", renderer);
    f("isReady", isReady_, false);
    f("hasMoved", hasMoved_, false);
}

void Sticker::Created() {
    SelectableContent::Created();
    if (!renderer) renderer.Reset(sceneObject().GetComponentInChildren<SpriteRenderer>(true));
    if (SceneObject* b = border.Get()) b->SetActive(false);
}

void Sticker::Show() {
    sceneObject().SetActive(true);
    // The slide goes down in the parent's space: from local y = 2 with a distance of 1 it ends at
    // 1. Until the tween completes, `isReady_` is false and touch, drag and release do nothing.
    const Vec3 to = transform().localPosition() - Vec3(0.0f, showDistance, 0.0f);
    Handle<Sticker> self(this);
    Tweens::MoveLocal(transform(), to, showTime).SetEase(showType).OnComplete([self] {
        if (Sticker* s = self.Get()) s->isReady_ = true;
    });
}

void Sticker::Remove(bool) { world().Destroy(sceneObject()); }

void Sticker::OnTouch() {
    if (!isReady_) return;
    // From here on StartSequence no longer treats this sticker as unused and will not destroy it.
    hasMoved_ = true;
    if (SceneObject* b = border.Get()) b->SetActive(true);
    Transform& t = transform();
    // Leaves the machine's branch for the root of the tree, so the sticker no longer follows the
    // machine.
    if (Transform* root = t.root(); root && root != &t) t.SetParent(root, true);
    t.setPosition(t.position() + Vec3(0.0f, kPeelLift, 0.0f));
    // Lifts the clipping, so the sticker is visible wherever it is dragged.
    if (SpriteRenderer* r = renderer.Get()) r->maskInteraction = ESpriteMaskInteraction::None;
}

void Sticker::OnTouchDrag(Vec2 delta) {
    if (!isReady_) return;
    transform().setPosition(transform().position() + Vec3(delta, 0.0f));
}

// Looks for a target under the sticker's bounding box, taken without rotation. The buffer holds
// two colliders, so at most two are examined, and the first enabled target with room wins.
void Sticker::OnTouchLeave(bool) {
    if (!isReady_) return;  // still sliding out: it stays where it is
    const Collider2D* own = collider();
    StickerTarget* target = nullptr;
    if (own) {
        // One buffer serves every sticker's overlap query.
        static std::array<Collider2D*, 2> hits;
        const Bounds b = own->bounds();
        const int n = Physics2D::OverlapBox(Vec2(b.center), Vec2(b.Size()), 0.0f, hits, QueryFilter(kTargetMask));
        for (int i = 0; i < n && !target; ++i) {
            const Collider2D* c = hits[static_cast<size_t>(i)];
            // The machine's own collider can lie under the sticker and would give no place to
            // stick to.
            if (!c || c->sceneObject().GetComponent<MachineScale>()) continue;
            for (StickerTarget* t : c->sceneObject().GetComponentsInChildren<StickerTarget>())
                if (t->enabled() && !t->IsFull()) {
                    target = t;
                    break;
                }
        }
    }
    if (!target) {
        Remove(true);
        return;
    }
    // Has to come before the destruction below, because it moves and turns this sticker's
    // transform.
    target->Attach(*this);
    // From now on a plain picture on the good, clipped to its shape.
    if (SpriteRenderer* r = renderer.Get()) r->maskInteraction = ESpriteMaskInteraction::VisibleInsideMask;
    if (SceneObject* b = border.Get()) world().Destroy(*b);
    if (Collider2D* c = GetComponent<Collider2D>()) world().Destroy(*c);
    // Destroys only the behaviour, not the scene object, so the picture stays as the target's
    // child. The machine's handle to it becomes empty.
    world().Destroy(*this);
    AudioPlayer::Play(EAudio::StoreStickerApply);
}

// ---- StickerTarget ------------------------------------------------------------------------------

void StickerTarget::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("mask", mask);
    f("numAttached", numAttached, 0);
}

void StickerTarget::Created() {
    if (!mask) mask.Reset(GetComponent<SpriteMask>());
}

void StickerTarget::Attach(Sticker& sticker) {
    const Vec3 at = sticker.transform().position();
    Vec2 point(at);
    if (const SpriteMask* m = mask.Get(); m && m->sprite) {
        Bounds box = m->sprite->bounds();
        box.center += transform().position();
        // Pulls the centre back onto the picture: with sprite bounds from -1 to 1 and the target
        // at x = 5, a drop at 6.7 lands at 6. Without a mask sprite the drop point is kept.
        point = glm::clamp(point, Vec2(box.Min()), Vec2(box.Max()));
    }
    Transform& t = sticker.transform();
    t.SetParent(&transform(), true);
    // Takes the target's depth, which also undoes any depth the sticker had while dragged.
    t.setPosition(Vec3(point, transform().position().z));
    const int degrees = world().random().Range(-180, 180);
    t.setLocalEulerAngles(Vec3(0.0f, 0.0f, static_cast<float>(degrees)));
    ++numAttached;
    // A disabled target is passed over by the search in OnTouchLeave until Cleanup enables it
    // again.
    if (IsFull()) setEnabled(false);
}

// Destroys every child, so nothing but stickers may be placed under a target. Counting down keeps
// the remaining indices valid even if a child drops out at once.
void StickerTarget::Cleanup() {
    const Transform& t = transform();
    for (int i = t.childCount() - 1; i >= 0; --i) world().Destroy(t.GetChild(i)->sceneObject());
    numAttached = 0;
    setEnabled(true);
}

// ---- StickerObject ------------------------------------------------------------------------------

void StickerObject::Describe(Fields& f) {
    ObjectGroupItemRefill::Describe(f);
    f("stickerTarget", stickerTarget);
}

void StickerObject::Created() {
    if (!stickerTarget) stickerTarget.Reset(sceneObject().GetComponentInChildren<StickerTarget>(true));
    // Without a target there is nothing to clean on refill, so the component removes itself and
    // leaves the good in place.
    if (!stickerTarget) world().Destroy(*this);
}

// A refilled good comes back bare and can take stickers again, even if its target was full.
void StickerObject::OnRefill() {
    if (StickerTarget* t = stickerTarget.Get()) t->Cleanup();
}

}  // namespace Zelvo::Game
