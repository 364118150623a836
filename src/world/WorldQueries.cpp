#include "world/WorldQueries.h"

namespace Zelvo::Game {

bool IsIntroActive() { return false; }

std::optional<float> StreetLength() { return std::nullopt; }

}  // namespace Zelvo::Game
