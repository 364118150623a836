#pragma once
// The mailbox: a tap opens it and a piece of mail (a letter or a parcel; the very first time a
// present) waits in it to be taken out. Taking the mail out (moving it closeDistance away from the
// box's centre) closes the box; a tap on an open box does nothing.
//
// The mail templates are switched-off children placed where the mail shows in the open box; each
// opening clones the next one of the queue in its place. Mail that is gone before it was taken
// out closes the box as well, and at most maxLooseMail pieces lie about: opening once more takes
// back the oldest piece nobody uses.

#include <vector>

#include "foundation/UniqueQueue.h"
#include "input/InputManager.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Core.h"

namespace Zelvo::Game {

class Mailbox : public Platform::Behaviour, public Core::IInputTarget {
public:
    QueueSceneObject objects;                       // the mail templates, shuffled when created
    Platform::Handle<Platform::SceneObject> open;   // shown while the box is open
    Platform::Handle<Platform::Transform> centerNode;
    float closeDistance = 1.0f;
    Platform::AudioClipRef audioOpen, audioClose;
    Platform::Handle<Platform::Transform> activeObject;  // the mail on offer
    bool hasGottenPresent = false;
    int maxLooseMail = 6;  // negative: no limit

    void Describe(Platform::Fields& f) override;
    void Created() override;
    void EveryFrame() override;

    void OnTouchDown() override { Open(); }
    void OnTouchUp() override {}

    bool IsOpen() const;
    void Open();
    void Close();

private:
    // The present the first time (the first template whose name contains "Present"), else the
    // next template in the queue.
    Platform::SceneObject* NextTemplate();
    void TakeBackLooseMail();

    std::vector<Platform::Handle<Platform::SceneObject>> mail_;  // put out, oldest first
};

}  // namespace Zelvo::Game
