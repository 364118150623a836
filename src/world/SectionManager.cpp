#include "world/SectionManager.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "foundation/ExtensionMethods.h"
#include "input/InputManager.h"
#include "input/SelectableContent.h"
#include "physics/PhysicsObject.h"
#include "physics/PhysicsRoom.h"
#include "platform/physics/Physics.h"
#include "world/CameraFocusSystem.h"
#include "world/DayNight.h"
#include "world/SectionObject.h"

namespace Zelvo::Game {

using namespace Zelvo::Platform;

// After the camera focus system and the camera rig, so that it sees where the camera is drawn.
ZELVO_REGISTER(SectionManager, 120)

namespace {
// Gaps and overlaps smaller than this are rounding, not content faults.
constexpr float kLayoutTolerance = 0.01f;

float Left(const Bounds& b) { return b.center.x - b.extents.x; }
float Right(const Bounds& b) { return b.center.x + b.extents.x; }
}  // namespace

void SectionManager::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("sections", sections);
    f("camera", camera);
    f("sectionTransforms", sectionTransforms);
    f("onShift", onShift);
}

void SectionManager::Created() {
    std::vector<Handle<Section>> usable;
    for (const auto& s : sections) {
        Section* section = s.Get();
        if (!section) {
            Log::Error("SectionManager " + name() + ": a section is missing");
            continue;
        }
        if (!section->collider2D()) {
            Log::Error("Section " + section->name() + " has no Collider2D and is left out of the street");
            continue;
        }
        if (std::find(usable.begin(), usable.end(), s) == usable.end()) usable.push_back(s);
    }
    sections = std::move(usable);
    if (sections.empty()) Log::Error("SectionManager " + name() + " has no sections");
    SortSections();
    CheckLayout();
    sectionTransforms.clear();
    for (const auto& s : sections) sectionTransforms.emplace_back(&s->transform());
    Core::SystemManager::Add<SectionManager>(*this);
}

void SectionManager::Destroyed() { Core::SystemManager::Remove<SectionManager>(*this); }

void SectionManager::SortSections() {
    std::stable_sort(sections.begin(), sections.end(), [](const Handle<Section>& a, const Handle<Section>& b) {
        return a->transform().position().x < b->transform().position().x;
    });
}

// Sections must lie edge to edge: overlapping ones, or ones with a gap between them, are
// reported and laid side by side from the leftmost.
void SectionManager::CheckLayout() {
    bool misplaced = false;
    for (size_t i = 1; i < sections.size(); ++i) {
        const Bounds a = sections[i - 1]->bounds(), b = sections[i]->bounds();
        const float between = Left(b) - Right(a);
        if (std::fabs(between) <= kLayoutTolerance) continue;
        Log::Error("Sections " + sections[i - 1]->name() + " and " + sections[i]->name() +
                   (between < 0.0f ? " overlap" : " leave a gap") + "; the street lays them side by side");
        misplaced = true;
    }
    if (!misplaced) return;
    for (size_t i = 1; i < sections.size(); ++i) sections[i]->PlaceAfter(*sections[i - 1]);
}

float SectionManager::StreetLength() const {
    float length = 0.0f;
    for (const auto& s : sections)
        if (s) length += 2.0f * s->bounds().extents.x;
    return length;
}

Section* SectionManager::FindSection(const Bounds& bounds, Section* currentSection) const {
    if (currentSection && ExtensionMethods::Intersects2D(currentSection->bounds(), bounds)) return currentSection;
    for (const auto& s : sections) {
        Section* section = s.Get();
        if (section && section != currentSection && ExtensionMethods::Intersects2D(section->bounds(), bounds)) return section;
    }
    return nullptr;
}

Section* SectionManager::GetSectionBefore(const Section* section) const {
    const auto it = std::find_if(sections.begin(), sections.end(),
                                 [&](const Handle<Section>& s) { return section && s.Get() == section; });
    if (it == sections.end()) throw GameError("Provided section is not found!");
    if (it == sections.begin()) return sections.back().Get();
    // The last section's neighbour is the first, as the street wraps.
    if (it + 1 == sections.end()) return sections.front().Get();
    return (it - 1)->Get();
}

bool SectionManager::IsParentSection(const Transform& obj) const {
    const Transform* p = obj.parent();
    return p && p->sceneObject().GetComponent<Section>() != nullptr;
}

bool SectionManager::IsParentRoot(const Transform& obj) const { return obj.parent() == &StreetRoot(); }

bool SectionManager::IsInSameRoot(const Transform& obj) const { return obj.root() == &StreetRoot(); }

