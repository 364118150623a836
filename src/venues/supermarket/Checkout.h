#pragma once
// The supermarket's checkout: a belt that carries goods to the scanner, and the cat who scans them.
//
// Goods move to the left: the scanner lies left of the loading end and the release point left of
// the scanner, so the belt's speed is negative. A good put on the belt right of the scanner joins
// the queue; the queue travels until its first good reaches the scanner, then stands still while
// the cat scans that good (a beep) and types it into the till (the cash machine); scanned goods
// ride on and are let go past the release point. A good put down left of the scanner goes out
// unscanned, and one lifted off the belt leaves it. The more goods wait, the faster the cat works
// (its animator speed); from `stressedCheckoutSize` queued goods on it lets each one through
// unscanned with even odds, and from `maxCheckoutSize` on every one.
//
// The belt and the cat meet only through three callbacks, which the cat registers when it is
// created: the queue's size, a scan request with its completion, and a cancelled scan.

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "physics/PhysicsObject.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Core.h"
#include "platform/physics/Physics.h"

namespace Zelvo::Game {

class MachineCheckout : public Platform::Behaviour {
public:
    using QueueChange = std::function<void(int size)>;
    using ScanNeeded = std::function<void(Core::PhysicsObject& obj, std::function<void()> onDone)>;
    using ScanCancelled = std::function<void(Core::PhysicsObject& obj)>;

    // A good on its way to the scanner: no isWaiting while it travels, true while it waits for its
    // scan, false once scanned.
    struct QueuedObject {
        Platform::Handle<Core::PhysicsObject> obj;
        std::optional<bool> isWaiting;
    };

    float speed = 1.0f;               // travel along x, units per second (negative: to the left)
    Platform::Vec2 exitPush{0.0f};    // not used by the belt
    Platform::Handle<Platform::Transform> scanAreaNode;  // goods at or left of its x are at the scanner
    Platform::Handle<Platform::Transform> releaseNode;   // goods past its x (to the left) are let go
    Platform::Handle<Platform::AudioSource> audioConveyer;  // plays while the belt moves something
    Platform::Handle<Platform::Collider2D> collider;     // covers the belt; its own when not set
    std::vector<Platform::Handle<Core::PhysicsObject>> allObjects;      // everything on the belt
    std::vector<QueuedObject> queue;                                     // in order
    std::vector<Platform::Handle<Core::PhysicsObject>> leaving;         // past the scanner
    std::vector<Platform::Handle<Core::PhysicsObject>> waitingObjects;  // inside, not on the belt yet
    QueueChange onQueueChange;
    ScanNeeded onScanNeeded;
    ScanCancelled onScanCancelled;

    void Describe(Platform::Fields& f) override;
    void Created() override;
    void EveryFrame() override;
    void TriggerEnter(Platform::Collider2D& other) override;
    void TriggerLeave(Platform::Collider2D& other) override;

    void Initialize(QueueChange queueChange, ScanNeeded scanNeeded, ScanCancelled scanCancelled);
    // Puts a good on the belt (nothing when it is on already).
    void Add(Core::PhysicsObject& obj);
    // Takes a good off the belt (nothing when it is not on it).
    void Remove(Core::PhysicsObject& obj);
    // Moves a good as the belt does; true when it was moved.
    bool TryMove(Core::PhysicsObject& obj, Platform::Vec2 offset);
    // At or left of the scanner.
    bool IsOnLeftSide(Platform::Vec3 position) const;
    // Takes off the first good that no longer touches the belt (at most one per call).
    void FindLeavingObjects();

    bool IsOnBelt(const Core::PhysicsObject& obj) const;
    // Queued goods (travelling or at the scanner).
    int QueueSize() const { return static_cast<int>(queue.size()); }

private:
    void ReportQueue();
    void MarkScanned(const Core::PhysicsObject* obj);
    void LoadWaiting();
};

class CatSupermarket : public Platform::Behaviour {
public:
    Platform::Handle<MachineCheckout> checkout;  // when not set: the first belt in the cat's place
    Platform::Vec2 speedRange{1.0f, 3.0f};  // animator speed from calm to fully stressed
    float scanDuration = 1.0f;               // from the start of a scan to its completion
    Platform::Vec2 scanDelayRange{0.1f, 0.2f};  // not used by the scan
    Platform::Vec2 typeDelayRange{0.5f, 0.75f};  // extra pause before typing
    int maxCheckoutSize = 12;      // from this queue size every good passes unscanned
    int stressedCheckoutSize = 8;  // from this queue size the cat is stressed
    Platform::Handle<Platform::Animator> animator;
    int animationBlipHash = 0;
    int animationTypeHash = 0;
    bool isScanning = false;
    float lastScanTime = -1.0f;  // not used by the scan
    int unscannedQueueSize = 0;  // the belt's last reported queue size
    float stressDelta = 0.0f;    // 0 when calm, 1 at maxCheckoutSize, not capped

    void Describe(Platform::Fields& f) override;
    void Created() override;
    void Enabled() override;
    void EveryFrame() override;

    void OnQueueChanged(int size);
    void OnScanNeeded(Core::PhysicsObject& obj, std::function<void()> onDone);
    void OnScanCancelled(Core::PhysicsObject& obj);
    // The animator speed of the next scan.
    float WorkSpeed() const;
    bool IsQueued(const Core::PhysicsObject& obj) const;
    size_t ScanQueueSize() const { return scanQueue_.size(); }

private:
    Platform::Routine ScanRoutine(std::function<void()> onDone);
    void FinishScan(const Core::PhysicsObject* obj);

    // Goods waiting for the cat with their completions, in the order they asked.
    std::vector<std::pair<Platform::Handle<Core::PhysicsObject>, std::function<void()>>> scanQueue_;
};

}  // namespace Zelvo::Game
