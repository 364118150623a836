/*
 * Turns items that fall through the trigger into loose pieces cloned from hidden templates, then
 * runs one mix as a coroutine from lid closing to pour. The trigger callbacks and EveryFrame feed
 * contents_, and EveryFrame decides when StartRun launches MixerRoutine. From there the routine is
 * in charge: it clears isReady_, which shuts out both the trigger intake and EveryFrame, and
 * ResetVisuals sets the flag again at the end. The glass to fill comes from SetNextSmoothie, and
 * each run keeps its own handle to it. The colour helpers at the top serve MakeEndColor, and the
 * lid's isOpen state is itself one of the start signals.
 */
#include "venues/cafe/Mixer.h"

#include <algorithm>
#include <cmath>

#include "audio/AudioPlayer.h"
#include "foundation/ExtensionMethods.h"
#include "venues/cafe/Smoothie.h"

namespace Zelvo::Game {

using namespace Platform;
using Core::AudioPlayer;
using Core::InputManager;
using Core::PhysicsObject;

ZELVO_REGISTER(MixerItem)
ZELVO_REGISTER(SmoothieDispenser)
ZELVO_REGISTER(MixerIngredient)
ZELVO_REGISTER(MixerLid)
ZELVO_REGISTER(Mixer)

namespace {

const Quat kNoRotation(1.0f, 0.0f, 0.0f, 0.0f);

void PlayClip(const AudioClipRef& clip) {
    if (clip) AudioPlayer::Play(clip);
}

void SetLocalRotationZ(SceneObject* object, float degrees) {
    if (object) object->transform().setLocalEulerAngles(Vec3(0.0f, 0.0f, degrees));
}

// The sprite renderer that shows an item: on its own object, else the first below it.
SpriteRenderer* ShownRenderer(SceneObject& object) {
    if (auto* r = object.GetComponent<SpriteRenderer>()) return r;
    return object.GetComponentInChildren<SpriteRenderer>();
}

// Matches by identity or by name, so two sprite objects with the same name count as one picture. A
// missing sprite matches nothing, not even another missing one.
bool SameSprite(const SpriteRef& a, const SpriteRef& b) {
    if (!a || !b) return false;
    return a == b || a->name() == b->name();
}

}  // namespace

// ---- Colours ------------------------------------------------------------------------------------

Vec3 RgbToHsv(Vec3 c) {
    // Hue is measured in sixths from the largest channel, then scaled to 0..1. For (1, 0, 0.5) red
    // is largest, giving -0.5, then -0.083, and the wrap below makes it 0.917. Greys have no delta
    // and keep hue 0; black also keeps saturation 0, which avoids dividing by zero.
    const float max = std::max({c.r, c.g, c.b});
    const float min = std::min({c.r, c.g, c.b});
    const float delta = max - min;
    float h = 0.0f;
    if (delta > 0.0f) {
        if (max == c.r) h = (c.g - c.b) / delta;
        else if (max == c.g) h = 2.0f + (c.b - c.r) / delta;
        else h = 4.0f + (c.r - c.g) / delta;
        h /= 6.0f;
        if (h < 0.0f) h += 1.0f;
    }
    const float s = max > 0.0f ? delta / max : 0.0f;
    return {h, s, max};
}

Vec3 HsvToRgb(Vec3 hsv) {
    const float h = hsv.x, s = hsv.y, v = hsv.z;
    if (s == 0.0f) return Vec3(v);
    // Wraps the hue into one turn, then splits it into a sector and the fraction within it. Hue
    // 0.917 with s = v = 1 gives h6 = 5.5, sector 5 and f = 0.5, so the result is (1, 0, 0.5)
    // again. The modulo keeps the sector in 0..5 should rounding bring h6 up to 6.
    const float h6 = (h - std::floor(h)) * 6.0f;
    const int sector = static_cast<int>(std::floor(h6)) % 6;
    const float f = h6 - std::floor(h6);
    const float p = v * (1.0f - s);
    const float q = v * (1.0f - s * f);
    const float t = v * (1.0f - s * (1.0f - f));
    switch (sector) {
        case 0: return {v, t, p};
        case 1: return {q, v, p};
        case 2: return {p, v, t};
        case 3: return {p, q, v};
        case 4: return {t, p, v};
        default: return {v, p, q};
    }
}

// ---- MixerIngredient ----------------------------------------------------------------------------

void MixerIngredient::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("color", color, Color(1.0f));
}

