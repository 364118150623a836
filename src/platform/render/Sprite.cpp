/*
 * Turns SVG files into sprites and sprites into straight-alpha pixel images, with a cache by
 * "category/label". A request goes from the content field or a caller through Get and Find to
 * Load, which either parses the document at once or takes only its size from the text and leaves
 * parsing to the first Rasterise. Parse and Rasterise reach librsvg and cairo through one table of
 * function pointers, filled on first use. Files that fail on the way are logged and stand in as
 * placeholders, so drawing goes on. The cache is keyed by name alone, so changing the root folder
 * has to empty it.
 */
#include "platform/render/Sprite.h"

#include <cairo.h>
#include <dlfcn.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <type_traits>

#include "platform/content/Content.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace Zelvo::Platform {

namespace fs = std::filesystem;

namespace {

// The data-pivot attribute of the root <svg> element, if there is one.
bool ReadPivot(const std::string& text, Vec2& pivot, std::string& why) {
    // A text without an <svg tag or without the attribute is no error: the result is true and
    // pivot keeps the value it came with. Only an attribute that is there but malformed gives
    // false, with the reason in why.
    size_t start = text.find("<svg");
    if (start == std::string::npos) return true;
    const size_t end = text.find('>', start);
    const std::string tag = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    const size_t at = tag.find("data-pivot");
    if (at == std::string::npos) return true;
    const size_t q = tag.find_first_of("\"'", at);
    if (q == std::string::npos) { why = "data-pivot has no quoted value"; return false; }
    // The value ends at the same kind of quote that opened it, so both quoting styles of XML work.
    const size_t q2 = tag.find(tag[q], q + 1);
    if (q2 == std::string::npos) { why = "data-pivot has no closing quote"; return false; }
    std::istringstream in(tag.substr(q + 1, q2 - q - 1));
    float x = 0, y = 0;
    // The numbers must be separated by white space: "0.5 0" gives (0.5, 0), while "0.5,0" fails
    // because the comma stops the second read. Text after the second number is ignored.
    if (!(in >> x >> y) || !std::isfinite(x) || !std::isfinite(y)) {
        why = "data-pivot must be two numbers, as in data-pivot=\"0.5 0\"";
        return false;
    }
    pivot = Vec2(x, y);
    return true;
}

// The width and height of the root <svg> element when both are plain pixel numbers ("300" or
// "300px"), as librsvg reads them; false when the size needs the full parser.
bool ReadPixelSize(const std::string& text, double& w, double& h) {
    const size_t start = text.find("<svg");
    if (start == std::string::npos) return false;
    const size_t end = text.find('>', start);
    if (end == std::string::npos) return false;
    const std::string tag = text.substr(start, end - start);
    auto attribute = [&](const char* name, double& out) {
        // The leading space keeps "stroke-width=" from matching as the width. An attribute set off
        // by a line break is not matched either, nor is one found twice; both cases go to the full
        // parser.
        const std::string key = std::string(" ") + name + "=";
        const size_t at = tag.find(key);
        if (at == std::string::npos || tag.find(key, at + 1) != std::string::npos) return false;
        const size_t q = at + key.size();
        if (q >= tag.size() || (tag[q] != '"' && tag[q] != '\'')) return false;
        const size_t q2 = tag.find(tag[q], q + 1);
        if (q2 == std::string::npos) return false;
        std::string value = tag.substr(q + 1, q2 - q - 1);
        // "300px" becomes "300". A bare "px" is left as it is and rejected by the digit test
        // below.
        if (value.size() > 2 && value.compare(value.size() - 2, 2, "px") == 0) value.resize(value.size() - 2);
        // Letting only digits and dots through sends "100%", "2em", "1e3" and negative sizes to
        // the full parser.
        if (value.empty() || value.find_first_not_of("0123456789.") != std::string::npos) return false;
        try {
            size_t used = 0;
            out = std::stod(value, &used);
            // stod stops at the first character it cannot use: for "1.2.3" it reads three of five
            // characters, so the value is refused. A lone "." makes it throw, which counts as a
            // refusal too.
            return used == value.size() && std::isfinite(out);
        } catch (const std::exception&) {
            return false;
        }
    };
    return attribute("width", w) && attribute("height", h);
}

// Cairo's ARGB32 pixels hold colours already multiplied by alpha; this divides it out again,
// rounding to nearest. With alpha 128 a stored 64 becomes (64 * 255 + 64) / 128 = 128. Alpha 0
// returns early, which also avoids dividing by zero, and the cap at 255 keeps a channel from
// spilling into its neighbour.
uint32_t Unpremultiply(uint32_t p) {
    const uint32_t a = p >> 24;
    if (a == 0) return 0;
    if (a == 255) return p;
    auto ch = [&](int shift) {
        const uint32_t c = (p >> shift) & 0xff;
        return std::min<uint32_t>(255, (c * 255 + a / 2) / a) << shift;
    };
    return (a << 24) | ch(16) | ch(8) | ch(0);
}

// The SVG rasteriser (librsvg drawing through cairo) is loaded the first time a sprite is parsed,
// not linked: a world that draws nothing (the tests, the headless demo) never pays for the
// libraries' start-up and the memory their pages take.
struct SvgLibrary {
    // decltype takes only the type of each function and does not evaluate the name, so these
    // members create no link-time reference to the libraries.
    decltype(&rsvg_handle_new_from_data) newFromData = nullptr;
    decltype(&rsvg_handle_get_intrinsic_size_in_pixels) sizeInPixels = nullptr;
    decltype(&rsvg_handle_get_intrinsic_dimensions) dimensions = nullptr;
    decltype(&rsvg_handle_render_document) renderDocument = nullptr;
    decltype(&cairo_image_surface_create) surfaceCreate = nullptr;
    decltype(&cairo_create) create = nullptr;
    decltype(&cairo_destroy) destroy = nullptr;
    decltype(&cairo_surface_flush) surfaceFlush = nullptr;
    decltype(&cairo_image_surface_get_data) surfaceData = nullptr;
    decltype(&cairo_image_surface_get_stride) surfaceStride = nullptr;
    decltype(&cairo_surface_destroy) surfaceDestroy = nullptr;
    decltype(&g_object_unref) objectUnref = nullptr;
    decltype(&g_error_free) errorFree = nullptr;
    std::string failure;  // why the libraries could not be used; empty when they can

