#include "StreetMonkey.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <sstream>
#include <unordered_map>

#include "TestWorld.h"
#include "characters/Character.h"
#include "contents/ObjectGroup.h"
#include "input/InputManager.h"
#include "input/InputMarkers.h"
#include "input/InputRelays.h"
#include "input/SelectableContent.h"
#include "physics/PhysicsDraggable.h"
#include "physics/PhysicsObject.h"
#include "physics/PhysicsRoom.h"
#include "world/Doorway.h"
#include "platform/content/Content.h"
#include "platform/input/Input.h"
#include "platform/input/TouchMonkey.h"
#include "platform/physics/Physics.h"

namespace Zelvo::Testing {

using namespace Zelvo::Platform;
using Core::InputManager;
using Core::PhysicsObject;
using Core::PhysicsRoom;
using Core::SelectableContent;
using Game::Character;

namespace {

// How far (world units) a free object may be off the band before it counts as outside.
constexpr float kBandTolerance = 1e-3f;
// Sample points across a character's collider, per axis.
constexpr int kReachSamples = 5;
// How long a machine may hold a selection switched off with no touch running (10 s).
constexpr int kMachineFrames = 600;

bool Finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

std::string Str(Vec2 v) {
    std::ostringstream s;
    s << "(" << v.x << ", " << v.y << ")";
    return s.str();
}

// What covers a character that no touch reaches, strongest first.
constexpr const char* kCoverNames[] = {"container", "character", "touch helper", "trigger", "item"};
constexpr int kCoverContainer = 0, kCoverCharacter = 1, kCoverHelper = 2, kCoverTrigger = 3, kCoverItem = 4;

int CoverOf(const SceneObject& o) {
    if (o.GetComponent<Core::ObjectGroup>() && o.GetComponent<Core::InputPriorityTarget>()) return kCoverContainer;
    if (o.GetComponent<Character>()) return kCoverCharacter;
    if (o.GetComponent<Core::InputTunnel>()) return kCoverHelper;
    const Collider2D* c = o.GetComponent<Collider2D>();
    if (c && c->isTrigger() && !o.GetComponent<SelectableContent>() && !o.GetComponent<Core::InputBehaviour>())
        return kCoverTrigger;
    return kCoverItem;
}

// A thing in a finger, or falling, passes by: it does not hide a character for good. A touch
// helper passes by with the thing it serves.
bool PassingBy(const SceneObject& picked) {
    const SceneObject* o = &picked;
    if (o->GetComponent<Core::InputTunnel>() && o->parent()) o = o->parent();
    for (auto* s : o->GetComponents<SelectableContent>())
        if (s->isSelected()) return true;
    const auto* p = o->GetComponent<PhysicsObject>();
    return p && (p->isFalling() || p->isRemoteControlled());
}

// Something a touch can take away from in front of `character`: a selectable thing of its own (or
// the enlarged touch area of one) that is not the character itself or one of its parts.
bool Movable(const SceneObject& picked, const Character& character) {
    const SceneObject* o = &picked;
    if (o->GetComponent<Core::InputTunnel>() && o->parent()) o = o->parent();
    if (!o->GetComponent<SelectableContent>()) return false;
    return o != &character.sceneObject();
}

// Lying loose: under the root of its hierarchy, or in its character's container.
bool IsFree(const SceneObject& o) {
    const SceneObject* parent = o.parent();
    if (!parent || !parent->parent()) return true;
    if (const auto* c = o.GetComponent<Character>()) return c->IsFree();
    return false;
}

// The object a touch picks at `point` counts for `character` when it is the character itself or
// one of its parts (a descendant that is not something to be taken away on its own).
bool PicksCharacter(const Transform* picked, const Character& character) {
    for (const Transform* t = picked; t; t = t->parent()) {
        const SceneObject& o = t->sceneObject();
        if (&o == &character.sceneObject()) return true;
        if (o.GetComponent<SelectableContent>()) return false;
    }
    return false;
}

class Checker {
public:
    Checker(World& world, MonkeyResult& result) : world_(world), result_(result) {}

