#pragma once
// The plus button gathers the characters that wandered off. On the street it brings every
// character that is inside a venue or out of the view to the places near the button, one per
// frame, with a puff each; inside a venue it brings every character from elsewhere into the
// venue. The behaviour sits on a world object whose trigger collider covers the button's area:
// while anything lies there the button cannot be pressed. It appears once the intro is over.

#include <vector>

#include "characters/Character.h"
#include "platform/core/Core.h"
#include "platform/physics/Physics.h"
#include "platform/ui/Ui.h"

namespace Zelvo::Core {
class SpriteAlphaTransition;
}

namespace Zelvo::Game {

class PlusButton : public Platform::Behaviour {
public:
    // The on-screen button the player presses, switched on once the intro is over; its click
    // calls Perform (bound in content), and it takes touches only while the area is free.
    Platform::Handle<Platform::Canvas> canvas;
    Platform::Handle<Platform::UiButton> button;
    // The street places where gathered characters are put: at least one per character.
    std::vector<Platform::Handle<Platform::Transform>> nodes;
    // The street's root: the new parent of gathered characters' containers.
    Platform::Handle<Platform::Transform> outsideRoot;
    Platform::Handle<Platform::Collider2D> collider;
    Platform::Handle<Core::SpriteAlphaTransition> transition;
    bool isEnabled = true;  // nothing lies on the button's area
    // Things lying inside the area: the colliders of physics objects (characters, items); the
    // room, doors and other triggers it overlaps do not count.
    int numObjects = 0;

    void Describe(Platform::Fields& f) override;
    void Created() override;
    void Enabled() override;
    void FirstFrame() override;
    void TriggerEnter(Platform::Collider2D& other) override;
    void TriggerLeave(Platform::Collider2D& other) override;

    // The button's click: starts gathering unless input is locked or something lies on the area.
    void Perform();

private:
    Platform::Routine AppearRoutine();
    Platform::Routine GatherRoutine();
    void UpdateState();
    static bool IsOutOfView(Character& character);
    static bool Counts(Platform::Collider2D& other);
};

}  // namespace Zelvo::Game
