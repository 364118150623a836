/*
 * Drives the cat that cooks at the pot, the soup bowls, and the table cloths, candles and bread
 * around them. A bowl put down in the PotBowlFiller's area is queued, moved into place and served:
 * the filler calls CatRestaurant::PlayServeAnimation, and OnServeFilled and OnServeDone pass the
 * cat's progress back through callbacks that set flags the filling routine waits on. The cat's
 * isBusy keeps stirring, Yum and Serve apart, while the filler's own isBusy and activeBowl admit
 * one bowl at a time. Routines stop when their object is switched off, so Enabled and Disabled put
 * the state they leave behind in order.
 */
#include "venues/restaurant/Restaurant.h"

#include <algorithm>
#include <array>

#include "audio/AudioPlayer.h"
#include "characters/Character.h"
#include "foundation/ExtensionMethods.h"
#include "items/ItemHoldable.h"
#include "physics/PhysicsDraggable.h"
#include "physics/PhysicsObject.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/Tween.h"
#include "sprites/SpriteHelpers.h"

namespace Zelvo::Game {

using namespace Platform;

// ---- CatRestaurant ------------------------------------------------------------------------------

void CatRestaurant::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("pot", pot);
    f("animationPlayDelay", animationPlayDelay, Vec2(1.0f, 1.0f));
    f("animationSpeeds", animationSpeeds);
    f("yumChance", yumChance);
    f("yumIgnore", yumIgnore);
    f("smokeEffect", smokeEffect);
    f("smokeFadeInDuration", smokeFadeInDuration, 1.0f);
    f("smokeWaitDuration", smokeWaitDuration, 2.0f);
    f("admireClips", admireClips);
    f("isBusy", isBusy, false);
    f.method("OnServeFilled", &CatRestaurant::OnServeFilled);
    f.method("OnServeDone", &CatRestaurant::OnServeDone);
    f.method("OnYumDone", &CatRestaurant::OnYumDone);
    f.method("PlaySmokeEffect", &CatRestaurant::PlaySmokeEffect);
    f.method("PlayAdmireAudio", &CatRestaurant::PlayAdmireAudio);
}

const char* CatRestaurant::StateName(EAnimation a) {
    // Indexed by the enum value, so the order must match EAnimation; a value without an entry here
    // would read past the array.
    static constexpr std::array<const char*, 6> kNames = {"Stir1", "Stir2", "Stir3", "Stir4", "Yum", "Serve"};
    return kNames[static_cast<size_t>(a)];
}

void CatRestaurant::Created() {
    animator.Reset(GetComponent<Animator>());
    // The values 0 to 3 are the positions of Stir1 to Stir4 in StateName, which keeps Yum and
    // Serve out of the stirring draw.
    stirQueue.SetupFrom(std::array<int, 4>{0, 1, 2, 3});
    Handle<CatRestaurant> self(this);
    if (Pot* p = pot.Get()) {
        // The subscribed pot and animator are remembered apart from the public `pot`, so Destroyed
        // removes the listeners from the objects that hold them.
        listeningPot_.Reset(p);
        addListener_ = p->ListenForAdd([self](EPotIngredient i) {
            if (CatRestaurant* c = self.Get()) c->OnIngredientAdded(i);
        });
        if (PotAnimator* pa = p->animator.Get()) {
            listeningAnimator_.Reset(pa);
            effectListener_ = pa->onEffect.AddListener([self](EPotEffect e) {
                if (CatRestaurant* c = self.Get()) c->OnPotEffect(e);
            });
        }
    }
}

void CatRestaurant::Destroyed() {
    if (Pot* p = listeningPot_.Get()) p->StopListenForAdd(addListener_);
    if (PotAnimator* pa = listeningAnimator_.Get()) pa->onEffect.RemoveListener(effectListener_);
}

