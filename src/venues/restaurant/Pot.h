#pragma once
// The restaurant's soup pot. Ingredients dropped (or let go) into the pot's trigger area, and
// pouring containers held over it, are recorded one by one; the pot answers each ingredient, and
// each batch of five, with a row of its reaction table: an animation of the pot, coloured particle
// effects and sounds, played by the pot's animator. The largest effects scare the characters in
// the same place as the pot.
//
//   Pot              on the pot, beside its trigger collider: records ingredients, picks reactions
//   PotAnimator      beside the pot's animator: plays the pot's animations, effects and sounds
//   PotIngredient    on each ingredient item (told when it lands)
//   PotContainer     on a pouring container (beside its FluidContainer)
//   PotContainerTrigger  the trigger area over the pot where a held container starts pouring
//   PotReactHandler  scares the characters around the pot on the large effects

#include <optional>
#include <string>
#include <vector>

#include "foundation/UniqueQueue.h"
#include "items/Fluids.h"
#include "items/Particles.h"
#include "physics/PhysicsShadow.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Core.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/Physics.h"

namespace Zelvo::Core {
class ReturnContent;
class SelectableContent;
}  // namespace Zelvo::Core

namespace Zelvo::Game {

ZELVO_ENUM(EPotIngredient, int, Basil = 0, Bread = 1, Cheese = 2, Chili = 3, Garlic = 4, Ketchup = 5, Mushroom = 6,
           Olive = 7, Paprika = 8, Pasta = 9, Pepper = 10, Potion = 11, Salt = 12, Sausage = 13, Sock = 14,
           Spagetti = 15, Sprinkles = 16, Tomato = 17, Fluid = 18, Carrot = 19, Potato = 20, Onion = 21, Random = 22,
           Ignore = 23)

// Animator state names and clip names. Random stands for one of the other seven.
ZELVO_ENUM(EPotAnimation, int, Random = 0, Bounce = 1, Bubble = 2, Eat = 3, Explode = 4, Shake = 5, Sneeze = 6,
           Wobble = 7)

// Indexes the pot animator's particle systems; also clip names.
ZELVO_ENUM(EPotEffect, int, BlackSmoke = 0, DarkPurple = 1, Green = 2, Pink = 3, Red = 4, Yellow = 5, Hot = 6,
           RainbowSmall = 7, RainbowLarge = 8, SparklesSmall = 9, SparklesLarge = 10, CoughSmoke = 11, GreenBrew = 12)

inline constexpr int kPotEffectCount = 13;

class PotAnimator;
class PotIngredient;

class Pot : public Platform::Behaviour {
public:
    // One row of the reaction table.
    struct Reaction {
        std::string title;  // for the content author only
        EPotIngredient type = EPotIngredient::Basil;
        int count = 1;
        bool isFinal = false;
        bool useAnimation = false;
        EPotAnimation animation = EPotAnimation::Random;
        std::vector<EPotEffect> effects;
        std::vector<float> effectDelays;  // seconds; entry i belongs to effect i
        void Describe(Platform::Fields& f);
        bool operator==(const Reaction&) const = default;
    };
    struct QueueReaction : UniqueQueueObject<Reaction> {};

    Platform::Handle<PotAnimator> animator;
    std::vector<Reaction> reactions;
    QueueReaction reactionsRandom;      // fallbacks, drawn without repetition
    int randomTriggerInterval = 3;      // every this many unmatched batches a fallback plays
    int triggerAtCount = 5;             // size of a batch
    std::vector<EPotIngredient> ingredients;  // the current batch
    int randomTriggerValue = 0;         // unmatched batches since the last fallback
    Platform::Event<EPotIngredient> onIngredientAdded;
    Platform::Handle<Core::PhysicsObject> activeObject;  // a held ingredient inside the trigger area

    void Describe(Platform::Fields& f) override;
    void Created() override;
    void EveryFrame() override;
    void TriggerEnter(Platform::Collider2D& other) override;
    void TriggerLeave(Platform::Collider2D& other) override;

    using ListenerId = Platform::Event<EPotIngredient>::ListenerId;
    ListenerId ListenForAdd(std::function<void(EPotIngredient)> onAdd) { return onIngredientAdded.AddListener(std::move(onAdd)); }
    void StopListenForAdd(ListenerId id) { onIngredientAdded.RemoveListener(id); }

