/*
 * Compiles the queue template for the item types below and holds what does not depend on an item
 * type: the stored list of used positions and the messages. The header declares the same
 * instantiations extern, so the two lists must stay in step.
 */
#include "foundation/UniqueQueue.h"

#include <charconv>

#include "platform/store/Store.h"

using namespace Zelvo::Platform;

template class UniqueQueueBase<Handle<Transform>>;
template class UniqueQueueBase<Handle<SceneObject>>;
template class UniqueQueueBase<Color>;
template class UniqueQueueBase<std::string>;
template class UniqueQueueBase<int>;
template class UniqueQueueBase<float>;
template class UniqueQueueBase<bool>;

namespace UniqueQueueDetail {

namespace {
std::string KeyOf(const std::string& identifier) { return "collection_" + identifier; }
}  // namespace

std::vector<int> ReadPositions(const std::string& identifier, int dataCount) {
    const std::string key = KeyOf(identifier);
    const std::string text = Store::Main().GetString(key, "");
    std::vector<int> out;
    if (text.empty()) return out;
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(',', start);
        const size_t end = comma == std::string::npos ? text.size() : comma;
        int value = 0;
        const auto r = std::from_chars(text.data() + start, text.data() + end, value);
        // An empty piece (as in "1,,2" or after a trailing comma), a number too large for int, or
        // leftover characters as in "3x" rejects the whole text, including positions already read.
        if (start == end || r.ec != std::errc() || r.ptr != text.data() + end) {
            Log::Error("Stored positions under " + key + " are not a list of numbers: '" + text +
                       "'; starting from all candidates");
            return {};
        }
        // With dataCount 4, the text "0,3,3,9" gives {0, 3}: the repeat and the position beyond
        // the candidates are dropped without a message.
        if (value >= 0 && value < dataCount && std::find(out.begin(), out.end(), value) == out.end())
            out.push_back(value);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return out;
}

// An empty list is stored as empty text, which ReadPositions returns as no positions.
void WritePositions(const std::string& identifier, const std::vector<int>& positions) {
    std::string text;
    for (size_t i = 0; i < positions.size(); ++i) {
        if (i) text += ',';
        text += std::to_string(positions[i]);
    }
    Store::Main().SetString(KeyOf(identifier), text);
}

void LogNotEnoughToFill() { Log::Error("Not enough available items to fill queue!"); }

void WarnRecycleQueued() { Log::Warning("Trying to recycle an object already in queue!"); }

void WarnNothingToFilter() { Log::Warning("Nothing to filter out since target items is equal to data entries!"); }

void ThrowNotEnoughData() { throw GameError("Not enough data entries available!"); }

}  // namespace UniqueQueueDetail
