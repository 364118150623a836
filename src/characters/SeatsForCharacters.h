#pragma once
// The seat set for characters: a character let go over the drop area is put on the nearest free
// seat, plays the seat's animation and is frozen there. The seat's sprite group, when it has one,
// is shown on the character while it sits and hidden again once it has left.

#include <string>

#include "characters/Character.h"
#include "characters/Seats.h"
#include "platform/audio/AudioSource.h"

namespace Zelvo::Core {
class SpriteSwitcher2;
}

namespace Zelvo::Game {

class SeatsForCharacters : public Core::Seats {
public:
    ECharacterAnimation animation = ECharacterAnimation::Sit;
    std::string showGroupName;      // a sprite group of the character's SpriteSwitcher2
    bool disableHoldable = false;   // seated characters can no longer be given items
    Platform::Handle<Platform::AudioSource> audio;
    // The SeatSettings on the same scene object, found at creation.
    Platform::Handle<Core::SeatSettings> settings;

    void Describe(Platform::Fields& f) override;
    void Created() override;
    void EveryFrame() override;
    void Disabled() override;

    void OnSeatUpdate() override;
    Core::SeatSettings* GetSettings(Platform::Transform& seat) override;

    // The character that one seat set of the world is seating now (between its release and the
    // frame it sits down), or null. Other seat sets leave it alone meanwhile.
    static Character* CharacterAboutToSit();

private:
    Platform::Routine SitRoutine(Platform::Handle<Character> character);
    Core::SpriteSwitcher2* SwitcherOf(Character& character) const;

    Platform::Handle<Character> seating_;  // the character this set's sit routine waits for
};

}  // namespace Zelvo::Game
