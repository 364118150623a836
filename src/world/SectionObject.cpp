#include "world/SectionObject.h"

namespace Zelvo::Game {

using namespace Zelvo::Platform;

ZELVO_REGISTER(SectionObject)

namespace {
// A draggable that is picked up gets a tracker that leaves it alone while it is held in a hand,
// seated or otherwise parented to anything but a section or the street's root. A world without
// a street (a test scene, a venue on its own) has nothing to track.
const bool kHookFilled = [] {
    Core::PhysicsDraggable::SectionTrackerHook() = [](Core::PhysicsDraggable& draggable) {
        if (!Core::SystemManager::HasSystem<SectionManager>()) return;
        SectionObject* tracker = draggable.GetComponent<SectionObject>();
        if (!tracker) tracker = draggable.sceneObject().AddComponent<SectionObject>();
        tracker->Setup(true);
    };
    return true;
}();
}  // namespace

void SectionObject::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("container", container);
    f("target", target);
    f("ignoreWhileParented", ignoreWhileParented);
    f("alwaysIgnoreWhileParented", alwaysIgnoreWhileParented, false);
    f("collider", collider);
    f("currentSection", currentSection);
    f("manager", manager);
    f("physicsObject", physicsObject);
}

void SectionObject::Created() {
    (void)kHookFilled;
    if (!physicsObject) physicsObject.Reset(GetComponent<Core::PhysicsObject>());
}

void SectionObject::FirstFrame() {
    if (!container) container.Reset(&transform());
    if (!target) target.Reset(&transform());
    if (!collider) {
        SceneObject& t = target->sceneObject();
        Collider2D* c = t.GetComponent<Collider2D>();
        // A container without a collider of its own tracks the first one below it (a character's).
        if (!c) c = t.GetComponentInChildren<Collider2D>(true);
        collider.Reset(c);
        if (!c) Log::Error("SectionObject " + name() + " has no collider to track");
    }
    manager = Core::SystemManager::GetSystem<SectionManager>();
}

bool SectionObject::Ignored(const SectionManager& m, const Transform& t) const {
    if (!m.isEnabled()) return true;
    if (t.parent() && !m.IsInSameRoot(t)) return true;
    if (alwaysIgnoreWhileParented && !m.IsParentSection(t) && !m.IsParentRoot(t)) return true;
    if (ignoreWhileParented && transform().parent() == ignoreWhileParented.Get()) return true;
    if (const Core::PhysicsObject* p = physicsObject.Get(); p && p->isRemoteControlled()) return true;
    return false;
}

void SectionObject::EveryFrame() {
    SectionManager* m = manager.Get();
    Transform* t = target.Get();
    const Collider2D* c = collider.Get();
    if (!m || !t || !c || Ignored(*m, *t)) return;

    if (Section* found = m->FindSection(c->bounds(), currentSection.Get())) {
        if (found != currentSection.Get() || transform().parent() != &found->transform())
            found->ParentObject(transform(), false);
        currentSection.Reset(found);
        reportedLost_ = false;
    } else {
        // Above or below the whole street (a character hidden far away for a frame): left alone.
        const Bounds b = c->bounds();
        const Section* any = currentSection ? currentSection.Get() : (m->sections.empty() ? nullptr : m->sections.front().Get());
        if (!any) return;
        const Bounds street = any->bounds();
        if (b.Max().y <= street.Min().y || b.Min().y >= street.Max().y) return;
        // Off every section: on to the one before the current, at its far edge.
        Section* before = nullptr;
        try {
            before = m->GetSectionBefore(currentSection.Get());
        } catch (const GameError& e) {
            if (!reportedLost_) Log::Error(std::string(e.what()) + " Object: " + name());
            reportedLost_ = true;
            return;
        }
        currentSection.Reset(before);
        before->ParentObject(transform(), true);
    }
    if (Core::PhysicsObject* p = physicsObject.Get()) p->RefreshFallingPosition();
}

}  // namespace Zelvo::Game
