/*
 * Records ingredients in batches and answers them with reactions. An ingredient reaches
 * Pot::AddIngredient from a physics item in the trigger area, or from a PotContainer some time
 * after it starts pouring. Until the batch is full it is matched alone; the ingredient that fills
 * the batch has the whole batch matched instead. The chosen row goes to PotAnimator, whose routine
 * spaces out the effects and raises onEffect for each, which is what PotReactHandler listens to.
 * Objects can disappear during a wait or before a callback, so routines and listeners hold handles
 * and look them up again before use.
 */
#include "venues/restaurant/Pot.h"

#include <algorithm>

#include "audio/AudioPlayer.h"
#include "characters/Character.h"
#include "characters/CharacterManager.h"
#include "contents/ContentObjects.h"
#include "foundation/ExtensionMethods.h"
#include "input/SelectableContent.h"

namespace Zelvo::Game {

using namespace Platform;

// ---- Pot ----------------------------------------------------------------------------------------

void Pot::Reaction::Describe(Fields& f) {
    f("title", title);
    f("type", type, EPotIngredient::Basil);
    f("count", count, 1);
    f("isFinal", isFinal, false);
    f("useAnimation", useAnimation, false);
    f("animation", animation, EPotAnimation::Random);
    f("effects", effects);
    f("effectDelays", effectDelays);
}

void Pot::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("animator", animator);
    f("reactions", reactions);
    f("reactionsRandom", reactionsRandom);
    f("randomTriggerInterval", randomTriggerInterval, 3);
    f("triggerAtCount", triggerAtCount, 5);
    f("ingredients", ingredients);
    f("randomTriggerValue", randomTriggerValue, 0);
    f("onIngredientAdded", onIngredientAdded);
    f("activeObject", activeObject);
    // AddIngredient is overloaded, so the cast is needed to pick the version that takes an enum
    // value.
    f.method("AddIngredient", static_cast<void (Pot::*)(EPotIngredient)>(&Pot::AddIngredient));
}

void Pot::Created() {
    ingredients.clear();
    // A negative triggerAtCount cast to size_t would become a huge number and make reserve throw;
    // the lower bound of 1 rules that out.
    ingredients.reserve(static_cast<size_t>(std::max(triggerAtCount, 1)));
}

void Pot::TriggerEnter(Collider2D& other) {
    // One held ingredient is tracked at a time; while it is set, further arrivals are ignored.
    if (activeObject) return;
    SceneObject& go = other.sceneObject();
    PotIngredient* ingredient = go.GetComponent<PotIngredient>();
    if (!ingredient) return;
    // A held item is only remembered here, and EveryFrame adds it once it is let go. An item that
    // arrives on its own goes straight into the batch.
    if (auto* physics = go.GetComponent<Core::PhysicsObject>(); physics && physics->isRemoteControlled()) {
        activeObject.Reset(physics);
        return;
    }
    AddIngredient(*ingredient);
}

void Pot::TriggerLeave(Collider2D& other) {
    // Only the tracked item clears the handle; another object leaving the area must not make the
    // pot forget the one being held.
    if (activeObject && other.sceneObject().GetComponent<Core::PhysicsObject>() == activeObject.Get()) activeObject.Reset();
}

void Pot::EveryFrame() {
    Core::PhysicsObject* held = activeObject.Get();
    // Letting go is noticed by polling: the tracked item counts as dropped in the first frame in
    // which it is falling.
    if (!held || !held->isFalling()) return;
    activeObject.Reset();
    if (PotIngredient* ingredient = held->sceneObject().GetComponent<PotIngredient>()) AddIngredient(*ingredient);
}

void Pot::AddIngredient(PotIngredient& ingredient) {
    // The type is copied first because the component belongs to the object destroyed on the next
    // line.
    const EPotIngredient type = ingredient.type;
    world().Destroy(ingredient.sceneObject());
    AddIngredient(type);
}

void Pot::AddIngredient(EPotIngredient ingredient) {
    if (ingredient == EPotIngredient::Ignore) return;
    ingredients.push_back(ingredient);
    // Listeners hear of each recorded ingredient, including the one that completes a batch, and
    // before any reaction to it is chosen.
    onIngredientAdded.Invoke(ingredient);
    if (static_cast<int>(ingredients.size()) < triggerAtCount) {
        // With triggerAtCount 5, ingredients one to four look for a row with count 1, final or
        // not. The fifth gets no reaction of its own, only the batch's.
        if (const Reaction* r = FindReaction(ingredient, 1, false)) PlayReaction(*r);
        return;
    }
    CompleteBatch();
}

