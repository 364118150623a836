#pragma once
// The running world: scenes of scene objects, the frame, time, the shared random generator,
// routines, destroy, and the per-world storage of the game's static services.

#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/ScratchLists.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Random.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"

namespace Zelvo::Platform {

class Scene {
public:
    const std::string& name() const { return name_; }
    const std::vector<std::unique_ptr<SceneObject>>& roots() const { return roots_; }
    std::vector<SceneObject*> GetRootObjects() const;
    // A root object by name, or null.
    SceneObject* Find(const std::string& name) const;

private:
    friend class World;
    friend class SceneObject;
    friend class Transform;
    std::string name_;
    std::vector<std::unique_ptr<SceneObject>> roots_;
};

struct Time {
    float deltaTime = 0.0f;
    float fixedDeltaTime = 0.02f;
    double time = 0.0;           // game time at the start of this frame
    double fixedTime = 0.0;      // game time of the latest physics step
    uint64_t frameCount = 0;     // 1 during the first frame
    double sceneLoadedAt = 0.0;  // when the first scene was loaded
    bool inPhysicsStep = false;
    double SinceSceneLoaded() const { return time - sceneLoadedAt; }
};

namespace Detail {
// A small number per C++ type, handed out on first use: the world's per-type storage is an array
// indexed by it, so finding a service or a global costs no hashing.
size_t NextTypeSlot();
template <class T>
size_t TypeSlot() {
    static const size_t slot = NextTypeSlot();
    return slot;
}
}  // namespace Detail

// A platform service that takes part in the frame (physics, input, tweens, rendering...).
class WorldService {
public:
    virtual ~WorldService() = default;
    // Inside each fixed physics step, after the behaviours' physics steps.
    virtual void PhysicsStep(float) {}
    virtual void ReadInput() {}
    // After routines, before the after-update steps: tweens, animators, particles.
    virtual void Animate(float) {}
    virtual void Render() {}
    // Before deferred destroys are carried out.
    virtual void EndFrame() {}
    // A component of this world is about to be destroyed.
    virtual void ComponentDestroyed(Component&) {}
    // A component was marked dead (destroyed for handles); its destroyed step comes later.
    virtual void ComponentDying(Component&) {}
    // A behaviour whose type has trigger callbacks was attached to an object.
    virtual void TriggerListenerAttached(Behaviour&) {}
};

class World {
public:
    explicit World(uint64_t seed = 0);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world that game code runs in (the most recently made one that still exists).
    static World& Current();
    static World* CurrentOrNull();

    // ---- Scenes and objects
    Scene& CreateScene(const std::string& name);
    Scene* FindScene(const std::string& name) const;
    Scene& ActiveScene();
    void SetActiveScene(Scene& scene);
    std::vector<Scene*> Scenes() const;
    // Removes a scene and everything in it at once.
    void RemoveScene(Scene& scene);
    // A new, active object under `parent`, or at the root of the active scene.
    SceneObject& CreateObject(const std::string& name, Transform* parent = nullptr);
    // A deep copy of `original` under `parent` (or at the root of the active scene). Handles that
    // point inside the copied tree point at the copies; handles to the outside stay.
    SceneObject& Instantiate(const SceneObject& original, Transform* parent = nullptr);
    // Dead at once for handles; disabled, destroyed and freed at the end of the frame.
    void Destroy(SceneObject& object);
    void Destroy(Component& component);
    void DestroyImmediate(SceneObject& object);
    void DestroyImmediate(Component& component);
    // A root object of any scene by name, or an object by path "Root/Child".
    SceneObject* Find(const std::string& path) const;

    // While a batch is open, new objects and components get no lifecycle steps; closing the
    // outermost batch runs created on all of them, then enabled. Content loading uses it so
    // that references are resolved before any behaviour runs.
    void BeginBatch();
    void EndBatch();

    // ---- The frame
    // Runs one frame of `dt` seconds (the steps in the order the design gives).
    void Step(float dt);
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Random& random() { return random_; }
    RoutineScheduler& routines() { return routines_; }

    // ---- Services and static state
    template <class S>
    S& AddService(std::unique_ptr<S> service) {
        S& ref = *service;
        services_.push_back(std::move(service));
        const size_t slot = Detail::TypeSlot<S>();
        if (serviceBySlot_.size() <= slot) serviceBySlot_.resize(slot + 1, nullptr);
        serviceBySlot_[slot] = &ref;
        return ref;
    }
    template <class S>
    S* FindService() const {
        const size_t slot = Detail::TypeSlot<S>();
        return slot < serviceBySlot_.size() ? static_cast<S*>(serviceBySlot_[slot]) : nullptr;
    }
    // Every service that also implements the interface I, in the order the services were added
    // (the renderer finds its draw sources this way, without knowing their types).
    template <class I>
    std::vector<I*> ServicesWith() const {
        std::vector<I*> out;
        for (const auto& s : services_)
            if (I* i = dynamic_cast<I*>(s.get())) out.push_back(i);
        return out;
    }
    // State that the game keeps in static members, one per world: created on first use.
    template <class T>
    T& Global() {
        const size_t slot = Detail::TypeSlot<T>();
        if (slot < globals_.size() && globals_[slot]) return *static_cast<T*>(globals_[slot].get());
        return *static_cast<T*>(MakeGlobal(slot, std::make_shared<T>()));
    }

