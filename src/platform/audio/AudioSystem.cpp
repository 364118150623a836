/*
 * Sources decide what should be heard, and this system mirrors it on an OpenAL device, if there is
 * one. A source joins on its first start, and from then on Push() copies its settings and state to
 * a device source made on demand, with one buffer per clip shared between sources. Animate()
 * refreshes the joined sources, which starts delays that have run out and stops clips that have
 * ended. Without a device al_ is null and Push() returns at once, while the sources still keep
 * time. OpenAL works on one current context, so methods make their own current before calling it.
 */
#include "platform/audio/AudioSystem.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "platform/audio/AudioSource.h"
#include "platform/core/Errors.h"
#include "platform/core/Log.h"

namespace Zelvo::Platform {

namespace {

// Read by Of() when it creates a system; systems that exist already and those made by Install() do
// not look at it.
AudioDevice g_deviceForNewWorlds = AudioDevice::Silent;

// ALSA's error handler type: file, line, function, error number, printf format and arguments.
using AlsaErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// Without a sound card the libraries behind the default device write their complaints straight
// to the terminal (OpenAL Soft its own, ALSA's through its error handler); the game says once, in
// its log, that sound is silent. A log level set by the user is kept.
void QuietSoundLibraries() {
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    // OpenAL Soft opens ALSA itself; the library stays loaded so that this handler is the one it
    // finds. Without ALSA there is nothing to quiet.
    static void* alsa = dlopen("libasound.so.2", RTLD_LAZY);
    if (!alsa) return;
    using SetHandler = int (*)(AlsaErrorHandler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(&IgnoreAlsaError);
}
// OpenAL calls act on the current context; each system makes its own current before using it.
ALCcontext* g_currentContext = nullptr;

}  // namespace

// Owns the OpenAL device, its context and the clip buffers. Either handle may be null, so a setup
// that fails halfway is still cleaned up by the destructor.
struct AudioSystem::Device {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
    struct Buffer {
        AudioClipRef clip;  // kept alive while the device holds its samples
        ALuint name = 0;
    };
    // Keyed by the clip's address. The reference held in each entry keeps that address from being
    // reused by another clip while its buffer exists.
    std::unordered_map<const AudioClip*, Buffer> buffers;

    void MakeCurrent() {
        if (g_currentContext != context) {
            alcMakeContextCurrent(context);
            g_currentContext = context;
        }
    }

