/*
 * Creates, clones and destroys objects and drives behaviours through their lifecycle, one frame
 * per Step. A behaviour on an active object gets Created, then Enabled if it is enabled, then
 * waits for RunFirstFrames, and only after that joins the sorted lists that RunList goes through.
 * Batches hold Created and Enabled back until a group is built. Destroy marks things dead at once
 * and leaves the closing steps and the freeing to the end of the frame; DestroyImmediate does it
 * all in one go. Callbacks can re-enter these methods, so flags are set before calls and tested
 * again after them.
 */
#include "platform/core/World.h"

#include <algorithm>
#include <exception>

#include "platform/core/Errors.h"
#include "platform/core/Fields.h"
#include "platform/core/Log.h"

namespace Zelvo::Platform {

namespace {
// Worlds can nest: Step and the destructor put their own world here and bring the earlier one back
// when they end.
World* g_current = nullptr;
constexpr int kMaxPhysicsStepsPerFrame = 8;

// Runs one lifecycle step; an exception is logged and the frame goes on, as with any other
// behaviour fault.
template <class F>
void Guarded(F&& f) {
    // Catches std::exception and what derives from it; anything else goes on to the caller.
    try {
        f();
    } catch (const std::exception& e) {
        Log::Error(e.what());
    }
}
}  // namespace

size_t Detail::NextTypeSlot() {
    static size_t next = 0;
    return next++;
}

// ---- Scene --------------------------------------------------------------------------------------

std::vector<SceneObject*> Scene::GetRootObjects() const {
    std::vector<SceneObject*> out;
    for (const auto& r : roots_)
        if (r->IsAlive()) out.push_back(r.get());
    return out;
}

SceneObject* Scene::Find(const std::string& name) const {
    for (const auto& r : roots_)
        if (r->IsAlive() && r->name == name) return r.get();
    return nullptr;
}

// ---- World: set-up ------------------------------------------------------------------------------

World::World(uint64_t seed) : random_(seed), previous_(g_current) { g_current = this; }

World::~World() {
    // With this set, MarkDestroyed wakes no watchers and sends no ComponentDying. Finalize still
    // sends ComponentDestroyed, so the services must outlast the loop below.
    tearingDown_ = true;
    World* outer = g_current;
    g_current = this;  // behaviours' destroyed steps still see their world
    // Every routine stops now, at once, rather than one behaviour's at a time below.
    routines_.StopAll(nullptr);
    for (auto& scene : scenes_)
        for (auto& root : scene->roots_) {
            if (!root->destroyed_) MarkDestroyed(*root);
            FinalizeTree(*root);
        }
    pendingFirstFrame_.clear();
    pendingDestroy_.clear();
    // Disabled and Destroyed steps have run since the first stop; whatever they started ends here.
    routines_.StopAll(nullptr);
    // Scenes go first, while services, globals and the list of changed transforms still exist:
    // ~Transform writes to that list.
    scenes_.clear();
    services_.clear();
    globals_.clear();
    // If another world was in front it stays there; otherwise the one that was current at
    // construction comes back.
    g_current = outer == this ? previous_ : outer;
}

World& World::Current() {
    if (!g_current) throw GameError("No world is running");
    return *g_current;
}

World* World::CurrentOrNull() { return g_current; }

void* World::MakeGlobal(size_t slot, std::shared_ptr<void> value) {
    // Slots skipped over stay null: storing at slot 5 in a list of 2 grows it to 6. A value
    // already in the slot is replaced.
    if (globals_.size() <= slot) globals_.resize(slot + 1);
    globals_[slot] = std::move(value);
    return globals_[slot].get();
}

void World::TakeChangedTransforms(std::vector<Transform*>& out) {
    out.clear();
    for (Transform* t : changedTransforms_) {
        if (!t) continue;
        // Back to -1 so that the next change lists the transform again. The null entries skipped
        // above belonged to transforms destroyed since they were listed.
        t->changedSlot_ = -1;
        out.push_back(t);
    }
    changedTransforms_.clear();
}

Scene& World::CreateScene(const std::string& name) {
    auto scene = std::make_unique<Scene>();
    scene->name_ = name;
    scenes_.push_back(std::move(scene));
    if (!activeScene_) activeScene_ = scenes_.back().get();
    return *scenes_.back();
}

Scene* World::FindScene(const std::string& name) const {
    for (const auto& s : scenes_)
        if (s->name_ == name) return s.get();
    return nullptr;
}

Scene& World::ActiveScene() {
    if (!activeScene_) CreateScene("Untitled");
    return *activeScene_;
}

void World::SetActiveScene(Scene& scene) { activeScene_ = &scene; }

std::vector<Scene*> World::Scenes() const {
    std::vector<Scene*> out;
    for (const auto& s : scenes_) out.push_back(s.get());
    return out;
}

void World::RemoveScene(Scene& scene) {
    while (!scene.roots_.empty()) DestroyImmediate(*scene.roots_.back());
    // The first scene left takes over. With none left, ActiveScene makes one when next called.
    if (activeScene_ == &scene) activeScene_ = nullptr;
    std::erase_if(scenes_, [&](const auto& s) { return s.get() == &scene; });
    if (!activeScene_ && !scenes_.empty()) activeScene_ = scenes_.front().get();
}

SceneObject* World::Find(const std::string& path) const {
    const size_t slash = path.find('/');
    const std::string first = path.substr(0, slash);
    // For "A/B", a scene whose root A lacks B is passed over and the next scene is tried.
    for (const auto& s : scenes_)
        if (SceneObject* root = s->Find(first)) {
            if (slash == std::string::npos) return root;
            if (Transform* t = root->transform().Find(path.substr(slash + 1))) return &t->sceneObject();
        }
    return nullptr;
}

SceneObject& World::CreateObject(const std::string& name, Transform* parent) {
    std::unique_ptr<SceneObject> obj(new SceneObject(*this, name));
    SceneObject& ref = *obj;
    if (parent) {
        SceneObject& p = parent->sceneObject();
        ref.parent_ = &p;
        ref.scene_ = p.scene_;
        // Set directly, without callbacks: the object has no components yet, and its activeSelf_
        // starts true, so it takes the parent's state.
        ref.activeInHierarchy_ = p.activeInHierarchy_;
        p.children_.push_back(std::move(obj));
    } else {
        Scene& scene = ActiveScene();
        ref.scene_ = &scene;
        ref.activeInHierarchy_ = true;
        scene.roots_.push_back(std::move(obj));
    }
    return ref;
}

// ---- Lifecycle ----------------------------------------------------------------------------------

void World::BeginBatch() { ++batchDepth_; }

void World::EndBatch() {
    if (batchDepth_ == 0) return;
    if (--batchDepth_ > 0) return;
    // Batches nest, and only the outermost one gets here. The list is swapped out first because
    // Created and Enabled may attach more behaviours or open another batch.
    std::vector<Handle<Behaviour>> list;
    list.swap(batch_);
    RunCreatedAndEnabled(list);
}

void World::Attached(Component& c) {
    auto* b = dynamic_cast<Behaviour*>(&c);
    if (!b) return;
    // Together with the type's order, this number gives the behaviour its place in the step lists.
    b->sequence_ = nextSequence_++;
    if (b->Type() && (b->Type()->steps & kStepTrigger))
        for (size_t i = 0; i < services_.size(); ++i) services_[i]->TriggerListenerAttached(*b);
    // Under an inactive object nothing runs now; ActiveChanged picks the behaviour up when the
    // object comes on.
    if (!c.sceneObject().activeInHierarchy()) return;
    if (batchDepth_ > 0) {
        batch_.emplace_back(b);
        return;
    }
    RunCreatedAndEnabled({Handle<Behaviour>(b)});
}

// Collects handles, not pointers, since a callback for one behaviour may destroy another in the
// list.
void World::CollectBehaviours(const std::vector<SceneObject*>& objects, std::vector<Handle<Behaviour>>& out) {
    for (SceneObject* o : objects)
        for (const auto& c : o->components_)
            if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->IsAlive()) out.emplace_back(b);
}

