/*
 * Implements a character's setup and removal, its animations and its way from a touch to the
 * floor. Created gathers the animator, hands, home container and body nodes, takes the type from
 * the object's name, registers with the CharacterManager and listens for landing; Destroyed takes
 * the last two back. A touch down starts a routine that brings the character home to its container
 * one frame later and plays Pickup. Letting go then plays Fall or ends the fall at once, depending
 * on the height, and landing ends it through EndFall. Animation requests here go through
 * PlayAnimation, which notes what layer 0 was last asked to show.
 */
#include "characters/Character.h"

#include <algorithm>
#include <string>

#include "audio/AudioPlayer.h"
#include "characters/CharacterContainer.h"
#include "characters/CharacterManager.h"
#include "characters/SeatsForCharacters.h"
#include "foundation/EnumEx.h"

namespace Zelvo::Game {

using namespace Zelvo::Platform;

namespace {
// The idle reactions' candidates, as ECharacterAnimation numbers.
constexpr int kScares[] = {75, 76, 77};
// These numbers are cast back to ECharacterAnimation when fetched, so they must follow the enum if
// its values move.
constexpr int kReactions[] = {70, 71, 72, 73, 74};
constexpr int kHeadBobs[] = {70, 71, 72};

// The enum name serves both as the animator state to play and as the clip name to compare, so
// renaming a value means renaming those too. A value missing from the table gives "None" instead
// of an error.
const std::string& NameOf(ECharacterAnimation animation) {
    static const std::string none = "None";
    const auto& entries = EnumTableFor<ECharacterAnimation>().entries;
    for (const auto& [name, value] : entries)
        if (value == static_cast<int64_t>(animation)) return name;
    return none;
}
}  // namespace

void Character::Describe(Fields& f) {
    PhysicsObject::Describe(f);
    // "type" names the component type in content, so the identity is dumped as characterType.
    f("characterType", type, ECharacter::Any);
    f("canEat", canEat, false);
    f("isLarge", isLarge, false);
    f("nodeRoot", nodeRoot);
    f("visualRoot", visualRoot);
    f("visualOffset", visualOffset, Vec2(0.0f));
    f("mouthCollider", mouthCollider);
    f("eatParticles", eatParticles);
    f("eatPitchRange", eatPitchRange, Vec2(1.0f));
    f("drinkPitchRange", drinkPitchRange, Vec2(1.0f));
    f("drinkSoupPitchRange", drinkSoupPitchRange, Vec2(1.0f));
    f("drinkSoupDelayRange", drinkSoupDelayRange, Vec2(1.0f));
    f("yumAudio", yumAudio);
    f("yumPitchRange", yumPitchRange, Vec2(1.0f));
    f("admireDelayRange", admireDelayRange, Vec2(1.0f));
    f("admireAudioQueue", admireAudioQueue);
    f("admireQueue", admireQueue);
    f("admirePitchRange", admirePitchRange, Vec2(1.0f));
    f("animator", animator);
    f("container", container);
    f("lastPlayedAnimation", lastPlayedAnimation, ECharacterAnimation::None);
    f("reactQueue", reactQueue);
    f("yumQueue", yumQueue);
    f.method("PlayScareAnimation", &Character::PlayScareAnimation);
    f.method("PlayReactAnimation", &Character::PlayReactAnimation);
    f.method("PlayHeadBobAnimation", &Character::PlayHeadBobAnimation);
    f.method("PlayClothReaction", &Character::PlayClothReaction);
    f.method("ReactToClothing", &Character::ReactToClothing);
    f.method("DrinkSoup", &Character::DrinkSoup);
    f.method("ResetPlaybackSpeed", &Character::ResetPlaybackSpeed);
    f.method("DisableAnimator", &Character::DisableAnimator);
    f.method("DisableHoldable", &Character::DisableHoldable);
}

void Character::Created() {
    PhysicsObject::Created();

    // Created sets animator, container and canEat itself, so whatever these described fields held
    // before is replaced.
    animator.Reset(GetComponent<Animator>());
    for (const auto& c : sceneObject().components()) {
        if (!c->IsAlive()) continue;
        // The first live component that is both hands and a Behaviour is taken. GetHands tests the
        // handle before it gives out the raw interface pointer, so the two must be set together.
        if (auto* h = dynamic_cast<ICharacterHands*>(c.get())) {
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
                hands_.Reset(b);
                hands_iface_ = h;
                break;
            }
        }
    }
    container.Reset(transform().parent());
    canEat = true;

