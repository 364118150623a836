/*
 * Holds the explicit instantiations that the header declares extern, so other files including it
 * need not instantiate these bases; the two lists must match.
 */
#include "foundation/PlatformQueues.h"

template class UniqueQueueBase<Zelvo::Platform::Handle<Zelvo::Platform::Rigidbody2D>>;
template class UniqueQueueBase<Zelvo::Platform::Handle<Zelvo::Platform::ParticleSystem>>;
template class UniqueQueueBase<Zelvo::Platform::Handle<Zelvo::Platform::Collider2D>>;
template class UniqueQueueBase<Zelvo::Platform::SpriteRef>;
template class UniqueQueueBase<Zelvo::Platform::Handle<Zelvo::Platform::RectTransform>>;
template class UniqueQueueBase<Zelvo::Platform::Handle<Zelvo::Platform::UiImage>>;
