/*
 * Plays and steers animations in answer to touches, seat changes and timers, using coroutines for
 * whatever has to wait. Targets are held in handles that are resolved again when used, so one that
 * has gone turns most calls into a no-op. Both dance controllers keep an index into their list,
 * where -1 means that no dance is chosen. The two seat behaviours subscribe to the seat set on
 * creation, read its last event on each update and unsubscribe on destruction. The blinking and
 * queue routines loop without end, so they stop only from outside.
 */
#include "characters/CharacterAnimation.h"

#include <algorithm>
#include <cctype>

#include "items/ItemHoldableDropTarget.h"

namespace Zelvo::Game {

using namespace Zelvo::Platform;

ZELVO_REGISTER(DanceController)
ZELVO_REGISTER(DanceControllerLite)
ZELVO_REGISTER(Blink)
ZELVO_REGISTER(Eyes)
ZELVO_REGISTER(EyesControl)
ZELVO_REGISTER(Hands)
ZELVO_REGISTER(AnimationPlay)
ZELVO_REGISTER(AnimationAutoQueue)
ZELVO_REGISTER(AnimationParticles)

namespace {
// The enum entry's registered name doubles as the animator state name, so the two have to be
// spelled alike for DanceControllerLite to find its state.
std::string StateName(ECharacterAnimation animation) {
    return EnumTableFor<ECharacterAnimation>().NameOf(static_cast<int64_t>(animation));
}

bool SameIgnoringCase(const std::string& a, const std::string& b) {
    // The size test comes first because std::equal takes no end for b and would read past it if b
    // were shorter.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // std::tolower is undefined for negative values other than EOF, and a plain char
               // may be negative, hence the casts.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}
}  // namespace

// ---- DanceController

void DanceController::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("animations", animations);
    f("isDancing", isDancing, false);
    f("animationIndex", animationIndex, -1);
    f.method("StartDancing", &DanceController::StartDancing);
    f.method("StopDancing", &DanceController::StopDancing);
    f.method("NextAnimation", &DanceController::NextAnimation);
}

void DanceController::Created() { character.Reset(GetComponent<Character>()); }

void DanceController::StartDancing() {
    if (Character* c = character.Get()) c->canEat = false;
    isDancing = true;
    // With an empty list the index stays at -1 even though isDancing is set, so OnTouchUp starts
    // no routine.
    if (animationIndex < 0) NextAnimation();
    else PlayAnimation();
}

void DanceController::NextAnimation() {
    if (animations.empty()) return;
    // Steps forward and wraps: with three dances the index runs -1, 0, 1, 2, 0.
    animationIndex = animationIndex + 1 >= static_cast<int>(animations.size()) ? 0 : animationIndex + 1;
    PlayAnimation();
}

void DanceController::PlayAnimation() {
    Character* c = character.Get();
    // The index is a public field and may also be -1, so it is checked against both ends before it
    // is used.
    if (!c || animationIndex < 0 || animationIndex >= static_cast<int>(animations.size())) return;
    // The override outlasts this call: it stays until the next dance replaces it or StopDancing
    // clears it.
    c->SetAnimationOverride(animations[animationIndex]);
    c->PlayAnimation(animations[animationIndex], 0.0f, 0);
}

void DanceController::StopDancing() {
    isDancing = false;
    // Forgetting the index makes the next StartDancing begin with the first dance instead of
    // replaying the last one.
    animationIndex = -1;
    if (Character* c = character.Get()) {
        c->canEat = true;
        // The override is cleared first, so that Default is requested with none in force.
        c->overrideDefaultAnim.reset();
        c->PlayAnimation(ECharacterAnimation::Default);
    }
    // A pending NextWhenIdleRoutine would otherwise call NextAnimation later, move the index from
    // -1 to 0 and set the override again after dancing has ended.
    StopAllRoutines();
}

void DanceController::OnTouchUp() {
    // Drops a wait left by an earlier release, so several quick touches advance the dance by one
    // step, not by one step each.
    StopAllRoutines();
    if (isDancing && animationIndex >= 0) StartRoutine(NextWhenIdleRoutine());
}

Routine DanceController::NextWhenIdleRoutine() {
    Handle<Character> c = character;
    // The handle is tested at each poll, so a character destroyed during the wait makes the
    // condition false instead of being dereferenced.
    Until idle([c] { return c && c->IsAnimationPlaying(ECharacterAnimation::Default, 0); });
    co_await idle;
    NextAnimation();
}

// ---- DanceControllerLite

void DanceControllerLite::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("animations", animations);
    f("animationIndex", animationIndex, -1);
    f.method("Play", &DanceControllerLite::Play);
    f.method("Stop", &DanceControllerLite::Stop);
    f.method("NextAnimation", &DanceControllerLite::NextAnimation);
    f.method("SetPlaybackSpeed", &DanceControllerLite::SetPlaybackSpeed);
    f.method("AnimationUpdateGroup", &DanceControllerLite::AnimationUpdateGroup);
}

