/*
 * Runs a dance party from one switch, beside a cat that answers taps on its own. Whether the party
 * is on is kept in the ball's enabled flag: Play and Stop flip it before they touch cat, speakers,
 * tune and dancers, and isPlaying reads it back. Taps, the doorway's hooks and the slider end in
 * UpdateCharacter or UpdateAnimationPlayback, which set a character's dancing and speed, and
 * AfterUpdate restarts dancers that have come to rest. The slider's last value is stored, so a
 * position chosen while the party is off counts at the next start.
 */
#include "venues/studio/Disco.h"

#include <algorithm>
#include <cmath>

#include "audio/AudioPlayer.h"
#include "characters/CharacterManager.h"
#include "world/Doorway.h"

namespace Zelvo::Game {

using namespace Zelvo::Platform;
using Core::AudioPlayer;

ZELVO_REGISTER(DiscoBall3D)
ZELVO_REGISTER(DiscoControl)
ZELVO_REGISTER(CatReactions)

float RangePoint(Vec2 range, float delta) {
    // Clamping keeps the result between the two ends, and the range may also run downwards.
    // Example: (0.5, 2.0) at 0.5 gives 0.5 + 1.5 * 0.5 = 1.25, and at 3 it gives 2.0.
    const float t = std::clamp(delta, 0.0f, 1.0f);
    return range.x + (range.y - range.x) * t;
}

// ---- DiscoBall3D --------------------------------------------------------------------------------

void DiscoBall3D::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("speedRange", speedRange, Vec2(1.0f));
    f("vfxSpeedRange", vfxSpeedRange, Vec2(1.0f));
    f("vfx", vfx);
    f("rotateTransform", rotateTransform);
    f("speed", speed, 0.0f);
    f("rotation", rotation, 0.0f);
    f.method("SetSpeedDelta", &DiscoBall3D::SetSpeedDelta);
}

void DiscoBall3D::Created() {
    if (!rotateTransform) rotateTransform.Reset(&transform());
}

void DiscoBall3D::Enabled() {
    if (ParticleSystem* p = vfx.Get()) p->Play();
}

void DiscoBall3D::Disabled() {
    if (ParticleSystem* p = vfx.Get()) p->Stop();
}

void DiscoBall3D::SetSpeedDelta(float delta) {
    speed = RangePoint(speedRange, delta);
    if (ParticleSystem* p = vfx.Get()) p->main.simulationSpeed = RangePoint(vfxSpeedRange, delta);
}

void DiscoBall3D::EveryFrame() {
    const float step = speed * GameTime().deltaTime;
    rotation += step;
    // Floor copes with several turns at once and with backward turns: 725 becomes 725 - 2 * 360 =
    // 5, and -10 becomes -10 + 360 = 350. Exactly 360 is left as it is.
    if (rotation > 360.0f || rotation < 0.0f) rotation -= 360.0f * std::floor(rotation / 360.0f);
    // The frame's step is multiplied onto the present rotation, so a tilt given to the transform
    // is kept; the rotation field is a tally and does not steer it.
    if (Transform* t = rotateTransform.Get())
        t->setLocalRotation(t->localRotation() * glm::angleAxis(glm::radians(step), Vec3(0.0f, 1.0f, 0.0f)));
}

// ---- DiscoControl -------------------------------------------------------------------------------

void DiscoControl::Describe(Fields& f) {
    InputBehaviour::Describe(f);
    f("doorway", doorway);
    f("catDancer", catDancer);
    f("ball", ball);
    f("speakers", speakers);
    f("playbackRange", playbackRange, Vec2(1.0f));
    f("audioTheme", audioTheme);
    f("pitchRange", pitchRange, Vec2(1.0f));
    f("currentPlaybackSpeed", currentPlaybackSpeed, 0.0f);
    f("dancers", dancers);
    f("speedDelta", speedDelta, 0.0f);
    f.method("Play", &DiscoControl::Play);
    f.method("Stop", &DiscoControl::Stop);
    f.method("OnSpeedChange", &DiscoControl::OnSpeedChange);
}

bool DiscoControl::isPlaying() const {
    const DiscoBall3D* b = ball.Get();
    return b && b->enabled();
}

