// Physics2D: queries into the caller's buffers, layers, gravity and the settings file.

#include <algorithm>
#include <cmath>

#include "platform/content/Content.h"
#include "platform/core/Files.h"
#include "platform/physics/PhysicsWorld.h"

namespace Zelvo::Platform::Physics2D {

using PhysicsDetail::PhysicsWorld;
using PhysicsDetail::ShapeState;

namespace {
// An infinite distance is a valid argument because of this cut: without it, infinity times a zero
// direction component would put NaN into the ray's end point.
constexpr float kMaxDistance = 1e5f;  // longer casts are cut here (Box2D works in finite space)
// The overlap shapes, the start of a box cast and IsTouching share this one limit, so they agree
// on when two shapes touch.
constexpr float kTouch = PhysicsDetail::kTouchDistance;

b2Vec2 ToB2(const Vec2& v) { return {v.x, v.y}; }
Vec2 FromB2(const b2Vec2& v) { return {v.x, v.y}; }

// The fixture queries start here, so that Sync has run before they look at a fixture. The layer
// and gravity functions further down go to PhysicsWorld::Of directly and skip it.
PhysicsWorld& Current() {
    PhysicsWorld& p = PhysicsWorld::Of(World::Current());
    p.Sync();
    return p;
}

// The fixture's user data must hold the address of its ShapeState; callers in this file
// dereference the result without a check.
ShapeState* StateOf(b2Fixture* f) { return reinterpret_cast<ShapeState*>(f->GetUserData().pointer); }

bool Passes(const ShapeState& s, const QueryFilter& filter) {
    if (!s.collider) return false;  // the world is ending
    const Collider2D& c = *s.collider;
    if (!c.IsAlive()) return false;
    const int layer = c.sceneObject().layer();
    // A layer of 32 or more has no bit in the mask and the shift would be undefined, so such a
    // collider passes whatever the mask is. Layer 3 with mask 8 gives (8 >> 3) & 1 = 1 and passes
    // too.
    if (layer < 32 && !((filter.layerMask >> layer) & 1u)) return false;
    if (filter.triggers == TriggerQuery::Exclude && c.isTrigger()) return false;
    if (filter.triggers == TriggerQuery::Only && !c.isTrigger()) return false;
    return true;
}

// Collects into the physics world's scratch list (queries do not nest).
struct Candidates final : b2QueryCallback {
    // The member is a reference to the world's own vector, which keeps its capacity between
    // queries. A second Candidates on the same world would empty the list the first one is still
    // using.
    explicit Candidates(PhysicsWorld& p) : fixtures(p.fixtureScratch) { fixtures.clear(); }
    std::vector<b2Fixture*>& fixtures;
    // Box2D reports by bounding box, so these are rough candidates; callers still apply the filter
    // and an exact test. Returning true asks for the next fixture.
    bool ReportFixture(b2Fixture* f) override {
        fixtures.push_back(f);
        return true;
    }
};

// Exact distance between a fixture and a world-space shape.
float DistanceTo(b2Fixture& f, const b2Shape& shape, const b2Transform& xf, b2Vec2* pointOnFixture = nullptr) {
    return PhysicsDetail::ShapeDistance(*f.GetShape(), f.GetBody()->GetTransform(), shape, xf, pointOnFixture);
}

// Equal distances fall back to the serial, so the result does not depend on the order in which
// Box2D walks its tree.
bool NearerFirst(const RaycastHit2D& a, const RaycastHit2D& b) {
    if (a.distance != b.distance) return a.distance < b.distance;
    return PhysicsWorld::SerialOf(*a.collider) < PhysicsWorld::SerialOf(*b.collider);
}

// Returns how many hits were written, not how many were found: a full buffer may mean that farther
// hits were left out. An empty buffer gives 0.
int CopyHits(std::vector<RaycastHit2D>& hits, std::span<RaycastHit2D> results) {
    const size_t n = std::min(hits.size(), results.size());
    // With ten hits and room for three, the nearest three are ordered at the front and the other
    // seven stay unsorted.
    if (hits.size() > n) std::partial_sort(hits.begin(), hits.begin() + n, hits.end(), NearerFirst);
    else std::sort(hits.begin(), hits.end(), NearerFirst);
    std::copy_n(hits.begin(), n, results.begin());
    return static_cast<int>(n);
}

// The pairs sort by serial first, so a buffer that is too small receives the lowest serials, not
// the nearest colliders.
int CopyColliders(std::vector<std::pair<uint64_t, Collider2D*>>& found, std::span<Collider2D*> results) {
    std::sort(found.begin(), found.end());
    const size_t n = std::min(found.size(), results.size());
    for (size_t i = 0; i < n; ++i) results[i] = found[i].second;
    return static_cast<int>(n);
}

// Colliders covering a point, appended as zero-distance hits.
void PointHits(PhysicsWorld& p, const b2Vec2& point, const QueryFilter& filter, std::vector<RaycastHit2D>& out) {
    Candidates cand(p);
    b2AABB box;
    // QueryAABB needs a box, so the point is widened by a tiny margin on both sides; TestPoint
    // then decides exactly.
    box.lowerBound = point - b2Vec2(1e-4f, 1e-4f);
    box.upperBound = point + b2Vec2(1e-4f, 1e-4f);
    p.QueryAABB(&cand, box);
    for (b2Fixture* f : cand.fixtures) {
        ShapeState* s = StateOf(f);
        if (!Passes(*s, filter) || !f->TestPoint(point)) continue;
        // Normal, fraction and distance keep their defaults, since a point inside a shape has
        // entered through no surface.
        RaycastHit2D h;
        h.collider = s->collider;
        h.point = FromB2(point);
        out.push_back(h);
    }
}

struct RayHits final : b2RayCastCallback {
    std::vector<RaycastHit2D>* out;
    const QueryFilter* filter;
    size_t inside;  // hits [0, inside) cover the origin already
    float length;
    float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
        ShapeState* s = StateOf(f);
        // To Box2D, -1 means that this fixture is skipped and the ray goes on at its present
        // length.
        if (!Passes(*s, *filter)) return -1.0f;
        // PointHits has already listed the colliders that cover the origin; one that the ray also
        // meets must not appear twice.
        for (size_t i = 0; i < inside; ++i)
            if ((*out)[i].collider == s->collider) return 1.0f;
        RaycastHit2D h;
        h.collider = s->collider;
        h.point = FromB2(point);
        h.normal = FromB2(normal);
        h.fraction = fraction;
        // The fraction is a share of the whole ray: 0.25 of a ray 20 long is a distance of 5.
        h.distance = fraction * length;
        out->push_back(h);
        return 1.0f;  // keep going: every hit is wanted
    }
};

// The angle is baked into the corners, so callers place the box with an unrotated transform.
// Negative sizes count as positive, and a size of (2, 0) gives half extents 1 and 0.005, because
// Box2D cannot work with a polygon without area.
b2PolygonShape QueryBox(const Vec2& size, float angleDegrees) {
    b2PolygonShape box;
    box.SetAsBox(std::max(std::fabs(size.x) * 0.5f, 0.005f), std::max(std::fabs(size.y) * 0.5f, 0.005f),
                 b2Vec2(0, 0), angleDegrees / 57.29577951308232f);
    // Box2D gives polygons a thin skin. Without it, distances are measured from the box's real
    // edges.
    box.m_radius = 0.0f;
    return box;
}

// Two stages: the tree yields fixtures whose bounds meet the shape's bounds, then the exact
// distance decides. The serial goes along with the collider because CopyColliders sorts by it.
void OverlapShape(PhysicsWorld& p, const b2Shape& shape, const b2Transform& xf, const QueryFilter& filter,
                  std::vector<std::pair<uint64_t, Collider2D*>>& out) {
    Candidates cand(p);
    b2AABB box;
    shape.ComputeAABB(&box, xf, 0);
    p.QueryAABB(&cand, box);
    for (b2Fixture* f : cand.fixtures) {
        ShapeState* s = StateOf(f);
        if (!Passes(*s, filter)) continue;
        if (DistanceTo(*f, shape, xf) < kTouch) out.emplace_back(s->serial, s->collider);
    }
}
}  // namespace

