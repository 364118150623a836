#include "input/InputManager.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <optional>

#include "input/InputMarkers.h"
#include "input/InputRelays.h"
#include "input/SelectableContent.h"
#include "platform/physics/Physics.h"
#include "platform/render/DrawOrder.h"
#include "platform/render/SpriteRenderer.h"

namespace Zelvo::Core {

using namespace Zelvo::Platform;

ZELVO_REGISTER(InputManager, -1000)  // runs before every other behaviour
ZELVO_REGISTER(InputIgnoreTarget)
ZELVO_REGISTER(InputPriorityTarget)
ZELVO_REGISTER(InputStaticTarget)
ZELVO_REGISTER(InputLock)
ZELVO_REGISTER(InputGroup)

namespace {

// The manager's shared state, one per world.
struct InputState {
    Handle<InputManager> instance;
    std::shared_ptr<InputData> currentInput;
    Handle<SceneObject> mainHitObject;
    Handle<SceneObject> mainSelectObject;
    std::vector<Handle<SceneObject>> allHitObjects;
    std::array<RaycastHit2D, InputManager::kHitBufferSize> results{};
};

InputState& State() { return World::Current().Global<InputState>(); }

bool PhaseIs(TouchPhase p, std::initializer_list<TouchPhase> any) {
    return std::find(any.begin(), any.end(), p) != any.end();
}

// The object a touch now begins on (or is handed to): its selectables, resting until a touch
// begins on them, run again.
void WakeSelectables(SceneObject* object) {
    if (!object) return;
    for (const auto& c : object->components())
        if (auto* s = dynamic_cast<SelectableContent*>(c.get())) s->Wake();
}

bool Contains(const std::vector<Handle<SceneObject>>& list, const SceneObject* o) {
    return std::any_of(list.begin(), list.end(), [&](const Handle<SceneObject>& h) { return h.Get() == o; });
}

}  // namespace

// ---- InputBehaviour

void InputBehaviour::TouchDown() {
    isSelected = true;
    OnTouchDown();
}

void InputBehaviour::TouchUp() {
    isSelected = false;
    OnTouchUp();
}

void InputGroup::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("order", order);
}

void InputLock::Enabled() { InputManager::SetIsLocked(true); }
void InputLock::Disabled() { InputManager::SetIsLocked(false); }

// ---- Lifecycle and the frame

void InputManager::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("inputMask", inputMask, 0xFFFFFFFFu);
}

void InputManager::Created() { State().instance = this; }

void InputManager::FirstFrame() { State().results.fill(RaycastHit2D{}); }

void InputManager::EveryFrame() {
    InputState& s = State();
    if (InputService::Of(World::Current()).FocusLost()) lostFocus = true;
    if (!Camera::Main() || isLocked) return;

    RefreshInputs();
    try {
        s.currentInput = GetBestInput();
    } catch (const std::exception& e) {
        Log::Error(e.what());
        return;
    }
    const std::shared_ptr<InputData> input = s.currentInput;
    if (!input) return;

    if (input->phase == TouchPhase::Began) {
        Transform* hit = RefreshHits(false, nullptr);
        SceneObject* object = hit ? &hit->sceneObject() : nullptr;
        s.mainHitObject = object;
        s.mainSelectObject = object;
        WakeSelectables(object);
        input->hasTouchedObject = object != nullptr;
        if (s.mainSelectObject) {
            hasBegunInput[input->fingerId] = true;
            InvokeTouchEvent(true);
        }
    } else if (input->phase == TouchPhase::Ended) {
        RefreshHits(true, nullptr);
        // The object the touch began on counts as hit at its end, wherever the finger is now.
        if (SceneObject* main = s.mainHitObject.Get(); main && !Contains(s.allHitObjects, main))
            s.allHitObjects.emplace_back(main);
        if (s.mainSelectObject) InvokeTouchEvent(false);
        hasBegunInput[input->fingerId] = false;
        input->totalMovement = 0.0f;
    }
    // Moved, Stationary and Cancelled need nothing here; a cancelled touch sends no touch-up.
}