    static const SvgLibrary& Get() {
        // Loading happens once, on the first call, and a failure is kept as well: later callers
        // see the same failure text and no new attempt is made.
        static const SvgLibrary library = Load();
        return library;
    }

private:
    static SvgLibrary Load() {
        SvgLibrary l;
        // librsvg brings cairo, gobject and glib with it; their symbols are looked up in each.
        void* rsvg = dlopen("librsvg-2.so.2", RTLD_NOW | RTLD_LOCAL);
        // Each library is opened only if the one before it was, so a non-null glib means that all
        // four are open, and dlerror below still describes the one that failed. The handles are
        // not closed, since the function pointers must stay valid.
        void* cairo = rsvg ? dlopen("libcairo.so.2", RTLD_NOW | RTLD_LOCAL) : nullptr;
        void* gobject = cairo ? dlopen("libgobject-2.0.so.0", RTLD_NOW | RTLD_LOCAL) : nullptr;
        void* glib = gobject ? dlopen("libglib-2.0.so.0", RTLD_NOW | RTLD_LOCAL) : nullptr;
        if (!glib) {
            const char* why = dlerror();
            l.failure = std::string("the SVG library cannot be loaded: ") + (why ? why : "not found");
            return l;
        }
        bool complete = true;
        auto find = [&](void* lib, const char* name, auto& fn) {
            // fn is a reference to the member, so its reference has to be stripped to get the
            // pointer type to cast to. The first name not found is the one kept in failure.
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
            if (!fn) {
                complete = false;
                if (l.failure.empty()) l.failure = std::string("the SVG library lacks ") + name;
            }
        };
        find(rsvg, "rsvg_handle_new_from_data", l.newFromData);
        find(rsvg, "rsvg_handle_get_intrinsic_size_in_pixels", l.sizeInPixels);
        find(rsvg, "rsvg_handle_get_intrinsic_dimensions", l.dimensions);
        find(rsvg, "rsvg_handle_render_document", l.renderDocument);
        find(cairo, "cairo_image_surface_create", l.surfaceCreate);
        find(cairo, "cairo_create", l.create);
        find(cairo, "cairo_destroy", l.destroy);
        find(cairo, "cairo_surface_flush", l.surfaceFlush);
        find(cairo, "cairo_image_surface_get_data", l.surfaceData);
        find(cairo, "cairo_image_surface_get_stride", l.surfaceStride);
        find(cairo, "cairo_surface_destroy", l.surfaceDestroy);
        find(gobject, "g_object_unref", l.objectUnref);
        find(glib, "g_error_free", l.errorFree);
        if (complete) l.failure.clear();
        return l;
    }
};

}  // namespace

Sprite::~Sprite() {
    // svg_ is set only by a successful Parse, so the library is usable here. This gives back the
    // reference that newFromData handed over; placeholders and sprites not yet parsed have none.
    if (svg_) SvgLibrary::Get().objectUnref(static_cast<RsvgHandle*>(svg_));
}

