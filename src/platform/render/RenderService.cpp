/*
 * Draws the world through SDL into a texture of the output's size, which is then shown in a window
 * or read back. PrepareFrame turns renderers, batches and overlay items into one vertex list, with
 * commands (runs of one texture) and pieces (one per unmasked thing). IssueFrame draws everything;
 * RedrawChanges compares the pieces with what the texture shows and redraws damaged rectangles.
 * Remember must follow either, as it records what the texture now holds. Changes to the cached
 * textures raise textureEpoch_, which forces a full redraw.
 */
#include "platform/render/RenderService.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/core/Camera.h"
#include "platform/core/Log.h"
#include "platform/render/DrawOrder.h"
#include "platform/render/Overlay.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextLabel.h"

namespace Zelvo::Platform {

namespace {

// At four vertices a tile, this holds one sprite to 262144 vertices.
constexpr int kMaxTilesPerSprite = 65536;
constexpr float kDesignHeight = 1536.0f;
// Draw sources' batches sort after every renderer of equal layer, order and depth.
constexpr uint64_t kSourceSequence = uint64_t{1} << 62;
constexpr int kSoftDotPixels = 64;

// Clamping comes first because a value above 1 would wrap in eight bits: 1.2 would become 306 and
// end up as 50. Halves round up, so 0.5 gives 128.
SDL_Color ToSdl(const Color& c) {
    auto ch = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return SDL_Color{ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}

// The 2D part of a transform's matrix.
struct Affine {
    float a, b, c, d, tx, ty;  // world = (a x + c y + tx, b x + d y + ty)
    // The matrix is indexed by column first, so m[3] holds the translation. Depth is dropped here,
    // since the sorting has already used it.
    explicit Affine(const Mat4& m)
        : a(m[0][0]), b(m[0][1]), c(m[1][0]), d(m[1][1]), tx(m[3][0]), ty(m[3][1]) {}
    // A plain move to (x, y).
    Affine(float x, float y) : a(1), b(0), c(0), d(1), tx(x), ty(y) {}
};

// Keeps colour; multiplies the target's alpha by the mask's alpha (inside) or its complement.
const SDL_BlendMode kKeepInside = SDL_ComposeCustomBlendMode(
    SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD,
    SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
// Under a mask alpha of 255 a target alpha of 200 becomes 0; where the mask is 0 it stays 200.
const SDL_BlendMode kKeepOutside = SDL_ComposeCustomBlendMode(
    SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD,
    SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);

// The caller owns the texture. Null means that it could not be made, which is logged here and must
// be checked by the caller.
SDL_Texture* TextureFromImage(SDL_Renderer* r, const Image& img) {
    SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, img.width, img.height);
    if (!t) {
        Log::Error(std::string("A sprite texture cannot be made: ") + SDL_GetError());
        return nullptr;
    }
    // Image rows follow each other without padding, so a row is four bytes times the width.
    SDL_UpdateTexture(t, nullptr, img.pixels.data(), img.width * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return t;
}

}  // namespace

// Maps the world to target pixels for one frame; PrepareFrame fills it in from the camera.
struct RenderService::View {
    float cx = 0, cy = 0;  // camera position in the world
    float ppu = 100;       // target pixels per world unit
    float ox = 0, oy = 0;  // where the camera's position lands in target pixels (y down)
    SDL_Rect clip{0, 0, 0, 0};
    // The world's y goes up and the target's goes down, hence the minus. With the camera at (0,
    // 0), 100 pixels a unit and centre (400, 300), the world point (1, 1) lands on (500, 200).
    SDL_FPoint ToPixel(float wx, float wy) const { return {ox + (wx - cx) * ppu, oy - (wy - cy) * ppu}; }
};

// One of sprite, text and batch is set per item, and Emit tells by it what to draw.
struct RenderService::Item {
    DrawKey key;
    SpriteRenderer* sprite = nullptr;
    TextLabel* text = nullptr;
    int batch = -1;  // a draw source's batch in draws_
    ESpriteMaskInteraction mask = ESpriteMaskInteraction::None;
};

namespace {

// Four vertices of a quad given in local units (x0, y0) bottom left to (x1, y1) top right, with
// texture coordinates u0..u1 left to right and vTop..vBottom.
void PushQuad(std::vector<SDL_Vertex>& out, const Affine& m, const RenderService::View& v, SDL_Color col,
              float x0, float y0, float x1, float y1, float u0, float u1, float vTop, float vBottom,
              float fx, float fy) {
    // Bottom left, bottom right, top left, top right: the index pattern in DrawQuads depends on
    // this order.
    const float xs[4] = {x0, x1, x0, x1}, ys[4] = {y0, y0, y1, y1};
    const float us[4] = {u0, u1, u0, u1}, vs[4] = {vBottom, vBottom, vTop, vTop};
    SDL_Vertex q[4];
    float minX = 1e30f, maxX = -1e30f, minY = 1e30f, maxY = -1e30f;
    for (int i = 0; i < 4; ++i) {
        // The flip is applied before the transform, so a sprite mirrors around its pivot, the
        // local origin, and not around its middle.
        const float lx = xs[i] * fx, ly = ys[i] * fy;
        const float wx = m.a * lx + m.c * ly + m.tx, wy = m.b * lx + m.d * ly + m.ty;
        q[i].position = v.ToPixel(wx, wy);
        q[i].color = col;
        // SDL refuses a whole batch when one coordinate strays out of [0, 1] by a rounding error.
        q[i].tex_coord = SDL_FPoint{std::clamp(us[i], 0.0f, 1.0f), std::clamp(vs[i], 0.0f, 1.0f)};
        minX = std::min(minX, q[i].position.x);
        maxX = std::max(maxX, q[i].position.x);
        minY = std::min(minY, q[i].position.y);
        maxY = std::max(maxY, q[i].position.y);
    }
    // Quads wholly outside the camera's rectangle are left out.
    if (maxX < v.clip.x || minX > v.clip.x + v.clip.w || maxY < v.clip.y || minY > v.clip.y + v.clip.h) return;
    // Adds four vertices or none. Callers compare the list's size before and after to learn
    // whether something is visible.
    out.insert(out.end(), q, q + 4);
}

}  // namespace

namespace {
// A window shows a thing again once it moved by a quarter of a pixel or more since it was
// drawn: smaller steps (a slow breath) cannot be seen, so they wait until they add up.
constexpr float kShownStepsPerPixel = 4.0f;
// Frames without input after which a window counts as left alone (two seconds at 60 a second).
constexpr uint64_t kIdleFrames = 120;
// Keys of the pieces that are no component: a draw source's batch and an overlay item, by index
// (addresses never have these top bits).
constexpr uintptr_t kBatchKey = uintptr_t{1} << (sizeof(uintptr_t) * 8 - 1);
// An overlay key has the top two bits set and a batch key just the top one, so equal indices still
// give different keys.
constexpr uintptr_t kOverlayKey = uintptr_t{3} << (sizeof(uintptr_t) * 8 - 2);

// FNV-1a.
struct Digest {
    uint64_t h = 1469598103934665603ull;
    // Mixes raw bytes, so values given to it must have no padding; padding bytes could differ
    // between equal values.
    void Mix(const void* data, size_t size) {
        const auto* b = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    template <class T>
    void Mix(const T& value) { Mix(&value, sizeof value); }
};

// std::sort does not keep equal items in order, so the sequence in the last level has to settle
// ties.
bool ItemBefore(const RenderService::Item& a, const RenderService::Item& b) {
    return CompareDrawKeys(a.key, b.key) < 0;
}
}  // namespace

// ---- Making and freeing -------------------------------------------------------------------------

RenderService& RenderService::Attach(World& world, const RenderOptions& options) {
    std::unique_ptr<RenderService> s(new RenderService(world, options));
    return world.AddService(std::move(s));
}

RenderService::RenderService(World& world, const RenderOptions& options) : world_(world) {
    // Sprites asked for from now on are parsed at once (their faults are seen when they load).
    SpriteLibrary::Of(world).SetDrawing(true);
    // A destructor does not run for an object whose constructor threw, so whatever Open had made
    // so far is freed here.
    try {
        Open(options);
    } catch (...) {
        Shutdown();
        throw;
    }
}

RenderService::~RenderService() { Shutdown(); }

void RenderService::Open(const RenderOptions& o) {
    const char* envRenderer = std::getenv("TOYTOWN_RENDERER");
    // Software drawing is forced by the option or by this exact value of the variable; other
    // values change nothing.
    const bool software = o.forceSoftware || (envRenderer && std::string(envRenderer) == "software");
    if (o.window) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            throw NoDisplayError(std::string("SDL: ") + SDL_GetError());
        // Set right after success, so that Shutdown undoes what was really started, even when a
        // later step throws.
        videoInit_ = true;
        // When the display cannot be reached (a DISPLAY that names no running display), SDL falls
        // back to a driver without a screen, and the window would be invisible for good. Only a
        // driver asked for by name is taken as it is.
        const char* driver = SDL_GetCurrentVideoDriver();
        const char* asked = std::getenv("SDL_VIDEODRIVER");
        const std::string name = driver ? driver : "";
        if ((name == "offscreen" || name == "dummy") && !(asked && *asked))
            throw NoDisplayError("only SDL's " + name + " video driver works");
        Uint32 flags = SDL_WINDOW_RESIZABLE | (o.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width,
                                   o.height, flags);
        if (!window_) throw RenderError(std::string("no window can be opened (") + SDL_GetError() + ")");
        const Uint32 common = SDL_RENDERER_TARGETTEXTURE | (o.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
        // Where OpenGL is drawn in software (Mesa's llvmpipe, on machines without a graphics
        // driver), one drawing thread: a frame redraws only what changed, and waking a thread per
        // core for it cost more than it drew (a third more of a core in an idle window). A value
        // set by the user is kept; hardware drivers do not read it.
        setenv("LP_NUM_THREADS", "1", 0);
        // An accelerated renderer is tried first; when it fails or is not wanted, the software one
        // takes its place. Both need target textures, because the frame is drawn into one.
        if (!software) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | common);
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE | common);
        if (!renderer_) throw RenderError(std::string("no renderer can be made (") + SDL_GetError() + ")");
        // Separates a window that people see from the hidden one below: Render, PumpEvents and
        // SetFullscreen go by this flag, not by window_.
        visible_ = true;
        // The size is asked of the renderer because a fullscreen or high-density window can have
        // other pixel dimensions than those requested.
        SDL_GetRendererOutputSize(renderer_, &width_, &height_);
    } else {
        // At least one pixel each way, since textures and surfaces of size zero cannot be made.
        width_ = std::max(1, o.width);
        height_ = std::max(1, o.height);
        if (!software) {
            // The offscreen driver allows an accelerated renderer without a display. A driver
            // named in the environment is left in charge.
            if (!std::getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
                videoInit_ = true;
                // This window is never shown; it exists because SDL ties an accelerated renderer
                // to a window.
                window_ = SDL_CreateWindow(o.title.c_str(), 0, 0, width_, height_, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
                if (window_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
            }
            if (!renderer_) {
                Log::Warning(std::string("No accelerated headless renderer (") + SDL_GetError() +
                             "); drawing with the software renderer");
                // The software path below draws into a surface and has no use for the hidden
                // window.
                if (window_) SDL_DestroyWindow(window_);
                window_ = nullptr;
            }
        }
        if (!renderer_) {
            SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ARGB8888);
            if (!surface) throw RenderError(std::string("no drawing surface can be made (") + SDL_GetError() + ")");
            // Stored before the renderer is made, so it is freed if that fails. The renderer draws
            // straight into this memory, so the surface has to outlive it.
            surface_ = surface;
            renderer_ = SDL_CreateSoftwareRenderer(surface);
            if (!renderer_) throw RenderError(std::string("no software renderer can be made (") + SDL_GetError() + ")");
        }
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_, &info);
    rendererName_ = info.name ? info.name : "";
    accelerated_ = (info.flags & SDL_RENDERER_ACCELERATED) != 0 && rendererName_ != "software";
    // Missing text support does not stop the renderer: FontFor then returns null and labels are
    // left out.
    if (TTF_Init() == 0) ttfInit_ = true;
    else Log::Error(std::string("Text cannot be drawn: ") + TTF_GetError());
    fontFile_[0] = FindDejaVuFont(false);
    fontFile_[1] = FindDejaVuFont(true);
    // Comes last, as it needs the renderer and the size: it tells Screen the size, sets the raster
    // scale and makes the targets.
    OutputResized();
}

// Can be called again, since handles are cleared once freed: RunWindow calls it, and the
// destructor calls it later. The order matters: textures go before the renderer that owns them,
// the renderer before its surface or window, and fonts before TTF_Quit.
void RenderService::Shutdown() {
    DropCaches();
    if (softDot_) SDL_DestroyTexture(softDot_);
    softDot_ = nullptr;
    for (auto& [size, font] : fonts_) TTF_CloseFont(font);
    fonts_.clear();
    FreeTargets();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    if (surface_) SDL_FreeSurface(static_cast<SDL_Surface*>(surface_));
    surface_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    visible_ = false;
    if (ttfInit_) TTF_Quit();
    ttfInit_ = false;
    if (videoInit_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    videoInit_ = false;
}

void RenderService::FreeTargets() {
    // Goes through the addresses of the members, so that they can be set to null. The upload
    // texture exists just where custom blending is not available.
    for (SDL_Texture** t : {&frame_, &scratch_, &maskTex_, &upload_}) {
        if (*t) SDL_DestroyTexture(*t);
        *t = nullptr;
    }
}

void RenderService::MakeTargets() {
    FreeTargets();
    // The frame has no alpha because nothing shows through it. The scratch and mask targets need
    // alpha, since masking works on it.
    frame_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET, width_, height_);
    scratch_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width_, height_);
    maskTex_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width_, height_);
    if (!frame_ || !scratch_ || !maskTex_)
        throw RenderError(std::string("the drawing targets cannot be made (") + SDL_GetError() + ")");
    // Setting the mode is the test for support: SDL refuses a blend mode that the renderer cannot
    // do. The answer chooses between the two ways in BuildMask and DrawMasked, and the plain mode
    // is put back below.
    customBlend_ = SDL_SetTextureBlendMode(maskTex_, kKeepInside) == 0;
    if (!customBlend_) {
        upload_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width_, height_);
        SDL_SetTextureBlendMode(upload_, SDL_BLENDMODE_BLEND);
    }
    SDL_SetTextureBlendMode(maskTex_, SDL_BLENDMODE_BLEND);
    SDL_SetTextureBlendMode(scratch_, SDL_BLENDMODE_BLEND);
    // New targets hold no picture, so the next drawing has to be a full one.
    frameDrawn_ = false;
}

