/*
 * Turns changes of the animator's state into requests to add or remove sprite groups on the
 * switcher. Created converts the names in tracks and cleanups into two hash maps; AfterUpdate
 * compares the current state hash with the last one, and Start and End look the hashes up there. A
 * state found in neither map passes without a request, and edits to the two lists after Created
 * have no effect.
 */
#include "sprites/SpriteSwitchAnimationTracker.h"

namespace Zelvo::Core {

using namespace Zelvo::Platform;

ZELVO_REGISTER(SpriteSwitchAnimationTracker)

void SpriteSwitchAnimationTracker::AnimationTrack::Describe(Fields& f) {
    f("name", name);
    f("groupIdentifier", groupIdentifier);
}

void SpriteSwitchAnimationTracker::AnimationCleanup::Describe(Fields& f) {
    f("name", name);
    f("groupIdentifiers", groupIdentifiers);
}

void SpriteSwitchAnimationTracker::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("animator", animator);
    f("spriteSwitcher", spriteSwitcher);
    f("tracks", tracks);
    f("cleanups", cleanups);
}

void SpriteSwitchAnimationTracker::Created() {
    animationTracks_.clear();
    animationCleanups_.clear();
    for (const auto& t : tracks) {
        // emplace keeps the first entry, so a second track for the same state is reported and
        // ignored.
        if (!animationTracks_.emplace(AnimatorStateHash(t.name), SpriteNameHash(t.groupIdentifier)).second)
            Log::Warning("Animation state tracked twice: " + t.name + " on " + sceneObject().name);
    }
    for (const auto& c : cleanups) {
        // Cleanups that name the same state are merged into one list.
        auto& list = animationCleanups_[AnimatorStateHash(c.name)];
        for (const auto& id : c.groupIdentifiers) list.push_back(SpriteNameHash(id));
    }
    if (!animator || !spriteSwitcher)
        Log::Warning("SpriteSwitchAnimationTracker needs an animator and a sprite switcher: " + sceneObject().name);
}

void SpriteSwitchAnimationTracker::AfterUpdate() {
    Animator* a = animator.Get();
    if (!a || a->LayerCount() == 0 || !spriteSwitcher) return;
    const int state = a->GetCurrentStateInfo(0).shortNameHash;
    if (state == current_) return;
    // End runs before Start, so a group used by both states is removed first and then added again.
    if (current_ != 0) End(current_);
    Start(state);
    current_ = state;
}

void SpriteSwitchAnimationTracker::Start(int stateHash) {
    if (auto it = animationTracks_.find(stateHash); it != animationTracks_.end())
        spriteSwitcher->AddControlUpdate(it->second);
}

void SpriteSwitchAnimationTracker::End(int stateHash) {
    if (auto it = animationTracks_.find(stateHash); it != animationTracks_.end())
        spriteSwitcher->RemoveControlUpdate(it->second);
    if (auto it = animationCleanups_.find(stateHash); it != animationCleanups_.end())
        for (int group : it->second) spriteSwitcher->RemoveControlUpdate(group);
}

}  // namespace Zelvo::Core
