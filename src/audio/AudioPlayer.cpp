/*
 * Plays short effects on a pool of audio sources owned by one player per world. The static calls
 * find that player, resolve a clip and start PlayRoutine, which waits out the delay, takes a
 * source, plays, and gives the source back after the clip's length. A looping play leaves its
 * routine early and keeps its source until StopLoop() returns it. Created() must have run first,
 * since it registers the player and maps the effects to clips. AudioAutoResume stands apart from
 * the pool and carries a source's position across a switch-off.
 */
#include "audio/AudioPlayer.h"

#include <algorithm>

namespace Zelvo::Core {

using namespace Platform;

ZELVO_REGISTER(AudioPlayer)
ZELVO_REGISTER(AudioAutoResume)

namespace {

// Kept as a global of the world, so each world has its own player. The handle yields null once
// that player is destroyed.
struct PlayerInstance {
    Handle<AudioPlayer> player;
};

std::string NameOf(EAudio audio) { return EnumTableFor<EAudio>().NameOf(static_cast<int64_t>(audio)); }

// The duration a play reports: the clip's length at that pitch, plus the delay. The pitch is the
// one the source will really use, so a pitch of 0 cannot report an endless sound.
float Duration(const AudioClip& clip, float delay, float pitch) {
    // A clip of 2 seconds at pitch 0.5 with a delay of 1 reports 2 / 0.5 + 1 = 5 seconds, provided
    // the limits allow that pitch. A negative delay counts as 0.
    pitch = std::clamp(pitch, AudioSource::kMinPitch, AudioSource::kMaxPitch);
    return (pitch == 1.0f ? clip.length() : clip.length() / pitch) + std::max(delay, 0.0f);
}

}  // namespace

void AudioPlayer::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("clips", clips);
    f("source", source);
}

AudioPlayer* AudioPlayer::instance() {
    World* w = World::CurrentOrNull();
    return w ? w->Global<PlayerInstance>().player.Get() : nullptr;
}

AudioPlayer* AudioPlayer::Validate() {
    AudioPlayer* p = instance();
    if (!p) Log::Error("No AudioPlayer instance!");
    return p;
}

void AudioPlayer::Created() {
    world().Global<PlayerInstance>().player.Reset(this);
    // The map is rebuilt from clips here only, so a later change to clips does not reach the
    // effects played by name.
    mappings_.clear();
    mappings_.reserve(clips.size());
    for (const auto& clip : clips) {
        // Empty entries in the content list are skipped without a message.
        if (!clip) continue;
        const int64_t* value = EnumTableFor<EAudio>().Find(clip->name(), true);
        if (!value) {
            Log::Error("Failed to find EAudio for clip: " + clip->name());
            continue;
        }
        const auto audio = static_cast<EAudio>(*value);
        auto [it, added] = mappings_.emplace(audio, clip);
        if (!added)  // a content fault: the first clip for an effect keeps it
            Log::Error("Failed to add clip for EAudio: " + clip->name() + " (" + NameOf(audio) +
                       " has the clip " + it->second->name() + ")");
    }
}

void AudioPlayer::Destroyed() {
    auto& inst = world().Global<PlayerInstance>().player;
    // A newer player may have registered itself since. Comparing identities keeps an older player,
    // destroyed late, from clearing the newer one's entry.
    if (inst.Identity() == LifeToken().get()) inst.Reset();
}

AudioClipRef AudioPlayer::ClipFor(EAudio audio) const {
    auto it = mappings_.find(audio);
    return it == mappings_.end() ? nullptr : it->second;
}

size_t AudioPlayer::LoopCount(const Object* owner) const {
    if (!owner) return 0;
    auto it = loops_.find(owner->LifeToken().get());
    return it == loops_.end() ? 0 : it->second.loops.size();
}

// ---- Plays --------------------------------------------------------------------------------------

