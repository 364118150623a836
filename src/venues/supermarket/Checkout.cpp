/*
 * Runs a conveyor belt and the worker who serves it, as two state machines that answer each other
 * through callbacks. Goods enter a waiting list through the trigger, move onto the belt one per
 * frame, and from there go either into the scan queue or straight to the outgoing list. When a
 * queued good reaches the scanner the belt asks for a scan; the cat stores the request with its
 * completion and works requests off one at a time in a coroutine. The completion only sets a flag,
 * which the belt acts on in a later pass of its frame update. Goods can vanish at any moment, so
 * both sides hold handles and drop dead entries before doing anything else.
 */
#include "venues/supermarket/Checkout.h"

#include <algorithm>

#include "audio/AudioPlayer.h"

namespace Zelvo::Game {

using namespace Zelvo::Platform;
using Core::AudioPlayer;
using Core::EAudio;
using Core::PhysicsObject;

ZELVO_REGISTER(MachineCheckout)
ZELVO_REGISTER(CatSupermarket)

namespace {

// Compares the objects behind the handles, so a null `o` would match an entry whose good is gone.
// Callers pass a live good.
template <class List>
bool Holds(const List& list, const PhysicsObject* o) {
    return std::any_of(list.begin(), list.end(), [o](const Handle<PhysicsObject>& h) { return h.Get() == o; });
}

void Erase(std::vector<Handle<PhysicsObject>>& list, const PhysicsObject* o) {
    std::erase_if(list, [o](const Handle<PhysicsObject>& h) { return h.Get() == o; });
}

}  // namespace

// ---- MachineCheckout ----------------------------------------------------------------------------

void MachineCheckout::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("speed", speed, 1.0f);
    f("exitPush", exitPush, Vec2(0.0f));
    f("scanAreaNode", scanAreaNode);
    f("releaseNode", releaseNode);
    f("audioConveyer", audioConveyer);
    f("collider", collider);
    f("allObjects", allObjects);
    f("leaving", leaving);
    f("waitingObjects", waitingObjects);
}

void MachineCheckout::Created() {
    if (!collider) collider.Reset(GetComponent<Collider2D>());
}

// Replaces all three callbacks together, so a belt reports to one listener. Each is tested before
// it is called, and the belt also runs with none set.
void MachineCheckout::Initialize(QueueChange queueChange, ScanNeeded scanNeeded, ScanCancelled scanCancelled) {
    onQueueChange = std::move(queueChange);
    onScanNeeded = std::move(scanNeeded);
    onScanCancelled = std::move(scanCancelled);
}

bool MachineCheckout::IsOnBelt(const PhysicsObject& obj) const { return Holds(allObjects, &obj); }

// The scanner's own x counts as left: with the scanner at x = 2, a good at 2 is there and one at
// 2.1 is not. Without a scanner node the answer is false, so goods join the queue and no scan is
// ever asked for.
bool MachineCheckout::IsOnLeftSide(Vec3 position) const {
    const Transform* scanner = scanAreaNode.Get();
    return scanner && position.x <= scanner->position().x;
}

void MachineCheckout::ReportQueue() {
    if (onQueueChange) onQueueChange(QueueSize());
}

void MachineCheckout::TriggerEnter(Collider2D& other) {
    PhysicsObject* o = PhysicsObject::Of(other);
    if (!o || Holds(waitingObjects, o)) return;
    waitingObjects.emplace_back(o);
}

void MachineCheckout::TriggerLeave(Collider2D& other) {
    if (PhysicsObject* o = PhysicsObject::Of(other)) Erase(waitingObjects, o);
}

// The side is judged once, on entry. Each good goes into `allObjects` and into exactly one of
// `queue` and `leaving`; Remove clears all three.
void MachineCheckout::Add(PhysicsObject& obj) {
    if (IsOnBelt(obj)) return;
    allObjects.emplace_back(&obj);
    if (!IsOnLeftSide(obj.transform().position())) {
        queue.push_back(QueuedObject{Handle<PhysicsObject>(&obj), std::nullopt});
        ReportQueue();
    } else {
        leaving.emplace_back(&obj);  // put down past the scanner: it goes out unscanned
    }
}