void InputManager::RefreshInputs() {
    if (lostFocus) {
        // Ends a touch that ran when the focus went: one Ended touch at the pointer.
        lostFocus = false;
        inputs.clear();
        lastFrameInputs.clear();
        const Vec2 pointer = InputService::Of(World::Current()).PointerPosition();
        auto ended = NewInput();
        *ended = InputData(Vec3(pointer, 0.0f), 0);
        ended->phase = TouchPhase::Ended;
        inputs.push_back(std::move(ended));
        return;
    }
    lastFrameInputs.clear();
    for (auto& in : inputs) {
        auto it = std::find_if(lastFrameInputs.begin(), lastFrameInputs.end(),
                               [&](const auto& e) { return e.first == in->fingerId; });
        if (it != lastFrameInputs.end()) it->second = in;
        else lastFrameInputs.emplace_back(in->fingerId, in);
    }
    inputs.clear();
    for (const Touch& t : InputService::Of(World::Current()).Touches()) {
        // The service refuses positions that are not finite; a source that slipped one past it
        // is not tracked.
        if (!std::isfinite(t.position.x) || !std::isfinite(t.position.y)) continue;
        auto in = NewInput();
        *in = InputData(t);
        auto it = std::find_if(lastFrameInputs.begin(), lastFrameInputs.end(),
                               [&](const auto& e) { return e.first == in->fingerId; });
        if (it != lastFrameInputs.end()) {
            const InputData& prev = *it->second;
            in->delta = Vec3(in->position.x - prev.position.x, in->position.y - prev.position.y, 0.0f);
            in->totalMovement = prev.totalMovement + in->delta.x * in->delta.x + in->delta.y * in->delta.y;
            in->hasTouchedObject = prev.hasTouchedObject;
        }
        inputs.push_back(std::move(in));
    }
}

std::shared_ptr<InputData> InputManager::NewInput() {
    for (const auto& p : pool_)
        if (p.use_count() == 1) return p;
    pool_.push_back(std::make_shared<InputData>());
    return pool_.back();
}

std::shared_ptr<InputData> InputManager::GetBestInput() {
    if (inputs.empty()) return nullptr;
    std::shared_ptr<InputData> current = State().currentInput;
    if (current) {
        const int finger = current->fingerId;
        auto it = std::find_if(inputs.begin(), inputs.end(), [&](const auto& in) { return in->fingerId == finger; });
        current = it == inputs.end() ? nullptr : *it;
    }
    if (current && (PhaseIs(current->phase, {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Ended}) ||
                    current->hasTouchedObject))
        return current;

    auto it = std::find_if(inputs.begin(), inputs.end(), [](const auto& in) {
        return PhaseIs(in->phase, {TouchPhase::Began, TouchPhase::Moved});
    });
    std::shared_ptr<InputData> candidate = it == inputs.end() ? nullptr : *it;
    if (candidate && !current) return candidate;
    if (candidate && candidate->totalMovement >= current->totalMovement) {
        // A finger that began on an object earlier starts afresh: a new hit search and touch-down.
        if (candidate->phase != TouchPhase::Began && hasBegunInput[candidate->fingerId])
            candidate->phase = TouchPhase::Began;
        hasBegunInput[current->fingerId] = false;
        return candidate;
    }
    return current ? current : inputs.front();
}