void SectionManager::AfterUpdate() {
    if (!camera) camera.Reset(Camera::Main());
    Camera* cam = camera.Get();
    if (!cam || sections.empty()) return;

    const float halfWidth = cam->orthographicSize * cam->aspect();
    const float cameraX = cam->transform().position().x;
    const float viewLeft = cameraX - halfWidth, viewRight = cameraX + halfWidth;

    for (const auto& s : sections) {
        const Bounds b = s->bounds();
        const bool inView = !(viewLeft >= Right(b) || viewRight <= Left(b));
        s->SetIsInView(inView);
        s->EnableVisuals(inView);
    }
    if (MoveRound(viewLeft, viewRight)) {
        SortSections();
        // The bodies on the moved section report their new places from now on.
        Physics2D::SyncTransforms();
    }

    // Sections next to one in view get their looks ready before they come into view.
    for (size_t i = 1; i + 1 < sections.size(); ++i) {
        if (!sections[i]->isInView()) continue;
        sections[i - 1]->EnableVisuals(true);
        sections[i + 1]->EnableVisuals(true);
    }

    const float far = std::fabs(cameraX);
    const bool quiet = !Core::InputManager::TouchAny();
    if (far > kForcedRecentreDistance || (far > kRecentreDistance && quiet)) {
        const float length = StreetLength();
        if (length > 0.0f) ShiftStreet(length * std::round(cameraX / length));
    }
}

// Moves one section round from the far end when the view reaches into (or past) an end. The
// section moved must be out of view, and so must the one that becomes the new far end; otherwise
// the move would show, or would have to be undone at once from the other side.
bool SectionManager::MoveRound(float viewLeft, float viewRight) {
    const size_t n = sections.size();
    Section& first = *sections.front();
    Section& last = *sections.back();
    const bool reachesLeft = viewLeft < Right(first.bounds());
    const bool reachesRight = viewRight > Left(last.bounds());
    const bool canWrap = n >= 3;
    if (reachesLeft && canWrap && !last.isInView() && !sections[n - 2]->isInView()) {
        last.PlaceBefore(first);
        return true;
    }
    if (reachesRight && canWrap && !first.isInView() && !sections[1]->isInView()) {
        first.PlaceAfter(last);
        return true;
    }
    const bool gapShows = viewLeft < Left(first.bounds()) || viewRight > Right(last.bounds());
    if (gapShows && !warnedShort_) {
        Log::Warning("SectionManager " + name() + ": the street is too short to wrap round the view (" +
                     std::to_string(n) + " sections)");
        warnedShort_ = true;
    }
    return false;
}

void SectionManager::ShiftStreet(float dx) {
    if (dx == 0.0f) return;
    Transform& root = StreetRoot();
    // The topmost transform below the street's root (or outside the street) that holds t.
    auto topOf = [&](Transform* t) {
        while (t && t->parent() && t->parent() != &root) t = t->parent();
        return t;
    };
    // What moves: everything on the street but its fixed parts (the room and this manager, which
    // nothing sees, and the sky, which keeps its clouds around the camera: its clouds move, it
    // stays), and the camera with its rig and the focus handle.
    std::vector<Transform*> tops;
    auto add = [&](Transform* t) {
        if (t && t != &root && std::find(tops.begin(), tops.end(), t) == tops.end()) tops.push_back(t);
    };
    for (int i = 0; i < root.childCount(); ++i) {
        SceneObject& o = root.GetChild(i)->sceneObject();
        if (o.GetComponent<Core::PhysicsRoom>() || o.GetComponent<SectionManager>()) continue;
        if (o.GetComponent<Weather>()) {
            for (int k = 0; k < o.transform().childCount(); ++k) add(o.transform().GetChild(k));
            continue;
        }
        add(&o.transform());
    }
    if (Camera* cam = camera.Get()) add(topOf(&cam->transform()));
    if (auto focus = Core::SystemManager::GetSystem<CameraFocusSystem>(false))
        if (Transform* h = focus->handle.Get()) add(topOf(h));
    if (Scene* scene = sceneObject().scene())
        for (SceneObject* o : scene->GetRootObjects())
            if (o != &root.sceneObject() && o->GetComponent<SectionObject>()) add(&o->transform());

    const Vec3 offset(-dx, 0.0f, 0.0f);
    for (Transform* t : tops) {
        t->setPosition(t->position() + offset);
        t->sceneObject().VisitTree([&](SceneObject& o) {
            for (Core::PhysicsObject* p : o.GetComponents<Core::PhysicsObject>()) p->fallingOntoPosition.x -= dx;
            // A held thing follows the finger by the change of its world position: the finger's
            // last world position moves with the camera.
            for (Core::SelectableContent* s : o.GetComponents<Core::SelectableContent>())
                if (s->isSelected()) s->OffsetLastWorldPosition(offset);
        });
    }
    Physics2D::SyncTransforms();
    onShift.Invoke(offset);
}

}  // namespace Zelvo::Game
