/*
 * Backs the enum templates with their two non-template parts: the error Parse raises, and an
 * exact-case name lookup in a table chosen at run time.
 */
#include "foundation/EnumEx.h"

namespace EnumEx {

void Detail::ThrowUndefined(const EnumTable& table, std::string_view text) {
    throw std::invalid_argument("Requested value '" + std::string(text) + "' was not found in " + table.name);
}

bool TryParse(const EnumTable& table, std::string_view text, std::optional<int64_t>& out) {
    const int64_t* v = table.Find(text, false);
    out = v ? std::optional<int64_t>(*v) : std::nullopt;
    return v != nullptr;
}

}  // namespace EnumEx
