/*
 * Holds sound clips as float samples and finds them by name. A clip either gets its samples at
 * construction or gets a render function that runs at the first request for its data. Libraries
 * collect clips; the content library is built once per content root from the JSON files in its
 * audio folder, and a background thread can render its clips ahead of use. Lookups try the clips
 * added to a world first and then the content library, and the field codec saves a clip as its
 * name.
 */
#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <numbers>
#include <thread>

#include "platform/audio/Synth.h"
#include "platform/content/Content.h"
#include "platform/core/Files.h"
#include "platform/core/World.h"

namespace Zelvo::Platform {

AudioClip::AudioClip(std::string name, std::vector<float> samples, int frequency)
    : name_(std::move(name)), frames_(samples.size()), frequency_(frequency), samples_(std::move(samples)) {
    if (frequency_ <= 0) throw GameError("An audio clip needs a sample rate above 0: " + name_);
    // Uses up the once flag, because data() would otherwise call the empty render_ and replace the
    // samples given here.
    std::call_once(rendered_, [] {});
}

// The frame count is given up front, so it is known before anything is rendered.
AudioClip::AudioClip(std::string name, size_t frames, int frequency, std::function<std::vector<float>()> render)
    : name_(std::move(name)), frames_(frames), frequency_(frequency), render_(std::move(render)) {
    if (frequency_ <= 0) throw GameError("An audio clip needs a sample rate above 0: " + name_);
}

std::span<const float> AudioClip::data() const {
    // If render_ throws, the flag stays unset and render_ is kept, so the next call tries again.
    std::call_once(rendered_, [this] {
        samples_ = render_();
        // Holds the result to the promised frame count: a short render is padded with silence, a
        // long one is cut.
        samples_.resize(frames_, 0.0f);
        // Frees whatever the function captured, and is also what IsRendered tests.
        render_ = nullptr;
    });
    return samples_;
}

bool AudioClip::IsRendered() const { return !render_; }

AudioClipRef AudioClip::Create(std::string name, std::vector<float> samples, int frequency) {
    return std::make_shared<const AudioClip>(std::move(name), std::move(samples), frequency);
}

AudioClipRef AudioClip::Tone(std::string name, float seconds, float hz, int frequency) {
    // For example, 0.5 seconds at 8000 Hz gives 4000 samples. The peak is 0.5, half of full scale.
    std::vector<float> s(static_cast<size_t>(std::lround(seconds * frequency)));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = 0.5f * static_cast<float>(std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) / frequency));
    return Create(std::move(name), std::move(s), frequency);
}

// ---- Library ------------------------------------------------------------------------------------

void AudioLibrary::Add(AudioClipRef clip) {
    if (!clip) return;
    for (auto& c : clips_)
        if (c->name() == clip->name()) {
            // A clip of the same name is replaced in its place, so names stay unique and the order
            // of Names() does not change.
            c = std::move(clip);
            return;
        }
    clips_.push_back(std::move(clip));
}

AudioClipRef AudioLibrary::Find(std::string_view name) const {
    for (const auto& c : clips_)
        if (c->name() == name) return c;
    return nullptr;
}

std::vector<std::string> AudioLibrary::Names() const {
    std::vector<std::string> out;
    out.reserve(clips_.size());
    for (const auto& c : clips_) out.push_back(c->name());
    return out;
}

AudioLibrary AudioLibrary::LoadFolder(const std::filesystem::path& folder) {
    AudioLibrary lib;
    const std::vector<std::filesystem::path> files = Files::List(folder, ".json");
    std::map<std::string, std::string> from;  // clip name to the file that made it
    for (const auto& file : files) {
        for (auto& clip : Synth::LoadFile(file)) {
            // Add would silently replace a duplicate, so it is caught here. A failed emplace keeps
            // the old entry, so it->second is the file that made the name first.
            auto [it, added] = from.emplace(clip->name(), file.string());
            if (!added) {
                LoadContext c(file.string());
                LoadContext::Scope clips(c, "clips");
                LoadContext::Scope name(c, clip->name());
                c.Fail("the clip \"" + clip->name() + "\" is also made by " + it->second);
            }
            lib.Add(std::move(clip));
        }
    }
    return lib;
}