void MixerIngredient::Created() {
    renderer_.Reset(GetComponent<SpriteRenderer>());
    collider_.Reset(GetComponent<Collider2D>());
    rigidbody_.Reset(GetComponent<Rigidbody2D>());
}

float MixerIngredient::GetTopPosition() const {
    const float y = transform().position().y;
    // Looks the renderer up when Created has not cached one yet. At y = 1 with a vertical extent
    // of 0.25 the result is 1.5; without a renderer it is just the position.
    const SpriteRenderer* r = renderer_ ? renderer_.Get() : GetComponent<SpriteRenderer>();
    return r ? y + 2.0f * r->bounds().extents.y : y;
}

// ---- MixerLid -----------------------------------------------------------------------------------

void MixerLid::Describe(Fields& f) {
    InputBehaviour::Describe(f);
    f("isOpen", isOpen, false);
    f("isLocked", isLocked, false);
    f("openDuration", openDuration, 0.25f);
    f("openAngle", openAngle, -65.0f);
    f("openEaseType", openEaseType, Ease::OutBack);
    f("audioOpen", audioOpen);
    f("audioClose", audioClose);
}

void MixerLid::OnTouchDown() {
    if (isOpening_) return;
    if (isOpen) Close();
    else Open();
}

// isOpen turns true at the start of the swing, not at its end, so Mixer::EveryFrame does not take
// an opening lid for a closed one. isOpening_ covers the swing itself and makes OnTouchDown ignore
// taps until the tween completes.
void MixerLid::Open() {
    if (isOpen || isLocked) return;
    isOpen = true;
    isOpening_ = true;
    tween_.Kill();
    // The completion callback goes through a handle instead of a raw pointer, so it does nothing
    // if the lid no longer exists by then.
    Handle<MixerLid> self(this);
    tween_ = Tweens::RotateLocal(transform(), Vec3(0.0f, 0.0f, openAngle), openDuration)
                 .SetEase(openEaseType)
                 .OnComplete([self] {
                     if (MixerLid* l = self.Get()) l->isOpening_ = false;
                 });
    PlayClip(audioOpen);
}

// Snaps shut without a tween and does not look at isLocked, so a locked lid can still be closed.
// isOpening_ is cleared here because the swing may have been cut short; left set, it would make
// OnTouchDown ignore every later tap.
void MixerLid::Close() {
    if (!isOpen) return;
    // A lid closed while it still swings open stays closed.
    tween_.Kill();
    transform().setLocalRotation(kNoRotation);
    PlayClip(audioClose);
    isOpen = false;
    isOpening_ = false;
}

// ---- Mixer --------------------------------------------------------------------------------------

void Mixer::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("ingredients", ingredients);
    f("dropOffsetRange", dropOffsetRange, Vec2(0.0f));
    f("startButton", startButton);
    f("maskTop", maskTop);
    f("maskInside", maskInside);
    f("topNode", topNode);
    f("maxNode", maxNode);
    f("lid", lid);
    f("transferArea", transferArea);
    f("mixDelay", mixDelay, 0.5f);
    f("mixDuration", mixDuration, 3.0f);
    f("mixStopDuration", mixStopDuration, 1.0f);
    f("mixShakeDuration", mixShakeDuration, 0.5f);
    f("mixShakeForce", mixShakeForce, Vec3(1.0f));
    f("mixShakeEaseType", mixShakeEaseType, Ease::Linear);
    f("mixEffect", mixEffect);
    f("liquid", liquid);
    f("liquidAlpha", liquidAlpha, 0.5f);
    f("transferEndScale", transferEndScale, Vec3(0.0f));
    f("transferDuration", transferDuration, 1.5f);
    f("transferEaseType", transferEaseType, Ease::InOutSine);
    f("dropZone", dropZone);
    f("audioMixing", audioMixing);
    f("audioSwitch", audioSwitch);
    f("audioFillGlass", audioFillGlass);
}

