/*
 * Loads particle systems from inline JSON into a test world, lets time pass and checks how many
 * particles live, where they are and who is told about them. The loader puts a system and a
 * listener on one object, so notifications can be read back from the listener. A test then emits
 * by hand or lets the rate and bursts run, steps the world and reads the particles. Ranges are
 * often given with equal ends, such as a lifetime of [5, 5], so that the outcome can be worked
 * out. Sixty frames make one second.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/Physics.h"

using namespace Zelvo::Testing;

namespace {

// Receives the system's notifications (it sits on the system's object).
class ParticleListener : public Behaviour, public ParticleTriggerReceiver, public ParticleCollisionReceiver {
public:
    std::vector<std::string> triggered;  // names of entered trigger objects, per notification
    std::vector<std::string> hit;
    // Counts particles, while `triggered` counts objects: three particles entering one area in the
    // same frame add 3 here but one name there.
    int enterCount = 0;
    void OnParticleTrigger(ParticleSystem&, const ParticleTriggerInfo& info) override {
        for (Collider2D* c : info.entered) triggered.push_back(c->sceneObject().name);
        enterCount += info.enterCount;
    }
    void OnParticleCollision(ParticleSystem&, SceneObject& object) override { hit.push_back(object.name); }
};
ZELVO_REGISTER(ParticleListener)

ParticleSystem& LoadSystem(TestWorld& w, const std::string& fields, const std::string& extra = "") {
    // `fields` is pasted in after a comma, so it must hold at least one member and no outer
    // braces. `extra` follows the Fx object inside the array and so has to begin with a comma
    // itself.
    w.Load(R"({"objects": [{"name": "Fx", "components": [{"type": "ParticleSystem", )" + fields +
           R"(}, {"type": "ParticleListener"}]})" + extra + "]}");
    return w.Get<ParticleSystem>("Fx");
}

}  // namespace

TEST(Particles, EmitAddsParticlesWithTheirOverrides) {
    TestWorld w;
    auto& ps = LoadSystem(w, R"("main": {"playOnEnable": false, "maxParticles": 8, "startLifetime": [5, 5],
                                          "startSize": [0.2, 0.4], "startColor": {"color": "#ff0000"}},
                                 "emission": {"rateOverTime": 0})");
    EXPECT_FALSE(ps.isPlaying());
    ps.Emit(3);
    EXPECT_EQ(ps.particleCount(), 3);
    for (const auto& p : ps.particles()) {
        EXPECT_GE(p.size, 0.2f);
        EXPECT_LE(p.size, 0.4f);
        EXPECT_EQ(p.color, Color(1, 0, 0, 1));
    }
    EmitParams params;
    params.position = Vec3(4, 5, 0);
    params.size = 0.75f;
    params.color = Color(0, 0, 1, 1);
    ps.Emit(params, 2);
    ASSERT_EQ(ps.particleCount(), 5);
    // New particles are appended, so the two with overrides sit at 3 and 4, behind the three from
    // the first call.
    for (int i = 3; i < 5; ++i) {
        EXPECT_EQ(ps.particles()[i].position, Vec3(4, 5, 0));
        EXPECT_FLOAT_EQ(ps.particles()[i].size, 0.75f);
        EXPECT_EQ(ps.particles()[i].color, Color(0, 0, 1, 1));
    }
    // Ten are asked for but only three fit: 5 + 3 = 8.
    ps.Emit(10);  // capped by maxParticles
    EXPECT_EQ(ps.particleCount(), 8);
    w.Step(2);  // emitted particles live and move even though the system is not playing
    EXPECT_EQ(ps.particleCount(), 8);
    ps.Clear();
    EXPECT_EQ(ps.particleCount(), 0);
}

TEST(Particles, RateBurstsAndTheDuration) {
    TestWorld w;
    auto& ps = LoadSystem(w, R"("main": {"duration": 1, "loop": false, "startLifetime": [0.5, 0.5]},
                                 "emission": {"rateOverTime": 30, "bursts": [{"time": 0, "count": 7}, {"time": 0.5, "count": 5}]})");
    EXPECT_TRUE(ps.isPlaying());
    w.Step(1);
    // After one frame the rate has earned 30 / 60 = 0.5 of a particle.
    EXPECT_EQ(ps.particleCount(), 7);  // the burst at 0, no whole particle from the rate yet
    w.Step(29);                        // 0.5 s: the second burst; the first is just short of its end
    // The rate gives 30 * 0.5 = 15 by now; one particle of slack covers rounding in the summed
    // frame times.
    EXPECT_NEAR(ps.particleCount(), 7 + 15 + 5, 1);
    EXPECT_TRUE(ps.isEmitting());
    w.Step(30);  // the duration is over: no more emission, the last particles still live
    EXPECT_FALSE(ps.isEmitting());
    EXPECT_TRUE(ps.isPlaying());
    const int left = ps.particleCount();
    EXPECT_GT(left, 0);
    // 31 frames are a little more than the lifetime of 0.5 s, so even the last particle emitted
    // has expired.
    w.Step(31);
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_FALSE(ps.isPlaying());  // ends by itself once the last particle is gone

    // Looping: the bursts come once per pass.
    ps.main.loop = true;
    ps.main.duration = 0.5f;
    // Ten seconds, so that no particle dies while the bursts are counted.
    ps.main.startLifetime = Vec2(10.0f);
    ps.emission.rateOverTime = 0.0f;
    ps.emission.bursts = {ParticleBurst{0.1f, 3}};
    ps.Play();
    // One second is two passes of 0.5 s, and each passes 0.1 s once: 2 * 3 = 6.
    w.Step(60);
    EXPECT_EQ(ps.particleCount(), 6);
}

TEST(Particles, SimulateAheadLeavesTheSystemPausedAtThatMoment) {
    TestWorld w;
    auto& ps = LoadSystem(w, R"("main": {"startLifetime": [5, 5], "startSpeed": [1, 1]},
                                 "emission": {"rateOverTime": 10})");
    w.Step(3);
    // Starts over from zero: the three frames already played are not added, so the time ends at
    // 2.0 and 10 * 2 = 20 particles are out.
    ps.Simulate(2.0f);
    EXPECT_NEAR(ps.particleCount(), 20, 1);
    EXPECT_TRUE(ps.isPaused());
    EXPECT_NEAR(ps.time(), 2.0f, 1e-3f);
    const auto frozen = ps.particles();
    w.Step(10);
    ASSERT_EQ(ps.particleCount(), static_cast<int>(frozen.size()));
    EXPECT_EQ(ps.particles()[0].position, frozen[0].position);
    ps.Play();  // resumes from there
    // Six frames are 0.1 s, which at 10 per second adds one particle to the 20.
    w.Step(6);
    EXPECT_NEAR(ps.particleCount(), 21, 1);
    EXPECT_TRUE(ps.isPlaying());

    // Stop ends the emission; the particles out live on. Stop with clear takes them too.
    ps.Stop();
    EXPECT_FALSE(ps.isEmitting());
    const int n = ps.particleCount();
    // The oldest particle is little more than 2 s old and lives for 5, so none may vanish here.
    w.Step(6);
    EXPECT_EQ(ps.particleCount(), n);
    ps.Stop(true);
    EXPECT_EQ(ps.particleCount(), 0);
}

TEST(Particles, GravityShapesAndSpeed) {
    TestWorld w;
    auto& ps = LoadSystem(w, R"("main": {"playOnEnable": false, "startLifetime": [10, 10], "startSpeed": [2, 2],
                                          "gravityModifier": 1, "simulationSpeed": 2},
                                 "shape": {"type": "Point", "spread": 0}, "emission": {"rateOverTime": 0})");
    ps.Emit(1);
    // Steps the world directly, to get a single long step instead of many frames. The velocity
    // becomes 2 - 4.905 = -2.905, and the position is then moved with that new velocity: -2.905 *
    // 0.5 = -1.4525.
    w.world.Step(0.25f);  // 0.5 s of simulation at speed 2
    const Particle& p = ps.particles()[0];
    EXPECT_NEAR(p.velocity.y, 2.0f - 9.81f * 0.5f, 1e-3f);
    EXPECT_NEAR(p.position.x, 0.0f, 1e-5f);
    EXPECT_NEAR(p.position.y, 2.0f * 0.5f - 9.81f * 0.5f * 0.5f, 1e-3f);  // explicit Euler, one step

    struct Case { const char* shape; float minR, maxR; };
    // The box reaches 1 to the side and 0.5 up, so its corner is sqrt(1.25), about 1.118, from the
    // centre.
    for (auto c : {Case{R"({"type": "Circle", "radius": 1, "emitFromEdge": true})", 1.0f, 1.0f},
                   Case{R"({"type": "Circle", "radius": 1})", 0.0f, 1.0f},
                   Case{R"({"type": "Box", "boxSize": [2, 1]})", 0.0f, 1.1181f}}) {
        SCOPED_TRACE(c.shape);
        TestWorld w2;
        w2.Load(R"({"name": "Fx", "transform": {"position": [3, 4, 0]}, "components": [{"type": "ParticleSystem",
                    "main": {"playOnEnable": false}, "shape": )" + std::string(c.shape) + "}]}");
        auto& s = w2.Get<ParticleSystem>("Fx");
        s.Emit(50);
        for (const auto& q : s.particles()) {
            // Measured from the object's place at (3, 4), which also shows that particle positions
            // are in world space here.
            const float r = glm::length(Vec2(q.position) - Vec2(3, 4));
            EXPECT_GE(r, c.minR - 1e-4f);
            EXPECT_LE(r, c.maxR + 1e-4f);
        }
    }
}

TEST(Particles, RandomStartColourComesFromTheGradientKeys) {
    TestWorld w;
    auto& ps = LoadSystem(w, R"("main": {"playOnEnable": false, "startColor": {"mode": "RandomFromGradient",
        "gradient": {"mode": "Fixed", "colorKeys": [{"color": "#ff0000", "time": 0.5}, {"color": "#00ff00", "time": 1}]}}})");
    ps.Emit(40);
    std::set<std::pair<float, float>> seen;
    for (const auto& p : ps.particles()) seen.insert({p.color.r, p.color.g});
    // Both key colours must turn up among the 40 and nothing else: a blend of red and green would
    // add a third pair.
    EXPECT_EQ(seen, (std::set<std::pair<float, float>>{{1.0f, 0.0f}, {0.0f, 1.0f}}));

    Gradient blend;
    blend.colorKeys = {{Color(0, 0, 0, 1), 0.0f}, {Color(1, 1, 1, 1), 1.0f}};
    blend.alphaKeys = {{1.0f, 0.0f}, {0.0f, 1.0f}};
    // Colour and alpha have key lists of their own: at 0.25 red has risen to 0.25 while alpha has
    // dropped to 0.75.
    EXPECT_NEAR(blend.Evaluate(0.25f).r, 0.25f, 1e-5f);
    EXPECT_NEAR(blend.Evaluate(0.25f).a, 0.75f, 1e-5f);
}

TEST(Particles, TriggerAndHitNotificationsReachTheSystemsObject) {
    TestWorld w;
    // Particles fly right from x = 0: through a trigger area at x = 2, into a wall at x = 4.
    auto& ps = LoadSystem(w, R"("main": {"playOnEnable": false, "startLifetime": [3, 3], "startSpeed": [4, 4]},
                                 "shape": {"type": "Point", "spread": 0, "rotation": -90},
                                 "trigger": {"enabled": true}, "collision": {"enabled": true})",
                          R"(, {"name": "Cup", "transform": {"position": [2, 0, 0]},
                                "components": [{"type": "BoxCollider2D", "isTrigger": true, "size": [0.5, 2]}]},
                             {"name": "Wall", "transform": {"position": [4, 0, 0]},
                                "components": [{"type": "BoxCollider2D", "size": [0.5, 4]}]})");
    auto& listener = w.Get<ParticleListener>("Fx");
    // All three start at the same point with the same speed, so they arrive together and share one
    // notification.
    ps.Emit(3);
    // After 0.25 s they are at x = 1, short of the area's left edge at 1.75.
    w.StepSeconds(0.25f);
    EXPECT_TRUE(listener.triggered.empty());
    w.StepSeconds(0.35f);  // x about 2.4: inside the trigger
    EXPECT_EQ(listener.triggered, std::vector<std::string>{"Cup"});  // once for the frame they entered
    EXPECT_EQ(listener.enterCount, 3);
    EXPECT_TRUE(listener.hit.empty());
    // After 1.1 s they would be at 4.4, past the wall's face at 3.75. With 3 s to live, it is the
    // wall that ends them and not their age.
    w.StepSeconds(0.5f);  // at the wall: hit once per object and frame, and they die
    EXPECT_EQ(listener.hit, std::vector<std::string>{"Wall"});
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_EQ(listener.triggered.size(), 1u);

    // Killed on entering a trigger.
    ps.trigger.killOnEnter = true;
    ps.Emit(2);
    w.StepSeconds(0.6f);
    EXPECT_EQ(ps.particleCount(), 0);
    // A particle killed on entering is still reported as entered, but it never gets as far as the
    // wall.
    EXPECT_EQ(listener.triggered.size(), 2u);
    EXPECT_EQ(listener.hit.size(), 1u);
}