    // Counts every change of a transform's placement or an object's layer in this world; services
    // that mirror the scene (physics) compare it to know whether anything needs syncing.
    uint64_t SceneChangeCount() const { return sceneChanges_; }
    // True while the world is being destroyed (its objects' last steps are running).
    bool IsTearingDown() const { return tearingDown_; }
    // Hands over the watched transforms that changed since the last call (Transform::Watch), in
    // the order they first changed; `out` is cleared first. Destroyed ones are left out.
    void TakeChangedTransforms(std::vector<Transform*>& out);
    bool HasChangedTransforms() const { return !changedTransforms_.empty(); }

    // Counts of live behaviours per step list (resting ones left out), for tests and benchmarks.
    size_t EveryFrameCount() const { return everyFrame_.Count(); }
    size_t AfterUpdateCount() const { return afterUpdate_.Count(); }
    size_t PhysicsStepCount() const { return physics_.Count(); }

private:
    friend class SceneObject;
    friend class Behaviour;
    friend class Transform;

    // The behaviours that take one step, in execution order then creation order. A pass runs
    // over `items`; those that join meanwhile wait in `pending` and are merged in before the
    // next pass, except that a woken behaviour whose turn still lies ahead in the running pass
    // is put in at its place at once.
    struct StepList {
        explicit StepList(int slot) : slot(slot) {}
        struct Entry {
            int order = 0;
            uint64_t sequence = 0;
            Behaviour* behaviour = nullptr;  // null: left since the pass began
            bool operator<(const Entry& o) const { return order != o.order ? order < o.order : sequence < o.sequence; }
        };
        int slot;
        std::vector<Entry> items;
        std::vector<Entry> pending;
        size_t holes = 0;
        size_t cursor = 0, end = 0;
        bool inPass = false;
        void Add(Behaviour* b, bool joinRunningPass);
        void Remove(Behaviour* b);
        void Prepare();
        size_t Count() const { return items.size() - holes + pending.size(); }
    };

    void Attached(Component& c);  // a component was attached to an object
    void ActiveChanged(const std::vector<SceneObject*>& changed, bool nowActive);
    void RunCreatedAndEnabled(const std::vector<Handle<Behaviour>>& list);
    void JoinLists(Behaviour& b);
    void LeaveLists(Behaviour& b);
    void CollectBehaviours(const std::vector<SceneObject*>& objects, std::vector<Handle<Behaviour>>& out);
    void StartRunning(Behaviour& b);  // the enabled step and joining the step lists
    void StopRunning(Behaviour& b);   // the disabled step and leaving the step lists
    void MarkDestroyed(SceneObject& o);
    void Finalize(Component& c);      // disabled and destroyed steps, before freeing
    void FinalizeTree(SceneObject& o);
    void FreeObject(SceneObject& o);
    void FreeComponent(Component& c);
    void CarryOutDestroys();
    void RunFirstFrames();
    void RunList(StepList& list, uint32_t bit);
    void* MakeGlobal(size_t slot, std::shared_ptr<void> value);
    std::unique_ptr<SceneObject>* OwnerSlot(SceneObject& o);
    void CloneInto(const SceneObject& src, SceneObject& dst, CloneMap& map,
                   std::vector<std::pair<const Component*, Component*>>& comps);

    Time time_;
    Random random_;
    RoutineScheduler routines_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    Scene* activeScene_ = nullptr;
    StepList everyFrame_{0}, afterUpdate_{1}, physics_{2};
    std::vector<Behaviour*> pendingFirstFrame_, firstFramesRunning_;
    std::vector<Object*> pendingDestroy_;
    int batchDepth_ = 0;
    std::vector<Handle<Behaviour>> batch_;
    // For switching objects on and off in play without allocating.
    ScratchLists<SceneObject*> changedObjects_;
    ScratchLists<Handle<Behaviour>> changedBehaviours_;
    uint64_t nextSequence_ = 0;
    double physicsAccumulator_ = 0.0;
    std::vector<std::unique_ptr<WorldService>> services_;
    std::vector<WorldService*> serviceBySlot_;
    std::vector<std::shared_ptr<void>> globals_;
    std::vector<Transform*> changedTransforms_;  // null: destroyed since it changed
    World* previous_ = nullptr;
    uint64_t sceneChanges_ = 0;
    bool tearingDown_ = false;
};

// Short forms for game code.
inline World& TheWorld() { return World::Current(); }
inline const Time& GameTime() { return World::Current().time(); }

}  // namespace Zelvo::Platform
