// The physics settings (content/settings/physics.json), read from a file as the game reads them.
// They change process-wide defaults, so the game's own settings are put back after every input.

#include "FuzzSupport.h"
#include "platform/content/Content.h"
#include "platform/core/Files.h"
#include "platform/physics/Physics.h"

using namespace Zelvo;
using namespace Zelvo::Platform;

namespace {
Json& GameSettings() {
    static Json settings;
    return settings;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Fuzz::Quiet();
    Content::SetRoot(Fuzz::ContentRoot());
    GameSettings() = Files::ReadJson(Content::Root() / "settings" / "physics.json");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto file = Fuzz::Scratch() / "physics.json";
    Fuzz::WriteFile(file, Fuzz::Text(data, size));
    try {
        Physics2D::LoadSettings(file);
    } catch (const ContentError& e) {
        Fuzz::CheckRefusal(e);
    }
    Physics2D::ApplySettings(GameSettings(), "settings/physics.json");
    return 0;
}
