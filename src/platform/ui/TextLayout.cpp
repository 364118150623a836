/*
 * Turns tagged text into styled spans and wraps those spans into lines of measured runs.
 * ParseRichText cuts the text into tokens, pairs the tags, then walks the tokens with a stack of
 * styles. LayoutText cuts the spans into words, spaces and breaks and fills lines greedily.
 * FontMetrics measures in screen pixels, and the layout divides by the scale to get canvas units.
 */
#include "platform/ui/TextLayout.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/core/World.h"
#include "platform/render/TextLabel.h"

namespace Zelvo::Platform {

// ---- Parsing ------------------------------------------------------------------------------------

namespace {

enum class TagType { Bold, Color, Link };

// A stretch of text or a single tag. The source is kept in raw so that a tag without a partner can
// still be shown, and matched is set on both ends of a pair.
struct Token {
    enum Kind { Text, Open, Close } kind = Text;
    TagType tag = TagType::Bold;
    std::string raw;   // as written
    Color color{1.0f};
    std::string link;
    bool matched = false;
};

bool ParseHexColor(const std::string& hex, Color& out) {
    if (hex.size() != 6 && hex.size() != 8) return false;
    for (char c : hex)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    // The digits were checked above, so stoi cannot throw. "ff" gives 1.0 and "80" gives 128 /
    // 255, about 0.502.
    auto byte = [&](size_t i) { return static_cast<float>(std::stoi(hex.substr(i, 2), nullptr, 16)) / 255.0f; };
    out = Color(byte(0), byte(2), byte(4), hex.size() == 8 ? byte(6) : 1.0f);
    return true;
}

// A known tag at the start of `s` (which begins with '<'), or false.
bool ParseTag(const std::string& s, Token& t) {
    const size_t close = s.find('>');
    if (close == std::string::npos) return false;
    const std::string inner = s.substr(1, close - 1);
    // Set before the tag is recognised: on success its length tells the caller how far to advance,
    // and after a false return the half-filled token must be thrown away.
    t.raw = s.substr(0, close + 1);
    if (inner == "b") { t.kind = Token::Open; t.tag = TagType::Bold; return true; }
    if (inner == "/b") { t.kind = Token::Close; t.tag = TagType::Bold; return true; }
    if (inner == "/color") { t.kind = Token::Close; t.tag = TagType::Color; return true; }
    if (inner == "/link") { t.kind = Token::Close; t.tag = TagType::Link; return true; }
    if (inner.rfind("color=#", 0) == 0) {
        t.kind = Token::Open;
        t.tag = TagType::Color;
        return ParseHexColor(inner.substr(7), t.color);
    }
    if (inner.rfind("link=", 0) == 0) {
        std::string id = inner.substr(5);
        // Quotes come off only as a pair. A lone quote stays and is refused by the next check, as
        // is the empty id left by two quotes with nothing between.
        if (id.size() >= 2 && id.front() == '"' && id.back() == '"') id = id.substr(1, id.size() - 2);
        if (id.empty() || id.find_first_of("\"<") != std::string::npos) return false;
        t.kind = Token::Open;
        t.tag = TagType::Link;
        t.link = id;
        return true;
    }
    return false;
}

}  // namespace

ParsedText ParseRichText(const std::string& text, bool rich, bool bold) {
    ParsedText out;
    if (!rich) {
        // Empty text yields no span at all, which LayoutText turns into a layout without lines.
        if (!text.empty()) out.spans.push_back(TextSpan{text, bold, false, Color(1.0f), -1});
        return out;
    }
    std::vector<Token> tokens;
    auto addText = [&](const std::string& s) {
        if (s.empty()) return;
        if (!tokens.empty() && tokens.back().kind == Token::Text) tokens.back().raw += s;
        else {
            Token t;
            t.raw = s;
            tokens.push_back(t);
        }
    };
    size_t i = 0;
    while (i < text.size()) {
        const size_t lt = text.find('<', i);
        if (lt == std::string::npos) {
            addText(text.substr(i));
            break;
        }
        addText(text.substr(i, lt - i));
        Token t;
        if (ParseTag(text.substr(lt), t)) {
            tokens.push_back(t);
            i = lt + t.raw.size();
        } else {
            // Only the '<' becomes text and scanning resumes right after it, so "<<b>" gives a
            // literal "<" followed by a bold tag.
            addText("<");
            i = lt + 1;
        }
    }
    // Pair the tags; what stays unpaired is shown as written.
    std::vector<size_t> open;
    for (size_t k = 0; k < tokens.size(); ++k) {
        Token& t = tokens[k];
        if (t.kind == Token::Open) {
            open.push_back(k);
        } else if (t.kind == Token::Close) {
            // Searches from the innermost open tag outwards. Resizing also discards the tags
            // opened inside the pair, so crossed tags lose: in "<b><color=#ff0000>x</b>y</color>"
            // the bold pair matches and both colour tags are shown as text.
            for (size_t j = open.size(); j-- > 0;) {
                if (tokens[open[j]].tag != t.tag) continue;
                tokens[open[j]].matched = true;
                t.matched = true;
                open.resize(j);
                break;
            }
        }
    }
    struct Style {
        bool bold;
        bool hasColor;
        Color color;
        int link;
    };
    // The base style has no entry in stackTags, so styles stays one longer and back() is valid
    // even after the last close.
    std::vector<Style> styles{Style{bold, false, Color(1.0f), -1}};
    std::vector<TagType> stackTags;
    auto emit = [&](const std::string& s) {
        const Style& st = styles.back();
        if (!out.spans.empty()) {
            TextSpan& last = out.spans.back();
            // Equal neighbours merge, so an empty pair such as "a<b></b>b" in regular text leaves
            // one span. Links compare by index, which keeps two adjacent links with the same id
            // apart.
            if (last.bold == st.bold && last.hasColor == st.hasColor && last.color == st.color && last.link == st.link) {
                last.text += s;
                return;
            }
        }
        out.spans.push_back(TextSpan{s, st.bold, st.hasColor, st.color, st.link});
    };
    for (const Token& t : tokens) {
        if (t.kind == Token::Text || !t.matched) {
            emit(t.raw);
            continue;
        }
        if (t.kind == Token::Open) {
            // Starts from a copy of the enclosing style, so nested tags add to it, and closing one
            // restores the outer style by popping.
            Style st = styles.back();
            if (t.tag == TagType::Bold) st.bold = true;
            if (t.tag == TagType::Color) {
                st.hasColor = true;
                st.color = t.color;
            }
            if (t.tag == TagType::Link) {
                st.link = static_cast<int>(out.links.size());
                out.links.push_back(t.link);
            }
            styles.push_back(st);
            stackTags.push_back(t.tag);
        } else {
            // A matched close: unwind to its open (tags left open inside it were unpaired).
            while (!stackTags.empty()) {
                const TagType top = stackTags.back();
                stackTags.pop_back();
                styles.pop_back();
                if (top == t.tag) break;
            }
        }
    }
    return out;
}

// Counts the bytes that are not continuation bytes (10xxxxxx), so a two-byte character counts
// once.
size_t Utf8Length(const std::string& text) {
    size_t n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

std::string Utf8Prefix(const std::string& text, size_t count) {
    size_t n = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            // Cuts just before the lead byte of the first character that is not wanted, so a
            // multi-byte character is never split. A count at or beyond the length returns the
            // whole text.
            if (n == count) return text.substr(0, i);
            ++n;
        }
    }
    return text;
}

