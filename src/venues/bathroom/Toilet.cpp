/*
 * Runs the toilet as one endless routine that is started whenever the toilet is enabled. Door taps
 * and seat events do not start a use themselves: they only change state (hasOpened, the door's
 * active flag, seatedCharacter), and the routine waits until ReadyToUse finds that state complete.
 * It then locks the rooster, blocks input and hands over to the pee or the big event, each of
 * which lifts the input block itself before it ends. Afterwards the rooster is unlocked and the
 * loop waits for the door to be opened again.
 */
#include "venues/bathroom/Toilet.h"

#include <memory>

#include "audio/AudioPlayer.h"
#include "foundation/ExtensionMethods.h"
#include "input/InputMarkers.h"

namespace Zelvo::Game {

using namespace Zelvo::Platform;
using Core::AudioPlayer;
using Core::InputPriorityTarget;

ZELVO_REGISTER(Toilet)
ZELVO_REGISTER(ToiletDoor)

void ToiletEffectOverride::Describe(Fields& f) {
    f("animation", animation, ERoosterAnimation::Default);
    f("system", system);
}

void Toilet::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("toiletAnimator", toiletAnimator);
    f("roosterAnimator", roosterAnimator);
    f("doorClosed", doorClosed);
    f("seat", seat);
    f("inside", inside);
    f("insideVisuals", insideVisuals);
    f("inputBlocker", inputBlocker);
    f("audioOpen", audioOpen);
    f("audioClose", audioClose);
    f("waitRange", waitRange, Vec2(1.0f));
    f("doneWaitRange", doneWaitRange, Vec2(1.0f));
    f("peeDurationRange", peeDurationRange, Vec2(1.0f));
    f("peeOrPooQueue", peeOrPooQueue);
    f("toiletSmallAnimations", toiletSmallAnimations);
    f("toiletLargeAnimations", toiletLargeAnimations);
    f("roosterSmallAnimations", roosterSmallAnimations);
    f("roosterLargeAnimations", roosterLargeAnimations);
    f("effectColors", effectColors);
    f("effectVFXSystems", effectVFXSystems);
    f("effectOverrides", effectOverrides);
    f("audioPee", audioPee);
    f("audioFarts", audioFarts);
    f("seatedCharacter", seatedCharacter);
    f("hasOpened", hasOpened, false);
    f.method("ToggleOpen", &Toilet::ToggleOpen);
}

void Toilet::Created() {
    animationIndices.SetupFrom(std::vector<int>{0, 1, 0, 1, 0, 1});
    animationIndices.Randomize();
    fartQueue.SetupFrom(std::vector<bool>{true, false});
    effectOverrideMappings.clear();
    // If two overrides name the same animation, the later one in the list wins.
    for (const ToiletEffectOverride& o : effectOverrides) effectOverrideMappings[o.animation] = o.system;
    if (SeatsForCharacters* s = seat.Get()) {
        Handle<Toilet> self(this);
        seatListener_ = s->onSeatUpdate.AddListener([self](Core::Seats& seats) {
            if (Toilet* t = self.Get()) t->OnToiletOccupied(seats);
        });
    }
    // A cubicle that starts open is ready for a first use, as if the player had opened it.
    hasOpened = isOpen();
}

void Toilet::Enabled() {
    // ReadyToUse refuses a locked rooster, so a lock left by an interrupted use would hold the new
    // routine at its first wait.
    if (RoosterAnimator* r = roosterAnimator.Get()) r->isLocked = false;
    if (SceneObject* b = inputBlocker.Get()) b->SetActive(false);
    // A use cut short by switching the toilet off may have left the door with its touch
    // priority; a fresh cycle starts without it, so the next use goes as the first one did.
    SetDoorPriority(false);
    isUsing_ = false;
    StartRoutine(UseToiletRoutine());
}

void Toilet::Destroyed() {
    if (SeatsForCharacters* s = seat.Get()) s->onSeatUpdate.RemoveListener(seatListener_);
}

// Without a door object the cubicle counts as open, so ReadyToUse stays false and no use starts.
bool Toilet::isOpen() const {
    const SceneObject* d = doorClosed.Get();
    return !d || !d->activeSelf();
}

void Toilet::ToggleOpen() {
    // The direction is read from the door before its looks are swapped; this method does not
    // change doorClosed itself.
    const bool opening = !isOpen();
    AudioPlayer::Play(opening ? audioOpen : audioClose);
    if (SeatsForCharacters* s = seat.Get()) {
        s->setEnabled(opening);
        Transform& t = s->transform();
        const Vec3 p = t.localPosition();
        t.setLocalPosition(Vec3(p.x, p.y, opening ? 1.0f : -1.0f));
    }
    if (SortingGroup* g = inside.Get()) g->sortingOrder = opening ? kInsideOpenOrder : kInsideClosedOrder;
    if (SceneObject* v = insideVisuals.Get()) v->SetActive(opening);
    // Closing leaves the flag set: a use needs a door that was opened and is now shut.
    if (opening) hasOpened = true;
}

void Toilet::OnToiletOccupied(Core::Seats& seats) {
    const Core::SeatEventModel& event = seats.lastEventModel();
    if (event.isSeated) {
        Transform* obj = event.obj.Get();
        Character* c = obj ? obj->sceneObject().GetComponent<Character>() : nullptr;
        // Something without a Character on the seat leaves the stored state as it was.
        if (!c) return;
        seatedCharacter.Reset(c);
        // Taken off while the character sits; the result is kept so that a character which never
        // had the marker does not gain one on leaving.
        seatedHadPriority_ = ExtensionMethods::RemoveComponent<InputPriorityTarget>(c->sceneObject(), true);
        return;
    }
    // The seat was left: the character gets back the touch priority it had.
    if (Character* c = seatedCharacter.Get())
        if (seatedHadPriority_ && !c->GetComponent<InputPriorityTarget>()) c->sceneObject().AddComponent<InputPriorityTarget>();
    seatedCharacter.Reset();
    seatedHadPriority_ = false;
}

