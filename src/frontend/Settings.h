#pragma once
// The settings a family can change: sound on or off, kept across runs in the settings store under
// "sound_volume" (1 on, 0 off; missing means on), and the language of the texts, chosen from the
// device at start (LanguangeSelector) and stepped through by a button (LanguageChangeButton).

#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Core.h"
#include "platform/locale/Localization.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Ui.h"

namespace Zelvo::Game {

using Platform::Handle;
using Platform::Routine;

class SoundOnOff : public Platform::Behaviour {
public:
    static constexpr const char* key = "sound_volume";

    // Raised after a toggle with whether sound is on now (of the running world).
    static Platform::Event<bool>& onChange();
    // Sets the master volume to the stored one: 1 when none is stored, or when the stored value
    // is not a number from 0 to 1 (what was ignored is logged).
    static void Initialize();

    Handle<Platform::UiImage> image;
    Platform::SpriteRef spriteOn;
    Platform::SpriteRef spriteOff;
    Handle<Platform::AudioSource> audioSource;  // the click

    void Describe(Platform::Fields& f) override;
    void Enabled() override;
    void Disabled() override { busy_ = false; }

    // Bound to the button: sound off after the click has played, or on and then the click.
    void Toggle();

private:
    Routine ToggleRoutine();
    void UpdatePicture();
    bool busy_ = false;
};

// Applies the stored sound setting when it is created (at start, before the first frame).
class ApplySoundSetting : public Platform::Behaviour {
public:
    void Created() override;
};

class LanguangeSelector : public Platform::Behaviour {
public:
    std::string forceLanguage;  // not read at start
    void Describe(Platform::Fields& f) override;
    void FirstFrame() override;
};

class LanguageChangeButton : public Platform::Behaviour {
public:
    Handle<Platform::UiLabel> text;
    std::vector<Platform::Language> supportedLanguages;
    Platform::Language current;

    void Describe(Platform::Fields& f) override;
    void FirstFrame() override;
    void Destroyed() override;

    // Bound to the button: the next supported language (after the last, the first).
    void NextLanguage();

private:
    void Show();
    uint64_t languageListener_ = 0;
};

// Shows the localised text of `key` in its object's label, again whenever the language changes.
class LocalizedText : public Platform::Behaviour {
public:
    std::string key;
    void Describe(Platform::Fields& f) override;
    void Enabled() override;
    void Disabled() override;

private:
    void Refresh();
    uint64_t languageListener_ = 0;
};

struct StringExtensions {
    // The text of `key` in the loaded language (the default language's when it has none; empty
    // when neither has it).
    static std::string Localize(const std::string& key);
};

}  // namespace Zelvo::Game
