/*
 * Keeps the time of day as one flag per world, which Toggle flips before it tells anyone.
 * Listeners of changeEvent react at once, while lights and clouds that were disabled read the flag
 * again in Enabled and so catch up. Sound runs beside this: music sources start and stop directly,
 * and ambience goes through Fade, which allows one running routine per source. Clouds also drift
 * and wrap around every frame, whatever the time of day.
 */
#include "world/DayNight.h"

#include <algorithm>

#include "sprites/SpriteHelpers.h"
#include "world/WorldQueries.h"

namespace Zelvo::Game {

using namespace Zelvo::Platform;

ZELVO_REGISTER(DayNight)
ZELVO_REGISTER(DayNightLights)
ZELVO_REGISTER(Weather)

namespace {
struct TimeOfDay {
    bool isDay = true;
};
}  // namespace

// ---- DayNight

bool DayNight::isDay() {
    // Without a running world the answer is day.
    World* w = World::CurrentOrNull();
    return !w || w->Global<TimeOfDay>().isDay;
}

void DayNight::Describe(Fields& f) {
    InputBehaviour::Describe(f);
    f("dayIcon", dayIcon);
    f("nightIcon", nightIcon);
    f("dayColor", dayColor, Color(1.0f));
    f("nightColor", nightColor, Color(1.0f));
    f("audioChange", audioChange);
    f("audioDay", audioDay);
    f("audioNight", audioNight);
    f("audioDayAmb", audioDayAmb);
    f("audioNightAmb", audioNightAmb);
    f("fadeDelay", fadeDelay, 0.5f);
    f("fadeTime", fadeTime, 0.5f);
    f("changeEvent", changeEvent);
    f.method("Toggle", &DayNight::Toggle);
}

// Creating the button puts the world's flag back to day, whatever it held before.
void DayNight::Created() { world().Global<TimeOfDay>().isDay = true; }

void DayNight::FirstFrame() { StartRoutine(AmbienceStartRoutine()); }

// The day ambience waits a tenth of a second and then for the end of the intro, so that it does
// not start during it.
Routine DayNight::AmbienceStartRoutine() {
    co_await Seconds(0.1f);
    While intro([] { return IsIntroActive(); });
    co_await intro;
    Fade(audioDayAmb.Get(), 0.0f, 1.0f, fadeTime);
}

void DayNight::Toggle() {
    bool& day = world().Global<TimeOfDay>().isDay;
    // Flipped ahead of the event, so a listener that asks isDay gets the new value.
    day = !day;
    if (SceneObject* icon = dayIcon.Get()) icon->SetActive(day);
    if (SceneObject* icon = nightIcon.Get()) icon->SetActive(!day);
    if (Camera* camera = Camera::Main()) camera->backgroundColor = day ? dayColor : nightColor;

    changeEvent.Invoke(day);

    if (AudioSource* s = audioChange.Get()) s->Play();
    AudioSource* start = (day ? audioDay : audioNight).Get();
    AudioSource* stop = (day ? audioNight : audioDay).Get();
    // Music that already plays is left running rather than started over.
    if (start && !start->isPlaying()) start->Play();
    if (stop && stop->isPlaying()) stop->Stop();

    // With fadeTime 0.5 and fadeDelay 0.5 the old ambience is gone after about 0.25 seconds, and
    // the new one rises from 0.5 to 1 second.
    Fade((day ? audioNightAmb : audioDayAmb).Get(), 0.0f, 0.0f, fadeTime * 0.5f);
    Fade((day ? audioDayAmb : audioNightAmb).Get(), fadeDelay, 1.0f, fadeTime);
}

void DayNight::Fade(AudioSource* source, float delay, float target, float duration) {
    if (!source) return;
    // Of two fades of one source the later wins: left running, a fade in that is still waiting
    // would start the ambience of the other time of day after a quick second touch.
    for (auto& [s, routine] : fades_)
        if (s.Get() == source) routine.Stop();
    // Drops entries whose source is gone or whose routine has ended, so the list does not grow
    // with every toggle.
    std::erase_if(fades_, [](const auto& f) { return !f.first || !f.second.IsRunning(); });
    Handle<AudioSource> handle(source);
    fades_.emplace_back(handle, StartRoutine(FadeRoutine(handle, delay, target, duration)));
}

// The source is held by handle and fetched again after each wait, because it may be destroyed in
// the meantime; the fade then just ends.
Routine DayNight::FadeRoutine(Handle<AudioSource> source, float delay, float target, float duration) {
    if (delay > 0.0f) co_await Seconds(delay);
    else co_await NextFrame();
    AudioSource* s = source.Get();
    if (!s) co_return;
    const bool fadingIn = target > 0.0f;
    if (fadingIn && !s->isPlaying()) s->Play();
    if (!fadingIn && !s->isPlaying()) co_return;
    // Starting from the present volume lets a fade that replaces another continue without a jump.
    const float from = s->volume();
    float progress = 0.0f;
    while (true) {
        // Progress is a share of the duration: with 0.5 seconds and frames of 0.1 each step adds
        // 0.2. A duration of zero or less reaches the target in one step.
        progress = duration > 0.0f ? std::min(1.0f, progress + GameTime().deltaTime / duration) : 1.0f;
        s->setVolume(from + progress * (target - from));
        if (progress >= 1.0f) break;
        co_await NextFrame();
        if (!(s = source.Get())) co_return;
    }
    if (!fadingIn) s->Stop();
}

// ---- DayNightLights

void DayNightLights::LightItem::Describe(Fields& f) {
    f("obj", obj);
    f("delay", delay, 0.0f);
}

void DayNightLights::LightGroup::Describe(Fields& f) {
    f("delay", delay, 0.0f);
    f("items", items);
}

void DayNightLights::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("groups", groups);
    f.method("OnDayNightChange", &DayNightLights::OnDayNightChange);
    f.method("InstantChange", &DayNightLights::InstantChange);
}

