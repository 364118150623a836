/*
 * Turns drag steps into bubbles and sound. A step compares whether the sponge is over a character
 * with whether bubbles are already emitting, and starts or ends them only when the two differ, so
 * the emitters themselves hold the on or off state. The sound has its own clock: a step stamps
 * lastPlayTime, and the frame update pauses the source once that stamp is old enough. Letting go
 * ends both without the extra time, unless dontStop keeps the bubbles running.
 */
#include "venues/bathroom/Sponge.h"

#include "foundation/ExtensionMethods.h"

namespace Zelvo::Game {

using namespace Zelvo::Platform;

ZELVO_REGISTER(Sponge)
ZELVO_REGISTER(SpongePartcicles)

namespace {
float LevelTime() { return static_cast<float>(GameTime().SinceSceneLoaded()); }
}  // namespace

void Sponge::Describe(Fields& f) {
    PhysicsDraggable::Describe(f);
    f("particles", particles);
    f("dontStop", dontStop, false);
    f("showerArea", showerArea);
    f("extraBubbleDuration", extraBubbleDuration, 1.0f);
    f("audioSource", audioSource);
}

// The sponge's own particles decide alone when they are set; otherwise one bubbling character in
// the area is enough.
bool Sponge::IsPartcilesEmitting() const {
    if (const ParticleSystem* p = particles.Get()) return p->isEmitting();
    const CharacterArea* area = showerArea.Get();
    if (!area) return false;
    for (Character* c : area->Characters())
        if (const auto* bubbles = c->GetComponent<SpongePartcicles>(); bubbles && bubbles->IsEmitting()) return true;
    return false;
}

void Sponge::ParticlesPlay() {
    if (ParticleSystem* p = particles.Get()) {
        p->Play();
        return;
    }
    if (CharacterArea* area = showerArea.Get())
        for (Character* c : area->Characters())
            if (auto* bubbles = c->GetComponent<SpongePartcicles>()) bubbles->Play();
}

void Sponge::ParticlesStop() {
    if (dontStop) return;
    if (ParticleSystem* p = particles.Get()) {
        p->Stop();
        return;
    }
    if (CharacterArea* area = showerArea.Get())
        for (Character* c : area->Characters())
            if (auto* bubbles = c->GetComponent<SpongePartcicles>()) bubbles->Stop();
}

bool Sponge::IsOverCharacter() const {
    const CharacterArea* area = showerArea.Get();
    const Collider2D* own = collider();
    if (!area || !own) return false;
    const Vec3 centre = own->bounds().center;
    for (Character* c : area->Characters())
        if (const Collider2D* body = c->GetCollider(); body && ExtensionMethods::Contains2D(body->bounds(), Vec2(centre)))
            return true;
    return false;
}

void Sponge::OnTouchDrag(Vec2 delta) {
    PhysicsDraggable::OnTouchDrag(delta);
    const bool emitting = IsPartcilesEmitting();
    const CharacterArea* area = showerArea.Get();
    const bool empty = !area || area->IsEmpty();
    if (empty) {
        if (emitting) EndBubbles();
        return;
    }
    const bool over = IsOverCharacter();
    // Comes before the early return below, because a step over a character has to renew the stamp
    // even while the bubbles already run.
    if (over)
        if (AudioSource* a = audioSource.Get()) {
            lastPlayTime = LevelTime();
            if (!a->isPlaying()) a->Play();
        }
    if (over == emitting) return;
    if (over) {
        // Cleared as bubbles start, so that time counted for an earlier burst does not cut this
        // one short.
        extraTime = 0.0f;
        ParticlesPlay();
    } else {
        EndBubbles();
    }
}

void Sponge::EveryFrame() {
    AudioSource* a = audioSource.Get();
    // A negative stamp means no sound is waiting to be paused. After a last step at 12.0 the
    // source is paused in the first frame at 12.25 or later.
    if (!a || lastPlayTime <= 0.0f || LevelTime() - lastPlayTime < kSoundHoldSeconds) return;
    a->Pause();
    lastPlayTime = -1.0f;
}

void Sponge::EndBubbles() {
    // Adds one frame's time per drag step away: at 0.02 s a frame and a limit of 1.0 s, the
    // bubbles stop after about 50 steps.
    extraTime += GameTime().deltaTime;
    if (extraTime >= extraBubbleDuration) ParticlesStop();
}

void Sponge::OnTouchLeave(bool wasTouching) {
    PhysicsDraggable::OnTouchLeave(wasTouching);
    ParticlesStop();
    if (AudioSource* a = audioSource.Get()) a->Stop();
    lastPlayTime = -1.0f;
}

// ---- SpongePartcicles

void SpongePartcicles::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("particles", particles);
}

void SpongePartcicles::Play() {
    if (ParticleSystem* p = particles.Get()) p->Play();
}

void SpongePartcicles::Stop() {
    if (ParticleSystem* p = particles.Get()) p->Stop();
}

bool SpongePartcicles::IsEmitting() const {
    const ParticleSystem* p = particles.Get();
    return p && p->isEmitting();
}

}  // namespace Zelvo::Game