void RenderService::DropCaches() {
    // The remembered pieces keep texture addresses, and a new texture may get the address of a
    // freed one. The epoch tells them apart.
    ++textureEpoch_;
    for (auto& [key, t] : sprites_) {
        if (t.texture) SDL_DestroyTexture(t.texture);
        if (t.mask) SDL_DestroyTexture(t.mask);
    }
    sprites_.clear();
    for (auto& [key, t] : texts_)
        if (t.texture) SDL_DestroyTexture(t.texture);
    texts_.clear();
}

void RenderService::OutputResized() {
    world_.Global<Screen>().Resize(width_, height_);
    const float scale = static_cast<float>(height_) / kDesignHeight;
    // Sprites and text are made again when the scale changes by more than one percent. An output
    // 1536 high has scale 1 and one 768 high has 0.5; from 0.5, a change of more than 0.005
    // counts. Below that the old textures are stretched slightly.
    if (std::abs(scale - rasterScale_) > 0.01f * rasterScale_) DropCaches();
    rasterScale_ = scale;
    MakeTargets();
    redraw_ = true;
}

// ---- Textures -----------------------------------------------------------------------------------

RenderService::SpriteTexture& RenderService::TextureFor(const SpritePtr& sprite) {
    // Keyed by address, which is sound because the entry holds the SpritePtr: the sprite stays
    // alive and its address cannot pass to another. If no texture could be made the entry stays
    // with null, so it is not tried again on each frame.
    SpriteTexture& t = sprites_[sprite.get()];
    if (!t.sprite) {
        t.sprite = sprite;
        t.texture = TextureFromImage(renderer_, sprite->Rasterise(rasterScale_));
        // A new texture counts as a change too, so the first frame that shows a sprite is redrawn
        // in full.
        ++textureEpoch_;
    }
    return t;
}