void DanceControllerLite::Created() { animator.Reset(GetComponent<Animator>()); }

void DanceControllerLite::Play() {
    if (animationIndex < 0) NextAnimation();
    else PlayAnimation();
}

void DanceControllerLite::NextAnimation() {
    if (animations.empty()) return;
    // The same wrap as in DanceController: the last entry is followed by entry 0, and -1 also
    // leads to 0.
    animationIndex = animationIndex + 1 >= static_cast<int>(animations.size()) ? 0 : animationIndex + 1;
    PlayAnimation();
}

void DanceControllerLite::PlayAnimation() {
    Animator* a = animator.Get();
    if (!a || animationIndex < 0 || animationIndex >= static_cast<int>(animations.size())) return;
    a->Play(StateName(animations[animationIndex]), 0, 0.0f);
}

void DanceControllerLite::Stop() {
    // At -1 touches are ignored, until Play or NextAnimation picks an entry again.
    animationIndex = -1;
    if (Animator* a = animator.Get()) a->Play("Default", 0, 0.0f);
}

void DanceControllerLite::SetPlaybackSpeed(float speed) {
    // Stop does not restore the speed, so a changed value also applies to the Default state.
    if (Animator* a = animator.Get()) a->speed = speed;
}

void DanceControllerLite::OnTouchUp() {
    // Switches at once, without the wait for idle that DanceController has.
    if (animationIndex >= 0) NextAnimation();
}

// ---- Blink

void Blink::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("eyeLid", eyeLid);
    f("openTimeRange", openTimeRange, Vec2(1.0f, 1.5f));
    f("closedTimeRange", closedTimeRange, Vec2(0.15f, 0.3f));
    f.method("Reset", &Blink::Reset);
    f.method("Close", &Blink::Close);
}

void Blink::Reset() {
    // Close ends the running routine before a new one starts, so two loops never toggle the same
    // lid.
    Close();
    // An object that is switched off blinks again from its next enable step.
    if (isActiveAndEnabled()) blinkRoutine = StartRoutine(BlinkRoutine());
}

void Blink::Close() {
    // The routine is stopped before the lid is shown, otherwise its next step could hide the lid
    // again.
    blinkRoutine.Stop();
    if (SpriteRenderer* lid = eyeLid.Get()) lid->setEnabled(true);
}

bool Blink::IsClosed() const {
    const SpriteRenderer* lid = eyeLid.Get();
    // A missing lid counts as open.
    return lid && lid->enabled();
}

// Each half resolves the lid again, since it may have gone during the wait. With the default
// ranges one round takes between 1.15 and 1.8 seconds.
Routine Blink::BlinkRoutine() {
    while (true) {
        if (SpriteRenderer* lid = eyeLid.Get()) lid->setEnabled(false);
        co_await Seconds(ExtensionMethods::Random(openTimeRange));
        if (SpriteRenderer* lid = eyeLid.Get()) lid->setEnabled(true);
        co_await Seconds(ExtensionMethods::Random(closedTimeRange));
    }
}

// ---- Eyes

void Eyes::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("blink", blink);
    f("openInterval", openInterval, Vec2(1.0f, 1.0f));
    f("closedInterval", closedInterval, Vec2(1.0f, 1.0f));
    f.method("SetState", &Eyes::SetState);
}

