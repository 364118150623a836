/*
 * Switches the sprite parts of a figure by carrying out queued requests against a table of parts.
 * The setup routine scans the figure, waits a frame, then fills parts_ and groups_ and applies the
 * default look. Requests such as ShowGroup and Lock only append an event; the update routine
 * empties the queue at the end of a frame, and Carry hands each event to its Perform method. Those
 * methods share each part's queued states and lockers, which decide whether a part may change and
 * what it goes back to.
 */
#include "sprites/SpriteSwitcher.h"

#include <algorithm>
#include <exception>

namespace Zelvo::Core {

using namespace Zelvo::Platform;

ZELVO_REGISTER(SpriteSwitcher)

void SpriteSwitcher::GroupContents::Describe(Fields& f) {
    f("name", name);
    f("postfix", postfix);
    f("disable", disable, false);
    f("lockResolver", lockResolver, false);
}

void SpriteSwitcher::Group::Describe(Fields& f) {
    f("identifier", identifier);
    f("resetToDefault", resetToDefault, true);
    f("lockResolvers", lockResolvers, false);
    f("contents", contents);
}

void SpriteSwitcher::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("prefix", prefix);
    f("groupsArray", groupsArray);
    f("ignoreForDefault", ignoreForDefault);
    f.method("ShowGroup", &SpriteSwitcher::ShowGroup);
    f.method("ShowGroupNoPreviousUpdate", &SpriteSwitcher::ShowGroupNoPreviousUpdate);
    f.method("ClearQueuedState", &SpriteSwitcher::ClearQueuedState);
    f.method("ApplyDefaultState", &SpriteSwitcher::ApplyDefaultState);
}

// The update routine starts on every enabling, the setup only once the first frame has been seen;
// before that, FirstFrame starts it. Testing setupRoutine_ keeps a second setup from running
// beside the first.
void SpriteSwitcher::Enabled() {
    // A switcher switched off while its setup waited picks the setup up again.
    if (firstFrameSeen_ && !setUp_ && !setupRoutine_) setupRoutine_ = StartRoutine(SetupRoutine());
    StartRoutine(UpdateRoutine());
}

void SpriteSwitcher::FirstFrame() {
    firstFrameSeen_ = true;
    if (!setUp_ && !setupRoutine_) setupRoutine_ = StartRoutine(SetupRoutine());
}

std::string SpriteSwitcher::RebuildLabel(std::string_view label, std::string_view postfix) const {
    return Core::RebuildLabel(label, prefix, postfix);
}

// ---- Requests -----------------------------------------------------------------------------------

void SpriteSwitcher::ShowGroup(const std::string& identifier) { Enqueue(UpdateEvent{identifier, false, {}}); }
void SpriteSwitcher::ShowGroupNoPreviousUpdate(const std::string& identifier) { ShowGroup(identifier); }
void SpriteSwitcher::ShowGroupWithLocker(const std::string& identifier, Locker locker, bool queueIfLocked) {
    Enqueue(UpdateEvent{identifier, queueIfLocked, std::move(locker)});
}
void SpriteSwitcher::UpdateGroup(const std::string& identifier, bool queueIfLocked, Locker locker) {
    Enqueue(UpdateEvent{identifier, queueIfLocked, std::move(locker)});
}
void SpriteSwitcher::Lock(SpriteResolver& resolver, Locker locker) {
    Enqueue(LockEvent{Handle<SpriteResolver>(&resolver), std::move(locker)});
}
void SpriteSwitcher::Unlock(Locker unlocker, Resolvers resolvers) {
    Enqueue(UnlockEvent{std::move(resolvers), std::move(unlocker)});
}
// The parts are picked now but unlocked at the end of the frame, so a Lock request still waiting
// in the queue is not counted.
void SpriteSwitcher::UnlockAllBy(Locker unlocker) {
    Resolvers held;
    for (auto& p : parts_)
        if (HasLocker(p, unlocker)) held.push_back(p.state.resolver);
    if (!held.empty()) Unlock(std::move(unlocker), std::move(held));
}
void SpriteSwitcher::ApplyDefaultStateTo(Resolvers resolvers) { Enqueue(ApplyDefaultEvent{std::move(resolvers)}); }
void SpriteSwitcher::ApplyPreviousState(Resolvers resolvers) { Enqueue(ApplyPreviousEvent{std::move(resolvers)}); }