SDL_Texture* RenderService::MaskTextureFor(const SpritePtr& sprite, float cutoff) {
    SpriteTexture& t = TextureFor(sprite);
    if (!t.mask || t.maskCutoff != cutoff) {
        if (t.mask) SDL_DestroyTexture(t.mask);
        Image img = sprite->Rasterise(rasterScale_);
        // A pixel counts when its alpha is above the limit. A cutoff of 0.5 gives 127, so alpha
        // 128 is inside the mask and 127 is not.
        const uint32_t limit = static_cast<uint32_t>(std::clamp(cutoff, 0.0f, 1.0f) * 255.0f);
        // Pixels become fully opaque white or fully clear, so the mask has no half-covered values
        // of its own.
        for (auto& p : img.pixels) p = (p >> 24) > limit ? 0xffffffffu : 0u;
        t.mask = TextureFromImage(renderer_, img);
        t.maskCutoff = cutoff;
        ++textureEpoch_;
    }
    return t.mask;
}

TTF_Font* RenderService::FontFor(int pixelSize, bool bold) {
    // Size and weight in one number: 16 regular is 32 and 16 bold is 33.
    const int key = pixelSize * 2 + (bold ? 1 : 0);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    const std::string& file = fontFile_[bold ? 1 : 0];
    TTF_Font* font = (ttfInit_ && !file.empty()) ? TTF_OpenFont(file.c_str(), pixelSize) : nullptr;
    if (!font && !fontMissingLogged_) {
        fontMissingLogged_ = true;
        Log::Error("Text cannot be drawn: the DejaVu Sans font is not found (install fonts-dejavu-core)" +
                   (file.empty() ? std::string() : ": " + std::string(TTF_GetError())));
    }
    // A failure is stored as null as well, so the file is not opened again for each label, and the
    // message above appears once.
    fonts_[key] = font;
    return font;
}

RenderService::TextTexture* RenderService::TextTextureFor(const std::string& text, int pixelSize, bool bold) {
    // The separator keeps the size apart from text that begins with a digit. The colour is not in
    // the key, because one white texture serves all tints.
    const std::string key = std::to_string(pixelSize) + (bold ? "b:" : ":") + text;
    auto it = texts_.find(key);
    if (it == texts_.end()) {
        TextTexture t;
        if (TTF_Font* font = FontFor(pixelSize, bold)) {
            // White text, tinted by the label's colour when drawn; wrapped only at line breaks.
            if (SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{255, 255, 255, 255}, 0)) {
                t.texture = SDL_CreateTextureFromSurface(renderer_, s);
                t.w = s->w;
                t.h = s->h;
                SDL_FreeSurface(s);
                if (t.texture) {
                    SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
                    SDL_SetTextureScaleMode(t.texture, SDL_ScaleModeLinear);
                }
            }
        }
        // Stored even when no texture came out, so that text which cannot be drawn is not rendered
        // anew on each frame.
        it = texts_.emplace(key, t).first;
        ++textureEpoch_;
    }
    // Renewed on each use; the clean-up in Render goes by it.
    it->second.lastUsed = world_.time().frameCount;
    return it->second.texture ? &it->second : nullptr;
}

SDL_Texture* RenderService::SoftDotTexture() {
    if (softDot_) return softDot_;
    // Full alpha over the inner half of the radius, then a smooth fall to nothing at the edge.
    Image img;
    img.width = img.height = kSoftDotPixels;
    img.pixels.resize(static_cast<size_t>(kSoftDotPixels) * kSoftDotPixels);
    const float half = kSoftDotPixels * 0.5f;
    for (int y = 0; y < kSoftDotPixels; ++y)
        for (int x = 0; x < kSoftDotPixels; ++x) {
            // Distance from the pixel's centre to the middle of the image, as a share of the
            // radius: 0 in the middle, 1 at the edge, more in the corners.
            const float r = std::hypot(x + 0.5f - half, y + 0.5f - half) / half;
            const float t = std::clamp((r - 0.5f) / 0.5f, 0.0f, 1.0f);
            // At r = 0.75, t is 0.5 and alpha is 1 - 0.25 * 2 = 0.5. The curve starts and ends
            // flat, so no ring shows.
            const float alpha = 1.0f - t * t * (3.0f - 2.0f * t);
            const auto a = static_cast<uint32_t>(std::lround(alpha * 255.0f));
            img.pixels[static_cast<size_t>(y) * kSoftDotPixels + x] = (a << 24) | 0x00ffffffu;
        }
    softDot_ = TextureFromImage(renderer_, img);
    ++textureEpoch_;
    return softDot_;
}

// ---- Drawing ------------------------------------------------------------------------------------

bool RenderService::Emit(const Item& item, const View& v, std::vector<SDL_Vertex>& out, SDL_Texture*& texture) {
    // Appends the item's vertices and sets its texture. False means that it cannot be drawn; true
    // may still have added nothing, when the quads lie outside the view.
    if (item.batch >= 0) {
        const DrawBatch& b = draws_.batches[static_cast<size_t>(item.batch)];
        float aspect = 1.0f;  // width over height of each quad
        if (b.sprite.empty()) {
            texture = SoftDotTexture();
        } else {
            const SpritePtr s = SpriteLibrary::Of(world_).Get(b.sprite);
            texture = TextureFor(s).texture;
            // A sprite of zero height keeps the square shape and avoids a division by zero.
            if (s->pixelSize().y > 0.0f) aspect = s->pixelSize().x / s->pixelSize().y;
        }
        if (!texture) return false;
        // A batch that claims more quads than the list holds is cut at the end of the list.
        const size_t end = std::min(b.first + b.count, draws_.quads.size());
        for (size_t i = b.first; i < end; ++i) {
            const DrawQuad& q = draws_.quads[i];
            // Written this way round so that a NaN size is skipped as well.
            if (!(q.size > 0.0f)) continue;
            const float hy = q.size * 0.5f, hx = hy * aspect;
            PushQuad(out, Affine(q.centre.x, q.centre.y), v, ToSdl(q.color), -hx, -hy, hx, hy, 0, 1, 0, 1, 1, 1);
        }
        return true;
    }
    if (const SpriteRenderer* r = item.sprite) {
        // The sprite is not null here: PrepareFrame leaves out renderers without one.
        const Sprite& s = *r->sprite;
        texture = TextureFor(r->sprite.sprite).texture;
        if (!texture) return false;
        const Affine m(r->transform().localToWorld());
        const SDL_Color col = ToSdl(r->color);
        const float fx = r->flipX ? -1.0f : 1.0f, fy = r->flipY ? -1.0f : 1.0f;
        const Vec2 tile = s.size();
        if (r->drawMode == ESpriteDrawMode::Simple) {
            // The pivot is a share of the size and becomes the local origin. A 2 by 1 sprite with
            // pivot (0.5, 0.5) starts at (-1, -0.5).
            const Vec2 min = -s.pivot() * tile;
            PushQuad(out, m, v, col, min.x, min.y, min.x + tile.x, min.y + tile.y, 0, 1, 0, 1, fx, fy);
            return true;
        }
        const Vec2 size = glm::max(r->size, Vec2(0.0f));
        const Vec2 min = -s.pivot() * size, max = min + size;
        if (r->drawMode == ESpriteDrawMode::Sliced) {
            // Sprites carry no borders, so a sliced sprite stretches over its size.
            PushQuad(out, m, v, col, min.x, min.y, max.x, max.y, 0, 1, 0, 1, fx, fy);
            return true;
        }
        // Tiled: whole tiles from the bottom-left corner; the last column and row are cut.
        if (tile.x <= 0 || tile.y <= 0 || size.x <= 0 || size.y <= 0) return true;
        // The small allowance keeps a rounding error from adding a sliver of a tile: a ratio of
        // 3.00005 gives 3 tiles, not 4. The counts are doubles so that a huge product can be
        // compared with the limit before it is turned into an int.
        const double nx = std::ceil(size.x / tile.x - 1e-4), ny = std::ceil(size.y / tile.y - 1e-4);
        if (nx * ny > kMaxTilesPerSprite) {
            Log::Warning("Tiled sprite on " + r->sceneObject().Path() + " needs too many tiles; drawn stretched");
            PushQuad(out, m, v, col, min.x, min.y, max.x, max.y, 0, 1, 0, 1, fx, fy);
            return true;
        }
        for (int iy = 0; iy < static_cast<int>(ny); ++iy) {
            // Computed from the index, not added up, so that rounding errors do not grow along a
            // long row.
            const float y0 = min.y + iy * tile.y, y1 = std::min(y0 + tile.y, max.y);
            for (int ix = 0; ix < static_cast<int>(nx); ++ix) {
                const float x0 = min.x + ix * tile.x, x1 = std::min(x0 + tile.x, max.x);
                // A cut tile shows the matching part of the picture and is not squeezed. Half a
                // tile in height runs from v = 0.5 to 1, which is the picture's lower half.
                PushQuad(out, m, v, col, x0, y0, x1, y1, 0, (x1 - x0) / tile.x, 1 - (y1 - y0) / tile.y, 1, fx, fy);
            }
        }
        return true;
    }
    if (const TextLabel* t = item.text) {
        // The font size is in world units: 0.2 at 100 pixels a unit is rendered 20 pixels high.
        // The clamp keeps extreme zooms from asking for unusable or enormous fonts.
        const int px = std::clamp(static_cast<int>(std::lround(t->fontSize * v.ppu)), 2, 1024);
        TextTexture* tt = TextTextureFor(t->text, px, t->bold);
        if (!tt) return false;
        texture = tt->texture;
        // Turned back into world units, so that on an unscaled label one text pixel covers one
        // target pixel.
        const Vec2 size(tt->w / v.ppu, tt->h / v.ppu);
        const Vec2 min = -t->pivot * size;
        const Affine m(t->transform().localToWorld());
        PushQuad(out, m, v, ToSdl(t->color), min.x, min.y, min.x + size.x, min.y + size.y, 0, 1, 0, 1, 1, 1);
        return true;
    }
    return false;
}

