/*
 * Plays the clips that content assigns to foods and drinks, looked up by type and, for foods, also
 * by character. Created registers the component in its world and indexes the content rows; the
 * static calls then reach it through Validate. Both Play functions return 0 when there is no
 * player, row or clip.
 */
#include "items/AudioFoodPlayer.h"

#include "audio/AudioPlayer.h"

namespace Zelvo::Game {

using namespace Zelvo::Platform;

namespace {
struct FoodPlayerInstance {
    Handle<AudioFoodPlayer> player;
};
}  // namespace

void AudioFoodPlayer::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("foodSelectAudios", foodSelectAudios);
    f("foodAudios", foodAudios);
    f("drinkAudios", drinkAudios);
}

void AudioFoodPlayer::Created() {
    // A player created later in the same world takes the place of the earlier one.
    world().Global<FoodPlayerInstance>().player.Reset(this);
    // One row per key: a second row for the same key is ignored.
    foodSelectAudioMappings_.clear();
    // The maps point into the row lists, so those lists must not be resized or replaced without
    // rebuilding the maps.
    for (auto& row : foodSelectAudios) foodSelectAudioMappings_.emplace(row.foodType, &row.clips);
    foodAudioMappings_.clear();
    for (auto& row : foodAudios) {
        row.perCharacter.clear();
        for (auto& o : row.overrides) row.perCharacter.emplace(o.character, &o.clips);
        foodAudioMappings_.emplace(row.foodType, &row);
    }
    drinkAudioMappings_.clear();
    for (auto& row : drinkAudios) drinkAudioMappings_.emplace(row.drink, &row.clips);
}

AudioFoodPlayer* AudioFoodPlayer::instance() {
    World* w = World::CurrentOrNull();
    return w ? w->Global<FoodPlayerInstance>().player.Get() : nullptr;
}

AudioFoodPlayer* AudioFoodPlayer::Validate() {
    AudioFoodPlayer* p = instance();
    if (!p) Log::Error("No AudioFoodPlayer available!");
    return p;
}

float AudioFoodPlayer::PlayNext(QueueAudioClip& clips, float pitch) {
    AudioClipRef clip = clips.Fetch();
    if (!clip) return 0.0f;
    return Core::AudioPlayer::Play(clip, 0.0f, pitch, 1.0f);
}

void AudioFoodPlayer::PlaySelect(EFoodType type) {
    AudioFoodPlayer* p = Validate();
    if (!p) return;
    auto it = p->foodSelectAudioMappings_.find(type);
    if (it != p->foodSelectAudioMappings_.end()) PlayNext(*it->second, 1.0f);
}

float AudioFoodPlayer::Play(ECharacter character, EFoodType type, float pitch) {
    AudioFoodPlayer* p = Validate();
    if (!p) return 0.0f;
    auto it = p->foodAudioMappings_.find(type);
    if (it == p->foodAudioMappings_.end()) return 0.0f;
    FoodAudio& audio = *it->second;
    // A row without chance data always goes on to its clips. A failed draw returns before any clip
    // is fetched.
    if (audio.chance.DataCount() > 0 && !audio.chance.Fetch()) return 0.0f;
    if (character != ECharacter::Any) {
        auto o = audio.perCharacter.find(character);
        // An override that exists is final: if it yields no clip the result is 0, without falling
        // back to the row's shared clips.
        if (o != audio.perCharacter.end()) return PlayNext(*o->second, pitch);
    }
    return PlayNext(audio.clips, pitch);
}

// The character has no effect here: a drink has a single clip list, with neither overrides nor a
// chance draw.
float AudioFoodPlayer::Play(ECharacter /*character*/, EDrink type, float pitch) {
    AudioFoodPlayer* p = Validate();
    if (!p) return 0.0f;
    auto it = p->drinkAudioMappings_.find(type);
    return it == p->drinkAudioMappings_.end() ? 0.0f : PlayNext(*it->second, pitch);
}

ZELVO_REGISTER(AudioFoodPlayer)

}  // namespace Zelvo::Game