    // Buffers need a current context to be deleted, and the context has to go before its device is
    // closed. Clearing g_currentContext keeps a later context at the same address from being taken
    // for the current one.
    ~Device() {
        if (context) {
            MakeCurrent();
            for (auto& [clip, b] : buffers) alDeleteBuffers(1, &b.name);
            alcMakeContextCurrent(nullptr);
            g_currentContext = nullptr;
            alcDestroyContext(context);
        }
        if (device) alcCloseDevice(device);
    }
};

// The options are checked for every kind of device, even Silent. al_ and device_ are set only
// after everything has opened, so an early return leaves a Silent system, and a throw or return
// releases what dev has opened.
AudioSystem::AudioSystem(World& world, const Options& options) : world_(world), options_(options) {
    if (options_.channels != 1 && options_.channels != 2) throw GameError("An audio device has 1 or 2 channels");
    if (options_.frequency < 8000 || options_.frequency > 192000) throw GameError("Audio frequency out of range");
    auto dev = std::make_unique<Device>();
    switch (options.device) {
        case AudioDevice::Silent: return;
        case AudioDevice::Default: {
            QuietSoundLibraries();
            dev->device = alcOpenDevice(nullptr);
            if (dev->device) dev->context = alcCreateContext(dev->device, nullptr);
            // Covers both failures: when the device did not open, the context was never created.
            if (!dev->context) {
                Log::Info("No sound device could be opened; sound is silent");
                return;  // Silent: sources keep time without output
            }
            break;
        }
        case AudioDevice::Loopback: {
            // The loopback functions are an extension, so they are looked up at run time; no
            // device exists yet, hence the null.
            auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
            dev->renderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
            if (!open || !dev->renderSamples) throw GameError("The OpenAL library has no loopback device");
            dev->device = open(nullptr);
            if (!dev->device) throw GameError("The OpenAL loopback device could not be opened");
            const ALCint channels = options_.channels == 1 ? ALC_MONO_SOFT : ALC_STEREO_SOFT;
            // Pairs of attribute and value, ended by 0. HRTF is off so that no head filtering
            // alters the rendered samples.
            const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT, channels, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                                    ALC_FREQUENCY, options_.frequency, ALC_HRTF_SOFT, ALC_FALSE, 0};
            dev->context = alcCreateContext(dev->device, attrs);
            if (!dev->context) throw GameError("The OpenAL loopback device has no context for this format");
            break;
        }
    }
    al_ = std::move(dev);
    device_ = options.device;
    al_->MakeCurrent();
    alListenerf(AL_GAIN, masterVolume_);
    // With a real output the game's sounds are made ready meanwhile, so none waits when played.
    if (device_ == AudioDevice::Default) AudioLibrary::RenderContentInBackground();
}

// Sources may outlive the system, so their back pointers are cleared here. Device sources are
// deleted now, before al_ is destroyed, because OpenAL does not delete a buffer that is still
// attached to a source.
AudioSystem::~AudioSystem() {
    for (auto& [source, voice] : voices_) {
        source->system_ = nullptr;
        if (al_ && voice.source) {
            al_->MakeCurrent();
            alDeleteSources(1, &voice.source);
        }
    }
    voices_.clear();
}

AudioSystem* AudioSystem::Find(World& world) { return world.FindService<AudioSystem>(); }

// Creates a system if there is none, after which Install() throws; a world that needs its own
// options must call Install() first.
AudioSystem& AudioSystem::Of(World& world) {
    if (AudioSystem* s = Find(world)) return *s;
    Options o;
    o.device = g_deviceForNewWorlds;
    return world.AddService(std::make_unique<AudioSystem>(world, o));
}

AudioSystem& AudioSystem::Install(World& world, const Options& options) {
    if (Find(world)) throw GameError("The world has an audio system already");
    return world.AddService(std::make_unique<AudioSystem>(world, options));
}

void AudioSystem::SetDeviceForNewWorlds(AudioDevice device) { g_deviceForNewWorlds = device; }

void AudioSystem::setMasterVolume(float volume) {
    // A volume that is not finite becomes 0. The value is kept without a device too, so
    // masterVolume() reads back what was set.
    masterVolume_ = std::clamp(std::isfinite(volume) ? volume : 0.0f, 0.0f, 1.0f);
    if (al_) {
        al_->MakeCurrent();
        alListenerf(AL_GAIN, masterVolume_);
    }
}

std::vector<float> AudioSystem::Render(int frames) {
    if (device_ != AudioDevice::Loopback || !al_) throw GameError("Only a loopback audio device renders on request");
    // The size is in floats while the device counts frames: 441 stereo frames need 882 floats.
    // Zero or negative frames give an empty result.
    std::vector<float> out(static_cast<size_t>(std::max(frames, 0)) * options_.channels);
    if (frames > 0) {
        al_->MakeCurrent();
        al_->renderSamples(al_->device, out.data(), frames);
    }
    return out;
}

// Only makes the entry, and keeps one that is there; the device source follows in Push().
void AudioSystem::Join(AudioSource& source) { voices_.try_emplace(&source); }

void AudioSystem::Forget(AudioSource& source) {
    auto it = voices_.find(&source);
    if (it == voices_.end()) return;
    if (al_ && it->second.source) {
        al_->MakeCurrent();
        alSourceStop(it->second.source);
        alDeleteSources(1, &it->second.source);
    }
    // Keeps the source's destructor from calling back here.
    source.system_ = nullptr;
    voices_.erase(it);
}

// Returns the clip's buffer, filling it on first use; data() may have to render the samples then.
// On failure it returns 0 and stores nothing, so a later Push() can try again.
unsigned AudioSystem::BufferFor(const AudioClipRef& clip) {
    auto it = al_->buffers.find(clip.get());
    if (it != al_->buffers.end()) return it->second.name;
    std::vector<int16_t> pcm(clip->data().size());
    std::transform(clip->data().begin(), clip->data().end(), pcm.begin(), [](float s) {
        // Scales to 16 bits: 0.5 becomes 16384, and 1.2 is clamped to 32767 where it would
        // otherwise overflow.
        return static_cast<int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
    });
    ALuint name = 0;
    alGenBuffers(1, &name);
    if (alGetError() != AL_NO_ERROR) return 0;
    alBufferData(name, AL_FORMAT_MONO16, pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(int16_t)),
                 clip->frequency());
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &name);
        return 0;
    }
    // OpenAL has its own copy of the samples by now, so pcm can go.
    al_->buffers.emplace(clip.get(), Device::Buffer{clip, name});
    return name;
}