void World::ActiveChanged(const std::vector<SceneObject*>& changed, bool nowActive) {
    if (nowActive) {
        if (batchDepth_ > 0) {
            CollectBehaviours(changed, batch_);
            return;
        }
        auto lease = changedBehaviours_.Take();
        CollectBehaviours(changed, lease.list);
        RunCreatedAndEnabled(lease.list);
        return;
    }
    // Switching off isn't batched: running behaviours stop at once, even inside a batch.
    auto lease = changedBehaviours_.Take();
    CollectBehaviours(changed, lease.list);
    for (auto& h : lease.list)
        if (Behaviour* b = h.Get(); b && b->running_) StopRunning(*b);
}

// Two passes, so the Created steps due in this list come before its first Enabled. Each entry is
// tested when its turn comes, as earlier callbacks may have destroyed it, switched its object off
// or already run its step. A disabled behaviour still gets Created.
void World::RunCreatedAndEnabled(const std::vector<Handle<Behaviour>>& list) {
    for (const auto& h : list) {
        Behaviour* b = h.Get();
        if (!b || b->created_ || !b->sceneObject().activeInHierarchy()) continue;
        b->created_ = true;
        Guarded([b] { b->Created(); });
    }
    for (const auto& h : list) {
        Behaviour* b = h.Get();
        if (!b || !b->created_ || b->running_ || !b->enabled_ || !b->sceneObject().activeInHierarchy()) continue;
        StartRunning(*b);
    }
}