void Mixer::FirstFrame() {
    // Kept index for index with ingredients, which is why a missing template still gets a
    // placeholder. Add relies on this to find the resting place of a template.
    startPositions_.clear();
    for (const auto& h : ingredients) {
        MixerIngredient* t = h.Get();
        startPositions_.push_back(t ? t->transform().localPosition() : Vec3(0.0f));
        if (t) t->sceneObject().SetActive(false);
    }
}

// Returns the mixer to its starting state whenever it is enabled: leftover pieces are destroyed,
// the waiting glass is paused and can be picked up again, and the button is turned back.
void Mixer::Enabled() {
    ClearContents();
    if (Smoothie* s = nextSmoothie_.Get()) {
        s->StopVisuals();
        s->SetIsSelectable(true);
    }
    SetLocalRotationZ(startButton.Get(), 0.0f);
    ResetVisuals();
}

// Both lists are emptied together, since movedContents_ only holds handles to pieces that are also
// in contents_.
void Mixer::ClearContents() {
    for (const auto& h : contents_)
        if (MixerIngredient* p = h.Get()) world().Destroy(p->sceneObject());
    contents_.clear();
    movedContents_.clear();
}

// Running tweens are killed before the scales are set, as they would otherwise go on writing over
// them. The swirl's speed goes back to 1 because SlowDownRoutine leaves it at 0.
void Mixer::ResetVisuals() {
    if (ParticleSystem* p = mixEffect.Get()) {
        p->main.simulationSpeed = 1.0f;
        p->Clear();
        p->Stop();
    }
    if (SpriteRenderer* l = liquid.Get()) {
        Tweens::Kill(l->transform());
        l->transform().setLocalScale(Vec3(1.0f, 0.0f, 0.0f));
    }
    if (Transform* m = maskInside.Get()) {
        Tweens::Kill(*m);
        m->setLocalScale(Vec3(1.0f));
    }
    if (SceneObject* top = maskTop.Get()) top->SetActive(true);
    if (MixerLid* l = lid.Get()) l->isLocked = false;
    activeObject_.Reset();
    waitingForPour_ = false;
    isReady_ = true;
}

void Mixer::SetNextSmoothie(Smoothie* smoothie) { nextSmoothie_.Reset(smoothie); }

void Mixer::TriggerEnter(Collider2D& other) {
    if (!isReady_) return;
    SceneObject& o = other.sceneObject();
    if (!o.GetComponent<MixerItem>()) return;
    PhysicsObject* p = o.GetComponent<PhysicsObject>();
    if (!p) return;
    // An item still being held is only remembered; EveryFrame adds it once it is let go and falls.
    // An item that is already loose goes into the jug at once.
    if (p->isRemoteControlled()) activeObject_.Reset(p);
    else Add(*p);
}

void Mixer::TriggerLeave(Collider2D& other) {
    if (activeObject_ && other.sceneObject().GetComponent<PhysicsObject>()) activeObject_.Reset();
}

