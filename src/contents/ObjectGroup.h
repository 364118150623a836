#pragma once
// Groups of interchangeable items shown as plain pictures (visuals): shelves, crates, bowls.
//
// Touching an ObjectGroup hands the item of the visual nearest to the finger into the running
// touch: the visual disappears and the item appears in its place, already held. An item that
// comes back (returned, or refilled) makes its visual show again. ObjectGroupRefill remembers the
// handed-out items and sends them home when its place is switched off or its group runs empty.
// ObjectGroupRandom fills a set of slots with objects drawn from a non-repeating random queue.

#include <functional>
#include <vector>

#include "foundation/UniqueQueue.h"
#include "input/InputManager.h"
#include "platform/animation/Animator.h"
#include "platform/core/Core.h"
#include "platform/physics/Physics.h"

namespace Zelvo::Core {

// Where a group's refill behaviour sits.
ZELVO_ENUM(ERefillSource, int, Ignore = 0, Root = 1, Self = 2)

class ObjectGroupRefill;

// A thing nobody uses: switched on, lying loose (not inside another physics object: a hand, a
// bag), not held by a finger or a machine, and at rest. What hands out loose things without bound
// (a cloning group, the food delivery) takes back the oldest of those beyond its limit.
bool IsLyingUnused(const Platform::SceneObject& o);
// Forgets the gone ones of `things` (oldest first), then takes back the oldest unused ones, never
// `spare`, until at most `keepAtMost` are left; a negative limit keeps everything.
void TakeBackOldestUnused(std::vector<Platform::Handle<Platform::SceneObject>>& things, int keepAtMost,
                          const Platform::SceneObject* spare = nullptr);

// What the food delivery and other pickers see of a group.
class IObjectGroup {
public:
    virtual ~IObjectGroup() = default;
    virtual Platform::SceneObject* GetSceneObject() = 0;
    virtual bool IsEmpty() const = 0;
    virtual bool HasSubGroups() const = 0;
    virtual IObjectGroup* GetRandomSubGroup() = 0;
};

class ObjectGroup : public InputBehaviour, public IObjectGroup {
public:
    // One tier: pictures and the real items behind them, paired by index.
    struct Content {
        std::vector<Platform::Handle<Platform::SceneObject>> visuals;
        std::vector<Platform::Handle<Platform::SceneObject>> objects;
        // Where a returned item is kept while switched off.
        Platform::Handle<Platform::Transform> returnParent;
        // The visuals' transforms, taken when the group is created.
        std::vector<Platform::Handle<Platform::Transform>> transforms;

        void Describe(Platform::Fields& f);
        void Initialize();
        // Visuals switched on (the tier's item count).
        int GetNumVisuals() const;
        void ForEachVisual(const std::function<void(int index, Platform::SceneObject& visual)>& onVisual) const;
        int NumObjects() const { return static_cast<int>(objects.size()); }
        bool IsFull() const { return GetNumVisuals() == NumObjects(); }
        bool HasObjects() const { return GetNumVisuals() > 0; }
        bool HasObject(const Platform::SceneObject* obj) const;
        // The item of the switched-on visual nearest to `point` (the first on equal distance),
        // placed at the visual's position with no rotation under the visual's root, switched on;
        // with hideVisuals the visual goes off. Null when no visual is on.
        Platform::SceneObject* FetchClosest(Platform::Vec3 point, bool hideVisuals);
        bool Return(Platform::SceneObject& go);
        void ActivateAllVisuals();
    };

    std::vector<Content> orderedContent;  // served in this order
    bool hideVisuals = true;
    bool destroyOnEmpty = false;
    bool cloneItem = false;
    bool autoSpawnLast = false;
    Platform::Handle<Platform::BoxCollider2D> shrinkCollider;
    float topShrinkPerItem = 0.0f;
    ERefillSource refillSource = ERefillSource::Ignore;
    // A cloning group keeps at most this many of its clones lying about: handing out one more
    // takes back the oldest clone that nobody uses (lying loose, not in a hand or a bag, not held,
    // not moving). Negative: no limit.
    int maxLooseClones = 8;

    void Describe(Platform::Fields& f) override;
    void Created() override;

