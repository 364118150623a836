#pragma once
// The café's smoothie mixer.
//
// Fruit dropped into the jug (items marked with MixerItem) turns into loose pieces of the same
// picture: each fruit picture has an inactive MixerIngredient template inside the jug, and a
// dropped item becomes a clone of the template that shows its sprite, keeping the item's speed.
// The lid flips open when something falls in. Closing the lid, pressing the start button, or a
// settled piece reaching the fill line starts a run: the swirl takes the pieces' colours, the
// liquid their average made a little more saturated and darker, the pieces shake and fade, the
// swirl slows to a stop, and a drag from the jug to the glass beside it pours the smoothie.
//
//   {"type": "Mixer", "ingredients": [{"ref": "strawberry"}, ...], "dropOffsetRange": [-0.1, 0.1],
//    "startButton": {"ref": "button"}, "maskTop": {"ref": "maskTop"}, "maskInside": {"ref": "mask"},
//    "maxNode": {"ref": "fill"}, "lid": {"ref": "lid"}, "transferArea": {"ref": "jugArea"},
//    "mixEffect": {"ref": "swirl"}, "liquid": {"ref": "liquid"}, "dropZone": {"ref": "glassSpot"},
//    "audioMixing": "MixerRun", "audioSwitch": "MixerSwitch", "audioFillGlass": "MixerPour"}
//
// The mixer's own collider is a trigger over the jug's opening that catches what falls in.

#include <vector>

#include "physics/PhysicsObject.h"
#include "input/InputManager.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Core.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/Physics.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/Tween.h"

namespace Zelvo::Game {

class Smoothie;

// Marks an item that the mixer takes into its jug.
class MixerItem : public Platform::Behaviour {};

// Marks the place where the mixer's glasses stand; it does nothing itself.
class SmoothieDispenser : public Platform::Behaviour {};

// One fruit picture in the jug: the templates and the pieces cloned from them. The same object
// carries the sprite renderer, the collider and the rigid body.
class MixerIngredient : public Platform::Behaviour {
public:
    Platform::Color color{1.0f};  // this fruit's colour in the mix

    void Describe(Platform::Fields& f) override;
    void Created() override;

    Platform::SpriteRenderer* renderer() const { return renderer_.Get(); }
    Platform::Collider2D* collider() const { return collider_.Get(); }
    Platform::Rigidbody2D* rigidbody() const { return rigidbody_.Get(); }

    // The piece's world y plus twice the vertical extent of its sprite's bounds.
    float GetTopPosition() const;
    Platform::Color GetColor() const { return color; }

private:
    Platform::Handle<Platform::SpriteRenderer> renderer_;
    Platform::Handle<Platform::Collider2D> collider_;
    Platform::Handle<Platform::Rigidbody2D> rigidbody_;
};

// The jug's lid: a tap opens a closed lid and closes an open one, except while it is still opening.
class MixerLid : public Core::InputBehaviour {
public:
    bool isOpen = false;
    bool isLocked = false;
    float openDuration = 0.25f;
    float openAngle = -65.0f;  // degrees about the screen axis
    Platform::Ease openEaseType = Platform::Ease::OutBack;
    Platform::AudioClipRef audioOpen;
    Platform::AudioClipRef audioClose;

    void Describe(Platform::Fields& f) override;
    void Destroyed() override { tween_.Kill(); }

    bool isOpening() const { return isOpening_; }
    // Nothing when open already or locked.
    void Open();
    // Nothing when not open.
    void Close();

    void OnTouchDown() override;
    void OnTouchUp() override {}

private:
    bool isOpening_ = false;
    Platform::Tween tween_;
};

class Mixer : public Platform::Behaviour {
public:
    // Fewer colours than this enter a run's gradient and end colour as they are; of more pieces,
    // a random choice of this many.
    static constexpr int kMaxColors = 8;
    // A piece moving faster than this (units per second) counts as having moved; one at or below
    // it as settled.
    static constexpr float kMovingSpeed = 0.1f;