// ---- The hit search
//
// What a touch picks is what the child sees on top under the finger. Each hit object is ranked by
// the frontmost thing drawn for it (DrawnFor below), and of two hits:
//   1. when both are drawn and their drawings belong to different outermost sorting units, the
//      one drawn in front wins, whatever their markers: a container box drawn behind a character
//      never takes the character's touches, and an apple drawn over a bird's face is the apple;
//   2. otherwise an InputPriorityTarget wins over an unmarked hit: this is where the marker is
//      meant, between things drawn as one unit (an item held in a character's hand is drawn inside
//      the character's sorting group, and must be taken out of the hand, not lift the character),
//      and for colliders with nothing drawn;
//   3. then a drawn hit wins over a bare touch area (a collider with nothing drawn for it, such as
//      a doorway's area): a character standing in a doorway is seen, the area is not;
//   4. then, both drawn, the one drawn in front;
//   5. then the greater z (lifted higher), or else the lower y, as the side view's depth says.
// A touch helper (the enlarged touch area a small thing gets, tunnelling to it) counts as drawn
// like the thing it serves.
// A thing the finger carries is drawn lifted, in front of everything on the floor (SelectableContent),
// so what is carried over a character is seen over it and picked over it.

namespace {

// The frontmost of `key` and `best`.
void KeepFront(std::optional<DrawKey>& best, const DrawKey& key) {
    if (!best || CompareDrawKeys(key, *best) > 0) best = key;
}

bool Covers(const Bounds& b, Vec2 p) {
    return p.x >= b.Min().x && p.x <= b.Max().x && p.y >= b.Min().y && p.y <= b.Max().y;
}

void CollectDrawn(const SceneObject& o, bool isHit, Vec2 point, std::optional<DrawKey>& atPoint,
                  std::optional<DrawKey>& anywhere) {
    if (!o.activeInHierarchy()) return;
    // A descendant with a collider of its own is another thing to touch: its drawing is its own.
    if (!isHit && o.GetComponent<Collider2D>()) return;
    for (const SpriteRenderer* r : o.GetComponents<SpriteRenderer>()) {
        if (!r->enabled() || !r->sprite) continue;
        const DrawKey key = DrawKeyOf(*r);
        KeepFront(anywhere, key);
        if (Covers(r->bounds(), point)) KeepFront(atPoint, key);
    }
    for (const auto& child : o.children()) CollectDrawn(*child, false, point, atPoint, anywhere);
}

// The key of the frontmost thing drawn for a hit object: of its sprites (and those below it)
// that cover the touched point, else of them all; none when nothing is drawn for it.
std::optional<DrawKey> DrawnFor(const SceneObject& object, Vec2 point) {
    std::optional<DrawKey> atPoint, anywhere;
    CollectDrawn(object, true, point, atPoint, anywhere);
    if (atPoint || anywhere) return atPoint ? atPoint : anywhere;
    if (const auto* tunnel = object.GetComponent<InputTunnel>()) {
        const SceneObject* served = tunnel->target ? tunnel->target.Get() : object.parent();
        if (served && served != &object) {
            CollectDrawn(*served, true, point, atPoint, anywhere);
            return atPoint ? atPoint : anywhere;
        }
    }
    return std::nullopt;
}

struct HitRank {
    const RaycastHit2D* hit = nullptr;
    bool priority = false;
    std::optional<DrawKey> drawn;
};

// Whether `c` replaces `best` (the rule above).
bool Wins(const HitRank& c, const HitRank& best) {
    const bool bothDrawn = c.drawn && best.drawn;
    if (bothDrawn) {
        if (const int top = CompareDrawLevels(c.drawn->levels[0], best.drawn->levels[0]); top != 0) return top > 0;
    }
    if (c.priority != best.priority) return c.priority;
    if (c.drawn.has_value() != best.drawn.has_value()) return c.drawn.has_value();
    if (bothDrawn) {
        if (const int order = CompareDrawKeys(*c.drawn, *best.drawn); order != 0) return order > 0;
    }
    const Transform* t = c.hit->transform();
    const Transform* bestT = best.hit->transform();
    const Rigidbody2D* bestBody = best.hit->rigidbody();
    const Transform* bestBodyT = bestBody ? &bestBody->transform() : bestT;
    return t->position().z > bestT->position().z || (t->position().y < bestT->position().y && bestBodyT != t);
}

}  // namespace

