#pragma once
// Animators: layers of named states that play clips, advanced in the animate step of the frame.
//
// Content:
//   {"type": "Animator", "speed": 1, "updateMode": "Normal",
//    "parameters": [{"name": "Blend", "value": 0}],
//    "layers": [
//      {"name": "Base", "default": "Default", "states": [
//        {"name": "Default", "clip": "characters/bird/Default"},
//        {"name": "JumpStart", "clip": "characters/bird/JumpStart", "next": "JumpFall", "nextFade": 0.1},
//        {"name": "HoldItem", "blendParameter": "Blend", "motions": [
//           {"clip": "characters/bird/HoldLeft", "threshold": 0},
//           {"clip": "characters/bird/HoldBoth", "threshold": 0.5},
//           {"clip": "characters/bird/HoldRight", "threshold": 1}]}]}]}
//
// Every layer also has an empty state "None" (a layer starts there when it names no default).
// A state plays one clip, or blends the two motions whose thresholds enclose its float parameter.
// A state that does not loop and names a `next` state goes on to it when it ends. Later layers
// override what earlier layers animate. Play and CrossFade take effect at once: the current state
// reads as the new one in the same frame, and its pose is applied at the animator's next update.
//
// Events of the clip that leads the current state fire once per pass over their time, also when a
// long frame jumps over it; they call the named method on every behaviour of the animator's object
// that has it (see Behaviour named methods).

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/animation/AnimationClip.h"
#include "platform/animation/SpriteAnimationTarget.h"
#include "platform/core/Core.h"

namespace Zelvo::Platform {

// The hash of an animator state's name (its "short name hash"): 32-bit FNV-1a over the name's
// bytes, read as a signed integer. Game code keeps these to compare with the current state.
int AnimatorStateHash(std::string_view name);

ZELVO_ENUM(AnimatorUpdateMode, int, Normal, Manual)

struct AnimatorMotion {
    std::string clip;
    float threshold = 0.0f;
    void Describe(Fields& f) {
        f("clip", clip);
        f("threshold", threshold, 0.0f);
    }
};

struct AnimatorStateDef {
    std::string name;
    std::string clip;
    float speed = 1.0f;
    std::string next;
    float nextFade = 0.0f;
    std::string blendParameter;
    std::vector<AnimatorMotion> motions;
    void Describe(Fields& f) {
        f("name", name);
        f("clip", clip);
        f("speed", speed, 1.0f);
        f("next", next);
        f("nextFade", nextFade, 0.0f);
        f("blendParameter", blendParameter);
        f("motions", motions);
    }
};

struct AnimatorLayerDef {
    std::string name;
    std::string defaultState;
    std::vector<AnimatorStateDef> states;
    void Describe(Fields& f) {
        f("name", name);
        f("default", defaultState);
        f("states", states);
    }
};

struct AnimatorParameterDef {
    std::string name;
    float value = 0.0f;
    void Describe(Fields& f) {
        f("name", name);
        f("value", value, 0.0f);
    }
};

struct AnimatorStateInfo {
    int shortNameHash = 0;
    float normalizedTime = 0.0f;  // passes so far: 1.5 is half way through the second pass
    float length = 0.0f;          // seconds of one pass
    float speed = 1.0f;
    bool loop = false;
    bool IsName(std::string_view name) const { return shortNameHash == AnimatorStateHash(name); }
};

struct AnimatorClipInfo {
    const AnimationClip* clip = nullptr;
    float weight = 0.0f;
};

// Resolved targets of one clip's tracks below a root, and the code that applies clips. Shared by
// the animator and the legacy animation.
class ClipBinder {
public:
    struct Target {
        Handle<Transform> transform;
        Handle<SpriteAnimationTarget> sprite;
        bool missing = false;
    };
    const std::vector<Target>& Bind(Transform& root, const AnimationClip& clip);
    void Clear() { bindings_.clear(); }

private:
    std::unordered_map<const AnimationClip*, std::vector<Target>> bindings_;
};

// Collects events that a pass over [from, to] seconds of a clip crosses (each once per pass).
void CollectClipEvents(const AnimationClip& clip, double from, double to, bool includeFrom,
                       std::vector<const AnimationEvent*>& out);
// Calls the event's method on every behaviour of `object` that has it.
void SendAnimationEvent(SceneObject& object, const AnimationEvent& event);

class Animator : public Behaviour {
public:
    float speed = 1.0f;
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
    std::vector<AnimatorLayerDef> layers;
    std::vector<AnimatorParameterDef> parameters;

    void Describe(Fields& f) override;
    void Created() override;
    void Enabled() override;
    void Disabled() override;
    void Destroyed() override;