int Raycast(const Vec2& origin, const Vec2& direction, std::span<RaycastHit2D> results, float distance,
            QueryFilter filter) {
    PhysicsWorld& p = Current();
    auto& hits = p.hitScratch;
    hits.clear();
    const b2Vec2 o = ToB2(origin);
    // Box2D's ray test reports no hit for a circle or polygon that the ray starts in, so the
    // colliders covering the origin are gathered first.
    PointHits(p, o, filter, hits);
    const float len = std::hypot(direction.x, direction.y);
    distance = std::min(distance, kMaxDistance);
    // Box2D does not accept a ray of zero length, so a zero direction or distance leaves just the
    // hits at the origin.
    if (len > 0.0f && distance > 0.0f) {
        // The direction's length does not matter. (3, 4) becomes (0.6, 0.8), and with a distance
        // of 10 the ray ends at the origin plus (6, 8).
        const b2Vec2 dir(direction.x / len, direction.y / len);
        RayHits cb;
        cb.out = &hits;
        cb.filter = &filter;
        // Must be taken after PointHits and before the ray is cast: it marks where the hits at the
        // origin end.
        cb.inside = hits.size();
        cb.length = distance;
        p.RayCast(&cb, o, o + distance * dir);
    }
    return CopyHits(hits, results);
}

