#pragma once
// The start-up intro: a panel slides in with a sound, the dedication types itself out letter by
// letter and fades, the panel slides away, and the camera glides from a start point down to the
// street. Input is locked all the while, and Intro::isActive() tells the behaviours that must wait
// (the grown-ups' button, the settings buttons) that it is still running.
//
// The camera: while the intro moves the main camera, the behaviour that otherwise drives the
// camera (cameraDriver, set in content; none on a street whose camera stands still) is switched
// off, and switched on again once the camera has arrived at cameraEndNode, the street's start.
//
// With the world's "skip-intro" launch switch the intro ends on its first frame: the camera is put
// at its end point, nothing is locked, and the panel goes.
//
// Rotate spins a decoration about its y axis.

#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/core/Core.h"
#include "platform/tween/Ease.h"
#include "platform/ui/Ui.h"

namespace Zelvo::Game {

using Platform::Ease;
using Platform::Handle;
using Platform::Routine;

class Intro : public Platform::Behaviour {
public:
    static constexpr const char* kTextKey = "Intro.ToChildren";
    static constexpr const char* kFallbackText = "To Vorna and Pikko from Mom";

    // True from the intro's first frame until it has finished (of the running world).
    static bool isActive();

    Handle<Platform::RectTransform> content;
    Handle<Platform::UiLabel> label;
    Ease easeType = Ease::Linear;
    float duration = 1.0f;
    float perCharacterDuration = 0.05f;
    float idleDuration = 1.0f;
    float endDuration = 0.75f;
    Ease endEaseType = Ease::Linear;
    Handle<Platform::Transform> cameraStartNode;
    Handle<Platform::Transform> cameraEndNode;
    float cameraMoveDuration = 1.0f;
    Ease cameraMoveEaseType = Ease::Linear;
    Platform::AudioClipRef audioIntro;
    Handle<Platform::Behaviour> cameraDriver;

    void Describe(Platform::Fields& f) override;
    void FirstFrame() override;
    void Destroyed() override;

private:
    Routine Sequence();
    Routine TypeText(std::string text, float totalTime);
    void Finish();
    bool finished_ = false;
};

class Rotate : public Platform::Behaviour {
public:
    float speed = 1.0f;  // degrees per second
    void Describe(Platform::Fields& f) override;
    void EveryFrame() override;
};

}  // namespace Zelvo::Game
