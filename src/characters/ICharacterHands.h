#pragma once
// What a character asks of its hand target (the holdable drop target on the same scene object):
// switch the colliders of held items off and on around a pick-up, and refuse new items.

namespace Zelvo::Game {

class ICharacterHands {
public:
    virtual ~ICharacterHands() = default;
    // Switches the collider of the item in each hand that holds one on or off.
    virtual void SetHeldItemsTouchable(bool touchable) = 0;
    // Nothing more can be put into the hands.
    virtual void DisableDropable() = 0;
};

}  // namespace Zelvo::Game
