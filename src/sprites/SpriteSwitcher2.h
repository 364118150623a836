#pragma once
// SpriteSwitcher2: puts a figure's sprite parts into prioritised looks.
//
// Every part (a scene object on or below the switcher with a sprite resolver and a sprite
// renderer) keeps a list of states sorted by priority; its default state sits at priority 0. A
// group names parts and, for each, a label variant (postfix) or that it is hidden; showing the
// group adds its state to each of its parts at the group's priority, removing the group takes it
// away again, and each part shows its highest-priority state. Several callers (a hand holding an
// item, a seat, the animation tracker) can so change the same parts without undoing each other.
//
// The state lists change when called; the sprites change at the end of the frame, and only for
// parts whose lists changed. Setup takes the first two frames; calls made before it has finished
// are kept and carried out, in order, as soon as it has.

#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "sprites/SpriteSwitcherUtil.h"

namespace Zelvo::Core {

struct ResolverState {
    bool isVisible = true;
    std::string label;  // empty for a hidden state
};

// The state list of one part.
class ResolverControl {
public:
    int hash = 0;  // SpriteNameHash of the part's name
    Handle<SpriteRenderer> renderer;
    Handle<SpriteResolver> resolver;
    Handle<SpriteSkin> skin;
    std::map<int, ResolverState> states;  // by priority, ascending

    // True while the top state may differ from what the part shows.
    bool hasChanged() const { return changed_; }
    // Adds a state; false (with the reason in `failure`) when the priority is taken.
    bool AddState(int priority, std::string label, bool isVisible, std::string* failure = nullptr);
    // Removes the state at `priority`; false when there is none. The default state (priority 0)
    // is never removed.
    bool RemoveState(int priority);
    // The highest-priority state (a hidden one when there is none).
    ResolverState GetTopState() const;
    // The label of the lowest-priority state: the default label.
    std::string defaultLabel() const;
    // Records that the top state is shown now: clears hasChanged.
    void MarkAsChanged() { changed_ = false; }

private:
    bool changed_ = false;
};

class SpriteSwitcher2 : public Platform::Behaviour {
public:
    struct GroupContents {
        std::string name;     // the part's scene object name
        std::string postfix;  // the label variant; may be empty
        bool disable = false; // hide the part
        bool isVisible() const { return !disable; }
        void Describe(Platform::Fields& f);
    };
    struct Group {
        std::string identifier;
        int priority = 100;
        std::vector<GroupContents> contents;
        void Describe(Platform::Fields& f);
    };

    static constexpr char delimiter = kLabelDelimiter;

    // Set on the scene object.
    std::string prefix;  // replaces the first segment of every label when not empty
    std::vector<Group> groupsArray;
    // Parts whose renderer is listed get their label once at setup and are never switched.
    std::vector<Handle<SpriteRenderer>> ignoreForDefault;

    void Describe(Platform::Fields& f) override;
    void Enabled() override;
    void FirstFrame() override;

    // Shows the group (by identifier, or by the SpriteNameHash of it).
    void AddControlUpdate(const std::string& identifier);
    void AddControlUpdate(int identifierHash);
    // Removes the group's states.
    void RemoveControlUpdate(const std::string& identifier);
    void RemoveControlUpdate(int identifierHash);
    // The same as AddControlUpdate; named methods for event hooks.
    void ShowGroup(const std::string& identifier) { AddControlUpdate(identifier); }
    void ShowGroupNoPreviousUpdate(const std::string& identifier) { AddControlUpdate(identifier); }

    // The label rules with this switcher's prefix.
    std::string RebuildLabel(std::string_view label, std::string_view postfix = {}) const;

    bool IsSetUp() const { return setUp_; }
    // The control of a part by its name, or null (before setup, or for an unknown or ignored part).
    const ResolverControl* Control(const std::string& partName) const;

private:
    Platform::Routine SetupRoutine();
    Platform::Routine UpdateRoutine();
    void HandleControlUpdate(int hash, bool add);
    void ShowControls(bool all);

    std::vector<FoundPart> found_;
    bool collected_ = false;
    bool setUp_ = false;
    bool firstFrameSeen_ = false;
    Platform::RoutineHandle setupRoutine_;
    std::vector<ResolverControl> controls_;
    std::unordered_map<int, size_t> controlByHash_;
    std::unordered_map<int, Group> groups_;
    std::vector<std::pair<int, bool>> early_;  // calls made before setup: hash, add
};

}  // namespace Zelvo::Core
