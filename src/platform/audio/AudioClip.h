#pragma once
// Audio clips: named, immutable mono sample data, and the library that finds them by name.
//
// Clips are shared (AudioClipRef) between the library, audio sources and behaviours. Content
// refers to a clip by its name: "clip": "DoorOpen". The game's clips are synthesised from the
// recipe files in content/audio (see Synth.h); tests and tools may add clips of their own to a
// world's library.

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Fields.h"

namespace Zelvo::Platform {

class World;

class AudioClip {
public:
    // `samples` are mono, in [-1, 1], at `frequency` samples per second.
    AudioClip(std::string name, std::vector<float> samples, int frequency);
    // A clip of `frames` samples that `render` makes the first time they are asked for (from any
    // thread, once): the synthesiser's clips cost nothing until they are played.
    AudioClip(std::string name, size_t frames, int frequency, std::function<std::vector<float>()> render);

    static std::shared_ptr<const AudioClip> Create(std::string name, std::vector<float> samples,
                                                   int frequency = 44100);
    // A sine tone of `hz` lasting `seconds`, at amplitude 0.5.
    static std::shared_ptr<const AudioClip> Tone(std::string name, float seconds, float hz,
                                                 int frequency = 44100);

    const std::string& name() const { return name_; }
    // Seconds at normal pitch.
    float length() const { return static_cast<float>(frames_) / static_cast<float>(frequency_); }
    // Number of sample frames.
    int samples() const { return static_cast<int>(frames_); }
    int frequency() const { return frequency_; }
    int channels() const { return 1; }
    // The samples (made now when the clip is rendered on demand and nobody asked before).
    std::span<const float> data() const;
    // Whether the samples exist yet.
    bool IsRendered() const;

private:
    std::string name_;
    size_t frames_;
    int frequency_;
    mutable std::vector<float> samples_;
    mutable std::function<std::vector<float>()> render_;  // cleared once rendered
    mutable std::once_flag rendered_;
};

using AudioClipRef = std::shared_ptr<const AudioClip>;

// A set of clips by exact name.
class AudioLibrary {
public:
    // Adds or replaces the clip of that name.
    void Add(AudioClipRef clip);
    AudioClipRef Find(std::string_view name) const;  // null when there is none
    // Names in the order the clips were first added.
    std::vector<std::string> Names() const;
    size_t Size() const { return clips_.size(); }

    // Every recipe file (*.json) in `folder`, in name order; a clip name given twice, in one file
    // or in two, is a ContentError. A missing folder gives an empty library; one that cannot be
    // read is a ContentError.
    static AudioLibrary LoadFolder(const std::filesystem::path& folder);
    // The clips synthesised from <content root>/audio, made once per content root and shared.
    // Their samples are rendered when first played.
    static const AudioLibrary& Content();
    // Renders every clip of the content library on a thread of its own, so that the first time
    // each is played costs nothing (window mode, once there is a sound device). Does nothing when
    // it runs already; ends at exit.
    static void RenderContentInBackground();

private:
    std::vector<AudioClipRef> clips_;
};

// The clips a world's content and code can use: those added to the world first, then the
// content library.
namespace AudioClips {
// Null when no clip has that name. The content library is loaded on first use, and its
// ContentError (naming the recipe file and place) reaches the caller.
AudioClipRef Find(std::string_view name, World& world);
AudioClipRef Find(std::string_view name);  // in the current world
// Like Find; a missing clip is a GameError "No audio clip named: <name>".
AudioClipRef Get(std::string_view name);
std::vector<std::string> Names(World& world);
void Add(AudioClipRef clip, World& world);
}  // namespace AudioClips

// Clip fields in content: the clip's name, or null for none.
template <>
struct FieldCodec<AudioClipRef> : PlainCodec<AudioClipRef> {
    static void Load(const Json& j, AudioClipRef& v, LoadContext& c);
    static Json Save(const AudioClipRef& v);
};

}  // namespace Zelvo::Platform
