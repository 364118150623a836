#pragma once
// Easing curves by the names content uses ("Linear", "InOutSine", "OutBack", ...).

#include "platform/core/Types.h"

namespace Zelvo::Platform {

// `Unset` is the curve a tween gets when none is chosen: OutQuad.
ZELVO_ENUM(Ease, int,
           Unset, Linear,
           InSine, OutSine, InOutSine,
           InQuad, OutQuad, InOutQuad,
           InCubic, OutCubic, InOutCubic,
           InQuart, OutQuart, InOutQuart,
           InQuint, OutQuint, InOutQuint,
           InExpo, OutExpo, InOutExpo,
           InCirc, OutCirc, InOutCirc,
           InElastic, OutElastic, InOutElastic,
           InBack, OutBack, InOutBack,
           InBounce, OutBounce, InOutBounce)

// The eased progress for a linear progress `t` in [0, 1] (clamped): 0 at 0 and 1 at 1; back and
// elastic curves overshoot in between.
float EaseValue(Ease ease, float t);

}  // namespace Zelvo::Platform
