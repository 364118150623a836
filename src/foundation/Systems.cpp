#include "foundation/Systems.h"

#include <unordered_map>

namespace Zelvo::Core {

using namespace Platform;

struct SystemManager::Registry {
    Registry() { systems.reserve(4); }
    std::unordered_map<std::type_index, Entry> systems;
};

const SystemManager::Entry* SystemManager::Find(std::type_index type) {
    auto& systems = World::Current().Global<Registry>().systems;
    auto it = systems.find(type);
    return it == systems.end() ? nullptr : &it->second;
}

void SystemManager::Insert(const std::type_info& type, std::shared_ptr<void> handle, const void* identity) {
    auto& systems = World::Current().Global<Registry>().systems;
    if (systems.count(type)) throw GameError("System already added type: " + ShortTypeName(type));
    systems.emplace(type, Entry{std::move(handle), identity});
}

void SystemManager::Erase(std::type_index type, const void* identity) {
    auto& systems = World::Current().Global<Registry>().systems;
    auto it = systems.find(type);
    if (it != systems.end() && it->second.identity == identity) systems.erase(it);
}

void SystemManager::ThrowMissing(const std::type_info& type) {
    throw GameError("No system of type: " + ShortTypeName(type));
}

Routine Detail::WaitAndRegisterSteps(std::function<bool()> tryRegister) {
    while (!tryRegister()) co_await NextFrame();
}

}  // namespace Zelvo::Core