Transform* InputManager::RefreshHits(bool onlyClearAll, const Transform* ignoreTransform) {
    InputState& s = State();
    if (!onlyClearAll) {
        s.mainHitObject = nullptr;
        s.mainSelectObject = nullptr;
    }
    s.allHitObjects.clear();

    const Camera* camera = Camera::Main();
    if (!camera || !s.currentInput) return nullptr;
    const Vec3 origin = camera->ScreenToWorldPoint(s.currentInput->position);
    return Pick(Vec2(origin.x, origin.y), ignoreTransform, &s.allHitObjects);
}

Transform* InputManager::Pick(Vec2 point, const Transform* ignoreTransform,
                              std::vector<Handle<SceneObject>>* hitObjects,
                              const std::function<bool(const SceneObject&)>& setAside) {
    InputState& s = State();
    if (!std::isfinite(point.x) || !std::isfinite(point.y)) return nullptr;
    const uint32_t mask = Instance() ? Instance()->inputMask : 0xFFFFFFFFu;
    // The side-view camera looks along z, so its ray through the finger projects to the point
    // under the finger: the cast reports the colliders covering it.
    const Vec2 direction{0.0f, 0.0f};
    const int count = Physics2D::Raycast(point, direction, s.results, kRayLength, QueryFilter(mask));

    HitRank best;
    for (int i = 0; i < count; ++i) {
        const RaycastHit2D& hit = s.results[i];
        Transform* t = hit.transform();
        if (!t || t == ignoreTransform) continue;
        SceneObject& object = t->sceneObject();
        if (object.GetComponent<InputIgnoreTarget>() || (setAside && setAside(object))) continue;
        if (hitObjects && !Contains(*hitObjects, &object)) hitObjects->emplace_back(&object);
        HitRank rank{&hit, object.GetComponent<InputPriorityTarget>() != nullptr, DrawnFor(object, point)};
        if (!best.hit || Wins(rank, best)) best = std::move(rank);
    }
    return best.hit ? best.hit->transform() : nullptr;
}

Transform* InputManager::HitTest(Vec2 worldPoint, const std::function<bool(const SceneObject&)>& setAside) {
    return Pick(worldPoint, nullptr, nullptr, setAside);
}

// ---- Dispatch

void InputManager::InvokeTouchEvent(bool down) {
    InputState& s = State();
    if (SceneObject* target = s.mainHitObject.Get()) {
        if (auto* b = target->GetComponent<InputBehaviour>()) down ? b->TouchDown() : b->TouchUp();
    }
    // Read again: the input behaviour may have handed the touch to another object.
    SceneObject* target = s.mainHitObject.Get();
    if (!target) return;
    std::vector<std::pair<Handle<Component>, IInputTarget*>> targets;
    for (const auto& c : target->components())
        if (auto* t = dynamic_cast<IInputTarget*>(c.get()); t && c->IsAlive()) targets.emplace_back(c.get(), t);
    for (auto& [handle, t] : targets) {
        if (!handle) continue;  // destroyed by an earlier target
        down ? t->OnTouchDown() : t->OnTouchUp();
    }
}

// ---- Static queries

InputManager* InputManager::Instance() { return State().instance.Get(); }
const InputData* InputManager::CurrentInput() { return State().currentInput.get(); }

bool InputManager::TouchDown() {
    const InputData* in = CurrentInput();
    return in && in->phase == TouchPhase::Began;
}
bool InputManager::TouchHold() {
    const InputData* in = CurrentInput();
    return in && PhaseIs(in->phase, {TouchPhase::Moved, TouchPhase::Stationary});
}
bool InputManager::TouchUp() {
    const InputData* in = CurrentInput();
    return in && in->phase == TouchPhase::Ended;
}
bool InputManager::TouchAny() { return TouchDown() || TouchHold() || TouchUp(); }

bool InputManager::TouchDown(const SceneObject* go) { return TouchDown() && IsObjectMainHit(go); }
bool InputManager::TouchHold(const SceneObject* go) { return TouchHold() && IsObjectMainHit(go); }
bool InputManager::TouchUp(const SceneObject* go) { return TouchUp() && IsObjectMainHit(go); }
bool InputManager::TouchDown(const Component* c) { return TouchDown(c ? &c->sceneObject() : nullptr); }
bool InputManager::TouchHold(const Component* c) { return TouchHold(c ? &c->sceneObject() : nullptr); }
bool InputManager::TouchUp(const Component* c) { return TouchUp(c ? &c->sceneObject() : nullptr); }

