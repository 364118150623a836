#pragma once
// A key and its data, as one row of a lookup table set in content.

#include "platform/core/Fields.h"

template <class TKey, class TData>
struct DataMapping {
    TKey key{};
    TData data{};

    void Describe(Zelvo::Platform::Fields& f) {
        f("key", key);
        f("data", data);
    }
};