// ---- Metrics ------------------------------------------------------------------------------------

FontMetrics& FontMetrics::Of(World& world) { return world.Global<FontMetrics>(); }

FontMetrics::FontMetrics() {
    ttf_ = TTF_Init() == 0;
    files_[0] = FindDejaVuFont(false);
    files_[1] = FindDejaVuFont(true);
}

FontMetrics::~FontMetrics() {
    // Fonts have to be closed before TTF_Quit shuts the library down. Entries for fonts that
    // failed to open are null.
    for (auto& [key, font] : fonts_)
        if (font) TTF_CloseFont(font);
    if (ttf_) TTF_Quit();
}

TTF_Font* FontMetrics::Font(int pixelSize, bool bold) {
    // Size and weight share one key: 20 pixels regular is 40, bold is 41.
    const int key = pixelSize * 2 + (bold ? 1 : 0);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    const std::string& file = files_[bold ? 1 : 0];
    TTF_Font* font = (ttf_ && !file.empty()) ? TTF_OpenFont(file.c_str(), pixelSize) : nullptr;
    // A failed open is stored as null too, so the file is not tried again for each measurement.
    fonts_[key] = font;
    return font;
}

float FontMetrics::Width(const std::string& text, int pixelSize, bool bold) {
    if (text.empty()) return 0.0f;
    if (TTF_Font* f = Font(pixelSize, bold)) {
        int w = 0, h = 0;
        if (TTF_SizeUTF8(f, text.c_str(), &w, &h) == 0) return static_cast<float>(w);
    }
    // Reached without a font or when measuring fails: ten characters at 20 pixels count as 110.
    return 0.55f * static_cast<float>(pixelSize) * static_cast<float>(Utf8Length(text));
}

float FontMetrics::LineSkip(int pixelSize, bool bold) {
    if (TTF_Font* f = Font(pixelSize, bold)) return static_cast<float>(TTF_FontLineSkip(f));
    return 1.17f * static_cast<float>(pixelSize);
}

// ---- Layout -------------------------------------------------------------------------------------

float TextLayout::Width() const {
    float w = 0.0f;
    for (const LaidLine& l : lines) w = std::max(w, l.width);
    return w;
}

