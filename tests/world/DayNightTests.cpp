// Day and night: the button's sky, icons, music and ambience cross-fade; street lights coming on
// group by group and going out at once; clouds made at their start nodes, drifting and wrapping,
// with their night look.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestWorld.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Sprite.h"
#include "sprites/SpriteHelpers.h"
#include "world/DayNight.h"

namespace Zelvo::Testing {
namespace {

using Game::DayNight;
using Game::DayNightLights;
using Game::Weather;

// A camera, the button with its two icons and its five sources (each with a looping clip; the
// ambience loops start silent, as they do on the street).
struct SkyWorld {
    TestWorld w;
    DayNight* button = nullptr;
    // Each value the button's changeEvent passed on, in order, with true for day. The listener is
    // added after the load, so in the tests this holds what the touches caused.
    std::vector<bool> changes;
    SkyWorld() {
        // The clip is added before the scene is loaded, because the sources in the scene refer to
        // it by the name "Loop".
        AudioClips::Add(AudioClip::Tone("Loop", 2.0f, 440, 8000), w.world);
        std::string sources;
        // Builds one JSON object per source, with a comma before each but the first. A name
        // containing "Amb" gets volume 0, the others 1.
        for (const char* s : {"Change", "Day", "Night", "DayAmb", "NightAmb"})
            sources += std::string(sources.empty() ? "" : ",") + R"({"name": ")" + s + R"(", "id": ")" + s +
                       R"(", "components": [{"type": "AudioSource", "clip": "Loop", "loop": true, "volume": )" +
                       (std::string(s).find("Amb") != std::string::npos ? "0" : "1") + "}]}";
        w.Load(R"({"objects": [
            {"name": "Camera", "transform": {"position": [0, 0, -10]}, "components": [{"type": "Camera"}]},
            {"name": "Sun", "id": "sunIcon"}, {"name": "Moon", "id": "moonIcon", "active": false},
            {"name": "Sounds", "children": [)" + sources + R"(]},
            {"name": "Button", "components": [{"type": "DayNight", "dayIcon": {"ref": "sunIcon"}, "nightIcon": {"ref": "moonIcon"},
                "dayColor": "#a9def9", "nightColor": "#1b2a4a",
                "audioChange": {"ref": "Change"}, "audioDay": {"ref": "Day"}, "audioNight": {"ref": "Night"},
                "audioDayAmb": {"ref": "DayAmb"}, "audioNightAmb": {"ref": "NightAmb"}}]}]})");
        button = &w.Get<DayNight>("Button");
        // The lambda keeps this pointer, so a SkyWorld has to stay at its address for as long as
        // the button can raise the event.
        button->changeEvent.AddListener([this](bool day) { changes.push_back(day); });
    }
    AudioSource& Source(const std::string& name) { return w.Get<AudioSource>("Sounds/" + name); }
};

}  // namespace

