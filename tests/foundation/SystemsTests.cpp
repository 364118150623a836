/*
 * Pins down the rules of the SystemManager registry: one entry per type, errors on a second add or
 * a missing system, and removal by identity. One stub is added and removed by the tests
 * themselves; the other registers through a routine when enabled and removes itself when disabled.
 * The tests with two rooms step the world between changes, since a waiting routine gets its turn
 * as frames pass.
 */
#include <gtest/gtest.h>

#include "TestWorld.h"
#include "foundation/Systems.h"

using namespace Zelvo::Testing;
using namespace Zelvo::Core;

namespace {

// A system registered by hand, and a room-like one that uses the waiting registration.
class FocusSystemStub : public Behaviour, public ISystem {};

class RoomStub : public Behaviour, public ISystem {
public:
    void Enabled() override { StartRoutine(RegisterWhenFree<RoomStub>(this)); }
    // Passes itself, so a room that is still waiting, or has lost its place, does not throw out
    // the room that is registered.
    void Disabled() override { SystemManager::Remove<RoomStub>(*this); }
};

// Returns the message of a raised GameError, or a marker text if nothing was raised. Exceptions of
// other types pass through and fail the test.
std::string ErrorText(const std::function<void()>& f) {
    try {
        f();
    } catch (const GameError& e) {
        return e.what();
    }
    return "(nothing raised)";
}

}  // namespace

ZELVO_REGISTER(FocusSystemStub)
ZELVO_REGISTER(RoomStub)

TEST(Systems, ASecondAddRaisesAndKeepsTheFirst) {
    TestWorld w;
    auto* first = w.Create("First").AddComponent<FocusSystemStub>();
    auto* second = w.Create("Second").AddComponent<FocusSystemStub>();
    SystemManager::Add<FocusSystemStub>(*first);
    EXPECT_EQ(ErrorText([&] { SystemManager::Add<FocusSystemStub>(*second); }),
              "System already added type: FocusSystemStub");
    // The failed add must leave the registry as it was, with the first object still in place.
    EXPECT_EQ(SystemManager::GetSystem<FocusSystemStub>().Get(), first);
}

TEST(Systems, AMissingSystemRaisesOrReadsAsNone) {
    TestWorld w;
    EXPECT_FALSE(SystemManager::HasSystem<FocusSystemStub>());
    // Passing false turns the error for a missing system into an empty handle.
    EXPECT_FALSE(SystemManager::GetSystem<FocusSystemStub>(false));
    EXPECT_EQ(ErrorText([] { SystemManager::GetSystem<FocusSystemStub>(); }), "No system of type: FocusSystemStub");
}

TEST(Systems, RemoveTakesOutOnlyTheRegisteredObject) {
    TestWorld w;
    auto* a = w.Create("A").AddComponent<FocusSystemStub>();
    auto* b = w.Create("B").AddComponent<FocusSystemStub>();
    SystemManager::Remove<FocusSystemStub>(*a);  // nothing registered: no effect
    SystemManager::Add<FocusSystemStub>(*a);
    // Object b has the right type but is not the registered one, so the entry for a stays.
    SystemManager::Remove<FocusSystemStub>(*b);
    EXPECT_EQ(SystemManager::GetSystem<FocusSystemStub>().Get(), a);
    SystemManager::Remove<FocusSystemStub>(*a);
    EXPECT_FALSE(SystemManager::HasSystem<FocusSystemStub>());
    EXPECT_TRUE(w.log.Problems().empty());
}

TEST(Systems, ADestroyedSystemStaysRegisteredButReadsAsNone) {
    TestWorld w;
    auto& obj = w.Create("A");
    // This stub has no Disabled step that removes it, so its entry outlives the object. HasSystem
    // looks at the entry and says yes, the handle reads as empty, and a further Add still counts
    // the place as taken.
    SystemManager::Add<FocusSystemStub>(*obj.AddComponent<FocusSystemStub>());
    w.world.Destroy(obj);
    w.Step();
    EXPECT_TRUE(SystemManager::HasSystem<FocusSystemStub>());
    auto h = SystemManager::GetSystem<FocusSystemStub>();
    EXPECT_FALSE(h);
    EXPECT_TRUE(h.IsDestroyed());
    auto* other = w.Create("B").AddComponent<FocusSystemStub>();
    EXPECT_EQ(ErrorText([&] { SystemManager::Add<FocusSystemStub>(*other); }),
              "System already added type: FocusSystemStub");
}

TEST(Systems, EveryWorldStartsWithAnEmptyRegistry) {
    TestWorld w;
    SystemManager::Add<FocusSystemStub>(*w.Create("A").AddComponent<FocusSystemStub>());
    {
        // SystemManager takes no world argument, so it must follow the newest World while that one
        // lives and return to the outer one when the scope ends.
        World inner;
        EXPECT_FALSE(SystemManager::HasSystem<FocusSystemStub>());
    }
    EXPECT_TRUE(SystemManager::HasSystem<FocusSystemStub>());
}

TEST(Systems, ASecondRoomWaitsUntilTheFirstIsDisabled) {
    TestWorld w;
    auto& first = w.Create("First");
    auto* room1 = first.AddComponent<RoomStub>();
    auto* room2 = w.Create("Second").AddComponent<RoomStub>();
    // No frame has passed yet: a room that finds the place free registers while it is being
    // enabled.
    EXPECT_EQ(SystemManager::GetSystem<RoomStub>().Get(), room1);
    w.Step(3);
    EXPECT_EQ(SystemManager::GetSystem<RoomStub>().Get(), room1);

    first.SetActive(false);
    EXPECT_FALSE(SystemManager::HasSystem<RoomStub>());
    // One frame is enough for the waiting routine to notice the free place.
    w.Step();
    EXPECT_EQ(SystemManager::GetSystem<RoomStub>().Get(), room2);

    // The old room enabled again waits in its turn, and its late removal leaves the new one.
    first.SetActive(true);
    w.Step(2);
    EXPECT_EQ(SystemManager::GetSystem<RoomStub>().Get(), room2);
    // Room1 calls Remove as it is disabled, but room2 holds the entry, so nothing changes.
    first.SetActive(false);
    EXPECT_EQ(SystemManager::GetSystem<RoomStub>().Get(), room2);
    EXPECT_TRUE(w.log.Problems().empty()) << ::testing::PrintToString(w.log.Problems());
}

// A room destroyed in a frame stays registered until its disabled step runs at the end of that
// frame; the waiting room takes over from the destroyed entry instead of failing to add itself.
TEST(Systems, AWaitingRoomTakesOverFromADestroyedOneWithoutAnError) {
    TestWorld w;
    auto& first = w.Create("First");
    first.AddComponent<RoomStub>();
    auto* room2 = w.Create("Second").AddComponent<RoomStub>();
    // Gives the second room a frame of waiting before the first one is destroyed.
    w.Step();
    w.world.Destroy(first);
    w.Step();
    EXPECT_EQ(SystemManager::GetSystem<RoomStub>().Get(), room2);
    EXPECT_TRUE(w.log.Problems().empty()) << ::testing::PrintToString(w.log.Problems());
}

TEST(Systems, ARoomDisabledWhileWaitingNeverRegisters) {
    TestWorld w;
    auto& first = w.Create("First");
    first.AddComponent<RoomStub>();
    auto& second = w.Create("Second");
    second.AddComponent<RoomStub>();
    // The waiting room must go first. Were its routine still alive, it would take the place within
    // a frame of the first room leaving it.
    second.SetActive(false);
    first.SetActive(false);
    w.Step(2);
    EXPECT_FALSE(SystemManager::HasSystem<RoomStub>());
}