void Eyes::Enabled() { StartRoutine(EyesRoutine()); }

// True means closed, because the object being switched on is the picture of the closed eyes.
void Eyes::SetState(bool value) {
    if (SceneObject* b = blink.Get()) b->SetActive(value);
}

Routine Eyes::EyesRoutine() {
    // The eyes open before the loop, so each round can begin with the closed half. With the
    // default ranges they are open for one second and closed for one second.
    SetState(false);
    co_await Seconds(ExtensionMethods::Random(openInterval));
    while (true) {
        SetState(true);
        co_await Seconds(ExtensionMethods::Random(closedInterval));
        SetState(false);
        co_await Seconds(ExtensionMethods::Random(openInterval));
    }
}

// ---- EyesControl

void EyesControl::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("closeEyes", closeEyes, false);
    f.method("ChangeState", &EyesControl::ChangeState);
}

void EyesControl::Created() {
    seats_.Reset(GetComponent<Core::Seats>());
    if (Core::Seats* s = seats_.Get()) listener_ = s->onSeatUpdate.AddListener([this](Core::Seats& set) { OnSeated(set); });
}

void EyesControl::Destroyed() {
    // The listener captures this, so it must not outlive the object.
    if (Core::Seats* s = seats_.Get()) s->onSeatUpdate.RemoveListener(listener_);
}

void EyesControl::OnSeated(Core::Seats& seats) {
    // The remembered Blink is released before the handle is pointed elsewhere; afterwards there
    // would be no way to reach it.
    if (Blink* b = blink.Get()) b->Reset();
    const Core::SeatEventModel& change = seats.lastEventModel();
    if (!change.isSeated) {
        blink.Reset();
        return;
    }
    Transform* seated = change.obj.Get();
    Blink* b = seated ? seated->sceneObject().GetComponent<Blink>() : nullptr;
    // The children are searched only when the seated object has no Blink of its own.
    if (!b && seated) b = seated->sceneObject().GetComponentInChildren<Blink>(true);
    // Assigned even when nothing was found, so the previous occupant's Blink is not kept by
    // mistake. It is also remembered while closeEyes is off, which lets a later ChangeState act on
    // it.
    blink.Reset(b);
    if (b && closeEyes) b->Close();
}

void EyesControl::ChangeState(bool isOn) {
    // Stored before the check for a Blink, so a switch thrown while nobody is seated still applies
    // to the next one to sit down.
    closeEyes = isOn;
    Blink* b = blink.Get();
    if (!b) return;
    if (closeEyes) b->Close();
    else b->Reset();
}

// ---- Hands

void Hands::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("resolvers", resolvers);
    f("checkHoldables", checkHoldables, false);
}

void Hands::Created() {
    // Hides the hands before any seat event arrives, so an empty seat shows none.
    HideAll();
    seats_.Reset(GetComponent<Core::Seats>());
    if (Core::Seats* s = seats_.Get())
        seatListener_ = s->onSeatUpdate.AddListener([this](Core::Seats& set) { OnSeatUpdate(set); });
}

void Hands::Destroyed() {
    if (Core::Seats* s = seats_.Get()) s->onSeatUpdate.RemoveListener(seatListener_);
    // The hand listener captures this as well and sits on the character, not on the seat set, so
    // it needs its own removal.
    Unsubscribe();
}

bool Hands::IsLeft(const SpriteResolver& resolver) { return resolver.sceneObject().name == "Hand_left"; }

void Hands::HideAll() {
    for (const auto& r : resolvers)
        if (SpriteResolver* res = r.Get()) res->sceneObject().SetActive(false);
}

// May be called with nothing subscribed. Clearing the handle and the id keeps a later call from
// removing the same listener twice.
void Hands::Unsubscribe() {
    if (ItemHoldableDropTarget* t = handTarget_.Get()) t->OnHandUpdated.RemoveListener(handListener_);
    handTarget_.Reset();
    handListener_ = 0;
}