void RenderService::DrawQuads(SDL_Texture* texture, const SDL_Vertex* vertices, size_t count) {
    // Four vertices make one quad; the counts passed in are multiples of four.
    const int quads = static_cast<int>(count / 4);
    if (quads == 0) return;
    // One index list serves all calls, because the pattern depends on position alone: quad 1 uses
    // 4, 5, 6, 6, 5, 7. It grows to twice the need, so that it is seldom extended.
    if (static_cast<int>(quadIndices_.size()) < quads * 6) {
        const int from = static_cast<int>(quadIndices_.size()) / 6;
        for (int q = from; q < quads * 2; ++q)
            for (int i : {0, 1, 2, 2, 1, 3}) quadIndices_.push_back(q * 4 + i);
    }
    // The indices count from the first vertex passed in, not from the start of verts_, so a run
    // may begin anywhere in the list.
    if (SDL_RenderGeometry(renderer_, texture, vertices, quads * 4, quadIndices_.data(), quads * 6) != 0 &&
        !drawErrorLogged_) {
        drawErrorLogged_ = true;
        Log::Error(std::string("Sprites cannot be drawn: ") + SDL_GetError());
    }
    ++drawCalls_;
    quads_ += quads;
}

void RenderService::BuildMask(const View& v, SDL_Texture* target) {
    SDL_SetRenderTarget(renderer_, maskTex_);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
    SDL_RenderSetClipRect(renderer_, &v.clip);
    // Drawn with ordinary blending, so overlapping masks join into one covered area.
    for (const Command& c : maskCommands_) DrawQuads(c.texture, verts_.data() + c.first, c.count);
    if (!customBlend_) {
        // Without custom blending the mask's alpha is read back once and kept as one byte per
        // target pixel, in rows of width_, for DrawMasked to use.
        std::vector<uint32_t> px(static_cast<size_t>(width_) * height_);
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), width_ * 4);
        maskCoverage_.resize(px.size());
        for (size_t i = 0; i < px.size(); ++i) maskCoverage_[i] = static_cast<uint8_t>(px[i] >> 24);
    }
    // Drawing goes on into the target from here, so both the target and the clip are put back as
    // IssueFrame had set them.
    SDL_SetRenderTarget(renderer_, target);
    SDL_RenderSetClipRect(renderer_, &v.clip);
}

void RenderService::DrawMasked(const Command& c, const View& v, SDL_Texture* target) {
    const SDL_Vertex* verts = verts_.data() + c.first;
    SDL_Texture* tex = c.texture;
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    for (size_t i = 0; i < c.count; ++i) {
        const SDL_FPoint& p = verts[i].position;
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    // The sprite's bounds with a pixel to spare for filtering. The later steps work inside this
    // rectangle, cut to the view, and not on the whole target.
    SDL_Rect box{static_cast<int>(std::floor(minX)) - 1, static_cast<int>(std::floor(minY)) - 1, 0, 0};
    box.w = static_cast<int>(std::ceil(maxX)) + 1 - box.x;
    box.h = static_cast<int>(std::ceil(maxY)) + 1 - box.y;
    SDL_Rect r;
    if (!SDL_IntersectRect(&box, &v.clip, &r)) return;
    const bool inside = c.masked == 1;

    // The sprite alone, straight alpha, into the scratch target.
    SDL_SetRenderTarget(renderer_, scratch_);
    SDL_RenderSetClipRect(renderer_, &r);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderFillRect(renderer_, &r);
    // Blending is off so that the sprite's colour and alpha arrive unchanged. Blending onto the
    // cleared target would mix the colour with black, and the edges would darken when the result
    // is blended again below.
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
    DrawQuads(tex, verts, c.count);
    // The texture is shared with other commands, which count on ordinary blending.
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);

    if (customBlend_) {
        SDL_SetTextureBlendMode(maskTex_, inside ? kKeepInside : kKeepOutside);
        // This changes the alpha in the scratch target and leaves its colours alone; the copy
        // after it lays the result over the frame.
        SDL_RenderCopy(renderer_, maskTex_, &r, &r);
        SDL_SetTextureBlendMode(maskTex_, SDL_BLENDMODE_BLEND);
        SDL_SetRenderTarget(renderer_, target);
        SDL_RenderSetClipRect(renderer_, &v.clip);
        SDL_RenderCopy(renderer_, scratch_, &r, &r);
    } else {
        std::vector<uint32_t> px(static_cast<size_t>(r.w) * r.h);
        SDL_RenderReadPixels(renderer_, &r, SDL_PIXELFORMAT_ARGB8888, px.data(), r.w * 4);
        for (int y = 0; y < r.h; ++y)
            for (int x = 0; x < r.w; ++x) {
                uint32_t& p = px[static_cast<size_t>(y) * r.w + x];
                // The rectangle was cut to the view, which lies inside the target, so this index
                // stays within the coverage list.
                uint32_t cover = maskCoverage_[static_cast<size_t>(r.y + y) * width_ + (r.x + x)];
                if (!inside) cover = 255 - cover;
                // Adding 127 rounds to the nearest value: alpha 200 under a cover of 128 gives
                // (25600 + 127) / 255 = 100.
                const uint32_t a = ((p >> 24) * cover + 127) / 255;
                p = (a << 24) | (p & 0x00ffffffu);
            }
        SDL_UpdateTexture(upload_, &r, px.data(), r.w * 4);
        SDL_SetRenderTarget(renderer_, target);
        SDL_RenderSetClipRect(renderer_, &v.clip);
        SDL_RenderCopy(renderer_, upload_, &r, &r);
    }
    drawCalls_ += 2;
}

