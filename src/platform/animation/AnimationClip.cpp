/*
 * Turns clip JSON into a checked AnimationClip, keeps finished clips by name and reads track
 * values between keys. Get looks in the shared library first; on a miss it reads the file, parses
 * it and stores the result. Parsing stops with an error at the first problem, and the scopes
 * opened on the load context spell out the place. Sample relies on the key order checked there.
 * One mutex guards the library and is not held while a file is read.
 */
#include "platform/animation/AnimationClip.h"

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <unordered_map>

#include "platform/content/Content.h"
#include "platform/core/Errors.h"
#include "platform/core/Files.h"

namespace Zelvo::Platform {

// ---- Sampling -----------------------------------------------------------------------------------

Vec4 AnimationTrack::Sample(float time) const {
    if (keys.empty()) return Vec4(0.0f);
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // Finds the first key later than time; the two tests above make sure that it exists and has a
    // key before it. With 0 at 0 s and 30 at 0.5 s, a time of 0.25 gives u = 0.5 and the value 15.
    // Where two inner keys share a time, the later one wins, which makes a jump.
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const Keyframe& k) { return t < k.time; });
    auto prev = next - 1;
    if (stepped) return prev->value;
    const float span = next->time - prev->time;
    const float u = span > 0.0f ? (time - prev->time) / span : 1.0f;
    return prev->value + (next->value - prev->value) * u;
}

// ---- Parsing ------------------------------------------------------------------------------------

namespace {

// Refuses members outside the list, so a misspelt optional one fails instead of silently leaving
// its default. The scope adds the member's name to the reported place.
void OnlyMembers(const Json& j, std::initializer_list<const char*> allowed, LoadContext& c) {
    if (!j.is_object()) c.Fail("expected an object");
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool known = false;
        for (const char* a : allowed) known = known || it.key() == a;
        if (!known) {
            LoadContext::Scope s(c, it.key());
            c.Fail("unknown member \"" + it.key() + "\"");
        }
    }
}

// The reference points into j, which must outlive it. Callers open the member's scope afterwards,
// so a missing member is reported at the object that should hold it.
const Json& Required(const Json& j, const char* key, LoadContext& c) {
    auto it = j.find(key);
    if (it == j.end()) c.Fail(std::string("missing \"") + key + "\"");
    return *it;
}

float Number(const Json& j, LoadContext& c) {
    if (!j.is_number()) c.Fail("expected a number");
    return j.get<float>();
}

TrackProperty ParseProperty(const Json& j, LoadContext& c) {
    if (!j.is_string()) c.Fail("expected a property name");
    const std::string s = j.get<std::string>();
    if (s == "position") return TrackProperty::Position;
    if (s == "rotation") return TrackProperty::Rotation;
    if (s == "scale") return TrackProperty::Scale;
    if (s == "spriteEnabled") return TrackProperty::SpriteEnabled;
    if (s == "color") return TrackProperty::Color;
    if (s == "active") return TrackProperty::Active;
    c.Fail("unknown property \"" + s + "\" (position, rotation, scale, spriteEnabled, color, active)");
}

// Packs each kind of value into a Vec4 so that one sampler serves them all: a rotation of 30
// becomes (0, 0, 30, 0), a scale of 2 becomes (2, 2, 2, 0), and true becomes 1 in all four
// components.
Vec4 ParseValue(const Json& j, TrackProperty p, LoadContext& c) {
    switch (p) {
        case TrackProperty::Position: {
            Vec3 v;
            FieldCodec<Vec3>::Load(j, v, c);
            return Vec4(v, 0.0f);
        }
        case TrackProperty::Rotation: {
            if (j.is_number()) return Vec4(0.0f, 0.0f, j.get<float>(), 0.0f);
            Vec3 v;
            FieldCodec<Vec3>::Load(j, v, c);
            return Vec4(v, 0.0f);
        }
        case TrackProperty::Scale: {
            if (j.is_number()) return Vec4(Vec3(j.get<float>()), 0.0f);
            if (j.is_array() && j.size() == 2) {  // a 2D scale keeps z at 1
                Vec2 v;
                FieldCodec<Vec2>::Load(j, v, c);
                return Vec4(v, 1.0f, 0.0f);
            }
            Vec3 v;
            FieldCodec<Vec3>::Load(j, v, c);
            return Vec4(v, 0.0f);
        }
        case TrackProperty::SpriteEnabled:
        case TrackProperty::Active:
            if (!j.is_boolean()) c.Fail("expected true or false");
            return Vec4(j.get<bool>() ? 1.0f : 0.0f);
        case TrackProperty::Color: {
            Vec4 v;
            FieldCodec<Vec4>::Load(j, v, c);
            return v;
        }
    }
    return Vec4(0.0f);
}

