#pragma once
// Unique random queues of audio clips and of audio sources.

#include "foundation/UniqueQueue.h"
#include "platform/audio/AudioSource.h"

struct QueueAudioClip : UniqueQueueObject<Zelvo::Platform::AudioClipRef> {};
struct QueueAudio : UniqueQueueComponent<Zelvo::Platform::AudioSource> {};

extern template class UniqueQueueBase<Zelvo::Platform::AudioClipRef>;
extern template class UniqueQueueBase<Zelvo::Platform::Handle<Zelvo::Platform::AudioSource>>;