void CatRestaurant::Enabled() {
    // Switched off half-way through Yum or Serve, the cat never heard the clip's last event, and
    // its animator starts over in its resting state: it is no longer busy.
    isBusy = false;
    // Callbacks of an abandoned serving are dropped, so a later event cannot report to whoever
    // asked for it.
    onServeFilled_ = nullptr;
    onServeDone_ = nullptr;
    // The stirring loop ended when the cat was switched off, so each enable starts a new one.
    StartRoutine(PlayStirAnimationRoutine());
}

Routine CatRestaurant::PlayStirAnimationRoutine() {
    for (;;) {
        co_await Seconds(ExtensionMethods::Random(animationPlayDelay));
        if (isBusy) {
            co_await While([this] { return isBusy; });
            co_await Seconds(0.1f);
            // A queued Serve may claim the cat in the gap after Yum ends. The short pause and
            // second check let it go first, and the loop then starts over with a full delay.
            if (isBusy) continue;
        }
        Animator* a = animator.Get();
        if (!a) co_return;
        const auto stir = static_cast<EAnimation>(stirQueue.Fetch(true));
        float speed = animationSpeeds.DataCount() > 0 ? animationSpeeds.Fetch(true) : 1.0f;
        // The wait below divides by the speed: a speed that is not positive plays at normal speed.
        if (speed <= 0.0f) speed = 1.0f;
        a->speed = speed;
        a->Play(StateName(stir));
        // The animator needs a frame to enter the new state; read at once, the clip information
        // could still describe the previous one.
        co_await NextFrame();
        // Stays 0 when no clip is reported, so the loop moves on to its next delay instead of
        // waiting on an unknown length.
        float length = 0.0f;
        if (Animator* now = animator.Get()) {
            const std::vector<AnimatorClipInfo> clips = now->GetCurrentClipInfo(0);
            if (!clips.empty() && clips.front().clip) length = clips.front().clip->length;
        }
        // Playback speed stretches or shortens the clip: 2 seconds at speed 0.5 take 4 seconds.
        co_await Seconds(length / speed);
        // Yum and Serve use the same animator, so the stirring speed must not carry over to them.
        if (Animator* now = animator.Get()) now->speed = 1.0f;
    }
}

void CatRestaurant::OnIngredientAdded(EPotIngredient ingredient) {
    if (isBusy || std::find(yumIgnore.begin(), yumIgnore.end(), ingredient) != yumIgnore.end()) return;
    // Drawn only after the checks above, so an ingredient that is ignored or arrives while the cat
    // is busy uses up no draw.
    if (!yumChance.Fetch(true)) return;
    // Held until OnYumDone; the stirring loop and a queued Serve both wait for it.
    isBusy = true;
    if (Animator* a = animator.Get()) {
        a->speed = 1.0f;
        a->Play(StateName(EAnimation::Yum));
    }
    yumChance.Clear();
}

void CatRestaurant::OnPotEffect(EPotEffect effect) {
    if (effect == EPotEffect::BlackSmoke) StartRoutine(SmokeRoutine());
}

// Only one pair of callbacks is kept, so a second call before OnServeDone replaces the first
// caller's. PotBowlFiller avoids this by serving one bowl at a time.
void CatRestaurant::PlayServeAnimation(std::function<void()> onFilled, std::function<void()> onDone) {
    if (Animator* a = animator.Get()) a->speed = 1.0f;
    onServeFilled_ = std::move(onFilled);
    onServeDone_ = std::move(onDone);
    StartRoutine(PlayDelayed(EAnimation::Serve, true));
}

Routine CatRestaurant::PlayDelayed(EAnimation animation, bool becomeBusy) {
    // Lets a running Yum or Serve finish; the flag is then claimed in the same step that starts
    // the animation, leaving no gap for another.
    co_await While([this] { return isBusy; });
    isBusy = becomeBusy;
    if (Animator* a = animator.Get()) a->Play(StateName(animation));
}

void CatRestaurant::OnServeFilled() {
    // Calls a copy, so the callback may lead to onServeFilled_ being replaced without destroying
    // the function that is running.
    if (std::function<void()> filled = onServeFilled_) filled();
}