// Needs a batch that is not empty, since it reads the front element; AddIngredient has just pushed
// one.
void Pot::CompleteBatch() {
    // The ingredient the batch holds most of; on a tie the one that came first.
    EPotIngredient leader = ingredients.front();
    int leaderCount = 0;
    for (size_t i = 0; i < ingredients.size(); ++i) {
        const int n = static_cast<int>(std::count(ingredients.begin(), ingredients.end(), ingredients[i]));
        // Strictly greater keeps the earlier ingredient on a tie: Tomato, Salt, Tomato, Onion,
        // Salt gives Tomato with 2, as Salt also reaches 2 but does not exceed it.
        if (n > leaderCount) {
            leader = ingredients[i];
            leaderCount = n;
        }
    }
    std::optional<Reaction> reaction;
    if (const Reaction* r = FindReaction(leader, leaderCount, true)) {
        reaction = *r;
    } else if (++randomTriggerValue >= randomTriggerInterval) {
        // With an interval of 3, the third unmatched batch brings the counter to 3, resets it and
        // draws a fallback. A matched batch leaves the counter as it was, so the three need not be
        // consecutive. The reset happens even when there is no fallback to draw.
        randomTriggerValue = 0;
        if (reactionsRandom.DataCount() > 0) reaction = reactionsRandom.Fetch(true);
    }
    // Emptied before the reaction plays, so anything added from here on belongs to the next batch.
    ingredients.clear();
    if (reaction) PlayReaction(*reaction);
}

const Pot::Reaction* Pot::FindReaction(EPotIngredient type, int count, bool useFinal) const {
    for (const Reaction& r : reactions) {
        if (r.type != type) continue;
        // Table order decides. For a leader count of 4, a final row with count 2 placed above a
        // row with count 4 wins, so larger counts must come first. The returned pointer refers
        // into `reactions` and holds only while that vector is unchanged.
        if (count == r.count || (useFinal && r.isFinal && count >= r.count)) return &r;
    }
    return nullptr;
}

void Pot::PlayReaction(const Reaction& reaction) {
    PotAnimator* pa = animator.Get();
    if (!pa) return;
    // An animation without effects has nothing to time, so it needs no routine.
    if (reaction.useAnimation && reaction.effects.empty()) {
        pa->Play(reaction.animation);
        return;
    }
    std::vector<std::optional<float>> delays;
    delays.reserve(reaction.effectDelays.size());
    // Zero or less means "no delay given", which the chain treats differently from a wait: {0.5,
    // 0} becomes {0.5, none}, and the second effect then follows the key frame or plays at once.
    for (float d : reaction.effectDelays) delays.push_back(d > 0.0f ? std::optional<float>(d) : std::nullopt);
    std::optional<EPotAnimation> animation;
    if (reaction.useAnimation) animation = reaction.animation;
    pa->PlayChain(animation, reaction.effects, std::move(delays));
}

// ---- PotAnimator --------------------------------------------------------------------------------

void PotAnimator::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("onEffect", onEffect);
    f("particleEffects", particleEffects);
    f("audioAnimations", audioAnimations);
    f("audioEffects", audioEffects);
    f("hitEffectKeyFrame", hitEffectKeyFrame, false);
    f.method("EffetKeyFrame", &PotAnimator::EffetKeyFrame);
    f.method("Play", &PotAnimator::Play);
    f.method("PlayEffect", &PotAnimator::PlayEffect);
}

namespace {
// Turns a list of clips into a lookup by enum value, matching clip names to enum names. Null
// entries are skipped, unmatched names are logged and left out, and a later clip for the same
// value replaces an earlier one. The source list is emptied and its memory released, so afterwards
// only the map holds the clips.
template <class E>
void MapClips(std::vector<AudioClipRef>& clips, std::unordered_map<E, AudioClipRef>& into) {
    const EnumTable& table = EnumTableFor<E>();
    for (const AudioClipRef& clip : clips) {
        if (!clip) continue;
        if (const int64_t* v = table.Find(clip->name(), true)) into[static_cast<E>(*v)] = clip;
        else Log::Error("Failed to find for clip: " + clip->name());
    }
    clips.clear();
    clips.shrink_to_fit();
}
}  // namespace

void PotAnimator::Created() {
    animator.Reset(GetComponent<Animator>());
    activeAudioClipIds_.reserve(2);
    MapClips(audioAnimations, audioAnimationMappings_);
    MapClips(audioEffects, audioEffectMappings_);
}

void PotAnimator::Disabled() {
    // A world being torn down may have lost its player already; its sounds go with it.
    if (!world().IsTearingDown() && Core::AudioPlayer::instance())
        for (int id : activeAudioClipIds_) Core::AudioPlayer::Stop(id);
    activeAudioClipIds_.clear();
}