MethodArg ParseArgument(const Json& j, LoadContext& c) {
    if (j.is_null()) return {};
    if (j.is_boolean()) return j.get<bool>();
    // Integers must be tested before numbers in general, since is_number holds for both: 2 is
    // passed as an int, 2.0 as a float.
    if (j.is_number_integer()) return j.get<int>();
    if (j.is_number()) return j.get<float>();
    if (j.is_string()) return j.get<std::string>();
    c.Fail("expected a boolean, a number or a text");
}

std::string StemOf(const std::string& label) {
    std::filesystem::path p(label);
    return p.stem().string();
}

}  // namespace

ClipRef ParseAnimationClip(const std::string& text, const std::string& label) {
    LoadContext c(label);
    const Json j = Files::ParseJson(text, label);
    auto clip = std::make_shared<AnimationClip>();
    OnlyMembers(j, {"name", "length", "loop", "tracks", "events"}, c);
    clip->name = StemOf(label);
    if (auto it = j.find("name"); it != j.end()) {
        LoadContext::Scope s(c, "name");
        if (!it->is_string() || it->get<std::string>().empty()) c.Fail("expected a name");
        clip->name = it->get<std::string>();
    }
    {
        // Read before the events, whose times are checked against it.
        const Json& len = Required(j, "length", c);
        LoadContext::Scope s(c, "length");
        clip->length = Number(len, c);
        // The negated test refuses a NaN too, which a plain <= 0 would let through. Playback
        // divides by the length, so it has to be positive.
        if (!(clip->length > 0.0f)) c.Fail("the length must be above 0");
    }
    if (auto it = j.find("loop"); it != j.end()) {
        LoadContext::Scope s(c, "loop");
        if (!it->is_boolean()) c.Fail("expected true or false");
        clip->loop = it->get<bool>();
    }
    if (auto it = j.find("tracks"); it != j.end()) {
        LoadContext::Scope s(c, "tracks");
        if (!it->is_array()) c.Fail("expected a list");
        for (size_t i = 0; i < it->size(); ++i) {
            LoadContext::Scope si(c, i);
            const Json& t = (*it)[i];
            OnlyMembers(t, {"path", "property", "interpolation", "keys"}, c);
            AnimationTrack track;
            if (auto p = t.find("path"); p != t.end()) {
                LoadContext::Scope sp(c, "path");
                if (!p->is_string()) c.Fail("expected a path");
                track.path = p->get<std::string>();
            }
            {
                const Json& prop = Required(t, "property", c);
                LoadContext::Scope sp(c, "property");
                // The property has to be known before the keys, as it decides the form their
                // values take.
                track.property = ParseProperty(prop, c);
            }
            if (auto p = t.find("interpolation"); p != t.end()) {
                LoadContext::Scope sp(c, "interpolation");
                const std::string mode = p->is_string() ? p->get<std::string>() : "";
                if (mode == "stepped") track.stepped = true;
                else if (mode != "linear") c.Fail("expected \"linear\" or \"stepped\"");
            }
            // Comes after the interpolation member and so overrides it: a flag blended between 0
            // and 1 would switch halfway between its keys instead of at a key.
            if (track.property == TrackProperty::SpriteEnabled || track.property == TrackProperty::Active)
                track.stepped = true;
            const Json& keys = Required(t, "keys", c);
            LoadContext::Scope sk(c, "keys");
            if (!keys.is_array() || keys.empty()) c.Fail("expected a list of keys");
            for (size_t k = 0; k < keys.size(); ++k) {
                LoadContext::Scope sk2(c, k);
                OnlyMembers(keys[k], {"time", "value"}, c);
                Keyframe key;
                {
                    const Json& time = Required(keys[k], "time", c);
                    LoadContext::Scope st(c, "time");
                    key.time = Number(time, c);
                    if (key.time < 0.0f) c.Fail("a key's time cannot be negative");
                    // Equal times are allowed and give a jump; going back is not, as Sample does a
                    // binary search. The time is not compared with the clip's length, so a later
                    // key is accepted and merely shapes the way towards it.
                    if (!track.keys.empty() && key.time < track.keys.back().time)
                        c.Fail("keys must be in time order");
                }
                const Json& value = Required(keys[k], "value", c);
                LoadContext::Scope sv(c, "value");
                key.value = ParseValue(value, track.property, c);
                track.keys.push_back(key);
            }
            clip->tracks.push_back(std::move(track));
        }
    }
    if (auto it = j.find("events"); it != j.end()) {
        LoadContext::Scope s(c, "events");
        if (!it->is_array()) c.Fail("expected a list");
        for (size_t i = 0; i < it->size(); ++i) {
            LoadContext::Scope si(c, i);
            const Json& e = (*it)[i];
            OnlyMembers(e, {"time", "method", "argument"}, c);
            AnimationEvent ev;
            {
                const Json& time = Required(e, "time", c);
                LoadContext::Scope st(c, "time");
                ev.time = Number(time, c);
                if (ev.time < 0.0f || ev.time > clip->length) c.Fail("an event's time must lie within the clip");
            }
            {
                const Json& m = Required(e, "method", c);
                LoadContext::Scope sm(c, "method");
                if (!m.is_string() || m.get<std::string>().empty()) c.Fail("expected a method name");
                ev.method = m.get<std::string>();
            }
            if (auto a = e.find("argument"); a != e.end()) {
                LoadContext::Scope sa(c, "argument");
                ev.argument = ParseArgument(*a, c);
            }
            clip->events.push_back(std::move(ev));
        }
        // The file may list events in any order. The stable sort keeps those with the same time as
        // written, and they are sent in that order.
        std::stable_sort(clip->events.begin(), clip->events.end(),
                         [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    }
    return clip;
}

// ---- Library ------------------------------------------------------------------------------------

namespace {
std::mutex g_mutex;
// The local static is built at the first call, so code running during static initialisation can
// reach it too. The map has no lock of its own: callers must hold g_mutex.
std::unordered_map<std::string, ClipRef>& Library() {
    static std::unordered_map<std::string, ClipRef> clips;
    return clips;
}
}  // namespace

ClipRef AnimationClips::Get(const std::string& name) {
    {
        std::lock_guard lock(g_mutex);
        auto it = Library().find(name);
        if (it != Library().end()) return it->second;
    }
    const std::string relative = "animations/" + name + ".json";
    // Tested after the lookup, so a name registered through Add may have any form. One that leads
    // to a file must not be empty, start with a slash or contain two dots in a row.
    if (name.empty() || name.find("..") != std::string::npos || name.front() == '/')
        throw ContentError(relative, "/", "not a clip name");
    const std::filesystem::path file = Content::Root() / relative;
    ClipRef clip = ParseAnimationClip(Files::Read(file, relative), relative);
    std::lock_guard lock(g_mutex);
    // Two threads missing the same name may both load it; each gets a complete clip and the later
    // store stays. A failed load does not get here, so the next Get tries the file again.
    Library()[name] = clip;
    return clip;
}

// Replaces a clip of the same name, while holders of the earlier one keep it through their own
// reference. Nothing is checked here, so the keys must already be in time order.
void AnimationClips::Add(const std::string& name, ClipRef clip) {
    std::lock_guard lock(g_mutex);
    Library()[name] = std::move(clip);
}

void AnimationClips::Forget(const std::string& name) {
    std::lock_guard lock(g_mutex);
    Library().erase(name);
}

}  // namespace Zelvo::Platform