    void Check(uint64_t frame, uint64_t events) {
        found_ = false;
        frame_ = frame;
        events_ = events;
        size_t objects = 0;
        std::vector<SceneObject*> all;
        for (Scene* scene : world_.Scenes())
            for (SceneObject* root : scene->GetRootObjects())
                root->VisitTree([&](SceneObject& o) {
                    ++objects;
                    all.push_back(&o);
                });
        if (start_ == 0) {
            start_ = objects;
            for (SceneObject* o : all) ++startNames_[o->name];
        }
        if (InputManager::GetIsLocked()) ++result_.lockedFrames;
        result_.objectsMost = std::max(result_.objectsMost, objects);
        if (objects > start_ + allowance_)
            Report("count", std::to_string(objects) + " objects, " + std::to_string(start_) + " at the start" +
                                (result_.counts["count"] == 0 ? "; " + Growth(all) : std::string()));

        PhysicsRoom* room = PhysicsRoom::Active();
        std::unordered_map<const PhysicsObject*, int> outside;
        std::unordered_map<const SelectableContent*, int> untouched;
        for (SceneObject* o : all) {
            if (!Finite(o->transform().position())) {
                Report("finite", o->Path() + " is at a position that is not finite");
                continue;
            }
            if (!o->activeInHierarchy()) continue;
            if (auto* body = o->GetComponent<Rigidbody2D>(); body && !Finite(body->position()))
                Report("finite", o->Path() + " has a body at a position that is not finite");
            for (auto* s : o->GetComponents<SelectableContent>()) CheckGrab(*s, untouched);
            if (auto* p = o->GetComponent<PhysicsObject>(); p && room) CheckBand(*p, *room, outside);
            if (auto* c = o->GetComponent<Character>()) CheckReach(*c);
        }
        outside_ = std::move(outside);
        untouched_ = std::move(untouched);
    }

    size_t start() const { return start_; }
    void SetAllowance(size_t allowance) { allowance_ = allowance; }
    void SetMaxFindings(size_t n) { maxFindings_ = n; }
    // Whether the last Check found something that is not only noted.
    bool Found() const { return found_; }

    // The names whose objects grew most in number since the start.
    std::string Growth() const {
        std::vector<SceneObject*> all;
        for (Scene* scene : world_.Scenes())
            for (SceneObject* root : scene->GetRootObjects()) root->VisitTree([&](SceneObject& o) { all.push_back(&o); });
        return Growth(all);
    }

private:
    std::string Growth(const std::vector<SceneObject*>& all) const {
        std::unordered_map<std::string, long> now;
        for (const SceneObject* o : all) ++now[o->name];
        std::vector<std::pair<long, std::string>> grown;
        for (const auto& [name, n] : now) {
            const auto was = startNames_.find(name);
            const long more = n - (was == startNames_.end() ? 0 : was->second);
            if (more > 0) grown.emplace_back(more, name);
        }
        std::sort(grown.rbegin(), grown.rend());
        std::string s = "most grown:";
        for (size_t i = 0; i < grown.size() && i < 20; ++i)
            s += " " + grown[i].second + " +" + std::to_string(grown[i].first);
        return s;
    }

    void Report(const std::string& check, const std::string& detail) {
        if (result_.counts[check]++ < maxFindings_) result_.findings.push_back({frame_, events_, check, detail});
        found_ = true;
    }

    void CheckGrab(SelectableContent& s, std::unordered_map<const SelectableContent*, int>& untouched) {
        const bool touching = InputManager::TouchDown() || InputManager::TouchHold();
        if (s.isSelected() && !touching) {
            // A machine may switch the selection off while it works the thing (the jug pours by
            // itself and lets go when done); only for a while.
            auto was = untouched_.find(&s);
            const int frames = (was == untouched_.end() ? 0 : was->second) + 1;
            untouched[&s] = frames;
            if (s.enabled() || frames == kMachineFrames)
                Report("grab", s.sceneObject().Path() + " is selected with no touch running" +
                                   (s.enabled() ? "" : " (switched off for " + std::to_string(frames) + " frames)"));
        }
        if (auto* d = dynamic_cast<Core::PhysicsDraggable*>(&s); d && !d->isSelected()) {
            const PhysicsObject* p = d->physicsObject.Get();
            if (d->isReady) Report("grab", d->sceneObject().Path() + " is ready to be dragged but not selected");
            // The finger's control is exclusive (a balloon flying off holds its own, shared one).
            if (p && p->IsController(d->sceneObject()) && p->isExclusiveControl)
                Report("grab", d->sceneObject().Path() + " keeps control of its physics object but is not selected");
        }
    }

