/*
 * Drives one glass through a mix on the mixer's calls. On its first frame the glass registers
 * itself with the mixer; a run then calls Empty, RunVisuals, StopVisuals and Fill in that order.
 * RunVisuals sets hasVisuals_, without which Empty and Fill leave the mask alone. SmoothieResim
 * rebuilds the swirl when a filled glass is enabled again.
 */
#include "venues/cafe/Smoothie.h"

#include "items/ItemHoldable.h"
#include "venues/cafe/Mixer.h"

namespace Zelvo::Game {

using namespace Platform;

ZELVO_REGISTER(Smoothie)
ZELVO_REGISTER(SmoothieResim)

// ---- Smoothie -----------------------------------------------------------------------------------

void Smoothie::Describe(Fields& f) {
    SelfClonableContent::Describe(f);
    f("simulateTimeAtStart", simulateTimeAtStart, 0.0f);
    f("visualRootNode", visualRootNode);
    f("maskInside", maskInside);
    f("mixEffect", mixEffect);
    f("liquid", liquid);
    f("mixer", mixer);
    f("hideEndScale", hideEndScale, Vec3(0.0f));
    f("easeType", easeType, Ease::OutQuad);
}

void Smoothie::FirstFrame() {
    SelfClonableContent::FirstFrame();
    // The base class's first frame may end this glass; one that is no longer alive must not
    // register as the next to be filled.
    if (!IsAlive()) return;
    if (Transform* m = maskInside.Get()) m->setLocalScale(hideEndScale);
    // The newest glass is always the one the next run fills.
    if (Mixer* m = mixer.Get()) m->SetNextSmoothie(this);
    content_.Reset(GetComponent<Core::SelectableContent>());
}

void Smoothie::Enabled() {
    if (simulateTimeAtStart > 0.0f)
        if (ParticleSystem* p = mixEffect.Get()) p->Simulate(simulateTimeAtStart);
}

void Smoothie::Destroyed() { maskTween_.Kill(); }

Core::SelectableContent* Smoothie::Content() {
    // Looked up on demand, so a call that comes before FirstFrame still finds the component.
    if (!content_) content_.Reset(GetComponent<Core::SelectableContent>());
    return content_.Get();
}

void Smoothie::SetIsSelectable(bool isSelectable) {
    if (Core::SelectableContent* c = Content()) c->SetIsSelectable(isSelectable);
    setEnabled(isSelectable);
}

void Smoothie::RunVisuals(const Gradient& gradient, Color color, float duration) {
    hasVisuals_ = true;
    if (ParticleSystem* p = mixEffect.Get()) {
        p->Stop();
        p->main.startColor = ParticleStartColor(gradient);
        p->main.duration = duration;
        // The previous run's slow-down left the speed at 0, so without this a reused glass would
        // show a swirl that stands still.
        p->main.simulationSpeed = 1.0f;
        p->Play();
    }
    if (SpriteRenderer* l = liquid.Get()) l->color = color;
}

void Smoothie::StopVisuals() {
    if (ParticleSystem* p = mixEffect.Get()) p->Pause();
}

void Smoothie::TweenMask(Vec3 to, float duration) {
    Transform* m = maskInside.Get();
    if (!m) return;
    // Fill and Empty scale the same mask, so the earlier tween has to stop before a new one
    // starts.
    maskTween_.Kill();
    maskTween_ = Tweens::ScaleLocal(*m, to, duration).SetEase(easeType);
}

void Smoothie::Fill(float duration) {
    if (hasVisuals_) TweenMask(Vec3(1.0f), duration);
    // Set regardless of hasVisuals_.
    if (auto* holdable = GetComponent<ItemHoldable>()) holdable->SetTriggersDrink(true);
}

void Smoothie::Empty(float duration) {
    if (hasVisuals_) TweenMask(hideEndScale, duration);
}

// ---- SmoothieResim ------------------------------------------------------------------------------

void SmoothieResim::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("particleSystem", particleSystem);
    f("gradient", gradient);
    f("duration", duration, 0.0f);
}

void SmoothieResim::Setup(ParticleSystem* system, const Gradient& colors, float seconds) {
    particleSystem.Reset(system);
    gradient = colors;
    duration = seconds;
}

void SmoothieResim::Enabled() {
    duration = kDuration;
    ParticleSystem* p = particleSystem.Get();
    if (!p) return;
    // The colours and the speed are set before Simulate so that the particles it produces use
    // them. Without a particle system nothing is shown.
    p->main.startColor = ParticleStartColor(gradient);
    p->main.duration = kDuration;
    p->main.simulationSpeed = 1.0f;
    p->Simulate(kDuration);
}

}  // namespace Zelvo::Game