void DiscoControl::Created() {
    if (DiscoBall3D* b = ball.Get()) b->setEnabled(false);
    Transform* root = transform().root();
    // Without them named, the switch works with the exit doorway and the dancing cat of its place.
    if (!doorway && root)
        for (Doorway* d : root->sceneObject().GetComponentsInChildren<Doorway>(true))
            if (!d->GetIsOutside()) {
                doorway.Reset(d);
                break;
            }
    if (!catDancer && root) catDancer.Reset(root->sceneObject().GetComponentInChildren<DanceControllerLite>(true));

    if (Doorway* d = doorway.Get()) {
        // The callbacks hold a handle and not this, because the doorway may call them after the
        // switch is gone; they then do nothing, or return a wait of 0.
        Handle<DiscoControl> self(this);
        d->RegisterForCharacterMoved([self](Character& character, bool added) {
            if (DiscoControl* disco = self.Get()) disco->OnCharacterMoved(character, added);
        });
        d->onLeaving = [self] {
            DiscoControl* disco = self.Get();
            return disco ? disco->OnLeavingRoom() : 0.0f;
        };
    } else {
        Log::Warning("DiscoControl has no doorway: " + sceneObject().Path());
    }
    dancers.reserve(5);
    Core::CharacterManager::GetAllCharacters<Character>([&](Character& c) {
        if (c.transform().root() == root) dancers.emplace_back(&c);
    });
}

void DiscoControl::Destroyed() {
    // The doorway outlives a switch that is destroyed on its own: it must not call into it.
    if (Doorway* d = doorway.Get()) d->onLeaving = nullptr;
}

void DiscoControl::Disabled() {
    // However the studio is switched off, nothing of the party goes on without it.
    if (isPlaying()) Stop();
}

bool DiscoControl::InStudio(const Character& character) const {
    return character.transform().root() == transform().root();
}

void DiscoControl::OnTouchDown() {
    if (isPlaying()) Stop();
    else Play();
}

void DiscoControl::Play() {
    // A character fetched away without the doorway's knowledge (to the street) dances no more.
    std::erase_if(dancers, [this](const Handle<Character>& h) { return !h || !InStudio(*h); });
    if (DiscoBall3D* b = ball.Get()) b->setEnabled(true);
    if (DanceControllerLite* cat = catDancer.Get()) {
        cat->Play();
        cat->SetPlaybackSpeed(currentPlaybackSpeed);
    }
    if (Animator* s = speakers.Get()) s->Play("On");
    if (AudioSource* tune = audioTheme.Get()) {
        tune->Play();
        tune->setPitch(RangePoint(pitchRange, speedDelta));
    }
    UpdateCharacters(true);
}

// Does not ask whether the party is on, so OnLeavingRoom can call it either way. The ball goes off
// first: from then on isPlaying is false, and neither OnCharacterMoved nor AfterUpdate starts a
// dance. Cat and dancers return to speed 1, while the speakers' animator keeps the slider's speed.
void DiscoControl::Stop() {
    if (DiscoBall3D* b = ball.Get()) b->setEnabled(false);
    if (DanceControllerLite* cat = catDancer.Get()) {
        cat->Stop();
        cat->SetPlaybackSpeed(1.0f);
    }
    if (Animator* s = speakers.Get()) s->Play("Off");
    if (AudioSource* tune = audioTheme.Get()) tune->Stop();
    UpdateCharacters(false);
}

// Ball, speakers and tune take the new value at once, even with the party off. Example:
// playbackRange (0.5, 1.5) at 0.75 gives a playback speed of 1.25.
void DiscoControl::OnSpeedChange(float value) {
    speedDelta = value;
    currentPlaybackSpeed = RangePoint(playbackRange, value);
    if (DiscoBall3D* b = ball.Get()) b->SetSpeedDelta(value);
    if (Animator* s = speakers.Get()) s->speed = currentPlaybackSpeed;
    if (AudioSource* tune = audioTheme.Get()) tune->setPitch(RangePoint(pitchRange, value));
    // With the party off, cat and characters are at speed 1 and must stay there; Play hands them
    // the stored speed later.
    if (!isPlaying()) return;
    if (DanceControllerLite* cat = catDancer.Get()) cat->SetPlaybackSpeed(currentPlaybackSpeed);
    UpdateAnimationPlayback(currentPlaybackSpeed);
}

