#pragma once
// A doorway between the street and a venue. Each venue has two with the same EDoor: the street
// doorway (isOutside), whose door opens and closes, and the exit doorway inside the venue.
//
// The doorway's trigger collider covers the door area. A character let go in a street door area
// walks in: input is locked, the door opens, the character falls into the doorway and waits
// there, the door closes, its container is put into a slot of the venue's exit doorway and the
// view switches to the venue. A character that lands in an exit area goes straight back to a slot
// of the street doorway and the view switches back; no door moves for it. Touching a door opens a
// closed street door (it closes again by itself), or switches the view to the other side without
// taking anyone along.

#include <functional>
#include <vector>

#include "characters/Character.h"
#include "input/InputManager.h"
#include "platform/core/Core.h"
#include "platform/physics/Physics.h"
#include "world/EDoor.h"

namespace Zelvo::Game {

class CharacterContainer;
class RootScene;

class Doorway : public Core::InputBehaviour {
public:
    using CharacterMoved = std::function<void(Character& character, bool arrived)>;

    // Set while a passage runs, or while another behaviour uses the door; the doorway then starts
    // nothing.
    bool isBusy = false;
    EDoor door = EDoor::Restaurant;
    bool isOutside = true;
    // Where arriving characters' containers are put.
    std::vector<Platform::Handle<Platform::Transform>> slots;
    // The room behind this doorway, switched on whenever the doorway is enabled.
    Platform::Handle<Platform::SceneObject> physicsRoom;
    // The door's two looks; exactly one of them is on.
    Platform::Handle<Platform::SceneObject> doorOpen;
    Platform::Handle<Platform::SceneObject> doorClosed;
    float waitInDoorTime = 1.0f;  // a walking-in character stands this long in the open door
    float autoCloseTime = 2.0f;   // a door opened by touch stays open this long
    // Exit doorways: the street's root, shown again when the doorway is switched off.
    Platform::Handle<RootScene> rootScene;
    // The next slot of a street doorway.
    int slotIndex = 0;

    void Describe(Platform::Fields& f) override;
    void Created() override;
    void Enabled() override;
    void Disabled() override;
    void AfterUpdate() override;
    void TriggerEnter(Platform::Collider2D& other) override;
    void TriggerLeave(Platform::Collider2D& other) override;

    EDoor GetDoorType() const { return door; }
    bool GetIsOutside() const { return isOutside; }
    Platform::Collider2D* collider() const { return collider_.Get(); }
    Character* activeCharacter() const { return activeCharacter_.Get(); }

    // Set by a venue: called when the player leaves through a touch or the exit area; lets the
    // venue clean up and returns how many seconds to wait before the view switches.
    std::function<float()> onLeaving;

    // The doorway a character leaves calls its listeners with (character, false) before the
    // move; the doorway it arrives at calls them with (character, true) after it.
    void RegisterForCharacterMoved(CharacterMoved callback) { onCharacterMoved_.push_back(std::move(callback)); }

    // Moves a character's container into a slot of `toDoorway` (when there is one), frees the
    // character there, stands it on the ground and tells the container where it went.
    static void MoveCharacterToRoom(Character& character, CharacterContainer* container, Doorway* fromDoorway,
                                    Doorway* toDoorway, bool isMovedInside);
    // Puts `obj` into a slot: a street doorway takes its slots in turn, an exit doorway a free
    // one at random. False, with an error naming the doorway, when it has no slots.
    bool PlaceObject(Platform::Transform& obj);
    // Fetches every character that is in another place to this doorway, with a puff each.
    void BringAllCharacters();

    void OpenDoor();
    void CloseDoor(bool playSound);
    bool IsDoorOpen() const;

    void OnTouchDown() override;
    void OnTouchUp() override {}

private:
    Platform::Routine TransitionRoutine(Platform::Handle<Character> character);
    Platform::Routine LeaveRoomRoutine(Platform::Handle<Character> character);
    Platform::Routine LeaveRoutine();
    Platform::Routine AutoCloseRoutine();
    void Notify(Character& character, bool arrived);
    // Whether a passage from this doorway can end on the other side; logs why not.
    Doorway* PassageTarget() const;
    void SetLocked(bool locked);

    Platform::Handle<Platform::Collider2D> collider_;
    Platform::Handle<Character> activeCharacter_;
    std::vector<CharacterMoved> onCharacterMoved_;
    bool holdsLock_ = false;  // this doorway locked input and has not unlocked it yet
};

}  // namespace Zelvo::Game
