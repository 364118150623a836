#pragma once
// Seat sets: a group of seat places with one drop area. An object is seated by making it a child
// of a free seat transform; a seat is free while it has no children. The set notices when a
// seated object has been taken away (its parent is no longer the seat) and reports every change
// through onSeatUpdate and OnSeatUpdate().
//
// SeatSettings shifts seated objects by a per-name offset; SeatGroup lets several seat sets share
// one flag saying that a seat of the group was taken this frame, so that one release fills only
// one of them.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Core.h"
#include "platform/physics/Physics.h"

namespace Zelvo::Core {

class SeatGroup;
class SeatSettings;
class Seats;

// The last change of a seat set.
struct SeatEventModel {
    bool isSeated = false;  // false: `obj` left `seat`
    Platform::Handle<Platform::Transform> seat;
    Platform::Handle<Platform::Transform> obj;
};

using SeatEvent = Platform::Event<Seats&>;

class Seats : public Platform::Behaviour {
public:
    // Where a seated object is put on its seat (local position).
    ZELVO_NESTED_ENUM(ESeatType, int, Normal = 0, Horizontal = 1, Vertical = 2)

    Platform::Handle<Platform::SceneObject> dropArea;             // carries the drop area's collider
    std::vector<Platform::Handle<Platform::Transform>> seats;      // direct children, in a fixed order
    ESeatType type = ESeatType::Normal;
    SeatEvent onSeatUpdate;
    Platform::Handle<SeatGroup> seatGroup;  // set by the group

    void Describe(Platform::Fields& f) override;
    void Created() override;
    void EveryFrame() override;

    // False while the group says a seat was taken; otherwise whether any seat has no children.
    bool HasAnyFreeSeat() const;
    bool IsAllSeatsFree() const { return seatsTaken_.empty(); }
    // With a position: the free seat nearest to it (within `range` when range > 0, the limit
    // included; ties go to the earlier seat). Without: a free seat at random. Null when none.
    Platform::Transform* GetFreeSeat(std::optional<Platform::Vec3> position = std::nullopt, float range = 0.0f) const;
    // The first free seat whose position lies inside `bounds` in x and y (edges included).
    Platform::Transform* GetFreeSeat(const Platform::Bounds& bounds) const;
    // Seats `obj` on `seat`. Raises GameError "Can't occupy NULL seat!" or "Seat is already
    // taken!" and changes nothing in those cases.
    void OccupySeat(Platform::Transform* seat, Platform::Transform& obj);
    // Reports the first seated object that is no longer a child of its seat (one per call).
    void RefreshTakenSeats();
    void ForEachTakenSeat(const std::function<void(Platform::Transform&)>& onSeatedObject);
    void SetGroup(SeatGroup* group) { seatGroup.Reset(group); }

    const SeatEventModel& lastEventModel() const { return lastEventModel_; }
    Platform::Collider2D* dropAreaCollider() const { return dropAreaCollider_.Get(); }
    // The seated object of `seat`, or null.
    Platform::Transform* SeatedOn(const Platform::Transform& seat) const;

    // Called after every change, before onSeatUpdate.
    virtual void OnSeatUpdate() {}
    // The offsets applied to objects seated on `seat`; none by default.
    virtual SeatSettings* GetSettings(Platform::Transform& /*seat*/) { return nullptr; }

private:
    void Report(bool isSeated, Platform::Transform* seat, Platform::Transform* obj);

    // Seat to seated object, in the order they were taken.
    std::vector<std::pair<Platform::Handle<Platform::Transform>, Platform::Handle<Platform::Transform>>> seatsTaken_;
    SeatEventModel lastEventModel_;
    Platform::Handle<Platform::Collider2D> dropAreaCollider_;
};

// Offsets for seated objects by name: the first row whose filter occurs in the (lower-cased)
// name moves the object by its offset.
class SeatSettings : public Platform::Behaviour {
public:
    struct Setting {
        std::string filter;  // compared as written: a filter with capitals never matches
        Platform::Vec3 offset{0.0f};
        void Describe(Platform::Fields& f);
    };
    std::vector<Setting> settings;

    void Describe(Platform::Fields& f) override;
    // Adds the offset of the first matching row to the world position of `obj`.
    void Apply(Platform::Transform& obj, const std::string& filter) const;
};

// Seat sets that share "a seat was taken": once one of them seats something, the others report
// no free seat until the end of the frame (for good, without resetEveryFrame).
class SeatGroup : public Platform::Behaviour {
public:
    std::vector<Platform::Handle<Seats>> seats;
    bool resetEveryFrame = true;
    bool isGroupSeatTaken = false;

    void Describe(Platform::Fields& f) override;
    void Created() override;
    void AfterUpdate() override;
};

}  // namespace Zelvo::Core