void Hands::OnSeatUpdate(Core::Seats& seats) {
    const Core::SeatEventModel& change = seats.lastEventModel();
    Transform* obj = change.obj.Get();
    // Looks only at the seated object itself. An object without a Character is passed on as null,
    // and the overload then leaves the hands as they are.
    Character* character = obj ? obj->sceneObject().GetComponent<Character>() : nullptr;
    OnSeatUpdate(change.isSeated, change.seat.Get(), character);
}

void Hands::OnSeatUpdate(bool isTaken, Transform*, Character* character) {
    // Handled before the character check, so the hands are hidden even if the one who left can no
    // longer be resolved.
    if (!isTaken) {
        if (checkHoldables) Unsubscribe();
        HideAll();
        return;
    }
    if (!character) return;
    bool left = true;
    bool right = true;
    if (checkHoldables) {
        if (auto* target = character->GetComponent<ItemHoldableDropTarget>()) {
            const Transform* leftNode = target->GetHand(true);
            const Transform* rightNode = target->GetHand(false);
            // A missing hand node counts as an empty hand, which is drawn.
            left = !leftNode || leftNode->childCount() == 0;
            const ItemHoldable* leftItem =
                leftNode && leftNode->childCount() > 0 ? leftNode->GetChild(0)->GetComponent<ItemHoldable>() : nullptr;
            // An item held with both hands is looked for under the left node, and it hides both
            // sprites whatever the right node holds. With an ordinary item on the left and nothing
            // on the right, left is false and right is true, so only the right hand is drawn.
            if (leftItem && leftItem->GetShowHand() == EHand::Both) {
                left = right = false;
            } else {
                right = !rightNode || rightNode->childCount() == 0;
            }
            // Lets go of the previous character's target first, so hand updates come from one
            // character at a time.
            Unsubscribe();
            handTarget_.Reset(target);
            handListener_ = target->OnHandUpdated.AddListener([this](EHand hand, bool hasItem) { OnHandUpdated(hand, hasItem); });
        }
    }
    const std::string& who = character->sceneObject().name;
    for (const auto& r : resolvers) {
        SpriteResolver* res = r.Get();
        if (!res) continue;
        res->sceneObject().SetActive(!checkHoldables || (IsLeft(*res) ? left : right));
        const std::string& label = res->GetLabel();
        const size_t cut = label.find('_');
        // Swaps the part before the first underscore for the character's name: "Cat_open" becomes
        // "Dog_open" when Dog sits down. A label without an underscore becomes the bare name.
        res->SetCategoryAndLabel(res->GetCategory(), who + (cut == std::string::npos ? std::string() : label.substr(cut)));
    }
}

void Hands::OnHandUpdated(EHand hand, bool hasItem) {
    for (const auto& r : resolvers) {
        SpriteResolver* res = r.Get();
        if (!res) continue;
        // Comparing the two booleans picks the matching side: for Right the first test is false,
        // which equals IsLeft only for a resolver that is not the left one.
        const bool affected = hand == EHand::Both || (hand == EHand::Left) == IsLeft(*res);
        if (affected) res->sceneObject().SetActive(!hasItem);
    }
}

// ---- AnimationPlay

void AnimationPlay::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("animator", animator);
    f("animationName", animationName);
    f("restrictPlayTo", restrictPlayTo);
    f("isToggable", isToggable, false);
}

void AnimationPlay::Created() {
    if (!animator) animator.Reset(GetComponent<Animator>());
    if (!GetComponent<Collider2D>()) Log::Error("AnimationPlay requires a collider!");
    // A toggable prop starts out paused, so the first tap sets it going.
    if (isToggable)
        if (Animator* a = animator.Get()) a->setEnabled(false);
}

