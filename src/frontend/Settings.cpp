/*
 * Switches the sound and the text language and keeps buttons and labels in step with them. The
 * master volume is itself the on/off state: Initialize sets it from the store, Toggle changes it,
 * saves it and raises onChange, and the picture is read from it. Initialize therefore has to run
 * before a SoundOnOff is enabled, or the picture shows the earlier volume. Language changes go
 * through Localization, whose onLanguageChanged event makes the button and the labels reread their
 * text.
 */
#include "frontend/Settings.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <exception>
#include <limits>

#include "platform/audio/AudioSystem.h"
#include "platform/store/Store.h"

namespace Zelvo::Game {

using namespace Zelvo::Platform;

ZELVO_REGISTER(SoundOnOff)
ZELVO_REGISTER(ApplySoundSetting)
ZELVO_REGISTER(LanguangeSelector)
ZELVO_REGISTER(LanguageChangeButton)
ZELVO_REGISTER(LocalizedText)

namespace {
struct SoundEvents {
    Event<bool> onChange;
};
float MasterVolume() { return AudioSystem::Of(World::Current()).masterVolume(); }
void SetMasterVolume(float v) { AudioSystem::Of(World::Current()).setMasterVolume(v); }
}  // namespace

// ---- SoundOnOff

Event<bool>& SoundOnOff::onChange() { return World::Current().Global<SoundEvents>().onChange; }

void SoundOnOff::Initialize() {
    Store& store = Store::Main();
    float volume = 1.0f;
    if (store.HasKey(key)) {
        // NaN as the default can't be mistaken for a real volume, and the range check below
        // rejects it.
        const float stored = store.GetFloat(key, std::numeric_limits<float>::quiet_NaN());
        if (std::isfinite(stored) && stored >= 0.0f && stored <= 1.0f) {
            // A value between the ends is kept, so 0.4 stays 0.4 until a toggle replaces it with 0
            // or 1. A rejected value such as 1.5 stays in the store until then.
            volume = stored;
        } else {
            // Appended piece by piece: GCC 12 sees a false overlap (-Wrestrict) in "\"" + text.
            std::string what;
            if (std::isnan(stored)) {
                what = "\"";
                what += store.GetString(key);
                what += '"';
            } else {
                what = std::to_string(stored);
            }
            Log::Warning(std::string("Ignored the stored ") + key + " " + what +
                         ": it is not a volume from 0 to 1; the sound is on");
        }
    }
    SetMasterVolume(volume);
}

void SoundOnOff::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("image", image);
    f("spriteOn", spriteOn);
    f("spriteOff", spriteOff);
    f("audioSource", audioSource);
    f.method("Toggle", &SoundOnOff::Toggle);
}

void SoundOnOff::Enabled() { UpdatePicture(); }

void SoundOnOff::UpdatePicture() {
    if (UiImage* i = image.Get()) i->sprite = MasterVolume() > 0.0f ? spriteOn : spriteOff;
}

void SoundOnOff::Toggle() {
    if (busy_) return;  // the click of the last tap is still playing
    StartRoutine(ToggleRoutine());
}

// The two directions differ in order because the click can only be heard while the volume is above
// 0. busy_ spans the whole routine, and Disabled clears it too, so a toggle cut short can't leave
// the button dead.
Routine SoundOnOff::ToggleRoutine() {
    busy_ = true;
    const bool wasOn = MasterVolume() > 0.0f;
    if (wasOn) {
        if (AudioSource* click = audioSource.Get(); click && click->clip()) {
            click->Play();
            // Pitch changes the playing time: a 0.3 second clip at pitch 1.5 lasts 0.2 seconds.
            // Treating a pitch of 0 or less as 1 avoids a division by zero or a negative wait.
            const float pitch = click->pitch() > 0.0f ? click->pitch() : 1.0f;
            co_await Seconds(click->clip()->length() / pitch);
        }
        SetMasterVolume(0.0f);
    } else {
        SetMasterVolume(1.0f);
    }
    UpdatePicture();
    const float volume = MasterVolume();
    Store::Main().SetFloat(key, volume);
    // Listeners run after the volume, the picture and the stored value have all been updated.
    onChange().Invoke(volume > 0.0f);
    if (!wasOn)
        if (AudioSource* click = audioSource.Get()) click->Play();
    busy_ = false;
}

void ApplySoundSetting::Created() { SoundOnOff::Initialize(); }

// ---- Languages

void LanguangeSelector::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("forceLanguage", forceLanguage, std::string());
}

void LanguangeSelector::FirstFrame() {
    try {
        Localization& loc = Localization::Of(world());
        const std::string& culture = loc.DeviceCulture();
        // The device's culture wins when it is supported. Otherwise only a system language named
        // Swedish, in any letter case, changes anything; for other names the loaded language
        // stays.
        if (!culture.empty() && loc.IsSupported(culture)) {
            loc.ChangeLanguage(culture);
            return;
        }
        std::string name = loc.SystemLanguageName();
        // The cast to unsigned char is required, since tolower is undefined for negative values
        // other than EOF.
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (name == "swedish") loc.ChangeLanguage("sv");
    } catch (const std::exception& e) {
        Log::Error(std::string("The language cannot be chosen: ") + e.what());
    }
}

void LanguageChangeButton::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("text", text);
    f.method("NextLanguage", &LanguageChangeButton::NextLanguage);
}

void LanguageChangeButton::FirstFrame() {
    Localization& loc = Localization::Of(world());
    supportedLanguages = loc.SupportedLanguages();
    // The listener captures a handle rather than this, so a call after the button is gone does
    // nothing.
    Handle<LanguageChangeButton> self(this);
    // Whoever changes the language, the button shows the one that is loaded.
    languageListener_ = loc.onLanguageChanged.AddListener([self] {
        if (LanguageChangeButton* b = self.Get()) b->Show();
    });
    Show();
}

void LanguageChangeButton::Destroyed() { Localization::Of(world()).onLanguageChanged.RemoveListener(languageListener_); }

void LanguageChangeButton::Show() {
    current = Localization::Of(world()).LoadedLanguage();
    if (UiLabel* t = text.Get()) t->text = current.englishName;
}

void LanguageChangeButton::NextLanguage() {
    // With an empty list the fallback index 0 below would read past the end.
    if (supportedLanguages.empty()) return;
    auto it = std::find(supportedLanguages.begin(), supportedLanguages.end(), current);
    // With three languages, index 2 leads to (2 + 1) % 3 = 0. A current language missing from the
    // list also leads to the first.
    const size_t next = it == supportedLanguages.end()
                            ? 0
                            : (static_cast<size_t>(it - supportedLanguages.begin()) + 1) % supportedLanguages.size();
    Localization::Of(world()).ChangeLanguage(supportedLanguages[next].code);
    Show();
}

void LocalizedText::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("key", key, std::string());
}

void LocalizedText::Enabled() {
    Handle<LocalizedText> self(this);
    languageListener_ = Localization::Of(world()).onLanguageChanged.AddListener([self] {
        if (LocalizedText* t = self.Get()) t->Refresh();
    });
    // Catches up with changes made while the object was disabled, when no listener was registered.
    Refresh();
}

void LocalizedText::Disabled() { Localization::Of(world()).onLanguageChanged.RemoveListener(languageListener_); }

void LocalizedText::Refresh() {
    if (UiLabel* l = GetComponent<UiLabel>()) l->text = StringExtensions::Localize(key);
}

std::string StringExtensions::Localize(const std::string& key) { return Localization::Current().Get(key); }

}  // namespace Zelvo::Game
