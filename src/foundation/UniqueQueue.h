#pragma once
// Unique random queues: a list of candidates set in content, drawn in a shuffled order without
// repeats until every candidate has had its turn, then reshuffled so that the one drawn last is
// not drawn first again. Candidates may repeat, which makes a deck of odds: a QueueBool holding
// one true and three falses yields true exactly once in every four draws.
//
// A queue is a plain record, embedded as a field of a behaviour:
//
//   QueueInt reactions;                                  // in the behaviour
//   f("reactions", reactions);                           // in its Describe
//   "reactions": {"data": [1, 2, 3], "autoRefill": true} // in content
//
// Only `data` and `autoRefill` are content; handles in `data` are remapped when a template is
// cloned. The draw state (the queue and the last drawn item) starts empty in every copy.
//
// Optionally the queue remembers across runs, in the persistent store under
// "collection_" + identifier, which candidates were used: their positions in `data`, as decimal
// numbers joined by commas ("0,3"; the empty text for none).

#include <algorithm>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "foundation/ExtensionMethods.h"
#include "platform/core/Core.h"

namespace UniqueQueueDetail {
// The stored positions for "collection_" + identifier. A value that is not a list of numbers is
// logged and read as none; positions outside [0, dataCount) are left out.
std::vector<int> ReadPositions(const std::string& identifier, int dataCount);
void WritePositions(const std::string& identifier, const std::vector<int>& positions);
void LogNotEnoughToFill();
void WarnRecycleQueued();
void WarnNothingToFilter();
[[noreturn]] void ThrowNotEnoughData();
}  // namespace UniqueQueueDetail

template <class T>
class UniqueQueueBase {
public:
    // Plain values (numbers, flags, colours, enum values) as opposed to references (handles,
    // texts). FetchSpecific treats them differently.
    static constexpr bool kPlainValues = std::is_trivially_copyable_v<T>;

    // The candidates (set in content, or replaced by SetupFrom).
    std::vector<T> data;
    // Refill from the candidates when the queue runs empty.
    bool autoRefill = true;

    void Describe(Zelvo::Platform::Fields& f) {
        f("data", data);
        f("autoRefill", autoRefill, true);
    }

    const std::vector<T>& Data() const { return data; }
    int DataCount() const { return static_cast<int>(data.size()); }
    // The candidates still to be drawn in this cycle, in draw order.
    const std::vector<T>& GetQueue() const { return queue_; }
    int GetQueueSize() const { return static_cast<int>(queue_.size()); }
    const T& LastFetched() const { return lastFetched_; }
    void SetLastFetched(T item) { lastFetched_ = std::move(item); }

    // Replaces the candidates with a copy of `source`; the queue is not touched.
    template <class Range>
    void SetupFrom(const Range& source) {
        data.assign(std::begin(source), std::end(source));
    }

    // Stores the flag; then, whatever it is, fills an empty queue with all candidates, shuffled.
    void SetAutoRefill(bool on) {
        autoRefill = on;
        if (queue_.empty()) {
            queue_ = data;
            ExtensionMethods::Shuffle(queue_);
        }
    }

    // Shuffles the candidates themselves (not the queue).
    void Randomize() { ExtensionMethods::Shuffle(data); }

    // The queue becomes all candidates in candidate order, unshuffled.
    void FillQueueFromData() { queue_ = data; }

    // True when something can be drawn: the queue is not empty, or it was refilled (shuffled,
    // with the item drawn last moved from the front to the end).
    bool FillQueueIfNeeded() {
        if (!queue_.empty()) return true;
        if (!autoRefill || data.empty()) return false;
        queue_ = data;
        ExtensionMethods::Shuffle(queue_);
        if (queue_.size() > 1 && queue_.front() == lastFetched_) {
            T first = queue_.front();
            queue_.erase(queue_.begin());
            queue_.push_back(std::move(first));
        }
        return true;
    }