float AudioPlayer::Play(EAudio audio, float delay, const Object* loopOwner, float pitch, float volume) {
    AudioPlayer* p = Validate();
    if (!p) return 0.0f;
    // The clip is looked up before the loop is registered, so an effect without a clip leaves no
    // entry behind in loops_.
    AudioClipRef clip = p->ClipFor(audio);
    if (!clip) {
        Log::Error("No audio for: " + NameOf(audio));
        return 0.0f;
    }
    std::shared_ptr<LoopMap> loop;
    if (loopOwner) {
        // Shared between the owner's list and the routine: the routine writes the source into it,
        // and StopLoop() reads it from there.
        loop = std::make_shared<LoopMap>();
        loop->audio = audio;
        // The key is the address of the owner's life token. Holding the token keeps that address
        // from being reused by another object while loops are listed under it.
        LoopOwner& owner = p->loops_[loopOwner->LifeToken().get()];
        if (!owner.token) owner.token = loopOwner->LifeToken();
        owner.loops.push_back(loop);
    }
    RoutineHandle routine = p->StartRoutine(p->PlayRoutine(clip, -1, delay, pitch, volume, loop, nullptr));
    if (loop) loop->routine = routine;
    return Duration(*clip, delay, pitch);
}

float AudioPlayer::Play(const AudioClipRef& clip, float delay, float pitch, float volume) {
    // A null clip returns before the player is looked up, so nothing is logged for it.
    if (!clip) return 0.0f;
    AudioPlayer* p = Validate();
    if (!p) return 0.0f;
    p->StartRoutine(p->PlayRoutine(clip, -1, delay, pitch, volume, nullptr, nullptr));
    return Duration(*clip, delay, pitch);
}

float AudioPlayer::Play(const AudioClipRef& clip, int& id, std::function<void()> onDone, float delay, float pitch,
                        float volume) {
    // Set first so that each early return below reports that nothing was started.
    id = -1;
    AudioPlayer* p = Validate();
    if (!p) return 0.0f;
    // Without a clip there is nothing to play and no length to wait for.
    if (!clip) return 0.0f;
    // Ids count up from 0, which keeps them apart from the -1 that PlayRoutine takes as having no
    // id.
    id = p->activeSourceIdCounter_++;
    p->StartRoutine(p->PlayRoutine(clip, id, delay, pitch, volume, nullptr, std::move(onDone)));
    return Duration(*clip, delay, pitch);
}

void AudioPlayer::Stop(int id) {
    AudioPlayer* p = instance();
    if (!p) {
        Log::Error("No AudioPlayer instance!");
        return;
    }
    auto it = p->activeSources_.find(id);
    if (it == p->activeSources_.end()) return;
    // The source keeps its place until the play's usual end; the next play sets its volume again.
    if (AudioSource* s = it->second.Get()) s->setVolume(0.0f);
}

void AudioPlayer::StopLoop(EAudio audio, const Object* loopOwner) {
    AudioPlayer* p = Validate();
    if (!p || !loopOwner) return;
    auto owner = p->loops_.find(loopOwner->LifeToken().get());
    if (owner == p->loops_.end()) return;
    auto& list = owner->second.loops;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& m) { return m->audio == audio; });
    if (it == list.end()) return;
    LoopMap& loop = **it;
    // A source means the loop has begun and its routine is over, so the source must be stopped and
    // returned to the pool here.
    if (AudioSource* s = loop.source.Get()) {
        s->Stop();
        p->RecycleSource(s);
    } else {
        loop.routine.Stop();  // still waiting out its delay: it never starts
    }
    // The loop reference points into this entry, so erasing comes last. An owner without loops is
    // then removed too, which releases its token.
    list.erase(it);
    if (list.empty()) p->loops_.erase(owner);
}

// This is the length at normal pitch and without any delay, unlike the duration that Play()
// returns.
float AudioPlayer::GetLength(EAudio audio) {
    AudioPlayer* p = Validate();
    if (!p) return 0.0f;
    AudioClipRef clip = p->ClipFor(audio);
    if (!clip) {
        Log::Error("No audio for: " + NameOf(audio));
        return 0.0f;
    }
    return clip->length();
}