void World::StartRunning(Behaviour& b) {
    b.running_ = true;
    Guarded([&b] { b.Enabled(); });
    if (!b.running_ || !b.IsAlive()) return;
    if (!b.firstFrameDone_) {
        // A behaviour switched off and on before its first frame finds the flag still set, so it
        // is queued once.
        if (!b.firstFramePending_) {
            b.firstFramePending_ = true;
            pendingFirstFrame_.push_back(&b);
        }
    } else {
        JoinLists(b);
    }
}

void World::StopRunning(Behaviour& b) {
    b.running_ = false;
    // Disabling ends a rest: enabled again, the behaviour runs every step it has.
    b.resting_ = 0;
    // Makes the WakeOnChange asks of the ended rest stale.
    ++b.restGeneration_;
    LeaveLists(b);
    routines_.StopAll(&b);
    Guarded([&b] { b.Disabled(); });
}

void World::JoinLists(Behaviour& b) {
    // Steps put to rest in Enabled or FirstFrame, before the behaviour has joined, stay out until
    // Wake.
    const uint32_t steps = (b.Type() ? b.Type()->steps : 0) & ~b.resting_;
    if (steps & kStepEveryFrame) everyFrame_.Add(&b, false);
    if (steps & kStepAfterUpdate) afterUpdate_.Add(&b, false);
    if (steps & kStepPhysics) physics_.Add(&b, false);
}

void World::LeaveLists(Behaviour& b) {
    everyFrame_.Remove(&b);
    afterUpdate_.Remove(&b);
    physics_.Remove(&b);
}