bool InputManager::TouchHold(const std::vector<SceneObject*>& objects) {
    if (!TouchHold()) return false;
    return std::any_of(objects.begin(), objects.end(), [](SceneObject* o) { return IsObjectMainHit(o); });
}

bool InputManager::TouchDown(const std::function<bool(SceneObject*)>& onTouch) {
    if (!TouchDown()) return false;
    const std::vector<SceneObject*> hits = GetAllHitObjects();
    if (hits.empty()) return onTouch(nullptr);
    return std::any_of(hits.begin(), hits.end(), [&](SceneObject* o) { return onTouch(o); });
}

Vec3 InputManager::GetScreenPosition() {
    const InputData* in = CurrentInput();
    return in ? in->position : Vec3(0.0f);
}

Vec3 InputManager::GetWorldPosition() {
    const Camera* camera = Camera::Main();
    if (!camera) return Vec3(0.0f);
    Vec3 p = camera->ScreenToWorldPoint(GetScreenPosition());
    p.z = 0.0f;
    return p;
}

Vec2 InputManager::GetWorldPosition2D() {
    const Vec3 p = GetWorldPosition();
    return {p.x, p.y};
}

Vec3 InputManager::GetInputDelta() {
    const InputData* in = CurrentInput();
    return in ? in->delta : Vec3(0.0f);
}

SceneObject* InputManager::GetMainHitObject() { return State().mainHitObject.Get(); }
SceneObject* InputManager::GetMainSelectObject() { return State().mainSelectObject.Get(); }
bool InputManager::IsObjectMainHit(const SceneObject* go) { return GetMainHitObject() == go; }
bool InputManager::IsObjectMainSelect(const SceneObject* go) { return GetMainSelectObject() == go; }
bool InputManager::IsObjectHit(const SceneObject* go) { return go && Contains(State().allHitObjects, go); }
int InputManager::GetObjectHitCount() { return static_cast<int>(State().allHitObjects.size()); }

std::vector<SceneObject*> InputManager::GetAllHitObjects() {
    std::vector<SceneObject*> out;
    for (const auto& h : State().allHitObjects) out.push_back(h.Get());
    return out;
}

SceneObject* InputManager::FindObjectHit(const std::vector<SceneObject*>& objects) {
    for (SceneObject* o : objects)
        if (IsObjectHit(o)) return o;
    return nullptr;
}

// ---- State changes

void InputManager::SetIsLocked(bool locked) {
    InputManager* m = Instance();
    if (!m) return;
    InputState& s = State();
    m->isLocked = locked;
    s.allHitObjects.clear();
    if (s.mainSelectObject) InvokeTouchEvent(false);
    s.mainHitObject = nullptr;
    s.mainSelectObject = nullptr;
}

bool InputManager::GetIsLocked() {
    InputManager* m = Instance();
    return m && m->isLocked;
}

void InputManager::SetMainHitAndSelectObject(SceneObject* go, bool invokeTouchEvent) {
    InputState& s = State();
    s.mainHitObject = go;
    s.mainSelectObject = go;
    WakeSelectables(go);
    if (invokeTouchEvent) {
        if (!Instance()) throw GameError("SetMainHitAndSelectObject needs an InputManager");
        InvokeTouchEvent(true);
    }
}

void InputManager::ClearHits() {
    InputState& s = State();
    s.mainHitObject = nullptr;
    s.mainSelectObject = nullptr;
    s.allHitObjects.clear();
}

void InputManager::Reset() {
    if (InputManager* m = Instance()) {
        m->inputs.clear();
        m->lastFrameInputs.clear();
    }
    State().currentInput = nullptr;
}

}  // namespace Zelvo::Core
