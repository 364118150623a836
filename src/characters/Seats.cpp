/*
 * Seats objects by parenting them to seat transforms and notices by polling when they have left.
 * Whether a seat is free is read from its child count, while seatsTaken_ remembers what OccupySeat
 * put where, so that a departure can be reported. OccupySeat and RefreshTakenSeats both change
 * that list and announce it through Report. SeatSettings nudges an object once it is placed, and
 * SeatGroup links several sets through one shared flag.
 */
#include "characters/Seats.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "foundation/ExtensionMethods.h"

namespace Zelvo::Core {

using namespace Zelvo::Platform;

ZELVO_REGISTER(Seats)
ZELVO_REGISTER(SeatSettings)
ZELVO_REGISTER(SeatGroup)

// ---- Seats ----------------------------------------------------------------------------------------

void Seats::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("dropArea", dropArea);
    f("seats", seats);
    f("seatType", type, ESeatType::Normal);  // "type" names the component in content
    f("onSeatUpdate", onSeatUpdate);
    f.method("RefreshTakenSeats", &Seats::RefreshTakenSeats);
}

void Seats::Created() {
    seatsTaken_.reserve(seats.size());
    if (SceneObject* area = dropArea.Get()) dropAreaCollider_.Reset(area->GetComponent<Collider2D>());
}

void Seats::EveryFrame() { RefreshTakenSeats(); }

bool Seats::HasAnyFreeSeat() const {
    // The group flag is consulted here alone; GetFreeSeat and OccupySeat look just at children, so
    // a caller that must respect the group asks this first.
    if (const SeatGroup* g = seatGroup.Get(); g && g->isGroupSeatTaken) return false;
    return std::any_of(seats.begin(), seats.end(), [](const Handle<Transform>& s) { return s && s->childCount() == 0; });
}

Transform* Seats::GetFreeSeat(std::optional<Vec3> position, float range) const {
    Transform* best = nullptr;
    float bestKey = std::numeric_limits<float>::infinity();
    for (const Handle<Transform>& h : seats) {
        Transform* seat = h.Get();
        if (!seat || seat->childCount() > 0) continue;
        float key;
        if (position) {
            key = glm::distance(seat->position(), *position);
            if (range > 0.0f && key > range) continue;
        } else {
            // Each free seat draws a random key and the smallest wins, which picks one at random
            // without counting the free seats first.
            key = TheWorld().random().Value();
        }
        if (!best || key < bestKey) {
            best = seat;
            bestKey = key;
        }
    }
    return best;
}

Transform* Seats::GetFreeSeat(const Bounds& bounds) const {
    for (const Handle<Transform>& h : seats)
        if (Transform* seat = h.Get(); seat && seat->childCount() == 0 && ExtensionMethods::Contains2D(bounds, seat->position()))
            return seat;
    return nullptr;
}

// Both checks come before the first change, so a throw leaves the set, the group flag and the
// object as they were.
void Seats::OccupySeat(Transform* seat, Transform& obj) {
    if (!seat) throw GameError("Can't occupy NULL seat!");
    if (seat->childCount() > 0) throw GameError("Seat is already taken!");
    if (SeatGroup* g = seatGroup.Get()) g->isGroupSeatTaken = true;
    // Lets an earlier occupant that has left be reported before the new one arrives. Like any
    // refresh, it handles one entry at most.
    RefreshTakenSeats();
    // Moving straight from one of these seats to another: it leaves the old one first.
    for (auto it = seatsTaken_.begin(); it != seatsTaken_.end(); ++it) {
        if (it->second.Get() != &obj) continue;
        Transform* old = it->first.Get();
        // The old seat was read out first because erasing invalidates the iterator. The break is
        // needed for the same reason.
        seatsTaken_.erase(it);
        Report(false, old, &obj);
        break;
    }

    obj.SetParent(seat, true);
    obj.setLocalRotation(Quat(1.0f, 0.0f, 0.0f, 0.0f));
    const Vec3 kept = obj.localPosition();
    // The local position after parenting decides the result. From (0.4, 0.2, 0), Horizontal gives
    // (0.4, 0, 0), Vertical (0, 0.2, 0) and Normal (0, 0, 0).
    switch (type) {
        case ESeatType::Horizontal: obj.setLocalPosition({kept.x, 0.0f, 0.0f}); break;
        case ESeatType::Vertical: obj.setLocalPosition({0.0f, kept.y, 0.0f}); break;
        default: obj.setLocalPosition(Vec3(0.0f)); break;
    }
    // Must follow the placement above, which would otherwise overwrite the offset.
    if (SeatSettings* s = GetSettings(*seat)) s->Apply(obj, obj.sceneObject().name);

    // Recorded only after parenting: a refresh treats an entry whose object is not a child of its
    // seat as having left.
    seatsTaken_.emplace_back(seat, &obj);
    Report(true, seat, &obj);
}

