/*
 * Keeps a state list per sprite part and copies the winning state to the screen in a separate
 * step. SetupRoutine turns the found parts into controls and groupsArray into a lookup by hash.
 * Show and remove calls, by name or hash, end in HandleControlUpdate, which edits state lists;
 * UpdateRoutine later has ShowControls write them to renderers and resolvers. Until setUp_ is set,
 * calls wait in early_ and drawing is skipped. The indices in controlByHash_ point into controls_,
 * so both have to be filled together.
 */
#include "sprites/SpriteSwitcher2.h"

#include <algorithm>

namespace Zelvo::Core {

using namespace Zelvo::Platform;

ZELVO_REGISTER(SpriteSwitcher2)

// ---- ResolverControl ----------------------------------------------------------------------------

bool ResolverControl::AddState(int priority, std::string label, bool isVisible, std::string* failure) {
    // A state is known by its priority alone, so two groups that share a part need different
    // priorities. Showing the same group twice is refused the second time, and a single removal
    // then takes it away.
    if (states.count(priority)) {
        if (failure) {
            const std::string part = resolver ? resolver->sceneObject().name : std::string("?");
            *failure = "Priority " + std::to_string(priority) + " is already taken on " + part;
        }
        return false;
    }
    states.emplace(priority, ResolverState{isVisible, std::move(label)});
    changed_ = true;
    return true;
}

bool ResolverControl::RemoveState(int priority) {
    if (priority == 0) return false;  // the default state stays
    if (states.erase(priority) == 0) return false;
    changed_ = true;
    return true;
}

ResolverState ResolverControl::GetTopState() const {
    if (states.empty()) return ResolverState{false, {}};
    return states.rbegin()->second;
}

std::string ResolverControl::defaultLabel() const {
    // Group priorities have to be above 0: the default state takes 0, and a negative one would
    // sort before it and supply this label instead.
    return states.empty() ? std::string() : states.begin()->second.label;
}

// ---- SpriteSwitcher2 ----------------------------------------------------------------------------

void SpriteSwitcher2::GroupContents::Describe(Fields& f) {
    f("name", name);
    f("postfix", postfix);
    f("disable", disable, false);
}

void SpriteSwitcher2::Group::Describe(Fields& f) {
    f("identifier", identifier);
    f("priority", priority, 100);
    f("contents", contents);
}

void SpriteSwitcher2::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("prefix", prefix);
    f("groupsArray", groupsArray);
    f("ignoreForDefault", ignoreForDefault);
    f.method("AddControlUpdate", static_cast<void (SpriteSwitcher2::*)(const std::string&)>(&SpriteSwitcher2::AddControlUpdate));
    f.method("RemoveControlUpdate", static_cast<void (SpriteSwitcher2::*)(const std::string&)>(&SpriteSwitcher2::RemoveControlUpdate));
    f.method("ShowGroup", &SpriteSwitcher2::ShowGroup);
    f.method("ShowGroupNoPreviousUpdate", &SpriteSwitcher2::ShowGroupNoPreviousUpdate);
}

void SpriteSwitcher2::Enabled() {
    // A switcher switched off while its setup waited picks the setup up again.
    if (firstFrameSeen_ && !setUp_ && !setupRoutine_) setupRoutine_ = StartRoutine(SetupRoutine());
    // firstPass is local to the routine, so each start redraws all controls, changed or not.
    StartRoutine(UpdateRoutine());
}

void SpriteSwitcher2::FirstFrame() {
    firstFrameSeen_ = true;
    if (!setUp_ && !setupRoutine_) setupRoutine_ = StartRoutine(SetupRoutine());
}

std::string SpriteSwitcher2::RebuildLabel(std::string_view label, std::string_view postfix) const {
    return Core::RebuildLabel(label, prefix, postfix);
}

const ResolverControl* SpriteSwitcher2::Control(const std::string& partName) const {
    auto it = controlByHash_.find(SpriteNameHash(partName));
    return it == controlByHash_.end() ? nullptr : &controls_[it->second];
}

