#pragma once
// Rich text and its layout for interface labels: the tags parsed into styled spans, and the
// spans wrapped into lines of runs measured with the font the renderer draws them with.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"

typedef struct _TTF_Font TTF_Font;

namespace Zelvo::Platform {

class World;

struct TextSpan {
    std::string text;
    bool bold = false;
    bool hasColor = false;
    Color color{1.0f};
    int link = -1;  // index into ParsedText::links, or -1
};

struct ParsedText {
    std::vector<TextSpan> spans;
    std::vector<std::string> links;  // ids, in order of appearance
};

// Splits `text` at its tags: <b>, <color=#RRGGBB[AA]>, <link=id> or <link="id">, each closed by
// its </...>. Unknown tags, tags that do not close and stray closing tags stay in the text as
// written. Without `rich`, the whole text is one plain span.
ParsedText ParseRichText(const std::string& text, bool rich, bool bold);

// The number of characters (UTF-8 code points) in `text`, and its first `count` characters.
size_t Utf8Length(const std::string& text);
std::string Utf8Prefix(const std::string& text, size_t count);

// Widths and line heights of DejaVu Sans, in pixels at a pixel size. Without the font file (or
// without SDL_ttf) it measures every character as 0.55 of the size and a line as 1.17 of it, so
// layouts stay usable everywhere.
class FontMetrics {
public:
    // The metrics of `world`, made on first use.
    static FontMetrics& Of(World& world);
    FontMetrics();
    ~FontMetrics();
    FontMetrics(const FontMetrics&) = delete;
    FontMetrics& operator=(const FontMetrics&) = delete;

    float Width(const std::string& text, int pixelSize, bool bold);
    float LineSkip(int pixelSize, bool bold);
    bool HasFont() const { return !files_[0].empty() && ttf_; }

private:
    TTF_Font* Font(int pixelSize, bool bold);
    bool ttf_ = false;
    std::string files_[2];
    std::unordered_map<int, TTF_Font*> fonts_;
};

struct LaidRun {
    std::string text;
    bool bold = false;
    bool hasColor = false;
    Color color{1.0f};
    int link = -1;
    float x = 0.0f;  // from the line's start, canvas units
    float w = 0.0f;
};

struct LaidLine {
    std::vector<LaidRun> runs;
    float width = 0.0f;
};

struct TextLayout {
    std::vector<LaidLine> lines;
    float lineHeight = 0.0f;  // canvas units
    int pixelSize = 1;        // the font size the runs are measured (and drawn) at
    float Height() const { return lineHeight * static_cast<float>(lines.size()); }
    float Width() const;
};

// Lays the spans out in lines no wider than `maxWidth` canvas units (no limit when it is not
// positive), breaking at spaces and at '\n'; a word wider than the limit gets a line of its own.
// `scale` is screen pixels per canvas unit: the text is measured at fontSize x scale pixels.
TextLayout LayoutText(const ParsedText& text, float maxWidth, float fontSize, float scale, float lineSpacing,
                      FontMetrics& metrics);

}  // namespace Zelvo::Platform