// The arguments are taken by value because the routine goes on after its caller has returned;
// references could dangle across a wait.
Routine AudioPlayer::PlayRoutine(AudioClipRef clip, int id, float delay, float pitch, float volume,
                                 std::shared_ptr<LoopMap> loop, std::function<void()> onDone) {
    if (delay > 0.0f) co_await Seconds(delay);
    // Taken only after the delay, so a waiting play does not tie up a source.
    AudioSource* s = GetSource();
    s->setClip(clip);
    // Pooled sources still carry the settings of their last play, perhaps a volume of 0 from
    // Stop(), so clip, pitch, volume and loop are all set again.
    s->setPitch(pitch);
    s->setVolume(volume);
    s->setLoop(loop != nullptr);
    s->Play();
    // The source may be destroyed during the wait, so it is held by handle and checked again
    // before it is recycled.
    Handle<AudioSource> held(s);
    if (id >= 0) activeSources_[id] = held;
    if (!loop) {
        // The source is held for the clip's length at normal pitch.
        co_await Seconds(clip->length());
        if (AudioSource* back = held.Get()) RecycleSource(back);
    } else {
        loop->source = held;  // it goes on looping until StopLoop
    }
    // The id is removed and the source recycled before onDone runs, so a callback that starts
    // another sound finds the source idle, and a Stop() with the old id does nothing.
    if (id >= 0) activeSources_.erase(id);
    if (onDone) onDone();
}

AudioSource* AudioPlayer::GetSource() {
    // Sources leave at the front and return at the back, so the one that has been idle longest is
    // used first.
    while (!sources_.empty()) {
        Handle<AudioSource> h = sources_.front();
        sources_.pop_front();
        if (AudioSource* s = h.Get()) return s;  // a source destroyed by someone else is dropped
    }
    // A new copy of the template, beside it, with all its settings.
    AudioSource* tmpl = source.Get();
    Transform* parent = tmpl ? tmpl->transform().parent() : &transform();
    // The number is that of the copy being made: a template named Effect gives Effect (1), then
    // Effect (2).
    const std::string name = (tmpl ? tmpl->sceneObject().name : std::string("AudioSource")) + " (" +
                             std::to_string(created_ + 1) + ")";
    World& w = world();
    w.BeginBatch();
    SceneObject& obj = w.CreateObject(name, parent);
    AudioSource* copy = obj.AddComponent<AudioSource>();
    if (tmpl) {
        // Position and layer belong to the scene object and not to the audio source, so copying
        // the source's fields below would miss them.
        obj.transform().setLocalPosition(tmpl->transform().localPosition());
        obj.setLayer(tmpl->sceneObject().layer());
        const CloneMap none;
        Fields f = Fields::ForClone(tmpl, copy, none);
        copy->Describe(f);
    }
    // Set after the fields are copied, so the template's own values cannot override them.
    copy->setEnabled(true);
    copy->setPlayOnEnable(false);  // pooled sources play only when asked
    w.EndBatch();
    ++created_;
    return copy;
}

// Callers pass a source that has finished its play or was just stopped; its settings stay as they
// are until the next play.
void AudioPlayer::RecycleSource(AudioSource* s) { sources_.emplace_back(s); }

// ---- AudioAutoResume ----------------------------------------------------------------------------

void AudioAutoResume::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("audio", audio);
    f("time", time, 0.0f);
}

void AudioAutoResume::Created() { audio.Reset(GetComponent<AudioSource>()); }

void AudioAutoResume::EveryFrame() {
    // Read only while playing, so the position a stopped source reports cannot overwrite the
    // remembered one.
    if (AudioSource* s = audio.Get(); s && s->isPlaying()) time = s->time();
}

void AudioAutoResume::Enabled() {
    // Sets the position only; starting the sound is left to the source or another caller.
    if (AudioSource* s = audio.Get()) s->setTime(time);
}

}  // namespace Zelvo::Core