// The pivot is a fraction of the size and lies at the origin. A sprite 2 wide and 4 high with
// pivot (0.5, 0) has min (-1, 0), centre (0, 2) and half-size (1, 2). The depth is zero.
Bounds Sprite::bounds() const {
    const Vec2 s = size();
    const Vec2 min = -pivot_ * s;
    const Vec2 centre = min + s * 0.5f;
    return Bounds{Vec3(centre, 0.0f), Vec3(s * 0.5f, 0.0f)};
}

std::shared_ptr<const Sprite> Sprite::Placeholder(std::string category, std::string label) {
    std::shared_ptr<Sprite> s(new Sprite());
    s->category_ = std::move(category);
    s->label_ = std::move(label);
    s->placeholder_ = true;
    return s;
}

// Does not return null: a file that cannot be read or used is logged and replaced by a placeholder
// that remembers the file.
std::shared_ptr<const Sprite> Sprite::Load(const fs::path& file, std::string category, std::string label,
                                           bool deferParsing) {
    auto fail = [&](const std::string& why) {
        Log::Error("Sprite " + file.string() + " cannot be used: " + why);
        auto p = Placeholder(category, label);
        const_cast<Sprite&>(*p).file_ = file;
        return p;
    };
    std::string text;
    try {
        text = Files::Read(file);
    } catch (const ContentError& e) {
        return fail(e.Reason());  // "there is no such file", or "cannot be read: " and why
    }

    std::shared_ptr<Sprite> s(new Sprite());
    s->category_ = std::move(category);
    s->label_ = std::move(label);
    s->file_ = file;
    std::string why;
    // The pivot comes from the raw text, so it is known, and a malformed one reported, even when
    // parsing is put off.
    if (!ReadPivot(text, s->pivot_, why)) return fail(why);

    double w = 0, h = 0;
    // Parsing can wait only if the size is already known and within the limits Parse enforces. A
    // root with width="300" height="200px" is deferred as 300 x 200; one with width="100%" is
    // parsed now. Sizes out of range also go to Parse, which reports them.
    if (deferParsing && ReadPixelSize(text, w, h) && w > 0 && h > 0 && w <= 16384 && h <= 16384) {
        s->pixelSize_ = Vec2(static_cast<float>(w), static_cast<float>(h));
        s->deferred_ = true;
        return s;
    }
    if (!s->Parse(text, why)) return fail(why);
    return s;
}

// On success svg_ owns the handle and pixelSize_ is set; on failure both stay as they were and why
// tells the reason. It is const because Rasterise, itself const, calls it for deferred sprites.
bool Sprite::Parse(const std::string& text, std::string& why) const {
    const SvgLibrary& svg = SvgLibrary::Get();
    if (!svg.failure.empty()) {
        why = svg.failure;
        return false;
    }
    GError* error = nullptr;
    RsvgHandle* handle = svg.newFromData(reinterpret_cast<const guint8*>(text.data()), text.size(), &error);
    if (!handle) {
        // The message belongs to the GError, so it is copied into why before the error is freed.
        why = error ? error->message : "not an SVG document";
        if (error) svg.errorFree(error);
        return false;
    }
    gdouble w = 0, h = 0;
    // This fails when the width or height cannot be turned into pixels without a viewport, as with
    // percentages; the viewBox then supplies the size.
    if (!svg.sizeInPixels(handle, &w, &h)) {
        gboolean hasViewBox = FALSE;
        RsvgRectangle viewBox{};
        svg.dimensions(handle, nullptr, nullptr, nullptr, nullptr, &hasViewBox, &viewBox);
        if (!hasViewBox) {
            svg.objectUnref(handle);
            why = "the SVG has neither a size in pixels nor a viewBox";
            return false;
        }
        w = viewBox.width;
        h = viewBox.height;
    }
    // Written as a negation so that NaN is refused too. svg_ does not own the handle yet, so each
    // failing path from here up must release it itself.
    if (!(w > 0 && h > 0) || w > 16384 || h > 16384) {
        svg.objectUnref(handle);
        why = "the SVG's size must be between 1 and 16384 pixels";
        return false;
    }
    svg_ = handle;
    const_cast<Sprite*>(this)->pixelSize_ = Vec2(static_cast<float>(w), static_cast<float>(h));
    return true;
}

