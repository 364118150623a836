/*
 * Plays clips on scene objects, either through a state machine with layers, fades and blended
 * motions or one clip at a time. Enabled players register with a per-world service that updates
 * them. An update advances time, collects the events passed, writes the pose through bound tracks
 * and sends the events last, since handlers may change or destroy the player. The animator's state
 * times count passes, so 1.0 is the end of the first one. Its run-time states are built once, on
 * creation or first use.
 */
#include "platform/animation/Animator.h"

#include <algorithm>
#include <cmath>

namespace Zelvo::Platform {

ZELVO_REGISTER(Animator)
ZELVO_REGISTER(Animation)

int AnimatorStateHash(std::string_view name) {
    // FNV-1a over the bytes of the name, in unsigned arithmetic that wraps round. The result
    // depends on nothing else, so callers can work it out once and keep it. States are compared by
    // this number alone, so two names with the same hash could not be told apart.
    uint32_t h = 2166136261u;
    for (unsigned char c : name) {
        h ^= c;
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

// ---- Binding and applying clips -----------------------------------------------------------------

namespace {

bool IsFlag(TrackProperty p) { return p == TrackProperty::SpriteEnabled || p == TrackProperty::Active; }
bool NeedsSprite(TrackProperty p) { return p == TrackProperty::SpriteEnabled || p == TrackProperty::Color; }

// Gives a turn above -180 and up to 180. From 350 to 10 the difference is -340, which becomes 20,
// so a blend goes the short way.
float ShortestDelta(float from, float to) {
    float d = std::fmod(to - from, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    return d;
}

void ApplyValue(Transform& t, SpriteAnimationTarget* sprite, TrackProperty p, const Vec4& v) {
    switch (p) {
        case TrackProperty::Position: t.setLocalPosition(Vec3(v)); break;
        case TrackProperty::Rotation: t.setLocalEulerAngles(Vec3(v)); break;
        case TrackProperty::Scale: t.setLocalScale(Vec3(v)); break;
        case TrackProperty::Active: {
            const bool on = v.x > 0.5f;
            if (t.sceneObject().activeSelf() != on) t.sceneObject().SetActive(on);
            break;
        }
        case TrackProperty::SpriteEnabled:
            if (sprite) sprite->SetAnimatedSpriteEnabled(v.x > 0.5f);
            break;
        case TrackProperty::Color:
            if (sprite) sprite->SetAnimatedSpriteColor(Color(v));
            break;
    }
}

// Seconds into one pass of the clip for a normalised time.
float ClipTime(const AnimationClip& clip, double normalized) {
    if (clip.loop) {
        // 2.25 passes of a 2 second clip give 0.25 * 2 = 0.5 s. Exactly 1.0 gives 0, so a looping
        // clip is back at its start there, while one that does not loop stays at its end.
        double frac = normalized - std::floor(normalized);
        return static_cast<float>(frac * clip.length);
    }
    return static_cast<float>(std::clamp(normalized, 0.0, 1.0) * clip.length);
}

}  // namespace

// Looks up each track's object once per clip and keeps the results in track order, so that both
// lists share an index. The key is the clip alone, so a binder must serve a single root. When a
// bound object has been destroyed, the whole clip is bound again.
const std::vector<ClipBinder::Target>& ClipBinder::Bind(Transform& root, const AnimationClip& clip) {
    auto it = bindings_.find(&clip);
    if (it != bindings_.end()) {
        bool stale = false;
        // Tracks marked missing do not count as stale, so their search and warning are not
        // repeated each frame. An object added later at such a path is not looked for while the
        // binding stands.
        for (const auto& t : it->second) stale = stale || (!t.missing && t.transform.IsDestroyed());
        if (!stale) return it->second;
    }
    std::vector<Target> targets(clip.tracks.size());
    for (size_t i = 0; i < clip.tracks.size(); ++i) {
        const AnimationTrack& track = clip.tracks[i];
        Transform* t = track.path.empty() ? &root : root.Find(track.path);
        if (!t) {
            targets[i].missing = true;
            Log::Warning("Animation clip " + clip.name + ": no object at " + track.path + " below " +
                         root.sceneObject().Path());
            continue;
        }
        targets[i].transform.Reset(t);
        if (NeedsSprite(track.property)) {
            auto* sprite = t->sceneObject().GetComponent<SpriteAnimationTarget>();
            if (!sprite) {
                targets[i].missing = true;
                Log::Warning("Animation clip " + clip.name + ": no sprite to animate on " + t->sceneObject().Path());
                continue;
            }
            targets[i].sprite.Reset(sprite);
        }
    }
    return bindings_[&clip] = std::move(targets);
}

// Appends the events passed between two times in seconds, which run on across the passes of a
// loop. The start is left out and the end included, so an event on a frame boundary is not counted
// twice; includeFrom adds the start for a clip just begun, or an event at 0 would be lost.
// Backward play gives none. The pointers lead into the clip, which must outlive them, and a
// looping clip needs a length above 0.
void CollectClipEvents(const AnimationClip& clip, double from, double to, bool includeFrom,
                       std::vector<const AnimationEvent*>& out) {
    if (clip.events.empty() || to < from) return;
    const double len = clip.length;
    auto crosses = [&](double at) { return (at > from || (includeFrom && at >= from)) && at <= to; };
    if (!clip.loop) {
        from = std::min(from, len);
        to = std::min(to, len);
        for (const auto& e : clip.events)
            if (crosses(e.time)) out.push_back(&e);
        return;
    }
    // With a length of 1 and an event at 0.5, going from 0.4 to 2.6 visits passes 0 to 2 and
    // collects it at 0.5, 1.5 and 2.5.
    double first = std::floor(from / len);
    const double last = std::floor(to / len);
    constexpr double kMaxPasses = 64;  // a stall of many passes fires each event at most this often
    if (last - first > kMaxPasses) first = last - kMaxPasses;
    for (double k = first; k <= last; k += 1.0)
        for (const auto& e : clip.events)
            if (crosses(k * len + e.time)) out.push_back(&e);
}

void SendAnimationEvent(SceneObject& object, const AnimationEvent& event) {
    // Receivers are gathered as handles before the first call, because a handler may add or
    // destroy components, which would upset a walk over the live list.
    std::vector<Handle<Behaviour>> receivers;
    for (const auto& c : object.components()) {
        auto* b = dynamic_cast<Behaviour*>(c.get());
        if (b && b->IsAlive() && b->Type() && b->Type()->FindMethod(event.method)) receivers.emplace_back(b);
    }
    if (receivers.empty()) {
        Log::Warning("Animation event " + event.method + " has no receiver on " + object.Path());
        return;
    }
    for (auto& h : receivers)
        if (Behaviour* b = h.Get()) InvokeNamedMethod(*b, event.method, event.argument);
}

// ---- Animator -----------------------------------------------------------------------------------

void Animator::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("speed", speed, 1.0f);
    f("updateMode", updateMode, AnimatorUpdateMode::Normal);
    f("parameters", parameters);
    f("layers", layers);
}

void Animator::Created() { Ready(); }

void Animator::Enabled() {
    if (!registered_) {
        AnimationService::Of(world()).Add(this);
        registered_ = true;
    }
}

void Animator::Disabled() {
    if (registered_) {
        AnimationService::Of(world()).Remove(this);
        registered_ = false;
    }
}

// The service holds plain pointers, so the animator must be off its list before it goes;
// registered_ makes a second call do nothing.
void Animator::Destroyed() { Disabled(); }

bool Animator::Ready() {
    if (built_) return true;
    // Later changes to parameters or layers are not taken over once this is set. values_ runs
    // parallel to parameters, whose order and length must therefore stay as they are.
    built_ = true;
    values_.clear();
    for (const auto& p : parameters) values_.push_back(p.value);
    std::vector<AnimatorLayerDef> defs = layers;
    if (defs.empty()) defs.push_back(AnimatorLayerDef{"Base", "", {}});
    auto loadClip = [this](const std::string& name) -> ClipRef {
        if (name.empty()) return nullptr;
        try {
            return AnimationClips::Get(name);
        } catch (const ContentError& e) {
            // A clip that cannot be loaded just drops out of its state's pose; the rest of the
            // animator still works.
            Log::Error(std::string(e.what()) + " (animator on " + sceneObject().Path() + ")");
            return nullptr;
        }
    };
    for (const auto& def : defs) {
        Layer l;
        // Index 0 of each layer is an empty state that writes nothing, so playing None leaves the
        // objects as they are. A described state of the same name is skipped below.
        State none;
        none.name = "None";
        none.hash = AnimatorStateHash("None");
        l.states.push_back(std::move(none));
        for (const auto& sd : def.states) {
            if (sd.name == "None") continue;
            State s;
            s.name = sd.name;
            s.hash = AnimatorStateHash(sd.name);
            s.speed = sd.speed;
            s.clip = loadClip(sd.clip);
            s.nextFade = sd.nextFade;
            if (!sd.motions.empty()) {
                for (const auto& m : sd.motions)
                    if (ClipRef c = loadClip(m.clip)) s.motions.emplace_back(c, m.threshold);
                // MotionWeights walks neighbouring pairs and needs the thresholds ascending.
                std::stable_sort(s.motions.begin(), s.motions.end(),
                                 [](const auto& a, const auto& b) { return a.second < b.second; });
                for (size_t i = 0; i < parameters.size(); ++i)
                    if (parameters[i].name == sd.blendParameter) s.paramIndex = static_cast<int>(i);
                if (s.paramIndex < 0)
                    Log::Warning("Animator parameter not found: " + sd.blendParameter + " on " + sceneObject().Path());
            }
            l.states.push_back(std::move(s));
        }
        // Links are resolved in a second pass, as a state may lead on to one listed after it. The
        // search for from cannot fail, since the state was added above.
        for (size_t i = 0; i < def.states.size(); ++i) {
            const auto& sd = def.states[i];
            if (sd.next.empty() || sd.name == "None") continue;
            const int from = FindState(l, AnimatorStateHash(sd.name));
            const int to = FindState(l, AnimatorStateHash(sd.next));
            if (to < 0) Log::Warning("Animator state not found: " + sd.next + " on " + sceneObject().Path());
            else l.states[from].next = to;
        }
        if (!def.defaultState.empty()) {
            const int d = FindState(l, AnimatorStateHash(def.defaultState));
            if (d < 0) Log::Warning("Animator state not found: " + def.defaultState + " on " + sceneObject().Path());
            else l.current = d;
        }
        runtime_.push_back(std::move(l));
    }
    return true;
}

int Animator::FindState(const Layer& l, int hash) const {
    for (size_t i = 0; i < l.states.size(); ++i)
        if (l.states[i].hash == hash) return static_cast<int>(i);
    return -1;
}

Animator::Layer* Animator::LayerAt(int layer, const char* what) {
    Ready();
    if (layer < 0 || layer >= static_cast<int>(runtime_.size())) {
        Log::Warning(std::string(what) + ": animator on " + sceneObject().Path() + " has no layer " + std::to_string(layer));
        return nullptr;
    }
    return &runtime_[layer];
}

const Animator::Layer* Animator::LayerAt(int layer, const char* what) const {
    return const_cast<Animator*>(this)->LayerAt(layer, what);
}

// A blended state lasts the weighted mean of its clips: 1 s and 2 s at half each make 1.5 s. The
// clips share one normalised time and so stay in step.
float Animator::LengthOf(const State& s) const {
    if (s.clip) return s.clip->length;
    if (s.motions.empty()) return 0.0f;
    Mix w;
    MotionWeights(s, w);
    float len = 0.0f;
    for (auto& [c, weight] : w) len += c->length * weight;
    return len;
}

// Appends the state's clips with weights that add up to 1; callers clear the list between states.
// A clip of its own takes precedence over motions, and a value beyond the outer thresholds holds
// the outer motion.
void Animator::MotionWeights(const State& s, Mix& out) const {
    if (s.clip) {
        out.emplace_back(s.clip.get(), 1.0f);
        return;
    }
    if (s.motions.empty()) return;
    const float v = s.paramIndex >= 0 ? values_[s.paramIndex] : 0.0f;
    const auto& m = s.motions;
    if (v <= m.front().second || m.size() == 1) { out.emplace_back(m.front().first.get(), 1.0f); return; }
    if (v >= m.back().second) { out.emplace_back(m.back().first.get(), 1.0f); return; }
    for (size_t i = 0; i + 1 < m.size(); ++i) {
        if (v < m[i + 1].second) {
            const float span = m[i + 1].second - m[i].second;
            // With thresholds 0 and 1 and a value of 0.25, the two clips get 0.75 and 0.25.
            const float u = span > 0.0f ? (v - m[i].second) / span : 1.0f;
            if (u < 1.0f) out.emplace_back(m[i].first.get(), 1.0f - u);
            if (u > 0.0f) out.emplace_back(m[i + 1].first.get(), u);
            return;
        }
    }
}

// Just one outgoing state is kept, so a fade started during another drops the older state and
// blends from the one that was coming in. A state without clips has nothing to fade from, and its
// successor starts at full weight.
void Animator::Enter(Layer& l, int state, std::optional<float> normalizedTime, float fade) {
    const bool currentHasPose = l.states[l.current].clip || !l.states[l.current].motions.empty();
    if (fade > 0.0f && currentHasPose) {
        l.previous = l.current;
        l.previousTime = l.time;
        l.fadeDuration = fade;
        l.fadeElapsed = 0.0f;
    } else {
        l.previous = -1;
    }
    l.current = state;
    l.time = normalizedTime ? std::max(0.0f, *normalizedTime) : 0.0;
    l.fresh = true;
}

void Animator::Play(std::string_view state, int layer, std::optional<float> normalizedTime) {
    Play(AnimatorStateHash(state), layer, normalizedTime);
}

void Animator::Play(int stateHash, int layer, std::optional<float> normalizedTime) {
    Layer* l = LayerAt(layer, "Play");
    if (!l) return;
    const int s = FindState(*l, stateHash);
    if (s < 0) {
        Log::Warning("Animator state not found: " + std::to_string(stateHash) + " on " + sceneObject().Path());
        return;
    }
    // Without an explicit time, playing the current state lets it run on and merely ends a fade
    // into it. Passing a time, 0 for example, restarts it.
    if (!normalizedTime && s == l->current) {
        l->previous = -1;
        return;
    }
    Enter(*l, s, normalizedTime, 0.0f);
}

void Animator::CrossFade(std::string_view state, float seconds, int layer, std::optional<float> normalizedTime) {
    CrossFade(AnimatorStateHash(state), seconds, layer, normalizedTime);
}

void Animator::CrossFade(int stateHash, float seconds, int layer, std::optional<float> normalizedTime) {
    Layer* l = LayerAt(layer, "CrossFade");
    if (!l) return;
    const int s = FindState(*l, stateHash);
    if (s < 0) {
        Log::Warning("Animator state not found: " + std::to_string(stateHash) + " on " + sceneObject().Path());
        return;
    }
    // Unlike Play, this leaves a running fade alone, so the call can be repeated each frame
    // without restarting anything.
    if (!normalizedTime && s == l->current) return;
    Enter(*l, s, normalizedTime, seconds);
}

// Adds one clip's share to the channels, one for each pair of transform and property. Nothing is
// written to the objects yet, since another clip may still contribute to the same channel.
void Animator::Accumulate(const AnimationClip& clip, double normalized, float weight) {
    if (weight <= 0.0f) return;
    const float t = ClipTime(clip, normalized);
    const auto& targets = binder_.Bind(transform(), clip);
    for (size_t i = 0; i < clip.tracks.size(); ++i) {
        const auto& target = targets[i];
        Transform* tr = target.transform.Get();
        if (target.missing || !tr) continue;
        SpriteAnimationTarget* sprite = target.sprite.Get();
        if (NeedsSprite(clip.tracks[i].property) && !sprite) continue;
        const TrackProperty p = clip.tracks[i].property;
        const Vec4 v = clip.tracks[i].Sample(t);
        Channel* ch = nullptr;
        for (auto& c : channels_)
            if (c.transform == tr && c.property == p) { ch = &c; break; }
        if (!ch) {
            channels_.push_back(Channel{tr, sprite, p});
            ch = &channels_.back();
        }
        if (IsFlag(p)) {
            // Flags cannot be averaged, so the heaviest clip decides. On a tie the one added first
            // stays, which halfway through a fade between two single clips is the outgoing one.
            if (weight > ch->topWeight) { ch->value = v; ch->topWeight = weight; }
        } else if (p == TrackProperty::Rotation) {
            // Angles are summed relative to the first contribution. For 350 and 10 at half each,
            // the second counts as 370, and 175 + 185 = 360 instead of a swing through 180.
            if (ch->weight == 0.0f) ch->reference = v;
            const Vec4 r = ch->reference;
            ch->value += Vec4(r.x + ShortestDelta(r.x, v.x), r.y + ShortestDelta(r.y, v.y),
                              r.z + ShortestDelta(r.z, v.z), 0.0f) * weight;
        } else {
            ch->value += v * weight;
        }
        ch->weight += weight;
    }
}

void Animator::ApplyChannels() {
    for (auto& c : channels_) {
        if (c.weight <= 0.0f) continue;
        // Dividing by the collected weight gives a property that just one clip animates its full
        // value: 2 at weight 0.3 is stored as 0.6 and comes out as 2 again.
        const Vec4 v = IsFlag(c.property) ? c.value : c.value / c.weight;
        ApplyValue(*c.transform, c.sprite, c.property, v);
    }
    channels_.clear();
}

void Animator::Update(float dt) {
    Ready();
    events_.clear();
    Mix weights;
    for (Layer& l : runtime_) {
        const State* s = &l.states[l.current];
        const float step = dt * speed * s->speed;
        const float len = LengthOf(*s);
        const double before = l.time;
        // A step of 0.1 s in a 2 s state adds 0.05. The time is not capped at 1, so it counts
        // finished passes too, and with a negative speed it stops at 0.
        if (len > 0.0f) l.time = std::max(0.0, l.time + step / len);
        // Events of the leading clip of the current state.
        weights.clear();
        MotionWeights(*s, weights);
        if (!weights.empty()) {
            // Just the heaviest clip of a blend sends events, or one present in several clips
            // would fire more than once. Passes are turned into seconds with that clip's own
            // length.
            auto lead = std::max_element(weights.begin(), weights.end(),
                                         [](const auto& a, const auto& b) { return a.second < b.second; });
            const double clen = lead->first->length;
            CollectClipEvents(*lead->first, before * clen, l.time * clen, l.fresh, events_);
        }
        l.fresh = false;
        if (l.previous >= 0) {
            const State& p = l.states[l.previous];
            const float plen = LengthOf(p);
            // The outgoing state keeps moving while it fades, but sends no events. The fade itself
            // runs on dt, whatever the speeds.
            if (plen > 0.0f) l.previousTime += dt * speed * p.speed / plen;
            l.fadeElapsed += dt;
            if (l.fadeElapsed >= l.fadeDuration) l.previous = -1;
        }
        // A finished state that leads on to another.
        if (s->next >= 0 && l.time >= 1.0 && !weights.empty() && !weights.front().first->loop) {
            Enter(l, s->next, std::nullopt, s->nextFade);
            s = &l.states[l.current];
        }
        // The pose: the state faded from, then the current state.
        const float w = l.previous >= 0 && l.fadeDuration > 0.0f ? std::clamp(l.fadeElapsed / l.fadeDuration, 0.0f, 1.0f) : 1.0f;
        if (l.previous >= 0) {
            weights.clear();
            MotionWeights(l.states[l.previous], weights);
            for (auto& [clip, cw] : weights) Accumulate(*clip, l.previousTime, cw * (1.0f - w));
        }
        weights.clear();
        MotionWeights(*s, weights);
        for (auto& [clip, cw] : weights) Accumulate(*clip, l.time, cw * w);
        // Each layer is written before the next begins, so a later layer overrides an earlier one
        // on the same property.
        ApplyChannels();
    }
    if (events_.empty()) return;
    // Handlers may play, destroy or update this animator: work from a copy, check liveness.
    std::vector<const AnimationEvent*> fire;
    fire.swap(events_);
    for (const AnimationEvent* e : fire) {
        if (!IsAlive()) return;
        SendAnimationEvent(sceneObject(), *e);
    }
    // The list's storage goes back for the next events, unless a handler's update made new ones.
    if (IsAlive() && events_.empty()) {
        fire.clear();
        events_.swap(fire);
    }
}

void Animator::SetFloat(std::string_view name, float value) {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) {
            Ready();
            values_[i] = value;
            return;
        }
    Log::Warning("Animator parameter not found: " + std::string(name) + " on " + sceneObject().Path());
}

float Animator::GetFloat(std::string_view name) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) {
            const_cast<Animator*>(this)->Ready();
            return values_[i];
        }
    Log::Warning("Animator parameter not found: " + std::string(name) + " on " + sceneObject().Path());
    return 0.0f;
}

