/*
 * Plays the start-up sequence as one coroutine that waits out its steps by time, up to the camera
 * move, and looks its handles up again after waits because the objects may go meanwhile.
 * FirstFrame raises a per-world flag, then either jumps to the end or starts Sequence, which uses
 * TypeText for the letters and ends in Finish, directly or when the camera tween completes. Finish
 * and Destroyed share finished_, so the release of input and camera driver is not repeated.
 */
#include "frontend/Intro.h"

#include "audio/AudioPlayer.h"
#include "frontend/Settings.h"
#include "input/InputManager.h"
#include "platform/core/Launch.h"
#include "platform/tween/Tween.h"
#include "platform/ui/TextLayout.h"

namespace Zelvo::Game {

using namespace Zelvo::Platform;
using Core::InputManager;

ZELVO_REGISTER(Intro)
ZELVO_REGISTER(Rotate)

namespace {
// Kept in the world rather than in a static variable, so a new world starts with no intro running.
struct IntroState {
    bool active = false;
};
IntroState& State() { return World::Current().Global<IntroState>(); }
}  // namespace

// Also answers when no world is running, with false.
bool Intro::isActive() {
    World* w = World::CurrentOrNull();
    return w && w->Global<IntroState>().active;
}

void Intro::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("content", content);
    f("label", label);
    f("easeType", easeType, Ease::Linear);
    f("duration", duration, 1.0f);
    f("perCharacterDuration", perCharacterDuration, 0.05f);
    f("idleDuration", idleDuration, 1.0f);
    f("endDuration", endDuration, 0.75f);
    f("endEaseType", endEaseType, Ease::Linear);
    f("cameraStartNode", cameraStartNode);
    f("cameraEndNode", cameraEndNode);
    f("cameraMoveDuration", cameraMoveDuration, 1.0f);
    f("cameraMoveEaseType", cameraMoveEaseType, Ease::Linear);
    f("audioIntro", audioIntro);
    f("cameraDriver", cameraDriver);
}

void Intro::FirstFrame() {
    State().active = true;
    // This path ends before Sequence starts, so input is not locked and the camera driver is not
    // switched off.
    if (LaunchSwitches::Of(world()).Has("skip-intro")) {
        if (Camera* camera = Camera::Main(); camera && cameraEndNode)
            camera->transform().setPosition(cameraEndNode->position());
        Finish();
        return;
    }
    StartRoutine(Sequence());
}

void Intro::Destroyed() {
    // An intro that goes before its end leaves nothing locked behind.
    if (!finished_ && !world().IsTearingDown() && State().active) {
        State().active = false;
        InputManager::SetIsLocked(false);
        if (Behaviour* driver = cameraDriver.Get()) driver->setEnabled(true);
    }
}

void Intro::Finish() {
    // Set before the object is destroyed, so that Destroyed finds the intro finished and does not
    // release things a second time.
    if (finished_) return;
    finished_ = true;
    if (Behaviour* driver = cameraDriver.Get()) driver->setEnabled(true);
    InputManager::SetIsLocked(false);
    State().active = false;
    world().Destroy(sceneObject());
}

Routine Intro::Sequence() {
    Screen::Current().targetFrameRate = 60;
    // Nothing to warm up: the renderer makes its textures when a sprite is first drawn.
    InputManager::SetIsLocked(true);
    if (UiLabel* l = label.Get()) {
        l->text.clear();
        l->maxVisibleCharacters = -1;
    }
    if (Behaviour* driver = cameraDriver.Get()) driver->setEnabled(false);
    if (Camera* camera = Camera::Main(); camera && cameraStartNode)
        camera->transform().setPosition(cameraStartNode->position());
    Vec2 slideOut{0.0f};
    // Read before the slide-in changes the position. The exit mirrors the entrance in y: a panel
    // that starts at (0, 800) comes to (0, 0) and leaves to (0, -800).
    if (RectTransform* c = content.Get()) slideOut = Vec2(c->anchoredPosition.x, -c->anchoredPosition.y);
    co_await Seconds(0.5f);

    if (audioIntro) Core::AudioPlayer::Play(audioIntro, 0.0f, 1.0f, 1.0f);
    if (RectTransform* c = content.Get())
        Tweens::AnchorPos(*c, &RectTransform::getAnchoredPosition, &RectTransform::setAnchoredPosition, Vec2(0.0f),
                          duration)
            .SetEase(easeType);
    co_await Seconds(duration + 0.25f);

    const std::optional<std::string> found = Localization::Of(world()).Find(kTextKey);
    const std::string text = found && !found->empty() ? *found : std::string(kFallbackText);
    // TypeText divides this total by the same length, so a letter takes perCharacterDuration: 20
    // letters at 0.05 make 1 second.
    const float typing = perCharacterDuration * static_cast<float>(Utf8Length(text));
    co_await TypeText(text, typing);

    co_await Seconds(idleDuration);

    // The fade takes the first half of the one-second wait that follows; the rest is a pause
    // before the panel leaves.
    if (UiLabel* l = label.Get()) Tweens::ColorTo(*l, &UiLabel::color, Color(0.0f, 0.0f, 0.0f, 0.0f), 0.5f);
    co_await Seconds(1.0f);

    if (RectTransform* c = content.Get())
        Tweens::AnchorPos(*c, &RectTransform::getAnchoredPosition, &RectTransform::setAnchoredPosition, slideOut,
                          endDuration)
            .SetEase(endEaseType);
    co_await Seconds(endDuration);

    Camera* camera = Camera::Main();
    // Without a camera or an end point there is no tween whose completion could call Finish, so it
    // is called here; otherwise input would stay locked.
    if (!camera || !cameraEndNode) {
        Finish();
        co_return;
    }
    // The tween may complete after the intro has gone, so the callback holds a handle and tests it
    // instead of using this.
    Handle<Intro> self(this);
    Tweens::Move(camera->transform(), cameraEndNode->position(), cameraMoveDuration)
        .SetEase(cameraMoveEaseType)
        .OnComplete([self] {
            if (Intro* intro = self.Get()) intro->Finish();
        });
}

Routine Intro::TypeText(std::string text, float totalTime) {
    const size_t count = Utf8Length(text);
    // Guards the division below against a zero count.
    if (count == 0) co_return;
    const float perCharacter = totalTime / static_cast<float>(count);
    // The whole text is laid out from the start and shown a letter more at each step, so the
    // words that are still coming never move the ones shown.
    if (UiLabel* l = label.Get()) {
        l->text = text;
        l->maxVisibleCharacters = 0;
    }
    for (size_t n = 1; n <= count; ++n) {
        if (UiLabel* l = label.Get()) l->maxVisibleCharacters = static_cast<int>(n);
        co_await Seconds(perCharacter);
    }
    if (UiLabel* l = label.Get()) l->maxVisibleCharacters = -1;
}

void Rotate::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("speed", speed, 1.0f);
}

void Rotate::EveryFrame() {
    // Only y carries over from frame to frame; x and z are set to zero, so a tilt given to the
    // object is lost.
    const Vec3 e = transform().localEulerAngles();
    transform().setLocalEulerAngles(Vec3(0.0f, e.y + speed * GameTime().deltaTime, 0.0f));
}

}  // namespace Zelvo::Game
