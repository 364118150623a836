#pragma once
// The audio system of a world: the device behind every audio source, and the master volume.
//
// Devices:
//   Default   the system's sound output (window mode). When it cannot be opened (no sound
//             card) the system falls back to Silent and says so in the log.
//   Silent    no output at all; sources still keep time, so the game behaves the same.
//   Loopback  no output; the caller renders exactly the samples it wants with Render() (tests).
// A world gets its audio system the first time a source plays, with the device kind set by
// SetDeviceForNewWorlds (Silent unless the executable asks for Default); window mode makes it at
// start, so that no touch waits for a device. Install one before the first frame when a world
// needs another kind. With a real output the content's clips are rendered in the background.

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/World.h"

namespace Zelvo::Platform {

class AudioSource;

enum class AudioDevice { Default, Silent, Loopback };

class AudioSystem final : public WorldService {
public:
    struct Options {
        AudioDevice device = AudioDevice::Silent;
        int frequency = 44100;  // Loopback: samples per second rendered
        int channels = 1;       // Loopback: 1 (mono) or 2 (interleaved stereo)
    };

    explicit AudioSystem(World& world, const Options& options);
    ~AudioSystem() override;

    // The world's system; made with SetDeviceForNewWorlds' kind when it has none yet.
    static AudioSystem& Of(World& world);
    static AudioSystem* Find(World& world);
    // Adds a system with these options; a GameError when the world has one already.
    static AudioSystem& Install(World& world, const Options& options);
    static void SetDeviceForNewWorlds(AudioDevice device);

    // The device in use (Silent when the default device could not be opened).
    AudioDevice device() const { return device_; }
    int frequency() const { return options_.frequency; }
    int channels() const { return options_.channels; }

    float masterVolume() const { return masterVolume_; }
    void setMasterVolume(float volume);

    // Loopback only: mixes the next `frames` sample frames of every playing source (floats,
    // channels interleaved). Rendering does not move game time; step the world for that.
    std::vector<float> Render(int frames);

    // Sources that have been played at least once and still exist.
    size_t SourceCount() const { return voices_.size(); }

    void Animate(float dt) override;
    void ComponentDestroyed(Component& component) override;

private:
    friend class AudioSource;
    struct Voice {
        unsigned source = 0;                // the device's source; 0 for none
        const AudioClip* buffered = nullptr;  // the clip attached to it
    };
    struct Device;
    void Join(AudioSource& source);
    void Forget(AudioSource& source);
    // Mirrors the source's settings and state on the device; `seek` moves the device's position
    // to the source's.
    void Push(AudioSource& source, bool seek);
    unsigned BufferFor(const AudioClipRef& clip);

    World& world_;
    Options options_;
    AudioDevice device_ = AudioDevice::Silent;
    float masterVolume_ = 1.0f;
    std::unique_ptr<Device> al_;  // null for Silent
    std::unordered_map<AudioSource*, Voice> voices_;
};

}  // namespace Zelvo::Platform
