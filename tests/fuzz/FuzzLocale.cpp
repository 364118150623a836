// The locale tables (content/locale/*.txt), read as the game reads them: the first half of the
// input is the list of languages, the second the texts of the language listed first (the game's
// own list stands in when the first half names none). Bad lines are logged and left out; nothing
// may crash, and every key asked for gives a text or none.

#include "FuzzSupport.h"
#include "platform/locale/Localization.h"

using namespace Zelvo;
using namespace Zelvo::Platform;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Fuzz::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = Fuzz::Text(data, size);
    const size_t half = text.find('\0') == std::string::npos ? 0 : text.find('\0');
    const auto folder = Fuzz::Scratch() / "locale";
    std::filesystem::create_directories(folder);
    std::string languages = text.substr(0, half);
    if (languages.find('=') == std::string::npos) languages = "en = English\nsv = Swedish\n";
    Fuzz::WriteFile(folder / "languages.txt", languages);
    Localization locale;
    locale.Load(folder);  // learns the codes, so that the texts go where the first one reads them
    if (!locale.SupportedLanguages().empty()) {
        const std::string first = locale.SupportedLanguages().front().code;
        Fuzz::WriteFile(folder / (first + ".txt"), half ? text.substr(half + 1) : text);
        locale.Load(folder);
        (void)locale.Get("Intro.ToChildren");
        (void)locale.ChangeLanguage("sv");
        (void)locale.Get("ParentInfo.MainHeader");
    }
    std::error_code ec;  // a code may make a name too long for the system
    for (const auto& l : locale.SupportedLanguages()) std::filesystem::remove(folder / (l.code + ".txt"), ec);
    return 0;
}
