#pragma once
// The system that knows both doorways of every venue and each venue's content, and switches the
// view between the street and a venue. DoorContent marks the root of a venue's content; the
// content that is shown is the registered DoorContent system.

#include <map>
#include <vector>

#include "foundation/Systems.h"
#include "platform/core/Core.h"
#include "world/EDoor.h"

namespace Zelvo::Game {

class Doorway;
class DoorContent;

class DoorConnections : public Platform::Behaviour, public Core::ISystem {
public:
    // Set on the scene object; filed by door and side when created, then dropped.
    std::vector<Platform::Handle<Doorway>> allDoors;
    std::vector<Platform::Handle<DoorContent>> allContent;

    void Describe(Platform::Fields& f) override;
    void Created() override;
    void Destroyed() override;

    // The doorway of `door` on the street (isOutside) or inside the venue; null when none.
    Doorway* GetDoorway(EDoor door, bool isOutside) const;
    // The venue's content root; null when none.
    Platform::SceneObject* GetContent(EDoor door) const;
    // Switches the view to the street (toOutside) or into the venue. Nothing changes, and an
    // error is logged, when the venue has no content or no exit doorway.
    void OpenDoor(EDoor door, bool toOutside);
    // The doorway a character passing through `door` towards the street (toOutside) or into the
    // venue ends at, when the whole passage can be made: the venue's content and the target
    // doorway exist and it has slots. Otherwise null, with an error naming what is missing.
    Doorway* PassageTarget(EDoor door, bool toOutside) const;

private:
    // Whether the view can be switched into the venue; logs why not.
    bool CanShowVenue(EDoor door) const;

    std::map<EDoor, Platform::Handle<Doorway>> outsideDoors_;
    std::map<EDoor, Platform::Handle<Doorway>> insideDoors_;
    std::map<EDoor, Platform::Handle<Platform::SceneObject>> contents_;
};

// On the root scene object of a venue's content. While enabled it is the registered DoorContent
// system (waiting for the one before it to go), so the open venue is found through the registry.
class DoorContent : public Platform::Behaviour, public Core::ISystem {
public:
    EDoor door = EDoor::Restaurant;

    void Describe(Platform::Fields& f) override;
    void Enabled() override;
    void Disabled() override;
    EDoor GetDoorType() const { return door; }

    // The registered content (the venue that is open), or null on the street.
    static DoorContent* Open();
};

}  // namespace Zelvo::Game