void MachineCheckout::Remove(PhysicsObject& obj) {
    if (!IsOnBelt(obj)) return;
    Erase(allObjects, &obj);
    Erase(leaving, &obj);
    const size_t before = queue.size();
    std::erase_if(queue, [&obj](const QueuedObject& q) { return q.obj.Get() == &obj; });
    // Told for every good that goes, scanned or not; the cat ignores one it has no request for.
    if (onScanCancelled) onScanCancelled(obj);
    // Control is given back only if the belt holds it. A good the player has picked up keeps its
    // controller and its parent.
    if (obj.IsController(sceneObject())) {
        obj.ReleaseControl(sceneObject(), true, true);
        Transform& t = obj.transform();
        if (Transform* root = t.root(); root && root != &t) t.SetParent(root, true);
    }
    // A good from the outgoing list leaves the queue's size as it was, so nothing is reported for
    // it.
    if (queue.size() != before) ReportQueue();
}

// The belt takes control at a good's first move and keeps it until Remove. A falling good, or one
// under another controller, stays listed but is not moved.
bool MachineCheckout::TryMove(PhysicsObject& obj, Vec2 offset) {
    if (obj.isFalling()) return false;
    if (!obj.isRemoteControlled()) obj.TakeControl(sceneObject(), false, true);
    if (!obj.IsController(sceneObject())) return false;  // the player holds it
    obj.Move(offset);
    return true;
}

void MachineCheckout::FindLeavingObjects() {
    const Collider2D* belt = collider.Get();
    for (const Handle<PhysicsObject>& h : allObjects) {
        PhysicsObject* o = h.Get();
        if (!o) continue;
        const Collider2D* c = o->collider();
        if (belt && c && Physics2D::IsTouching(*c, *belt)) continue;
        // Remove erases from `allObjects`, the list this loop walks, so the loop must end here. A
        // missing belt collider or a good without a collider counts as not touching.
        Remove(*o);
        return;
    }
}

// Only sets the flag. The completion may run inside the queue loop of EveryFrame, when the cat
// waves a good through at once, and erasing here would shift the entries under that loop's index.
void MachineCheckout::MarkScanned(const PhysicsObject* obj) {
    for (QueuedObject& q : queue)
        if (q.obj.Get() == obj) {
            q.isWaiting = false;
            return;
        }
}

void MachineCheckout::LoadWaiting() {
    const Collider2D* belt = collider.Get();
    if (!belt) return;
    const float bottom = belt->bounds().Min().y;
    for (auto it = waitingObjects.begin(); it != waitingObjects.end(); ++it) {
        PhysicsObject* o = it->Get();
        // Goods still falling or held by a controller stay in the list and are tried again next
        // frame, as are those lying below the belt's lower edge.
        if (!o || o->isFalling() || o->isRemoteControlled()) continue;
        if (o->transform().position().y < bottom) continue;
        // Invalidates `it`, so the loop may not go on after this; `o` was fetched before and is
        // still good for Add.
        waitingObjects.erase(it);
        Add(*o);
        return;  // one a frame
    }
}

