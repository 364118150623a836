// Touch scripts (toytown --script FILE): parsed, then played for a few seconds of game time in a
// bare world.

#include "FuzzSupport.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/input/TouchScript.h"

using namespace Zelvo;
using namespace Zelvo::Platform;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Fuzz::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::unique_ptr<TouchScript> script;
    try {
        script = TouchScript::Parse(Fuzz::Text(data, size), "fuzz/script.json");
    } catch (const ContentError& e) {
        Fuzz::CheckRefusal(e);
        return 0;
    }
    World world(1);
    InputService& input = InputService::Of(world);
    input.Play(std::move(script));
    for (int frame = 0; frame < 120 && !input.Script()->Finished(); ++frame) world.Step(1.0f / 60.0f);
    return 0;
}