void AudioSystem::Push(AudioSource& s, bool seek) {
    if (!al_) return;
    auto it = voices_.find(&s);
    if (it == voices_.end()) return;
    Voice& v = it->second;
    al_->MakeCurrent();
    if (!v.source) {
        // Clears any older error, so that the check below speaks for alGenSources alone.
        alGetError();
        alGenSources(1, &v.source);
        if (alGetError() != AL_NO_ERROR) {  // out of device sources: this one keeps time silently
            v.source = 0;
            return;
        }
        // Sounds are not placed in space: every source plays at the listener.
        alSourcei(v.source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(v.source, AL_POSITION, 0.0f, 0.0f, 0.0f);
        alSourcef(v.source, AL_ROLLOFF_FACTOR, 0.0f);
    }
    const ALuint src = v.source;
    if (v.buffered != s.clip_.get()) {
        // OpenAL refuses to change the buffer of a source that is playing or paused. The old
        // offset means nothing in another clip, so a seek is forced below.
        alSourceStop(src);
        const ALuint buffer = s.clip_ ? BufferFor(s.clip_) : 0;
        alSourcei(src, AL_BUFFER, static_cast<ALint>(buffer));
        v.buffered = buffer ? s.clip_.get() : nullptr;
        seek = true;
    }
    alSourcef(src, AL_GAIN, s.volume_);
    alSourcef(src, AL_PITCH, s.pitch_);
    alSourcei(src, AL_LOOPING, s.loop_ ? AL_TRUE : AL_FALSE);

    ALint state = AL_STOPPED;
    // The device runs on its own clock and may have reached the clip's end at another moment than
    // game time did, so its state is asked for, not assumed.
    alGetSourcei(src, AL_SOURCE_STATE, &state);
    using State = AudioSource::State;
    switch (s.state_) {
        case State::Playing:
            if (!v.buffered) break;
            // A device source already playing is left to run when only volume, pitch or loop
            // changed; restarting it would be audible.
            if (seek || state != AL_PLAYING) {
                if (seek || state == AL_STOPPED || state == AL_INITIAL) {
                    alSourceStop(src);
                    // Evaluated now, so a device source started late joins at the current game
                    // position, not at the anchor.
                    alSourcef(src, AL_SEC_OFFSET, static_cast<float>(s.Evaluate(s.Clock()).position));
                }
                alSourcePlay(src);
            }
            break;
        case State::Paused:
            if (state == AL_PLAYING) alSourcePause(src);
            break;
        case State::Stopped:
        // A waiting source is silent on the device. The delay runs in game time, and Refresh()
        // pushes a seek when it is over.
        case State::Scheduled:
            if (state == AL_PLAYING || state == AL_PAUSED) alSourceStop(src);
            break;
    }
}

void AudioSystem::Animate(float) {
    // Delays that have run out start, clips that have played out stop.
    for (auto& [source, voice] : voices_) source->Refresh();
}

void AudioSystem::ComponentDestroyed(Component& component) {
    // Other components are ignored, and Forget() returns early for a source that never joined.
    if (auto* s = dynamic_cast<AudioSource*>(&component)) Forget(*s);
}

}  // namespace Zelvo::Platform