// lists_[slot] tells where b is: 0 in neither list, 1 in items, 2 in pending. Items stay sorted by
// order and sequence, and a hole keeps its key. Newcomers wait in pending for Prepare, except a
// woken behaviour whose place in the running pass is still to come.
void World::StepList::Add(Behaviour* b, bool joinRunningPass) {
    if (b->lists_[slot] != 0) return;
    Entry e;
    e.order = b->Type() ? b->Type()->order : 0;
    e.sequence = b->sequence_;
    e.behaviour = b;
    if (joinRunningPass && inPass) {
        // Its place in the pass: run in it when the place lies ahead of the running step.
        auto it = std::lower_bound(items.begin(), items.end(), e);
        const size_t at = static_cast<size_t>(it - items.begin());
        // A behaviour that rests and wakes within its own step finds its hole at the cursor, not
        // past it. It goes to pending and so doesn't run twice in one pass.
        if (at > cursor) {
            if (it != items.end() && !it->behaviour && it->order == e.order && it->sequence == e.sequence) {
                it->behaviour = b;  // back in the place it left during this pass
                --holes;
            } else {
                items.insert(it, e);
                // The entries behind the new one move up, so the end moves too: with cursor 2, end
                // 5 and place 4, the pass now runs to 6.
                ++end;
            }
            b->lists_[slot] = 1;
            return;
        }
    }
    pending.push_back(e);
    b->lists_[slot] = 2;
}

void World::StepList::Remove(Behaviour* b) {
    const int8_t where = b->lists_[slot];
    if (where == 0) return;
    b->lists_[slot] = 0;
    if (where == 2) {
        for (size_t i = 0; i < pending.size(); ++i)
            if (pending[i].behaviour == b) {
                pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
        return;
    }
    // The binary search works only while order and sequence are the ones the entry was added with.
    Entry key;
    key.order = b->Type() ? b->Type()->order : 0;
    key.sequence = b->sequence_;
    auto it = std::lower_bound(items.begin(), items.end(), key);
    if (it != items.end() && it->behaviour == b) {
        // Left as a hole, because erasing would shift the entries under the cursor of a running
        // pass.
        it->behaviour = nullptr;
        ++holes;
    }
}

void World::StepList::Prepare() {
    // Holes go before the merge. A behaviour that left and came back can have a hole and a pending
    // entry with the same key, and Remove would then find the hole instead of the behaviour.
    if (holes) {
        items.erase(std::remove_if(items.begin(), items.end(), [](const Entry& e) { return !e.behaviour; }),
                    items.end());
        holes = 0;
    }
    if (!pending.empty()) {
        // Merged in from the back: no buffer beyond the list's own storage.
        std::sort(pending.begin(), pending.end());
        for (Entry& e : pending) e.behaviour->lists_[slot] = 1;
        // With keys 1 and 3 in items and 2 pending, 3 moves to the last place, 2 goes in before
        // it, and 1 already sits where it belongs when j reaches 0.
        size_t i = items.size(), j = pending.size();
        items.resize(i + j);
        size_t k = items.size();
        while (j > 0) {
            if (i > 0 && pending[j - 1] < items[i - 1]) items[--k] = items[--i];
            else items[--k] = pending[--j];
        }
        pending.clear();
    }
}

void World::RunList(StepList& list, uint32_t bit) {
    list.Prepare();
    // Behaviours that join during the pass start next time; woken ones may join it (see Add).
    list.inPass = true;
    list.end = list.items.size();
    // The end and the entry are read afresh each round, since Add can insert into items while a
    // step runs.
    for (list.cursor = 0; list.cursor < list.end; ++list.cursor) {
        Behaviour* b = list.items[list.cursor].behaviour;
        if (!b) continue;
        try {
            if (bit == kStepEveryFrame) b->EveryFrame();
            else if (bit == kStepAfterUpdate) b->AfterUpdate();
            else b->PhysicsStep();
        } catch (const std::exception& e) {
            Log::Error(e.what());
        }
    }
    list.inPass = false;
}

void World::RunFirstFrames() {
    if (pendingFirstFrame_.empty()) return;
    // The two lists trade places (keeping their storage); a behaviour destroyed meanwhile is
    // crossed out of the running one too.
    std::vector<Behaviour*>& pending = firstFramesRunning_;
    pending.clear();
    // Behaviours that start running during this pass land in the emptied list and wait for the
    // next call.
    pending.swap(pendingFirstFrame_);
    for (size_t i = 0; i < pending.size(); ++i) {
        Behaviour* b = pending[i];
        if (!b) continue;
        // Cleared before the tests, so a behaviour skipped because it was switched off can be
        // queued again when it is enabled.
        b->firstFramePending_ = false;
        if (!b->IsAlive() || !b->running_) continue;
        // Set even for a type without the step, because StartRunning reads it to decide whether
        // the behaviour may join the lists directly.
        b->firstFrameDone_ = true;
        if (b->Type() && (b->Type()->steps & kStepFirstFrame)) Guarded([b] { b->FirstFrame(); });
        if (b->running_ && b->IsAlive()) JoinLists(*b);
    }
    pending.clear();
}

// ---- Destroy ------------------------------------------------------------------------------------

void World::MarkDestroyed(SceneObject& o) {
    o.destroyed_ = true;
    o.MarkDead();
    o.transform_->MarkDead();
    if (!tearingDown_) o.WakeWatchers();
    for (auto& c : o.components_) {
        // A component destroyed on its own earlier has already had its ComponentDying.
        if (!c->IsAlive()) continue;
        c->MarkDead();
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
            LeaveLists(*b);
            routines_.StopAll(b);
        }
        if (!tearingDown_)
            for (size_t i = 0; i < services_.size(); ++i) services_[i]->ComponentDying(*c);
    }
    for (auto& child : o.children_)
        if (!child->destroyed_) MarkDestroyed(*child);
}