void SpriteSwitcher::SetLockedResolverListener(std::function<void(SpriteResolver&)> listener, bool onlyOnce) {
    onLock = std::move(listener);
    listenOnLockOnce = onlyOnce;
}

// Works on the parts at once, so states that waiting requests will add later are not dropped.
// Until the setup has filled groups_, any identifier ends in the error.
void SpriteSwitcher::ClearQueuedState(const std::string& identifier) {
    auto g = groups_.find(SpriteNameHash(identifier));
    if (g == groups_.end()) {
        Log::Error("Failed to get group from: " + identifier);
        return;
    }
    for (const auto& c : g->second.contents)
        if (Part* p = PartNamed(c.name)) p->queued.clear();
}

// ---- Queries ------------------------------------------------------------------------------------

SpriteSwitcher::Part* SpriteSwitcher::PartOf(const SpriteResolver* resolver) {
    // Without this test a null pointer would match the first part whose own resolver is gone, as
    // its handle gives null too.
    if (!resolver) return nullptr;
    for (auto& p : parts_)
        if (p.state.resolver.Get() == resolver) return &p;
    return nullptr;
}

const SpriteSwitcher::Part* SpriteSwitcher::PartOf(const SpriteResolver* resolver) const {
    return const_cast<SpriteSwitcher*>(this)->PartOf(resolver);
}

SpriteSwitcher::Part* SpriteSwitcher::PartNamed(const std::string& name) {
    auto it = partByHash_.find(SpriteNameHash(name));
    return it == partByHash_.end() ? nullptr : &parts_[it->second];
}

std::vector<SpriteSwitcher::Part*> SpriteSwitcher::PartsOf(const Resolvers& resolvers) {
    std::vector<Part*> out;
    // Only an empty list means every part. A list whose resolvers all belong to no part gives an
    // empty result instead.
    if (resolvers.empty()) {
        for (auto& p : parts_) out.push_back(&p);
        return out;
    }
    for (const auto& r : resolvers)
        if (Part* p = PartOf(r.Get())) out.push_back(p);
    return out;
}

bool SpriteSwitcher::Locked(Part& part) {
    // A locker that was destroyed can never unlock the part, so it no longer holds it.
    std::erase_if(part.lockers, [](const Locker& l) { return !l; });
    return !part.lockers.empty();
}

bool SpriteSwitcher::HasLocker(const Part& part, const Locker& locker) {
    // An empty or destroyed locker holds nothing. This also makes a queued state without a locker
    // fail the test in PerformApplyPrevious.
    if (!locker) return false;
    return std::any_of(part.lockers.begin(), part.lockers.end(),
                       [&](const Locker& l) { return l.Identity() == locker.Identity(); });
}

bool SpriteSwitcher::IsLocked(const SpriteResolver& resolver) {
    Part* p = PartOf(&resolver);
    return p && Locked(*p);
}

size_t SpriteSwitcher::QueuedStateCount(const SpriteResolver& resolver) const {
    const Part* p = PartOf(&resolver);
    return p ? p->queued.size() : 0;
}

const SpriteSwitcher::DefaultState* SpriteSwitcher::DefaultStateOf(const std::string& partName) const {
    auto it = partByHash_.find(SpriteNameHash(partName));
    return it == partByHash_.end() ? nullptr : &parts_[it->second].state;
}

// ---- Setup and the update routine ---------------------------------------------------------------

namespace {
const std::string& CategoryOrName(SpriteResolver& r) {
    return r.GetCategory().empty() ? r.sceneObject().name : r.GetCategory();
}
}  // namespace

