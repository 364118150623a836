#include <gtest/gtest.h>

#include "characters/Character.h"
#include "support/TestWorld.h"