void Mixer::Add(PhysicsObject& obj) {
    SpriteRenderer* shown = ShownRenderer(obj.sceneObject());
    if (!shown || !shown->sprite) return;
    size_t index = ingredients.size();
    for (size_t i = 0; i < ingredients.size(); ++i) {
        MixerIngredient* t = ingredients[i].Get();
        const SpriteRenderer* r = t ? (t->renderer() ? t->renderer() : t->GetComponent<SpriteRenderer>()) : nullptr;
        if (r && SameSprite(r->sprite, shown->sprite)) {
            index = i;
            break;
        }
    }
    if (index == ingredients.size()) return;

    MixerIngredient& tpl = *ingredients[index];
    Transform& tt = tpl.transform();
    // The offset is applied to the recorded start, not to where the template stands now, because
    // the template itself is moved and stays there. With a start x of 0.2 and a range of -0.1 to
    // 0.1, every piece lands between 0.1 and 0.3, and offsets do not add up from piece to piece.
    const Vec3 start = index < startPositions_.size() ? startPositions_[index] : tt.localPosition();
    tt.setLocalPosition(start + Vec3(world().random().Range(dropOffsetRange.x, dropOffsetRange.y), 0.0f, 0.0f));
    SceneObject& clone = world().Instantiate(tpl.sceneObject(), tt.parent());
    // World position and rotation are copied from the moved template. The template is inactive, so
    // the clone has to be switched on explicitly.
    clone.transform().setPosition(tt.position());
    clone.transform().setRotation(tt.rotation());
    clone.SetActive(true);
    auto* piece = clone.GetComponent<MixerIngredient>();
    // The velocity has to be read before the item is destroyed on the next line.
    if (Rigidbody2D* body = clone.GetComponent<Rigidbody2D>()) body->setVelocity(obj.GetVelocity());
    world().Destroy(obj.sceneObject());
    // The lid must open before EveryFrame next looks at the jug: pieces under a closed lid start a
    // run.
    if (MixerLid* l = lid.Get(); l && !l->isOpen) l->Open();
    if (piece) contents_.emplace_back(piece);
}

bool Mixer::StartButtonDown() const {
    SceneObject* button = startButton.Get();
    return button && InputManager::TouchDown(button);
}

bool Mixer::HasMoved(const MixerIngredient* piece) const {
    return std::any_of(movedContents_.begin(), movedContents_.end(), [piece](const auto& h) { return h.Get() == piece; });
}

void Mixer::EveryFrame() {
    if (!isReady_) return;
    if (PhysicsObject* held = activeObject_.Get(); held && held->isFalling()) {
        // Forgotten before Add, which destroys the item when it finds a matching template.
        activeObject_.Reset();
        Add(*held);
    }
    // An empty jug never starts a run, so neither the button nor a closed lid has any effect until
    // a piece is in.
    if (contents_.empty()) return;
    const MixerLid* l = lid.Get();
    // The player has asked for the mix here, so the run starts without waiting. Without a lid only
    // the button counts.
    if (StartButtonDown() || (l && !l->isOpen)) {
        StartRun(false);
        return;
    }
    // The jug is full once a piece that has moved has settled with its top at the fill line.
    for (const auto& h : contents_) {
        MixerIngredient* piece = h.Get();
        if (!piece) continue;
        // A piece has to exceed kMovingSpeed once before it can count as settled. Otherwise one
        // that has just appeared above the fill line, and has not yet picked up speed, would fill
        // the jug. A piece without a body has speed 0 and so never triggers a run this way.
        const Rigidbody2D* body = piece->rigidbody();
        const float speed = body ? glm::length(body->velocity()) : 0.0f;
        const bool moved = HasMoved(piece);
        if (!moved) {
            if (speed > kMovingSpeed) movedContents_.push_back(h);
        } else if (speed <= kMovingSpeed && maxNode && piece->GetTopPosition() >= maxNode->position().y) {
            // The jug is full but nobody has pressed start, so the routine closes the lid and
            // waits for the button. Returning at once keeps a second piece from starting another
            // run.
            StartRun(true);
            return;
        }
    }
}

void Mixer::StartRun(bool waitForStart) { running_ = StartRoutine(MixerRoutine(waitForStart)); }