Routine SpriteSwitcher::SetupRoutine() {
    // A setup started again after the wait must not scan again: the objects switched on below
    // would then count as active from the start, and wasActive would be lost.
    if (!collected_) {
        found_ = FindParts(sceneObject());
        collected_ = true;
        // Parts that are never switched keep their scene object's state; the others are shown
        // through their renderers from now on, so their scene objects stay switched on.
        for (const auto& p : found_) {
            SpriteResolver* r = p.resolver.Get();
            if (!r) continue;
            const bool ignored = r->GetComponent<SpriteSwitchIgnore>() || IsListed(ignoreForDefault, p.renderer.Get());
            if (!ignored) r->sceneObject().SetActive(true);
        }
    }
    co_await NextFrame();

    parts_.clear();
    partByHash_.clear();
    for (const auto& f : found_) {
        SpriteResolver* resolver = f.resolver.Get();
        SpriteRenderer* renderer = f.renderer.Get();
        // A part destroyed during the wait is dropped here.
        if (!resolver || !renderer) continue;
        const std::string& name = resolver->sceneObject().name;
        // An ignored part gets its label at most this once. It never enters parts_, so it has no
        // default state and cannot be switched or locked.
        if (auto* ignore = resolver->GetComponent<SpriteSwitchIgnore>()) {
            if (ignore->doInitialUpdate) {
                const std::string category = CategoryOrName(*resolver);
                std::string label = InitialLabel(*resolver, category);
                if (!label.empty()) label = RebuildLabel(label);
                UpdateLabel(*resolver, label, category);
            }
            continue;
        }
        if (IsListed(ignoreForDefault, renderer)) continue;
        Part p;
        p.state.hash = SpriteNameHash(name);
        p.state.renderer = f.renderer;
        p.state.resolver = f.resolver;
        p.state.skin = Handle<SpriteSkin>(SpriteSwitcherUtil::GetSkin(resolver->sceneObject()));
        p.state.isActive = f.wasActive;
        p.state.label = InitialLabel(*resolver, resolver->GetCategory());
        if (!p.state.label.empty()) p.state.label = RebuildLabel(p.state.label);
        // The part is kept even without a label: groups can still hide it, but cannot build a
        // label variant for it.
        if (p.state.label.empty()) Log::Error("Missing label for: " + name);
        // The size before push_back is the index of the new part. When two parts share a name,
        // both stay in parts_ and get default states, but lookups by name find the later one.
        partByHash_[p.state.hash] = parts_.size();
        parts_.push_back(std::move(p));
    }

    groups_.clear();
    for (const auto& g : groupsArray) {
        // The handles are filled into a copy, so groupsArray stays as set, and changing it after
        // the setup does not change the groups shown. This needs the finished parts_, since
        // PartNamed searches it.
        Group group = g;
        for (auto& c : group.contents) {
            if (const Part* p = PartNamed(c.name)) {
                c.resolver = p->state.resolver;
                c.renderer = p->state.renderer;
            } else {
                Log::Error("Failed to get resolver (content) from: " + c.name);
            }
        }
        // The first group with an identifier wins. The warning reads g because group may already
        // have been moved from.
        if (!groups_.emplace(SpriteNameHash(group.identifier), std::move(group)).second)
            Log::Warning("Sprite group identifier used twice: " + g.identifier + " on " + sceneObject().name);
    }

    allResolvers_.clear();
    for (const auto& p : parts_) allResolvers_.push_back(p.state.resolver);
    found_.clear();
    // The default look is applied before setUp_ lets the update routine at the queue, so requests
    // made early act on parts that are already in their default state.
    PerformApplyDefaultState(true);
    setUp_ = true;
}

Routine SpriteSwitcher::UpdateRoutine() {
    while (true) {
        co_await EndOfFrame();
        // Requests made before the setup has finished wait for it.
        if (!setUp_) continue;
        if (doApplyDefaultState) {
            PerformApplyDefaultState(false);
            doApplyDefaultState = false;
        }
        while (!queuedUpdates_.empty()) {
            // The event leaves the queue before it is carried out, so one that throws is not tried
            // again. Requests added meanwhile, for instance by the onLock listener, are still
            // handled in this loop.
            SwitchEvent e = std::move(queuedUpdates_.front());
            queuedUpdates_.pop_front();
            try {
                Carry(e);
            } catch (const std::exception& ex) {
                Log::Error(std::string("Sprite switcher event failed on ") + sceneObject().name + ": " + ex.what());
                break;  // the rest waits for the next frame
            }
        }
    }
}

