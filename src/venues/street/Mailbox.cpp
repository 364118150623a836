/*
 * Puts out one piece of mail per opening and checks it each frame, closing the box once the piece
 * is far enough from the centre or gone. Open and Close switch the `open` object, whose active
 * flag is the only record of the box's state. `activeObject` follows just the piece on offer,
 * while `mail_` remembers the pieces put out so that old ones can be taken back.
 */
#include "venues/street/Mailbox.h"

#include <algorithm>
#include <string>

#include "audio/AudioPlayer.h"
#include "contents/ObjectGroup.h"

namespace Zelvo::Game {

using namespace Zelvo::Platform;
using Core::AudioPlayer;

ZELVO_REGISTER(Mailbox)

void Mailbox::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("objects", objects);
    f("open", open);
    f("centerNode", centerNode);
    f("closeDistance", closeDistance, 1.0f);
    f("audioOpen", audioOpen);
    f("audioClose", audioClose);
    f("activeObject", activeObject);
    f("hasGottenPresent", hasGottenPresent, false);
    f("maxLooseMail", maxLooseMail, 6);
    f.method("Open", &Mailbox::Open);
    f.method("Close", &Mailbox::Close);
}

void Mailbox::Created() {
    objects.Randomize();
    if (!centerNode) centerNode.Reset(&transform());
}

bool Mailbox::IsOpen() const {
    const SceneObject* o = open.Get();
    return o && o->activeSelf();
}

void Mailbox::EveryFrame() {
    if (!IsOpen()) return;
    const Transform* mail = activeObject.Get();
    // The mail on offer is gone without being taken out: nothing holds the box open any more.
    if (!mail) {
        Close();
        return;
    }
    // Measured in x and y only, so a difference in depth does not count.
    const Vec2 from(centerNode->position());
    if (glm::distance(Vec2(mail->position()), from) >= closeDistance) Close();
}

SceneObject* Mailbox::NextTemplate() {
    if (!hasGottenPresent) {
        // Set before the search, so a present is looked for once even if none is found.
        hasGottenPresent = true;
        const Handle<SceneObject> present = objects.FetchSpecific([](const Handle<SceneObject>& o) {
            return o && o->name.find("Present") != std::string::npos;
        });
        if (present) return present.Get();
    }
    return objects.Fetch(false).Get();
}

void Mailbox::Open() {
    if (IsOpen()) return;
    if (audioOpen) AudioPlayer::Play(audioOpen);
    if (SceneObject* o = open.Get()) o->SetActive(true);
    SceneObject* mail = NextTemplate();
    if (!mail) return;
    // Done before cloning, so the new piece cannot be among those taken back.
    TakeBackLooseMail();
    Transform& from = mail->transform();
    SceneObject& clone = world().Instantiate(*mail, from.parent());
    clone.transform().setPosition(from.position());
    clone.transform().setRotation(from.rotation());
    clone.SetActive(true);
    activeObject.Reset(&clone.transform());
    mail_.emplace_back(&clone);
}

void Mailbox::Close() {
    if (audioClose) AudioPlayer::Play(audioClose);
    if (SceneObject* o = open.Get()) o->SetActive(false);
    // The piece stays in the scene and in mail_; only the watch on it ends.
    activeObject.Reset();
}

// With the default of 6 it asks for 5 to be kept, and the new piece makes 6; a limit of 0 works
// like 1.
void Mailbox::TakeBackLooseMail() {
    // Room for the piece about to be put out.
    Core::TakeBackOldestUnused(mail_, maxLooseMail < 0 ? -1 : std::max(maxLooseMail, 1) - 1);
}

}  // namespace Zelvo::Game
