/*
 * Keeps the scene tree: the placement and hierarchy of transforms, and the active state and
 * components of the objects that own them. A setter stores a local value and calls MarkDirty,
 * which walks down the subtree; a world matrix is rebuilt only when localToWorld is next asked for
 * it. Changes of placement or layer also wake resting behaviours and put watched transforms on the
 * world's list. A parent or scene owns its objects through unique_ptr, so reparenting moves that
 * pointer between lists. Active state is written through the whole subtree first and only then
 * handed to World::ActiveChanged, which runs callbacks.
 */
#include "platform/core/SceneObject.h"

#include <algorithm>

#include "platform/core/Behaviour.h"
#include "platform/core/Errors.h"
#include "platform/core/Types.h"
#include "platform/core/World.h"

namespace Zelvo::Platform {

// ---- Component ----------------------------------------------------------------------------------

Transform& Component::transform() const { return owner_->transform(); }
World& Component::world() const { return owner_->world(); }
const std::string& Component::name() const { return owner_->name; }

// ---- Transform ----------------------------------------------------------------------------------

void Transform::MarkDirty() {
    SceneObject& o = sceneObject();
    dirty_ = true;
    // Children of a dirty transform are dirty already, but their versions must still move.
    for (const auto& child : o.children_) child->transform_->MarkDirty();
    ++version_;
    ++o.world_->sceneChanges_;
    // A slot of 0 or more means the transform is already listed, so several changes between two
    // TakeChangedTransforms calls give one entry.
    if (watches_ && changedSlot_ < 0) Changed();
    o.WakeWatchers();
}

// The slot is blanked, not erased: other listed transforms hold indices into this list, and
// removing an entry would shift them.
Transform::~Transform() {
    if (changedSlot_ >= 0) {
        auto& list = sceneObject().world_->changedTransforms_;
        list[static_cast<size_t>(changedSlot_)] = nullptr;
    }
}

void Transform::Changed() {
    auto& list = sceneObject().world_->changedTransforms_;
    changedSlot_ = static_cast<int32_t>(list.size());
    list.push_back(this);
}

// A Watch(false) at zero is ignored, because the unsigned count would wrap and leave the transform
// watched.
void Transform::Watch(bool on) {
    if (on) {
        ++watches_;
    } else if (watches_ > 0) {
        --watches_;
    }
}

// Setting a value a transform already has changes nothing, so it moves no version.
void Transform::setLocalPosition(const Vec3& p) {
    if (p == localPosition_) return;
    localPosition_ = p;
    MarkDirty();
}
void Transform::setLocalRotation(const Quat& q) {
    // Normalizing first compares like with like: w = 2 with x, y and z at 0 becomes the identity,
    // so on a fresh transform it changes nothing.
    const Quat n = glm::normalize(q);
    if (n == localRotation_) return;
    localRotation_ = n;
    MarkDirty();
}
void Transform::setLocalScale(const Vec3& s) {
    if (s == localScale_) return;
    localScale_ = s;
    MarkDirty();
}
Vec3 Transform::localEulerAngles() const { return EulerFromQuat(localRotation_); }
void Transform::setLocalEulerAngles(const Vec3& d) { setLocalRotation(QuatFromEuler(d)); }

// Rebuilds only when dirty, asking the parent for its matrix, which may rebuild in turn. MarkDirty
// reaches every descendant, so a clean matrix means no ancestor has moved since. The reference is
// to the cached matrix, whose contents change with a later rebuild.
const Mat4& Transform::localToWorld() const {
    if (dirty_) {
        // Scale acts first, then rotation, then translation: with scale 2, no rotation and
        // position (1, 0, 0), the local point (1, 0, 0) lands at (3, 0, 0) in the parent.
        Mat4 local = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                     glm::scale(Mat4(1.0f), localScale_);
        Transform* p = parent();
        world_ = p ? p->localToWorld() * local : local;
        dirty_ = false;
    }
    return world_;
}

Mat4 Transform::worldToLocal() const { return glm::inverse(localToWorld()); }

Vec3 Transform::position() const { return Vec3(localToWorld()[3]); }

void Transform::setPosition(const Vec3& p) {
    Transform* par = parent();
    if (!par) {
        setLocalPosition(p);
        return;
    }
    if (p == position()) return;  // where it is already: no inverse, no rounding
    setLocalPosition(par->InverseTransformPoint(p));
}

Quat Transform::rotation() const {
    Quat q = localRotation_;
    for (Transform* p = parent(); p; p = p->parent()) q = p->localRotation_ * q;
    return q;
}

void Transform::setRotation(const Quat& q) {
    Transform* par = parent();
    // Takes the parent's world rotation out: under a parent turned 90 degrees about z, a world
    // rotation of 90 degrees about z is stored as the identity.
    setLocalRotation(par ? glm::inverse(par->rotation()) * q : q);
}

Vec3 Transform::eulerAngles() const { return EulerFromQuat(rotation()); }
void Transform::setEulerAngles(const Vec3& d) { setRotation(QuatFromEuler(d)); }

Vec3 Transform::lossyScale() const {
    // A product per axis, so (2, 1, 1) under (3, 1, 1) gives (6, 1, 1); rotations between the
    // levels are left out.
    Vec3 s = localScale_;
    for (Transform* p = parent(); p; p = p->parent()) s *= p->localScale_;
    return s;
}

Vec3 Transform::up() const { return rotation() * Vec3(0, 1, 0); }
Vec3 Transform::right() const { return rotation() * Vec3(1, 0, 0); }
// With w = 1 the translation applies. TransformVector uses w = 0 and so drops it but keeps the
// scale, while TransformDirection only rotates and keeps the length.
Vec3 Transform::TransformPoint(const Vec3& p) const { return Vec3(localToWorld() * Vec4(p, 1.0f)); }
Vec3 Transform::InverseTransformPoint(const Vec3& p) const { return Vec3(worldToLocal() * Vec4(p, 1.0f)); }
Vec3 Transform::TransformVector(const Vec3& v) const { return Vec3(localToWorld() * Vec4(v, 0.0f)); }
Vec3 Transform::TransformDirection(const Vec3& v) const { return rotation() * v; }

Transform* Transform::parent() const {
    SceneObject* p = sceneObject().parent_;
    return p ? p->transform_.get() : nullptr;
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (Transform* p = t->parent()) t = p;
    return const_cast<Transform*>(t);
}

int Transform::childCount() const { return static_cast<int>(sceneObject().children_.size()); }

Transform* Transform::GetChild(int index) const {
    const auto& ch = sceneObject().children_;
    if (index < 0 || index >= static_cast<int>(ch.size())) throw std::out_of_range("Transform child out of bounds");
    return ch[index]->transform_.get();
}

namespace {
// `scene` matters only for an object without a parent. The const is cast away because the public
// accessors give read-only lists and SetSiblingIndex and SetParent change them.
std::vector<std::unique_ptr<SceneObject>>& SiblingsOf(SceneObject& o, Scene* scene) {
    if (o.parent()) return const_cast<std::vector<std::unique_ptr<SceneObject>>&>(o.parent()->children());
    return const_cast<std::vector<std::unique_ptr<SceneObject>>&>(scene->roots());
}
}  // namespace

int Transform::GetSiblingIndex() const {
    SceneObject& o = sceneObject();
    auto& sib = SiblingsOf(o, o.scene_);
    for (size_t i = 0; i < sib.size(); ++i)
        if (sib[i].get() == &o) return static_cast<int>(i);
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    SceneObject& o = sceneObject();
    auto& sib = SiblingsOf(o, o.scene_);
    const int from = GetSiblingIndex();
    index = std::clamp(index, 0, static_cast<int>(sib.size()) - 1);
    if (from == index) return;
    auto moving = std::move(sib[from]);
    // The index counts in the list without the moving object: [A, B, C] with A sent to 2 becomes
    // [B, C], then [B, C, A].
    sib.erase(sib.begin() + from);
    sib.insert(sib.begin() + index, std::move(moving));
}

// Takes the first child that matches at each level and never goes back: if two children are called
// A and only the second holds B, "A/B" gives null. An empty part, as after a trailing slash, looks
// for a child with an empty name.
Transform* Transform::Find(const std::string& path) const {
    const Transform* t = this;
    size_t start = 0;
    while (t && start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const Transform* next = nullptr;
        for (const auto& child : t->sceneObject().children_)
            if (child->name == part) { next = child->transform_.get(); break; }
        t = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<Transform*>(t);
}

// A transform counts as its own child here, so SetParent also rejects parenting an object to
// itself.
bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent())
        if (t == &other) return true;
    return false;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    SceneObject& o = sceneObject();
    if (newParent == parent()) return;
    if (newParent && newParent->IsChildOf(*this)) throw GameError("Cannot parent an object to its own descendant");
    // World values are read before the move; afterwards the chain leads through the new parent.
    const Vec3 wp = position();
    const Quat wr = rotation();
    const Vec3 ws = lossyScale();