void SpriteSwitcher::Carry(SwitchEvent& e) {
    // TypeOf casts the variant's index, so the enum and the alternatives must keep the same order;
    // otherwise std::get throws and the update routine logs the event as failed.
    switch (TypeOf(e)) {
        case EEventType::Update: {
            auto& u = std::get<UpdateEvent>(e);
            PerformUpdateGroup(u.identifier, u.queueIfLocked, u.locker);
            break;
        }
        case EEventType::Lock: {
            auto& l = std::get<LockEvent>(e);
            PerformLock(l.lockResolver.Get(), l.locker);
            break;
        }
        case EEventType::Unlock: {
            auto& u = std::get<UnlockEvent>(e);
            PerformUnlock(u.resolvers, u.unlocker);
            break;
        }
        case EEventType::ApplyDefault: PerformApplyDefaultStateTo(std::get<ApplyDefaultEvent>(e).resolvers); break;
        case EEventType::ApplyPrevious: PerformApplyPrevious(std::get<ApplyPreviousEvent>(e).resolvers, false); break;
    }
}

// ---- Carrying out -------------------------------------------------------------------------------

void SpriteSwitcher::UpdateSkin(Part& part) { SpriteSwitcherUtil::RefreshSkinAndBounds(part.state.skin.Get()); }

void SpriteSwitcher::ClearListenerIfOnce() {
    if (!listenOnLockOnce) return;
    onLock = nullptr;
    listenOnLockOnce = false;
}

// Locked parts are passed over, and queued states are kept, unlike in PerformApplyDefaultStateTo.
// On the initial pass the category is given as well, and the skin is refreshed even for hidden
// parts.
void SpriteSwitcher::PerformApplyDefaultState(bool initialize) {
    for (auto& p : parts_) {
        if (Locked(p)) continue;
        SpriteRenderer* renderer = p.state.renderer.Get();
        SpriteResolver* resolver = p.state.resolver.Get();
        if (!renderer || !resolver) continue;
        renderer->setEnabled(p.state.isActive);
        if (initialize) {
            if (!p.state.label.empty()) UpdateLabel(*resolver, RebuildLabel(p.state.label), CategoryOrName(*resolver));
            UpdateSkin(p);
        } else {
            UpdateLabel(*resolver, p.state.label);
            if (renderer->enabled()) UpdateSkin(p);
        }
    }
}

void SpriteSwitcher::PerformUpdateGroup(const std::string& identifier, bool queueIfLocked, const Locker& locker) {
    auto g = groups_.find(SpriteNameHash(identifier));
    if (g == groups_.end()) {
        Log::Error("Failed to get group from identifier: " + identifier);
        ClearListenerIfOnce();
        return;
    }
    const Group& group = g->second;
    // After this reset the unlocked parts show their default, so the state remembered below is the
    // default one and not the look of the group shown before.
    if (group.resetToDefault) PerformApplyDefaultState(false);
    // Without a locker the switcher itself becomes the owner, so such a lock is released by an
    // Unlock request that passes the switcher.
    const Locker owner = locker ? locker : Locker(this);

    for (const auto& c : group.contents) {
        Part* p = PartNamed(c.name);
        if (!p) continue;  // reported at setup
        SpriteRenderer* renderer = p->state.renderer.Get();
        SpriteResolver* resolver = p->state.resolver.Get();
        if (!renderer || !resolver) continue;

        if (!Locked(*p)) {
            // Remember where the part comes from in its one head state.
            QueuedState& head = p->queued.empty() ? p->queued.emplace_back() : p->queued.back();
            // The last entry is overwritten rather than stacked: the first group takes an unlocked
            // part from 0 queued states to 1, and a second group leaves it at 1.
            head.isActive = renderer->enabled();
            renderer->setEnabled(!c.disable);
            if (!c.disable) {
                const std::string current = resolver->GetLabel();
                if (current.empty() || p->state.label.empty()) {
                    Log::Error("Missing current or default label for: " + c.name);
                    // This also skips the lock step at the end of the loop, though the renderer
                    // has already been switched on.
                    continue;
                }
                // Built from the default label, not the current one, so postfixes of successive
                // groups do not pile up.
                const std::string next = RebuildLabel(p->state.label, c.postfix);
                if (next != current) {
                    head.label = current;
                    UpdateLabel(*resolver, next);
                    UpdateSkin(*p);
                }
            }
        } else if (queueIfLocked) {
            QueuedState q;
            q.label = p->state.label.empty() ? std::string() : RebuildLabel(p->state.label, c.postfix);
            // Keeps the given locker, not owner. A state queued without one can be applied only
            // when no locker is left on the part.
            q.locker = locker;
            q.isActive = !c.disable;
            if (q.label.empty()) Log::Error("QUEUED ERROR: " + c.name);
            p->queued.push_back(std::move(q));
        }
        // Reached for locked parts too, so a part can gain a further locker even when its look was
        // left alone.
        if (group.lockResolvers || c.lockResolver) AddLockTo(*p, owner);
    }
    // Cleared after the loop, so a one-time listener hears of every part this group locks.
    ClearListenerIfOnce();
}

