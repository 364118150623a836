#pragma once
// Small behaviours that bring characters, cats and props to life: dance controllers (for a
// character and for a plain animator), eyelids that blink at random, seat sets that close the
// seated character's eyes or draw its hands over the seat, a prop that animates when tapped, an
// animator that plays a shuffled list of animations with idle pauses, and particles switched on
// and off by animation events.

#include <string>
#include <utility>
#include <vector>

#include "characters/Character.h"
#include "characters/Seats.h"
#include "foundation/UniqueQueue.h"
#include "input/InputManager.h"
#include "input/Switch.h"
#include "items/ItemHoldable.h"
#include "platform/animation/Animator.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"

namespace Zelvo::Game {

class ItemHoldableDropTarget;

// Cycles the character on its object through `animations`: while dancing the current dance is
// the character's default animation, and eating is refused.
class DanceController : public Platform::Behaviour, public Core::IInputTarget {
public:
    std::vector<ECharacterAnimation> animations;
    bool isDancing = false;
    Platform::Handle<Character> character;
    int animationIndex = -1;

    void Describe(Platform::Fields& f) override;
    void Created() override;

    // Starts at the first dance, or replays the current one when a dance was chosen already.
    void StartDancing();
    void StopDancing();
    void NextAnimation();
    void PlayAnimation();

    void OnTouchDown() override {}
    // Let go while dancing: once the character is idle again, the next dance starts.
    void OnTouchUp() override;

private:
    Platform::Routine NextWhenIdleRoutine();
};

// The same cycling for an animator that is no character (the dancing cat).
class DanceControllerLite : public Platform::Behaviour, public Core::IInputTarget {
public:
    std::vector<ECharacterAnimation> animations;
    Platform::Handle<Platform::Animator> animator;
    int animationIndex = -1;

    void Describe(Platform::Fields& f) override;
    void Created() override;

    void Play();
    void Stop();
    void NextAnimation();
    void PlayAnimation();
    void SetPlaybackSpeed(float speed);
    // An animation-event hook of the dance clips; nothing to do here.
    void AnimationUpdateGroup(std::string) {}

    void OnTouchDown() override {}
    void OnTouchUp() override;
};

// Eyelids that blink: `eyeLid` is hidden for a time drawn from `openTimeRange`, then shown for
// one from `closedTimeRange`, again and again while enabled.
class Blink : public Platform::Behaviour {
public:
    Platform::Handle<Platform::SpriteRenderer> eyeLid;
    Platform::Vec2 openTimeRange{1.0f, 1.5f};
    Platform::Vec2 closedTimeRange{0.15f, 0.3f};
    Platform::RoutineHandle blinkRoutine;

    void Describe(Platform::Fields& f) override;
    void Enabled() override { Reset(); }

    // Closes the eyes, then starts blinking again.
    void Reset();
    // Stops blinking with the eyes closed.
    void Close();
    bool IsClosed() const;

private:
    Platform::Routine BlinkRoutine();
};

// Shows `blink` (the closed eyes) and hides it in turn, for times drawn from the two intervals.
class Eyes : public Platform::Behaviour {
public:
    Platform::Handle<Platform::SceneObject> blink;
    Platform::Vec2 openInterval{1.0f, 1.0f};
    Platform::Vec2 closedInterval{1.0f, 1.0f};

    void Describe(Platform::Fields& f) override;
    void Enabled() override;
    void SetState(bool value);

private:
    Platform::Routine EyesRoutine();
};

// On a seat set: the object seated last closes its eyes while `closeEyes` is on (a bed); the one
// before it, and one that leaves, blinks again.
class EyesControl : public Platform::Behaviour, public Core::ISwitchTarget {
public:
    Platform::Handle<Blink> blink;
    bool closeEyes = false;

    void Describe(Platform::Fields& f) override;
    void Created() override;
    void Destroyed() override;

    void OnSeated(Core::Seats& seats);
    void ChangeState(bool isOn) override;

private:
    Platform::Handle<Core::Seats> seats_;
    uint64_t listener_ = 0;
};

// On a seat set: draws the seated character's hands over the seat (a steering wheel, a table),
// in the character's own look, except the hands that hold something when `checkHoldables`.
class Hands : public Platform::Behaviour {
public:
    // One per hand; the left one's object is named "Hand_left".
    std::vector<Platform::Handle<Platform::SpriteResolver>> resolvers;
    bool checkHoldables = false;

    void Describe(Platform::Fields& f) override;
    void Created() override;
    void Destroyed() override;

    void OnSeatUpdate(Core::Seats& seats);
    void OnSeatUpdate(bool isTaken, Platform::Transform* seat, Character* character);
    void OnHandUpdated(EHand hand, bool hasItem);

private:
    static bool IsLeft(const Platform::SpriteResolver& resolver);
    void Unsubscribe();
    void HideAll();

    Platform::Handle<Core::Seats> seats_;
    uint64_t seatListener_ = 0;
    Platform::Handle<ItemHoldableDropTarget> handTarget_;
    uint64_t handListener_ = 0;
};

// A prop that plays `animationName` when tapped. With `isToggable` a tap pauses a playing
// animation and the next one resumes it. With `restrictPlayTo`, taps count only while that clip
// plays.
class AnimationPlay : public Platform::Behaviour {
public:
    Platform::Handle<Platform::Animator> animator;
    std::string animationName;
    std::string restrictPlayTo;
    bool isToggable = false;

    void Describe(Platform::Fields& f) override;
    void Created() override;
    void EveryFrame() override;
};

// Plays a list of animations, each followed by a pause that runs down only while the animator
// rests in "Idle". The first pass goes in list order, later ones are shuffled.
class AnimationAutoQueue : public Platform::Behaviour {
public:
    struct Info {
        std::string name;
        Platform::Vec2 waitRange{0.0f};
        void Describe(Platform::Fields& f);
    };

    Platform::Handle<Platform::Animator> animator;
    float delay = 1.0f;
    std::vector<Info> animations;
    // State-name hash to wait range, in list order.
    std::vector<std::pair<int, Platform::Vec2>> mappings;
    QueueInt indices;
    int idleHash = 0;

    void Describe(Platform::Fields& f) override;
    void Created() override;
    void Enabled() override;

    // The short name hash of the animator's current state on layer 0.
    int activeAnimation() const;

private:
    Platform::Routine QueueRoutine();
    Platform::Vec2 WaitRangeOf(int hash) const;
};

// Plays and stops a particle system from animation events.
class AnimationParticles : public Platform::Behaviour {
public:
    Platform::Handle<Platform::ParticleSystem> particles;

    void Describe(Platform::Fields& f) override;
    void Created() override;
    void StartEmit();
    void StopEmit();
};

}  // namespace Zelvo::Game