TEST(DayNight, NightFallsWithItsIconSkyMusicAndAnAmbienceCrossFade) {
    SkyWorld s;
    EXPECT_TRUE(DayNight::isDay());
    s.w.StepSeconds(0.7f);
    EXPECT_TRUE(s.Source("DayAmb").isPlaying()) << "the day ambience fades in at the start";
    EXPECT_NEAR(s.Source("DayAmb").volume(), 1.0f, 1e-4f);
    // Started by hand so that the later check means something: a looping clip does not end by
    // itself, so if it is silent after the touch, the touch stopped it.
    s.Source("Day").Play();

    s.button->OnTouchDown();
    EXPECT_FALSE(DayNight::isDay());
    EXPECT_EQ(s.changes, std::vector<bool>{false});
    EXPECT_TRUE(s.w.Object("Moon").activeSelf());
    EXPECT_FALSE(s.w.Object("Sun").activeSelf());
    EXPECT_EQ(Camera::Main()->backgroundColor, Color(0x1b / 255.0f, 0x2a / 255.0f, 0x4a / 255.0f, 1.0f));
    EXPECT_TRUE(s.Source("Change").isPlaying());
    EXPECT_TRUE(s.Source("Night").isPlaying());
    EXPECT_FALSE(s.Source("Day").isPlaying());

    // A volume of -1 stands for "not playing". This tells a source that has not started from one
    // that plays at volume 0 at the beginning of its fade.
    std::vector<std::pair<float, float>> night;  // (time since the touch, night ambience volume)
    const double touched = s.w.world.time().time;
    bool daySilentBy = false;
    while (s.w.world.time().time - touched < 1.2) {
        s.w.Step();
        const float t = static_cast<float>(s.w.world.time().time - touched);
        // The one and a half frames are slack for the frame grid at 60 steps a second: 0.25 +
        // 0.025, so frames before 0.275 s are not looked at.
        if (t >= 0.25f + 1.5f / 60 && !s.Source("DayAmb").isPlaying()) daySilentBy = true;
        night.emplace_back(t, s.Source("NightAmb").isPlaying() ? s.Source("NightAmb").volume() : -1.0f);
    }
    EXPECT_TRUE(daySilentBy) << "the day ambience is gone a quarter of a second after the touch";
    // The fade-in is expected to run from 0.5 s to 1 s after the touch. Frames from 0.49 to 0.52 s
    // and from 0.98 to 1.05 s are left unchecked, since a step near either end may fall on either
    // side of it.
    for (auto [t, v] : night) {
        if (t < 0.49f) {
            EXPECT_LT(v, 0.0f) << "not started yet at " << t;
        }
        if (t > 0.52f && t < 0.98f) {
            EXPECT_GT(v, 0.0f) << t;
            EXPECT_LT(v, 1.0f) << t;
        }
        if (t > 1.05f) {
            EXPECT_NEAR(v, 1.0f, 1e-4f) << t;
        }
    }

    s.button->OnTouchDown();  // and day again
    EXPECT_TRUE(DayNight::isDay());
    EXPECT_TRUE(s.Source("Day").isPlaying());
    EXPECT_FALSE(s.Source("Night").isPlaying());
    // The extra parentheses are needed: the preprocessor does not treat braces as grouping, so the
    // comma in the list would split the macro's argument.
    EXPECT_EQ(s.changes, (std::vector<bool>{false, true}));
}

TEST(DayNight, QuickSecondTouchDoesNotLeaveTheNightAmbiencePlayingByDay) {
    SkyWorld s;
    s.w.StepSeconds(0.7f);
    s.button->OnTouchDown();
    s.w.StepSeconds(0.1f);  // the night ambience is still waiting to fade in
    s.button->OnTouchDown();
    // Long enough to pass the moments when the night fade-in of the first touch would have begun
    // (0.4 s from here) and ended (0.9 s from here).
    s.w.StepSeconds(2.0f);
    EXPECT_TRUE(DayNight::isDay());
    EXPECT_FALSE(s.Source("NightAmb").isPlaying());
    EXPECT_TRUE(s.Source("DayAmb").isPlaying());
    EXPECT_NEAR(s.Source("DayAmb").volume(), 1.0f, 1e-4f);
}

TEST(DayNight, AFadeOutOfASilentSourceDoesNothing) {
    SkyWorld s;
    AudioSource& quiet = s.Source("NightAmb");
    // The scene gives this source volume 0, which a fade to silence would leave unchanged. At 0.6
    // a fade that ran after all would show in the volume.
    quiet.setVolume(0.6f);
    s.button->Fade(&quiet, 0.0f, 0.0f, 0.5f);
    s.w.StepSeconds(1.0f);
    EXPECT_FALSE(quiet.isPlaying());
    EXPECT_FLOAT_EQ(quiet.volume(), 0.6f);
}

