#pragma once
// Joining path parts with forward slashes.

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace PathEx {

// No parts: the empty text. Otherwise the first part as it is, then each further part with its
// leading and trailing '/' and '\' trimmed, joined with one '/'; finally every '\' becomes '/'.
// Later parts are never read as absolute paths: Combine({"saves/", "/etc"}) is "saves/etc".
std::string Combine(std::initializer_list<std::string_view> parts);
std::string Combine(const std::vector<std::string>& parts);

}  // namespace PathEx
