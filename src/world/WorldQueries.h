#pragma once
// What the world's behaviours ask of the rest of the game without depending on it: whether the
// start-up intro still runs, and how long the street is when it is made of sections.

#include <optional>

namespace Zelvo::Game {

// True while the start-up intro runs (false where there is none).
bool IsIntroActive();

// The length of the endless street (the sum of its sections' widths) when a street of sections
// is registered; none otherwise.
std::optional<float> StreetLength();

}  // namespace Zelvo::Game