void RenderService::PrepareFrame() {
    verts_.clear();
    commands_.clear();
    maskCommands_.clear();
    pieces_.clear();
    buildMask_ = false;
    // An empty view means that there is nothing to draw. The early returns below leave it so, and
    // then neither the world nor the overlay is drawn and the frame is black.
    view_.reset();
    Camera* cam = Camera::Main();
    if (!cam) return;

    const Vec4 rect = cam->pixelRect();
    View v;
    // The camera's rectangle counts from the bottom and SDL's from the top. In an output 600 high,
    // a rectangle at y = 100 and 200 high begins at row 300.
    v.clip = SDL_Rect{static_cast<int>(std::lround(rect.x)), static_cast<int>(std::lround(height_ - rect.y - rect.w)),
                      static_cast<int>(std::lround(rect.z)), static_cast<int>(std::lround(rect.w))};
    SDL_Rect whole{0, 0, width_, height_};
    // A view wholly off the target, or a camera size of zero, which would divide by zero below,
    // leaves the frame without a view.
    if (!SDL_IntersectRect(&v.clip, &whole, &v.clip) || cam->orthographicSize <= 0) return;
    const Vec3 p = cam->transform().position();
    v.cx = p.x;
    v.cy = p.y;
    // The camera's size is half the visible height: 5 in a rectangle 1000 pixels high gives 100
    // pixels a unit.
    v.ppu = rect.w / (2.0f * cam->orthographicSize);
    v.ox = rect.x + rect.z * 0.5f;
    v.oy = height_ - (rect.y + rect.w * 0.5f);
    const SDL_Color bg = ToSdl(cam->backgroundColor);
    background_ = (uint32_t{bg.r} << 16) | (uint32_t{bg.g} << 8) | bg.b;

    // What to draw, in sorting order.
    RenderRegistry& reg = RenderRegistry::Of(world_);
    items_.clear();
    bool anyMasked = false;
    // The camera's view in the world: sprites wholly outside it are not drawn, so a long street
    // costs only what is on screen.
    const float viewHalfW = rect.z * 0.5f / v.ppu, viewHalfH = cam->orthographicSize;
    // Tested before the key and the texture are made, which saves that work for sprites off
    // screen. The test uses bounds, so a turned sprite near the edge may pass; PushQuad then looks
    // at its real corners.
    auto outsideView = [&](const SpriteRenderer& s) {
        const Bounds b = s.bounds();
        return b.center.x + b.extents.x < p.x - viewHalfW || b.center.x - b.extents.x > p.x + viewHalfW ||
               b.center.y + b.extents.y < p.y - viewHalfH || b.center.y - b.extents.y > p.y + viewHalfH;
    };
    for (SortedRenderer* r : reg.renderers) {
        if (!r->isActiveAndEnabled()) continue;
        Item item;
        if (auto* s = dynamic_cast<SpriteRenderer*>(r)) {
            if (!s->sprite || outsideView(*s)) continue;
            item.sprite = s;
            item.mask = s->maskInteraction;
        } else if (auto* t = dynamic_cast<TextLabel*>(r)) {
            // Labels are not tested against the view here. PushQuad drops those outside, after
            // their text has been rendered.
            if (t->text.empty()) continue;
            item.text = t;
        } else {
            continue;
        }
        item.key = DrawKeyOf(*r);
        if (item.mask != ESpriteMaskInteraction::None) anyMasked = true;
        items_.push_back(item);
    }
    draws_.Clear();
    // Sources append to the same two lists, so a batch's first index must count from the start of
    // the shared quads.
    for (DrawSource* source : world_.ServicesWith<DrawSource>()) source->CollectDraws(draws_);
    for (size_t i = 0; i < draws_.batches.size(); ++i) {
        const DrawBatch& b = draws_.batches[i];
        if (b.count == 0) continue;
        Item item;
        item.batch = static_cast<int>(i);
        // Adding the index keeps batches that are otherwise equal in the order in which they were
        // collected.
        item.key = DrawKeyOf(world_, b, kSourceSequence + i);
        items_.push_back(item);
    }
    std::sort(items_.begin(), items_.end(), ItemBefore);

    bool anyMask = false;
    for (auto& h : reg.masks)
        if (h && h->isActiveAndEnabled() && h->sprite) anyMask = true;
    // The mask is built when some item asks for one and a usable mask exists. It has a price:
    // buildMask_ switches off partial redrawing, for this frame and for the one after it.
    if (anyMasked && anyMask) {
        buildMask_ = true;
        for (auto& h : reg.masks) {
            SpriteMask* mask = h.Get();
            if (!mask || !mask->isActiveAndEnabled() || !mask->sprite) continue;
            SDL_Texture* tex = MaskTextureFor(mask->sprite.sprite, mask->alphaCutoff);
            if (!tex) continue;
            const Sprite& s = *mask->sprite;
            const Vec2 min = -s.pivot() * s.size();
            const size_t first = verts_.size();
            PushQuad(verts_, Affine(mask->transform().localToWorld()), v, SDL_Color{255, 255, 255, 255}, min.x,
                     min.y, min.x + s.size().x, min.y + s.size().y, 0, 1, 0, 1, 1, 1);
            // A mask outside the view adds no command but still counts as existing, so sprites
            // that show inside masks stay hidden.
            if (verts_.size() > first) maskCommands_.push_back({tex, first, verts_.size() - first, 0});
        }
    }

    // Consecutive quads with one texture make one run (one draw call).
    for (const Item& item : items_) {
        const bool masked = item.mask != ESpriteMaskInteraction::None && anyMask;
        // With no mask anywhere, nothing is inside a mask and everything is outside.
        if (!masked && item.mask == ESpriteMaskInteraction::VisibleInsideMask) continue;
        SDL_Texture* tex = nullptr;
        const size_t before = verts_.size();
        if (!Emit(item, v, verts_, tex)) {
            // Takes back whatever a failed item may have added, so that runs stay free of stray
            // vertices.
            verts_.resize(before);
            continue;
        }
        const size_t added = verts_.size() - before;
        if (masked) {
            // Masked items stay single commands, since DrawMasked handles them one by one. They
            // need no piece, because frames with masks are drawn in full.
            if (added) commands_.push_back({tex, before, added, item.mask == ESpriteMaskInteraction::VisibleInsideMask ? 1 : 2});
            continue;
        }
        if (!added) continue;
        {
            Piece piece;
            // The key finds the same thing again in the next frame: the address for a component,
            // the index for a batch. If another component takes over an address, the comparison of
            // its vertices still shows the change.
            piece.key = item.sprite ? reinterpret_cast<uintptr_t>(item.sprite)
                        : item.text ? reinterpret_cast<uintptr_t>(item.text)
                                    : kBatchKey | static_cast<uintptr_t>(item.batch);
            piece.first = before;
            piece.count = added;
            piece.texture = tex;
            float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
            for (size_t i = before; i < verts_.size(); ++i) {
                minX = std::min(minX, verts_[i].position.x);
                maxX = std::max(maxX, verts_[i].position.x);
                minY = std::min(minY, verts_[i].position.y);
                maxY = std::max(maxY, verts_[i].position.y);
            }
            // A pixel of margin for filtering at the edges.
            piece.x0 = std::max(v.clip.x, static_cast<int>(std::floor(minX)) - 1);
            piece.y0 = std::max(v.clip.y, static_cast<int>(std::floor(minY)) - 1);
            piece.x1 = std::min(v.clip.x + v.clip.w, static_cast<int>(std::ceil(maxX)) + 1);
            piece.y1 = std::min(v.clip.y + v.clip.h, static_cast<int>(std::ceil(maxY)) + 1);
            // The key of the piece drawn just before this one. A different neighbour is how
            // RedrawChanges notices that the order changed.
            piece.after = pieces_.empty() ? 0 : pieces_.back().key;
            pieces_.push_back(piece);
        }
        // A run can grow when it is unmasked, has the same texture and ends exactly where the new
        // vertices begin, because a command covers one unbroken stretch of the list.
        if (!commands_.empty() && commands_.back().masked == 0 && commands_.back().texture == tex &&
            commands_.back().first + commands_.back().count == before)
            commands_.back().count += added;
        else
            commands_.push_back({tex, before, added, 0});
    }

    // Over everything, in screen space and not clipped to the view: the overlay sources' items.
    overlay_.clear();
    for (OverlaySource* source : world_.ServicesWith<OverlaySource>()) source->CollectOverlay(overlay_, width_, height_);
    // From this command on IssueFrame stops clipping to the camera, so an overlay item must not
    // join the last run of the world.
    overlayFirst_ = commands_.size();
    pieces_.reserve(pieces_.size() + overlay_.size());
    for (size_t i = 0; i < overlay_.size(); ++i) {
        const OverlayItem& item = overlay_[i];
        SDL_Texture* tex = nullptr;
        // The axes of sprites and plain areas span the whole item. Those of text span one text
        // pixel, so they are multiplied by the texture's size.
        float w = 1.0f, h = 1.0f;
        if (item.kind == OverlayItem::Kind::Sprite) {
            if (item.sprite.empty()) continue;
            tex = TextureFor(SpriteLibrary::Of(world_).Get(item.sprite)).texture;
            if (!tex) continue;
        } else if (item.kind == OverlayItem::Kind::Text) {
            if (item.text.empty()) continue;
            TextTexture* tt = TextTextureFor(item.text, std::clamp(item.pixelSize, 2, 1024), item.bold);
            if (!tt) continue;
            tex = tt->texture;
            w = static_cast<float>(tt->w);
            h = static_cast<float>(tt->h);
        }
        const size_t before = verts_.size();
        const SDL_Color col = ToSdl(item.color);
        // The origin is the top-left corner and y goes down, so the bottom corners are the ones
        // with the y axis added.
        const Vec2 o = item.origin, x = item.axisX * w, y = item.axisY * h;
        // Bottom left, bottom right, top left, top right: the order of the quad indices.
        const Vec2 corners[4] = {o + y, o + x + y, o, o + x};
        const float us[4] = {0, 1, 0, 1}, vs[4] = {1, 1, 0, 0};
        float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
        for (int k = 0; k < 4; ++k) {
            verts_.push_back(SDL_Vertex{SDL_FPoint{corners[k].x, corners[k].y}, col, SDL_FPoint{us[k], vs[k]}});
            minX = std::min(minX, corners[k].x);
            maxX = std::max(maxX, corners[k].x);
            minY = std::min(minY, corners[k].y);
            maxY = std::max(maxY, corners[k].y);
        }
        Piece piece;
        piece.key = kOverlayKey | static_cast<uintptr_t>(i);
        piece.after = pieces_.empty() ? 0 : pieces_.back().key;
        // Tells RedrawChanges not to cut this piece to the camera's view.
        piece.screen = true;
        piece.first = before;
        piece.count = 4;
        piece.texture = tex;
        piece.x0 = std::max(0, static_cast<int>(std::floor(minX)) - 1);
        piece.y0 = std::max(0, static_cast<int>(std::floor(minY)) - 1);
        piece.x1 = std::min(width_, static_cast<int>(std::ceil(maxX)) + 1);
        piece.y1 = std::min(height_, static_cast<int>(std::ceil(maxY)) + 1);
        pieces_.push_back(piece);
        if (commands_.size() > overlayFirst_ && commands_.back().texture == tex) commands_.back().count += 4;
        else commands_.push_back({tex, before, 4, 0});
    }
    // Set at the very end, so a view that is not null means that the whole frame was prepared.
    view_ = std::make_unique<View>(v);
}

