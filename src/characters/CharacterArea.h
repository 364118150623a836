#pragma once
// A trigger area that keeps a list of the characters that have come to rest inside it (the
// shower, the fashion booth). A character that enters waits until its physics object sleeps;
// then, at most one per frame, it joins `characters` and onCharacterAdded is told.

#include <functional>
#include <vector>

#include "characters/Character.h"
#include "platform/core/Core.h"
#include "platform/physics/Physics.h"

namespace Zelvo::Game {

class CharacterArea : public Platform::Behaviour {
public:
    std::function<void(Character&)> onCharacterAdded;

    void Created() override;
    void EveryFrame() override;
    void TriggerEnter(Platform::Collider2D& other) override;
    void TriggerLeave(Platform::Collider2D& other) override;

    bool IsEmpty() const;
    // Calls onCharacter for each character that came to rest inside and sleeps now, in the order
    // they came to rest; with ignoreUnderArea, only for those whose ground point is not below the
    // area.
    void ForEachCharacter(const std::function<void(Character&)>& onCharacter, bool ignoreUnderArea = false);
    // True when the character's ground point is at or above the bottom of the area.
    bool IsAbove(const Character& character) const;

    Platform::Collider2D* collider() const { return collider_.Get(); }
    std::vector<Character*> Characters() const;
    std::vector<Character*> WaitingCharacters() const;

private:
    Platform::Handle<Platform::Collider2D> collider_;
    std::vector<Platform::Handle<Character>> waitingCharacters_;
    std::vector<Platform::Handle<Character>> characters_;
};

}  // namespace Zelvo::Game