int BoxCast(const Vec2& origin, const Vec2& size, float angleDegrees, const Vec2& direction,
            std::span<RaycastHit2D> results, float distance, QueryFilter filter) {
    PhysicsWorld& p = Current();
    auto& hits = p.hitScratch;
    hits.clear();
    const b2PolygonShape box = QueryBox(size, angleDegrees);
    const b2Transform start(ToB2(origin), b2Rot(0.0f));
    const float len = std::hypot(direction.x, direction.y);
    distance = std::min(distance, kMaxDistance);
    // Without a direction or a distance the cast becomes an overlap test at the start position.
    const bool sweep = len > 0.0f && distance > 0.0f;
    const b2Vec2 dir = sweep ? b2Vec2(direction.x / len, direction.y / len) : b2Vec2(0, 0);
    const b2Vec2 travel = distance * dir;

    // The area spans the box's bounds at the start and at the end. A box 1 wide that travels 10 to
    // the right searches x from -0.5 to 10.5. A slanted path covers more than the box sweeps, and
    // the exact cast sorts that out.
    b2AABB area;
    box.ComputeAABB(&area, start, 0);
    if (sweep) {
        b2AABB end;
        box.ComputeAABB(&end, b2Transform(start.p + travel, start.q), 0);
        area.Combine(end);
    }
    Candidates cand(p);
    p.QueryAABB(&cand, area);
    for (b2Fixture* f : cand.fixtures) {
        ShapeState* s = StateOf(f);
        if (!Passes(*s, filter)) continue;
        b2Vec2 near;
        // A collider that the box already touches is recorded here at distance zero and needs no
        // sweep.
        if (DistanceTo(*f, box, start, &near) < kTouch) {
            RaycastHit2D h;
            h.collider = s->collider;
            h.point = s->collider->ClosestPoint(origin);
            // There is no surface of entry, so the normal points back along the path; it is zero
            // when the box does not move.
            h.normal = -FromB2(dir);
            hits.push_back(h);
            continue;
        }
        if (!sweep) continue;
        b2ShapeCastInput in;
        in.proxyA.Set(f->GetShape(), 0);
        // Polygons lose their skin here, as the query box does, so that the hit lies where the
        // real edges meet. A circle keeps its radius, because that is its shape.
        if (f->GetShape()->GetType() == b2Shape::e_polygon) in.proxyA.m_radius = 0.0f;
        in.proxyB.Set(&box, 0);
        in.proxyB.m_radius = 0.0f;
        in.transformA = f->GetBody()->GetTransform();
        in.transformB = start;
        in.translationB = travel;
        b2ShapeCastOutput sc;
        // Lambda is the share of the travel at which the shapes meet; with a distance of 8, a
        // lambda of 0.5 is a hit at 4. Beyond 1 they would meet after the cast has ended.
        if (!b2ShapeCast(&sc, &in) || sc.lambda > 1.0f) continue;
        RaycastHit2D h;
        h.collider = s->collider;
        h.point = FromB2(sc.point);
        h.normal = FromB2(sc.normal);
        h.fraction = sc.lambda;
        h.distance = sc.lambda * distance;
        hits.push_back(h);
    }
    return CopyHits(hits, results);
}

int OverlapBox(const Vec2& point, const Vec2& size, float angleDegrees, std::span<Collider2D*> results,
               QueryFilter filter) {
    PhysicsWorld& p = Current();
    auto& found = p.colliderScratch;
    found.clear();
    const b2PolygonShape box = QueryBox(size, angleDegrees);
    OverlapShape(p, box, b2Transform(ToB2(point), b2Rot(0.0f)), filter, found);
    return CopyColliders(found, results);
}

int OverlapCircle(const Vec2& centre, float radius, std::span<Collider2D*> results, QueryFilter filter) {
    PhysicsWorld& p = Current();
    auto& found = p.colliderScratch;
    found.clear();
    b2CircleShape circle;
    circle.m_p.SetZero();
    // A negative radius counts as zero, which still finds colliders within the touch distance of
    // the centre.
    circle.m_radius = std::max(radius, 0.0f);
    OverlapShape(p, circle, b2Transform(ToB2(centre), b2Rot(0.0f)), filter, found);
    return CopyColliders(found, results);
}

