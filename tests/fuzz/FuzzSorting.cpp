// The sorting layers (content/settings/sorting_layers.json).

#include "FuzzSupport.h"
#include "platform/render/SpriteRenderer.h"

using namespace Zelvo;
using namespace Zelvo::Platform;

// Parses each input into a fresh SortingLayers, so no layer carries over from one input to the
// next.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Fuzz::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        SortingLayers layers;
        layers.Set(SortingLayers::Parse(Fuzz::Text(data, size), "settings/sorting_layers.json"));
        // Any list the parser accepts must leave "Default" with an id of zero or more; Fault
        // aborts, so the catch below cannot swallow it.
        if (layers.IdOf("Default") < 0) Fuzz::Fault("the sorting layers lost \"Default\"");
    } catch (const ContentError& e) {
        Fuzz::CheckRefusal(e);
    }
    return 0;
}
