/*
 * Tests queues that hand out each candidate once per cycle, first on plain text and numbers and
 * then on references to scene objects and components. A queue keeps its candidates in data and a
 * separate list of those still to be drawn; drawing shortens that list, and a refill or a recycle
 * adds to it. Persistence writes the positions of used candidates to the Store, so a later queue
 * with the same data can go on from there. The last tests load queues from JSON and clone their
 * holder to check that references move into the copy.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "TestWorld.h"
#include "foundation/PlatformQueues.h"
#include "foundation/UniqueQueue.h"
#include "platform/store/Store.h"

using namespace Zelvo::Testing;

namespace {

// Every test keeps its persisted records in memory.
class QueueTest : public ::testing::Test {
protected:
    void SetUp() override { Store::SetPath(""); }
};

// Sets the candidates only. Nothing is queued until a Fetch refills or a fill method is called,
// which several tests depend on.
QueueString Letters(std::initializer_list<const char*> items, bool autoRefill = true) {
    QueueString q;
    for (const char* s : items) q.data.emplace_back(s);
    q.autoRefill = autoRefill;
    return q;
}

std::vector<std::string> Draw(QueueString& q, int n, bool random = false) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.push_back(q.Fetch(random));
    return out;
}

// A behaviour with queues as fields, as content sets them.
class QueueHolder : public Behaviour {
public:
    QueueInt numbers;
    QueueSceneObject things;
    QueueBool chance;
    QueueColor colours;
    QueueTransform spots;
    QueueRigidbody2D bodies;
    QueueParticleSystem effects;
    QueueCollider2D areas;
    QueueSprite pictures;
    QueueRectTransform panels;
    QueueImage images;
    // The names are the keys used by the JSON in the content tests, so a renamed key has to change
    // in both places.
    void Describe(Fields& f) override {
        Behaviour::Describe(f);
        f("numbers", numbers);
        f("things", things);
        f("chance", chance);
        f("colours", colours);
        f("spots", spots);
        f("bodies", bodies);
        f("effects", effects);
        f("areas", areas);
        f("pictures", pictures);
        f("panels", panels);
        f("images", images);
    }
};

}  // namespace

ZELVO_REGISTER(QueueHolder)

TEST_F(QueueTest, EveryCandidateOnceACycleAndNeverTwiceInARow) {
    // Many seeds are needed because a repeat across a cycle border depends on the shuffle: with
    // three candidates a careless one would repeat about one time in three.
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        for (bool random : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "seed " << seed << (random ? " random" : ""));
            TestWorld w(seed);
            auto q = Letters({"A", "B", "C"});
            const auto drawn = Draw(q, 9, random);
            for (int cycle = 0; cycle < 3; ++cycle) {
                // Cuts the nine draws into groups of three, so cycle 1 covers draws 3 to 5, and
                // sorts each because the order within a cycle is free.
                std::vector<std::string> one(drawn.begin() + cycle * 3, drawn.begin() + cycle * 3 + 3);
                std::sort(one.begin(), one.end());
                EXPECT_EQ(one, (std::vector<std::string>{"A", "B", "C"}));
            }
            // In order, the item drawn last is never first in the next cycle; random draws only
            // promise no repeats within a cycle.
            if (!random) {
                for (size_t i = 1; i < drawn.size(); ++i) EXPECT_NE(drawn[i], drawn[i - 1]) << ::testing::PrintToString(drawn);
            }
            EXPECT_EQ(q.LastFetched(), drawn.back());
        }
    }
}

TEST_F(QueueTest, ASingleCandidateIsAlwaysDrawn) {
    TestWorld w;
    auto q = Letters({"only"});
    // The rule against repeats must give way here, as there is no other candidate to draw.
    EXPECT_EQ(Draw(q, 4), (std::vector<std::string>(4, "only")));
}

TEST_F(QueueTest, WithoutRefillTheQueueRunsDry) {
    TestWorld w;
    auto q = Letters({"A", "B", "C"}, false);
    EXPECT_EQ(q.Fetch(), "");  // nothing queued yet, and no refill
    q.FillQueueFromData();
    EXPECT_EQ(Draw(q, 3), (std::vector<std::string>{"A", "B", "C"}));  // unshuffled
    EXPECT_EQ(q.Fetch(), "");
    // A Fetch that finds nothing leaves the last drawn item as it was.
    EXPECT_EQ(q.LastFetched(), "C");

    QueueSceneObject objects;
    objects.data.emplace_back(&w.Create("Thing"));
    objects.autoRefill = false;
    // For a queue of references, running dry gives an empty handle.
    EXPECT_FALSE(objects.Fetch());

    QueueInt numbers;
    numbers.data = {5, 6, 7};
    // Assigning the field, as done above, queues nothing; this method first fills an empty queue,
    // which is why three numbers are waiting before any draw.
    numbers.SetAutoRefill(false);  // still fills an empty queue once
    EXPECT_EQ(numbers.GetQueueSize(), 3);
    numbers.Fetch();
    numbers.Fetch();
    numbers.Fetch();
    EXPECT_EQ(numbers.Fetch(), 0);
    EXPECT_TRUE(w.log.Lines().empty());
}

TEST_F(QueueTest, ADeckOfOddsYieldsTrueOnceInEveryCycle) {
    TestWorld w(7);
    QueueBool deck;
    // Equal values count as separate entries, so one true among four gives exactly one hit in each
    // four draws instead of odds of one in four per draw.
    deck.data = {true, false, false, false};
    for (int cycle = 0; cycle < 10; ++cycle) {
        int trues = 0;
        for (int i = 0; i < 4; ++i) trues += deck.Fetch() ? 1 : 0;
        EXPECT_EQ(trues, 1);
    }
}

TEST_F(QueueTest, RecyclePutsADrawnItemLastAndRefusesAQueuedOne) {
    TestWorld w;
    auto q = Letters({"A", "B", "C", "D"});
    const std::string first = q.Fetch();
    const auto before = q.GetQueue();
    // The front item is still waiting to be drawn. Adding it again would let it appear twice in a
    // cycle, so the queue warns and stays as it is.
    q.Recycle(before.front());
    EXPECT_TRUE(w.log.Has(LogLevel::Warning, "Trying to recycle an object already in queue!"));
    EXPECT_EQ(q.GetQueue(), before);
    q.Recycle(first);
    // Three were left after the draw, and the recycled one makes four.
    ASSERT_EQ(q.GetQueueSize(), 4);
    EXPECT_EQ(q.GetQueue().back(), first);

    // Remove takes the item out of the candidates and out of the queue, while Clear empties just
    // the queue and keeps the candidates for a later fill.
    q.Remove("B");
    EXPECT_EQ(q.DataCount(), 3);
    EXPECT_EQ(std::count(q.GetQueue().begin(), q.GetQueue().end(), "B"), 0);
    q.Clear();
    EXPECT_EQ(q.GetQueueSize(), 0);
    EXPECT_EQ(q.DataCount(), 3);
}

TEST_F(QueueTest, FillQueueToCountAddsTheMissingCandidates) {
    TestWorld w;
    auto q = Letters({"A", "B", "C", "D", "E"}, false);
    q.FillQueueFromData();
    Draw(q, 3);  // A, B, C drawn; D, E queued
    // Six is more than the five candidates, so the call fails as a whole: the queue keeps its two
    // items and is not partly filled.
    EXPECT_FALSE(q.FillQueueToCount(6));
    EXPECT_TRUE(w.log.Has(LogLevel::Error, "Not enough available items to fill queue!"));
    EXPECT_EQ(q.GetQueueSize(), 2);
    EXPECT_TRUE(q.FillQueueToCount(5));
    const auto& queued = q.GetQueue();
    // The items already queued keep their places at the front. The three added ones may come in
    // any order, so the full content is compared as a set.
    EXPECT_EQ(std::vector<std::string>(queued.begin(), queued.begin() + 2), (std::vector<std::string>{"D", "E"}));
    EXPECT_EQ(std::set<std::string>(queued.begin(), queued.end()), (std::set<std::string>{"A", "B", "C", "D", "E"}));
    EXPECT_TRUE(q.FillQueueToCount(3));  // already enough
    EXPECT_EQ(q.GetQueueSize(), 5);
}

TEST_F(QueueTest, FetchSpecificFallsBackToACandidateOnlyForReferences) {
    TestWorld w;
    auto letters = Letters({"A", "B", "C"}, false);
    letters.FillQueueFromData();
    EXPECT_EQ(letters.FetchSpecific([](const std::string& s) { return s == "B"; }), "B");
    EXPECT_EQ(letters.GetQueueSize(), 2);
    // B has left the queue, so it is handed out from the candidates without changing the queue's
    // length.
    EXPECT_EQ(letters.FetchSpecific([](const std::string& s) { return s == "B"; }), "B");  // from the candidates
    EXPECT_EQ(letters.GetQueueSize(), 2);

    QueueInt numbers;
    numbers.data = {4, 5, 6};
    numbers.autoRefill = false;
    numbers.FillQueueFromData();
    EXPECT_EQ(numbers.FetchSpecific([](int v) { return v == 5; }), 5);
    EXPECT_EQ(numbers.FetchSpecific([](int v) { return v == 5; }), 0);  // plain values: the default
    // A miss on plain values also sets the last drawn item to the default, unlike a Fetch on an
    // empty queue.
    EXPECT_EQ(numbers.LastFetched(), 0);
}

TEST_F(QueueTest, PersistedCyclesResumeWhereTheyStopped) {
    TestWorld w;
    auto q = Letters({"A", "B", "C", "D", "E"}, false);
    q.FillQueueFromData();
    q.FetchSpecific([](const std::string& s) { return s == "A"; });
    q.FetchSpecific([](const std::string& s) { return s == "D"; });
    q.EndPersistency("letters");
    // The record lists the positions of the candidates that are no longer queued: A is 0 and D is
    // 3. It depends on the order of data, so reordering the candidates changes what an old record
    // means.
    EXPECT_EQ(Store::Main().GetString("collection_letters"), "0,3");

    auto next = Letters({"A", "B", "C", "D", "E"}, false);
    next.BeginPersistency("letters");
    // Positions 0 and 3 are left out, and the remaining ones keep the order of data.
    EXPECT_EQ(next.GetQueue(), (std::vector<std::string>{"B", "C", "E"}));

    auto fresh = Letters({"A", "B"}, false);
    // Having no record is the normal first start: everything is queued and nothing is logged.
    fresh.BeginPersistency("never-written");
    EXPECT_EQ(fresh.GetQueue(), (std::vector<std::string>{"A", "B"}));
    EXPECT_TRUE(w.log.Lines().empty());
}

TEST_F(QueueTest, ADamagedRecordIsReportedAndStartsFromAllCandidates) {
    TestWorld w;
    // One bad part spoils the whole record. In "1,x" the 1 is readable, yet all three candidates
    // are queued, not two.
    for (const char* stored : {"1,x", "1,,2", "abc", "1,"}) {
        Store::Main().SetString("collection_bad", stored);
        w.log.Clear();
        auto q = Letters({"A", "B", "C"}, false);
        q.BeginPersistency("bad");
        EXPECT_EQ(q.GetQueueSize(), 3) << stored;
        EXPECT_FALSE(w.log.Problems().empty()) << stored;
    }
    // Positions beyond the candidates (the list got shorter) are left out quietly.
    Store::Main().SetString("collection_bad", "1,7");
    w.log.Clear();
    auto q = Letters({"A", "B", "C"}, false);
    q.BeginPersistency("bad");
    // Position 1 is B, which counts as drawn.
    EXPECT_EQ(q.GetQueue(), (std::vector<std::string>{"A", "C"}));
    EXPECT_TRUE(w.log.Lines().empty());
}

TEST_F(QueueTest, RemovalPersistencyOffersEveryCandidateBeforeAnyAgain) {
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(seed);
        TestWorld w(seed);
        // The last run of the seed before leaves two positions in the record, so each seed has to
        // begin with a fresh store.
        Store::SetPath("");
        std::set<std::string> offered;
        // Each call builds a new queue, as a new session would, so what was used before can only
        // come from the stored record.
        auto run = [&] {
            auto q = Letters({"A", "B", "C", "D", "E"});
            q.UseRemovalPersistency("toys", 2);
            EXPECT_EQ(q.DataCount(), 2);
            EXPECT_NE(q.Data()[0], q.Data()[1]);
            return std::set<std::string>(q.Data().begin(), q.Data().end());
        };
        const auto first = run();
        const auto second = run();
        for (const auto& s : second) EXPECT_FALSE(first.count(s)) << s;
        // Two runs have used four of the five, so this one takes the last unused candidate and
        // fills up with one that was used before.
        const auto third = run();
        offered.insert(first.begin(), first.end());
        offered.insert(second.begin(), second.end());
        int unused = 0;
        for (const auto& s : third) unused += offered.count(s) ? 0 : 1;
        EXPECT_EQ(unused, 1);  // the last unused one plus one of the others
        EXPECT_EQ(Store::Main().GetString("collection_toys", "unset"), "");  // all used: cleared
        run();  // from the full set again
        const std::string stored = Store::Main().GetString("collection_toys");
        // A single comma means two positions: the fourth run noted its own two and nothing from
        // the cycle before.
        EXPECT_EQ(std::count(stored.begin(), stored.end(), ','), 1) << stored;
    }
}

TEST_F(QueueTest, RemovalPersistencyNeedsMoreCandidatesThanItKeeps) {
    TestWorld w;
    auto q = Letters({"A", "B"});
    // Asking for three of two candidates is an error. Asking for exactly two just warns, keeps
    // both and writes no record, since there is nothing to choose.
    try {
        q.UseRemovalPersistency("few", 3);
        ADD_FAILURE() << "nothing raised";
    } catch (const GameError& e) {
        EXPECT_STREQ(e.what(), "Not enough data entries available!");
    }
    q.UseRemovalPersistency("few", 2);
    EXPECT_TRUE(w.log.Has(LogLevel::Warning, "Nothing to filter out since target items is equal to data entries!"));
    EXPECT_FALSE(Store::Main().HasKey("collection_few"));
    EXPECT_EQ(q.DataCount(), 2);
}

TEST_F(QueueTest, QueuesComeFromContentAndFollowAClonedTemplate) {
    TestWorld w;
    // The references name objects that appear later in the text, so they can be resolved only
    // after the whole tree has been read. The colours show the two accepted forms, hex text and a
    // list of channels.
    w.Load(R"({"name": "Holder", "id": "holder", "components": [{"type": "QueueHolder",
                 "numbers": {"data": [1, 2, 3], "autoRefill": false},
                 "things": {"data": [{"ref": "a"}, {"ref": "b"}]},
                 "chance": {"data": [true, false]},
                 "colours": {"data": ["#FF0000", [0, 1, 0, 1]]},
                 "spots": {"data": [{"ref": "a"}]}}],
               "children": [{"name": "A", "id": "a"}, {"name": "B", "id": "b"}]})");
    auto& holder = w.Get<QueueHolder>("Holder");
    EXPECT_EQ(holder.numbers.Data(), (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(holder.numbers.autoRefill);
    // The JSON gives no autoRefill for this queue, so the default of true remains.
    EXPECT_TRUE(holder.things.autoRefill);
    EXPECT_EQ(holder.chance.Data(), (std::vector<bool>{true, false}));
    EXPECT_EQ(holder.colours.Data()[0], Color(1.0f, 0.0f, 0.0f, 1.0f));
    ASSERT_EQ(holder.things.DataCount(), 2);
    EXPECT_EQ(holder.things.Data()[1].Get(), &w.Object("Holder/B"));
    std::vector<std::string> walked;
    // Walking a queue goes over its candidates: nothing has been drawn or queued yet, and both
    // objects still appear.
    for (const auto& h : holder.things) walked.push_back(h->name);
    EXPECT_EQ(walked, (std::vector<std::string>{"A", "B"}));

    // Gives the original a queue with one item left, so that the size of 0 in the clone proves the
    // draw state was not taken along.
    holder.things.Fetch();
    auto& copy = w.world.Instantiate(w.Object("Holder"));
    auto& cloned = *copy.GetComponent<QueueHolder>();
    // References that point inside the template must lead to the matching child of the copy;
    // otherwise the clone would switch the original's objects.
    EXPECT_EQ(cloned.things.Data()[0].Get(), &copy.transform().GetChild(0)->sceneObject());
    EXPECT_EQ(cloned.spots.Data()[0].Get(), copy.transform().GetChild(0));
    EXPECT_EQ(cloned.things.GetQueueSize(), 0);  // draw state is not copied
    EXPECT_EQ(cloned.numbers.Data(), holder.numbers.Data());

    // The transform queue switches its objects on when drawn and off when put back.
    cloned.spots.ActivateAll(false);
    EXPECT_FALSE(copy.transform().GetChild(0)->sceneObject().activeSelf());
    auto spot = cloned.spots.FetchAndActivate();
    ASSERT_TRUE(spot);
    EXPECT_TRUE(spot->sceneObject().activeSelf());
    cloned.spots.RecycleAndDeactivate(spot);
    EXPECT_FALSE(spot->sceneObject().activeSelf());
    // The draw emptied the queue, and putting the item back makes it one again.
    EXPECT_EQ(cloned.spots.GetQueueSize(), 1);
}

// The queues of the platform's kinds load from content like the others, follow a cloned
// template, and the component queues switch their objects on when drawn.
TEST_F(QueueTest, QueuesOfBodiesEffectsCollidersSpritesAndInterfacePieces) {
    TestWorld w;
    // The children start inactive, so a later active state must come from the draw. Two colliders
    // sit on the same object, so the queue has to keep the components apart and not just their
    // owner.
    w.Load(R"({"name": "Holder", "components": [{"type": "QueueHolder",
                 "bodies": {"data": [{"ref": "body"}]},
                 "effects": {"data": [{"ref": "fx"}]},
                 "areas": {"data": [{"ref": "box"}, {"ref": "ring"}]},
                 "pictures": {"data": ["demo/sun", "demo/tree"]},
                 "panels": {"data": [{"ref": "panel"}]}, "images": {"data": [{"ref": "image"}]}}],
               "children": [
                 {"name": "Card", "active": false, "components": [{"type": "RectTransform", "id": "panel"},
                   {"type": "UiImage", "id": "image"}]},
                 {"name": "Ball", "active": false, "components": [{"type": "Rigidbody2D", "id": "body"},
                   {"type": "BoxCollider2D", "id": "box"}, {"type": "CircleCollider2D", "id": "ring"}]},
                 {"name": "Sparks", "active": false, "components": [{"type": "ParticleSystem", "id": "fx"}]}]})");
    auto& holder = w.Get<QueueHolder>("Holder");
    ASSERT_EQ(holder.pictures.DataCount(), 2);
    EXPECT_EQ(holder.pictures.Data()[1]->name(), "demo/tree");
    std::set<std::string> drawn;
    // Two draws make one full cycle, so both names must turn up in whichever order.
    for (int i = 0; i < 2; ++i) drawn.insert(holder.pictures.Fetch()->name());
    EXPECT_EQ(drawn, (std::set<std::string>{"demo/sun", "demo/tree"}));
    EXPECT_EQ(holder.areas.Data()[1].Get(), w.Object("Holder/Ball").GetComponent<CircleCollider2D>());

    auto& copy = w.world.Instantiate(w.Object("Holder"));
    auto& cloned = *copy.GetComponent<QueueHolder>();
    // Children keep their order in the copy, so they are taken by index: Card is 0 and Ball is 1.
    SceneObject& card = copy.transform().GetChild(0)->sceneObject();
    SceneObject& ball = copy.transform().GetChild(1)->sceneObject();
    EXPECT_EQ(cloned.images.Data()[0].Get(), card.GetComponent<UiImage>());
    auto panel = cloned.panels.FetchAndActivate();
    ASSERT_TRUE(panel);
    EXPECT_TRUE(card.activeSelf());
    EXPECT_EQ(cloned.areas.Data()[0].Get(), ball.GetComponent<BoxCollider2D>()) << "remapped into the copy";
    auto body = cloned.bodies.FetchAndActivate();
    ASSERT_TRUE(body);
    // The drawn body must belong to the copy's Ball, so it is the copy that is switched on.
    EXPECT_EQ(&body->sceneObject(), &ball);
    EXPECT_TRUE(ball.activeSelf());
    auto fx = cloned.effects.FetchAndActivate();
    ASSERT_TRUE(fx);
    EXPECT_TRUE(fx->sceneObject().activeSelf());
    cloned.effects.RecycleAndDeactivate(fx);
    EXPECT_FALSE(fx->sceneObject().activeSelf());
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(w.log.Problems().empty()) << w.log.Problems().front();
}