bool Animator::HasParameter(std::string_view name) const {
    return std::any_of(parameters.begin(), parameters.end(), [&](const auto& p) { return p.name == name; });
}

bool Animator::HasState(int layer, int stateHash) const {
    const Layer* l = LayerAt(layer, "HasState");
    return l && FindState(*l, stateHash) >= 0;
}

// During a fade this describes the state coming in. normalizedTime goes on past 1: 2.5 is halfway
// through the third pass. For a blend, loop is taken from its first clip.
AnimatorStateInfo Animator::GetCurrentStateInfo(int layer) const {
    AnimatorStateInfo info;
    const Layer* l = LayerAt(layer, "GetCurrentStateInfo");
    if (!l) return info;
    const State& s = l->states[l->current];
    info.shortNameHash = s.hash;
    info.normalizedTime = static_cast<float>(l->time);
    info.length = LengthOf(s);
    info.speed = s.speed;
    Mix w;
    MotionWeights(s, w);
    info.loop = !w.empty() && w.front().first->loop;
    return info;
}

std::vector<AnimatorClipInfo> Animator::GetCurrentClipInfo(int layer) const {
    std::vector<AnimatorClipInfo> out;
    const Layer* l = LayerAt(layer, "GetCurrentClipInfo");
    if (!l) return out;
    const float w = l->previous >= 0 && l->fadeDuration > 0.0f ? std::clamp(l->fadeElapsed / l->fadeDuration, 0.0f, 1.0f) : 1.0f;
    Mix weights;
    MotionWeights(l->states[l->current], weights);
    for (auto& [c, cw] : weights) out.push_back({c, cw * w});
    if (l->previous >= 0) {
        weights.clear();
        MotionWeights(l->states[l->previous], weights);
        for (auto& [c, cw] : weights) out.push_back({c, cw * (1.0f - w)});
    }
    return out;
}

