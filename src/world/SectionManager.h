#pragma once
// The endless street. Watches the main camera after every frame's updates: marks each section in
// or out of view (switching the visuals of sections out of view off, and those next to a section
// in view on), and when the view reaches into the first or the last section, moves the section
// from the far end round to that side, so that the street wraps round. At most one section moves
// per frame, and never one that is in view or whose move would bring the other end into view:
// a street too short for the view (fewer than three sections, or sections much narrower than the
// view) simply stops at its ends.
//
// World coordinates stay small however far the child scrolls: once the camera is more than
// kRecentreDistance from the origin (in a frame without a touch, or at once beyond
// kForcedRecentreDistance), the whole street, the camera and its rig are shifted back by a whole
// number of street lengths. Everything keeps its place on screen: world-space state of physics
// objects and of a held selectable is shifted with them, and onShift tells anyone else.
//
// Bad content: sections without a collider are left out with an error; sections that overlap are
// reported and laid edge to edge from the leftmost one.

#include <vector>

#include "foundation/Systems.h"
#include "platform/core/Camera.h"
#include "platform/core/Core.h"
#include "world/Section.h"

namespace Zelvo::Game {

class SectionManager : public Platform::Behaviour, public Core::ISystem {
public:
    static constexpr float kRecentreDistance = 1000.0f;
    static constexpr float kForcedRecentreDistance = 4000.0f;

    // The sections, set on the scene object; kept sorted by x.
    std::vector<Platform::Handle<Section>> sections;
    // The main camera, fetched on the first frame and again while missing.
    Platform::Handle<Platform::Camera> camera;
    std::vector<Platform::Handle<Platform::Transform>> sectionTransforms;
    // Raised after a shift of the street, with the offset every world position was moved by.
    Platform::Event<Platform::Vec3> onShift;

    void Describe(Platform::Fields& f) override;
    void Created() override;
    void Destroyed() override;
    void AfterUpdate() override;

    // The manager's scene object is active in the hierarchy.
    bool isEnabled() const { return sceneObject().activeInHierarchy(); }

    void SortSections();
    // The current section when it still overlaps `bounds` (strictly), else the first other
    // section in order that does; null when none does.
    Section* FindSection(const Platform::Bounds& bounds, Section* currentSection) const;
    // The section to the left, the first wrapping to the last and the last to the first. Raises
    // "Provided section is not found!" for a section that is not in the list.
    Section* GetSectionBefore(const Section* section) const;
    bool IsParentSection(const Platform::Transform& obj) const;
    bool IsParentRoot(const Platform::Transform& obj) const;
    bool IsInSameRoot(const Platform::Transform& obj) const;
    // The street's root: the topmost transform above the manager.
    Platform::Transform& StreetRoot() const { return *transform().root(); }
    // The sum of the sections' widths.
    float StreetLength() const;
    // Moves the whole street, the camera and its rig by -dx along x (nothing moves on screen).
    void ShiftStreet(float dx);

private:
    void CheckLayout();
    bool MoveRound(float viewLeft, float viewRight);

    bool warnedShort_ = false;
};

}  // namespace Zelvo::Game
