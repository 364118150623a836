/*
 * Moves a toy car by dragging and rolling, and keeps its engine sound in step with that.
 * OnTouchDrag fills speedQueue; OnTouchLeave then either parks the car with the garage or turns
 * the queue into speed, which EveryFrame spends as movement and slows down to zero. The seat event
 * starts and stops the engine through CarAudio, while EveryFrame chooses between idle and run.
 * CarControl stands apart and passes arrow and space keys to a physics engine.
 */
#include "venues/garage/Car.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "audio/AudioPlayer.h"
#include "characters/Character.h"
#include "input/InputManager.h"
#include "platform/input/Input.h"
#include "platform/render/SpriteRenderer.h"
#include "venues/garage/Garage.h"

namespace Zelvo::Game {

using namespace Zelvo::Platform;
using Core::AudioPlayer;
using Core::EAudio;
using Core::InputManager;
using Core::PhysicsObject;

ZELVO_REGISTER(CarAudio)
ZELVO_REGISTER(Car)
ZELVO_REGISTER(CarControl)

// ---- CarAudio -------------------------------------------------------------------------------------

void CarAudio::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("audioStart", audioStart);
    f("audioIdle", audioIdle);
    f("audioRun", audioRun);
    f("crossFadeDuration", crossFadeDuration, 0.5f);
    f.method("StopEngine", &CarAudio::StopEngine);
    f.method("StartRun", &CarAudio::StartRun);
    f.method("StopRun", &CarAudio::StopRun);
}

namespace {
// Tests the handle too, so the source may be dereferenced after a true result.
bool Plays(const Handle<AudioSource>& s) { return s && s->isPlaying(); }
}  // namespace

// Asks the sources instead of keeping a flag, so a loop that is fading out still counts until its
// fade stops it.
bool CarAudio::hasEngineStarted() const { return Plays(audioStart) || Plays(audioIdle) || Plays(audioRun); }

bool CarAudio::isEngineRunning() const { return Plays(audioRun); }

float CarAudio::StartEngine() {
    float length = 0.0f;
    if (AudioSource* start = audioStart.Get()) {
        // A fade left from the last stop would go on lowering the volume and then stop the source,
        // so it has to end before the volume is set back to full.
        FadeOf(*start).routine.Stop();
        start->setVolume(1.0f);
        start->Play();
        if (start->clip()) length = start->clip()->length();
    }
    if (AudioSource* idle = audioIdle.Get()) {
        FadeOf(*idle).routine.Stop();
        idle->setVolume(1.0f);
        // The idle loop joins half-way through the start: a clip of 2 seconds gives a delay of 1
        // second. Without a start clip the length stays 0 and so does the delay.
        idle->PlayDelayed(length / 2.0f);
    }
    return length;
}

void CarAudio::StopEngine() {
    // Both loops: half-way through a cross-fade both play, and the one left would go on alone.
    if (Plays(audioIdle)) Fade(*audioIdle, 0.0f, crossFadeDuration);
    if (Plays(audioRun)) Fade(*audioRun, 0.0f, crossFadeDuration);
}

void CarAudio::StartRun() {
    if (AudioSource* idle = audioIdle.Get()) Fade(*idle, 0.0f, crossFadeDuration);
    if (AudioSource* run = audioRun.Get()) Fade(*run, 1.0f, crossFadeDuration);
}

void CarAudio::StopRun() {
    // Fade starts a silent source when the target is above 0, so without this check a stopped
    // engine would get its idle loop back.
    if (!Plays(audioRun)) return;
    Fade(*audioRun, 0.0f, crossFadeDuration);
    if (AudioSource* idle = audioIdle.Get()) Fade(*idle, 1.0f, crossFadeDuration);
}

// Finds the slot by the source's address. It returns a reference because the callers stop and
// replace the routine in the slot itself.
CarAudio::FadeState& CarAudio::FadeOf(const AudioSource& source) {
    if (audioStart.Get() == &source) return fades_[0];
    if (audioIdle.Get() == &source) return fades_[1];
    if (audioRun.Get() == &source) return fades_[2];
    return fades_[3];
}