    // Jumps to a state on a layer. Without a normalised time, a state that already plays goes on
    // and another starts from its beginning. A missing state logs a warning and changes nothing.
    void Play(std::string_view state, int layer = 0, std::optional<float> normalizedTime = std::nullopt);
    void Play(int stateHash, int layer = 0, std::optional<float> normalizedTime = std::nullopt);
    // Fades from the current pose to the state over `seconds`.
    void CrossFade(std::string_view state, float seconds, int layer = 0, std::optional<float> normalizedTime = std::nullopt);
    void CrossFade(int stateHash, float seconds, int layer = 0, std::optional<float> normalizedTime = std::nullopt);

    // Advances by `dt` seconds (times the speeds), applies the pose and fires the events. The
    // world calls it every frame in the normal update mode; in manual mode only the owner does.
    void Update(float dt);

    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    bool HasParameter(std::string_view name) const;

    int LayerCount() const { return static_cast<int>(runtime_.size()); }
    bool HasState(int layer, int stateHash) const;
    AnimatorStateInfo GetCurrentStateInfo(int layer) const;
    // The clips of the current state (and of the state faded from) with their weights; none for
    // the "None" state.
    std::vector<AnimatorClipInfo> GetCurrentClipInfo(int layer) const;
    bool IsInTransition(int layer) const;

private:
    struct State {
        std::string name;
        int hash = 0;
        float speed = 1.0f;
        ClipRef clip;
        int paramIndex = -1;
        std::vector<std::pair<ClipRef, float>> motions;  // sorted by threshold
        int next = -1;
        float nextFade = 0.0f;
    };
    struct Layer {
        std::vector<State> states;  // "None" first
        int current = 0;
        double time = 0.0;   // seconds into the current state
        bool fresh = true;   // events at the very start time fire on the next update
        int previous = -1;   // state faded from
        double previousTime = 0.0;
        float fadeDuration = 0.0f;
        float fadeElapsed = 0.0f;
    };
    struct Channel {
        Transform* transform = nullptr;
        SpriteAnimationTarget* sprite = nullptr;
        TrackProperty property{};
        Vec4 value{0.0f};
        Vec4 reference{0.0f};
        float weight = 0.0f;
        float topWeight = -1.0f;
    };

    // The clips a state plays now with their weights: at most two (a blend between neighbouring
    // thresholds), kept in place so that updating allocates nothing.
    struct Mix {
        std::pair<const AnimationClip*, float> items[2];
        size_t count = 0;
        void clear() { count = 0; }
        void emplace_back(const AnimationClip* clip, float weight) { items[count++] = {clip, weight}; }
        bool empty() const { return count == 0; }
        size_t size() const { return count; }
        const std::pair<const AnimationClip*, float>& front() const { return items[0]; }
        std::pair<const AnimationClip*, float>* begin() { return items; }
        std::pair<const AnimationClip*, float>* end() { return items + count; }
        const std::pair<const AnimationClip*, float>* begin() const { return items; }
        const std::pair<const AnimationClip*, float>* end() const { return items + count; }
    };

    bool Ready();
    Layer* LayerAt(int layer, const char* what);
    const Layer* LayerAt(int layer, const char* what) const;
    int FindState(const Layer& l, int hash) const;
    void Enter(Layer& l, int state, std::optional<float> normalizedTime, float fade);
    float LengthOf(const State& s) const;
    void MotionWeights(const State& s, Mix& out) const;
    void Accumulate(const AnimationClip& clip, double stateTime, float weight);
    void ApplyChannels();

    std::vector<Layer> runtime_;
    std::vector<float> values_;
    bool built_ = false;
    bool registered_ = false;
    ClipBinder binder_;
    std::vector<Channel> channels_;
    std::vector<const AnimationEvent*> events_;
};

// The legacy animation: a few clips, one default; Play runs a clip once (or looping) on the object.
class Animation : public Behaviour {
public:
    std::string clip;                // the default clip
    std::vector<std::string> clips;  // every clip it can play, the default included or not
    bool playAutomatically = false;

    void Describe(Fields& f) override;
    void Created() override;
    void Enabled() override;
    void Disabled() override;
    void Destroyed() override;

    // Plays the default clip from its start; false when there is none.
    bool Play();
    // Plays a clip by its name (the clip's own name or the name it is listed under).
    bool Play(std::string_view name);
    void Stop();
    bool isPlaying() const { return playing_ != nullptr; }
    bool IsPlaying(std::string_view name) const;

    void Update(float dt);

private:
    ClipRef Find(std::string_view name) const;
    std::vector<std::pair<std::string, ClipRef>> loaded_;  // listed name, clip
    ClipRef default_;
    ClipRef playing_;
    double time_ = 0.0;
    bool fresh_ = false;
    bool registered_ = false;
    ClipBinder binder_;
    std::vector<const AnimationEvent*> events_;
};

// Advances the enabled animators and legacy animations of a world in its animate step.
class AnimationService final : public WorldService {
public:
    static AnimationService& Of(World& world);
    void Add(Behaviour* b);
    void Remove(Behaviour* b);
    void Animate(float dt) override;
    size_t Count() const { return items_.size() - holes_; }

private:
    std::vector<Behaviour*> items_;
    size_t holes_ = 0;
};

}  // namespace Zelvo::Platform