    std::vector<Platform::Handle<MixerIngredient>> ingredients;  // one inactive template per fruit picture
    Platform::Vec2 dropOffsetRange{0.0f};  // random sideways offset of a new piece
    Platform::Handle<Platform::SceneObject> startButton;
    Platform::Handle<Platform::SceneObject> maskTop;   // hidden while a run goes on
    Platform::Handle<Platform::Transform> maskInside;  // scaled to empty the jug
    Platform::Handle<Platform::Transform> topNode;
    Platform::Handle<Platform::Transform> maxNode;     // the fill line
    Platform::Handle<MixerLid> lid;
    Platform::Handle<Platform::Collider2D> transferArea;  // where the drag to the glass starts
    float mixDelay = 0.5f;
    float mixDuration = 3.0f;
    float mixStopDuration = 1.0f;
    float mixShakeDuration = 0.5f;
    Platform::Vec3 mixShakeForce{1.0f};
    Platform::Ease mixShakeEaseType = Platform::Ease::Linear;
    Platform::Handle<Platform::ParticleSystem> mixEffect;
    Platform::Handle<Platform::SpriteRenderer> liquid;
    float liquidAlpha = 0.5f;
    Platform::Vec3 transferEndScale{0.0f};
    float transferDuration = 1.5f;
    Platform::Ease transferEaseType = Platform::Ease::InOutSine;
    Platform::Handle<Platform::SceneObject> dropZone;  // where the drag to the glass must end
    Platform::AudioClipRef audioMixing;
    Platform::AudioClipRef audioSwitch;
    Platform::AudioClipRef audioFillGlass;

    void Describe(Platform::Fields& f) override;
    void FirstFrame() override;
    void Enabled() override;
    void EveryFrame() override;
    void TriggerEnter(Platform::Collider2D& other) override;
    void TriggerLeave(Platform::Collider2D& other) override;

    // Turns a dropped mixer item into a piece in the jug; an item whose picture matches no
    // template, or that shows no sprite, stays where it is.
    void Add(Core::PhysicsObject& obj);
    void SetNextSmoothie(Smoothie* smoothie);

    // ---- State, for the venue's other behaviours and for tests
    bool isReady() const { return isReady_; }
    // Between the start of a run and the mixer's reset after the pour.
    bool isRunning() const { return running_.IsRunning(); }
    bool isWaitingForPour() const { return waitingForPour_; }
    Smoothie* nextSmoothie() const { return nextSmoothie_.Get(); }
    Core::PhysicsObject* activeObject() const { return activeObject_.Get(); }
    const std::vector<Platform::Handle<MixerIngredient>>& contents() const { return contents_; }
    const std::vector<Platform::Vec3>& startPositions() const { return startPositions_; }
    // The run's particle colours and end colour, as the last run made them.
    const Platform::Gradient& lastGradient() const { return gradient_; }
    Platform::Color lastEndColor() const { return endColor_; }

    // The colours of the pieces in order of arrival; of more than kMaxColors pieces, a fresh
    // random choice of kMaxColors of them each time.
    std::vector<Platform::Color> KeptColors();
    // One colour key per kept colour, key k at (k + 1) / N for N pieces, in fixed mode, opaque.
    static Platform::Gradient MakeGradient(const std::vector<Platform::Color>& kept, int pieceCount);
    // The kept colours summed and divided by the number of pieces, its saturation times 1.1 and
    // its value times 0.85 (not clamped), with the alpha given.
    static Platform::Color MakeEndColor(const std::vector<Platform::Color>& kept, int pieceCount, float alpha);

private:
    Platform::Routine MixerRoutine(bool waitForStart);
    Platform::Routine SlowDownRoutine(float duration, std::vector<Platform::Handle<Platform::ParticleSystem>> mains);
    void StartRun(bool waitForStart);
    void ClearContents();
    // Everything from the swirl on: stopped swirl, empty liquid, full inside mask, top mask shown,
    // lid unlocked, ready.
    void ResetVisuals();
    bool StartButtonDown() const;
    bool HasMoved(const MixerIngredient* piece) const;

    bool isReady_ = true;
    bool waitingForPour_ = false;
    std::vector<Platform::Vec3> startPositions_;
    Platform::Handle<Core::PhysicsObject> activeObject_;
    std::vector<Platform::Handle<MixerIngredient>> contents_;
    std::vector<Platform::Handle<MixerIngredient>> movedContents_;
    Platform::Handle<Smoothie> nextSmoothie_;
    Platform::RoutineHandle running_;
    Platform::Gradient gradient_;
    Platform::Color endColor_{0.0f};
};

// Colour conversions of the mix: hue in [0, 1), saturation and value as they come; the way back
// does not clamp, so a saturation above 1 gives components below 0.
Platform::Vec3 RgbToHsv(Platform::Vec3 rgb);
Platform::Vec3 HsvToRgb(Platform::Vec3 hsv);

}  // namespace Zelvo::Game