    // Records one ingredient and plays what it (or the batch it completes) calls for.
    void AddIngredient(EPotIngredient ingredient);
    // The first row of the table for `type` with exactly `count`, or (with useFinal) a final row
    // whose count is at most `count`; null when there is none.
    const Reaction* FindReaction(EPotIngredient type, int count, bool useFinal) const;
    void PlayReaction(const Reaction& reaction);
    PotAnimator* GetPotAnimator() const { return animator.Get(); }

private:
    // Destroys the ingredient's scene object, then records its type.
    void AddIngredient(PotIngredient& ingredient);
    void CompleteBatch();
};

class PotAnimator : public Platform::Behaviour {
public:
    Platform::Event<EPotEffect> onEffect;  // every effect that plays
    std::vector<Platform::Handle<Platform::ParticleSystem>> particleEffects;  // by EPotEffect value
    std::vector<Platform::AudioClipRef> audioAnimations;  // named after EPotAnimation values
    std::vector<Platform::AudioClipRef> audioEffects;     // named after EPotEffect values
    Platform::Handle<Platform::Animator> animator;        // its own, taken when created
    bool hitEffectKeyFrame = false;

    void Describe(Platform::Fields& f) override;
    void Created() override;
    void Disabled() override;

    void Play(EPotAnimation animation);
    void PlayEffect(EPotEffect effect);
    // Runs the animation (when given), then the effects one after another: each after its delay
    // when it has one, else at the animation's key frame, else at once.
    void PlayChain(std::optional<EPotAnimation> animation, std::vector<EPotEffect> effects,
                   std::vector<std::optional<float>> delays);
    void PlayChain(std::vector<EPotEffect> effects, std::vector<std::optional<float>> delays) {
        PlayChain(std::nullopt, std::move(effects), std::move(delays));
    }
    // The animation event of the pot's clips.
    void EffetKeyFrame() { hitEffectKeyFrame = true; }

    Platform::AudioClipRef ClipFor(EPotAnimation a) const;
    Platform::AudioClipRef ClipFor(EPotEffect e) const;
    const std::vector<int>& ActiveAudioClipIds() const { return activeAudioClipIds_; }

private:
    Platform::Routine ChainRoutine(std::optional<EPotAnimation> animation, std::vector<EPotEffect> effects,
                                   std::vector<std::optional<float>> delays);
    void PlayClip(const Platform::AudioClipRef& clip);

    std::unordered_map<EPotAnimation, Platform::AudioClipRef> audioAnimationMappings_;
    std::unordered_map<EPotEffect, Platform::AudioClipRef> audioEffectMappings_;
    std::vector<int> activeAudioClipIds_;
};

class PotIngredient : public Core::PhysicsObjectOnFloor {
public:
    EPotIngredient type = EPotIngredient::Ignore;
    bool canBePlaced = true;  // may lie on the floor
    Platform::Handle<Core::ParticleEmitter> vfx;

    void Describe(Platform::Fields& f) override;
    EPotIngredient GetIngredientType() const { return type; }
    void OnHitGround(bool hitObject) override;
};

class PotContainer : public Platform::Behaviour {
public:
    EPotIngredient type = EPotIngredient::Fluid;
    bool rotateOnSelect = true;
    float selectRotation = 0.0f;  // degrees
    float useDelay = 1.0f;
    bool resetRotationOnDeselect = true;
    Platform::Handle<FluidContainer> fluid;  // the one on this object when not set
    Platform::AudioClipRef audioClip;
    float playAudioDelay = 0.0f;
    bool isUsing = false;

    void Describe(Platform::Fields& f) override;
    void Created() override;
    void Disabled() override;
    void Destroyed() override;

    void OnSelectionChange(bool isSelected);
    // Pours into `pot` over `bounds` while the container is held and not pouring already.
    void StartUsing(Pot& pot, Platform::Bounds bounds);

private:
    Platform::Routine AddRoutine(Platform::Handle<Pot> pot);
    Platform::Handle<Core::SelectableContent> content_;
    Platform::Handle<Core::ReturnContent> returnContent_;
    Platform::Event<bool>::ListenerId selectListener_ = 0;
};

class PotContainerTrigger : public Platform::Behaviour {
public:
    Platform::Handle<Pot> pot;

    void Describe(Platform::Fields& f) override;
    void Created() override;
    void TriggerEnter(Platform::Collider2D& other) override;

private:
    Platform::Handle<Platform::Collider2D> collider_;
};

class PotReactHandler : public Platform::Behaviour {
public:
    Platform::Handle<PotAnimator> potAnimator;
    std::vector<EPotEffect> largeEffects;

    void Describe(Platform::Fields& f) override;
    void Created() override;
    void Destroyed() override;
    void OnPotEffect(EPotEffect effect);

private:
    Platform::Routine ScareRoutine();
    Platform::Handle<PotAnimator> listeningTo_;
    Platform::Event<EPotEffect>::ListenerId listener_ = 0;
};

}  // namespace Zelvo::Game
