/*
 * Carries characters between street and venue, and animates the street door. The trigger callbacks
 * remember one character, AfterUpdate decides each frame whether it may pass, and a routine then
 * performs the passage through MoveCharacterToRoom, which seats the container in a slot of the
 * target doorway. Touches take a separate path through LeaveRoutine, which moves nobody. The
 * routines share isBusy and the input lock with Disabled, which has to release them when a passage
 * is interrupted. Characters are held by handle and tested again after waits, since they may
 * vanish meanwhile.
 */
#include "world/Doorway.h"

#include <algorithm>

#include "audio/AudioPlayer.h"
#include "characters/CharacterContainer.h"
#include "characters/CharacterManager.h"
#include "characters/Seats.h"
#include "foundation/ExtensionMethods.h"
#include "foundation/RootScene.h"
#include "world/DoorConnections.h"

namespace Zelvo::Game {

using namespace Zelvo::Platform;
using Core::AudioPlayer;
using Core::EAudio;
using Core::InputManager;

ZELVO_REGISTER(Doorway)

namespace {

DoorConnections* Connections() {
    DoorConnections* c = Core::SystemManager::GetSystem<DoorConnections>(false).Get();
    if (!c) Log::Error("No system of type: DoorConnections");
    return c;
}

}  // namespace

void Doorway::Describe(Fields& f) {
    InputBehaviour::Describe(f);
    f("isBusy", isBusy, false);
    f("door", door, EDoor::Restaurant);
    f("isOutside", isOutside, true);
    f("slots", slots);
    f("physicsRoom", physicsRoom);
    f("doorOpen", doorOpen);
    f("doorClosed", doorClosed);
    f("waitInDoorTime", waitInDoorTime, 1.0f);
    f("autoCloseTime", autoCloseTime, 2.0f);
    f("rootScene", rootScene);
    f("slotIndex", slotIndex, 0);
    f.method("OpenDoor", &Doorway::OpenDoor);
    f.method("BringAllCharacters", &Doorway::BringAllCharacters);
}

void Doorway::Created() { collider_.Reset(GetComponent<Collider2D>()); }

void Doorway::Enabled() {
    if (SceneObject* room = physicsRoom.Get()) room->SetActive(true);
}

void Doorway::Disabled() {
    activeCharacter_.Reset();
    // A passage cut short (its routine stops with the doorway) must not leave input locked.
    if (holdsLock_) {
        isBusy = false;
        SetLocked(false);
    }
    // The street door is shut without sound here. An exit doorway brings the street root back
    // itself, so the street also returns when the venue is switched off by something other than
    // DoorConnections::OpenDoor.
    if (isOutside) {
        CloseDoor(false);
    } else if (RootScene* root = rootScene.Get()) {
        root->Activate();
        InputManager::SetIsLocked(false);
    }
}

// Take the lock through this method, not directly through InputManager: holdsLock_ is how Disabled
// knows that an interrupted routine still has a lock to give back.
void Doorway::SetLocked(bool locked) {
    holdsLock_ = locked;
    InputManager::SetIsLocked(locked);
}

// ---- Tracking the character in the door area

void Doorway::TriggerEnter(Collider2D& other) {
    Character* c = other.sceneObject().GetComponent<Character>();
    // Only one character is tracked: a newcomer replaces the one before it, even if that one is
    // still in the area.
    if (c && c != activeCharacter_.Get()) activeCharacter_.Reset(c);
}

void Doorway::TriggerLeave(Collider2D& other) {
    // Compares colliders, not characters, so another collider of the same character leaving the
    // area does not end the tracking.
    if (activeCharacter_ && &other == activeCharacter_->collider()) activeCharacter_.Reset();
}

// ---- Start of a passage

void Doorway::AfterUpdate() {
    Character* character = activeCharacter_.Get();
    if (isBusy || !character) return;
    if (isOutside) {
        // Only the character that this touch let go walks in: a character standing in the door
        // area stays put when some other touch ends.
        if (!InputManager::TouchUp() || InputManager::GetMainSelectObject() != &character->sceneObject()) return;
    } else if (!character->isGrounded()) {
        return;
    }
    const Collider2D* area = collider_.Get();
    // Only the lower edge of the area is tested. With the edge at y = 2.0, a character at 1.9 is
    // passed over for this frame and stays tracked, while one at 2.0 goes on.
    if (!area || character->transform().position().y < area->bounds().Min().y) return;

    // Forgotten before the checks below, so a refused passage logs its error once instead of on
    // each frame. The character has to enter the area again for another try.
    activeCharacter_.Reset();
    if (!character->GetContainer()) {
        Log::Error("Character is missing container in parent!");
        return;
    }
    // Bad content stops the passage before anything moves.
    if (!PassageTarget()) return;
    InputManager::ClearHits();
    StartRoutine(isOutside ? TransitionRoutine(character) : LeaveRoomRoutine(character));
}

Doorway* Doorway::PassageTarget() const {
    DoorConnections* connections = Connections();
    return connections ? connections->PassageTarget(door, !isOutside) : nullptr;
}

// ---- Walking in from the street

Routine Doorway::TransitionRoutine(Handle<Character> character) {
    co_await NextFrame();
    if (!character || !character->IsFree()) co_return;  // a seat took it: it stays, the door stays closed
    isBusy = true;
    SetLocked(true);
    OpenDoor();
    co_await NextFrame();

    // From isBusy = true onwards, an exit without a finished move must go through this; otherwise
    // the door would stay open and input locked while the doorway remains enabled.
    auto endEarly = [this] {
        CloseDoor(false);
        isBusy = false;
        SetLocked(false);
    };
    if (!character) { endEarly(); co_return; }
    character->FreeOurself(true, true);
    // The closed look still supplies the position although OpenDoor has just switched it off. The
    // target is 0.3 above it: a door at y = 1.0 gives 1.3.
    Vec3 intoDoor = doorClosed ? doorClosed->transform().position() : transform().position();
    character->OverrideFallingPosition(Vec2(intoDoor.x, intoDoor.y + 0.3f));
    // A vanished character also ends the wait, otherwise the routine would hold the lock forever;
    // the test after it then cleans up.
    Until landed([character] { return !character || character->isGrounded(); });
    co_await landed;
    if (!character) { endEarly(); co_return; }

    Transform* inDoor = doorOpen ? &doorOpen->transform() : &transform();
    // Both branches wait waitInDoorTime in total, by default 0.5 + 0.5 against 1.0 seconds. The
    // supermarket only attaches the character to the open door half a second later.
    if (door == EDoor::Supermarket) {
        co_await Seconds(0.5f);
        if (!character) { endEarly(); co_return; }
        character->transform().SetParent(inDoor, true);
        co_await Seconds(waitInDoorTime - 0.5f);
    } else {
        character->transform().SetParent(inDoor, true);
        co_await Seconds(waitInDoorTime);
    }
    CloseDoor(true);
    co_await Seconds(0.5f);
    if (!character) { endEarly(); co_return; }

    DoorConnections* connections = Connections();
    Doorway* target = connections ? connections->PassageTarget(door, false) : nullptr;
    if (!target) {
        // The content changed while the character waited: it stays on the street.
        character->FreeOurself(true, true);
        endEarly();
        co_return;
    }
    const EDoor which = door;
    MoveCharacterToRoom(*character, character->GetContainer(), this, target, true);
    // Switching the view switches this doorway off, which stops this routine after these lines.
    connections->OpenDoor(which, false);
    isBusy = false;
    SetLocked(false);
}

// ---- Leaving a venue through its exit area

Routine Doorway::LeaveRoomRoutine(Handle<Character> character) {
    DoorConnections* connections = Connections();
    Doorway* target = connections ? connections->PassageTarget(door, true) : nullptr;
    if (!character || !target) co_return;
    // The character changes place before the wait and before the view switches, so it already
    // stands in its street slot when the street is shown.
    MoveCharacterToRoom(*character, character->GetContainer(), this, target, false);
    if (onLeaving) {
        const float wait = onLeaving();
        co_await Seconds(wait);
    }
    const EDoor which = door;
    // Fetched again because the system may have gone during the wait.
    if ((connections = Connections())) connections->OpenDoor(which, true);
    if (which != EDoor::Supermarket) AudioPlayer::Play(EAudio::DoorOpen);
}

// ---- Moving characters and placing them in slots

void Doorway::MoveCharacterToRoom(Character& character, CharacterContainer* container, Doorway* fromDoorway,
                                  Doorway* toDoorway, bool isMovedInside) {
    if (!container) {
        Log::Error("Can't move without a container!");
        return;
    }
    if (toDoorway && toDoorway->slots.empty()) {
        Log::Error("Doorway has no slots: " + toDoorway->sceneObject().Path());
        return;
    }
    // Listeners are arbitrary callbacks and may destroy the character, so the reference must not
    // be used again until this handle has been tested.
    Handle<Character> alive(&character);
    if (fromDoorway) fromDoorway->Notify(character, false);
    if (!alive) return;
    if (toDoorway) toDoorway->PlaceObject(container->transform());

    // Read before FreeOurself, which can change both answers. A seated character hangs under a
    // seat whose parent carries the Seats component, hence the grandparent; it is told to recount
    // once the character is free.
    const bool wasFree = character.IsFree();
    Transform* formerParent = character.transform().parent();
    Handle<Transform> seatsHolder(formerParent ? formerParent->parent() : nullptr);
    character.FreeOurself(true, true);
    if (!wasFree)
        if (Transform* holder = seatsHolder.Get())
            if (auto* seats = holder->sceneObject().GetComponent<Core::Seats>()) seats->RefreshTakenSeats();

    // Relies on PlaceObject having moved the container already: its position is now the slot, and
    // the ground is sought from there.
    character.SnapToGround(false, Vec2(container->transform().position()));
    if (isMovedInside) container->MovedInside(false);
    else container->MovedOutside();
    if (toDoorway && alive) toDoorway->Notify(character, true);
}

void Doorway::Notify(Character& character, bool arrived) {
    const auto listeners = onCharacterMoved_;  // a listener may register another
    for (const auto& listener : listeners) listener(character, arrived);
}

bool Doorway::PlaceObject(Transform& obj) {
    std::vector<Transform*> all;
    for (const auto& h : slots)
        if (Transform* s = h.Get()) all.push_back(s);
    // Only a doorway without a single live slot fails. Handles that yield null are left out of
    // this list but still count in slots.
    if (all.empty()) {
        Log::Error("Doorway has no slots: " + sceneObject().Path());
        return false;
    }
    Transform* slot = nullptr;
    if (isOutside) {
        // With three slots the index runs 0, 1, 2 and, once it reaches 3, is reset to 0 below. A
        // starting value outside the range yields no slot here, so the fallback is used for that
        // call; 7 then also returns to 0.
        if (slotIndex >= 0 && slotIndex < static_cast<int>(slots.size())) slot = slots[slotIndex].Get();
        ++slotIndex;
    } else {
        std::vector<Transform*> free;
        for (Transform* s : all)
            if (s->childCount() == 0) free.push_back(s);
        slot = ExtensionMethods::RandomElement(free);
    }
    // Reached, for example, when the handle at slotIndex is dead. The replacement is drawn from
    // all live slots, so it may be an occupied one.
    if (!slot) {
        Log::Error("Failed to get free slot!");
        slot = ExtensionMethods::RandomElement(all);
    }
    if (isOutside && slotIndex >= static_cast<int>(slots.size())) slotIndex = 0;

    obj.SetParent(slot, true);
    obj.setPosition(slot->position());
    obj.setLocalRotation(Quat(1.0f, 0.0f, 0.0f, 0.0f));
    return true;
}

void Doorway::BringAllCharacters() {
    // Place is judged by the topmost transform: a character under the same root as this doorway is
    // already here.
    const Transform* here = transform().root();
    std::vector<Handle<Character>> elsewhere;
    // Collects first and moves afterwards, because moving changes parents and calls listeners
    // while the character list would still be being walked. Characters whose collider is missing
    // or off are left alone.
    Core::CharacterManager::GetAllCharacters<Character>([&](Character& c) {
        const Collider2D* col = c.collider();
        if (col && col->enabled() && c.transform().root() != here) elsewhere.emplace_back(&c);
    });
    bool moved = false;
    for (const Handle<Character>& h : elsewhere) {
        Character* c = h.Get();
        if (!c) continue;
        CharacterContainer* container = c->GetContainer();
        if (!container) {
            Log::Error("Can't move without a container!");
            continue;
        }
        MoveCharacterToRoom(*c, container, nullptr, this, true);
        container->ShowPoofEffect(true);
        moved = true;
    }
    if (moved) AudioPlayer::Play(EAudio::Teleport);
}

// ---- The door's looks

bool Doorway::IsDoorOpen() const { return doorOpen && doorOpen->activeSelf(); }

void Doorway::OpenDoor() {
    // Returning early keeps the opening sound from being played again for a door that is already
    // open.
    if (IsDoorOpen()) return;
    if (SceneObject* o = doorOpen.Get()) o->SetActive(true);
    if (SceneObject* c = doorClosed.Get()) c->SetActive(false);
    if (door != EDoor::Supermarket) AudioPlayer::Play(EAudio::DoorOpen);
}

void Doorway::CloseDoor(bool playSound) {
    if (SceneObject* o = doorOpen.Get()) o->SetActive(false);
    if (SceneObject* c = doorClosed.Get()) c->SetActive(true);
    if (playSound && door != EDoor::Supermarket) AudioPlayer::Play(EAudio::DoorClose);
}

// ---- Touching the door

void Doorway::OnTouchDown() {
    if (!isBusy) StartRoutine(LeaveRoutine());
}

Routine Doorway::LeaveRoutine() {
    if (onLeaving) {
        SetLocked(true);
        const float wait = onLeaving();
        co_await Seconds(wait);
        SetLocked(false);
    }
    // A first touch on a closed street door only opens it; a second touch while it is open
    // switches the view. An exit doorway switches at the first touch.
    if (!isOutside || IsDoorOpen()) {
        DoorConnections* connections = Connections();
        if (!connections) co_return;
        // Copied because the switch can disable this doorway before the sound is chosen.
        const EDoor which = door;
        const bool outside = isOutside;
        // Switching the view switches this doorway off, which stops this routine after these lines.
        connections->OpenDoor(which, !outside);
        if (outside) CloseDoor(true);
        else AudioPlayer::Play(which == EDoor::Supermarket ? EAudio::StoreDoorOpen : EAudio::DoorOpen);
    } else {
        OpenDoor();
        StartRoutine(AutoCloseRoutine());
    }
}

Routine Doorway::AutoCloseRoutine() {
    // With the default 2.0, a door opened at 10.0 closes on the first frame at or after 12.0.
    // Looking each frame lets the routine end early if something else closes the door. If a
    // passage is running at the deadline, closing is left to that passage.
    const double deadline = GameTime().SinceSceneLoaded() + autoCloseTime;
    for (;;) {
        if (!IsDoorOpen()) co_return;
        if (GameTime().SinceSceneLoaded() >= deadline) {
            if (!isBusy) CloseDoor(true);
            co_return;
        }
        co_await NextFrame();
    }
}

}  // namespace Zelvo::Game
