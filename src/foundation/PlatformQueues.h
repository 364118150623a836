#pragma once
// Unique random queues of the platform's kinds that scene objects draw from: rigid bodies,
// particle systems and interface rectangles (whose scene objects are switched on when drawn), 2D
// colliders, sprites and interface images.
// Queues of audio clips and audio sources are in audio/AudioQueues.h.

#include "foundation/UniqueQueue.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/Physics.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Ui.h"

struct QueueRigidbody2D : UniqueQueueComponent<Zelvo::Platform::Rigidbody2D> {};
struct QueueParticleSystem : UniqueQueueComponent<Zelvo::Platform::ParticleSystem> {};
struct QueueCollider2D : UniqueQueueObject<Zelvo::Platform::Handle<Zelvo::Platform::Collider2D>> {};
struct QueueSprite : UniqueQueueObject<Zelvo::Platform::SpriteRef> {};
struct QueueRectTransform : UniqueQueueComponent<Zelvo::Platform::RectTransform> {};
struct QueueImage : UniqueQueueObject<Zelvo::Platform::Handle<Zelvo::Platform::UiImage>> {};

extern template class UniqueQueueBase<Zelvo::Platform::Handle<Zelvo::Platform::Rigidbody2D>>;
extern template class UniqueQueueBase<Zelvo::Platform::Handle<Zelvo::Platform::ParticleSystem>>;
extern template class UniqueQueueBase<Zelvo::Platform::Handle<Zelvo::Platform::Collider2D>>;
extern template class UniqueQueueBase<Zelvo::Platform::SpriteRef>;
extern template class UniqueQueueBase<Zelvo::Platform::Handle<Zelvo::Platform::RectTransform>>;
extern template class UniqueQueueBase<Zelvo::Platform::Handle<Zelvo::Platform::UiImage>>;
