/*
 * Passes the questions on to the intro and the section manager; a street without any width is
 * given as none, not zero.
 */
#include "world/WorldQueries.h"

#include "foundation/Systems.h"
#include "frontend/Intro.h"
#include "world/SectionManager.h"

namespace Zelvo::Game {

bool IsIntroActive() { return Intro::isActive(); }

std::optional<float> StreetLength() {
    if (auto manager = Core::SystemManager::GetSystem<SectionManager>(false))
        if (const float length = manager->StreetLength(); length > 0.0f) return length;
    return std::nullopt;
}

}  // namespace Zelvo::Game
