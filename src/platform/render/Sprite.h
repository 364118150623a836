#pragma once
// Sprites and the sprite library.
//
// A sprite is an SVG file content/sprites/<category>/<label>.svg. Its size is the SVG's own size
// in pixels at the design resolution, where 100 pixels are one world unit. The pivot (the point
// that sits on the scene object's position) is given on the root element as
//     <svg ... data-pivot="0.5 0">
// in fractions of the width and height from the bottom-left corner; without it the pivot is the
// centre. The library reads the file's size and pivot when a sprite is first asked for; the
// renderer rasterises it (librsvg + cairo) once at the window's scale. In a world that draws
// nothing (headless, no screenshot) a file whose root element states its size in pixels is not
// parsed at all until it is first drawn; otherwise it is parsed when it is first asked for.
//
// A file that cannot be read or parsed is logged as an error naming the file, and the sprite
// becomes a visible placeholder (a magenta and black checker board), so the game goes on.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Fields.h"
#include "platform/core/Math.h"

namespace Zelvo::Platform {

class World;

// Straight (not premultiplied) 8-bit RGBA pixels, rows from the top, each pixel one 32-bit word
// 0xAARRGGBB (SDL's ARGB8888).
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

class Sprite {
public:
    static constexpr float kPixelsPerUnit = 100.0f;
    ~Sprite();

    const std::string& category() const { return category_; }
    const std::string& label() const { return label_; }
    // "category/label".
    std::string name() const { return category_ + "/" + label_; }
    const std::filesystem::path& file() const { return file_; }
    // Size at the design resolution, in pixels and in world units.
    Vec2 pixelSize() const { return pixelSize_; }
    Vec2 size() const { return pixelSize_ / kPixelsPerUnit; }
    // Fractions of the size from the bottom-left corner.
    Vec2 pivot() const { return pivot_; }
    // The sprite's rectangle around its pivot, in world units (z extent 0).
    Bounds bounds() const;
    // True when the file could not be used and this is the checker-board stand-in (for a sprite
    // whose parsing waits for its first drawing: once that showed the file broken).
    bool isPlaceholder() const { return placeholder_; }

    // The pixels at `scale` times the design size (at least 1 x 1).
    Image Rasterise(float scale) const;

    // Loads a sprite file; never throws: failures log an error and give a placeholder. With
    // `deferParsing` the SVG is parsed at the first Rasterise when its root gives its size.
    static std::shared_ptr<const Sprite> Load(const std::filesystem::path& file, std::string category,
                                              std::string label, bool deferParsing = false);
    static std::shared_ptr<const Sprite> Placeholder(std::string category, std::string label);

private:
    Sprite() = default;
    // Parses the kept text now; false (with the reason) when it is no usable SVG.
    bool Parse(const std::string& text, std::string& why) const;
    std::string category_, label_;
    std::filesystem::path file_;
    Vec2 pixelSize_{64.0f, 64.0f};
    Vec2 pivot_{0.5f, 0.5f};
    mutable bool placeholder_ = false;
    mutable void* svg_ = nullptr;  // the parsed document (RsvgHandle)
    mutable bool deferred_ = false;  // its parsing waits for the first drawing
};

using SpritePtr = std::shared_ptr<const Sprite>;

// A sprite field in content: "category/label" (or null for none).
struct SpriteRef {
    SpritePtr sprite;
    SpriteRef() = default;
    SpriteRef(SpritePtr s) : sprite(std::move(s)) {}
    const Sprite* get() const { return sprite.get(); }
    const Sprite* operator->() const { return sprite.get(); }
    const Sprite& operator*() const { return *sprite; }
    explicit operator bool() const { return sprite != nullptr; }
    bool operator==(const SpriteRef& o) const { return sprite == o.sprite; }
};

template <>
struct FieldCodec<SpriteRef> : PlainCodec<SpriteRef> {
    static void Load(const Json& j, SpriteRef& v, LoadContext& c);
    static Json Save(const SpriteRef& v);
};

// The sprites of one content folder, by category and label. One per world (World::Global), reading
// from Content::Root()/sprites unless told otherwise; sprites are loaded on first use and kept.
class SpriteLibrary {
public:
    SpriteLibrary();
    static SpriteLibrary& Of(World& world);
    static SpriteLibrary& Current();

    void SetRoot(const std::filesystem::path& spritesFolder);
    const std::filesystem::path& root() const { return root_; }
    // A world that draws (a renderer was made for it) parses sprites when they are asked for;
    // one that does not leaves that to their first drawing.
    void SetDrawing(bool drawing) { drawing_ = drawing; }

    // The sprite, or null when the category has no such label (nothing is logged).
    SpritePtr Find(const std::string& category, const std::string& label);
    // The sprite; a missing file logs an error once, naming it and `askedBy` (the content file
    // and place that asked for it, when given), and gives a placeholder that is drawn instead.
    SpritePtr Get(const std::string& category, const std::string& label, const std::string& askedBy = "");
    // "category/label".
    SpritePtr Get(const std::string& name);
    // The labels of a category in name order (empty for an unknown category).
    std::vector<std::string> Labels(const std::string& category);
    std::vector<std::string> Categories() const;

private:
    std::filesystem::path root_;
    bool drawing_ = false;
    std::unordered_map<std::string, SpritePtr> loaded_;
    std::unordered_map<std::string, std::vector<std::string>> labels_;
};

}  // namespace Zelvo::Platform