void World::Destroy(SceneObject& o) {
    if (o.destroyed_) return;
    MarkDestroyed(o);
    pendingDestroy_.push_back(&o);
}

void World::Destroy(Component& c) {
    if (&c == &c.sceneObject().transform()) throw GameError("A transform cannot be destroyed");
    if (!c.IsAlive()) return;
    c.MarkDead();
    if (auto* b = dynamic_cast<Behaviour*>(&c)) {
        LeaveLists(*b);
        routines_.StopAll(b);
    }
    for (size_t i = 0; i < services_.size(); ++i) services_[i]->ComponentDying(c);
    c.sceneObject().WakeWatchers();
    pendingDestroy_.push_back(&c);
}

// Runs the closing steps that are owed: Disabled only when running, Destroyed only after Created.
// Each flag is cleared before its call, so a second Finalize repeats neither.
void World::Finalize(Component& c) {
    if (auto* b = dynamic_cast<Behaviour*>(&c)) {
        if (b->running_) {
            b->running_ = false;
            Guarded([b] { b->Disabled(); });
        }
        if (b->created_) {
            b->created_ = false;
            Guarded([b] { b->Destroyed(); });
        }
        routines_.StopAll(b);
        if (b->firstFramePending_) {
            // These lists hold raw pointers and the behaviour is about to be freed. Nulling the
            // entries keeps the index valid if RunFirstFrames is under way.
            std::replace(pendingFirstFrame_.begin(), pendingFirstFrame_.end(), b, static_cast<Behaviour*>(nullptr));
            std::replace(firstFramesRunning_.begin(), firstFramesRunning_.end(), b, static_cast<Behaviour*>(nullptr));
            b->firstFramePending_ = false;
        }
        // A behaviour destroyed inside a batch, as when Instantiate fails, leaves it here.
        std::erase_if(batch_, [b](const Handle<Behaviour>& h) { return h.Identity() == b->LifeToken().get(); });
    }
    for (size_t i = 0; i < services_.size(); ++i) services_[i]->ComponentDestroyed(c);
}

void World::FinalizeTree(SceneObject& o) {
    for (auto& c : o.components_) Finalize(*c);
    for (auto& child : o.children_) FinalizeTree(*child);
}

std::unique_ptr<SceneObject>* World::OwnerSlot(SceneObject& o) {
    auto& list = o.parent_ ? o.parent_->children_ : o.scene_->roots_;
    for (auto& p : list)
        if (p.get() == &o) return &p;
    return nullptr;
}