TEST(DayNightLights, NightLightsGroupByGroupDayPutsThemOutAtOnceAndAPlaceEnabledAtNightShowsThemOn) {
    SkyWorld s;
    s.w.Load(R"({"objects": [{"name": "Place", "components": [{"type": "DayNightLights", "groups": [
            {"delay": 0, "items": [{"obj": {"ref": "a1"}, "delay": 0.2}, {"obj": {"ref": "a2"}, "delay": 0.2},
                                   {"obj": {"ref": "a3"}, "delay": 0.2}]},
            {"delay": 1, "items": [{"obj": {"ref": "b1"}, "delay": 0.2}, {"obj": {"ref": "b2"}, "delay": 0.2}]}]}],
        "children": [{"name": "A1", "id": "a1"}, {"name": "A2", "id": "a2"}, {"name": "A3", "id": "a3"},
                     {"name": "B1", "id": "b1"}, {"name": "B2", "id": "b2"}]}]})");
    auto& lights = s.w.Get<DayNightLights>("Place");
    // The test itself passes the button's event on to the lights, so each touch below reaches them
    // through this listener.
    s.button->changeEvent.AddListener([&](bool day) { lights.OnDayNightChange(day); });
    const std::vector<std::string> names{"A1", "A2", "A3", "B1", "B2"};
    // The scene does not mark the lights inactive and no event has been raised yet, so the
    // component has put them out by itself during the load.
    for (const auto& n : names) EXPECT_FALSE(s.w.Object("Place/" + n).activeSelf()) << "off by day: " << n;

    s.w.Step();
    s.button->OnTouchDown();
    const double night = s.w.world.time().time;
    std::vector<float> cameOn(names.size(), -1.0f);
    while (s.w.world.time().time - night < 2.0) {
        // Looks before stepping, so a light that comes on within the touch itself is recorded at
        // 0. Only the first sighting counts, as -1 means not seen yet.
        for (size_t i = 0; i < names.size(); ++i)
            if (cameOn[i] < 0 && s.w.Object("Place/" + names[i]).activeSelf())
                cameOn[i] = static_cast<float>(s.w.world.time().time - night);
        s.w.Step();
    }
    // Group delay plus 0.2 for each item before it in the group: A3 at 0 + 2 * 0.2 = 0.4, B2 at 1
    // + 0.2 = 1.2. The first item does not wait for its own delay, and the second group does not
    // wait for the first to finish.
    const float expected[] = {0.0f, 0.2f, 0.4f, 1.0f, 1.2f};
    for (size_t i = 0; i < names.size(); ++i) EXPECT_NEAR(cameOn[i], expected[i], 1.5f / 60) << names[i];

    // Day comes back halfway through a sequence: every light out at once, and none comes on later.
    s.button->OnTouchDown();
    // The touch above made it day, so this one starts a new night. After 0.5 s the A lights have
    // come on, while the B group is still waiting for its 1 s.
    s.button->OnTouchDown();
    s.w.StepSeconds(0.5f);
    s.button->OnTouchDown();
    for (const auto& n : names) EXPECT_FALSE(s.w.Object("Place/" + n).activeSelf()) << n;
    // Runs well past 1.2 s after nightfall, when the last light of the interrupted sequence would
    // have come on.
    s.w.StepSeconds(2.0f);
    for (const auto& n : names) EXPECT_FALSE(s.w.Object("Place/" + n).activeSelf()) << "stays out: " << n;

    // Out of view while night falls, back in view at night: all on at once.
    s.w.Object("Place").SetActive(false);
    s.button->OnTouchDown();
    s.w.Step();
    // No step follows before the checks, so the lights have to come on within the enabling itself,
    // without their delays.
    s.w.Object("Place").SetActive(true);
    for (const auto& n : names) EXPECT_TRUE(s.w.Object("Place/" + n).activeSelf()) << n;
}