void Seats::RefreshTakenSeats() {
    for (auto it = seatsTaken_.begin(); it != seatsTaken_.end(); ++it) {
        Transform* seat = it->first.Get();
        Transform* obj = it->second.Get();
        // A destroyed object (or seat) has left as well.
        if (seat && obj && obj->parent() == seat) continue;
        // Stops after one entry, since the erase ends the iteration and a listener called by
        // Report may change the list too. Three objects leaving together are thus reported by
        // three calls, normally over three frames.
        seatsTaken_.erase(it);
        Report(false, seat, obj);
        return;
    }
}

void Seats::ForEachTakenSeat(const std::function<void(Transform&)>& onSeatedObject) {
    const auto snapshot = seatsTaken_;  // the callback may free seats
    for (const auto& [seat, obj] : snapshot)
        if (Transform* o = obj.Get()) onSeatedObject(*o);
}

Transform* Seats::SeatedOn(const Transform& seat) const {
    for (const auto& [s, obj] : seatsTaken_)
        if (s.Get() == &seat) return obj.Get();
    return nullptr;
}

// The model is filled before anyone is told, because OnSeatUpdate() gets no argument and reads it
// from the set. It holds just the latest change, so a listener that seats something else
// overwrites it.
void Seats::Report(bool isSeated, Transform* seat, Transform* obj) {
    lastEventModel_.isSeated = isSeated;
    lastEventModel_.seat.Reset(seat);
    lastEventModel_.obj.Reset(obj);
    OnSeatUpdate();
    onSeatUpdate.Invoke(*this);
}

// ---- SeatSettings ---------------------------------------------------------------------------------

void SeatSettings::Setting::Describe(Fields& f) {
    f("filter", filter);
    f("offset", offset);
}

void SeatSettings::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("settings", settings);
}

void SeatSettings::Apply(Transform& obj, const std::string& filter) const {
    std::string lower = filter;
    // The cast to unsigned char matters: tolower is undefined for negative values other than EOF.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const Setting& row : settings) {
        // A name "Bird1" is searched as "bird1", so a row with filter "bird" matches and a later
        // row "bird1" is never reached. Specific filters belong before general ones.
        if (lower.find(row.filter) == std::string::npos) continue;
        obj.setPosition(obj.position() + row.offset);
        return;
    }
}

// ---- SeatGroup ------------------------------------------------------------------------------------

void SeatGroup::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("seats", seats);
    f("resetEveryFrame", resetEveryFrame, true);
    f("isGroupSeatTaken", isGroupSeatTaken, false);
}

// Gives each listed set its way back to the group; without it the sets would neither raise nor see
// the flag.
void SeatGroup::Created() {
    for (const Handle<Seats>& s : seats)
        if (Seats* set = s.Get()) set->SetGroup(this);
}

void SeatGroup::AfterUpdate() {
    if (resetEveryFrame) isGroupSeatTaken = false;
}

}  // namespace Zelvo::Core