// The image is the design size times scale, rounded: 300 x 200 at 0.5 gives 150 x 100. The first
// call on a deferred sprite also reads and parses its file, so it costs more than later ones.
Image Sprite::Rasterise(float scale) const {
    if (deferred_) {
        // Drawn for the first time: read again and parsed now (the text is not kept meanwhile).
        // A broken file is reported now and drawn as the placeholder, at the size its root gave.
        deferred_ = false;
        // Parse overwrites pixelSize_, and callers may already have laid things out with the size
        // given at load. It is put back below, so the sprite keeps its size even if the file has
        // changed since.
        const Vec2 stated = pixelSize_;
        std::string why;
        bool usable = false;
        try {
            usable = Parse(Files::Read(file_), why);
        } catch (const ContentError& e) {
            why = e.Reason();
        }
        if (!usable) {
            Log::Error("Sprite " + file_.string() + " cannot be used: " + why);
            placeholder_ = true;
        }
        const_cast<Sprite*>(this)->pixelSize_ = stated;
    }
    Image img;
    // At least one pixel each way, so that a tiny scale still gives an image that is not empty.
    img.width = std::max(1, static_cast<int>(std::lround(pixelSize_.x * scale)));
    img.height = std::max(1, static_cast<int>(std::lround(pixelSize_.y * scale)));
    img.pixels.assign(static_cast<size_t>(img.width) * img.height, 0);
    if (!svg_) {
        // The placeholder: magenta and black squares, 8 design pixels each.
        const float cell = std::max(1.0f, 8.0f * scale);
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                // Pixels are grouped into cells and the colour alternates with the sum of the
                // cell's column and row. At scale 0.5 a cell is 4 pixels, so pixel (5, 0) is in
                // cell (1, 0) and black, while (0, 0) is magenta.
                const bool odd = (static_cast<int>(x / cell) + static_cast<int>(y / cell)) % 2;
                img.pixels[static_cast<size_t>(y) * img.width + x] = odd ? 0xff000000u : 0xffff00ffu;
            }
        return img;
    }
    const SvgLibrary& svg = SvgLibrary::Get();  // loaded: svg_ was parsed with it
    cairo_surface_t* surface = svg.surfaceCreate(CAIRO_FORMAT_ARGB32, img.width, img.height);
    cairo_t* cr = svg.create(surface);
    // librsvg fits the document into this rectangle, so the vector shapes are scaled before they
    // become pixels.
    const RsvgRectangle viewport{0, 0, static_cast<double>(img.width), static_cast<double>(img.height)};
    GError* error = nullptr;
    // A drawing error is logged but not fatal: the image is still returned with whatever reached
    // the surface.
    if (!svg.renderDocument(static_cast<RsvgHandle*>(svg_), cr, &viewport, &error)) {
        Log::Error("Sprite " + file_.string() + " cannot be drawn: " + (error ? error->message : "unknown error"));
        if (error) svg.errorFree(error);
    }
    svg.destroy(cr);
    // Cairo requires a flush before the pixel memory is read directly, or pending drawing could be
    // missing from it.
    svg.surfaceFlush(surface);
    const unsigned char* data = svg.surfaceData(surface);
    const int stride = svg.surfaceStride(surface);
    for (int y = 0; y < img.height; ++y) {
        // Rows are found by the stride in bytes, which cairo may make larger than four times the
        // width.
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < img.width; ++x) img.pixels[static_cast<size_t>(y) * img.width + x] = Unpremultiply(row[x]);
    }
    // data points into the surface, so it may be destroyed only after the pixels are copied.
    svg.surfaceDestroy(surface);
    return img;
}

// ---- Content field ------------------------------------------------------------------------------

void FieldCodec<SpriteRef>::Load(const Json& j, SpriteRef& v, LoadContext& c) {
    if (j.is_null()) { v = {}; return; }
    if (!j.is_string()) c.Fail("expected a sprite name \"category/label\" or null");
    const std::string name = j.get<std::string>();
    // Exactly one slash with text on both sides: "trees/oak" passes, while "oak", "/oak", "trees/"
    // and "a/b/c" are refused, as is a name containing "..".
    const size_t slash = name.find('/');
    if (slash == std::string::npos || slash == 0 || slash + 1 == name.size() ||
        name.find('/', slash + 1) != std::string::npos || name.find("..") != std::string::npos)
        c.Fail("a sprite is named \"category/label\", not \"" + name + "\"");
    // Names the content file, and the place in it when there is one, so that the log entry for a
    // missing sprite shows who wanted it.
    const std::string askedBy = c.File() + (c.Pointer().empty() ? std::string() : " at " + c.Pointer());
    v.sprite = SpriteLibrary::Current().Get(name.substr(0, slash), name.substr(slash + 1), askedBy);
}