void CarAudio::Fade(AudioSource& source, float target, float duration) {
    // Two fades on one source would fight over its volume, and the older one, ending, could stop
    // a source the newer one is bringing up: the newer one takes over. Asked again for the fade
    // that runs, the running one goes on.
    FadeState& fade = FadeOf(source);
    // EveryFrame calls StopRun on frame after frame while the run loop is still fading out.
    // Starting the fade anew each time would begin again from the current volume and draw the fade
    // out.
    if (fade.routine.IsRunning() && fade.target == target) return;
    fade.routine.Stop();
    fade.target = target;
    if (target > 0.0f && !source.isPlaying()) source.Play();
    fade.routine = StartRoutine(FadeRoutine(Handle<AudioSource>(&source), target, duration));
}

Routine CarAudio::FadeRoutine(Handle<AudioSource> source, float target, float duration) {
    AudioSource* s = source.Get();
    if (!s) co_return;
    // Starting from the present volume lets a fade take over half-way without a jump.
    const float from = s->volume();
    float progress = 0.0f;
    while (true) {
        // Looked up again after each wait, since the source may have gone in the meantime.
        s = source.Get();
        if (!s) co_return;
        // Progress is a share of the whole: with a duration of 0.5 and a frame of 0.1 seconds it
        // grows by 0.2. A duration of 0 goes straight to 1, which also avoids the division.
        progress = duration > 0.0f ? progress + GameTime().deltaTime / duration : 1.0f;
        s->setVolume(from + std::clamp(progress, 0.0f, 1.0f) * (target - from));
        if (progress >= 1.0f) break;
        co_await NextFrame();
    }
    if (target <= 0.0f) s->Stop();
}

// ---- Car ------------------------------------------------------------------------------------------

void Car::Describe(Fields& f) {
    SelectableContent::Describe(f);
    f("garage", garage);
    f("roadRange", roadRange, Vec2(0.0f));
    f("speedMultiplier", speedMultiplier, 1.0f);
    f("maxSpeed", maxSpeed, 5.0f);
    f("slowFactor", slowFactor, 1.0f);
    f("seats", seats);
    f("rigidbody", rigidbody);
    f("audio", audio);
    f("isMovingRight", isMovingRight, false);
    f("speed", speed, 0.0f);
    f("speedQueue", speedQueue);
    f("hasLeftGarage", hasLeftGarage, false);
    f("roadStick", roadStick, 0.0f);
    f.method("OnSeated", &Car::OnSeatedFromContent);
}

void Car::Created() {
    SelectableContent::Created();
    // The own sorting, kept before a garage draws the car as part of itself.
    if (const SortingGroup* g = GetComponent<SortingGroup>(); g && !ownSortingKept_) {
        ownLayerName_ = g->sortingLayerName;
        ownOrder_ = g->sortingOrder;
        ownSortingKept_ = true;
    }
}

void Car::FirstFrame() {
    // Handles that content has already set are kept; only empty ones are filled from the car's own
    // object.
    if (!rigidbody) rigidbody.Reset(GetComponent<Rigidbody2D>());
    if (!audio) audio.Reset(GetComponent<CarAudio>());
    physicsObject_.Reset(GetComponent<PhysicsObject>());
    if (PhysicsObject* po = physicsObject_.Get()) {
        po->SetConstrainTo([this](Core::PhysicsRoom& room, Vec3 position, Vec3 extents, float height, Vec2& floor) {
            return OnConstrainPosition(room, position, extents, height, floor);
        });
        po->AddOnHitGroundCallback([this](bool hitObject) { OnHitGround(hitObject); });
    }
    // The seats stay off until OnTouch has taken the car out of the garage.
    SetSeatsEnabled(false);
}

