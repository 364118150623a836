// The cook on a small scene (the real cook template beside a bare pot): stirring in turn, yum and
// its deck, a serve request waiting for Yum to end; and a candle that moved does not toggle.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "TestWorld.h"
#include "platform/animation/Animator.h"
#include "platform/particles/ParticleSystem.h"
#include "venues/restaurant/Restaurant.h"

namespace Zelvo::Testing {
namespace {

using Game::CatRestaurant;
using Game::EPotIngredient;
using Game::Pot;

struct Cook {
    TestWorld w;
    CatRestaurant* cat = nullptr;
    Pot* pot = nullptr;
    explicit Cook(const std::string& catFields) {
        w.Load(R"({"objects": [
          {"name": "Pot", "id": "pot", "components": [{"type": "Pot"}]},
          {"template": "templates/cats/RestaurantCat.json", "components": [{"type": "CatRestaurant", "pot": {"ref": "pot"}, )" +
               catFields + R"(}]}]})");
        w.Step();
        cat = &w.Get<CatRestaurant>("RestaurantCat");
        pot = &w.Get<Pot>("Pot");
    }
    bool Plays(const char* state) { return w.Get<Animator>("RestaurantCat").GetCurrentStateInfo(0).IsName(state); }
    std::string State() {
        for (const char* s : {"Idle", "Stir1", "Stir2", "Stir3", "Stir4", "Yum", "Serve"})
            if (Plays(s)) return s;
        return "?";
    }
};

TEST(Cook, StirsEachWayOnceBeforeARepeatAtItsSpeedAndRestsAfter) {
    Cook c(R"("animationPlayDelay": [0.5, 0.5], "animationSpeeds": {"data": [2.0]}, "yumChance": {"data": [false]})");
    std::set<std::string> stirs;
    std::string last = "Idle";
    bool restedAtNormalSpeed = false;
    for (int frame = 0; frame < 60 * 12 && stirs.size() < 4; ++frame) {
        c.w.Step();
        const std::string now = c.State();
        if (!stirs.empty() && now == "Idle" && c.w.Get<Animator>("RestaurantCat").speed == 1.0f) restedAtNormalSpeed = true;
        if (now != last && now.rfind("Stir", 0) == 0) {
            EXPECT_TRUE(stirs.insert(now).second) << now << " again before the others";
            EXPECT_FLOAT_EQ(c.w.Get<Animator>("RestaurantCat").speed, 2.0f);
        }
        last = now;
    }
    EXPECT_EQ(stirs.size(), 4u);
    EXPECT_TRUE(restedAtNormalSpeed) << "back to normal speed between stirs";
    EXPECT_TRUE(c.w.log.Problems().empty()) << c.w.log.Problems().front();
}

// Yum draws from its deck only for ingredients it does not ignore, and a new deck starts after a
// yum. A serve asked for during Yum starts when Yum has ended; its events fill, then finish.
TEST(Cook, SaysYumNowAndThenAndServesOnlyAfterYum) {
    Cook c(R"("animationPlayDelay": [30, 30], "yumChance": {"data": [true, false]}, "yumIgnore": ["Sock"])");
    c.pot->AddIngredient(EPotIngredient::Sock);
    EXPECT_EQ(c.cat->yumChance.GetQueueSize(), 0) << "an ignored ingredient draws nothing";
    int yums = 0;
    for (int i = 0; i < 2 && !c.cat->isBusy; ++i) c.pot->AddIngredient(EPotIngredient::Tomato);
    yums += c.Plays("Yum");
    ASSERT_EQ(yums, 1) << "one of two draws says yum";
    EXPECT_TRUE(c.cat->isBusy);
    EXPECT_EQ(c.cat->yumChance.GetQueueSize(), 0) << "the deck starts over";

    bool filled = false, done = false;
    c.cat->PlayServeAnimation([&] { filled = true; }, [&] { done = true; });
    c.w.Step(5);
    EXPECT_TRUE(c.Plays("Yum")) << "the serve waits";
    for (int i = 0; i < 60 * 2 && !c.Plays("Serve"); ++i) c.w.Step();
    EXPECT_TRUE(c.Plays("Serve"));
    EXPECT_TRUE(c.cat->isBusy);
    for (int i = 0; i < 60 * 3 && !done; ++i) {
        c.w.Step();
        if (done) {
            EXPECT_TRUE(filled) << "filled before done";
        }
    }
    EXPECT_TRUE(filled && done);
    EXPECT_FALSE(c.cat->isBusy);
    EXPECT_TRUE(c.w.log.Problems().empty()) << c.w.log.Problems().front();
}

// A candle only toggles on a touch that ends where it began.
TEST(Candle, ToggleOnlyWhenNotMoved) {
    TestWorld w;
    w.Load(R"({"name": "Candle", "components": [{"type": "Candle", "lit": [{"ref": "flame"}], "smoke": {"ref": "smoke"}}],
      "children": [{"name": "Flame", "components": [{"type": "ParticleSystem", "id": "flame", "main": {"playOnEnable": false}}]},
                   {"name": "Smoke", "components": [{"type": "ParticleSystem", "id": "smoke", "main": {"playOnEnable": false, "loop": false}}]}]})");
    w.Step();
    auto& candle = w.Get<Game::Candle>("Candle");
    auto& smoke = w.Get<ParticleSystem>("Candle/Smoke");
    candle.OnTouchDown();
    candle.transform().setPosition(Vec3(0.2f, 0.0f, 0.0f));
    candle.OnTouchUp();
    EXPECT_FALSE(candle.IsLit()) << "moved 0.2: no toggle";
    candle.OnTouchDown();
    candle.OnTouchUp();
    EXPECT_TRUE(candle.IsLit());
    EXPECT_FALSE(smoke.isPlaying());
    candle.OnTouchDown();
    candle.OnTouchUp();
    EXPECT_FALSE(candle.IsLit());
    EXPECT_TRUE(smoke.isPlaying()) << "blown out, it smokes";
}

}  // namespace
}  // namespace Zelvo::Testing