    // IObjectGroup
    Platform::SceneObject* GetSceneObject() override { return &sceneObject(); }
    bool IsEmpty() const override;
    bool HasSubGroups() const override { return false; }
    // Raises GameError "No sub groups exist!".
    IObjectGroup* GetRandomSubGroup() override;

    bool IsFull() const;
    // True when `go` is one of the group's items (it is then back in the group).
    bool Return(Platform::SceneObject& go);
    // A clone this group handed out is gone for good (a balloon that flew away): the item it was
    // made from comes back into the group, its visual showing again. The caller destroys the
    // clone. False when `clone` is none of this group's clones.
    bool ReturnClone(Platform::SceneObject& clone);
    // Logs a warning for non-cloning groups (they should return their items), then shows all.
    void ActivateAllVisuals();
    void ForEachHiddenVisual(const std::function<void(Platform::SceneObject& visual)>& onVisual) const;
    ObjectGroupRefill* refill() const { return refill_.Get(); }

    // Hands out the item nearest to the finger.
    void OnTouchDown() override;
    void OnTouchUp() override {}

private:
    Platform::SceneObject* FetchClosest(Platform::Vec3 point);
    Platform::SceneObject& Spawn(Platform::SceneObject& item);
    int CountVisuals() const;
    // Takes back the oldest unused clones beyond maxLooseClones, never `keep`.
    void TakeBackClones(const Platform::SceneObject& keep);

    Platform::Handle<ObjectGroupRefill> refill_;
    struct Clone {
        Platform::Handle<Platform::SceneObject> clone;
        Platform::Handle<Platform::SceneObject> original;  // the item it was made from
    };
    std::vector<Clone> clones_;  // handed out, oldest first
};

// Marks an item with the group it belongs to. A SelectableItem sent home goes back to the group.
class ObjectGroupItem : public Platform::Behaviour {
public:
    Platform::Handle<ObjectGroup> group;

    void Describe(Platform::Fields& f) override;
    void Created() override;
    void Destroyed() override;

    // Raises std::invalid_argument naming "group" when it is null.
    void SetGroup(ObjectGroup* newGroup);
    bool BelongsTo(const ObjectGroup* other) const { return group.Get() == other; }
    // Back into the group; false when the group is gone or does not hold this item.
    bool ReturnToGroup();

private:
    Platform::Handle<Platform::Behaviour> selectable_;
    Platform::Event<>::ListenerId returnListener_ = 0;
};

// An item that reacts to having been returned to its group.
class ObjectGroupItemRefill : public Platform::Behaviour {
public:
    virtual void OnRefill() = 0;
};

class ObjectGroupRefill : public Platform::Behaviour {
public:
    static constexpr size_t kInitialCapacity = 8;

    // Keep items that are in use (switched on and not lying loose under the root).
    bool onlyFreeItems = true;
    bool fillOnEnable = false;
    bool fillOnDisable = true;
    Platform::Handle<Platform::Animator> animator;  // plays "Refill" when on screen

    void Describe(Platform::Fields& f) override;
    void Created() override;
    void Enabled() override;
    void Disabled() override;

    // Sends the listed items home. `keep` (the item just handed into the finger) stays listed.
    void Perform(const ObjectGroupItem* keep = nullptr);
    void AddItem(ObjectGroupItem& item);
    void RemoveItem(ObjectGroupItem& item);
    const std::vector<Platform::Handle<ObjectGroupItem>>& Items() const { return items_; }

private:
    std::vector<Platform::Handle<ObjectGroupItem>> items_;
};

// Fills its slots with objects drawn at random; a touch hands over the nearest slot's object.
class ObjectGroupRandom : public InputBehaviour, public IObjectGroup {
public:
    std::vector<Platform::Handle<Platform::Transform>> slots;
    QueueSceneObject objects;
    bool destroyOnEmpty = false;

    void Describe(Platform::Fields& f) override;
    void Enabled() override;

    Platform::SceneObject* GetSceneObject() override { return &sceneObject(); }
    // No slot holds a switched-on object.
    bool IsEmpty() const override;
    bool HasSubGroups() const override;
    IObjectGroup* GetRandomSubGroup() override;

    void OnTouchDown() override;
    void OnTouchUp() override {}
};

}  // namespace Zelvo::Core
