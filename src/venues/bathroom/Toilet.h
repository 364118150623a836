#pragma once
// The toilet cubicle. The player opens the door, sits a character on the toilet and closes the
// door; after a short wait something happens behind it: a pee (maybe with a fart) while the rooster
// on the cubicle's roof plays a pee animation, or a big event in which the cubicle plays a small or
// large animation, a coloured cloud bursts out at its key moment and the rooster reacts (falls off,
// melts, flies away ...). The next use needs the door to be opened again.
//
// The cubicle's two door looks each carry a ToiletDoor: a tap on either toggles the cubicle and
// swaps the looks. The animators of the cubicle and of the rooster are in Rooster.h.

#include <map>
#include <optional>
#include <vector>

#include "audio/AudioBehaviours.h"
#include "characters/Character.h"
#include "characters/SeatsForCharacters.h"
#include "foundation/PlatformQueues.h"
#include "input/InputManager.h"
#include "platform/render/SpriteRenderer.h"
#include "venues/bathroom/Rooster.h"

namespace Zelvo::Game {

// A fixed cloud for a particular rooster reaction.
struct ToiletEffectOverride {
    ERoosterAnimation animation = ERoosterAnimation::Default;
    Platform::Handle<Platform::ParticleSystem> system;
    void Describe(Platform::Fields& f);
};

class Toilet : public Platform::Behaviour {
public:
    // Fields in declared order.
    Platform::Handle<ToiletAnimator> toiletAnimator;
    Platform::Handle<RoosterAnimator> roosterAnimator;
    Platform::Handle<Platform::SceneObject> doorClosed;  // the cubicle is open while it is inactive
    Platform::Handle<SeatsForCharacters> seat;
    Platform::Handle<Platform::SortingGroup> inside;
    Platform::Handle<Platform::SceneObject> insideVisuals;  // shown while the door is open
    Platform::Handle<Platform::SceneObject> inputBlocker;   // active while a use is under way
    Platform::AudioClipRef audioOpen;
    Platform::AudioClipRef audioClose;
    Platform::Vec2 waitRange{1.0f};         // from closing the door to the event
    Platform::Vec2 doneWaitRange{1.0f};     // after the event
    Platform::Vec2 peeDurationRange{1.0f};
    QueueBool peeOrPooQueue;                // true: big event, false: pee
    QueueToiletAnimation toiletSmallAnimations;
    QueueToiletAnimation toiletLargeAnimations;
    QueueRoosterAnimation roosterSmallAnimations;
    QueueRoosterAnimation roosterLargeAnimations;
    QueueColor effectColors;
    QueueParticleSystem effectVFXSystems;
    std::vector<ToiletEffectOverride> effectOverrides;
    Platform::Handle<Core::AudioPlayAnimation> audioPee;  // not played by the toilet
    Platform::Handle<Core::AudioPlayAnimation> audioFarts;
    // Set up when created.
    QueueInt animationIndices;  // 0 small, 1 large: three of each
    QueueBool fartQueue;
    std::map<ERoosterAnimation, Platform::Handle<Platform::ParticleSystem>> effectOverrideMappings;
    Platform::Handle<Character> seatedCharacter;
    bool hasOpened = false;  // the door has been opened since the last use started

    static constexpr int kInsideOpenOrder = 10;
    static constexpr int kInsideClosedOrder = -10;

    void Describe(Platform::Fields& f) override;
    void Created() override;
    void Enabled() override;
    void Destroyed() override;

    bool isOpen() const;
    // Opens or closes the cubicle (the door looks are the doors' to swap).
    void ToggleOpen();
    // The toilet seat's update hook: who sits on the toilet.
    void OnToiletOccupied(Core::Seats& seats);
    // Whether a use is under way (from closing the door until the rooster is unlocked again).
    bool IsUsing() const { return isUsing_; }

private:
    Platform::Routine UseToiletRoutine();
    Platform::Routine BigEventRoutine();
    Platform::Routine PeeRoutine();
    bool ReadyToUse() const;
    void SetDoorPriority(bool on);

    Platform::Event<Core::Seats&>::ListenerId seatListener_ = 0;
    bool isUsing_ = false;
    // Whether the seated character carried a touch priority marker that was taken while it sat.
    bool seatedHadPriority_ = false;
};

// One of the cubicle's two door looks: a tap toggles the cubicle and shows the other look.
class ToiletDoor : public Platform::Behaviour, public Core::IInputTarget {
public:
    Platform::Handle<Toilet> toilet;
    Platform::Handle<Platform::SceneObject> otherDoor;

    void Describe(Platform::Fields& f) override;
    void OnTouchDown() override;
    void OnTouchUp() override {}
};

}  // namespace Zelvo::Game
