/*
 * Hands out copies of a hidden template slice and keeps count of those still on the stand. A tap
 * only plays the animation; Spawn, PlayAudio and Cleanup are registered by name so that they can
 * be called from outside the code. The list slices_ runs from oldest to newest, and a slice leaves
 * it by being destroyed, by making room for a new one or by being touched by the player.
 */
#include "venues/cafe/CakeDispenser.h"

#include <algorithm>

#include "audio/AudioPlayer.h"

namespace Zelvo::Game {

using namespace Platform;
using Core::InputManager;
using Core::PhysicsObject;

ZELVO_REGISTER(CakeDispenser)
ZELVO_REGISTER(CakeCleanup)

void CakeDispenser::Describe(Fields& f) {
    InputBehaviour::Describe(f);
    f("sliceObject", sliceObject);
    f("spawnForce", spawnForce, Vec2(0.0f));
    f("spawnForceMin", spawnForceMin, Vec2(0.0f));
    f("spawnForceMax", spawnForceMax, Vec2(0.0f));
    f("maxDispsend", maxDispsend, 10);
    f("audioClip", audioClip);
    f.method("Spawn", &CakeDispenser::Spawn);
    f.method("PlayAudio", &CakeDispenser::PlayAudio);
    f.method("Cleanup", &CakeDispenser::Cleanup);
}

void CakeDispenser::Created() {
    animation_.Reset(GetComponent<Animation>());
    collider_.Reset(GetComponent<Collider2D>());
    if (PhysicsObject* t = sliceObject.Get()) t->sceneObject().SetActive(false);
    slices_.reserve(static_cast<size_t>(std::max(maxDispsend, 0)));
}

void CakeDispenser::OnTouchDown() {
    // A tap during the animation is ignored and not queued.
    if (Animation* a = animation_.Get(); a && !a->isPlaying()) a->Play();
}

void CakeDispenser::Spawn() {
    PhysicsObject* tpl = sliceObject.Get();
    if (!tpl) return;
    // Slices eaten or otherwise gone no longer count.
    std::erase_if(slices_, [](const Handle<Transform>& h) { return !h; });
    // A limit of zero or less means no limit. With a limit of 10 and 10 slices out, the oldest is
    // destroyed, so the count is 10 again after this spawn.
    if (maxDispsend > 0 && static_cast<int>(slices_.size()) >= maxDispsend) {
        if (Transform* oldest = slices_.front().Get()) world().Destroy(oldest->sceneObject());
        slices_.erase(slices_.begin());
    }
    const Vec3 at = tpl->transform().position();
    SceneObject& clone = world().Instantiate(tpl->sceneObject(), transform().root());
    clone.transform().setPosition(at);
    clone.transform().setRotation(Quat(1.0f, 0.0f, 0.0f, 0.0f));
    // The template was switched off when the dispenser was created, so the copy is switched on
    // before its physics is woken and pushed.
    clone.SetActive(true);
    auto* physics = clone.GetComponent<PhysicsObject>();
    slice_.Reset(physics);
    if (physics) {
        physics->Wakeup(true, false);
        Random& r = world().random();
        physics->AddForce(Vec2(r.Range(spawnForceMin.x, spawnForceMax.x), r.Range(spawnForceMin.y, spawnForceMax.y)),
                          ForceMode2D::Impulse);
    }
    // Added at the end, which keeps the oldest slice at the front for the limit above.
    slices_.emplace_back(&clone.transform());
}

void CakeDispenser::PlayAudio() {
    if (audioClip) Core::AudioPlayer::Play(audioClip, 0.0f, 1.0f, 1.0f);
}

void CakeDispenser::EveryFrame() {
    if (!InputManager::TouchDown()) return;
    // A slice under the touch has been taken by the player: it is no longer the stand's.
    std::erase_if(slices_, [](const Handle<Transform>& h) {
        Transform* t = h.Get();
        return t && InputManager::IsObjectHit(&t->sceneObject());
    });
}

void CakeDispenser::Cleanup() {
    for (const auto& h : slices_)
        if (Transform* t = h.Get()) world().Destroy(t->sceneObject());
    slices_.clear();
}

void CakeCleanup::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("cakes", cakes);
    f.method("Cleanup", &CakeCleanup::Cleanup);
}

// Clears several dispensers with one call, skipping entries whose dispenser is gone.
void CakeCleanup::Cleanup() {
    for (const auto& h : cakes)
        if (CakeDispenser* c = h.Get()) c->Cleanup();
}

}  // namespace Zelvo::Game
