#pragma once
// Names with a number ("T12") for the objects benchmarks make by the thousand.

#include <string>

// Appended piece by piece: GCC 12 sees a false overlap (-Wrestrict) in "T" + std::to_string(i).
inline std::string Numbered(const char* prefix, int i) {
    std::string name = prefix;
    name += std::to_string(i);
    return name;
}