void CatRestaurant::OnServeDone() {
    std::function<void()> done = onServeDone_;
    // Freed before the callback runs, so a callback that asks for another serving finds the cat
    // available and its claim is not wiped afterwards.
    isBusy = false;
    if (done) done();
}

void CatRestaurant::OnYumDone() { isBusy = false; }

void CatRestaurant::PlaySmokeEffect() { StartRoutine(SmokeRoutine()); }

void CatRestaurant::PlayAdmireAudio() {
    if (AudioClipRef clip = admireClips.Fetch(false)) Core::AudioPlayer::Play(clip, 0.0f, 1.0f, 1.0f);
}

Routine CatRestaurant::SmokeRoutine() {
    Core::SpriteAlphaTransition* smoke = smokeEffect.Get();
    if (!smoke) co_return;
    // The object is held separately because it has to be switched off at the end, when the
    // transition may no longer be reachable.
    Handle<SceneObject> go(&smoke->sceneObject());
    go->SetActive(true);
    // Made transparent before the fade, so the smoke does not flash up at the opacity it had last
    // time.
    if (SpriteRenderer* r = smoke->renderer.Get()) {
        Color c = r->color;
        c.a = 0.0f;
        r->color = c;
    }
    smoke->Perform(0.0f, 1.0f, smokeFadeInDuration);
    // The wait includes the fade-in. With the defaults, the smoke fades in over 1 second, starts
    // fading out at 2 seconds and is switched off at 2.5.
    co_await Seconds(smokeWaitDuration);
    if (Core::SpriteAlphaTransition* s = smokeEffect.Get()) s->Perform(1.0f, 0.0f, smokeFadeInDuration * 0.5f);
    co_await Seconds(smokeFadeInDuration * 0.5f);
    if (go) go->SetActive(false);
}

// ---- PotBowl ------------------------------------------------------------------------------------

void PotBowl::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("heatSystem", heatSystem);
    f("soup", soup);
    f.method("FillBowl", &PotBowl::FillBowl);
    f.method("EmptyBowl", &PotBowl::EmptyBowl);
}

void PotBowl::Created() {
    // Brings the visible soup into line with the heat particles, which decide whether the bowl
    // counts as filled.
    if (SceneObject* s = soup.Get()) s->SetActive(isFilled());
    ItemHoldable* holdable = GetComponent<ItemHoldable>();
    holdable_.Reset(holdable);
    if (!holdable) return;
    Handle<PotBowl> self(this);
    dropListener_ = holdable->onDropUpdate.AddListener([self](bool isAdded, bool, SceneObject* target) {
        // Dropping the bowl on anything but a character, or handing over an empty one, changes
        // nothing.
        PotBowl* bowl = self.Get();
        // Handed to a character, the filled bowl is drunk (the holdable starts the sip): it is
        // empty from then on.
        if (bowl && isAdded && target && target->GetComponent<Character>() && bowl->isFilled()) bowl->EmptyBowl();
    });
}

void PotBowl::Destroyed() {
    if (ItemHoldable* h = holdable_.Get()) h->onDropUpdate.RemoveListener(dropListener_);
}

// There is no separate flag: the bowl is filled while its heat particles play, so starting or
// stopping them elsewhere changes the answer. Without a heat system it counts as empty.
bool PotBowl::isFilled() const {
    const ParticleSystem* p = heatSystem.Get();
    return p && p->isPlaying();
}

// Does not make the bowl drinkable; the filler's serving callback does that through
// SetTriggersDrink.
void PotBowl::FillBowl() {
    if (ParticleSystem* p = heatSystem.Get()) p->Play();
    if (SceneObject* s = soup.Get()) s->SetActive(true);
}

void PotBowl::EmptyBowl() {
    if (ParticleSystem* p = heatSystem.Get()) p->Stop();
    if (SceneObject* s = soup.Get()) s->SetActive(false);
    // An empty bowl must not start a sip when it is next handed to a character.
    if (ItemHoldable* h = holdable_.Get()) h->SetTriggersDrink(false);
}