    scareIndices.SetupFrom(kScares);
    reactionIndices.SetupFrom(kReactions);
    // Holds the same numbers as the queue above but is drawn from separately, so reacting to
    // clothes does not use up the general reactions.
    clothReactionsIndices.SetupFrom(kReactions);
    headBobIndicies.SetupFrom(kHeadBobs);

    nodes_.clear();
    nodes_.reserve(15);
    if (nodeRoot) FindNodes(*nodeRoot);

    // Sets z to 0 as well, whatever depth the visual root had.
    if (visualRoot) visualRoot->setLocalPosition(Vec3(visualOffset.x, visualOffset.y, 0.0f));

    // An unknown name ends creation before registration, so the manager is not handed a character
    // without a valid type. registered_ is still false then, and Destroyed leaves the manager
    // alone.
    if (!EnumEx::TryParse(sceneObject().name, type))
        throw GameError("Failed to get character type from: " + sceneObject().name);

    Core::CharacterManager::Register(*this);
    registered_ = true;

    // The callback captures this, so it must not outlive the character; the id is kept for
    // Destroyed to remove it.
    hitGroundId_ = AddOnHitGroundCallback([this](bool) { EndFall(ECharacterAnimation::Land); });
    // Last: the admiring reaction listens to the clothing target on this object.
    BindClothingReaction();
}

void Character::Disabled() {
    PhysicsObject::Disabled();
    // A changed playback speed does not last beyond being switched off.
    ResetPlaybackSpeed();
}

void Character::Destroyed() {
    PhysicsObject::Destroyed();
    // The id and the flag tell which steps of Created were reached, so only those are undone.
    // Clearing them keeps a second call from undoing them twice.
    if (hitGroundId_) RemoveHitGroundCallback(hitGroundId_);
    hitGroundId_ = 0;
    if (registered_) Core::CharacterManager::Unregister(*this);
    registered_ = false;
}

void Character::FindNodes(Transform& t) {
    if (t.sceneObject().GetComponent<CharacterNodeIgnore>()) return;
    std::string name = t.name();
    name.erase(std::remove(name.begin(), name.end(), '_'), name.end());
    if (const int64_t* v = EnumTableFor<ECharacterNode>().Find(name, true)) {
        // Underscores are gone by now, so Hand_Left and HandLeft name the same node. If both
        // exist, the one visited later, parents before children, replaces the earlier.
        nodes_[static_cast<ECharacterNode>(*v)].Reset(&t);
    } else {
        // An unknown name is only reported; the search still goes on into its children.
        Log::Error("Failed to get character node from: " + t.name());
    }
    for (int i = 0; i < t.childCount(); ++i) FindNodes(*t.GetChild(i));
}

// A character made at the top of the scene has no container: the scene's top is its home.
bool Character::IsFree() const { return transform().parent() == container.Get(); }

Transform& Character::GetNode(ECharacterNode node) const {
    auto it = nodes_.find(node);
    // A node whose transform has since been destroyed raises the same error as one never found, so
    // callers get no dead reference.
    if (it == nodes_.end() || !it->second)
        throw GameError("Failed to get transform from node: " + EnumTableFor<ECharacterNode>().NameOf(static_cast<int64_t>(node)));
    return *it->second;
}

CharacterContainer* Character::GetContainer() const {
    return container ? container->GetComponent<CharacterContainer>() : nullptr;
}

Vec3 Character::GetCenter() {
    if (Collider2D* c = collider()) return c->bounds().center;
    return transform().position();
}

// ---- Animation ------------------------------------------------------------------------------

void Character::PlayAnimation(ECharacterAnimation animation, float transitionTime, int layer, bool force) {
    if (animation == ECharacterAnimation::None && !force) return;
    // The swap comes before the recording below, so lastPlayedAnimation holds the override itself
    // and not Default. ClearAnimationOverride relies on that when it compares the two.
    if (animation == ECharacterAnimation::Default && overrideDefaultAnim) animation = *overrideDefaultAnim;
    Animator* a = animator.Get();
    if (!a) return;
    a->setEnabled(true);
    if (layer == 0) lastPlayedAnimation = animation;
    const std::string& state = NameOf(animation);
    if (transitionTime <= 0.0f) a->Play(state, layer);
    else a->CrossFade(state, transitionTime, layer);
}