// A dancer that rests in its default look (put down, landed) dances again. It is picked up when it
// is seen resting a second frame running: a dancer that was let go moves on to its next dance by
// itself in the frame after it lands (its dance controller waits for that), and the party keeps
// that dance instead of replaying the old one.
void DiscoControl::AfterUpdate() {
    if (!isPlaying()) {
        resting_.clear();
        return;
    }
    std::erase_if(dancers, [](const Handle<Character>& h) { return !h; });
    std::vector<Handle<Character>> restingNow;
    const auto now = dancers;
    for (const Handle<Character>& h : now) {
        Character* c = h.Get();
        if (!c || !InStudio(*c) || !c->IsAnimationPlaying(ECharacterAnimation::Default, 0, true)) continue;
        // A restarted dancer is not noted anew, so its count begins again. Example: one that rests
        // through frames 1 to 4 is noted in 1, restarted in 2, noted in 3 and restarted in 4.
        const bool seen = std::any_of(resting_.begin(), resting_.end(), [c](const Handle<Character>& r) { return r.Get() == c; });
        if (seen) UpdateCharacter(*c, true);
        else restingNow.push_back(h);
    }
    resting_ = std::move(restingNow);
}

// The list is changed before the character is touched, so a call back from its animation finds the
// list up to date. An arrival with the party off is passed on too, which sets its speed to 1.
void DiscoControl::OnCharacterMoved(Character& character, bool added) {
    auto it = std::find_if(dancers.begin(), dancers.end(), [&](const Handle<Character>& h) { return h.Get() == &character; });
    if (added) {
        if (it == dancers.end()) dancers.emplace_back(&character);
        UpdateCharacter(character, isPlaying());
    } else {
        if (it != dancers.end()) dancers.erase(it);
        UpdateCharacter(character, false);
    }
}

float DiscoControl::OnLeavingRoom() {
    Stop();
    return kLeavingWait;
}

void DiscoControl::UpdateCharacters(bool play) {
    const auto now = dancers;  // a dancer's animation may call back into the party
    for (const Handle<Character>& h : now)
        if (Character* c = h.Get()) UpdateCharacter(*c, play);
}

void DiscoControl::UpdateCharacter(Character& character, bool play) {
    DanceController* dance = character.GetComponent<DanceController>();
    if (play) {
        if (dance) dance->StartDancing();
        character.SetPlaybackSpeed(currentPlaybackSpeed);
    } else {
        // One that is not dancing keeps what it plays (it may just be landing).
        if (dance && dance->isDancing) dance->StopDancing();
        character.SetPlaybackSpeed(1.0f);
    }
}

// Changes the speed alone and starts no dance, so dragging the slider does not send the dancers
// back to the beginning.
void DiscoControl::UpdateAnimationPlayback(float speed) {
    for (const Handle<Character>& h : dancers)
        if (Character* c = h.Get()) c->SetPlaybackSpeed(speed);
}

// ---- CatReactions -------------------------------------------------------------------------------

void CatReactions::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("animator", animator);
    f("clips", clips);
    f("animationIndices", animationIndices);
}

void CatReactions::Created() {
    if (!animator) animator.Reset(GetComponent<Animator>());
    idleAnimHash = AnimatorStateHash("Idle");
    drinkAnimHash = AnimatorStateHash("Drink");
    animationIndices.SetupFrom(std::vector<int>{static_cast<int>(EAnimation::React_1), static_cast<int>(EAnimation::React_2),
                                                static_cast<int>(EAnimation::React_3)});
}

void CatReactions::OnTouchUp() {
    const Animator* a = animator.Get();
    // Checked before anything is fetched: a tap during a reaction or a drink is ignored and uses
    // up neither queue.
    if (a && a->GetCurrentStateInfo(0).shortNameHash == idleAnimHash) StartRoutine(ReactRoutine());
}

Routine CatReactions::ReactRoutine() {
    const auto reaction = static_cast<EAnimation>(animationIndices.Fetch());
    // The enum's name doubles as the animator state's name, so renaming an EAnimation member means
    // renaming its state as well.
    if (Animator* a = animator.Get()) a->Play(EnumTableFor<EAnimation>().NameOf(static_cast<int64_t>(reaction)), 0, 0.0f);
    AudioPlayer::Play(clips.Fetch(), 0.0f, 1.0f, 1.0f);
    co_await EndOfFrame();
    // Read after the end of the frame, to give the animator time to enter the new state, and
    // fetched again because it may have been destroyed meanwhile. Without a clip the length is 0.
    const Animator* a = animator.Get();
    const auto playing = a ? a->GetCurrentClipInfo(0) : std::vector<AnimatorClipInfo>{};
    const float length = playing.empty() || !playing.front().clip ? 0.0f : playing.front().clip->length;
    co_await Seconds(length);
}

}  // namespace Zelvo::Game
