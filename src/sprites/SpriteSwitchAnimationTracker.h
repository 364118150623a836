#pragma once
// Shows sprite groups of a SpriteSwitcher2 while the figure's animator plays certain states.
//
// After every frame's updates the tracker reads the current state of the animator's first layer.
// When it changed, the old state ends (its track's group is removed, then every group of its
// cleanup list) and the new one starts (its track's group is shown). The first state seen is
// only started.

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/animation/Animator.h"
#include "sprites/SpriteSwitcher2.h"

namespace Zelvo::Core {

class SpriteSwitchAnimationTracker : public Platform::Behaviour {
public:
    struct AnimationTrack {
        std::string name;             // an animator state
        std::string groupIdentifier;  // shown while that state plays
        void Describe(Platform::Fields& f);
    };
    struct AnimationCleanup {
        std::string name;                           // an animator state
        std::vector<std::string> groupIdentifiers;  // removed when that state ends
        void Describe(Platform::Fields& f);
    };

    Handle<Platform::Animator> animator;
    Handle<SpriteSwitcher2> spriteSwitcher;
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationCleanup> cleanups;

    void Describe(Platform::Fields& f) override;
    void Created() override;
    void AfterUpdate() override;

    // The state seen last (its animator state hash), 0 before the first one.
    int currentAnimationHash() const { return current_; }

private:
    void Start(int stateHash);
    void End(int stateHash);

    std::unordered_map<int, int> animationTracks_;                // state hash -> group hash
    std::unordered_map<int, std::vector<int>> animationCleanups_;  // state hash -> group hashes
    int current_ = 0;
};

}  // namespace Zelvo::Core