Vec2 Car::OnConstrainPosition(Core::PhysicsRoom&, Vec3 position, Vec3 extents, float height, Vec2& floorPosition) {
    // Where the limits cross, the lower one wins (as in the room).
    const float top = roadRange.y + Core::PhysicsRoom::topEdge - 2.0f * extents.y;
    const float y = std::max(roadRange.x, std::min(position.y, top));
    // The floor is the lower of the road's upper edge and y minus height. With a road from -4 to
    // -2 and height 0, a car at y 1 gets the floor -2, and one at y -3 gets -3, right where it is.
    floorPosition = Vec2(position.x, y - std::max(y - roadRange.y, height));
    return Vec2(position.x, y);
}

void Car::SetSeatsEnabled(bool enabled) {
    if (Core::Seats* s = seats.Get()) s->setEnabled(enabled);
}

float Car::StrokeSpeed() const { return std::accumulate(speedQueue.begin(), speedQueue.end(), 0.0f) * speedMultiplier; }

void Car::OnTouch() {
    Garage* g = garage.Get();
    // Take refuses a car that is not the garage's active one, and the seats then stay as they
    // were.
    if (g && g->IsInGarage(sceneObject()) && g->Take(sceneObject())) SetSeatsEnabled(true);
    if (PhysicsObject* po = physicsObject_.Get()) po->TakeControl(sceneObject(), true, true);
    // A car still rolling would slide on under the finger in EveryFrame, and old strokes would
    // count towards the next release, so every drag starts from nothing.
    speed = 0.0f;
    roadStick = 0.0f;
    speedQueue.clear();
    AudioPlayer::Play(EAudio::GenericGrab);
}

void Car::OnTouchDrag(Vec2 delta) {
    PhysicsObject* po = physicsObject_.Get();
    if (!po) return;
    // Read once before the move, so that the hold below and the stroke record go by the same
    // answer.
    const bool onRoad = po->height <= 0.0f;
    Vec2 move = delta;
    if (onRoad) {
        // The road holds the car: it slides along until the finger has pulled up one unit in all.
        if (delta.y > 0.0f) roadStick += delta.y;
        // Pulls of 0.4, 0.4 and 0.3 add up to 1.1: the first two move the car in x only, the third
        // also passes on its 0.3 upwards. Downward deltas do not reduce the total.
        if (roadStick < kRoadStick) move.y = 0.0f;
    } else {
        roadStick = 0.0f;
    }
    po->Move(move);
    if (onRoad) {
        // The oldest stroke makes room for the new one, so a release reflects the end of a long
        // drag. Strokes in the air are not recorded.
        if (speedQueue.size() >= kSpeedStrokes) speedQueue.erase(speedQueue.begin());
        speedQueue.push_back(delta.x);
    }
    // Once set, this stays until the car is parked again, so a car grabbed and let go right at the
    // garage does not count as returned. The finger's position decides, not the car's.
    if (const Garage* g = garage.Get(); g && !hasLeftGarage && !g->IsInReturnRange(InputManager::GetWorldPosition()))
        hasLeftGarage = true;
}

void Car::OnTouchLeave(bool) {
    AudioPlayer::Play(EAudio::GenericDrop);
    PhysicsObject* po = physicsObject_.Get();
    if (po && po->IsController(sceneObject())) po->ReleaseControl(sceneObject(), true, true);
    Garage* g = garage.Get();
    const Vec3 at = InputManager::GetWorldPosition();
    // IsOpen holds from the end of the opening to the end of the closing, so a car can still be
    // parked while the door is coming down.
    if (hasLeftGarage && g && g->IsOpen() && InputManager::IsObjectHit(&g->sceneObject()) && g->IsInReturnRange(at)) {
        if (po) po->Sleep(true);
        g->Return(sceneObject());
        // On its spot at once, standing on the road (not hanging where it was let go).
        if (po)
            if (Core::PhysicsRoom* room = Core::PhysicsRoom::Active()) po->PlaceObject(*room);
        hasLeftGarage = false;
        speed = 0.0f;
        SetSeatsEnabled(false);
        FreePassengers();
        return;
    }
    speed = po && po->height <= 0.0f ? StrokeSpeed() : 0.0f;
}

