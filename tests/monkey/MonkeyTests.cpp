// The monkey's short pass on the street: random touches, the world checked after every frame
// (StreetMonkey.h). scripts/monkey runs the long soak.
//
// Seed 1 first met, within these events: an item left a hand still grabbed (event 98); a
// second finger's touch-up seating a seated character again on the other seat (event 3315);
// a landing teddy below the floor band (event 21602).

#include <gtest/gtest.h>

#include "StreetMonkey.h"

using Zelvo::Testing::MonkeyOptions;
using Zelvo::Testing::RunStreetMonkey;

TEST(Monkey, ShortPassOnTheStreetBreaksNothing) {
    MonkeyOptions o;
    o.seed = 1;
    o.events = 25000;
    // Characters covered by the crate or the bowl, which win touches by priority, are only noted
    // until picking follows what is drawn in front.
    o.noteCoveredCharacters = true;
    const auto r = RunStreetMonkey(o);
    EXPECT_TRUE(r.Clean()) << r.Summary();
    if (!r.notes.empty()) std::cout << "noted: " << r.Summary() << "\n";
}