void RenderService::IssueFrame(SDL_Texture* target) {
    drawCalls_ = quads_ = 0;
    SDL_SetRenderTarget(renderer_, target);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    // Black over the whole target first: it stays visible wherever the camera's rectangle does not
    // reach.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    if (target == frame_) frameDrawn_ = true;
    if (!view_) return;
    const View& v = *view_;
    SDL_SetRenderDrawColor(renderer_, static_cast<Uint8>(background_ >> 16), static_cast<Uint8>(background_ >> 8),
                           static_cast<Uint8>(background_), 255);
    SDL_RenderFillRect(renderer_, &v.clip);
    SDL_RenderSetClipRect(renderer_, &v.clip);
    // Has to come before the commands, because DrawMasked reads the finished mask.
    if (buildMask_) BuildMask(v, target);
    for (size_t i = 0; i < commands_.size(); ++i) {
        const Command& c = commands_[i];
        // World commands come first and overlay commands last, so the clip is lifted once and
        // stays off.
        if (i == overlayFirst_) {
            SDL_RenderSetClipRect(renderer_, nullptr);
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);  // plain-colour items blend too
        }
        if (c.masked) DrawMasked(c, v, target);
        else DrawQuads(c.texture, verts_.data() + c.first, c.count);
    }
}

void RenderService::DrawFrame() {
    if (!renderer_) return;
    PrepareFrame();
    IssueFrame(frame_);
    // The whole frame was drawn, so Remember must store the present vertices of all pieces, not
    // older ones.
    for (Piece& p : pieces_) p.redraw = true;
    Remember();
}

void RenderService::Remember() {
    // A piece drawn again is kept as it is now; one left alone as the target still shows it.
    nextDrawn_.clear();
    nextDrawnVerts_.clear();
    for (const Piece& p : pieces_) {
        Drawn d;
        d.key = p.key;
        d.after = p.after;
        d.texture = p.texture;
        d.first = nextDrawnVerts_.size();
        // Keeping the old vertices of a piece that was not redrawn lets small steps add up. At 0.1
        // pixels a frame, the shifts from the drawn place are 0.1, 0.2 and 0.3, and the third
        // passes the quarter pixel.
        if (p.redraw || p.drawn < 0) {
            d.x0 = p.x0, d.y0 = p.y0, d.x1 = p.x1, d.y1 = p.y1;
            d.count = p.count;
            nextDrawnVerts_.insert(nextDrawnVerts_.end(), verts_.begin() + static_cast<std::ptrdiff_t>(p.first),
                                   verts_.begin() + static_cast<std::ptrdiff_t>(p.first + p.count));
        } else {
            const Drawn& old = drawn_[static_cast<size_t>(p.drawn)];
            d.x0 = old.x0, d.y0 = old.y0, d.x1 = old.x1, d.y1 = old.y1;
            d.count = old.count;
            nextDrawnVerts_.insert(nextDrawnVerts_.end(), drawnVerts_.begin() + static_cast<std::ptrdiff_t>(old.first),
                                   drawnVerts_.begin() + static_cast<std::ptrdiff_t>(old.first + old.count));
        }
        nextDrawn_.push_back(d);
    }
    // RedrawChanges finds pieces by binary search, so the records must be sorted. Their offsets
    // into the vertex list move with them and stay right.
    std::sort(nextDrawn_.begin(), nextDrawn_.end());
    // The old lists must last until here, since the loop above copies from them. Swapping keeps
    // the memory of both for the next frame.
    drawn_.swap(nextDrawn_);
    drawnVerts_.swap(nextDrawnVerts_);
    // A frame with masks or without a view has not recorded everything it shows, so the next one
    // cannot be compared with it.
    drawnValid_ = !buildMask_ && view_ != nullptr;
    drawnEpoch_ = textureEpoch_;
    drawnScene_ = SceneDigest();
}

// Covers what the pieces do not show by themselves: the view's rectangle, the background and the
// output size. A moving camera is not included, because it moves the vertices.
uint64_t RenderService::SceneDigest() const {
    Digest d;
    if (view_) d.Mix(view_->clip);
    d.Mix(background_);
    d.Mix(width_);
    d.Mix(height_);
    return d.h;
}

// Returns the number of pixels redrawn; 0 means that the frame already showed the present scene,
// to within the smallest visible step.
long RenderService::DrawChanges() {
    if (!renderer_ || !frame_) return 0;
    PrepareFrame();
    return RedrawChanges();
}