void World::FreeObject(SceneObject& o) {
    auto& list = o.parent_ ? o.parent_->children_ : o.scene_->roots_;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &o; });
    if (it == list.end()) return;
    // Done while the object is still listed, so the versions in its own subtree move as well;
    // slots this fills for them are blanked by ~Transform.
    if (o.parent_) o.parent_->transform_->MarkDirty();
    list.erase(it);
}

void World::FreeComponent(Component& c) {
    auto& list = c.sceneObject().components_;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &c; });
    if (it != list.end()) list.erase(it);
}

namespace {
bool InsideTree(const Object* item, const SceneObject& root) {
    const SceneObject* o = dynamic_cast<const SceneObject*>(item);
    if (!o) o = &static_cast<const Component*>(item)->sceneObject();
    for (; o; o = o->parent())
        if (o == &root) return true;
    return false;
}
}  // namespace

void World::DestroyImmediate(SceneObject& o) {
    if (!o.destroyed_) MarkDestroyed(o);
    // Pending entries inside the tree would dangle once it is freed, and testing them needs the
    // tree intact.
    std::erase_if(pendingDestroy_, [&](Object* p) { return InsideTree(p, o); });
    FinalizeTree(o);
    FreeObject(o);
}

void World::DestroyImmediate(Component& c) {
    if (&c == &c.sceneObject().transform()) throw GameError("A transform cannot be destroyed");
    // A component already passed to Destroy is dead but still pending; it skips the marking and is
    // finalized and freed now.
    if (c.IsAlive()) {
        c.MarkDead();
        if (auto* b = dynamic_cast<Behaviour*>(&c)) {
            LeaveLists(*b);
            routines_.StopAll(b);
        }
        for (size_t i = 0; i < services_.size(); ++i) services_[i]->ComponentDying(c);
        c.sceneObject().WakeWatchers();
    }
    std::erase(pendingDestroy_, static_cast<Object*>(&c));
    Finalize(c);
    FreeComponent(c);
}

void World::CarryOutDestroys() {
    // Closing steps may destroy more, so this goes on until nothing is pending.
    while (!pendingDestroy_.empty()) {
        std::vector<Object*> pending;
        pending.swap(pendingDestroy_);
        // Drop what lies inside another destroyed tree: it goes with that tree.
        std::vector<Object*> tops;
        for (Object* p : pending) {
            const SceneObject* o = dynamic_cast<const SceneObject*>(p);
            // The walk starts above an object, but at a component's own object. With a parent, its
            // child and a component of that child all pending, only the parent stays in tops.
            const SceneObject* up = o ? o->parent_ : &static_cast<Component*>(p)->sceneObject();
            bool covered = false;
            for (; up; up = up->parent_)
                if (up->destroyed_) { covered = true; break; }
            if (!covered && std::find(tops.begin(), tops.end(), p) == tops.end()) tops.push_back(p);
        }
        // The closing steps of all tops run before any of them is freed, so a step can still reach
        // the other trees.
        for (Object* p : tops) {
            if (auto* o = dynamic_cast<SceneObject*>(p)) FinalizeTree(*o);
            else Finalize(*static_cast<Component*>(p));
        }
        for (Object* p : tops) {
            if (auto* o = dynamic_cast<SceneObject*>(p)) FreeObject(*o);
            else FreeComponent(*static_cast<Component*>(p));
        }
    }
}

// ---- Cloning ------------------------------------------------------------------------------------

