#pragma once
// Everything a behaviour needs from the platform core.

#include "platform/core/Behaviour.h"
#include "platform/core/Camera.h"
#include "platform/core/Errors.h"
#include "platform/core/Event.h"
#include "platform/core/Fields.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Random.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Types.h"
#include "platform/core/World.h"