long RenderService::RedrawChanges() {
    const long whole = static_cast<long>(width_) * height_;
    // A comparison makes sense only when the target holds a picture whose pieces, textures and
    // view are known; otherwise everything is drawn.
    bool full = !frameDrawn_ || !drawnValid_ || buildMask_ || !view_ || textureEpoch_ != drawnEpoch_ ||
                SceneDigest() != drawnScene_;
    damage_.clear();
    auto mark = [this](int x0, int y0, int x1, int y1) {
        // Damage is a flat list of four numbers a rectangle: left, top, right, bottom. Empty
        // rectangles, as from pieces outside the view, are dropped.
        if (x1 > x0 && y1 > y0) damage_.insert(damage_.end(), {x0, y0, x1, y1});
    };
    auto touches = [this](int x0, int y0, int x1, int y1) {
        // Rectangles that merely share an edge do not count as touching here.
        for (size_t a = 0; a < damage_.size(); a += 4)
            if (x0 < damage_[a + 2] && x1 > damage_[a] && y0 < damage_[a + 3] && y1 > damage_[a + 1]) return true;
        return false;
    };
    if (!full) {
        // How each piece compares with what the target shows: the same, moved by less than the
        // step a window shows, or changed (moved further, recoloured, reordered, new).
        matched_.assign(drawn_.size(), 0);
        std::vector<Piece*>& slight = slightScratch_;
        slight.clear();
        for (Piece& p : pieces_) {
            p.redraw = false;
            Drawn key;
            key.key = p.key;
            auto it = std::lower_bound(drawn_.begin(), drawn_.end(), key);
            // -1 marks a piece that the target does not show yet; otherwise this is its index in
            // drawn_, which Remember uses as well.
            p.drawn = it != drawn_.end() && it->key == p.key ? static_cast<int>(it - drawn_.begin()) : -1;
            if (p.drawn < 0) {
                p.redraw = true;
                mark(p.x0, p.y0, p.x1, p.y1);
                continue;
            }
            matched_[static_cast<size_t>(p.drawn)] = 1;
            const Drawn& d = *it;
            bool same = d.after == p.after && d.texture == p.texture && d.count == p.count;
            bool exact = same;
            for (size_t i = 0; same && i < p.count; ++i) {
                const SDL_Vertex& a = verts_[p.first + i];
                const SDL_Vertex& b = drawnVerts_[d.first + i];
                if (std::memcmp(&a.color, &b.color, sizeof a.color) != 0 ||
                    std::memcmp(&a.tex_coord, &b.tex_coord, sizeof a.tex_coord) != 0) {
                    same = false;
                    break;
                }
                const float dx = std::fabs(a.position.x - b.position.x), dy = std::fabs(a.position.y - b.position.y);
                if (dx != 0.0f || dy != 0.0f) exact = false;
                // One corner that moved 0.25 pixels or more along either axis is enough to redraw
                // the piece.
                if (dx * kShownStepsPerPixel >= 1.0f || dy * kShownStepsPerPixel >= 1.0f) same = false;
            }
            if (!same) {
                p.redraw = true;
                // Both places are marked: the old one so that the piece disappears there, the new
                // one so that it appears.
                mark(d.x0, d.y0, d.x1, d.y1);
                mark(p.x0, p.y0, p.x1, p.y1);
            } else if (!exact) {
                slight.push_back(&p);
            }
        }
        // What was drawn before and is gone now leaves its place to be filled with whatever lies
        // behind it.
        for (size_t i = 0; i < drawn_.size(); ++i)
            if (!matched_[i]) mark(drawn_[i].x0, drawn_[i].y0, drawn_[i].x1, drawn_[i].y1);
        // A piece that moved a little and reaches into what is redrawn is drawn again whole, so
        // that nothing shows in two places.
        for (bool grew = true; grew;) {
            grew = false;
            for (Piece* p : slight) {
                if (p->redraw) continue;
                const Drawn& d = drawn_[static_cast<size_t>(p->drawn)];
                // A piece marked here can reach a slight one that was passed over earlier, so the
                // passes repeat until one marks nothing. This ends, because each repeated pass has
                // flagged at least one more piece.
                if (!touches(p->x0, p->y0, p->x1, p->y1) && !touches(d.x0, d.y0, d.x1, d.y1)) continue;
                p->redraw = true;
                mark(d.x0, d.y0, d.x1, d.y1);
                mark(p->x0, p->y0, p->x1, p->y1);
                grew = true;
            }
        }
        // Overlapping rectangles become one, until none overlaps another.
        for (bool merged = true; merged;) {
            merged = false;
            for (size_t a = 0; a < damage_.size() && !merged; a += 4)
                for (size_t b = a + 4; b < damage_.size(); b += 4) {
                    int* r = &damage_[a];
                    const int* q = &damage_[b];
                    // Rectangles that share an edge are joined too. The joined one is the bounding
                    // box of both and may now reach others, so the search starts again from the
                    // first.
                    if (q[0] > r[2] || q[2] < r[0] || q[1] > r[3] || q[3] < r[1]) continue;
                    r[0] = std::min(r[0], q[0]);
                    r[1] = std::min(r[1], q[1]);
                    r[2] = std::max(r[2], q[2]);
                    r[3] = std::max(r[3], q[3]);
                    damage_.erase(damage_.begin() + static_cast<std::ptrdiff_t>(b),
                                  damage_.begin() + static_cast<std::ptrdiff_t>(b + 4));
                    merged = true;
                    break;
                }
        }
        long area = 0;
        for (size_t a = 0; a < damage_.size(); a += 4)
            area += static_cast<long>(damage_[a + 2] - damage_[a]) * (damage_[a + 3] - damage_[a + 1]);
        // The rectangles no longer overlap, so their sum counts no pixel twice. Above 32
        // rectangles or half of the output, the whole frame is drawn: for 1280 by 720 that is more
        // than 460800 pixels.
        if (damage_.size() / 4 > 32 || area * 2 > whole) full = true;
        // Everything in a redrawn rectangle is drawn as it is now.
        if (!full)
            for (Piece& p : pieces_)
                if (!p.redraw && touches(p.x0, p.y0, p.x1, p.y1)) p.redraw = true;
    }
    long redrawn = 0;
    if (full) {
        for (Piece& p : pieces_) p.redraw = true;
        IssueFrame(frame_);
        redrawn = whole;
    } else {
        drawCalls_ = quads_ = 0;
        SDL_SetRenderTarget(renderer_, frame_);
        for (size_t a = 0; a < damage_.size(); a += 4) {
            const SDL_Rect r{damage_[a], damage_[a + 1], damage_[a + 2] - damage_[a], damage_[a + 3] - damage_[a + 1]};
            SDL_Rect inView{0, 0, 0, 0};
            // A rectangle can lie partly or wholly outside the camera's view, where overlay items
            // may still be drawn.
            const bool seen = SDL_IntersectRect(&r, &view_->clip, &inView);
            // Black outside the camera's view, its background inside, then everything that
            // reaches into the rectangle, in order, drawn again inside it.
            SDL_RenderSetClipRect(renderer_, &r);
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
            SDL_RenderFillRect(renderer_, &r);
            SDL_SetRenderDrawColor(renderer_, static_cast<Uint8>(background_ >> 16),
                                   static_cast<Uint8>(background_ >> 8), static_cast<Uint8>(background_), 255);
            if (seen) {
                SDL_RenderFillRect(renderer_, &inView);
                SDL_RenderSetClipRect(renderer_, &inView);
            }
            bool overlays = false;
            for (const Piece& p : pieces_) {
                if (!(p.x0 < damage_[a + 2] && p.x1 > damage_[a] && p.y0 < damage_[a + 3] && p.y1 > damage_[a + 1]))
                    continue;
                // Overlay pieces follow the world's pieces in the list, so the clip is widened
                // once per rectangle and needs no way back.
                if (p.screen && !overlays) {
                    overlays = true;
                    SDL_RenderSetClipRect(renderer_, &r);
                    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
                }
                // World pieces have no place in a rectangle outside the view. Without this line
                // they would be drawn there, as the clip is then the whole rectangle.
                if (!p.screen && !seen) continue;
                DrawQuads(p.texture, verts_.data() + p.first, p.count);
            }
            redrawn += static_cast<long>(r.w) * r.h;
        }
        SDL_RenderSetClipRect(renderer_, nullptr);
    }
    // Runs even when nothing was redrawn, so that the records match this frame's pieces. It relies
    // on the redraw flags and indices set above.
    Remember();
    return redrawn;
}

