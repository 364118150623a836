#pragma once
// Information for parents behind a parental gate.
//
// The grown-ups' button (ParentInfoButton) slides in once the intro has finished. Tapping it calls
// ParentInfo::Show: the panel opens on the gate (ParentInfoLock), which asks for the sum of three
// numbers from 1 to 9, typed with digit buttons. A wrong sum bounces the gate and keeps the
// question; the right one closes the gate, and the information (built by ParentInfoBuilder from
// the localised texts, with its links coloured) is shown. Tapping a link opens the address mapped
// to the link's id (HyperTextLinkOpen), but only while the information is shown after a solved
// gate, and only an https or mailto address (the platform's LinkOpener refuses anything else).
// TabShower slides an interface object in from below its place when it is shown.

#include <string>
#include <vector>

#include "foundation/DataMapping.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Core.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Ui.h"

namespace Zelvo::Game {

using Platform::Handle;
using Platform::Routine;

class ParentInfo : public Platform::Behaviour {
public:
    Handle<Platform::SceneObject> content;   // the whole panel
    Handle<Platform::SceneObject> appInfo;   // the information
    Handle<Platform::SceneObject> lockObject;  // the gate

    void Describe(Platform::Fields& f) override;
    void Disabled() override;

    // Opens the panel on the gate; the information follows once the gate is solved.
    void Show();
    // Closes the panel (and forgets that the gate was solved).
    void Hide();
    // True while the information is shown after the gate was solved.
    bool IsUnlocked() const { return unlocked_; }

private:
    Routine ShowRoutine();
    Platform::RoutineHandle routine_;
    bool unlocked_ = false;
};

class ParentInfoLock : public Platform::Behaviour {
public:
    Handle<Platform::Transform> content;  // bounces on a wrong answer
    Handle<Platform::UiLabel> questionText;
    Handle<Platform::UiLabel> answerText;
    Handle<Platform::AudioSource> audioDeny;
    std::string enteredAnswer;
    std::string correctAnswer;
    bool isInTransition = false;

    void Describe(Platform::Fields& f) override;
    void Enabled() override;
    void Disabled() override;

    // One digit (0 to 9) typed by the grown-up.
    void AddNumber(int number);
    // The three numbers asked for, for tests and tools.
    const std::vector<int>& Question() const { return question_; }

private:
    Routine Deny();
    void ShowAnswer();
    std::vector<int> question_;
};

using LinkNameMapping = DataMapping<std::string, std::string>;

class ParentInfoBuilder : public Platform::Behaviour {
public:
    static constexpr const char* kMainHeaderKey = "ParentInfo.MainHeader";
    static constexpr const char* linkStartKey = "<li";
    static constexpr const char* linkEndKey = "</li";

    Handle<Platform::SceneObject> content;
    std::vector<std::string> keys;
    Handle<Platform::UiLabel> mainHeaderTemplate;
    Handle<Platform::UiLabel> headerTemplate;
    Handle<Platform::UiLabel> bodyTemplate;
    Handle<Platform::RectTransform> parent;
    float spacing = 32.0f;
    Platform::Color linkColor{0.0f, 0.0f, 1.0f, 1.0f};
    std::vector<Handle<Platform::RectTransform>> texts;

    void Describe(Platform::Fields& f) override;
    void Enabled() override;
    void Disabled() override;
    void EveryFrame() override;

    // Builds the blocks anew from the loaded language's texts.
    void Build();
    // `body` with "<color=#RRGGBB>" before every link and "</color>" after its closing tag.
    static std::string ColourLinks(const std::string& body, const Platform::Color& color);

private:
    Platform::UiLabel* AddBlock(const Platform::UiLabel& from, const std::string& text);
    uint64_t languageListener_ = 0;
};

class ParentInfoButton : public Platform::Behaviour {
public:
    static constexpr const char* kTextKey = "ParentInfo.Button";
    Handle<Platform::UiLabel> label;
    float showDelay = 0.0f;

    void Describe(Platform::Fields& f) override;
    void Enabled() override;
    void Disabled() override;

private:
    Routine ShowRoutine();
    uint64_t languageListener_ = 0;
};

class HyperTextLinkOpen : public Platform::Behaviour {
public:
    std::vector<LinkNameMapping> mappings;
    // The panel whose solved gate allows opening; links open only while it is unlocked.
    Handle<ParentInfo> parentInfo;

    void Describe(Platform::Fields& f) override;
    void Created() override;
    void Destroyed() override;

    // The handler of the labels' link event.
    void OnOpenLink(std::string id);

private:
    uint64_t listener_ = 0;
};

class TabShower : public Platform::Behaviour {
public:
    float delay = 0.0f;
    float startOffset = 0.0f;
    float duration = 1.0f;
    Platform::Ease easeType = Platform::Ease::OutSine;
    Handle<Platform::RectTransform> rectTransform;
    Platform::Vec2 endPos{0.0f};
    Platform::Tween tween;
    // Waits until the intro has finished before it starts its delay.
    bool waitForIntro = false;

    void Describe(Platform::Fields& f) override;
    void Created() override;
    void Enabled() override;
    void Disabled() override;

private:
    Routine ShowRoutine();
};

}  // namespace Zelvo::Game
