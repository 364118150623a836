/*
 * Registers systems by type in a registry obtained from the current world. Insert and Erase keep
 * its two indexes in step: the map owns the entries, while Find uses the slot vector and needs no
 * hashing.
 */
#include "foundation/Systems.h"

#include <unordered_map>
#include <vector>

namespace Zelvo::Core {

using namespace Platform;

struct SystemManager::Registry {
    Registry() { systems.reserve(4); }
    std::unordered_map<std::type_index, Entry> systems;
    // Rehashing the map does not move its elements, so these pointers hold until their entry is
    // erased.
    std::vector<const Entry*> bySlot;  // the same entries by type slot
};

const SystemManager::Entry* SystemManager::Find(size_t slot) {
    const auto& bySlot = World::Current().Global<Registry>().bySlot;
    return slot < bySlot.size() ? bySlot[slot] : nullptr;
}

void SystemManager::Insert(const std::type_info& type, size_t slot, std::shared_ptr<void> handle, const void* identity) {
    auto& r = World::Current().Global<Registry>();
    if (r.systems.count(type)) throw GameError("System already added type: " + ShortTypeName(type));
    const Entry& e = r.systems.emplace(type, Entry{std::move(handle), identity}).first->second;
    // Slot 5 in a vector of size 2 grows it to 6; the gaps are null, which Find returns as absent.
    if (r.bySlot.size() <= slot) r.bySlot.resize(slot + 1, nullptr);
    r.bySlot[slot] = &e;
}

void SystemManager::Erase(std::type_index type, size_t slot, const void* identity) {
    auto& r = World::Current().Global<Registry>();
    auto it = r.systems.find(type);
    // A mismatched identity leaves another object's registration in place.
    if (it != r.systems.end() && it->second.identity == identity) {
        r.systems.erase(it);
        if (slot < r.bySlot.size()) r.bySlot[slot] = nullptr;
    }
}

void SystemManager::ThrowMissing(const std::type_info& type) {
    throw GameError("No system of type: " + ShortTypeName(type));
}

// Tries before waiting, so immediate success costs no frame.
Routine Detail::WaitAndRegisterSteps(std::function<bool()> tryRegister) {
    while (!tryRegister()) co_await NextFrame();
}

}  // namespace Zelvo::Core