    auto& oldSiblings = SiblingsOf(o, o.scene_);
    auto it = std::find_if(oldSiblings.begin(), oldSiblings.end(), [&](auto& p) { return p.get() == &o; });
    std::unique_ptr<SceneObject> self = std::move(*it);
    oldSiblings.erase(it);

    if (newParent) {
        SceneObject& np = newParent->sceneObject();
        o.parent_ = &np;
        o.scene_ = np.scene_;
        np.children_.push_back(std::move(self));
    } else {
        o.parent_ = nullptr;
        Scene& scene = o.world().ActiveScene();
        o.scene_ = &scene;
        scene.roots_.push_back(std::move(self));
    }
    // Descendants carry their own scene pointer, which must follow when the new parent lives in
    // another scene.
    o.VisitTree([&](SceneObject& d) { d.scene_ = o.scene_; });
    MarkDirty();
    if (worldPositionStays) {
        Transform* np = parent();
        if (np) {
            // The fields are written directly, since each setter would walk the subtree; the
            // MarkDirty below covers all three.
            localRotation_ = glm::normalize(glm::inverse(np->rotation()) * wr);
            // A zero parent axis can't be divided out, so the world scale is stored as it is:
            // world 6 under 3 gives 2, under 0 gives 6.
            const Vec3 ps = np->lossyScale();
            localScale_ = Vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                               ps.z != 0 ? ws.z / ps.z : ws.z);
            localPosition_ = np->InverseTransformPoint(wp);
        } else {
            localRotation_ = wr;
            localScale_ = ws;
            localPosition_ = wp;
        }
        MarkDirty();
    }
    // A root counts as having an active parent. The move may switch the subtree on or off, so
    // callbacks run last, when placement and scene are settled.
    const bool parentActive = o.parent_ ? o.parent_->activeInHierarchy_ : true;
    auto changed = o.world().changedObjects_.Take();
    o.UpdateActiveInHierarchy(parentActive, changed.list);
    if (!changed.list.empty()) o.world().ActiveChanged(changed.list, o.activeInHierarchy_);
}

