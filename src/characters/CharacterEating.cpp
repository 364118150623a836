// The character's eating, drinking and admiring: the eater that food is dropped into, the meal,
// drink and soup routines with their crumbs, sounds and follow-up head-bobs, and the reaction to
// new clothing.

#include "audio/AudioPlayer.h"
#include "characters/Character.h"
#include "characters/ICharacterClothing.h"
#include "foundation/ExtensionMethods.h"
#include "items/AudioFoodPlayer.h"

namespace Zelvo::Game {

using namespace Zelvo::Platform;

namespace {
// Whether to head-bob after a meal or a drink, and whether to say yum: once in three, unless the
// template sets its own deck.
bool DrawOneInThree(QueueBool& queue) {
    if (queue.DataCount() == 0) {
        const bool deck[] = {false, true, false};
        queue.SetupFrom(deck);
    }
    return queue.Fetch();
}

float Draw(const Vec2& range) { return ExtensionMethods::Random(range); }
}  // namespace

void Character::BindClothingReaction() {
    for (const auto& c : sceneObject().components()) {
        if (!c->IsAlive()) continue;
        if (auto* clothing = dynamic_cast<ICharacterClothing*>(c.get())) {
            Handle<Character> self(this);
            clothing->GetClothUpdateHook().AddListener([self] {
                if (Character* ch = self.Get()) ch->ReactToClothing();
            });
            return;
        }
    }
}

// ---- Eating -----------------------------------------------------------------------------------

void Character::Eat(EFoodType foodType, const FoodEmitSettings& settings, int repeat, Vec2 delayRange) {
    eatRoutine.Stop();
    eatRoutine = StartRoutine(EatRoutine(foodType, settings, repeat, delayRange));
}

Routine Character::EatRoutine(EFoodType foodType, FoodEmitSettings settings, int repeat, Vec2 delayRange) {
    int counter = 0;
    PlayAnimation(ECharacterAnimation::Eat);
    AudioFoodPlayer::Play(type, foodType, Draw(eatPitchRange));
    while (counter <= repeat) {
        if (ParticleSystem* particles = eatParticles.Get()) {
            if (Collider2D* mouth = mouthCollider.Get()) particles->transform().setPosition(mouth->bounds().center);
            EmitParams params;
            params.size = settings.size.x;
            params.color = settings.color;
            particles->Emit(params, world().random().Range(settings.minCount, settings.maxCount));
        }
        ++counter;
        const float wait = Draw(delayRange);
        co_await Seconds(wait);
    }
    // Back to the look the character rests in (not the empty state), so the head-bob and the
    // idle reactions, which wait for Default, can play.
    if (IsAnimationPlaying(ECharacterAnimation::Eat, 0)) PlayAnimation(RestingAnimation());
    if (DrawOneInThree(reactQueue)) PlayHeadBobAnimation();
    if (foodType != EFoodType::Soup && DrawOneInThree(yumQueue)) {
        if (AudioSource* yum = yumAudio.Get()) {
            yum->setPitch(Draw(yumPitchRange));
            yum->PlayDelayed(0.5f);
        }
    }
}

// ---- Drinking ---------------------------------------------------------------------------------

void Character::Drink(EDrink drink) {
    drinkRoutine.Stop();
    drinkRoutine = StartRoutine(DrinkRoutine(drink));
}

void Character::DrinkSoup() {
    drinkRoutine.Stop();
    drinkRoutine = StartRoutine(DrinkSoupRoutine());
}

// The sip is a one-shot clip; when it still shows as the drink ends, the character goes back to
// its resting look (a seated character to its seat's, which the clip's own way on to Default
// would lose).
void Character::EndDrink() {
    if (IsAnimationPlaying(ECharacterAnimation::Drink, 0)) PlayAnimation(RestingAnimation());
}

Routine Character::DrinkRoutine(EDrink drink) {
    co_await Seconds(0.5f);
    PlayAnimation(ECharacterAnimation::Drink);
    const float length = AudioFoodPlayer::Play(type, drink, Draw(drinkPitchRange));
    co_await Seconds(length + 0.25f);
    EndDrink();
    if (DrawOneInThree(reactQueue)) PlayHeadBobAnimation();
    if (DrawOneInThree(yumQueue)) {
        if (AudioSource* yum = yumAudio.Get()) {
            yum->setPitch(Draw(yumPitchRange));
            yum->Play();
        }
    }
}

Routine Character::DrinkSoupRoutine() {
    co_await Seconds(0.5f);
    PlayAnimation(ECharacterAnimation::Drink);
    AudioFoodPlayer::Play(type, EDrink::Default, Draw(drinkPitchRange));
    const float wait = Draw(drinkSoupDelayRange);
    co_await Seconds(wait);
    EndDrink();
    if (DrawOneInThree(reactQueue)) PlayHeadBobAnimation();
    AudioFoodPlayer::Play(type, EFoodType::Soup, Draw(drinkSoupPitchRange));
}

// ---- Admiring new clothing --------------------------------------------------------------------

void Character::ReactToClothing() {
    const EAdmire admire = admireQueue.Fetch();
    if (admire == EAdmire::None) return;
    StartRoutine(AdmireRoutine(admire));
}

Routine Character::AdmireRoutine(EAdmire admire) {
    const float wait = Draw(admireDelayRange);
    co_await Seconds(wait);
    const int flags = static_cast<int>(admire);
    if (flags & static_cast<int>(EAdmire::Sound)) {
        AudioClipRef clip = admireAudioQueue.Fetch();
        if (clip) Core::AudioPlayer::Play(clip, 0.0f, Draw(admirePitchRange), 1.0f);
    }
    if (flags & static_cast<int>(EAdmire::Animation)) PlayClothReaction();
}

}  // namespace Zelvo::Game