bool Animator::IsInTransition(int layer) const {
    const Layer* l = LayerAt(layer, "IsInTransition");
    return l && l->previous >= 0;
}

// ---- Legacy animation ---------------------------------------------------------------------------

void Animation::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("clip", clip);
    f("clips", clips);
    f("playAutomatically", playAutomatically, false);
}

void Animation::Created() {
    auto load = [this](const std::string& name) -> ClipRef {
        try {
            return AnimationClips::Get(name);
        } catch (const ContentError& e) {
            Log::Error(std::string(e.what()) + " (animation on " + sceneObject().Path() + ")");
            return nullptr;
        }
    };
    if (!clip.empty()) default_ = load(clip);
    if (default_) loaded_.emplace_back(clip, default_);
    for (const auto& name : clips)
        if (name != clip)
            if (ClipRef c = load(name)) loaded_.emplace_back(name, c);
}

void Animation::Enabled() {
    if (!registered_) {
        AnimationService::Of(world()).Add(this);
        registered_ = true;
    }
    // Starts over on each enable. Without it, a clip that was playing when the behaviour was
    // disabled goes on from where it stood, as Disabled clears neither playing_ nor time_.
    if (playAutomatically) Play();
}

void Animation::Disabled() {
    if (registered_) {
        AnimationService::Of(world()).Remove(this);
        registered_ = false;
    }
}