void RenderService::Render() {
    if (!renderer_) return;
    // At or after the requested frame, so a request for a frame already past is met by the next
    // call.
    const bool shot = screenshotPending_ && world_.time().frameCount >= screenshotFrame_;
    const uint64_t frame = world_.time().frameCount;
    // Left alone for a while (no touch, mouse or key), the window shows at most every other
    // frame: what moves by itself then (drifting clouds, breathing characters) is slow, and showing
    // a picture is the costliest part of a frame when the drawing is done in software. A touch
    // brings the full rate back at once.
    const bool idle = frame > lastInputFrame_ + kIdleFrames;
    // In an idle window odd frames are skipped, unless the picture must be redrawn or a screenshot
    // is due.
    if (visible_ && !(idle && !redraw_ && !shot && frame % 2 == 1)) {
        // Only when the picture changed.
        // The frame target keeps the picture: what changed is drawn into it, then it is shown.
        PrepareFrame();
        // Makes RedrawChanges draw everything, so its result is above zero and the window is
        // certain to be refreshed.
        if (redraw_) drawnValid_ = false;
        // With nothing redrawn, nothing is presented and the window keeps its last picture.
        if (RedrawChanges() > 0) {
            SDL_SetRenderTarget(renderer_, nullptr);
            SDL_RenderSetClipRect(renderer_, nullptr);
            // The whole frame is copied even after a small change, because SDL does not promise
            // what the window's buffer holds after it was presented.
            SDL_RenderCopy(renderer_, frame_, nullptr, nullptr);
            SDL_RenderPresent(renderer_);
            redraw_ = false;
            ++framesShown_;
        }
    } else if (!visible_ && (drawEveryFrame || shot)) {
        DrawFrame();
    }
    // Comes after the drawing, so the picture written contains this frame.
    if (shot) {
        screenshotPending_ = false;
        screenshotWritten_ = SaveScreenshot(screenshotFile_);
    }
    // Text that was not drawn for a while gives its texture back.
    const uint64_t now = world_.time().frameCount;
    if (now % 60 == 0)
        for (auto it = texts_.begin(); it != texts_.end();) {
            // Checked once in 60 frames. Text last used in frame 100 stays at frame 180 and is
            // freed at 240, since 220 is below 240.
            if (it->second.lastUsed + 120 < now) {
                if (it->second.texture) SDL_DestroyTexture(it->second.texture);
                it = texts_.erase(it);
                // Remembered pieces may still point at the freed texture, so the next frame is
                // drawn in full.
                ++textureEpoch_;
            } else {
                ++it;
            }
        }
}

// ---- Reading the frame --------------------------------------------------------------------------

Image RenderService::ReadPixels() const {
    Image img;
    if (!renderer_ || !frame_) return img;
    img.width = width_;
    img.height = height_;
    // Before the first drawing the image is opaque black. Without a renderer or a frame it is
    // empty instead.
    img.pixels.assign(static_cast<size_t>(width_) * height_, 0xff000000u);
    if (!frameDrawn_) return img;
    // Leaves the frame as the render target; the drawing methods choose their own target before
    // they draw.
    SDL_SetRenderTarget(renderer_, frame_);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, img.pixels.data(), width_ * 4);
    for (auto& p : img.pixels) p |= 0xff000000u;
    return img;
}

// Returns 0xRRGGBB without alpha. A point outside the frame, or a frame not yet drawn, gives 0,
// which looks the same as black.
uint32_t RenderService::ReadPixel(int x, int y) const {
    if (!renderer_ || !frame_ || !frameDrawn_ || x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    uint32_t p = 0;
    const SDL_Rect r{x, y, 1, 1};
    SDL_SetRenderTarget(renderer_, frame_);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_RenderReadPixels(renderer_, &r, SDL_PIXELFORMAT_ARGB8888, &p, 4);
    return p & 0xffffffu;
}

bool RenderService::SaveScreenshot(const std::filesystem::path& file) const {
    if (!renderer_) {
        Log::Error("Screenshot " + file.string() + " cannot be written: there is no renderer");
        return false;
    }
    const Image img = ReadPixels();
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, img.width, img.height, 32, SDL_PIXELFORMAT_RGB888);
    if (!s) {
        Log::Error("Screenshot " + file.string() + " cannot be written: " + SDL_GetError());
        return false;
    }
    // Copied row by row because SDL may pad the surface's rows, whereas the image has none.
    for (int y = 0; y < img.height; ++y)
        std::memcpy(static_cast<char*>(s->pixels) + static_cast<size_t>(y) * s->pitch,
                    img.pixels.data() + static_cast<size_t>(y) * img.width, static_cast<size_t>(img.width) * 4);
    const bool ok = IMG_SavePNG(s, file.string().c_str()) == 0;
    if (!ok) Log::Error("Screenshot " + file.string() + " cannot be written: " + IMG_GetError());
    SDL_FreeSurface(s);
    return ok;
}

// Holds one request at a time, so a new one replaces a request still waiting. The file is written
// by Render, and screenshotWritten_ stays false until that has succeeded.
void RenderService::RequestScreenshot(const std::filesystem::path& file, uint64_t frame) {
    screenshotFile_ = file;
    screenshotFrame_ = frame;
    screenshotPending_ = true;
    screenshotWritten_ = false;
}

// ---- Window -------------------------------------------------------------------------------------

bool RenderService::fullscreen() const {
    return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

// Only asks SDL for the change; the new size arrives as an event, and PumpEvents then calls
// OutputResized.
void RenderService::SetFullscreen(bool on) {
    if (!visible_) return;
    redraw_ = true;
    SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

// Returns false when the window should close, and also when there is no visible window. The queue
// is emptied either way, so listeners receive the events that follow a quit.
bool RenderService::PumpEvents() {
    if (!visible_) return false;
    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) open = false;
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) open = false;
        // Repeats are ignored, since holding the key down would switch back and forth.
        if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11 && !e.key.repeat) SetFullscreen(!fullscreen());
        // SDL numbers its event types in blocks: the first range covers keyboard and mouse, the
        // second touch.
        if ((e.type >= SDL_KEYDOWN && e.type <= SDL_MOUSEWHEEL) || (e.type >= SDL_FINGERDOWN && e.type <= SDL_FINGERMOTION))
            lastInputFrame_ = world_.time().frameCount;
        // The window's picture may be gone (uncovered, shown again): it is drawn anew.
        if (e.type == SDL_WINDOWEVENT && e.window.event != SDL_WINDOWEVENT_MOVED) redraw_ = true;
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            int w = 0, h = 0;
            SDL_GetRendererOutputSize(renderer_, &w, &h);
            // A zero size is ignored, because targets cannot be made for it; an unchanged size
            // needs no new ones.
            if (w > 0 && h > 0 && (w != width_ || h != height_)) {
                width_ = w;
                height_ = h;
                OutputResized();
            }
        }
        // Listeners come last, so that they already find the new output size on a resize.
        for (auto& l : listeners_) l(e);
    }
    return open;
}

// ---- For the executable -------------------------------------------------------------------------

int RunWindow(World& world, const WindowOptions& options, const std::function<void(RenderService&)>& onOpen,
              const std::function<void()>& beforeFrame) {
    RenderOptions o;
    o.window = true;
    o.width = options.width;
    o.height = options.height;
    o.fullscreen = options.fullscreen;
    o.vsync = options.vsync;
    o.title = options.title;
    RenderService* r = nullptr;
    try {
        // The world owns the service, so this pointer is valid for as long as the world keeps it.
        r = &RenderService::Attach(world, o);
    } catch (const NoDisplayError& e) {
        const char* display = std::getenv("DISPLAY");
        std::fprintf(stderr, "toytown: the display %s cannot be opened (%s).\n", display && *display ? display : "",
                     e.what());
        return kNoDisplayStatus;
    } catch (const RenderError& e) {
        std::fprintf(stderr, "toytown: cannot open the game window: %s.\nRun it with --headless on a machine without a display.\n",
                     e.what());
        return 1;
    }
    if (onOpen) onOpen(*r);
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    while (r->PumpEvents()) {
        const auto now = Clock::now();
        // A long pause is not caught up: after three seconds the world still steps by 0.1, which
        // keeps one step from becoming huge.
        const float dt = std::clamp(std::chrono::duration<float>(now - last).count(), 0.0f, 0.1f);
        last = now;
        if (beforeFrame) beforeFrame();
        world.Step(dt);
        // No faster than the screen's frame rate: a frame that showed nothing new, or a display
        // without a vertical sync to wait for, would otherwise spin.
        const int rate = std::max(1, Screen::Current().targetFrameRate);
        const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate));
        const auto spent = Clock::now() - now;
        // Cut to whole milliseconds: at 60 frames a second the period is 16.67 ms, so after 10 ms
        // of work the wait is 6 ms, not 6.67.
        if (spent < period) SDL_Delay(static_cast<Uint32>(std::chrono::duration_cast<std::chrono::milliseconds>(period - spent).count()));
    }
    // Closes the window now, although the world still owns the service and destroys it later.
    r->Shutdown();
    return 0;
}

// Leaves the window option at its default, so drawing goes to a hidden target, whose picture
// ReadPixels and SaveScreenshot can fetch.
RenderService& AddHeadlessRenderer(World& world, int width, int height) {
    RenderOptions o;
    o.width = width;
    o.height = height;
    return RenderService::Attach(world, o);
}

}  // namespace Zelvo::Platform
