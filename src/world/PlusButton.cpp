/*
 * Hides its button until the intro ends, then keeps it pressable only while the count of physics
 * colliders in its trigger area is zero. A press leads through Perform to GatherRoutine, which
 * hands the work to the exit doorway when a venue is open, and otherwise places the street's
 * missing characters itself. The trigger callbacks and UpdateState share numObjects, so entering
 * and leaving must be counted by the same test.
 */
#include "world/PlusButton.h"

#include "audio/AudioPlayer.h"
#include "characters/CharacterContainer.h"
#include "characters/CharacterManager.h"
#include "characters/Seats.h"
#include "foundation/Systems.h"
#include "input/InputManager.h"
#include "physics/PhysicsObject.h"
#include "sprites/SpriteHelpers.h"
#include "world/DoorConnections.h"
#include "world/Doorway.h"
#include "world/WorldQueries.h"

namespace Zelvo::Game {

using namespace Zelvo::Platform;

ZELVO_REGISTER(PlusButton)

void PlusButton::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("canvas", canvas);
    f("button", button);
    f("nodes", nodes);
    f("outsideRoot", outsideRoot);
    f("isEnabled", isEnabled, true);
    f("numObjects", numObjects, 0);
    f.method("Perform", &PlusButton::Perform);
}

void PlusButton::Created() {
    collider.Reset(GetComponent<Collider2D>());
    transition.Reset(GetComponent<Core::SpriteAlphaTransition>());
}

void PlusButton::Enabled() {
    isEnabled = true;
    numObjects = 0;
}

void PlusButton::FirstFrame() { StartRoutine(AppearRoutine()); }

Routine PlusButton::AppearRoutine() {
    if (UiButton* b = button.Get()) b->sceneObject().SetActive(false);
    While intro([] { return IsIntroActive(); });
    co_await intro;
    // Fetched again rather than kept from before the wait, since the button may be gone by the
    // time the intro ends.
    UiButton* b = button.Get();
    if (!b) co_return;
    b->sceneObject().SetActive(true);
    // The area lies where the camera sees the button now.
    const RectTransform* rect = b->GetComponent<RectTransform>();
    const Canvas* on = rect ? rect->FindCanvas() : nullptr;
    Camera* camera = Camera::Main();
    if (rect && on && camera) {
        Vec2 centre(0.0f);
        // A quarter of each of the four corners adds up to the centre: (0,0), (0,2), (4,2) and
        // (4,0) give (2,1).
        for (const Vec2& corner : rect->CanvasCorners()) centre += corner * 0.25f;
        const Vec2 pixels = on->CanvasToScreen(centre);
        Vec3 at = camera->ScreenToWorldPoint(Vec3(pixels, 0.0f));
        // Only x and y follow the button; the area keeps its own depth.
        at.z = transform().position().z;
        transform().setPosition(at);
    }
    // Applies whatever was counted while the button was hidden.
    UpdateState();
}

bool PlusButton::Counts(Collider2D& other) {
    // The search includes parents, so a collider on a child of a physics object counts too, and an
    // object with several such colliders counts several times.
    return !other.isTrigger() && other.sceneObject().GetComponentInParent<Core::PhysicsObject>() != nullptr;
}

void PlusButton::TriggerEnter(Collider2D& other) {
    if (!Counts(other)) return;
    ++numObjects;
    UpdateState();
}

void PlusButton::TriggerLeave(Collider2D& other) {
    if (!Counts(other)) return;
    --numObjects;
    // With two things in the area, the first to leave brings the count to 1 and changes nothing;
    // the second brings it to 0 and frees the button.
    if (numObjects <= 0) UpdateState();
}

void PlusButton::UpdateState() {
    isEnabled = numObjects <= 0;
    if (UiButton* b = button.Get()) b->interactable = isEnabled;
}

void PlusButton::Perform() {
    if (Core::InputManager::GetIsLocked() || !isEnabled) return;
    StartRoutine(GatherRoutine());
}

bool PlusButton::IsOutOfView(Character& character) {
    if (!character.sceneObject().activeInHierarchy()) return true;  // inside a venue that is switched off
    const Camera* camera = Camera::Main();
    // Without a camera nobody in an active place is treated as out of view.
    if (!camera) return false;
    // Only the horizontal position matters: -0.1 and 1.1 are out, while 0 and 1 still count as
    // visible, at whatever height.
    const float x = camera->WorldToViewportPoint(character.transform().position()).x;
    return x < 0.0f || x > 1.0f;
}

Routine PlusButton::GatherRoutine() {
    co_await Seconds(0.25f);

    if (DoorContent* venue = DoorContent::Open()) {
        if (auto connections = Core::SystemManager::GetSystem<DoorConnections>(false))
            if (Doorway* inside = connections->GetDoorway(venue->GetDoorType(), false)) inside->BringAllCharacters();
        co_return;
    }

    std::vector<Handle<Character>> wanderers;
    Core::CharacterManager::GetAllCharacters<Character>([&](Character& c) {
        const Collider2D* col = c.collider();
        if (col && col->enabled() && IsOutOfView(c)) wanderers.emplace_back(&c);
    });
    // Dead nodes are dropped, so there can be fewer places than entries in nodes.
    std::vector<Vec3> places;
    for (const auto& n : nodes)
        if (const Transform* t = n.Get()) places.push_back(t->position());
    ExtensionMethods::Shuffle(places);
    if (places.size() < wanderers.size()) {
        Log::Error("PlusButton has fewer places than characters to gather: " + sceneObject().name);
        // Keeps places[i] within range below: with five characters and four places, the last one
        // collected stays where it is.
        wanderers.resize(places.size());
    }

    bool moved = false;
    for (size_t i = 0; i < wanderers.size(); ++i) {
        Character* c = wanderers[i].Get();
        if (!c) continue;
        // The seat is looked up from the parent held before FreeOurself, which may change it, so
        // that its Seats component can recount.
        const bool wasFree = c->IsFree();
        Transform* formerParent = c->transform().parent();
        c->FreeOurself(true, true);
        if (!wasFree && formerParent && formerParent->parent())
            if (auto* seats = formerParent->parent()->sceneObject().GetComponent<Core::Seats>()) seats->RefreshTakenSeats();

        // Clears the offset from its parent before the container is moved to the chosen place.
        c->transform().setLocalPosition(Vec3(0.0f));
        CharacterContainer* container = c->GetContainer();
        Transform* home = c->container.Get();
        if (home) {
            home->SetParent(outsideRoot.Get(), true);
            home->setPosition(places[i]);
            home->setLocalRotation(Quat(1.0f, 0.0f, 0.0f, 0.0f));
        }
        c->SnapToGround(false, Vec2(places[i].x, places[i].y));
        if (container) {
            container->MovedOutside();
            container->ShowPoofEffect(true);
        }
        moved = true;
        // Spreads the work over frames, which is why each character is held by handle and tested
        // when its turn comes. One that has vanished leaves its place unused.
        co_await NextFrame();
    }
    if (moved) Core::AudioPlayer::Play(Core::EAudio::Teleport);
}

}  // namespace Zelvo::Game