void Animation::Destroyed() { Disabled(); }

// Accepts the clip's own name or the one it was listed under, which differ when the listed name is
// a path. IsPlaying compares the clip's own name alone.
ClipRef Animation::Find(std::string_view name) const {
    for (const auto& [listed, c] : loaded_)
        if (c->name == name || listed == name) return c;
    return nullptr;
}

bool Animation::Play() {
    if (!default_) return false;
    playing_ = default_;
    time_ = 0.0;
    fresh_ = true;
    return true;
}

bool Animation::Play(std::string_view name) {
    ClipRef c = Find(name);
    if (!c) {
        Log::Warning("Animation clip not found: " + std::string(name) + " on " + sceneObject().Path());
        return false;
    }
    playing_ = c;
    time_ = 0.0;
    fresh_ = true;
    return true;
}

void Animation::Stop() { playing_ = nullptr; }

bool Animation::IsPlaying(std::string_view name) const { return playing_ && playing_->name == name; }

void Animation::Update(float dt) {
    if (!playing_) return;
    ClipRef c = playing_;  // kept alive while handlers run
    const double before = time_;
    time_ += dt;
    events_.clear();
    CollectClipEvents(*c, before, time_, fresh_, events_);
    fresh_ = false;
    const float t = ClipTime(*c, time_ / c->length);
    const auto& targets = binder_.Bind(transform(), *c);
    for (size_t i = 0; i < c->tracks.size(); ++i) {
        Transform* tr = targets[i].transform.Get();
        if (targets[i].missing || !tr) continue;
        SpriteAnimationTarget* sprite = targets[i].sprite.Get();
        if (NeedsSprite(c->tracks[i].property) && !sprite) continue;
        ApplyValue(*tr, sprite, c->tracks[i].property, c->tracks[i].Sample(t));
    }
    // The last pose is written and the clip ended before the handlers run, so one that starts
    // another clip does not have it cleared here.
    if (!c->loop && time_ >= c->length && playing_ == c) playing_ = nullptr;
    std::vector<const AnimationEvent*> fire;
    fire.swap(events_);
    for (const AnimationEvent* e : fire) {
        if (!IsAlive()) return;
        SendAnimationEvent(sceneObject(), *e);
    }
    // The list's storage goes back for the next events, unless a handler's update made new ones.
    if (IsAlive() && events_.empty()) {
        fire.clear();
        events_.swap(fire);
    }
}

