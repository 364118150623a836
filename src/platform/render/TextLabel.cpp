/*
 * Lists a label's fields for Describe and finds the DejaVu Sans font file, through fontconfig
 * first and a fixed path second.
 */
#include "platform/render/TextLabel.h"

#include <fontconfig/fontconfig.h>

#include <filesystem>

namespace Zelvo::Platform {

ZELVO_REGISTER(TextLabel)

void TextLabel::Describe(Fields& f) {
    SortedRenderer::Describe(f);
    // The third arguments equal the member initialisers in the header; change the two together.
    f("text", text, std::string());
    f("fontSize", fontSize, 0.5f);
    f("color", color, Color(0.0f, 0.0f, 0.0f, 1.0f));
    f("pivot", pivot, Vec2(0.5f, 0.5f));
    f("bold", bold, false);
}

std::string FindDejaVuFont(bool bold) {
    std::string found;
    if (FcInit()) {
        FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(bold ? "DejaVu Sans:bold" : "DejaVu Sans"));
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
            FcChar8* family = nullptr;
            FcChar8* file = nullptr;
            // FcFontMatch answers with the closest font it has, which may be of another family, so
            // the family name is compared before the file is taken.
            if (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
                FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
                std::string(reinterpret_cast<const char*>(family)) == "DejaVu Sans")
                found = reinterpret_cast<const char*>(file);
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pattern);
    }
    std::error_code ec;
    // The error_code overload reports a failed lookup as false instead of throwing.
    if (!found.empty() && std::filesystem::is_regular_file(found, ec)) return found;
    const std::string fallback =
        std::string("/usr/share/fonts/truetype/dejavu/") + (bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf");
    return std::filesystem::is_regular_file(fallback, ec) ? fallback : std::string();
}

}  // namespace Zelvo::Platform
