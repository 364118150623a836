// Scenes and templates: the input is a scene file ({"objects": [...]}) or one object, loaded into
// a fresh world of the real game. Templates it names come from the real content folder.

#include "FuzzSupport.h"
#include "platform/content/Content.h"
#include "platform/physics/Physics.h"

using namespace Zelvo;
using namespace Zelvo::Platform;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Fuzz::Quiet();
    Content::SetRoot(Fuzz::ContentRoot());
    Physics2D::LoadContentSettings();  // the layer names scenes use
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    World world(1);
    try {
        Content::LoadText(world, Fuzz::Text(data, size), "fuzz/scene.json");
    } catch (const ContentError& e) {
        Fuzz::CheckRefusal(e);
    }
    return 0;
}