    void CheckBand(PhysicsObject& p, PhysicsRoom& room, std::unordered_map<const PhysicsObject*, int>& outside) {
        if (!p.isActiveAndEnabled() || p.isInitializing || !IsFree(p.sceneObject())) return;
        const Rigidbody2D* body = p.rigidbody();
        if (!body) return;
        ++result_.bandChecks;
        const Vec2 at = body->position();
        const Collider2D* c = p.collider();
        const Vec3 extents = c ? c->bounds().extents : Vec3(0.0f);
        Vec2 floor(0.0f);
        const Vec2 kept = room.Constrain(at, Vec2(extents), 0.0f, floor);
        if (glm::distance(kept, at) <= kBandTolerance) return;
        auto was = outside_.find(&p);
        const int frames = (was == outside_.end() ? 0 : was->second) + 1;
        outside[&p] = frames;
        if (frames == 2)
            Report("band", p.sceneObject().Path() + " is outside the room's band for two frames: at " + Str(at) +
                               ", the band keeps it at " + Str(kept) + " (" + EnumTableFor<RigidbodyType2D>().NameOf(static_cast<int64_t>(body->bodyType())) +
                               (p.isSleeping ? ", asleep" : "") + (p.isFalling() ? ", falling" : "") +
                               (p.isRemoteControlled() ? ", controlled" : "") + ")");
    }

    void CheckReach(Character& character) {
        if (!character.isActiveAndEnabled() || InputManager::GetIsLocked()) return;
        const Collider2D* c = character.GetCollider();
        if (!c || !c->enabled()) return;
        ++result_.reachChecks;
        const Bounds b = c->bounds();
        std::string seen;
        bool reached = false;
        int cover = kCoverItem;  // the strongest kind of cover met, by the order of kCoverNames
        for (int i = 0; i < kReachSamples && !reached; ++i) {
            for (int j = 0; j < kReachSamples && !reached; ++j) {
                const Vec2 point(b.Min().x + b.Size().x * (i + 0.5f) / kReachSamples,
                                 b.Min().y + b.Size().y * (j + 0.5f) / kReachSamples);
                const Transform* picked = InputManager::HitTest(point);
                reached = PicksCharacter(picked, character) || (picked && PassingBy(picked->sceneObject()));
                if (reached || !picked) continue;
                const SceneObject& o = picked->sceneObject();
                cover = std::min(cover, CoverOf(o));
                if (seen.find(o.Path()) == std::string::npos) seen += (seen.empty() ? "" : ", ") + o.Path();
            }
        }
        if (reached) return;
        // Covered only by things a touch can take away (another character standing in front, an
        // item, a small thing's enlarged touch area): it is reached once they are moved.
        auto movable = [&](const SceneObject& o) { return Movable(o, character); };
        for (int i = 0; i < kReachSamples && !reached; ++i) {
            for (int j = 0; j < kReachSamples && !reached; ++j) {
                const Vec2 point(b.Min().x + b.Size().x * (i + 0.5f) / kReachSamples,
                                 b.Min().y + b.Size().y * (j + 0.5f) / kReachSamples);
                reached = PicksCharacter(InputManager::HitTest(point, movable), character);
            }
        }
        if (reached) return;
        const std::string detail = character.sceneObject().Path() + " cannot be picked: touches there pick " + seen;
        Report(std::string("reach: ") + kCoverNames[cover], detail);
    }