int OverlapPoint(const Vec2& point, std::span<Collider2D*> results, QueryFilter filter) {
    PhysicsWorld& p = Current();
    auto& hits = p.hitScratch;
    hits.clear();
    // Goes through PointHits, so a collider must really contain the point; the touch distance that
    // the box and circle queries allow does not apply here.
    PointHits(p, ToB2(point), filter, hits);
    auto& found = p.colliderScratch;
    found.clear();
    for (auto& h : hits) found.emplace_back(PhysicsWorld::SerialOf(*h.collider), h.collider);
    return CopyColliders(found, results);
}

Collider2D* OverlapPoint(const Vec2& point, QueryFilter filter) {
    // With room for one result, the collider with the lowest serial is returned when several cover
    // the point.
    Collider2D* one[1] = {nullptr};
    return OverlapPoint(point, std::span<Collider2D*>(one), filter) ? one[0] : nullptr;
}

bool IsTouching(const Collider2D& a, const Collider2D& b) {
    if (&a == &b || !a.IsAlive() || !b.IsAlive()) return false;
    // Called for its Sync: the states and fixtures read below must match the scene as it is now.
    Current();
    ShapeState* sa = PhysicsWorld::StateOf(a);
    ShapeState* sb = PhysicsWorld::StateOf(b);
    if (!sa || !sb || !sa->fixture || !sb->fixture) return false;
    // Measured from the shapes themselves, so layers, ignored pairs and trigger flags play no part
    // in the answer.
    return DistanceTo(*sa->fixture, *sb->fixture->GetShape(), sb->fixture->GetBody()->GetTransform()) < kTouch;
}

// ---- Layers, gravity, settings ------------------------------------------------------------------

int NameToLayer(const std::string& name) { return Content::LayerByName(name); }

// Unknown names add nothing. Names on layers 3 and 5 give 8 + 32 = 40; a list of unknown names
// gives 0, which matches none of the layers 0 to 31.
uint32_t GetMask(std::initializer_list<std::string> names) {
    uint32_t mask = 0;
    for (const auto& n : names)
        if (const int l = NameToLayer(n); l >= 0) mask |= 1u << l;
    return mask;
}

namespace {
PhysicsDetail::Settings& WorldSettings() { return PhysicsWorld::Of(World::Current()).settings(); }
bool ValidLayer(int l) { return l >= 0 && l < 32; }
}  // namespace

bool GetIgnoreLayerCollision(int a, int b) {
    if (!ValidLayer(a) || !ValidLayer(b)) return true;
    // Reading one direction is enough, because the writers below change both rows together. Layers
    // out of range count as ignored here, whereas IgnoreLayerCollision throws for them.
    return !((WorldSettings().collides[a] >> b) & 1u);
}

void IgnoreLayerCollision(int a, int b, bool ignore) {
    if (!ValidLayer(a) || !ValidLayer(b)) throw GameError("Layer out of range: " + std::to_string(ValidLayer(a) ? b : a));
    PhysicsWorld& p = PhysicsWorld::Of(World::Current());
    auto& m = p.settings().collides;
    // The matrix must stay symmetric: ignoring layers 2 and 5 clears bit 5 in row 2 and bit 2 in
    // row 5. When both layers are the same, the two lines touch the same bit.
    if (ignore) {
        m[a] &= ~(1u << b);
        m[b] &= ~(1u << a);
    } else {
        m[a] |= 1u << b;
        m[b] |= 1u << a;
    }
    // Comes after both rows are written, so that the refresh reads a finished matrix.
    p.RefreshFilters();
}

uint32_t GetLayerCollisionMask(int layer) { return ValidLayer(layer) ? WorldSettings().collides[layer] : 0u; }

Vec2 gravity() { return WorldSettings().gravity; }

void setGravity(const Vec2& g) {
    PhysicsWorld& p = PhysicsWorld::Of(World::Current());
    p.settings().gravity = g;
    // Gravity is held twice, in the settings that gravity() reads and in Box2D, which uses it;
    // both must change together.
    p.box2d().SetGravity(ToB2(g));
}

namespace {
// Names are looked up in the table read from the same file, as Content does not have them yet. The
// function counts on Fail not returning, since no value follows the last call.
int ReadLayer(const Json& j, const std::array<std::string, 32>& names, LoadContext& c) {
    if (j.is_number_integer()) {
        const int l = j.get<int>();
        if (!ValidLayer(l)) c.Fail("layer out of range (0 to 31)");
        return l;
    }
    if (j.is_string()) {
        const std::string n = j.get<std::string>();
        for (int i = 0; i < 32; ++i)
            if (names[i] == n) return i;
        c.Fail("unknown layer '" + n + "'");
    }
    c.Fail("expected a layer number or name");
}
}  // namespace