bool Character::IsAnimationPlaying(ECharacterAnimation animation, int layer, bool returnTrueOnNone) const {
    Animator* a = animator.Get();
    if (!a) return returnTrueOnNone;
    const auto clips = a->GetCurrentClipInfo(layer);
    if (clips.empty()) return returnTrueOnNone;
    const std::string& name = NameOf(animation);
    // A layer can report several clips at once, as during a blend; one match is enough.
    return std::any_of(clips.begin(), clips.end(), [&](const AnimatorClipInfo& c) { return c.clip && c.clip->name == name; });
}

// Has to be forced, because PlayAnimation otherwise ignores None. On layer 0 this also leaves None
// as the last played animation.
void Character::StopAnimation(int layer) { PlayAnimation(ECharacterAnimation::None, 0.0f, layer, true); }

void Character::ClearAnimationOverride() {
    if (!overrideDefaultAnim) return;
    const ECharacterAnimation cleared = *overrideDefaultAnim;
    // Must be cleared before Default is played, or PlayAnimation would turn Default straight back
    // into the override.
    overrideDefaultAnim.reset();
    if (lastPlayedAnimation == cleared) PlayAnimation(ECharacterAnimation::Default);
}

void Character::SetPlaybackSpeed(float speed) {
    if (Animator* a = animator.Get()) a->speed = speed;
}

void Character::DisableAnimator() {
    if (Animator* a = animator.Get()) a->setEnabled(false);
}

ECharacterAnimation Character::RestingAnimation() const {
    if (IsFree()) return ECharacterAnimation::Default;
    // Seats are the direct children of their seat set.
    if (const Transform* seat = transform().parent(); seat && seat->parent())
        if (const auto* seats = seat->parent()->sceneObject().GetComponent<SeatsForCharacters>()) return seats->animation;
    return ECharacterAnimation::Default;
}

void Character::PlayIdleReaction(QueueInt& queue) {
    // Checked before Fetch, so a refused reaction uses up no queue entry. The check goes by clip
    // name, so an override with a clip of another name playing in place of Default also blocks the
    // reaction.
    if (!IsAnimationPlaying(ECharacterAnimation::Default)) return;
    PlayAnimation(static_cast<ECharacterAnimation>(queue.Fetch()));
}

void Character::PlayScareAnimation() { PlayIdleReaction(scareIndices); }
void Character::PlayReactAnimation() { PlayIdleReaction(reactionIndices); }
void Character::PlayHeadBobAnimation() { PlayIdleReaction(headBobIndicies); }
void Character::PlayClothReaction() { PlayIdleReaction(clothReactionsIndices); }

// ---- Hands, places, falling -----------------------------------------------------------------

void Character::SetHeldItemsTouchable(bool touchable) {
    if (ICharacterHands* h = GetHands()) h->SetHeldItemsTouchable(touchable);
}

void Character::DisableHoldable() {
    if (ICharacterHands* h = GetHands()) h->DisableDropable();
}

void Character::FreeOurself(bool playAnimation, bool forceDefault) {
    transform().SetParent(container.Get(), true);  // without a container, to the top of the scene
    if (!playAnimation) return;
    const bool onFloor = forceDefault || height <= 0.0f;
    PlayAnimation(onFloor ? ECharacterAnimation::Default : ECharacterAnimation::Fall, 0.0f, 0, true);
}

// Called with Land by the landing callback and with Default when the character is let go on the
// floor. Both ways must end here, because PickupRoutine made the held items untouchable.
void Character::EndFall(ECharacterAnimation animation) {
    PlayAnimation(animation == ECharacterAnimation::None ? ECharacterAnimation::Default : animation);
    SetHeldItemsTouchable(true);
}

void Character::OnTouchDown() { StartRoutine(PickupRoutine()); }

void Character::OnTouchUp() {
    // A character that hangs on another parent by now, such as a seat, keeps its animation;
    // neither a fall nor the end of one is started.
    if (!IsFree()) return;
    // In the air the landing callback finishes the fall later. At height 0 or below there is no
    // fall to wait for, so it ends at once.
    if (height > 0.0f) PlayAnimation(ECharacterAnimation::Fall);
    else EndFall(ECharacterAnimation::Default);
}

Routine Character::PickupRoutine() {
    // Until the next frame the character keeps its old parent, so IsFree still answers for the
    // place it was touched in.
    co_await NextFrame();
    Core::AudioPlayer::Play(Core::EAudio::CharacterGrab);
    SetHeldItemsTouchable(false);
    // No animation is asked for here, because Pickup follows directly and would replace it.
    FreeOurself(false, false);
    PlayAnimation(ECharacterAnimation::Pickup);
}

ZELVO_REGISTER(Character)
ZELVO_REGISTER(CharacterNodeIgnore)

}  // namespace Zelvo::Game