// Brings the lights in line with the flag without a sequence, since a change that came while they
// were disabled started none.
void DayNightLights::Enabled() { InstantChange(!DayNight::isDay()); }

void DayNightLights::OnDayNightChange(bool isDay) {
    if (isDay) {
        InstantChange(false);
        return;
    }
    // Ends a sequence still running, so two night signals in a row do not run the same group
    // twice.
    StopAllRoutines();
    if (!isActiveAndEnabled()) return;  // out of view: it shows the night when it is enabled again
    for (size_t g = 0; g < groups.size(); ++g) StartRoutine(LightRoutine(g));
}

void DayNightLights::InstantChange(bool turnOn) {
    StopAllRoutines();
    for (const LightGroup& g : groups)
        for (const LightItem& item : g.items)
            if (SceneObject* o = item.obj.Get()) o->SetActive(turnOn);
}

// Takes an index and looks the group up again after each wait, holding no reference across it.
// With a group delay of 1 and a first item delay of 0.2, the lights come on at 1 and 1.2 seconds.
Routine DayNightLights::LightRoutine(size_t group) {
    co_await Seconds(groups[group].delay);
    for (size_t i = 0; i < groups[group].items.size(); ++i) {
        if (SceneObject* o = groups[group].items[i].obj.Get()) o->SetActive(true);
        co_await Seconds(groups[group].items[i].delay);
    }
}

// ---- Weather

void Weather::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("startNodes", startNodes);
    f("cloudTemplates", cloudTemplates);
    f("speed", speed, 1.0f);
    f("clouds", clouds);
    f("wrapWidth", wrapWidth, 0.0f);
    f("margin", margin, 3.0f);
    f.method("OnDayNightChange", &Weather::OnDayNightChange);
}

// Each start node gets its own copy of a template and is then destyoyed, after its position has
// been read. The templates go only when all copies are made, as they are what gets copied.
void Weather::Created() {
    clouds.clear();
    for (const auto& node : startNodes) {
        Transform* at = node.Get();
        if (!at) continue;
        Transform* cloud = cloudTemplates.Fetch(false).Get();
        if (!cloud) continue;
        SceneObject& copy = world().Instantiate(cloud->sceneObject(), &transform());
        copy.SetActive(true);
        copy.transform().setPosition(at->position());
        clouds.emplace_back(&copy.transform());
        world().Destroy(at->sceneObject());
    }
    for (const auto& cloud : cloudTemplates.Data())
        if (Transform* t = cloud.Get()) world().Destroy(t->sceneObject());
    cloudTemplates.data.clear();
    cloudTemplates.Clear();
}

void Weather::Enabled() { OnDayNightChange(DayNight::isDay()); }

void Weather::OnDayNightChange(bool isDay) {
    for (const auto& c : clouds) {
        Transform* t = c.Get();
        if (!t) continue;
        Core::SpriteSwap* swap = t->sceneObject().GetComponent<Core::SpriteSwap>();
        if (!swap) swap = t->sceneObject().GetComponentInChildren<Core::SpriteSwap>(true);
        // A cloud whose swap is inactive is skipped here; Enabled applies the look again when the
        // sky is next enabled.
        if (swap && swap->isActiveAndEnabled()) swap->Swap(isDay);
    }
}

void Weather::EveryFrame() {
    const float dx = speed * GameTime().deltaTime;
    for (const auto& c : clouds) {
        Transform* t = c.Get();
        if (!t) continue;
        Vec3 p = t->position();
        p.x += dx;
        t->setPosition(p);
        Wrap(*t);
    }
}

// A positive wrapWidth wins, then the street's length, then the view with its margins. Without a
// main camera clouds drift on unwrapped.
void Weather::Wrap(Transform& cloud) const {
    const Camera* camera = Camera::Main();
    if (!camera) return;
    const float centre = camera->transform().position().x;
    float width = wrapWidth;
    if (width <= 0.0f)
        if (std::optional<float> street = StreetLength()) width = *street;
    // With orthographic size 5, aspect 2 and margin 3 this gives 2 x (10 + 3) = 26 units.
    if (width <= 0.0f) width = 2.0f * (camera->orthographicSize * camera->aspect() + margin);
    Vec3 p = cloud.position();
    const float left = centre - width * 0.5f;
    // Whole widths are taken off, so a cloud far outside returns in one step: with centre 0 and
    // width 20, x 35 is 45 from the left end, loses two widths and lands at -5. On the other side
    // -31 gains two and lands at 9.
    if (p.x > left + width) p.x -= width * std::floor((p.x - left) / width);
    else if (p.x < left) p.x += width * std::ceil((left - p.x) / width);
    else return;
    cloud.setPosition(p);
}

}  // namespace Zelvo::Game
