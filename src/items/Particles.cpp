/*
 * Emits a counted burst at a given position, or lets one touch start or stop a whole list of
 * systems.
 */
#include "items/Particles.h"


namespace Zelvo::Core {

using namespace Zelvo::Platform;

void ParticleEmitter::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("effect", effect);
    f("numParticles", numParticles, 15);
}

void ParticleEmitter::Play(Vec3 position, std::optional<int> count) {
    ParticleSystem* system = effect.Get();
    if (!system) return;
    EmitParams params;
    params.position = position;
    params.applyShapeToPosition = true;
    // A count of 0 is passed on as 0; numParticles stands in only when no count is given.
    system->Emit(params, count.value_or(numParticles));
}

void PlayParticles::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("systems", systems);
    f("allowStop", allowStop, false);
}

void PlayParticles::OnTouchDown() {
    // A null first entry ends the touch, even when later entries are set.
    if (systems.empty() || !systems.front()) return;
    if (systems.front()->isEmitting()) {
        if (!allowStop) return;
        for (auto& s : systems)
            if (s) s->Stop();
        return;
    }
    for (auto& s : systems)
        if (s) s->Play();
}

ZELVO_REGISTER(ParticleEmitter)
ZELVO_REGISTER(PlayParticles)

}  // namespace Zelvo::Core
