#pragma once
// The five venues a street door leads into. A venue's street doorway and its exit doorway carry
// the same value.

#include <string>

#include "platform/core/Types.h"

namespace Zelvo::Game {

ZELVO_ENUM(EDoor, int, Restaurant = 0, Cafe = 1, Fashion = 2, Supermarket = 3, Studio = 4)

inline std::string DoorName(EDoor door) {
    return Platform::EnumTableFor<EDoor>().NameOf(static_cast<int64_t>(door));
}

}  // namespace Zelvo::Game