// ---- PotBowlFiller ------------------------------------------------------------------------------

void PotBowlFiller::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("cat", cat);
    f("fillNode", fillNode);
    f("moveDuration", moveDuration, 0.5f);
    f("moveEaseType", moveEaseType, Ease::OutQuad);
    f("audioServe", audioServe);
    f("isBusy", isBusy, false);
    f("bowls", bowls);
    f("activeBowl", activeBowl);
    f("nextObj", nextObj);
}

void PotBowlFiller::SetDraggable(PotBowl& bowl, bool enabled) {
    if (auto* d = bowl.GetComponent<Core::PhysicsDraggable>()) d->setEnabled(enabled);
}

void PotBowlFiller::TriggerEnter(Collider2D& other) {
    PotBowl* bowl = other.sceneObject().GetComponent<PotBowl>();
    // The bowl being served is already taken care of; noting it again would queue it a second
    // time.
    if (!bowl || bowl == activeBowl.Get()) return;
    // Only a candidate so far, since it may still be in someone's hand; EveryFrame queues it once
    // it is put down. A newer arrival takes over this single slot.
    nextObj.Reset(other.sceneObject().GetComponent<Core::PhysicsObject>());
}

void PotBowlFiller::TriggerLeave(Collider2D& other) {
    PotBowl* bowl = other.sceneObject().GetComponent<PotBowl>();
    if (!bowl) return;
    // A bowl may be in service, the candidate or in the queue, and each is undone differently.
    // Clearing activeBowl is what lets the next bowl have its turn.
    if (bowl == activeBowl.Get()) {
        activeBowl.Reset();
    } else if (nextObj && other.sceneObject().GetComponent<Core::PhysicsObject>() == nextObj.Get()) {
        nextObj.Reset();
    } else {
        std::erase_if(bowls, [bowl](const Handle<PotBowl>& b) { return b.Get() == bowl; });
    }
}

void PotBowlFiller::EveryFrame() {
    // Put down means neither held nor falling; a bowl dropped from above is queued only once it
    // has come to rest.
    if (Core::PhysicsObject* next = nextObj.Get(); next && !next->isRemoteControlled() && !next->isFalling()) {
        if (PotBowl* bowl = next->sceneObject().GetComponent<PotBowl>()) bowls.emplace_back(bowl);
        nextObj.Reset();
    }
    // Bowls destroyed while queued are removed first, which is why the front handle can be
    // dereferenced below.
    std::erase_if(bowls, [](const Handle<PotBowl>& b) { return !b; });
    // Both conditions matter: isBusy lasts until the cat has finished, activeBowl until the filled
    // bowl has been taken away.
    if (bowls.empty() || isBusy || activeBowl) return;
    PotBowl* first = bowls.front().Get();
    bowls.erase(bowls.begin());
    StartFillRoutine(*first);
}

void PotBowlFiller::Disabled() {
    // The routine that would have unlocked the bowl no longer runs, so it is made draggable again
    // here.
    if (PotBowl* bowl = activeBowl.Get()) SetDraggable(*bowl, true);
    activeBowl.Reset();
    // The serving routine stopped with the spot: without this the spot would stay busy for good.
    isBusy = false;
    bowls.clear();
    nextObj.Reset();
}

void PotBowlFiller::StartFillRoutine(PotBowl& bowl) { StartRoutine(FillRoutine(Handle<PotBowl>(&bowl))); }

