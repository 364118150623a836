#pragma once
// The studio's disco: a switch that starts and stops the party, the mirror ball it spins, and the
// studio cat's reactions to a tap.
//
// A tap on the disco switch starts the party: the mirror ball turns and sends out its light
// particles, the speakers' animator plays "On", the theme tune plays, the studio cat dances
// (through its DanceControllerLite) and every character in the studio dances along (through the
// DanceController on each character). Another tap stops it all, and so does leaving the studio:
// the switch is the doorway's leaving hook, which stops the party before the view switches.
//
// The speed control (a slider whose event hook calls OnSpeedChange with 0..1) sets one playback
// speed for the dancers, the cat and the speakers, the tune's pitch (a source at pitch p plays p
// times as fast) and the ball's spin and particle speed, each the point of its range at the
// control's value; ranges in proportion make them all faster or slower by the same factor.
//
// Which characters dance follows the studio's exit doorway: the ones standing in the studio when
// the switch is created, then those the doorway reports arriving; one that leaves stops dancing
// and plays at speed 1 again.

#include <vector>

#include "audio/AudioQueues.h"
#include "characters/Character.h"
#include "characters/CharacterAnimation.h"
#include "foundation/UniqueQueue.h"
#include "input/InputManager.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Core.h"
#include "platform/particles/ParticleSystem.h"

namespace Zelvo::Game {

class Doorway;

// The point of a (slowest, fastest) range at a control position; positions outside 0..1 count as
// the nearer end.
float RangePoint(Platform::Vec2 range, float delta);

// The mirror ball: turns about its own y axis while enabled, with its light particles playing.
class DiscoBall3D : public Platform::Behaviour {
public:
    Platform::Vec2 speedRange{1.0f, 1.0f};     // spin, degrees per second, slowest to fastest
    Platform::Vec2 vfxSpeedRange{1.0f, 1.0f};  // simulation speed of the light particles
    Platform::Handle<Platform::ParticleSystem> vfx;
    // What turns; its own transform when not set.
    Platform::Handle<Platform::Transform> rotateTransform;
    float speed = 0.0f;     // degrees per second
    float rotation = 0.0f;  // the angle turned so far, kept within 0..360

    void Describe(Platform::Fields& f) override;
    void Created() override;
    void Enabled() override;
    void Disabled() override;
    void EveryFrame() override;

    void SetSpeedDelta(float delta);
};

class DiscoControl : public Core::InputBehaviour {
public:
    static constexpr float kLeavingWait = 0.1f;  // seconds the doorway waits after stopping the party

    // The studio's exit doorway; when not set, the first exit doorway in the switch's place.
    Platform::Handle<Doorway> doorway;
    // The studio cat's dancing; when not set, the first one in the switch's place.
    Platform::Handle<DanceControllerLite> catDancer;
    // The mirror ball: the disco plays while it is enabled.
    Platform::Handle<DiscoBall3D> ball;
    // The speakers' animator, with the states "On" and "Off".
    Platform::Handle<Platform::Animator> speakers;
    Platform::Vec2 playbackRange{1.0f, 1.0f};  // animation speed, slowest to fastest
    Platform::Handle<Platform::AudioSource> audioTheme;
    Platform::Vec2 pitchRange{1.0f, 1.0f};     // the tune's pitch, slowest to fastest
    float currentPlaybackSpeed = 0.0f;         // 0 until the speed control reports
    std::vector<Platform::Handle<Character>> dancers;
    float speedDelta = 0.0f;                   // the speed control's position

    void Describe(Platform::Fields& f) override;
    void Created() override;
    void AfterUpdate() override;
    void Disabled() override;
    void Destroyed() override;

    bool isPlaying() const;

    void OnTouchDown() override;
    void OnTouchUp() override {}
    void Play();
    void Stop();
    void OnSpeedChange(float value);
    void OnCharacterMoved(Character& character, bool added);
    float OnLeavingRoom();
    void UpdateCharacters(bool play);
    void UpdateCharacter(Character& character, bool play);
    void UpdateAnimationPlayback(float speed);

private:
    bool InStudio(const Character& character) const;

    std::vector<Platform::Handle<Character>> resting_;  // dancers seen in their default look last frame
};

// The studio cat's answers to a tap: while it rests in "Idle", a tap plays the next of its three
// reactions (each once before any repeats) with the next of its sounds.
class CatReactions : public Platform::Behaviour, public Core::IInputTarget {
public:
    ZELVO_NESTED_ENUM(EAnimation, int, React_1 = 0, React_2 = 1, React_3 = 2)

    int idleAnimHash = 0;
    int drinkAnimHash = 0;  // not used by the reactions
    Platform::Handle<Platform::Animator> animator;  // the one beside it when not set
    QueueAudioClip clips;
    QueueInt animationIndices;

    void Describe(Platform::Fields& f) override;
    void Created() override;

    void OnTouchDown() override {}
    void OnTouchUp() override;

private:
    Platform::Routine ReactRoutine();
};

}  // namespace Zelvo::Game