bool Toilet::ReadyToUse() const {
    const RoosterAnimator* r = roosterAnimator.Get();
    // hasOpened keeps a character who stays seated behind the closed door from setting off one use
    // after another.
    return seatedCharacter && hasOpened && !isOpen() && (!r || !r->isLocked);
}

void Toilet::SetDoorPriority(bool on) {
    SceneObject* door = doorClosed.Get();
    if (!door) return;
    if (on) {
        // Checked first, so that repeated calls do not stack markers on the door.
        if (!door->GetComponent<InputPriorityTarget>()) door->AddComponent<InputPriorityTarget>();
    } else {
        ExtensionMethods::RemoveComponents<InputPriorityTarget>(*door, true);
    }
}

Routine Toilet::UseToiletRoutine() {
    auto ready = [this] { return ReadyToUse(); };
    auto opened = [this] { return hasOpened; };
    while (true) {
        co_await Until(ready);
        isUsing_ = true;
        if (RoosterAnimator* r = roosterAnimator.Get()) r->isLocked = true;
        if (SceneObject* b = inputBlocker.Get()) b->SetActive(true);
        SetDoorPriority(true);
        // Cleared at the start of the use, not at its end: if the door is opened while the use
        // winds down, that counts, and the wait for hasOpened below passes at once.
        hasOpened = false;
        co_await Seconds(ExtensionMethods::Random(waitRange));

        if (peeOrPooQueue.Fetch(false)) co_await BigEventRoutine();
        else co_await PeeRoutine();

        if (RoosterAnimator* r = roosterAnimator.Get()) r->isLocked = false;
        isUsing_ = false;
        co_await Until(opened);
        SetDoorPriority(false);
    }
}

Routine Toilet::BigEventRoutine() {
    // The callbacks outlive this routine when it is stopped half way: they only write to flags
    // shared with it.
    struct Progress {
        bool triggered = false, done = false, returned = false;
    };
    auto progress = std::make_shared<Progress>();

    // One draw sets the size for both: 1 takes the cubicle's and the rooster's animation from the
    // large queues, 0 takes both from the small ones.
    const bool large = animationIndices.Fetch(true) == 1;
    const ERoosterAnimation rooster = (large ? roosterLargeAnimations : roosterSmallAnimations).Fetch(false);
    const EToiletAnimation animation = (large ? toiletLargeAnimations : toiletSmallAnimations).Fetch(true);
    ToiletAnimator* toilet = toiletAnimator.Get();
    if (toilet) toilet->Play(animation, [progress] { progress->triggered = true; }, [progress] { progress->done = true; });
    else progress->triggered = progress->done = true;
    // The key moment; an animation without one bursts its cloud when it ends.
    auto keyMoment = [progress] { return progress->triggered || progress->done; };
    co_await Until(keyMoment);

    ParticleSystem* cloud = nullptr;
    // The cloud fixed for this rooster reaction comes first. With no entry, or an entry whose
    // system is gone, the next one is drawn from the general queue, which is left untouched
    // otherwise.
    if (auto o = effectOverrideMappings.find(rooster); o != effectOverrideMappings.end()) cloud = o->second.Get();
    if (!cloud) cloud = effectVFXSystems.Fetch(true).Get();
    if (cloud) {
        // With no colours listed the cloud keeps its own. A fixed cloud is coloured too.
        if (effectColors.DataCount() > 0) cloud->main.startColor = ParticleStartColor(effectColors.Fetch(true));
        cloud->Play();
    }
    // The rooster starts at the key moment, while the cubicle's animation may still be running, so
    // each end is tracked by its own flag.
    if (RoosterAnimator* r = roosterAnimator.Get()) r->Play(rooster, [progress] { progress->returned = true; });
    else progress->returned = true;

    auto done = [progress] { return progress->done; };
    co_await Until(done);
    // Input is freed once the cubicle is done, even if the rooster is still away. The rooster
    // stays locked until this routine returns, which keeps the next use from starting too early.
    if (SceneObject* b = inputBlocker.Get()) b->SetActive(false);
    auto returned = [progress] { return progress->returned; };
    co_await Until(returned);
    co_await Seconds(ExtensionMethods::Random(doneWaitRange));
}

Routine Toilet::PeeRoutine() {
    if (fartQueue.Fetch(false))
        if (Core::AudioPlayAnimation* farts = audioFarts.Get()) farts->Play();
    // With both ranges at their default of 1 to 1, the rooster starts at 1 s, input is freed at 2
    // s and the routine ends at 3 s.
    co_await Seconds(1.0f);
    if (RoosterAnimator* r = roosterAnimator.Get()) r->PlayPee();
    co_await Seconds(ExtensionMethods::Random(peeDurationRange));
    if (SceneObject* b = inputBlocker.Get()) b->SetActive(false);
    co_await Seconds(ExtensionMethods::Random(doneWaitRange));
}

// ---- ToiletDoor

void ToiletDoor::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("toilet", toilet);
    f("otherDoor", otherDoor);
}

void ToiletDoor::OnTouchDown() {
    // Toggle first, swap after: the toilet tells open from closed by whether doorClosed is active,
    // so swapping that look first would turn an opening into a closing.
    if (Toilet* t = toilet.Get()) t->ToggleOpen();
    if (SceneObject* other = otherDoor.Get()) other->SetActive(true);
    sceneObject().SetActive(false);
}

}  // namespace Zelvo::Game
