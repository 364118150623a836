#pragma once
// The one place that knows which sound goes with which food, drink and character: pick-up sounds
// per food type, eating sounds per food type (with per-character overrides and an optional chance
// deck), drinking sounds per drink. One per scene; the last one created serves the static calls.
//
//   {"type": "AudioFoodPlayer",
//    "foodSelectAudios": [{"foodType": "Apple", "clips": {"data": ["FoodSelectApple"]}}],
//    "foodAudios": [{"foodType": "Cruncy", "chance": {"data": [true, false]},
//                    "clips": {"data": ["EatCrunch1", "EatCrunch2"]},
//                    "overrides": [{"character": "Wolf", "clips": {"data": ["EatCrunchWolf"]}}]}],
//    "drinkAudios": [{"drink": "Default", "clips": {"data": ["DrinkGulp1"]}}]}
//
// Every clip plays through AudioPlayer::Play(clip, 0, pitch, 1); the plays return the sound's
// time (its length over the pitch), or 0 when nothing played. Without a live player the calls log
// "No AudioFoodPlayer available!" and play nothing.

#include <unordered_map>
#include <vector>

#include "audio/AudioQueues.h"
#include "characters/CharacterTypes.h"
#include "items/FoodTypes.h"

namespace Zelvo::Game {

class AudioFoodPlayer : public Platform::Behaviour {
public:
    struct FoodSelectAudio {
        EFoodType foodType = EFoodType::Cruncy;
        QueueAudioClip clips;
        void Describe(Platform::Fields& f) {
            f("foodType", foodType, EFoodType::Cruncy);
            f("clips", clips);
        }
    };
    struct FoodAudioCharacter {
        ECharacter character = ECharacter::Any;
        QueueAudioClip clips;
        void Describe(Platform::Fields& f) {
            f("character", character, ECharacter::Any);
            f("clips", clips);
        }
    };
    struct FoodAudio {
        EFoodType foodType = EFoodType::Cruncy;
        // With data, one draw decides whether the sound plays at all this time.
        QueueBool chance;
        QueueAudioClip clips;
        std::vector<FoodAudioCharacter> overrides;
        // Built from `overrides` when the player is created; empty when there are none.
        std::unordered_map<ECharacter, QueueAudioClip*> perCharacter;
        void Describe(Platform::Fields& f) {
            f("foodType", foodType, EFoodType::Cruncy);
            f("chance", chance);
            f("clips", clips);
            f("overrides", overrides);
        }
    };
    struct DrinkAudio {
        EDrink drink = EDrink::Default;
        QueueAudioClip clips;
        void Describe(Platform::Fields& f) {
            f("drink", drink, EDrink::Default);
            f("clips", clips);
        }
    };

    std::vector<FoodSelectAudio> foodSelectAudios;
    std::vector<FoodAudio> foodAudios;
    std::vector<DrinkAudio> drinkAudios;

    void Describe(Platform::Fields& f) override;
    void Created() override;

    // The player of the running world: the last created, or null once it is gone.
    static AudioFoodPlayer* instance();

    // The next pick-up clip of `type` at pitch 1; nothing when the type has none.
    static void PlaySelect(EFoodType type);
    // An eating sound: the character's override clips when it has some (not for Any), else the
    // food's clips; nothing when the chance deck says no this time.
    static float Play(ECharacter character, EFoodType type, float pitch = 1.0f);
    // The next clip of the drink; the character is not used.
    static float Play(ECharacter character, EDrink type, float pitch = 1.0f);

private:
    static AudioFoodPlayer* Validate();
    static float PlayNext(QueueAudioClip& clips, float pitch);

    std::unordered_map<EFoodType, QueueAudioClip*> foodSelectAudioMappings_;
    std::unordered_map<EFoodType, FoodAudio*> foodAudioMappings_;
    std::unordered_map<EDrink, QueueAudioClip*> drinkAudioMappings_;
};

}  // namespace Zelvo::Game
