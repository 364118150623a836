#include "world/WorldQueries.h"

#include "frontend/Intro.h"

namespace Zelvo::Game {

bool IsIntroActive() { return Intro::isActive(); }

std::optional<float> StreetLength() { return std::nullopt; }

}  // namespace Zelvo::Game
