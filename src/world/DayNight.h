#pragma once
// Day and night on the street. The sun/moon button switches between them: the sky colour, the
// icon, a switching sound, the day or night music and a cross-fade of the ambience, and
// changeEvent tells its listeners (bound in content): the street lights come on one after the
// other at night and go out at once by day, and the clouds take their night or day look. Whether
// it is day is one flag of the running world that anything may read.

#include <vector>

#include "foundation/UniqueQueue.h"
#include "input/InputManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Core.h"

namespace Zelvo::Game {

using DayChangeEvent = Platform::Event<bool>;

class DayNight : public Core::InputBehaviour {
public:
    // Day, of the running world; true until the button is first touched.
    static bool isDay();

    Platform::Handle<Platform::SceneObject> dayIcon;
    Platform::Handle<Platform::SceneObject> nightIcon;
    Platform::Color dayColor{1.0f};
    Platform::Color nightColor{1.0f};
    Platform::Handle<Platform::AudioSource> audioChange;
    Platform::Handle<Platform::AudioSource> audioDay;
    Platform::Handle<Platform::AudioSource> audioNight;
    Platform::Handle<Platform::AudioSource> audioDayAmb;
    Platform::Handle<Platform::AudioSource> audioNightAmb;
    float fadeDelay = 0.5f;  // before the new ambience fades in
    float fadeTime = 0.5f;   // of the fade in; the old ambience fades out in half of it
    DayChangeEvent changeEvent;

    void Describe(Platform::Fields& f) override;
    void Created() override;
    void FirstFrame() override;

    // Touching the button switches between day and night.
    void OnTouchDown() override { Toggle(); }
    void OnTouchUp() override {}
    void Toggle();

    // Moves the source's volume to `target` over `duration` after `delay` (one frame at least),
    // starting it first when fading in; a fade out of a silent source does nothing, and one that
    // ends stops the source. A new fade of a source takes over from the one it still runs.
    void Fade(Platform::AudioSource* source, float delay, float target, float duration);

private:
    Platform::Routine AmbienceStartRoutine();
    Platform::Routine FadeRoutine(Platform::Handle<Platform::AudioSource> source, float delay, float target, float duration);
    std::vector<std::pair<Platform::Handle<Platform::AudioSource>, Platform::RoutineHandle>> fades_;
};

// Street lights in groups: at night each group waits its delay, then switches its lights on one
// after the other; by day every light goes out at once. Enabled (a street place coming into view)
// they show the time of day at once.
class DayNightLights : public Platform::Behaviour {
public:
    struct LightItem {
        Platform::Handle<Platform::SceneObject> obj;
        float delay = 0.0f;  // after switching it on
        void Describe(Platform::Fields& f);
    };
    struct LightGroup {
        float delay = 0.0f;  // before the group starts
        std::vector<LightItem> items;
        void Describe(Platform::Fields& f);
    };

    std::vector<LightGroup> groups;

    void Describe(Platform::Fields& f) override;
    void Enabled() override;

    // The listener of the button's changeEvent.
    void OnDayNightChange(bool isDay);
    // Every light on or off at once, ending any sequence that runs.
    void InstantChange(bool turnOn);

private:
    Platform::Routine LightRoutine(size_t group);
};

// Clouds drifting right across the sky, made from cloud objects placed in the scene as templates
// and put at their start nodes; by night they take their night look (the second sprite of their
// SpriteSwap). A cloud that drifts past the street's right end comes back at its left end, so
// the sky never empties: the street is the loop of its sections where there are sections, else
// `wrapWidth` (or, without it, the view and `margin` on each side) around the camera.
class Weather : public Platform::Behaviour {
public:
    std::vector<Platform::Handle<Platform::Transform>> startNodes;
    QueueTransform cloudTemplates;
    float speed = 1.0f;  // units per second
    std::vector<Platform::Handle<Platform::Transform>> clouds;
    float wrapWidth = 0.0f;
    float margin = 3.0f;

    void Describe(Platform::Fields& f) override;
    void Created() override;
    void Enabled() override;
    void EveryFrame() override;

    void OnDayNightChange(bool isDay);

private:
    void Wrap(Platform::Transform& cloud) const;
};

}  // namespace Zelvo::Game