void SpriteSwitcher::AddLockTo(Part& part, const Locker& locker) {
    Locked(part);  // drop lockers that are gone
    // Each locker is listed once, so a single unlock releases it however often it locked. The
    // listener is called even when the locker was already there.
    if (!HasLocker(part, locker)) part.lockers.push_back(locker);
    if (onLock)
        if (SpriteResolver* r = part.state.resolver.Get()) onLock(*r);
}

void SpriteSwitcher::PerformLock(SpriteResolver* resolver, const Locker& locker) {
    if (Part* p = PartOf(resolver); p && locker) AddLockTo(*p, locker);
    ClearListenerIfOnce();
}

// Removes this one locker and changes nothing visible: with lockers A and B, unlocking A leaves
// the part held by B. Here an empty list unlocks nothing.
void SpriteSwitcher::PerformUnlock(const Resolvers& resolvers, const Locker& unlocker) {
    for (const auto& r : resolvers) {
        Part* p = PartOf(r.Get());
        if (!p) continue;
        std::erase_if(p->lockers, [&](const Locker& l) { return l.Identity() == unlocker.Identity(); });
    }
}

void SpriteSwitcher::SetToDefault(Part& part) {
    if (SpriteRenderer* renderer = part.state.renderer.Get()) renderer->setEnabled(part.state.isActive);
    if (SpriteResolver* resolver = part.state.resolver.Get(); resolver && !part.state.label.empty())
        UpdateLabel(*resolver, part.state.label);
}

// Goes back one queued state per call. A part with none left returns to its default, unless it is
// locked or ignoreDefaultState is set.
void SpriteSwitcher::PerformApplyPrevious(const Resolvers& resolvers, bool ignoreDefaultState) {
    for (Part* p : PartsOf(resolvers)) {
        SpriteRenderer* renderer = p->state.renderer.Get();
        SpriteResolver* resolver = p->state.resolver.Get();
        if (!renderer || !resolver) continue;
        if (!p->queued.empty()) {
            const QueuedState& q = p->queued.back();
            // On a locked part only a state queued by one of its present lockers may be applied.
            // If L holds the part and queued the last state, that one is applied; an older state
            // without a locker then waits until the part is free.
            if (Locked(*p) && !HasLocker(*p, q.locker)) continue;
            renderer->setEnabled(q.isActive);
            if (!q.label.empty()) UpdateLabel(*resolver, q.label);
            // q refers to this entry, so it is removed only after its values have been used.
            p->queued.pop_back();
        } else if (!Locked(*p) && !ignoreDefaultState) {
            SetToDefault(*p);
        }
        if (renderer->enabled()) UpdateSkin(*p);
    }
}

void SpriteSwitcher::PerformApplyDefaultStateTo(const Resolvers& resolvers) {
    for (const auto& r : resolvers) {
        Part* p = PartOf(r.Get());
        if (!p || Locked(*p)) continue;
        // Forgetting the queued states means that a later return to the previous state ends at the
        // default too.
        p->queued.clear();
        SetToDefault(*p);
        UpdateSkin(*p);
    }
}

}  // namespace Zelvo::Core