TEST(Weather, CloudsAreMadeAtTheirStartNodesDriftWrapRoundAndTakeTheirNightLook) {
    SkyWorld s;
    const std::string sprite = R"("components": [{"type": "SpriteRenderer", "sprite": "testfigure_hat/Toy_Hat_Cap"},
        {"type": "SpriteSwap", "sprite": "testfigure_hat/Toy_Hat_Crown"}])";
    s.w.Load(R"({"objects": [{"name": "Sky", "components": [{"type": "Weather", "speed": 2, "wrapWidth": 20,
            "startNodes": [{"ref": "n1"}, {"ref": "n2"}, {"ref": "n3"}],
            "cloudTemplates": {"data": [{"ref": "c1"}, {"ref": "c2"}]}}],
        "children": [{"name": "N1", "id": "n1", "transform": {"position": [-4, 8, 0]}},
                     {"name": "N2", "id": "n2", "transform": {"position": [0, 9, 0]}},
                     {"name": "N3", "id": "n3", "transform": {"position": [9.5, 8.5, 0]}},
                     {"name": "CloudBig", "id": "c1", "transform": {"position": [50, 50, 0]}, )" + sprite + R"(},
                     {"name": "CloudSmall", "id": "c2", "transform": {"position": [60, 50, 0]}, )" + sprite + R"(}]}]})");
    auto& weather = s.w.Get<Weather>("Sky");
    s.w.Step();
    ASSERT_EQ(weather.clouds.size(), 3u);
    for (const char* gone : {"Sky/N1", "Sky/N2", "Sky/N3"}) EXPECT_EQ(s.w.world.Find(gone), nullptr) << gone;
    // Five children were loaded, three nodes and two templates; all five are gone and three clouds
    // have been added.
    EXPECT_EQ(s.w.Object("Sky").transform().childCount(), 3) << "the nodes and the templates are gone, the clouds stay";
    // Three nodes share two templates, so the third cloud starts again with the first template.
    EXPECT_EQ(weather.clouds[0]->sceneObject().name, weather.clouds[2]->sceneObject().name) << "templates in turn";
    EXPECT_NE(weather.clouds[0]->sceneObject().name, weather.clouds[1]->sceneObject().name);

    const float x0 = weather.clouds[0]->position().x;
    // One step has passed since the load, so the cloud has already drifted 2 / 60 from its node at
    // -4.
    EXPECT_NEAR(x0, -4.0f + 2.0f / 60, 1e-3f);
    s.w.StepSeconds(1.0f);
    EXPECT_NEAR(weather.clouds[0]->position().x - x0, 2.0f, 0.05f) << "two units a second";
    EXPECT_NEAR(weather.clouds[0]->position().y, 8.0f, 1e-4f);
    // It started at 9.5 and passes the end at 10 after a quarter of a second. With 20 taken off it
    // is now near 9.5 + 2.03 - 20 = -8.47.
    EXPECT_LT(weather.clouds[2]->position().x, 0.0f) << "past the right end, back at the left";
    // 600 steps are 10 s, or 20 units of drift: one whole wrapWidth, so every cloud goes round
    // once. The 0.1 of slack covers the 0.033 a cloud moves in one step.
    for (int i = 0; i < 600; ++i) {
        s.w.Step();
        for (const auto& c : weather.clouds) ASSERT_LE(std::abs(c->position().x), 10.0f + 0.1f) << "kept in the sky";
    }

    auto& look = *weather.clouds[1]->sceneObject().GetComponent<SpriteRenderer>();
    // Kept before the touch, to show both that night changes the sprite and that the next day
    // brings the same one back.
    const SpriteRef day = look.sprite;
    s.button->changeEvent.AddListener([&](bool isDay) { weather.OnDayNightChange(isDay); });
    s.button->OnTouchDown();
    s.w.Step(2);
    EXPECT_NE(look.sprite, day) << "the night look";
    s.button->OnTouchDown();
    s.w.Step(2);
    EXPECT_EQ(look.sprite, day);
}

}  // namespace Zelvo::Testing