Routine PotBowlFiller::FillRoutine(Handle<PotBowl> bowl) {
    if (!bowl) co_return;
    isBusy = true;
    activeBowl = bowl;
    // Locked so that nobody can pull the bowl away while it slides into place and is filled.
    SetDraggable(*bowl.Get(), false);
    if (Transform* node = fillNode.Get()) {
        Vec3 to = node->position();
        // Keeps the bowl's own depth: with the node at (2, 1, 0) and the bowl at z -3, it moves to
        // (2, 1, -3).
        to.z = bowl->transform().position().z;
        Tweens::Move(bowl->transform(), to, moveDuration).SetEase(moveEaseType);
    }
    co_await Seconds(moveDuration);

    // Shared rather than local to the routine, because the cat may still call back after the
    // routine has been stopped.
    auto filled = std::make_shared<bool>(false);
    auto done = std::make_shared<bool>(false);
    CatRestaurant* cook = cat.Get();
    // The cat or the bowl may have gone during the move. The bowl is unlocked and the spot freed,
    // as no callback will come to do it.
    if (!cook || !bowl) {
        if (PotBowl* b = bowl.Get()) SetDraggable(*b, true);
        isBusy = false;
        co_return;
    }
    Handle<PotBowlFiller> self(this);
    // The first callback marks the bowl as filled, plays the serving sound and makes it drinkable;
    // the second only reports that the cat has finished. The routine does the rest when it sees
    // the flags.
    cook->PlayServeAnimation(
        [self, bowl, filled] {
            *filled = true;
            PotBowlFiller* spot = self.Get();
            if (spot && spot->audioServe) Core::AudioPlayer::Play(spot->audioServe, 0.0f, 1.0f, 1.0f);
            if (PotBowl* b = bowl.Get())
                if (auto* h = b->GetComponent<ItemHoldable>()) h->SetTriggersDrink(true);
        },
        [done] { *done = true; });
    // Named before the waits: a capturing temporary inside a co_await is destroyed twice (g++ 12).
    const std::function<bool()> hasFilled = [filled] { return *filled; };
    const std::function<bool()> isDone = [done] { return *done; };
    co_await Until(hasFilled);
    if (PotBowl* b = bowl.Get()) {
        b->FillBowl();
        // The bowl can be taken as soon as it is full, while isBusy still holds back the next one
        // until the cat's animation ends.
        SetDraggable(*b, true);
    }
    co_await Until(isDone);
    isBusy = false;
}

// ---- Table and cloth ----------------------------------------------------------------------------

void Table::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("cloths", cloths);
    f.method("PlaceCloth", &Table::PlaceCloth);
}

// Entry i belongs to the cloth type with value i, so the list must follow the enum's order. The
// others are switched off, and a type without an entry leaves the table bare.
void Table::PlaceCloth(ETableClothType type) {
    for (size_t i = 0; i < cloths.size(); ++i)
        if (SceneObject* c = cloths[i].Get()) c->SetActive(static_cast<int>(i) == static_cast<int>(type));
    Core::AudioPlayer::Play(Core::EAudio::GenericDrop, 0.0f, nullptr, 1.0f, 1.0f);
}

void TableCloth::Describe(Fields& f) {
    SelectableContent::Describe(f);
    f("clothType", type, ETableClothType::Red);  // "type" names the component in content
}

void TableCloth::OnTouchDrag(Vec2 delta) {
    Transform& t = transform();
    t.setPosition(t.position() + Vec3(delta, 0.0f));
}

void TableCloth::OnTouchLeave(bool) {
    if (Collider2D* own = collider()) {
        const Bounds b = own->bounds();
        // At most 16 colliders are looked at, and the first one with a Table gets the cloth, so
        // overlapping two tables still covers only one.
        std::array<Collider2D*, 16> hits{};
        const int n = Physics2D::OverlapBox(Vec2(b.center), Vec2(b.extents), 0.0f, hits,
                                            QueryFilter(1u << Core::PhysicsObject::kLandingLayer));
        for (int i = 0; i < n; ++i) {
            if (!hits[i] || hits[i] == own) continue;
            if (Table* table = hits[i]->sceneObject().GetComponent<Table>()) {
                table->PlaceCloth(type);
                break;
            }
        }
    }
    // The dragged cloth is used up either way: a table shows its own cloth object, and a cloth
    // released elsewhere disappears.
    world().Destroy(sceneObject());
}

// ---- Candle -------------------------------------------------------------------------------------

