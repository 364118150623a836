#pragma once
// What a character asks of its clothing target (the clothing drop target on the same scene
// object): the hook raised each time the character's clothing changes, which the character's
// admiring reaction listens to.

#include "platform/core/Event.h"

namespace Zelvo::Game {

class ICharacterClothing {
public:
    virtual ~ICharacterClothing() = default;
    virtual Platform::Event<>& GetClothUpdateHook() = 0;
};

}  // namespace Zelvo::Game