// ---- Service ------------------------------------------------------------------------------------

AnimationService& AnimationService::Of(World& world) {
    if (auto* s = world.FindService<AnimationService>()) return *s;
    return world.AddService(std::make_unique<AnimationService>());
}

void AnimationService::Add(Behaviour* b) {
    if (std::find(items_.begin(), items_.end(), b) == items_.end()) items_.push_back(b);
}

// Blanks the slot instead of erasing it, because a removal may happen inside Animate, where
// erasing would shift the items still to come. Animate closes the gaps after its loop.
void AnimationService::Remove(Behaviour* b) {
    auto it = std::find(items_.begin(), items_.end(), b);
    if (it == items_.end()) return;
    *it = nullptr;
    ++holes_;
}

void AnimationService::Animate(float dt) {
    const size_t n = items_.size();  // those added during the pass start next frame
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = items_[i];
        if (!b || !b->IsAlive()) continue;
        try {
            if (auto* a = dynamic_cast<Animator*>(b)) {
                if (a->updateMode == AnimatorUpdateMode::Normal) a->Update(dt);
            } else if (auto* legacy = dynamic_cast<Animation*>(b)) {
                legacy->Update(dt);
            }
        } catch (const std::exception& e) {
            // Caught for each behaviour, so one that throws does not keep the rest from being
            // updated.
            Log::Error(e.what());
        }
    }
    if (holes_) {
        std::erase(items_, nullptr);
        holes_ = 0;
    }
}

}  // namespace Zelvo::Platform
