#pragma once
// SpriteSwitcher: puts many sprite parts of a figure into a named state at once, remembers where
// each part came from, and lets lockers hold parts.
//
// A group names parts and, for each, a label variant (postfix) or that it is hidden. Showing a
// group remembers per part the state it came from (a queued state), so that applying previous
// states goes back. Parts can be locked by any number of lockers (any object); other groups then
// leave them alone, or, asked to, queue their state for the part until a locker applies it. All
// requests are queued and carried out together at the end of the frame, in the order received;
// a pending reset to default runs before them.
//
// The one-text operations (ShowGroup, ShowGroupNoPreviousUpdate, ClearQueuedState) and
// ApplyDefaultState are named methods, so event hooks on templates and animations can call them.

#include <deque>
#include <functional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "sprites/SpriteSwitcherUtil.h"

namespace Zelvo::Core {

// Declared with the switcher for content that names arm and pose looks.
ZELVO_ENUM(ESpriteArm, int, Side = 0, Hold = 1)
ZELVO_ENUM(ECharacterPose, int, Normal = 0, Side = 1, Hold = 2)

class SpriteSwitcher : public Platform::Behaviour {
public:
    using Locker = Handle<Platform::Object>;
    using Resolvers = std::vector<Handle<SpriteResolver>>;

    struct GroupContents {
        std::string name;            // the part's scene object name
        std::string postfix;         // the label variant; may be empty
        bool disable = false;        // hide the part
        bool lockResolver = false;   // lock this part
        Handle<SpriteRenderer> renderer;  // filled in at setup
        Handle<SpriteResolver> resolver;  // filled in at setup
        void Describe(Platform::Fields& f);
    };
    struct Group {
        std::string identifier;
        bool resetToDefault = true;  // reset all unlocked parts to default first
        bool lockResolvers = false;  // lock every part of the group
        std::vector<GroupContents> contents;
        void Describe(Platform::Fields& f);
    };
    struct DefaultState {
        int hash = 0;
        Handle<SpriteRenderer> renderer;
        Handle<SpriteResolver> resolver;
        Handle<SpriteSkin> skin;
        bool isActive = false;  // the part's scene object was switched on at start
        std::string label;      // with the prefix applied
    };
    struct QueuedState {
        bool isActive = false;
        std::string label;  // empty: keep the label
        Locker locker;      // who queued it, or none
    };

    ZELVO_NESTED_ENUM(EEventType, int, Update = 0, Lock = 1, Unlock = 2, ApplyDefault = 3, ApplyPrevious = 4)
    struct UpdateEvent {
        std::string identifier;
        bool queueIfLocked = false;
        Locker locker;
    };
    struct LockEvent {
        Handle<SpriteResolver> lockResolver;
        Locker locker;
    };
    struct UnlockEvent {
        Resolvers resolvers;
        Locker unlocker;
    };
    struct ApplyDefaultEvent {
        Resolvers resolvers;
    };
    struct ApplyPreviousEvent {
        Resolvers resolvers;
    };
    // The alternatives are in EEventType order.
    using SwitchEvent = std::variant<UpdateEvent, LockEvent, UnlockEvent, ApplyDefaultEvent, ApplyPreviousEvent>;
    static EEventType TypeOf(const SwitchEvent& e) { return static_cast<EEventType>(e.index()); }

    static constexpr char delimiter = kLabelDelimiter;

    // Set on the scene object.
    std::string prefix;  // replaces the first segment of every label when not empty
    std::vector<Group> groupsArray;
    // Parts whose renderer is listed get no default state and are never switched.
    std::vector<Handle<SpriteRenderer>> ignoreForDefault;

    // Called whenever a part gets locked; may be empty.
    std::function<void(SpriteResolver&)> onLock;
    // Clear onLock after the next lock request or group update.
    bool listenOnLockOnce = false;

    void Describe(Platform::Fields& f) override;
    void Enabled() override;
    void FirstFrame() override;

    // ---- Requests carried out at the end of the frame, in the order received
    void ShowGroup(const std::string& identifier);
    void ShowGroupNoPreviousUpdate(const std::string& identifier);
    void ShowGroupWithLocker(const std::string& identifier, Locker locker, bool queueIfLocked = false);
    void UpdateGroup(const std::string& identifier, bool queueIfLocked, Locker locker = {});
    void Lock(SpriteResolver& resolver, Locker locker);
    void Unlock(Locker unlocker, Resolvers resolvers);
    // Unlocks every part that `unlocker` holds now (nothing is queued when it holds none).
    void UnlockAllBy(Locker unlocker);
    void ApplyDefaultStateTo(Resolvers resolvers);
    // No resolvers: every part.
    void ApplyPreviousState(Resolvers resolvers = {});

    // ---- Acting at once
    // Resets every unlocked part to its default at the next end of the frame, before the queue.
    void ApplyDefaultState() { doApplyDefaultState = true; }
    // Drops the queued states of every part of the group.
    void ClearQueuedState(const std::string& identifier);
    void PerformApplyPrevious(const Resolvers& resolvers, bool ignoreDefaultState = false);
    void SetLockedResolverListener(std::function<void(SpriteResolver&)> listener, bool onlyOnce = false);

    // The label rules with this switcher's prefix.
    std::string RebuildLabel(std::string_view label, std::string_view postfix = {}) const;

    // ---- Queries
    bool IsSetUp() const { return setUp_; }
    bool IsLocked(const SpriteResolver& resolver);
    size_t QueuedStateCount(const SpriteResolver& resolver) const;
    const DefaultState* DefaultStateOf(const std::string& partName) const;
    const std::vector<Handle<SpriteResolver>>& allResolvers() const { return allResolvers_; }
    bool doApplyDefaultState = false;

private:
    struct Part {
        DefaultState state;
        std::vector<QueuedState> queued;  // the head is the last one
        std::vector<Locker> lockers;
    };

    Platform::Routine SetupRoutine();
    Platform::Routine UpdateRoutine();
    void Carry(SwitchEvent& e);
    void PerformUpdateGroup(const std::string& identifier, bool queueIfLocked, const Locker& locker);
    void PerformLock(SpriteResolver* resolver, const Locker& locker);
    void AddLockTo(Part& part, const Locker& locker);
    void PerformUnlock(const Resolvers& resolvers, const Locker& unlocker);
    void PerformApplyDefaultState(bool initialize);
    void PerformApplyDefaultStateTo(const Resolvers& resolvers);
    void SetToDefault(Part& part);
    void UpdateSkin(Part& part);
    void Enqueue(SwitchEvent e) { queuedUpdates_.push_back(std::move(e)); }
    void ClearListenerIfOnce();

    Part* PartOf(const SpriteResolver* resolver);
    const Part* PartOf(const SpriteResolver* resolver) const;
    Part* PartNamed(const std::string& name);
    std::vector<Part*> PartsOf(const Resolvers& resolvers);
    // Drops lockers that no longer exist; true while any is left.
    static bool Locked(Part& part);
    static bool HasLocker(const Part& part, const Locker& locker);

    std::vector<FoundPart> found_;
    bool collected_ = false;
    bool setUp_ = false;
    bool firstFrameSeen_ = false;
    Platform::RoutineHandle setupRoutine_;
    std::vector<Part> parts_;
    std::unordered_map<int, size_t> partByHash_;
    std::vector<Handle<SpriteResolver>> allResolvers_;
    std::unordered_map<int, Group> groups_;
    std::deque<SwitchEvent> queuedUpdates_;
};

}  // namespace Zelvo::Core