void MachineCheckout::EveryFrame() {
    // Goods destroyed meanwhile drop off every list.
    auto dead = [](const Handle<PhysicsObject>& h) { return !h; };
    std::erase_if(waitingObjects, dead);
    std::erase_if(allObjects, dead);
    std::erase_if(leaving, dead);
    if (std::erase_if(queue, [](const QueuedObject& q) { return !q.obj; }) > 0) ReportQueue();

    LoadWaiting();
    FindLeavingObjects();

    const Vec2 offset(speed * GameTime().deltaTime, 0.0f);
    bool moved = false;

    // The queue stands still while one of its goods waits at the scanner.
    bool waiting = std::any_of(queue.begin(), queue.end(), [](const QueuedObject& q) { return q.isWaiting == true; });
    // No increment in the header: after an erase the next good has moved to index `i` and must not
    // be skipped.
    for (size_t i = 0; i < queue.size();) {
        PhysicsObject* o = queue[i].obj.Get();
        // An empty optional equals neither true nor false, so a travelling good passes by this
        // test and the one for `waiting` above.
        if (queue[i].isWaiting == false) {
            leaving.emplace_back(o);
            queue.erase(queue.begin() + static_cast<std::ptrdiff_t>(i));
            ReportQueue();
            continue;
        }
        if (!waiting && o) {
            // `|=` calls TryMove for every good; a short-circuiting `||` would stop moving them
            // after the first success.
            moved |= TryMove(*o, offset);
            if (IsOnLeftSide(o->transform().position())) {
                // Must be set before the request. The cat may complete it during the call, and
                // setting true afterwards would overwrite that false and stall the queue for good.
                queue[i].isWaiting = true;
                // Goods later in the queue stop in this same frame. With the scanner at x = 1,
                // once the first good gets to 0.9 the second stays at, say, 1.9.
                waiting = true;
                if (onScanNeeded) {
                    // Handles, because the completion can come seconds later, when the belt or the
                    // good may be gone.
                    Handle<MachineCheckout> self(this);
                    Handle<PhysicsObject> good(o);
                    onScanNeeded(*o, [self, good] {
                        if (MachineCheckout* belt = self.Get()) belt->MarkScanned(good.Get());
                    });
                } else {
                    queue[i].isWaiting = false;  // nobody scans: it rides on
                }
            }
        }
        ++i;
    }

    // Scanned goods ride on to the release point and are let go there.
    const Transform* release = releaseNode.Get();
    // Collected first, since Remove erases from `leaving` while it would still be walked.
    std::vector<PhysicsObject*> released;
    for (const Handle<PhysicsObject>& h : leaving) {
        PhysicsObject* o = h.Get();
        if (!o) continue;
        // With the release point at x = -3, a good at -2.9 rides on and one at -3 is let go.
        // Without a release node scanned goods are let go at once.
        if (release && o->transform().position().x > release->position().x) moved |= TryMove(*o, offset);
        else released.push_back(o);
    }
    for (PhysicsObject* o : released) Remove(*o);

    if (AudioSource* sound = audioConveyer.Get()) {
        if (moved && !sound->isPlaying()) sound->Play();
        else if (!moved && sound->isPlaying()) sound->Pause();
    }
}

// ---- CatSupermarket -----------------------------------------------------------------------------

void CatSupermarket::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("checkout", checkout);
    f("speedRange", speedRange, Vec2(1.0f, 3.0f));
    f("scanDuration", scanDuration, 1.0f);
    f("scanDelayRange", scanDelayRange, Vec2(0.1f, 0.2f));
    f("typeDelayRange", typeDelayRange, Vec2(0.5f, 0.75f));
    f("maxCheckoutSize", maxCheckoutSize, 12);
    f("stressedCheckoutSize", stressedCheckoutSize, 8);
    f("animator", animator);
    f("isScanning", isScanning, false);
    f("lastScanTime", lastScanTime, -1.0f);
    f("unscannedQueueSize", unscannedQueueSize, 0);
    f("stressDelta", stressDelta, 0.0f);
}

void CatSupermarket::Created() {
    if (!animator) animator.Reset(GetComponent<Animator>());
    animationBlipHash = AnimatorStateHash("Blip");
    animationTypeHash = AnimatorStateHash("Type");
    // Without a belt named, the cat serves the one in its place (the venue's tree).
    if (!checkout)
        if (Transform* root = transform().root()) checkout.Reset(root->sceneObject().GetComponentInChildren<MachineCheckout>(true));
    if (MachineCheckout* belt = checkout.Get()) {
        Handle<CatSupermarket> self(this);
        belt->Initialize(
            [self](int size) {
                if (CatSupermarket* cat = self.Get()) cat->OnQueueChanged(size);
            },
            [self](PhysicsObject& obj, std::function<void()> onDone) {
                // With the cat gone the request is answered at once; otherwise the good would wait
                // forever and hold up the queue.
                if (CatSupermarket* cat = self.Get()) cat->OnScanNeeded(obj, std::move(onDone));
                else if (onDone) onDone();
            },
            [self](PhysicsObject& obj) {
                if (CatSupermarket* cat = self.Get()) cat->OnScanCancelled(obj);
            });
    }
}

// A scan routine cut short never reaches its last line, and a flag left true would keep EveryFrame
// from starting another.
void CatSupermarket::Enabled() { isScanning = false; }

// With the defaults 8 and 12, ten goods give (10 - 8) / 4 = 0.5 and fourteen give 1.5. The floor
// of 1 avoids dividing by zero when both limits are equal.
void CatSupermarket::OnQueueChanged(int size) {
    unscannedQueueSize = size;
    stressDelta = size >= stressedCheckoutSize
                      ? static_cast<float>(size - stressedCheckoutSize) /
                            static_cast<float>(std::max(1, maxCheckoutSize - stressedCheckoutSize))
                      : 0.0f;
}

bool CatSupermarket::IsQueued(const PhysicsObject& obj) const {
    return std::any_of(scanQueue_.begin(), scanQueue_.end(), [&obj](const auto& e) { return e.first.Get() == &obj; });
}

