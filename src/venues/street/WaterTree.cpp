/*
 * Turns hits by water particles into regrown fruit. The handler passes hits on the named target to
 * AddWater, which switches on the group's hidden visuals at zero scale and gives each a delayed
 * tween up to full size. `growing_` counts the tweens still to finish; the last one clears
 * `isGrowing`, which until then makes AddWater ignore further hits.
 */
#include "venues/street/WaterTree.h"

#include "audio/AudioPlayer.h"
#include "platform/tween/Tween.h"

namespace Zelvo::Game {

using namespace Zelvo::Platform;
using Core::AudioPlayer;

ZELVO_REGISTER(WaterTreeHandler)
ZELVO_REGISTER(WaterTreeTarget)

namespace {
constexpr float kMinPitch = 0.9f, kMaxPitch = 1.1f;
}

void WaterTreeHandler::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("targetsName", targetsName, std::string("WaterTarget"));
}

void WaterTreeHandler::Created() { system.Reset(GetComponent<ParticleSystem>()); }

void WaterTreeHandler::OnParticleCollision(ParticleSystem&, SceneObject& hit) {
    if (hit.name != targetsName) return;
    if (WaterTreeTarget* target = hit.GetComponent<WaterTreeTarget>()) target->AddWater();
}

void WaterTreeTarget::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("group", group);
    f("showDelay", showDelay, 1.0f);
    f("showDuration", showDuration, 0.25f);
    f("showEaseType", showEaseType, Ease::Unset);
    f("delayPerItem", delayPerItem, 0.15f);
    f("delayReduction", delayReduction, 0.1f);
    f("audioClips", audioClips);
}

void WaterTreeTarget::Enabled() {
    if (Core::ObjectGroup* g = group.Get())
        g->ForEachHiddenVisual([](SceneObject& visual) { visual.transform().setLocalScale(Vec3(1.0f)); });
}

void WaterTreeTarget::AddWater() {
    Core::ObjectGroup* g = group.Get();
    if (isGrowing || !g || g->IsFull()) return;
    isGrowing = true;
    float delay = showDelay;
    std::vector<SceneObject*> hidden;
    // Gathered first, because switching a visual on during the walk would change which ones are
    // hidden.
    g->ForEachHiddenVisual([&](SceneObject& visual) { hidden.push_back(&visual); });
    // A tween may finish after the tree is gone; the handle then gives null and the callback does
    // nothing.
    Handle<WaterTreeTarget> self(this);
    for (SceneObject* visual : hidden) {
        Transform& t = visual->transform();
        t.setLocalScale(Vec3(0.0f));
        visual->SetActive(true);
        ++growing_;
        if (AudioClipRef clip = audioClips.Fetch(false))
            AudioPlayer::Play(clip, delay, world().random().Range(kMinPitch, kMaxPitch), 1.0f);
        Tweens::ScaleLocal(t, 1.0f, showDuration).SetDelay(delay).SetEase(showEaseType).OnComplete([self] {
            WaterTreeTarget* s = self.Get();
            if (!s) return;
            if (--s->growing_ <= 0) {
                s->growing_ = 0;
                s->isGrowing = false;
            }
        });
        // With the defaults each gap is a tenth shorter than the last (0.035, 0.0315 ...), so the
        // delay nears 1.35 seconds however many fruit are missing.
        delay = (delay + delayPerItem) * (1.0f - delayReduction);
    }
    // With nothing hidden, no tween will come to clear the flag, so it is cleared here.
    if (growing_ == 0) isGrowing = false;
}

}  // namespace Zelvo::Game
