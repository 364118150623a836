#pragma once
// One touch selects, drags and releases a whole set of child selectables. The children run no
// selection loop of their own while they belong to the group; on release they are let go one by
// one, itemLeaveDelay seconds apart, with the group's collider off until the last has gone.

#include <vector>

#include "input/SelectableContent.h"

namespace Zelvo::Core {

class SelectableGroup : public SelectableContent {
public:
    // Destroy the group's scene object once every child has been released.
    bool destroyOnLeave = false;
    // Seconds between releasing one child and the next.
    float itemLeaveDelay = 0.0f;

    void Describe(Platform::Fields& f) override;
    void Created() override;

    // Every SelectableContent below the group (inactive ones included), in hierarchy order.
    std::vector<SelectableContent*> children() const;
    bool isLeaving() const { return leaveRoutine_.IsRunning(); }

    void OnTouch() override;
    void OnTouchLeave(bool wasTouching) override;
    void OnTouchDrag(Platform::Vec2 delta) override;

private:
    Platform::Routine LeaveRoutine();

    std::vector<Platform::Handle<SelectableContent>> children_;
    Platform::RoutineHandle leaveRoutine_;
};

}  // namespace Zelvo::Core