Routine SpriteSwitcher2::SetupRoutine() {
    // Collects once even if setup is started again: the loop below switches objects on, so a
    // second search would read wasActive as true for parts that began switched off.
    if (!collected_) {
        found_ = FindParts(sceneObject());
        collected_ = true;
        // Parts that are never switched keep their scene object's state; the others are shown
        // through their renderers from now on, so their scene objects stay switched on.
        for (const auto& p : found_)
            if (p.resolver && !IsListed(ignoreForDefault, p.renderer.Get())) p.resolver->sceneObject().SetActive(true);
    }
    co_await NextFrame();

    controls_.clear();
    controlByHash_.clear();
    controls_.reserve(found_.size());
    for (const auto& p : found_) {
        // Parts may have gone during the frame wait, so the handles are read again here.
        SpriteResolver* resolver = p.resolver.Get();
        SpriteRenderer* renderer = p.renderer.Get();
        if (!resolver || !renderer) continue;
        const std::string& name = resolver->sceneObject().name;
        std::string label = InitialLabel(*resolver, resolver->GetCategory());
        if (!label.empty()) label = RebuildLabel(label);
        if (label.empty()) Log::Error("Missing label for: " + name);
        // Ignored parts get no control, so a group that names one logs an error for it and goes on
        // with its other parts.
        if (IsListed(ignoreForDefault, renderer)) {
            if (!label.empty()) SpriteResolverExtensions::SetLabel(*resolver, label);
            continue;
        }
        ResolverControl c;
        c.hash = SpriteNameHash(name);
        c.renderer = p.renderer;
        c.resolver = p.resolver;
        c.skin = Handle<SpriteSkin>(SpriteSwitcherUtil::GetSkin(resolver->sceneObject()));
        // The object is switched on by now, so a part that began switched off is kept hidden
        // through this state instead.
        c.AddState(0, label, p.wasActive);
        controlByHash_[c.hash] = controls_.size();
        controls_.push_back(std::move(c));
    }
    groups_.clear();
    for (const auto& g : groupsArray) {
        // emplace keeps the first group of an identifier and stores a copy, so later edits to
        // groupsArray have no effect.
        if (!groups_.emplace(SpriteNameHash(g.identifier), g).second)
            Log::Warning("Sprite group identifier used twice: " + g.identifier + " on " + sceneObject().name);
    }
    found_.clear();
    // Has to be set before the replay below, or HandleControlUpdate would queue each call again.
    setUp_ = true;

    auto early = std::move(early_);
    early_.clear();
    for (const auto& [hash, add] : early) HandleControlUpdate(hash, add);
}

Routine SpriteSwitcher2::UpdateRoutine() {
    bool firstPass = true;
    while (true) {
        // Waiting for the end of the frame merges that frame's calls: a group shown and removed in
        // between leaves no trace on screen.
        co_await EndOfFrame();
        if (!setUp_) continue;
        ShowControls(firstPass);
        firstPass = false;
    }
}

void SpriteSwitcher2::ShowControls(bool all) {
    for (auto& c : controls_) {
        if (!all && !c.hasChanged()) continue;
        // Cleared before the handle check, so a part that is gone is not tried again each frame.
        c.MarkAsChanged();
        SpriteRenderer* renderer = c.renderer.Get();
        SpriteResolver* resolver = c.resolver.Get();
        if (!renderer || !resolver) continue;
        const ResolverState top = c.GetTopState();
        renderer->setEnabled(top.isVisible);
        if (!top.isVisible) continue;  // a hidden part keeps its last label
        UpdateLabel(*resolver, top.label);
        // Must follow the label change, as the skin rebuilds from the sprite its renderer has at
        // that moment.
        SpriteSwitcherUtil::RefreshSkinAndBounds(c.skin.Get());
    }
}

void SpriteSwitcher2::AddControlUpdate(const std::string& identifier) { AddControlUpdate(SpriteNameHash(identifier)); }
void SpriteSwitcher2::AddControlUpdate(int identifierHash) { HandleControlUpdate(identifierHash, true); }
void SpriteSwitcher2::RemoveControlUpdate(const std::string& identifier) { RemoveControlUpdate(SpriteNameHash(identifier)); }
void SpriteSwitcher2::RemoveControlUpdate(int identifierHash) { HandleControlUpdate(identifierHash, false); }

void SpriteSwitcher2::HandleControlUpdate(int hash, bool add) {
    if (!setUp_) {
        early_.emplace_back(hash, add);
        return;
    }
    auto g = groups_.find(hash);
    if (g == groups_.end()) {
        Log::Error("Failed to get group from hash: " + std::to_string(hash));
        return;
    }
    const Group& group = g->second;
    for (const auto& content : group.contents) {
        auto it = controlByHash_.find(SpriteNameHash(content.name));
        if (it == controlByHash_.end()) {
            Log::Error("Failed to get control for: " + content.name);
            continue;
        }
        ResolverControl& c = controls_[it->second];
        if (!add) {
            c.RemoveState(group.priority);
            continue;
        }
        std::string label;
        if (content.isVisible()) {
            // Variants start from the default label, not the one shown, so they don't build on
            // each other: "Bird1_Arm_Side" with "Hold" gives "Bird1_Arm_Hold", whatever other
            // groups are active.
            const std::string base = c.defaultLabel();
            if (!base.empty()) label = RebuildLabel(base, content.postfix);
        }
        std::string failure;
        if (!c.AddState(group.priority, label, content.isVisible(), &failure)) {
            Log::Error(failure);
            Log::Error("Failed to add state for: " + (label.empty() ? content.name : label));
        }
    }
}

}  // namespace Zelvo::Core