void World::CloneInto(const SceneObject& src, SceneObject& dst, CloneMap& map,
                      std::vector<std::pair<const Component*, Component*>>& comps) {
    map[&src] = &dst;
    map[src.transform_.get()] = dst.transform_.get();
    dst.layer_ = src.layer_;
    dst.transform_->localPosition_ = src.transform_->localPosition_;
    dst.transform_->localRotation_ = src.transform_->localRotation_;
    dst.transform_->localScale_ = src.transform_->localScale_;
    dst.transform_->MarkDirty();
    // Switched off before components and children arrive: Attached then sees an inactive object
    // and the children start inactive, so none of their behaviours enters the batch.
    if (!src.activeSelf_) dst.SetActive(false);
    for (const auto& c : src.components_) {
        if (!c->IsAlive() || !c->Type()) continue;
        Component* copy = dst.Attach(c->Type()->create(), c->Type());
        map[c.get()] = copy;
        comps.emplace_back(c.get(), copy);
    }
    for (const auto& child : src.children_) {
        if (child->destroyed_) continue;
        SceneObject& childCopy = CreateObject(child->name, dst.transform_.get());
        CloneInto(*child, childCopy, map, comps);
    }
}

SceneObject& World::Instantiate(const SceneObject& original, Transform* parent) {
    // Holds Created back until the fields are copied. Inside an outer batch it stays held until
    // that one ends, which is after this returns.
    BeginBatch();
    SceneObject* result = nullptr;
    try {
        SceneObject& copy = CreateObject(original.name, parent);
        result = &copy;
        CloneMap map;
        std::vector<std::pair<const Component*, Component*>> comps;
        CloneInto(original, copy, map, comps);
        // A second pass, because a field may refer to something later in the tree and the map is
        // complete only now.
        for (auto& [from, to] : comps) {
            // Casting to void gives the start of the most derived object, so both addresses have
            // the same layout behind them.
            Fields f = Fields::ForClone(dynamic_cast<const void*>(from), dynamic_cast<void*>(to), map);
            to->Describe(f);
        }
    } catch (...) {
        // Comes before EndBatch so that Finalize takes the partial copy's behaviours out of the
        // batch; they get no Created.
        if (result) DestroyImmediate(*result);
        EndBatch();
        throw;
    }
    EndBatch();
    return *result;
}

// ---- The frame ----------------------------------------------------------------------------------

void World::Step(float dt) {
    World* outer = g_current;
    g_current = this;
    time_.frameCount++;
    time_.deltaTime = dt;
    time_.time += dt;

    // 2. Fixed physics steps.
    physicsAccumulator_ += dt;
    int steps = 0;
    const double fixed = time_.fixedDeltaTime;
    // With a fixed step of 0.02 and a dt of 0.05, two steps run and 0.01 carries over. The 1e-9
    // lets a sum that rounding left just short still count. The fixed step must be above zero, or
    // the loop can't end.
    while (physicsAccumulator_ + 1e-9 >= fixed) {
        physicsAccumulator_ -= fixed;
        // The time of a dropped step is already subtracted: with a fixed step of 0.02, a dt of 0.5
        // asks for 25 steps, runs 8 and drops 17, and fixedTime gains only 0.16.
        if (++steps > kMaxPhysicsStepsPerFrame) continue;  // drop what a long stall asked for
        time_.fixedTime += fixed;
        time_.inPhysicsStep = true;
        RunList(physics_, kStepPhysics);
        for (size_t i = 0; i < services_.size(); ++i) services_[i]->PhysicsStep(time_.fixedDeltaTime);
        time_.inPhysicsStep = false;
    }

    // 3. Input.
    for (size_t i = 0; i < services_.size(); ++i) services_[i]->ReadInput();
    // 4. Pending first-frame steps.
    RunFirstFrames();
    // 5. Every-frame steps.
    RunList(everyFrame_, kStepEveryFrame);
    // 6. Routines waiting for a frame, seconds or a condition.
    routines_.ResumeUpdate(time_.frameCount, time_.time);
    // 7. Tweens, animators, particles.
    for (size_t i = 0; i < services_.size(); ++i) services_[i]->Animate(dt);
    // 8. After-update steps. Behaviours that started running during this frame (an item switched
    // on by a touch-down, a clone made in an every-frame step) take their first-frame step now, so
    // that they see this frame's input in their after-update step.
    RunFirstFrames();
    RunList(afterUpdate_, kStepAfterUpdate);
    // 9. End-of-frame routines.
    routines_.ResumeEndOfFrame(time_.frameCount);
    // 10. Rendering.
    for (size_t i = 0; i < services_.size(); ++i) services_[i]->Render();
    // 11. Deferred destroys.
    for (size_t i = 0; i < services_.size(); ++i) services_[i]->EndFrame();
    // Runs while this world is still current, as Destroyed steps may ask for it.
    CarryOutDestroys();
    g_current = outer;
}