void ApplySettings(const Json& j, const std::string& label) {
    LoadContext c(label);
    if (!j.is_object()) c.Fail("expected an object");
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "gravity" && it.key() != "layers" && it.key() != "ignoreCollisions") {
            LoadContext::Scope s(c, it.key());
            c.Fail("unknown setting");
        }
    // Read everything first; apply only a file that is whole.
    PhysicsDetail::Settings next;
    // A file without gravity keeps the present default. Ignored pairs are not carried over: they
    // start from fresh settings.
    next.gravity = PhysicsDetail::DefaultSettings().gravity;
    std::array<std::string, 32> names;
    if (auto it = j.find("gravity"); it != j.end()) {
        LoadContext::Scope s(c, "gravity");
        FieldCodec<Vec2>::Load(*it, next.gravity, c);
    }
    if (auto it = j.find("layers"); it != j.end()) {
        LoadContext::Scope s(c, "layers");
        if (!it->is_object()) c.Fail("expected an object of layer numbers to names");
        for (auto l = it->begin(); l != it->end(); ++l) {
            LoadContext::Scope ls(c, l.key());
            int layer = -1;
            // stoi stops at the first character that is not a digit, so the whole key must be used
            // up: "3abc" uses 1 of 4 characters and is refused. Text that is no number, or one too
            // large, throws and ends as -1 as well.
            try {
                size_t used = 0;
                layer = std::stoi(l.key(), &used);
                if (used != l.key().size()) layer = -1;
            } catch (const std::exception&) {
                layer = -1;
            }
            if (!ValidLayer(layer)) c.Fail("expected a layer number from 0 to 31");
            if (!l->is_string() || l->get<std::string>().empty()) c.Fail("expected a layer name");
            const std::string name = l->get<std::string>();
            for (int k = 0; k < 32; ++k)
                if (k != layer && names[k] == name) c.Fail("layer name '" + name + "' is used twice");
            names[layer] = name;
        }
    }
    // Read after the layers whatever their order in the file, because a pair may use names defined
    // there.
    if (auto it = j.find("ignoreCollisions"); it != j.end()) {
        LoadContext::Scope s(c, "ignoreCollisions");
        if (!it->is_array()) c.Fail("expected a list of layer pairs");
        for (size_t i = 0; i < it->size(); ++i) {
            LoadContext::Scope is(c, i);
            const Json& pair = (*it)[i];
            if (!pair.is_array() || pair.size() != 2) c.Fail("expected a pair of layers");
            int a, b;
            {
                LoadContext::Scope ps(c, size_t{0});
                a = ReadLayer(pair[0], names, c);
            }
            {
                LoadContext::Scope ps(c, size_t{1});
                b = ReadLayer(pair[1], names, c);
            }
            next.collides[a] &= ~(1u << b);
            next.collides[b] &= ~(1u << a);
        }
    }
    // The settings file is where layer names come from: it names all of them at once.
    for (int i = 0; i < 32; ++i) Content::SetLayerName(i, names[i]);
    // From here nothing is checked any more. The defaults are replaced first, then a current world
    // that already has physics takes the same settings; without one, just the defaults change.
    PhysicsDetail::DefaultSettings() = next;
    if (World* w = World::CurrentOrNull())
        if (auto* p = PhysicsWorld::Find(*w)) {
            p->settings() = next;
            p->box2d().SetGravity(ToB2(next.gravity));
            p->RefreshFilters();
        }
}

void LoadSettings(const std::filesystem::path& file) { ApplySettings(Files::ReadJson(file), file.string()); }

void LoadContentSettings() { LoadSettings(Content::Root() / "settings" / "physics.json"); }

// Find may come back empty, and then the counts are those of a default Stats.
Stats GetStats() {
    World* w = World::CurrentOrNull();
    PhysicsWorld* p = w ? PhysicsWorld::Find(*w) : nullptr;
    return p ? p->GetStats() : Stats{};
}

void Simulate(float dt) { PhysicsWorld::Of(World::Current()).PhysicsStep(dt); }

void SyncTransforms() {
    if (World* w = World::CurrentOrNull())
        if (PhysicsWorld* p = PhysicsWorld::Find(*w)) p->Sync();
}

}  // namespace Zelvo::Platform::Physics2D