    World& world_;
    MonkeyResult& result_;
    std::unordered_map<std::string, long> startNames_;
    uint64_t frame_ = 0, events_ = 0;
    size_t start_ = 0, allowance_ = 0, maxFindings_ = 5;
    bool found_ = false;
    std::unordered_map<const PhysicsObject*, int> outside_;
    std::unordered_map<const SelectableContent*, int> untouched_;
};

// Where downs and drags like to go: everything that can be touched, and the characters' mouths.
// The doors are left to chance on the street, so that most of the run plays there; after a while
// in a venue only its way out is of interest.
std::vector<Vec2> PointsOfInterest(World& world, bool leave) {
    std::vector<Vec2> out;
    const Camera* camera = Camera::Main();
    if (!camera) return out;
    auto add = [&](const Collider2D* c) {
        if (!c || !c->enabled()) return;
        const Vec3 s = camera->WorldToScreenPoint(c->bounds().center);
        out.emplace_back(s.x, s.y);
    };
    for (Scene* scene : world.Scenes())
        for (SceneObject* root : scene->GetRootObjects()) {
            for (auto* d : root->GetComponentsInChildren<Game::Doorway>())
                if (leave && !d->GetIsOutside()) add(d->collider());
            if (leave) continue;
            for (auto* s : root->GetComponentsInChildren<SelectableContent>()) add(s->collider());
            for (auto* g : root->GetComponentsInChildren<Core::InputBehaviour>())
                if (!dynamic_cast<Game::Doorway*>(g)) add(g->sceneObject().GetComponent<Collider2D>());
            for (auto* c : root->GetComponentsInChildren<Character>()) add(c->GetMouthCollider());
        }
    return out;
}

// How long the monkey stays in a venue before it looks for the way out (5 s).
constexpr uint64_t kVenueFrames = 300;

}  // namespace

std::string MonkeyResult::Summary() const {
    std::ostringstream s;
    s << events << " events, " << frames << " frames, " << seconds << " s; objects " << objectsAtStart
      << " at the start, " << objectsMost << " at most; checked " << reachChecks << " characters for reach and "
      << bandChecks << " loose things against the band, " << streetFrames << " frames on the street, input locked in "
      << lockedFrames << " frames; " << grown << "; ";
    s << (counts.empty() ? "no invariant broken" : "findings:");
    for (const auto& [check, n] : counts) s << "\n  " << check << ": " << n << " times";
    for (const MonkeyFinding& f : findings)
        s << "\n  frame " << f.frame << " (event " << f.events << "): " << f.check << ": " << f.detail;
    for (const auto& [text, n] : errors) s << "\n  error x" << n << ": " << text;
    for (const auto& [text, n] : warnings) s << "\n  warning x" << n << ": " << text;
    return s.str();
}

MonkeyResult RunStreetMonkey(const MonkeyOptions& options) {
    const auto started = std::chrono::steady_clock::now();
    MonkeyResult result;
    TestWorld w(options.seed);
    Physics2D::LoadContentSettings();
    Content::LoadSceneAdditive(w.world, "street");
    w.Step(30);  // everything has landed and settled

    InputService& input = InputService::Of(w.world);
    const Screen& screen = Screen::Current();
    TouchMonkey monkey(options.seed, Vec2(static_cast<float>(screen.width), static_cast<float>(screen.height)));
    const Handle<SceneObject> street(w.world.Find("Street"));
    uint64_t inVenue = 0;
    monkey.SetPointsOfInterest([&] { return PointsOfInterest(w.world, inVenue > kVenueFrames); });
    monkey.Record(options.record);

    Checker checker(w.world, result);
    checker.SetAllowance(options.objectAllowance);
    checker.SetMaxFindings(options.maxFindings);
    // An error is a finding the first time its text is logged.
    bool logged = false;
    auto collectLog = [&] {
        for (const LogLine& line : w.log.Lines()) {
            if (line.level == LogLevel::Error && result.errors[line.text]++ == 0) {
                ++result.counts["error"];
                result.findings.push_back({monkey.FrameCount(), monkey.EventCount(), "error", line.text});
                logged = true;
            } else if (line.level == LogLevel::Warning) {
                ++result.warnings[line.text];
            }
        }
        w.log.Clear();
    };
    collectLog();
    checker.Check(0, 0);
    result.objectsAtStart = checker.start();

    while (monkey.EventCount() < options.events) {
        monkey.Feed(input);
        w.Step();
        if (street && street->activeInHierarchy()) {
            inVenue = 0;
            ++result.streetFrames;
        } else {
            ++inVenue;
        }
        collectLog();
        checker.Check(monkey.FrameCount(), monkey.EventCount());
        if (options.stopAtFirst && (checker.Found() || logged)) break;
        if (options.progress && monkey.FrameCount() % 10000 == 0) options.progress(monkey.EventCount(), monkey.FrameCount());
    }
    result.grown = checker.Growth();
    result.events = monkey.EventCount();
    result.frames = monkey.FrameCount();
    if (options.record) result.scriptLeftOut = monkey.WriteScript(result.script, 31);
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return result;
}

}  // namespace Zelvo::Testing
