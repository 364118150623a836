/*
 * Works out where a section lies from its collider's bounds and moves it by them so that
 * neighbours touch edge to edge. Requests to switch the visuals wait in enableVisuals, where a
 * later one replaces an earlier one. EveryFrame applies the request and clears it.
 */
#include "world/Section.h"

namespace Zelvo::Game {

using namespace Zelvo::Platform;

ZELVO_REGISTER(Section)

void Section::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("visuals", visuals);
}

void Section::Created() { collider2D(); }

Collider2D* Section::collider2D() const {
    if (!collider_) collider_.Reset(GetComponent<Collider2D>());
    return collider_.Get();
}

Bounds Section::bounds() const {
    if (const Collider2D* c = collider2D()) return c->bounds();
    return Bounds{transform().position(), Vec3(0.0f)};
}

void Section::EveryFrame() {
    if (!enableVisuals) return;
    if (SceneObject* v = visuals.Get(); v && v->activeSelf() != *enableVisuals) v->SetActive(*enableVisuals);
    enableVisuals.reset();
}

// The collider's centre may sit off the transform (offset, or a scaled parent): the move keeps
// that difference.
void Section::MoveToCentre(float centreX) {
    const float offset = bounds().center.x - transform().position().x;
    Vec3 p = transform().position();
    p.x = centreX - offset;
    transform().setPosition(p);
}

void Section::PlaceAfter(const Section& other) {
    const Bounds o = other.bounds();
    // With `other` centred at 10, half-widths 5 and 3 put this centre at 18 and its left edge at
    // 15.
    MoveToCentre(o.center.x + o.extents.x + bounds().extents.x);
}

void Section::PlaceBefore(const Section& other) {
    const Bounds o = other.bounds();
    MoveToCentre(o.center.x - o.extents.x - bounds().extents.x);
}

void Section::ParentObject(Transform& obj, bool teleport) {
    obj.SetParent(&transform(), true);
    if (!teleport) return;
    const Bounds b = bounds();
    Vec3 p = obj.position();
    // For a section from 5 to 15, an object at 15.2 goes to 5 and one at 4 to 15.
    p.x = p.x > b.center.x ? b.center.x - b.extents.x : b.center.x + b.extents.x;
    obj.setPosition(p);
}

}  // namespace Zelvo::Game