namespace {

struct Piece {
    enum Kind { Word, Space, Break } kind;
    std::string text;
    int span;
};

bool SameStyle(const LaidRun& r, const TextSpan& s) {
    return r.bold == s.bold && r.hasColor == s.hasColor && r.color == s.color && r.link == s.link;
}

}  // namespace

TextLayout LayoutText(const ParsedText& text, float maxWidth, float fontSize, float scale, float lineSpacing,
                      FontMetrics& metrics) {
    TextLayout out;
    // The scale is a divisor below, so zero and negative values become 1.
    scale = scale > 0.0f ? scale : 1.0f;
    const int px = std::clamp(static_cast<int>(std::lround(fontSize * scale)), 1, 1024);
    out.pixelSize = px;
    // The regular face sets the height of every line, bold or not. With the fallback metrics, size
    // 48 at scale 0.5 is measured at 24 pixels: 28.08 pixels, or 56.16 canvas units at spacing 1.
    out.lineHeight = metrics.LineSkip(px, false) * lineSpacing / scale;

    // Words, spaces and breaks, each within one span.
    std::vector<Piece> pieces;
    for (size_t s = 0; s < text.spans.size(); ++s) {
        const std::string& t = text.spans[s].text;
        size_t i = 0;
        while (i < t.size()) {
            if (t[i] == '\n') {
                pieces.push_back({Piece::Break, "", static_cast<int>(s)});
                ++i;
            } else if (t[i] == ' ') {
                pieces.push_back({Piece::Space, " ", static_cast<int>(s)});
                ++i;
            } else {
                const size_t end = t.find_first_of(" \n", i);
                const size_t stop = end == std::string::npos ? t.size() : end;
                // A word that changes style halfway becomes several word pieces with no space
                // between them; the wrapping loop joins them again.
                pieces.push_back({Piece::Word, t.substr(i, stop - i), static_cast<int>(s)});
                i = stop;
            }
        }
    }

    // place always appends to the last line, so one must exist before the first piece.
    out.lines.emplace_back();
    auto width = [&](const Piece& p) {
        return metrics.Width(p.text, px, text.spans[static_cast<size_t>(p.span)].bold) / scale;
    };
    auto place = [&](const Piece& p, float w) {
        LaidLine& line = out.lines.back();
        const TextSpan& span = text.spans[static_cast<size_t>(p.span)];
        // Pieces of the same style extend the last run, whose width is the sum of its pieces
        // rather than a new measurement.
        if (!line.runs.empty() && SameStyle(line.runs.back(), span)) {
            line.runs.back().text += p.text;
            line.runs.back().w += w;
        } else {
            line.runs.push_back(LaidRun{p.text, span.bold, span.hasColor, span.color, span.link, line.width, w});
        }
        line.width += w;
    };
    std::vector<size_t> spaces;  // spaces waiting for the next word
    size_t i = 0;
    while (i < pieces.size()) {
        const Piece& p = pieces[i];
        if (p.kind == Piece::Break) {
            // Spaces waiting before a line break are dropped and do not count in the line's width.
            spaces.clear();
            out.lines.emplace_back();
            ++i;
            continue;
        }
        if (p.kind == Piece::Space) {
            spaces.push_back(i);
            ++i;
            continue;
        }
        // A word: the run of word pieces that touch (a word may change style in the middle).
        size_t end = i;
        float wordWidth = 0.0f;
        while (end < pieces.size() && pieces[end].kind == Piece::Word) wordWidth += width(pieces[end++]);
        float spaceWidth = 0.0f;
        for (size_t k : spaces) spaceWidth += width(pieces[k]);
        // Not used after the wrap below, because emplace_back can move the lines; place looks up
        // the last line itself.
        LaidLine& line = out.lines.back();
        // An empty line is never wrapped, so an overlong word does not leave a blank line before
        // it.
        const bool lineHasWords = !line.runs.empty() && line.width > 0.0f;
        // The small margin absorbs rounding in the summed widths. With a limit of 100, a line of
        // 60, a space of 5 and a word of 35 stay together; a word of 36 wraps.
        if (maxWidth > 0.0f && lineHasWords && line.width + spaceWidth + wordWidth > maxWidth + 1e-3f) {
            out.lines.emplace_back();  // wrap: the spaces at the break are dropped
        } else {
            for (size_t k : spaces) place(pieces[k], width(pieces[k]));
        }
        spaces.clear();
        for (size_t k = i; k < end; ++k) place(pieces[k], width(pieces[k]));
        i = end;
    }
    // Spaces that end the text are kept and widen the last line, without a wrap test.
    for (size_t k : spaces) place(pieces[k], width(pieces[k]));
    // Empty text has no lines and so no height, while a lone '\n' keeps its two empty lines.
    if (out.lines.size() == 1 && out.lines[0].runs.empty() && text.spans.empty()) out.lines.clear();
    return out;
}

}  // namespace Zelvo::Platform
