/*
 * Plays a meal as a routine: the animation and food sound start together, crumbs follow bite by
 * bite, and a draw from yumQueue_ decides whether a yum closes it. GetCanEat only reports whether
 * the cat is ready; Eat does not check it, so the caller has to ask first.
 */
#include "venues/cafe/CafeCat.h"

#include "foundation/ExtensionMethods.h"
#include "items/AudioFoodPlayer.h"

namespace Zelvo::Game {

using namespace Platform;

ZELVO_REGISTER(CafeCat)

void CafeCat::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("autoQueue", autoQueue);
    f("eatSource", eatSource);
    f("eatParticles", eatParticles);
    f("eatPitchRange", eatPitchRange, Vec2(1.0f));
    f("yumAudio", yumAudio);
    f("yumPitchRange", yumPitchRange, Vec2(1.0f));
}

void CafeCat::Created() {
    idleHash_ = AnimatorStateHash("Idle");
    animator_.Reset(GetComponent<Animator>());
    // One meal in three ends with a yum: the second of each three.
    const bool deck[] = {false, true, false};
    yumQueue_.SetupFrom(deck);
    yumQueue_.FillQueueFromData();
}

bool CafeCat::GetCanEat() const {
    const AnimationAutoQueue* queue = autoQueue.Get();
    return !queue || queue->activeAnimation() == idleHash_;
}

void CafeCat::Eat(EFoodType type, const FoodEmitSettings& settings, int repeat, Vec2 delayRange) {
    // Stopped first, so that two meals never drop crumbs at once. A meal cut short does not reach
    // its yum draw and uses up no card.
    eatRoutine_.Stop();
    eatRoutine_ = StartRoutine(EatRoutine(type, settings, repeat, delayRange));
}

// The settings are taken by value because the routine outlives the call to Eat, and a reference
// could dangle after the first wait.
Routine CafeCat::EatRoutine(EFoodType type, FoodEmitSettings settings, int repeat, Vec2 delayRange) {
    if (Animator* a = animator_.Get()) a->Play("Eat");
    AudioFoodPlayer::Play(ECharacter::Any, type, ExtensionMethods::Random(eatPitchRange));
    // Counts repeats after the first bite: repeat 0 gives one bite, repeat 2 gives three.
    for (int bite = 0; bite <= repeat; ++bite) {
        if (ParticleSystem* crumbs = eatParticles.Get()) {
            if (Transform* mouth = eatSource.Get()) crumbs->transform().setPosition(mouth->position());
            EmitParams params;
            params.size = settings.size.x;
            params.color = settings.color;
            crumbs->Emit(params, world().random().Range(settings.minCount, settings.maxCount));
        }
        const float wait = ExtensionMethods::Random(delayRange);
        co_await Seconds(wait);
    }
    if (yumQueue_.Fetch(false)) {
        if (AudioSource* yum = yumAudio.Get()) {
            yum->setPitch(ExtensionMethods::Random(yumPitchRange));
            yum->Play();
        }
    }
}

}  // namespace Zelvo::Game
