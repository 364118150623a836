// Sound recipes (content/audio/*.json): parsed and synthesised.

#include "FuzzSupport.h"
#include "platform/audio/Synth.h"

using namespace Zelvo;
using namespace Zelvo::Platform;

// Feeds each input to the synth under a fixed file name and drops the result: returning normally
// or refusing with a complete ContentError both pass.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Fuzz::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        Synth::LoadText(Fuzz::Text(data, size), "audio/fuzz.json");
    } catch (const ContentError& e) {
        Fuzz::CheckRefusal(e);
    }
    return 0;
}