// ---- SceneObject --------------------------------------------------------------------------------

SceneObject::SceneObject(World& world, std::string n) : name(std::move(n)), world_(&world) {
    // The transform is owned apart from components_ and has no type, so loops over the components
    // don't meet it.
    transform_ = std::make_unique<Transform>();
    transform_->owner_ = this;
}

SceneObject::~SceneObject() = default;

void SceneObject::setLayer(int layer) {
    if (layer < 0 || layer > 31) throw GameError("Layer out of range: " + std::to_string(layer));
    if (layer_ == layer) return;
    ++world_->sceneChanges_;
    layer_ = layer;
    if (transform_->watches_ && transform_->changedSlot_ < 0) transform_->Changed();
    WakeWatchers();
}

void SceneObject::WakeWatchersNow() {
    // Waking may make behaviours watch again (this object too): take the list first.
    std::vector<Watcher> waking;
    waking.swap(watchers_);
    // The life token is tested before the behaviour pointer is followed, as that may dangle. Asked
    // at generation 3 and since woken to 4, an entry is skipped.
    for (Watcher& w : waking)
        if (w.life->object && w.behaviour->restGeneration_ == w.generation) w.behaviour->Wake();
    // Keep the storage for the next watchers unless new ones came meanwhile.
    if (watchers_.empty()) {
        waking.clear();
        watchers_.swap(waking);
    }
}

std::string SceneObject::Path() const {
    std::string p = name;
    for (const SceneObject* o = parent_; o; o = o->parent_) p = o->name + "/" + p;
    return p;
}

// Goes by activeSelf_, so without includeInactive an object switched off hides its whole subtree,
// while inactive ancestors of the starting object don't count. The index loop copes with `visit`
// adding children.
void SceneObject::VisitTree(const std::function<void(SceneObject&)>& visit, bool includeInactive) {
    if (!includeInactive && !activeSelf_) return;
    visit(*this);
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->VisitTree(visit, includeInactive);
}

// Lists only the objects whose effective state flips, parents before children. They all flip the
// same way, so callers can pass ActiveChanged a single flag.
void SceneObject::UpdateActiveInHierarchy(bool parentActive, std::vector<SceneObject*>& changed) {
    const bool now = parentActive && activeSelf_;
    if (now != activeInHierarchy_) {
        activeInHierarchy_ = now;
        changed.push_back(this);
        WakeWatchers();
    }
    for (auto& child : children_) child->UpdateActiveInHierarchy(now, changed);
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active || destroyed_) return;
    activeSelf_ = active;
    const bool parentActive = parent_ ? parent_->activeInHierarchy_ : true;
    auto changed = world_->changedObjects_.Take();
    // Under an inactive parent only activeSelf_ has changed: the list stays empty and no callback
    // runs.
    UpdateActiveInHierarchy(parentActive, changed.list);
    if (!changed.list.empty()) world_->ActiveChanged(changed.list, activeInHierarchy_);
}

Component* SceneObject::AddComponent(const std::string& typeName) {
    const TypeInfo* type = TypeRegistry::Global().Find(typeName);
    if (!type) throw GameError("Unknown component type: " + typeName);
    return Attach(type->create(), type);
}

Component* SceneObject::Attach(std::unique_ptr<Component> c, const TypeInfo* type) {
    // Owner and type must be set before Attached, which reads both and may run Created and Enabled
    // before this returns.
    c->owner_ = this;
    c->type_ = type;
    Component* raw = c.get();
    components_.push_back(std::move(c));
    WakeWatchers();
    world_->Attached(*raw);
    return raw;
}

}  // namespace Zelvo::Platform
