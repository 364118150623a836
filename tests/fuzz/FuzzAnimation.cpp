// Animation clips (content/animations/**.json).

#include "FuzzSupport.h"
#include "platform/animation/AnimationClip.h"
#include "platform/content/Content.h"

using namespace Zelvo;
using namespace Zelvo::Platform;

// Sets the content root before any input runs, then parses each input as a clip; a ContentError
// must carry a file and a reason, other exceptions escape.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Fuzz::Quiet();
    Content::SetRoot(Fuzz::ContentRoot());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        ParseAnimationClip(Fuzz::Text(data, size), "animations/fuzz.json");
    } catch (const ContentError& e) {
        Fuzz::CheckRefusal(e);
    }
    return 0;
}
