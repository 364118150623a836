#pragma once
// What an animation clip's "spriteEnabled" and "color" tracks drive on an object: the first
// component of the object that implements this interface (the sprite renderer does). Header only,
// so a renderer can implement it without linking the animation library.

#include "platform/core/Math.h"

namespace Zelvo::Platform {

class SpriteAnimationTarget {
public:
    virtual ~SpriteAnimationTarget() = default;
    virtual void SetAnimatedSpriteEnabled(bool on) = 0;
    virtual Color AnimatedSpriteColor() const = 0;
    virtual void SetAnimatedSpriteColor(const Color& color) = 0;
};

}  // namespace Zelvo::Platform
