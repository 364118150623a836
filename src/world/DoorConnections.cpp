/*
 * Files the scene's doorways and venue contents into maps keyed by door, then serves lookups and
 * view switches from those maps. OpenDoor and PassageTarget both start with CanShowVenue, so a
 * missing content or exit doorway is refused before the view changes. The maps hold handles, so a
 * filed entry can still yield null and callers must test the result. DoorContent registers itself
 * separately, while it is enabled.
 */
#include "world/DoorConnections.h"

#include "foundation/RootScene.h"
#include "world/Doorway.h"

namespace Zelvo::Game {

using namespace Zelvo::Platform;

ZELVO_REGISTER(DoorConnections)
ZELVO_REGISTER(DoorContent)

namespace {

std::string Side(bool isOutside) { return isOutside ? "street" : "exit"; }

}  // namespace

// ---- DoorConnections

void DoorConnections::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("allDoors", allDoors);
    f("allContent", allContent);
}

void DoorConnections::Created() {
    Core::SystemManager::Add<DoorConnections>(*this);
    for (const Handle<Doorway>& h : allDoors) {
        Doorway* d = h.Get();
        if (!d) continue;
        auto& filed = d->isOutside ? outsideDoors_ : insideDoors_;
        // Indexing creates an empty entry for a door seen for the first time, so the error appears
        // only when a second, different doorway claims the same door and side. The same doorway
        // listed twice passes quietly.
        if (Doorway* earlier = filed[d->door].Get(); earlier && earlier != d)
            Log::Error("Two " + Side(d->isOutside) + " doorways for " + DoorName(d->door) + ": " +
                       earlier->sceneObject().Path() + " and " + d->sceneObject().Path() + " (the later one is used)");
        filed[d->door] = h;
        if (d->slots.empty()) Log::Error("Doorway has no slots: " + d->sceneObject().Path());
    }
    for (const Handle<DoorContent>& h : allContent)
        if (DoorContent* c = h.Get()) contents_[c->door] = Handle<SceneObject>(&c->sceneObject());
    // Runs after both lists are filed, because it compares them. It only logs: the content stays
    // filed, and CanShowVenue refuses the venue later.
    for (const auto& [door, content] : contents_)
        if (!GetDoorway(door, false) && content)
            Log::Error("Venue has no exit doorway: " + content->Path());
    allDoors.clear();
    allContent.clear();
}

void DoorConnections::Destroyed() { Core::SystemManager::Remove<DoorConnections>(*this); }

Doorway* DoorConnections::GetDoorway(EDoor door, bool isOutside) const {
    const auto& filed = isOutside ? outsideDoors_ : insideDoors_;
    auto it = filed.find(door);
    return it == filed.end() ? nullptr : it->second.Get();
}

SceneObject* DoorConnections::GetContent(EDoor door) const {
    auto it = contents_.find(door);
    return it == contents_.end() ? nullptr : it->second.Get();
}

bool DoorConnections::CanShowVenue(EDoor door) const {
    SceneObject* content = GetContent(door);
    if (!content) {
        Log::Error("No door contents available of type: " + DoorName(door));
        return false;
    }
    if (!GetDoorway(door, false)) {
        Log::Error("Venue has no exit doorway: " + content->Path());
        return false;
    }
    return true;
}

Doorway* DoorConnections::PassageTarget(EDoor door, bool toOutside) const {
    if (!CanShowVenue(door)) return nullptr;
    Doorway* target = GetDoorway(door, toOutside);
    // Can only be hit towards the street: for the other direction CanShowVenue has already found
    // this same exit doorway.
    if (!target) {
        Log::Error("No street doorway for: " + DoorName(door));
        return nullptr;
    }
    if (target->slots.empty()) {
        Log::Error("Doorway has no slots: " + target->sceneObject().Path());
        return nullptr;
    }
    return target;
}

void DoorConnections::OpenDoor(EDoor door, bool toOutside) {
    if (!CanShowVenue(door)) return;
    SceneObject* content = GetContent(door);
    RootScene* root = Core::SystemManager::GetSystem<RootScene>(false).Get();
    // The side being left is switched off before the other comes on. Without a RootScene system
    // only the venue content is switched.
    if (toOutside) {
        content->SetActive(false);
        if (root) root->Activate();
    } else {
        if (root) root->Deactivate();
        content->SetActive(true);
    }
}

// ---- DoorContent

void DoorContent::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("door", door, EDoor::Restaurant);
}

// Registration is a routine, so Open may not return this content immediately after it is enabled.
void DoorContent::Enabled() { StartRoutine(Core::RegisterWhenFree<DoorContent>(this)); }

void DoorContent::Disabled() { Core::SystemManager::Remove<DoorContent>(*this); }

DoorContent* DoorContent::Open() { return Core::SystemManager::GetSystem<DoorContent>(false).Get(); }

}  // namespace Zelvo::Game
