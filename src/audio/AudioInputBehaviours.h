#pragma once
// Audio behaviours that answer touches on their scene object.

#include "audio/AudioBehaviours.h"
#include "input/InputManager.h"

namespace Zelvo::Core {

// Plays its source when a touch begins on its object, optionally after a delay.
class AudioPlaySimple : public InputBehaviour {
public:
    Handle<AudioSource> audio;   // its own if not set
    bool ignoreIsPlaying = false;  // a touch while it plays does nothing
    float delay = 0.0f;

    void OnTouchDown() override;
    void OnTouchUp() override {}

    void Describe(Platform::Fields& f) override;
    void Created() override;
};

// Steps an AudioPlayStep when a touch begins on its object.
class AudioPlayStepInput : public Platform::Behaviour, public IInputTarget {
public:
    Handle<AudioPlayStep> audioPlayStep;  // the one on its own object if not set

    void OnTouchDown() override;
    void OnTouchUp() override {}

    void Describe(Platform::Fields& f) override;
    void Created() override;
};

// Plays one source when its selectable is selected and, on deselect, stops or pauses that one or
// plays another.
class AudioPlaySelectable : public Platform::Behaviour {
public:
    Handle<SelectableContent> content;  // its own if not set
    Handle<AudioSource> audioSelected;
    Handle<AudioSource> audioDeselected;
    bool stopOnDeselect = false;
    bool pauseOnDeselect = false;

    void OnSelectChange(bool selected);

    void Describe(Platform::Fields& f) override;
    void Created() override;
    void Destroyed() override { selectHook_.Detach(); }

private:
    SelectChangeHook selectHook_;
};

// Plays when a switch turns it on, and when it turns it off unless onlyPlayWhenOn.
class AudioPlaySwitch : public Platform::Behaviour, public ISwitchTarget {
public:
    Handle<AudioSource> audio;  // its own if not set
    bool onlyPlayWhenOn = false;

    void ChangeState(bool isOn) override;

    void Describe(Platform::Fields& f) override;
    void Created() override;
};

}  // namespace Zelvo::Core