// Frees the characters first and then lets the seats notice it. The number of seats bounds the
// refreshing, so the loop ends even if a seat never reports itself free.
void Car::FreePassengers() {
    Core::Seats* s = seats.Get();
    if (!s) return;
    s->ForEachTakenSeat([](Transform& passenger) {
        if (Character* c = passenger.sceneObject().GetComponent<Character>()) {
            c->FreeOurself(true, false);
            c->Wakeup(true);
        }
    });
    // The seat set is switched off in the garage: it is told here that they have left, one a call,
    // so the engine stops with the last of them.
    for (size_t guard = s->seats.size(); guard > 0 && !s->IsAllSeatsFree(); --guard) s->RefreshTakenSeats();
}

void Car::EveryFrame() {
    PhysicsObject* po = physicsObject_.Get();
    if (!po) return;
    const Core::Seats* s = seats.Get();
    // After the last passenger has left, the engine counts as started until its fade ends. The
    // seat check keeps StopRun from bringing the idle loop back up during that time.
    if (CarAudio* a = audio.Get(); a && a->hasEngineStarted() && s && !s->IsAllSeatsFree()) {
        // With someone in it, it idles while it stands or hangs high in the air and runs while
        // it rolls or is pushed along (either way).
        const float v = isSelected() ? StrokeSpeed() : speed;
        // A held car has speed 0, so its recent strokes decide instead. Strokes of 0.3 and -0.3
        // cancel out and leave it idling.
        const bool run = po->height <= kRunHeight && v != 0.0f;
        if (run && !a->isEngineRunning()) a->StartRun();
        else if (!run && a->isEngineRunning()) a->StopRun();
    }
    if (speed != 0.0f) {
        const float dt = GameTime().deltaTime;
        const float slow = slowFactor * dt;
        // The slowing works against the direction of travel: with a step of 0.02, a speed of -1
        // becomes -0.98. A speed no larger than the step becomes exactly 0; otherwise the car
        // would overshoot and rock to and fro.
        speed = std::fabs(speed) <= slow ? 0.0f : speed - std::copysign(slow, speed);
        Vec3 p = transform().position();
        p.x += speed * dt;
        transform().setPosition(p);
    }
}

void Car::OnHitGround(bool hitObject) {
    if (!hitObject) AudioPlayer::Play(EAudio::CarHitGround);
}

void Car::OnSeated(Core::Seats& s) {
    CarAudio* a = audio.Get();
    if (!a) return;
    // The engine must be silent for a start, so further passengers do not play the start sound
    // again.
    if (s.lastEventModel().isSeated && !a->hasEngineStarted()) a->StartEngine();
    else if (s.IsAllSeatsFree() && a->hasEngineStarted()) a->StopEngine();
}

// The form without arguments that content can call by name; it passes on the car's own seats.
void Car::OnSeatedFromContent() {
    if (Core::Seats* s = seats.Get()) OnSeated(*s);
}

void Car::SetDrawnInside(bool inside, const std::string& layerName, int order) {
    SortingGroup* g = GetComponent<SortingGroup>();
    if (!g) return;
    // Covers a call that comes before Created. The own values must be saved before the first
    // overwrite, and only once, or the garage's layer would be kept as the car's own.
    if (!ownSortingKept_) {
        ownLayerName_ = g->sortingLayerName;
        ownOrder_ = g->sortingOrder;
        ownSortingKept_ = true;
    }
    g->sortingLayerName = inside ? layerName : ownLayerName_;
    g->sortingOrder = inside ? order : ownOrder_;
}

// ---- CarControl -----------------------------------------------------------------------------------

void CarControl::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("engine", engine);
}

void CarControl::Created() {
    if (!engine) engine.Reset(GetComponent<Core::PhysicsEngine>());
}

void CarControl::EveryFrame() {
    Core::PhysicsEngine* e = engine.Get();
    if (!e) return;
    const InputService& in = InputService::Of(world());
    if (in.KeyHeld(Key::Right)) e->Accelerate(true);
    else if (in.KeyHeld(Key::Left)) e->Accelerate(false);
    // Tested apart from the arrows, so braking and accelerating can fall in the same frame.
    if (in.KeyHeld(Key::Space)) e->Brake();
}

}  // namespace Zelvo::Game