    // Tops the queue up to `count` items with random candidates that are not queued. Logs "Not
    // enough available items to fill queue!" and changes nothing when there are too few.
    bool FillQueueToCount(int count) {
        if (GetQueueSize() >= count) return true;
        std::vector<T> available;
        for (const auto& c : data)
            if (!Queued(c)) available.push_back(c);
        if (static_cast<int>(available.size() + queue_.size()) < count) {
            UniqueQueueDetail::LogNotEnoughToFill();
            return false;
        }
        while (GetQueueSize() < count) queue_.push_back(ExtensionMethods::RandomElement(available, true));
        return true;
    }

    // The next item (with `random`, a random queued one); the default value when nothing can be
    // drawn, and then LastFetched is not changed.
    T Fetch(bool random = false) {
        if (!FillQueueIfNeeded()) return T{};
        T item;
        if (random) {
            item = ExtensionMethods::RandomElement(queue_, true);
        } else {
            item = queue_.front();
            queue_.erase(queue_.begin());
        }
        lastFetched_ = item;
        return item;
    }

    // The first queued item that matches, taken out of the queue. When none is queued: for
    // references the first matching candidate (left where it is), for plain values the default.
    template <class P>
    T FetchSpecific(P&& match) {
        FillQueueIfNeeded();
        T result{};
        auto it = std::find_if(queue_.begin(), queue_.end(), [&](const T& e) { return match(e); });
        if (it != queue_.end()) {
            result = *it;
            queue_.erase(it);
        } else if constexpr (!kPlainValues) {
            auto c = std::find_if(data.begin(), data.end(), [&](const T& e) { return match(e); });
            if (c != data.end()) result = *c;
        }
        lastFetched_ = result;
        return result;
    }

    // Puts an item back so that it comes last: the queue is shuffled and the item appended. An
    // item that is still queued logs "Trying to recycle an object already in queue!" instead.
    void Recycle(const T& item) {
        if (Queued(item)) {
            UniqueQueueDetail::WarnRecycleQueued();
            return;
        }
        ExtensionMethods::Shuffle(queue_);
        queue_.push_back(item);
    }

    // Removes the item from the queue and from the candidates (the first of each).
    void Remove(const T& item) {
        if (auto it = std::find(queue_.begin(), queue_.end(), item); it != queue_.end()) queue_.erase(it);
        if (auto it = std::find(data.begin(), data.end(), item); it != data.end()) data.erase(it);
    }

    // Empties the queue; the candidates stay.
    void Clear() { queue_.clear(); }

    // ---- Persistence across runs

    // Queues, in candidate order, every candidate whose position was not stored as used.
    void BeginPersistency(const std::string& identifier) {
        const std::vector<int> used = UniqueQueueDetail::ReadPositions(identifier, DataCount());
        queue_.clear();
        for (int i = 0; i < DataCount(); ++i)
            if (std::find(used.begin(), used.end(), i) == used.end()) queue_.push_back(data[i]);
    }

    // Stores the positions of the candidates that are no longer queued, ascending.
    void EndPersistency(const std::string& identifier) {
        std::vector<int> used;
        for (int i = 0; i < DataCount(); ++i)
            if (!Queued(data[i])) used.push_back(i);
        UniqueQueueDetail::WritePositions(identifier, used);
    }