// The queue size includes the good that asks, as the belt keeps it queued until it is scanned. A
// refusal calls `onDone` before returning, so the caller must be ready for that.
void CatSupermarket::OnScanNeeded(PhysicsObject& obj, std::function<void()> onDone) {
    const bool full = unscannedQueueSize >= maxCheckoutSize;
    const bool hurried = unscannedQueueSize >= stressedCheckoutSize && world().random().Value() > 0.5f;
    if (full || hurried || IsQueued(obj)) {
        if (onDone) onDone();  // it passes unscanned
        return;
    }
    scanQueue_.emplace_back(Handle<PhysicsObject>(&obj), std::move(onDone));
}

void CatSupermarket::OnScanCancelled(PhysicsObject& obj) {
    std::erase_if(scanQueue_, [&obj](const auto& e) { return e.first.Get() == &obj; });
}

float CatSupermarket::WorkSpeed() const {
    // With the default range 1 to 3, stress 0.5 gives speed 2, and 1.5 is capped to give 3.
    return speedRange.x + (speedRange.y - speedRange.x) * std::clamp(stressDelta, 0.0f, 1.0f);
}

void CatSupermarket::EveryFrame() {
    // A good destroyed while it waited needs no scan any more.
    std::erase_if(scanQueue_, [](const auto& e) { return !e.first; });
    if (scanQueue_.empty() || isScanning) return;
    // Copied, not moved out: the entry stays queued during the scan so that IsQueued still finds
    // it, and a cancellation may erase it before the routine ends.
    Handle<PhysicsObject> good = scanQueue_.front().first;
    std::function<void()> onDone = scanQueue_.front().second;
    Handle<CatSupermarket> self(this);
    StartRoutine(ScanRoutine([self, good, onDone] {
        if (CatSupermarket* cat = self.Get()) cat->FinishScan(good.Get());
        if (onDone) onDone();
    }));
}

void CatSupermarket::FinishScan(const PhysicsObject* obj) {
    if (!obj) return;
    // Looked up by good rather than taken from the front, since a cancellation may already have
    // removed the entry.
    auto it = std::find_if(scanQueue_.begin(), scanQueue_.end(), [obj](const auto& e) { return e.first.Get() == obj; });
    if (it != scanQueue_.end()) scanQueue_.erase(it);
}

namespace {
float CurrentClipLength(const Animator& a) {
    const auto clips = a.GetCurrentClipInfo(0);
    return clips.empty() || !clips.front().clip ? 0.0f : clips.front().clip->length;
}
}  // namespace

Routine CatSupermarket::ScanRoutine(std::function<void()> onDone) {
    isScanning = true;
    Animator* a = animator.Get();
    const float workSpeed = WorkSpeed();
    if (a) {
        a->speed = workSpeed;
        a->Play(animationBlipHash);
    }
    // The beep comes after a quarter of the scan, at 0.25 s of the default 1 s. These two waits do
    // not shrink with the work speed; the clip waits below do.
    co_await Seconds(scanDuration * 0.25f);
    AudioPlayer::Play(EAudio::StoreScan);
    co_await Seconds(scanDuration * 0.75f);
    if (onDone) onDone();  // scanned: the good rides on

    // Fetched again after each wait, as the animator may have been destroyed meanwhile.
    a = animator.Get();
    const float animSpeed = a && a->speed > 0.0f ? a->speed : 1.0f;
    // What is left of the blip clip: 2 s long at speed 1 with a 1 s scan leaves 1 s, at speed 2
    // nothing.
    const float rest = a ? std::max(0.0f, CurrentClipLength(*a) / animSpeed - scanDuration) : 0.0f;
    co_await Seconds(rest + world().random().Range(typeDelayRange.x, typeDelayRange.y));
    if ((a = animator.Get())) a->Play(animationTypeHash);
    AudioPlayer::Play(EAudio::StoreCashMachine);
    // Gives the animator a frame to switch, so that the length read next is that of the typing
    // clip.
    co_await NextFrame();
    a = animator.Get();
    const float typing = a && a->speed > 0.0f ? CurrentClipLength(*a) / a->speed : 0.0f;
    co_await Seconds(typing);
    // Cleared only after typing: the next good may already be at the scanner, but its scan starts
    // after this.
    isScanning = false;
}

}  // namespace Zelvo::Game
