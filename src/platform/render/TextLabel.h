#pragma once
// A line (or lines, split at '\n') of text drawn in the world with DejaVu Sans, sorted like a
// sprite. The renderer keeps the rendered text as a texture until the text, size or colour
// changes.

#include <string>

#include "platform/render/SpriteRenderer.h"

namespace Zelvo::Platform {

class TextLabel : public SortedRenderer {
public:
    std::string text;
    // Height of a line in world units.
    float fontSize = 0.5f;
    Color color{0.0f, 0.0f, 0.0f, 1.0f};
    // The point of the text's box that sits on the object's position, in fractions from the
    // bottom left.
    Vec2 pivot{0.5f, 0.5f};
    bool bold = false;

    void Describe(Fields& f) override;
};

// The font file for DejaVu Sans (bold or not): asked of fontconfig, accepted only when the family
// it answers is DejaVu Sans, else the Debian path. Empty when neither exists.
std::string FindDejaVuFont(bool bold);

}  // namespace Zelvo::Platform