AudioClipRef PotAnimator::ClipFor(EPotAnimation a) const {
    // A missing entry gives null, which PlayClip accepts: an animation or effect without a clip is
    // simply silent.
    auto it = audioAnimationMappings_.find(a);
    return it == audioAnimationMappings_.end() ? nullptr : it->second;
}

AudioClipRef PotAnimator::ClipFor(EPotEffect e) const {
    auto it = audioEffectMappings_.find(e);
    return it == audioEffectMappings_.end() ? nullptr : it->second;
}

void PotAnimator::Play(EPotAnimation animation) {
    // Index 0 gives Bounce (1) and index 6 gives Wobble (7), so Random itself is not drawn. The 7
    // must follow the enum if animations are added.
    if (animation == EPotAnimation::Random) animation = static_cast<EPotAnimation>(1 + ExtensionMethods::Detail::RandomIndex(7));
    // Cleared before the animation starts, so that a waiting chain reacts to this animation's key
    // frame and not to an earlier one's.
    hitEffectKeyFrame = false;
    if (Animator* a = animator.Get()) a->Play(EnumTableFor<EPotAnimation>().NameOf(static_cast<int64_t>(animation)));
    PlayClip(ClipFor(animation));
}

void PotAnimator::PlayEffect(EPotEffect effect) {
    const auto index = static_cast<size_t>(effect);
    // An effect without a particle system still reaches the listeners and plays its sound.
    if (index < particleEffects.size())
        if (ParticleSystem* p = particleEffects[index].Get()) p->Play();
    onEffect.Invoke(effect);
    PlayClip(ClipFor(effect));
}

void PotAnimator::PlayClip(const AudioClipRef& clip) {
    if (!clip) return;
    // The player writes the id before anything plays; the completion then finds it in the holder.
    auto id = std::make_shared<int>(-1);
    Handle<PotAnimator> self(this);
    // The id lives in shared memory because the completion reads it after this function has
    // returned, when a local would be gone. The handle covers an animator destroyed while its clip
    // still sounds.
    Core::AudioPlayer::Play(clip, *id, [self, id] {
        if (PotAnimator* p = self.Get()) std::erase(p->activeAudioClipIds_, *id);
    });
    // An id that is still -1 is not kept, so Disabled has no invalid id to stop.
    if (*id >= 0) activeAudioClipIds_.push_back(*id);
}

void PotAnimator::PlayChain(std::optional<EPotAnimation> animation, std::vector<EPotEffect> effects,
                            std::vector<std::optional<float>> delays) {
    StartRoutine(ChainRoutine(animation, std::move(effects), std::move(delays)));
}

// The parameters are taken by value because the routine outlives the call that started it;
// references would dangle after the first wait.
Routine PotAnimator::ChainRoutine(std::optional<EPotAnimation> animation, std::vector<EPotEffect> effects,
                                  std::vector<std::optional<float>> delays) {
    if (animation) Play(*animation);
    for (size_t i = 0; i < effects.size(); ++i) {
        // Delays count from the previous effect: {0.5, 1.0} plays the effects at 0.5 and 1.5
        // seconds. The list may be shorter than the effects; those past its end are treated as
        // having no delay.
        if (i < delays.size() && delays[i]) {
            co_await Seconds(*delays[i]);
        } else if (animation) {
            // A key frame already passed counts: the flag is cleared only when an animation starts.
            if (!hitEffectKeyFrame) co_await Until([this] { return hitEffectKeyFrame; });
        }
        PlayEffect(effects[i]);
    }
}

// ---- PotIngredient ------------------------------------------------------------------------------

void PotIngredient::Describe(Fields& f) {
    PhysicsObjectOnFloor::Describe(f);
    f("ingredientType", type, EPotIngredient::Ignore);  // "type" names the component in content
    f("canBePlaced", canBePlaced, true);
    f("vfx", vfx);
}

void PotIngredient::OnHitGround(bool) {
    if (canBePlaced) return;
    // Played before the destroy, while the item still has a position to play at.
    if (Core::ParticleEmitter* e = vfx.Get()) e->Play(transform().position());
    world().Destroy(sceneObject());
}

// ---- PotContainer -------------------------------------------------------------------------------

void PotContainer::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("ingredientType", type, EPotIngredient::Fluid);  // "type" names the component in content
    f("rotateOnSelect", rotateOnSelect, true);
    f("selectRotation", selectRotation, 0.0f);
    f("useDelay", useDelay, 1.0f);
    f("resetRotationOnDeselect", resetRotationOnDeselect, true);
    f("fluid", fluid);
    f("audioClip", audioClip);
    f("playAudioDelay", playAudioDelay, 0.0f);
    f("isUsing", isUsing, false);
}