// ---- Behaviour ----------------------------------------------------------------------------------

void Behaviour::Describe(Fields& f) { f("enabled", enabled_, true); }

bool Behaviour::isActiveAndEnabled() const { return enabled_ && IsAlive() && sceneObject().activeInHierarchy(); }

void Behaviour::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (!IsAlive()) return;
    sceneObject().WakeWatchers();
    // The flag alone is enough here: RunCreatedAndEnabled reads it once the object comes on.
    if (!sceneObject().activeInHierarchy()) return;
    World& w = world();
    if (on) {
        if (w.batchDepth_ > 0) {
            w.batch_.emplace_back(this);
            return;
        }
        if (!created_) {
            w.RunCreatedAndEnabled({Handle<Behaviour>(this)});
            return;
        }
        if (!running_) w.StartRunning(*this);
    } else if (running_) {
        w.StopRunning(*this);
    }
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    if (!isActiveAndEnabled()) {
        Log::Warning("Routine couldn't be started because " + name() + " is inactive");
        return {};
    }
    startedRoutine_ = true;
    return world().routines().Start(this, std::move(routine));
}

void Behaviour::StopAllRoutines() { world().routines().StopAll(this); }

void Behaviour::Rest(uint32_t steps) {
    steps &= (Type() ? Type()->steps : 0) & (kStepEveryFrame | kStepAfterUpdate | kStepPhysics);
    steps &= ~resting_;
    // A behaviour that isn't running can't rest, so a call from its first Created has no effect,
    // while one from Enabled does.
    if (!steps || !running_ || !IsAlive()) return;
    resting_ |= steps;
    World& w = world();
    if (steps & kStepEveryFrame) w.everyFrame_.Remove(this);
    if (steps & kStepAfterUpdate) w.afterUpdate_.Remove(this);
    if (steps & kStepPhysics) w.physics_.Remove(this);
}

void Behaviour::Wake() {
    if (!resting_) return;
    const uint32_t steps = resting_;
    resting_ = 0;
    // One wake settles the whole rest: asks left with other objects carry the old generation and
    // are ignored.
    ++restGeneration_;
    // Not yet in the lists (its first frame is pending): it joins them as usual.
    if (!running_ || !firstFrameDone_ || !IsAlive()) return;
    World& w = world();
    if (steps & kStepEveryFrame) w.everyFrame_.Add(this, true);
    if (steps & kStepAfterUpdate) w.afterUpdate_.Add(this, true);
    if (steps & kStepPhysics) w.physics_.Add(this, true);
}

void Behaviour::WakeOnChange(SceneObject& object) {
    auto& list = object.watchers_;
    // Stale asks (from before a wake, or of dead behaviours) are swept out whenever the list has
    // doubled since the last sweep: a list never grows past twice its live asks, at a constant
    // cost per ask.
    if (list.size() >= object.sweepWatchersAt_) {
        std::erase_if(list, [this](const SceneObject::Watcher& w) {
            return !w.life->object || w.behaviour->restGeneration_ != w.generation || w.behaviour == this;
        });
        object.sweepWatchersAt_ = std::max<size_t>(8, 2 * list.size());
    }
    list.push_back({LifeToken(), this, restGeneration_});
}

}  // namespace Zelvo::Platform
