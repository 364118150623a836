#pragma once
// One tracked touch per frame, what lies under it, and the touch-down / touch-up contract.
//
// The manager reads the platform's touches every frame (it runs before every other behaviour),
// keeps one tracked touch, hit-tests when a touch begins and sends touch-down to the object the
// touch began on, and touch-up to that same object when the tracked touch ends. Its state lives in
// the running world, so any code can ask the static queries without a reference.

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/core/Core.h"
#include "platform/input/Input.h"

namespace Zelvo::Core {

using Platform::Behaviour;
using Platform::Component;
using Platform::Handle;
using Platform::SceneObject;
using Platform::TouchPhase;
using Platform::Transform;
using Platform::Vec2;
using Platform::Vec3;

// Receives touch-down, then touch-up, when a touch begins on (and later ends after beginning on)
// the scene object it sits on.
class IInputTarget {
public:
    virtual ~IInputTarget() = default;
    virtual void OnTouchDown() = 0;
    virtual void OnTouchUp() = 0;
};

// Base of behaviours that are selected while a touch that began on their object runs.
class InputBehaviour : public Behaviour {
public:
    // Written only by the touch dispatch.
    bool isSelected = false;

    virtual void OnTouchDown() = 0;
    virtual void OnTouchUp() = 0;
    void TouchDown();
    void TouchUp();
};

// One touch in one frame.
struct InputData {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Cancelled;
    Vec3 position{0.0f};  // screen pixels, z 0
    Vec3 delta{0.0f};     // pixels since the previous frame, z 0
    // Sum of the squared per-frame movement of this finger since its touch began (pixels²).
    float totalMovement = 0.0f;
    bool hasTouchedObject = false;

    InputData() = default;
    InputData(Vec3 position, int fingerId) : fingerId(fingerId), position(position.x, position.y, 0.0f) {}
    explicit InputData(const Platform::Touch& t)
        : fingerId(t.fingerId), phase(t.phase), position(t.position, 0.0f), delta(t.delta, 0.0f) {}
    bool operator==(const InputData& other) const { return fingerId == other.fingerId; }
};

class InputManager : public Behaviour {
public:
    static constexpr int kHitBufferSize = 8;
    static constexpr float kRayLength = 1000.0f;

    // Physics layers the hit search considers.
    uint32_t inputMask = 0xFFFFFFFFu;

    void Describe(Platform::Fields& f) override;
    void Created() override;
    void FirstFrame() override;
    void EveryFrame() override;

    // ---- Static queries (of the running world)
    static InputManager* Instance();
    // The tracked touch of this frame, or null.
    static const InputData* CurrentInput();
    static bool TouchDown();
    static bool TouchHold();
    static bool TouchUp();
    static bool TouchAny();
    // The same, and `go` (or the behaviour's object) is the main hit object.
    static bool TouchDown(const SceneObject* go);
    static bool TouchHold(const SceneObject* go);
    static bool TouchUp(const SceneObject* go);
    static bool TouchDown(const Component* c);
    static bool TouchHold(const Component* c);
    static bool TouchUp(const Component* c);
    // TouchHold() and one of `objects` is the main hit object.
    static bool TouchHold(const std::vector<SceneObject*>& objects);
    // Only when TouchDown(): with nothing hit, onTouch(null); else whether onTouch accepts one of
    // the hit objects, in hit order.
    static bool TouchDown(const std::function<bool(SceneObject*)>& onTouch);

    static Vec3 GetScreenPosition();
    static Vec3 GetWorldPosition();
    static Vec2 GetWorldPosition2D();
    static Vec3 GetInputDelta();

    static SceneObject* GetMainHitObject();
    static SceneObject* GetMainSelectObject();
    static bool IsObjectMainHit(const SceneObject* go);
    static bool IsObjectMainSelect(const SceneObject* go);
    static bool IsObjectHit(const SceneObject* go);
    static int GetObjectHitCount();
    // The objects under the finger at the last hit search (destroyed ones read as null).
    static std::vector<SceneObject*> GetAllHitObjects();
    static SceneObject* FindObjectHit(const std::vector<SceneObject*>& objects);
    // For each hit object in order, its first T (or, with includeChildren, on it or its active
    // descendants); the first that onFound accepts (any, without onFound), or null.
    template <class T>
    static T* FindComponentInObjectHit(const std::function<bool(T*)>& onFound = {}, bool includeChildren = false) {
        for (SceneObject* o : GetAllHitObjects()) {
            if (!o) continue;
            T* t = includeChildren ? o->GetComponentInChildren<T>() : o->GetComponent<T>();
            if (t && (!onFound || onFound(t))) return t;
        }
        return nullptr;
    }

    // What a touch beginning at `worldPoint` would pick (the hit search of a touch-down, without
    // changing the hits or sending anything); null when nothing is there. Objects for which
    // `setAside` answers true are left out of the search.
    static Transform* HitTest(Vec2 worldPoint, const std::function<bool(const SceneObject&)>& setAside = {});

    // ---- State changes
    // Locking and unlocking both end the running hold: touch-up to the main select object, then
    // the hits are cleared. Nothing without a manager.
    static void SetIsLocked(bool locked);
    static bool GetIsLocked();
    // Hands the running touch to `go`; with invokeTouchEvent sends it touch-down at once.
    static void SetMainHitAndSelectObject(SceneObject* go, bool invokeTouchEvent = false);
    // Main hit and select objects to none and the hit list emptied, without a touch-up.
    static void ClearHits();
    // Forgets this and the last frame's touches; the current touch becomes none.
    static void Reset();

    // Sends touch-down or touch-up to the main hit object.
    static void InvokeTouchEvent(bool down);

private:
    void RefreshInputs();
    // A record for this frame's touch: one from the pool that nobody holds any more, else a new
    // one (a steady frame allocates nothing).
    std::shared_ptr<InputData> NewInput();
    std::shared_ptr<InputData> GetBestInput();
    // Hit search at the current touch's position; returns the chosen collider's transform: what is
    // drawn on top there (the rule is told in InputManager.cpp).
    Transform* RefreshHits(bool onlyClearAll = false, const Transform* ignoreTransform = nullptr);
    // The hit search at a world point: the chosen collider's transform; every object under the
    // point goes into `hitObjects` when given.
    static Transform* Pick(Vec2 worldPoint, const Transform* ignoreTransform,
                           std::vector<Handle<SceneObject>>* hitObjects,
                           const std::function<bool(const SceneObject&)>& setAside = {});

    std::vector<std::shared_ptr<InputData>> inputs;
    std::vector<std::pair<int, std::shared_ptr<InputData>>> lastFrameInputs;  // by finger
    std::vector<std::shared_ptr<InputData>> pool_;
    std::map<int, bool> hasBegunInput;
    bool lostFocus = false;
    bool isLocked = false;
};

}  // namespace Zelvo::Core