std::vector<Color> Mixer::KeptColors() {
    std::vector<Color> all;
    for (const auto& h : contents_)
        if (const MixerIngredient* p = h.Get()) all.push_back(p->GetColor());
    if (static_cast<int>(all.size()) <= kMaxColors) return all;
    // Each colour gets a random key, and sorting by the key shuffles them, so taking the first
    // kMaxColors never picks one piece twice. The comparison uses the key alone.
    std::vector<std::pair<float, Color>> keyed;
    for (const Color& c : all) keyed.emplace_back(world().random().Value(), c);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Color> kept;
    for (int i = 0; i < kMaxColors; ++i) kept.push_back(keyed[i].second);
    return kept;
}

Gradient Mixer::MakeGradient(const std::vector<Color>& kept, int pieceCount) {
    Gradient g;
    // Fixed mode keeps the colours in solid bands instead of blending them. Four pieces give keys
    // at 0.25, 0.5, 0.75 and 1.
    g.mode = GradientMode::Fixed;
    for (size_t k = 0; k < kept.size() && pieceCount > 0; ++k)
        g.colorKeys.push_back({Color(Vec3(kept[k]), 1.0f), static_cast<float>(k + 1) / static_cast<float>(pieceCount)});
    g.alphaKeys = {{1.0f, 0.0f}, {1.0f, 1.0f}};
    return g;
}

Color Mixer::MakeEndColor(const std::vector<Color>& kept, int pieceCount, float alpha) {
    if (pieceCount <= 0) return Color(0.0f, 0.0f, 0.0f, alpha);
    Vec3 sum(0.0f);
    for (const Color& c : kept) sum += Vec3(c);
    // Red (1, 0, 0) and yellow (1, 1, 0) average to (1, 0.5, 0), which is hue 0.083, saturation 1,
    // value 1. After scaling to 1.1 and 0.85 the result is about (0.85, 0.38, -0.085).
    Vec3 hsv = RgbToHsv(sum / static_cast<float>(pieceCount));
    hsv.y *= 1.1f;
    hsv.z *= 0.85f;
    return Color(HsvToRgb(hsv), alpha);
}

