// The monkey's short pass on the street: random touches, the world checked after every frame
// (StreetMonkey.h). scripts/monkey runs the long soak.
//
// Seed 1 is where the monkey first met: an item left a hand still grabbed, a second finger's
// touch-up seating a seated character again on the other seat, a landing teddy below the floor
// band, an item touched before its attach to a hand; each has its own test as well.

#include <gtest/gtest.h>

#include "StreetMonkey.h"

using Zelvo::Testing::MonkeyOptions;
using Zelvo::Testing::RunStreetMonkey;

TEST(Monkey, ShortPassOnTheStreetBreaksNothing) {
    MonkeyOptions o;
    o.seed = 1;
    o.events = 12000;
    const auto r = RunStreetMonkey(o);
    EXPECT_TRUE(r.Clean()) << r.Summary();
}
