#pragma once
// Scene objects, their transforms and the components attached to them.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace Zelvo::Platform {

class Fields;
class Behaviour;
class SceneObject;
class Scene;
class Transform;
class World;
struct TypeInfo;

// Anything attached to a scene object: its transform, and every behaviour.
class Component : public Object {
public:
    SceneObject& sceneObject() const { return *owner_; }
    Transform& transform() const;
    World& world() const;
    const std::string& name() const;
    // The registered type of this component (null for the transform).
    const TypeInfo* Type() const { return type_; }

    // The persistent fields of this component: loaded from content, copied when a template is
    // cloned, written by --dump. Derived types call their base's Describe first.
    virtual void Describe(Fields&) {}

    template <class T> T* GetComponent() const;

private:
    friend class SceneObject;
    friend class World;
    SceneObject* owner_ = nullptr;
    const TypeInfo* type_ = nullptr;
};

class Transform final : public Component {
public:
    // Local values, relative to the parent.
    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(const Vec3& p);
    Quat localRotation() const { return localRotation_; }
    void setLocalRotation(const Quat& q);
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(const Vec3& s);
    Vec3 localEulerAngles() const;
    void setLocalEulerAngles(const Vec3& degrees);

    // World values.
    Vec3 position() const;
    void setPosition(const Vec3& p);
    Quat rotation() const;
    void setRotation(const Quat& q);
    Vec3 eulerAngles() const;
    void setEulerAngles(const Vec3& degrees);
    // The world scale as the product of the scales up the hierarchy.
    Vec3 lossyScale() const;
    Vec3 up() const;
    Vec3 right() const;
    const Mat4& localToWorld() const;
    Mat4 worldToLocal() const;
    Vec3 TransformPoint(const Vec3& p) const;
    Vec3 InverseTransformPoint(const Vec3& p) const;
    Vec3 TransformVector(const Vec3& v) const;
    Vec3 TransformDirection(const Vec3& v) const;

    // Hierarchy.
    Transform* parent() const;
    // Moves this object under `parent` (none: to the root of its scene). With `worldPositionStays`
    // the world position, rotation and scale are kept.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const;
    Transform* GetChild(int index) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling() { SetSiblingIndex(childCount()); }
    // A descendant by a path of names separated by '/', or null.
    Transform* Find(const std::string& path) const;
    bool IsChildOf(const Transform& other) const;
    Transform* root() const;

    // Counts every change of this transform's world placement; observers compare it.
    uint32_t Version() const { return version_; }

    // Services that mirror transforms (the physics) watch them: a watched transform whose world
    // placement, or whose object's layer, changes is put once on the world's list of changed
    // transforms (World::TakeChangedTransforms). Watches count: each Watch(true) needs a
    // Watch(false).
    void Watch(bool on);
    bool IsWatched() const { return watches_ > 0; }

    ~Transform() override;

private:
    friend class SceneObject;
    friend class World;
    void MarkDirty();
    void Changed();  // a watched transform changed: list it

    Vec3 localPosition_{0.0f};
    Quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 localScale_{1.0f};
    mutable Mat4 world_{1.0f};
    mutable bool dirty_ = true;
    uint32_t version_ = 0;
    uint32_t watches_ = 0;
    int32_t changedSlot_ = -1;  // place in the world's list of changed transforms
};

class SceneObject final : public Object {
public:
    ~SceneObject() override;

    std::string name;
    const std::string& Name() const { return name; }
    Transform& transform() { return *transform_; }
    const Transform& transform() const { return *transform_; }
    World& world() const { return *world_; }
    Scene* scene() const { return scene_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Runs the enable or disable steps of the behaviours below as their active state changes.
    void SetActive(bool active);

    int layer() const { return layer_; }
    void setLayer(int layer);

    SceneObject* parent() const { return parent_; }
    const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }
    // "Root/Child/Grandchild".
    std::string Path() const;

    // Components, in attachment order. The transform is not in this list.
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    Component* AddComponent(const std::string& typeName);
    template <class T> T* AddComponent();
    template <class T> T* GetComponent() const;
    template <class T> std::vector<T*> GetComponents() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;
    // Calls `visit` for this object and every descendant, depth first, parents before children.
    void VisitTree(const std::function<void(SceneObject&)>& visit, bool includeInactive = true);

    // Wakes the behaviours that rest until this object changes (Behaviour::WakeOnChange). The
    // object's own changes call it; code whose state others watch through the object calls it too.
    void WakeWatchers() {
        if (!watchers_.empty()) WakeWatchersNow();
    }

private:
    friend class World;
    friend class Transform;
    friend class Scene;
    friend class Behaviour;
    SceneObject(World& world, std::string name);
    Component* Attach(std::unique_ptr<Component> c, const TypeInfo* type);
    void UpdateActiveInHierarchy(bool parentActive, std::vector<SceneObject*>& changed);
    void WakeWatchersNow();

    struct Watcher {
        std::shared_ptr<Life> life;  // the behaviour's
        Behaviour* behaviour = nullptr;
        uint32_t generation = 0;  // its rest generation when it asked
    };

    World* world_;
    Scene* scene_ = nullptr;
    SceneObject* parent_ = nullptr;
    std::unique_ptr<Transform> transform_;
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<std::unique_ptr<SceneObject>> children_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;  // set true once the object joins an active scene
    bool destroyed_ = false;
    int layer_ = 0;
    std::vector<Watcher> watchers_;
    size_t sweepWatchersAt_ = 8;
};

template <class T>
T* SceneObject::GetComponent() const {
    for (const auto& c : components_)
        if (c->IsAlive())
            if (T* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <>
inline Transform* SceneObject::GetComponent<Transform>() const { return transform_.get(); }

template <class T>
std::vector<T*> SceneObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
        if (c->IsAlive())
            if (T* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (const auto& child : children_)
        if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    const_cast<SceneObject*>(this)->VisitTree(
        [&](SceneObject& o) {
            if (!includeInactive && !o.activeInHierarchy()) return;
            auto found = o.GetComponents<T>();
            out.insert(out.end(), found.begin(), found.end());
        },
        includeInactive);
    return out;
}

template <class T>
T* SceneObject::GetComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
}

template <class T>
T* Component::GetComponent() const { return owner_->GetComponent<T>(); }

}  // namespace Zelvo::Platform