Routine Mixer::MixerRoutine(bool waitForStart) {
    // Cleared before the first wait, so nothing falls in and no second run starts while this one
    // is suspended.
    isReady_ = false;
    movedContents_.clear();
    if (MixerLid* l = lid.Get()) {
        l->Close();
        // Keeps taps from opening the lid until ResetVisuals unlocks it.
        l->isLocked = true;
    }
    if (SceneObject* top = maskTop.Get()) top->SetActive(false);
    if (waitForStart) {
        Until pressed([this] { return StartButtonDown(); });
        co_await pressed;
    }

    PlayClip(audioSwitch);
    SetLocalRotationZ(startButton.Get(), 90.0f);

    // Colours: the swirl's particles take the kept colours; the liquid their darkened average.
    const int pieces = static_cast<int>(contents_.size());
    gradient_ = MakeGradient(KeptColors(), pieces);
    endColor_ = MakeEndColor(KeptColors(), pieces, liquidAlpha);
    if (SpriteRenderer* l = liquid.Get()) l->color = endColor_;

    // The run holds on to this glass from here on, even if SetNextSmoothie names another one
    // before the pour.
    const Handle<Smoothie> glass = nextSmoothie_;
    if (Smoothie* s = glass.Get()) {
        s->SetIsSelectable(false);
        // Draining takes exactly the delay awaited below, so an earlier mix is out of sight before
        // RunVisuals changes the colours. The old SmoothieResim goes too, since it would bring
        // back the previous mix's colours.
        s->Empty(mixDelay);
        ExtensionMethods::RemoveComponent<SmoothieResim>(s->sceneObject());
    }
    co_await Seconds(mixDelay);

    // Mixing.
    PlayClip(audioMixing);
    if (ParticleSystem* p = mixEffect.Get()) {
        p->main.startColor = ParticleStartColor(gradient_);
        p->main.duration = mixDuration;
        p->main.simulationSpeed = 1.0f;
    }
    if (Smoothie* s = glass.Get()) {
        s->RunVisuals(gradient_, endColor_, mixDuration);
        s->setSimulationDuration(mixDuration);
    }
    if (ParticleSystem* p = mixEffect.Get()) p->Play();
    // ResetVisuals left the liquid at height 0, so it rises to full height over the whole mix.
    if (SpriteRenderer* l = liquid.Get()) Tweens::ScaleLocal(l->transform(), 1.0f, mixDuration);
    for (const auto& h : contents_) {
        MixerIngredient* piece = h.Get();
        if (!piece) continue;
        Tweens::ShakePosition(piece->transform(), mixShakeDuration, mixShakeForce).SetEase(mixShakeEaseType);
        // Towards 255 on the 0..1 scale: the piece turns white almost at once while it fades.
        if (SpriteRenderer* r = piece->renderer())
            Tweens::ColorTo(*r, &SpriteRenderer::color, Color(255.0f, 255.0f, 255.0f, 0.0f), mixShakeDuration);
    }
    co_await Seconds(mixDuration);

    // Slowing down.
    ClearContents();
    // Both swirls share one list so that they slow down in step. The slow-down runs alongside this
    // routine, which waits for the same duration before going on.
    std::vector<Handle<ParticleSystem>> mains{mixEffect};
    if (Smoothie* s = glass.Get()) mains.emplace_back(s->GetMixEffect());
    StartRoutine(SlowDownRoutine(mixStopDuration, mains));
    co_await Seconds(mixStopDuration);

    // Waiting for the drag from the jug to the glass.
    if (Smoothie* s = glass.Get()) s->StopVisuals();
    SetLocalRotationZ(startButton.Get(), 0.0f);
    waitingForPour_ = true;
    bool armed = false;
    while (true) {
        // Waiting first makes each pass read the touches of a new frame. A press inside
        // transferArea arms the pour and a release over dropZone ends the loop, so both handles
        // must be set for a run to finish.
        co_await NextFrame();
        if (InputManager::TouchDown()) {
            const Collider2D* area = transferArea.Get();
            if (area && ExtensionMethods::Contains2D(area->bounds(), InputManager::GetWorldPosition2D())) armed = true;
        }
        if (armed && InputManager::TouchUp()) {
            SceneObject* zone = dropZone.Get();
            if (zone && InputManager::IsObjectHit(zone)) break;
        }
    }
    waitingForPour_ = false;

    // Pouring.
    if (Smoothie* s = glass.Get()) s->Fill(transferDuration);
    PlayClip(audioFillGlass);
    // The jug's mask shrinks over the same time as the glass fills, so the smoothie seems to move
    // from one to the other.
    if (Transform* m = maskInside.Get())
        Tweens::ScaleLocal(*m, transferEndScale, transferDuration).SetEase(transferEaseType);
    co_await Seconds(transferDuration);

    if (Smoothie* s = glass.Get()) {
        if (auto* resim = s->sceneObject().AddComponent<SmoothieResim>())
            resim->Setup(s->GetMixEffect(), gradient_, mixDuration);
        s->SetIsSelectable(true);
    }
    // The lid is still closed when the mixer becomes ready, but contents_ was emptied after the
    // mixing, so no new run starts until an item is dropped in.
    ResetVisuals();
}

// The list is taken by value, so the coroutine owns its copy across frames. With a duration of 1
// and frames of 0.25 s the speeds are 0.75, 0.5, 0.25 and 0. The clamp makes the last one exactly
// 0 even when a frame overshoots, and a duration of 0 stops the swirls at once.
Routine Mixer::SlowDownRoutine(float duration, std::vector<Handle<ParticleSystem>> mains) {
    float progress = 0.0f;
    while (true) {
        progress = duration > 0.0f ? progress + GameTime().deltaTime / duration : 1.0f;
        const float speed = 1.0f - std::clamp(progress, 0.0f, 1.0f);
        for (const auto& h : mains)
            if (ParticleSystem* p = h.Get()) p->main.simulationSpeed = speed;
        if (progress >= 1.0f) co_return;
        co_await NextFrame();
    }
}

}  // namespace Zelvo::Game