void AnimationPlay::EveryFrame() {
    if (!Core::InputManager::TouchUp(&sceneObject())) return;
    Animator* a = animator.Get();
    if (!a) return;
    if (!restrictPlayTo.empty()) {
        const auto clips = a->GetCurrentClipInfo(0);
        // With no clip on layer 0 there is nothing to match, and the tap is dropped.
        if (clips.empty() || !clips.front().clip || !SameIgnoringCase(clips.front().clip->name, restrictPlayTo)) return;
    }
    if (isToggable && a->enabled()) {
        a->setEnabled(false);
        return;
    }
    a->setEnabled(true);
    // Time above zero means the animation was paused partway, so enabling the animator is enough:
    // one paused at 0.4 goes on from 0.4. At zero it falls through and starts animationName. A
    // prop that is not toggable restarts on every accepted tap.
    if (isToggable && a->GetCurrentStateInfo(0).normalizedTime > 0.0f) return;
    a->Play(animationName, 0, 0.0f);
}

// ---- AnimationAutoQueue

void AnimationAutoQueue::Info::Describe(Fields& f) {
    f("name", name);
    f("waitRange", waitRange, Vec2(0.0f));
}

void AnimationAutoQueue::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("animator", animator);
    f("delay", delay, 1.0f);
    f("animations", animations);
}

void AnimationAutoQueue::Created() {
    if (!animator) animator.Reset(GetComponent<Animator>());
    mappings.clear();
    for (const Info& info : animations) {
        const int hash = AnimatorStateHash(info.name);
        auto it = std::find_if(mappings.begin(), mappings.end(), [&](const auto& m) { return m.first == hash; });
        // A name listed twice keeps its first place but takes the last range: A, B, A with waits
        // 1, 2, 3 gives A with 3, then B with 2.
        if (it == mappings.end()) mappings.emplace_back(hash, info.waitRange);
        else it->second = info.waitRange;
    }
    std::vector<int> hashes;
    for (const auto& m : mappings) hashes.push_back(m.first);
    indices.SetupFrom(hashes);
    indices.FillQueueFromData();
    idleHash = AnimatorStateHash("Idle");
}

void AnimationAutoQueue::Enabled() {
    // The routine fetches without checking for an empty queue, so it is not started when there is
    // nothing to play.
    if (!mappings.empty()) StartRoutine(QueueRoutine());
}

int AnimationAutoQueue::activeAnimation() const {
    const Animator* a = animator.Get();
    return a ? a->GetCurrentStateInfo(0).shortNameHash : 0;
}

Vec2 AnimationAutoQueue::WaitRangeOf(int hash) const {
    for (const auto& m : mappings)
        if (m.first == hash) return m.second;
    // An unknown state gets a zero range and so no pause.
    return Vec2(0.0f);
}

Routine AnimationAutoQueue::QueueRoutine() {
    co_await Seconds(delay);
    while (true) {
        const int hash = indices.Fetch();
        if (Animator* a = animator.Get()) a->Play(hash, 0, 0.0f);
        // The clip is read only after the requested state has become current; read earlier, it
        // could still be the previous state's clip.
        co_await Until([this, hash] { return activeAnimation() == hash; });
        float clipLength = 0.0f;
        if (Animator* a = animator.Get()) {
            const auto clips = a->GetCurrentClipInfo(0);
            if (!clips.empty() && clips.front().clip) clipLength = clips.front().clip->length;
        }
        co_await Seconds(clipLength);
        float wait = ExtensionMethods::Random(WaitRangeOf(hash));
        // Frames spent outside Idle do not count. With a wait of 2 seconds and 3 seconds spent in
        // another state, the next animation comes after about 5 seconds. A wait of zero skips the
        // loop.
        while (wait > 0.0f) {
            co_await EndOfFrame();
            if (activeAnimation() == idleHash) wait -= GameTime().deltaTime;
        }
    }
}

// ---- AnimationParticles

void AnimationParticles::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("particles", particles);
    f.method("StartEmit", &AnimationParticles::StartEmit);
    f.method("StopEmit", &AnimationParticles::StopEmit);
}

void AnimationParticles::Created() {
    // An assigned system takes precedence over the one on this object. With neither, StartEmit and
    // StopEmit do nothing.
    if (!particles) particles.Reset(GetComponent<ParticleSystem>());
}

void AnimationParticles::StartEmit() {
    if (ParticleSystem* p = particles.Get()) p->Play();
}

void AnimationParticles::StopEmit() {
    if (ParticleSystem* p = particles.Get()) p->Stop();
}

}  // namespace Zelvo::Game