const AudioLibrary& AudioLibrary::Content() {
    // Synthesis is done once per content root; tests with many worlds share the result.
    static std::mutex mutex;
    // Map entries do not move when another root is added, so references returned earlier stay
    // valid.
    static std::map<std::filesystem::path, AudioLibrary> loaded;
    std::lock_guard lock(mutex);
    const std::filesystem::path root = Content::Root();
    auto it = loaded.find(root);
    // Loading happens under the lock, so a second caller waits for it. If it throws, nothing is
    // stored and the next call loads again.
    if (it == loaded.end()) it = loaded.emplace(root, LoadFolder(root / "audio")).first;
    return it->second;
}

void AudioLibrary::RenderContentInBackground() {
    // The clips are rendered in the order they were listed; a clip played meanwhile is rendered
    // by whichever thread asks first, the other waits for it.
    struct Renderer {
        std::jthread thread;
    };
    // The library first, so that it outlives the thread at exit (statics end in reverse order).
    const AudioLibrary& lib = Content();
    static std::mutex mutex;
    static Renderer renderer;
    std::lock_guard lock(mutex);
    // A finished thread stays joinable until it is joined, so later calls return here too and only
    // one thread is started.
    if (renderer.thread.joinable()) return;
    renderer.thread = std::jthread([&lib](std::stop_token stop) {
        for (const auto& clip : lib.clips_) {
            // The jthread's destructor requests a stop and joins, so exit waits for at most the
            // clip being rendered.
            if (stop.stop_requested()) return;
            clip->data();
        }
    });
}

// ---- A world's clips ----------------------------------------------------------------------------

namespace {
struct WorldClips {
    AudioLibrary own;
};
}  // namespace

namespace AudioClips {

AudioClipRef Find(std::string_view name, World& world) {
    // A world's own clip hides a content clip of the same name.
    if (AudioClipRef c = world.Global<WorldClips>().own.Find(name)) return c;
    return AudioLibrary::Content().Find(name);
}

AudioClipRef Find(std::string_view name) { return Find(name, World::Current()); }

AudioClipRef Get(std::string_view name) {
    AudioClipRef c = Find(name);
    if (!c) throw GameError("No audio clip named: " + std::string(name));
    return c;
}

std::vector<std::string> Names(World& world) {
    std::vector<std::string> out = world.Global<WorldClips>().own.Names();
    // Hidden content names are left out: own clips a and b with content clips b and c list as a,
    // b, c.
    for (auto& n : AudioLibrary::Content().Names())
        if (std::find(out.begin(), out.end(), n) == out.end()) out.push_back(n);
    return out;
}

void Add(AudioClipRef clip, World& world) { world.Global<WorldClips>().own.Add(std::move(clip)); }

}  // namespace AudioClips

// ---- Fields -------------------------------------------------------------------------------------

void FieldCodec<AudioClipRef>::Load(const Json& j, AudioClipRef& v, LoadContext& c) {
    if (j.is_null()) {
        v = nullptr;
        return;
    }
    if (!j.is_string()) c.Fail("expected the name of an audio clip");
    const std::string name = j.get<std::string>();
    World* world = World::CurrentOrNull();
    // With no current world, only the content library is searched.
    v = world ? AudioClips::Find(name, *world) : AudioLibrary::Content().Find(name);
    if (!v) c.Fail("no audio clip named \"" + name + "\"");
}

Json FieldCodec<AudioClipRef>::Save(const AudioClipRef& v) { return v ? Json(v->name()) : Json(nullptr); }

}  // namespace Zelvo::Platform