Json FieldCodec<SpriteRef>::Save(const SpriteRef& v) {
    // Only an empty reference is saved as null. A missing file leaves a placeholder here, so the
    // field keeps a name when saved.
    if (!v.sprite) return nullptr;
    return v.sprite->name();
}

// ---- Library ------------------------------------------------------------------------------------

SpriteLibrary::SpriteLibrary() : root_(Content::Root() / "sprites") {}

SpriteLibrary& SpriteLibrary::Of(World& world) { return world.Global<SpriteLibrary>(); }
SpriteLibrary& SpriteLibrary::Current() { return Of(World::Current()); }

// Both caches describe the old folder and their keys do not contain it, so they must be emptied
// together. Sprites still held elsewhere live on through their shared pointers.
void SpriteLibrary::SetRoot(const fs::path& folder) {
    root_ = folder;
    loaded_.clear();
    labels_.clear();
}

namespace {
// Category and label name single folder and file names: no separators, no parent steps.
bool SafeName(const std::string& s) {
    return !s.empty() && s != "." && s != ".." && s.find('/') == std::string::npos &&
           s.find('\\') == std::string::npos;
}
}  // namespace

// Null means there is no such file or the name is not a plain one. That result is not cached here,
// so a file added later is found. Once Get has stored a placeholder under the name, however, that
// placeholder is returned.
SpritePtr SpriteLibrary::Find(const std::string& category, const std::string& label) {
    const std::string key = category + "/" + label;
    if (auto it = loaded_.find(key); it != loaded_.end()) return it->second;
    if (!SafeName(category) || !SafeName(label)) return nullptr;
    const fs::path file = root_ / category / (label + ".svg");
    // Only a missing file is "no such label"; one that is there but cannot be read is loaded, so
    // that the failure is logged with its reason and the placeholder shows.
    if (Files::StatusOf(file).kind == Files::Status::Missing) return nullptr;
    // While drawing_ is false parsing may be deferred; when it is true the file is parsed at once.
    SpritePtr s = Sprite::Load(file, category, label, !drawing_);
    loaded_[key] = s;
    return s;
}

// Unlike Find, this does not return null: a miss is logged and a placeholder is stored under the
// key, which Find then returns for the same name.
SpritePtr SpriteLibrary::Get(const std::string& category, const std::string& label, const std::string& askedBy) {
    if (SpritePtr s = Find(category, label)) return s;
    const std::string key = category + "/" + label;
    // Said once: later requests find the placeholder kept under the same name.
    Log::Error("Sprite " + (root_ / category / (label + ".svg")).string() + " cannot be used: there is no such file" +
               (askedBy.empty() ? std::string() : " (asked for by " + askedBy + ")") +
               "; a placeholder is drawn in its place");
    SpritePtr p = Sprite::Placeholder(category, label);
    loaded_[key] = p;
    return p;
}

SpritePtr SpriteLibrary::Get(const std::string& name) {
    // Splits at the first slash. Without one the label is empty, which SafeName refuses, so the
    // result is a placeholder unless the name is already cached.
    const size_t slash = name.find('/');
    if (slash == std::string::npos) return Get(name, "");
    return Get(name.substr(0, slash), name.substr(slash + 1));
}

// The folder is read once per category and the sorted result kept until SetRoot, including an
// empty list from an unsafe name or a failed read. Files added meanwhile do not appear.
std::vector<std::string> SpriteLibrary::Labels(const std::string& category) {
    if (auto it = labels_.find(category); it != labels_.end()) return it->second;
    std::vector<std::string> out;
    if (SafeName(category)) {
        try {
            // The label is the file name without its extension: "oak.svg" gives "oak".
            for (const auto& file : Files::List(root_ / category, ".svg")) out.push_back(file.stem().string());
        } catch (const ContentError& e) {
            Log::Error(std::string("Sprites ") + e.what());
        }
    }
    std::sort(out.begin(), out.end());
    labels_[category] = out;
    return out;
}

// Not cached, so each call reads the root folder again.
std::vector<std::string> SpriteLibrary::Categories() const {
    std::vector<std::string> out;
    std::error_code ec;
    // The error_code forms report failure through ec instead of throwing; an error ends the loop,
    // and the names found so far are still returned.
    fs::directory_iterator it(root_, ec), end;
    for (; !ec && it != end; it.increment(ec))
        if (Files::StatusOf(it->path()).kind == Files::Status::Folder) out.push_back(it->path().filename().string());
    // A root that does not exist simply has no categories; other errors are logged.
    if (ec && ec != std::errc::no_such_file_or_directory)
        Log::Error("Sprites " + root_.string() + ": cannot be read: " + ec.message());
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace Zelvo::Platform