    // Limits the candidates to `targetItems` that were not offered in earlier runs (topped up at
    // random when fewer are left), and stores them as used; once every candidate has been used the
    // record starts over. Raises "Not enough data entries available!" with fewer candidates than
    // `targetItems`; with exactly as many, warns and leaves everything as it is.
    void UseRemovalPersistency(const std::string& identifier, int targetItems) {
        if (DataCount() < targetItems) UniqueQueueDetail::ThrowNotEnoughData();
        if (DataCount() == targetItems) {
            UniqueQueueDetail::WarnNothingToFilter();
            return;
        }
        std::vector<int> used = UniqueQueueDetail::ReadPositions(identifier, DataCount());
        std::vector<T> chosen;
        for (int i = 0; i < DataCount(); ++i)
            if (std::find(used.begin(), used.end(), i) == used.end()) chosen.push_back(data[i]);
        while (static_cast<int>(chosen.size()) > targetItems) ExtensionMethods::RandomElement(chosen, true);
        std::vector<T> pool = data;
        while (static_cast<int>(chosen.size()) < targetItems && !pool.empty()) {
            T pick = ExtensionMethods::RandomElement(pool, true);
            if (std::find(chosen.begin(), chosen.end(), pick) == chosen.end()) chosen.push_back(std::move(pick));
        }
        for (const auto& c : chosen) {
            const int at = static_cast<int>(std::find(data.begin(), data.end(), c) - data.begin());
            if (std::find(used.begin(), used.end(), at) == used.end()) used.push_back(at);
        }
        bool coversAll = true;
        for (int i = 0; i < DataCount() && coversAll; ++i)
            coversAll = std::find(used.begin(), used.end(), i) != used.end();
        if (coversAll) used.clear();
        data = std::move(chosen);
        UniqueQueueDetail::WritePositions(identifier, used);
    }

protected:
    bool Queued(const T& item) const { return std::find(queue_.begin(), queue_.end(), item) != queue_.end(); }

    std::vector<T> queue_;
    T lastFetched_{};
};

// A queue that can be walked: iterating visits the candidates in order.
template <class T>
class UniqueQueueObject : public UniqueQueueBase<T> {
public:
    auto begin() const { return this->data.begin(); }
    auto end() const { return this->data.end(); }
};

// A queue of components whose scene objects are switched on when drawn and off when put back.
template <class T>
class UniqueQueueComponent : public UniqueQueueBase<Zelvo::Platform::Handle<T>> {
public:
    using Item = Zelvo::Platform::Handle<T>;

    // Sets the scene object of every candidate active or inactive.
    void ActivateAll(bool activate) {
        for (const auto& h : this->data)
            if (T* t = h.Get()) t->sceneObject().SetActive(activate);
    }

    // Fetch, then activates the drawn component's scene object.
    Item FetchAndActivate(bool random = false) {
        Item item = this->Fetch(random);
        if (T* t = item.Get()) t->sceneObject().SetActive(true);
        return item;
    }

    // Deactivates the component's scene object, then Recycle.
    void RecycleAndDeactivate(const Item& item) {
        if (T* t = item.Get()) t->sceneObject().SetActive(false);
        this->Recycle(item);
    }
};

// ---- The queues scene objects use ---------------------------------------------------------------
// Queues of rigid bodies, particle systems, 2D colliders, sprites, interface rectangles and
// interface images are in foundation/PlatformQueues.h, those of audio clips and sources in audio/AudioQueues.h.

struct QueueTransform : UniqueQueueComponent<Zelvo::Platform::Transform> {};
struct QueueSceneObject : UniqueQueueObject<Zelvo::Platform::Handle<Zelvo::Platform::SceneObject>> {};
struct QueueColor : UniqueQueueObject<Zelvo::Platform::Color> {};
struct QueueString : UniqueQueueObject<std::string> {};
struct QueueInt : UniqueQueueObject<int> {};
struct QueueFloat : UniqueQueueObject<float> {};
struct QueueBool : UniqueQueueObject<bool> {};

extern template class UniqueQueueBase<Zelvo::Platform::Handle<Zelvo::Platform::Transform>>;
extern template class UniqueQueueBase<Zelvo::Platform::Handle<Zelvo::Platform::SceneObject>>;
extern template class UniqueQueueBase<Zelvo::Platform::Color>;
extern template class UniqueQueueBase<std::string>;
extern template class UniqueQueueBase<int>;
extern template class UniqueQueueBase<float>;
extern template class UniqueQueueBase<bool>;