void PotContainer::Created() {
    // A container assigned in content takes precedence; the one on this object is only the
    // fallback.
    if (!fluid) fluid.Reset(GetComponent<FluidContainer>());
    content_.Reset(GetComponent<Core::SelectableContent>());
    returnContent_.Reset(GetComponent<Core::ReturnContent>());
    if (Core::SelectableContent* c = content_.Get()) {
        Handle<PotContainer> self(this);
        selectListener_ = c->onSelectChange.AddListener([self](bool selected) {
            if (PotContainer* p = self.Get()) p->OnSelectionChange(selected);
        });
    }
}

void PotContainer::Destroyed() {
    if (Core::SelectableContent* c = content_.Get()) c->onSelectChange.RemoveListener(selectListener_);
}

void PotContainer::Disabled() {
    if (Core::ReturnContent* r = returnContent_.Get(); r && !world().IsTearingDown()) r->ReturnInstant();
    // A pour cut short may never report its end, and a flag left set would make StartUsing refuse
    // from then on.
    isUsing = false;
}

void PotContainer::OnSelectionChange(bool isSelected) {
    if (!rotateOnSelect) return;
    // Both angles are absolute: deselecting turns the container to 0 degrees, not back to the
    // angle it had before it was picked up.
    if (isSelected) transform().setRotation(QuatFromZ(selectRotation));
    else if (resetRotationOnDeselect) transform().setRotation(QuatFromZ(0.0f));
}

void PotContainer::StartUsing(Pot& pot, Bounds bounds) {
    FluidContainer* f = fluid.Get();
    if (isUsing || !f || !f->isReady()) return;
    if (audioClip) Core::AudioPlayer::Play(audioClip, playAudioDelay, 1.0f, 1.0f);
    // Set before the fluid starts, so that a completion arriving during that call is not
    // overwritten afterwards.
    isUsing = true;
    StartRoutine(AddRoutine(Handle<Pot>(&pot)));
    Handle<PotContainer> self(this);
    const bool started = f->StartUsing(bounds, [self] {
        if (PotContainer* p = self.Get()) p->isUsing = false;
    });
    if (!started) isUsing = false;
}

Routine PotContainer::AddRoutine(Handle<Pot> pot) {
    co_await Seconds(useDelay);
    // Each run adds one ingredient, however long the fluid flows. The pot is looked up after the
    // wait because it may be gone by then.
    if (Pot* p = pot.Get()) p->AddIngredient(type);
}

// ---- PotContainerTrigger ------------------------------------------------------------------------

void PotContainerTrigger::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("pot", pot);
}

void PotContainerTrigger::Created() { collider_.Reset(GetComponent<Collider2D>()); }

void PotContainerTrigger::TriggerEnter(Collider2D& other) {
    PotContainer* container = other.sceneObject().GetComponent<PotContainer>();
    Pot* p = pot.Get();
    Collider2D* own = collider_.Get();
    if (!container || !p || !own) return;
    container->StartUsing(*p, own->bounds());
}

// ---- PotReactHandler ----------------------------------------------------------------------------

void PotReactHandler::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("potAnimator", potAnimator);
    f("largeEffects", largeEffects);
    f.method("OnPotEffect", &PotReactHandler::OnPotEffect);
}

void PotReactHandler::Created() {
    PotAnimator* pa = potAnimator.Get();
    if (!pa) return;
    // Remembers the animator actually subscribed to, so Destroyed unsubscribes from that one even
    // if the public potAnimator has been changed since.
    listeningTo_.Reset(pa);
    Handle<PotReactHandler> self(this);
    listener_ = pa->onEffect.AddListener([self](EPotEffect effect) {
        if (PotReactHandler* h = self.Get()) h->OnPotEffect(effect);
    });
}

void PotReactHandler::Destroyed() {
    if (PotAnimator* pa = listeningTo_.Get()) pa->onEffect.RemoveListener(listener_);
}

void PotReactHandler::OnPotEffect(EPotEffect effect) {
    if (std::find(largeEffects.begin(), largeEffects.end(), effect) == largeEffects.end()) return;
    StartRoutine(ScareRoutine());
}

Routine PotReactHandler::ScareRoutine() {
    co_await Seconds(0.25f);
    // The root is read after the wait, so the characters scared are those sharing the handler's
    // place at that moment, not when the effect began.
    const Transform* root = transform().root();
    Core::CharacterManager::GetAllCharacters<Character>([root](Character& c) {
        if (c.transform().root() == root) c.PlayScareAnimation();
    });
}

ZELVO_REGISTER(Pot)
ZELVO_REGISTER(PotAnimator)
ZELVO_REGISTER(PotIngredient)
ZELVO_REGISTER(PotContainer)
ZELVO_REGISTER(PotContainerTrigger)
ZELVO_REGISTER(PotReactHandler)

}  // namespace Zelvo::Game