void Candle::Describe(Fields& f) {
    InputBehaviour::Describe(f);
    f("lit", lit);
    f("smoke", smoke);
    f("touchedPosition", touchedPosition, Vec3(0.0f));
    f("audioLight", audioLight);
    f("audioBlow", audioBlow);
}

bool Candle::IsLit() const {
    // The first flame stands for all of them. With no flames, or the first one missing, the candle
    // counts as unlit.
    const ParticleSystem* first = lit.empty() ? nullptr : lit.front().Get();
    return first && first->isPlaying();
}

void Candle::OnTouchDown() { touchedPosition = transform().position(); }

void Candle::OnTouchUp() {
    // Tells a tap from a drag: a candle moved 0.05 units since the touch began is toggled, one
    // moved 0.3 has been carried and keeps its state.
    if (glm::distance(transform().position(), touchedPosition) > 0.1f) return;
    if (IsLit()) {
        for (const auto& flame : lit)
            if (ParticleSystem* p = flame.Get()) p->Stop();
        if (ParticleSystem* s = smoke.Get()) s->Play();
        if (audioBlow) Core::AudioPlayer::Play(audioBlow, 0.0f, 1.0f, 1.0f);
    } else {
        for (const auto& flame : lit)
            if (ParticleSystem* p = flame.Get()) p->Play();
        if (audioLight) Core::AudioPlayer::Play(audioLight, 0.0f, 1.0f, 1.0f);
    }
}

// ---- BreadDispenser -----------------------------------------------------------------------------

void BreadDispenser::Describe(Fields& f) {
    InputBehaviour::Describe(f);
    f("sliceObject", sliceObject);
    f("spawnForce", spawnForce, Vec2(0.0f));
    f("slice", slice);
    f.method("SpawnBread", &BreadDispenser::SpawnBread);
}

void BreadDispenser::Created() {
    animation_.Reset(GetComponent<Animation>());
    collider_.Reset(GetComponent<Collider2D>());
    // The slice in the scene serves as a template for SpawnBread, so it stays hidden.
    if (Core::PhysicsObject* s = sliceObject.Get()) s->sceneObject().SetActive(false);
}

void BreadDispenser::OnTouchDown() {
    Animation* a = animation_.Get();
    // One slice at a time: a touch does nothing while the animation runs or while the last slice
    // still lies within the dispenser.
    if (!a || a->isPlaying() || slice) return;
    a->Play();
}

void BreadDispenser::SpawnBread() {
    Core::PhysicsObject* source = sliceObject.Get();
    if (!source) return;
    SceneObject& clone = world().Instantiate(source->sceneObject(), transform().root());
    // Placed after being attached to the root, so it appears exactly where the template is,
    // whatever the parent's transform.
    clone.transform().setPosition(source->transform().position());
    clone.transform().setRotation(Quat(1.0f, 0.0f, 0.0f, 0.0f));
    // The template is inactive, so the copy has to be switched on explicitly.
    clone.SetActive(true);
    Core::PhysicsObject* p = clone.GetComponent<Core::PhysicsObject>();
    if (!p) return;
    p->Wakeup(true, false);
    p->AddForce(spawnForce, ForceMode2D::Impulse);
    slice.Reset(p);
}

void BreadDispenser::EveryFrame() {
    Core::PhysicsObject* s = slice.Get();
    if (!s) return;
    const Collider2D* own = collider_.Get();
    // Once the slice's position is outside the dispenser's bounds it is forgotten and the next
    // touch can deliver another. Without a collider there is nothing to measure against, so it is
    // released at once.
    if (!own || !ExtensionMethods::Contains2D(own->bounds(), s->transform().position())) slice.Reset();
}

ZELVO_REGISTER(CatRestaurant)
ZELVO_REGISTER(PotBowl)
ZELVO_REGISTER(PotBowlFiller)
ZELVO_REGISTER(Table)
ZELVO_REGISTER(TableCloth)
ZELVO_REGISTER(Candle)
ZELVO_REGISTER(BreadDispenser)

}  // namespace Zelvo::Game
