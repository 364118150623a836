/*
 * Both Combine overloads run the same template, so a list of views and a vector of strings give
 * the same result.
 */
#include "foundation/PathEx.h"

#include <algorithm>

namespace PathEx {

namespace {
template <class It>
std::string CombineRange(It begin, It end) {
    if (begin == end) return {};
    std::string out(*begin);
    for (It it = std::next(begin); it != end; ++it) {
        std::string_view part(*it);
        const size_t first = part.find_first_not_of("/\\");
        if (first == std::string_view::npos) continue;  // nothing left to join
        // For "/a/b/", first is 1 and the last kept index is 3, so three characters remain: "a/b".
        part = part.substr(first, part.find_last_not_of("/\\") - first + 1);
        // The empty check guards back() and avoids a leading slash after an empty first part.
        if (!out.empty() && out.back() != '/' && out.back() != '\\') out += '/';
        out += part;
    }
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}
}  // namespace

std::string Combine(std::initializer_list<std::string_view> parts) { return CombineRange(parts.begin(), parts.end()); }

std::string Combine(const std::vector<std::string>& parts) { return CombineRange(parts.begin(), parts.end()); }

}  // namespace PathEx
