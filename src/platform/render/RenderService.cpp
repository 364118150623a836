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

constexpr int kMaxTilesPerSprite = 65536;
constexpr float kDesignHeight = 1536.0f;
// Draw sources' batches sort after every renderer of equal layer, order and depth.
constexpr uint64_t kSourceSequence = uint64_t{1} << 62;
constexpr int kSoftDotPixels = 64;

SDL_Color ToSdl(const Color& c) {
    auto ch = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return SDL_Color{ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}

// The 2D part of a transform's matrix.
struct Affine {
    float a, b, c, d, tx, ty;  // world = (a x + c y + tx, b x + d y + ty)
    explicit Affine(const Mat4& m)
        : a(m[0][0]), b(m[0][1]), c(m[1][0]), d(m[1][1]), tx(m[3][0]), ty(m[3][1]) {}
    // A plain move to (x, y).
    Affine(float x, float y) : a(1), b(0), c(0), d(1), tx(x), ty(y) {}
};

// Keeps colour; multiplies the target's alpha by the mask's alpha (inside) or its complement.
const SDL_BlendMode kKeepInside = SDL_ComposeCustomBlendMode(
    SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD,
    SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
const SDL_BlendMode kKeepOutside = SDL_ComposeCustomBlendMode(
    SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD,
    SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);

SDL_Texture* TextureFromImage(SDL_Renderer* r, const Image& img) {
    SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, img.width, img.height);
    if (!t) {
        Log::Error(std::string("A sprite texture cannot be made: ") + SDL_GetError());
        return nullptr;
    }
    SDL_UpdateTexture(t, nullptr, img.pixels.data(), img.width * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return t;
}

}  // namespace

struct RenderService::View {
    float cx = 0, cy = 0;  // camera position in the world
    float ppu = 100;       // target pixels per world unit
    float ox = 0, oy = 0;  // where the camera's position lands in target pixels (y down)
    SDL_Rect clip{0, 0, 0, 0};
    SDL_FPoint ToPixel(float wx, float wy) const { return {ox + (wx - cx) * ppu, oy - (wy - cy) * ppu}; }
};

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
    const float xs[4] = {x0, x1, x0, x1}, ys[4] = {y0, y0, y1, y1};
    const float us[4] = {u0, u1, u0, u1}, vs[4] = {vBottom, vBottom, vTop, vTop};
    SDL_Vertex q[4];
    float minX = 1e30f, maxX = -1e30f, minY = 1e30f, maxY = -1e30f;
    for (int i = 0; i < 4; ++i) {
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
    out.insert(out.end(), q, q + 4);
}

}  // namespace

namespace {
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
    const bool software = o.forceSoftware || (envRenderer && std::string(envRenderer) == "software");
    if (o.window) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            throw RenderError(std::string("no display can be used (") + SDL_GetError() + ")");
        videoInit_ = true;
        Uint32 flags = SDL_WINDOW_RESIZABLE | (o.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width,
                                   o.height, flags);
        if (!window_) throw RenderError(std::string("no window can be opened (") + SDL_GetError() + ")");
        const Uint32 common = SDL_RENDERER_TARGETTEXTURE | (o.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
        if (!software) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | common);
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE | common);
        if (!renderer_) throw RenderError(std::string("no renderer can be made (") + SDL_GetError() + ")");
        visible_ = true;
        SDL_GetRendererOutputSize(renderer_, &width_, &height_);
    } else {
        width_ = std::max(1, o.width);
        height_ = std::max(1, o.height);
        if (!software) {
            if (!std::getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
                videoInit_ = true;
                window_ = SDL_CreateWindow(o.title.c_str(), 0, 0, width_, height_, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
                if (window_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
            }
            if (!renderer_) {
                Log::Warning(std::string("No accelerated headless renderer (") + SDL_GetError() +
                             "); drawing with the software renderer");
                if (window_) SDL_DestroyWindow(window_);
                window_ = nullptr;
            }
        }
        if (!renderer_) {
            SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ARGB8888);
            if (!surface) throw RenderError(std::string("no drawing surface can be made (") + SDL_GetError() + ")");
            surface_ = surface;
            renderer_ = SDL_CreateSoftwareRenderer(surface);
            if (!renderer_) throw RenderError(std::string("no software renderer can be made (") + SDL_GetError() + ")");
        }
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_, &info);
    rendererName_ = info.name ? info.name : "";
    accelerated_ = (info.flags & SDL_RENDERER_ACCELERATED) != 0 && rendererName_ != "software";
    if (TTF_Init() == 0) ttfInit_ = true;
    else Log::Error(std::string("Text cannot be drawn: ") + TTF_GetError());
    fontFile_[0] = FindDejaVuFont(false);
    fontFile_[1] = FindDejaVuFont(true);
    OutputResized();
}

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
    for (SDL_Texture** t : {&frame_, &scratch_, &maskTex_, &upload_}) {
        if (*t) SDL_DestroyTexture(*t);
        *t = nullptr;
    }
}

void RenderService::MakeTargets() {
    FreeTargets();
    frame_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET, width_, height_);
    scratch_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width_, height_);
    maskTex_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width_, height_);
    if (!frame_ || !scratch_ || !maskTex_)
        throw RenderError(std::string("the drawing targets cannot be made (") + SDL_GetError() + ")");
    customBlend_ = SDL_SetTextureBlendMode(maskTex_, kKeepInside) == 0;
    if (!customBlend_) {
        upload_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width_, height_);
        SDL_SetTextureBlendMode(upload_, SDL_BLENDMODE_BLEND);
    }
    SDL_SetTextureBlendMode(maskTex_, SDL_BLENDMODE_BLEND);
    SDL_SetTextureBlendMode(scratch_, SDL_BLENDMODE_BLEND);
    frameDrawn_ = false;
}

void RenderService::DropCaches() {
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
    if (std::abs(scale - rasterScale_) > 0.01f * rasterScale_) DropCaches();
    rasterScale_ = scale;
    MakeTargets();
}

// ---- Textures -----------------------------------------------------------------------------------

RenderService::SpriteTexture& RenderService::TextureFor(const SpritePtr& sprite) {
    SpriteTexture& t = sprites_[sprite.get()];
    if (!t.sprite) {
        t.sprite = sprite;
        t.texture = TextureFromImage(renderer_, sprite->Rasterise(rasterScale_));
    }
    return t;
}

SDL_Texture* RenderService::MaskTextureFor(const SpritePtr& sprite, float cutoff) {
    SpriteTexture& t = TextureFor(sprite);
    if (!t.mask || t.maskCutoff != cutoff) {
        if (t.mask) SDL_DestroyTexture(t.mask);
        Image img = sprite->Rasterise(rasterScale_);
        const uint32_t limit = static_cast<uint32_t>(std::clamp(cutoff, 0.0f, 1.0f) * 255.0f);
        for (auto& p : img.pixels) p = (p >> 24) > limit ? 0xffffffffu : 0u;
        t.mask = TextureFromImage(renderer_, img);
        t.maskCutoff = cutoff;
    }
    return t.mask;
}

TTF_Font* RenderService::FontFor(int pixelSize, bool bold) {
    const int key = pixelSize * 2 + (bold ? 1 : 0);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    const std::string& file = fontFile_[bold ? 1 : 0];
    TTF_Font* font = (ttfInit_ && !file.empty()) ? TTF_OpenFont(file.c_str(), pixelSize) : nullptr;
    if (!font && !fontMissingLogged_) {
        fontMissingLogged_ = true;
        Log::Error("Text cannot be drawn: the DejaVu Sans font is not found (install fonts-dejavu-core)" +
                   (file.empty() ? std::string() : ": " + std::string(TTF_GetError())));
    }
    fonts_[key] = font;
    return font;
}

RenderService::TextTexture* RenderService::TextTextureFor(const std::string& text, int pixelSize, bool bold) {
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
        it = texts_.emplace(key, t).first;
    }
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
            const float r = std::hypot(x + 0.5f - half, y + 0.5f - half) / half;
            const float t = std::clamp((r - 0.5f) / 0.5f, 0.0f, 1.0f);
            const float alpha = 1.0f - t * t * (3.0f - 2.0f * t);
            const auto a = static_cast<uint32_t>(std::lround(alpha * 255.0f));
            img.pixels[static_cast<size_t>(y) * kSoftDotPixels + x] = (a << 24) | 0x00ffffffu;
        }
    softDot_ = TextureFromImage(renderer_, img);
    return softDot_;
}

// ---- Drawing ------------------------------------------------------------------------------------

bool RenderService::Emit(const Item& item, const View& v, std::vector<SDL_Vertex>& out, SDL_Texture*& texture) {
    if (item.batch >= 0) {
        const DrawBatch& b = draws_.batches[static_cast<size_t>(item.batch)];
        float aspect = 1.0f;  // width over height of each quad
        if (b.sprite.empty()) {
            texture = SoftDotTexture();
        } else {
            const SpritePtr s = SpriteLibrary::Of(world_).Get(b.sprite);
            texture = TextureFor(s).texture;
            if (s->pixelSize().y > 0.0f) aspect = s->pixelSize().x / s->pixelSize().y;
        }
        if (!texture) return false;
        const size_t end = std::min(b.first + b.count, draws_.quads.size());
        for (size_t i = b.first; i < end; ++i) {
            const DrawQuad& q = draws_.quads[i];
            if (!(q.size > 0.0f)) continue;
            const float hy = q.size * 0.5f, hx = hy * aspect;
            PushQuad(out, Affine(q.centre.x, q.centre.y), v, ToSdl(q.color), -hx, -hy, hx, hy, 0, 1, 0, 1, 1, 1);
        }
        return true;
    }
    if (const SpriteRenderer* r = item.sprite) {
        const Sprite& s = *r->sprite;
        texture = TextureFor(r->sprite.sprite).texture;
        if (!texture) return false;
        const Affine m(r->transform().localToWorld());
        const SDL_Color col = ToSdl(r->color);
        const float fx = r->flipX ? -1.0f : 1.0f, fy = r->flipY ? -1.0f : 1.0f;
        const Vec2 tile = s.size();
        if (r->drawMode == ESpriteDrawMode::Simple) {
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
        const double nx = std::ceil(size.x / tile.x - 1e-4), ny = std::ceil(size.y / tile.y - 1e-4);
        if (nx * ny > kMaxTilesPerSprite) {
            Log::Warning("Tiled sprite on " + r->sceneObject().Path() + " needs too many tiles; drawn stretched");
            PushQuad(out, m, v, col, min.x, min.y, max.x, max.y, 0, 1, 0, 1, fx, fy);
            return true;
        }
        for (int iy = 0; iy < static_cast<int>(ny); ++iy) {
            const float y0 = min.y + iy * tile.y, y1 = std::min(y0 + tile.y, max.y);
            for (int ix = 0; ix < static_cast<int>(nx); ++ix) {
                const float x0 = min.x + ix * tile.x, x1 = std::min(x0 + tile.x, max.x);
                PushQuad(out, m, v, col, x0, y0, x1, y1, 0, (x1 - x0) / tile.x, 1 - (y1 - y0) / tile.y, 1, fx, fy);
            }
        }
        return true;
    }
    if (const TextLabel* t = item.text) {
        const int px = std::clamp(static_cast<int>(std::lround(t->fontSize * v.ppu)), 2, 1024);
        TextTexture* tt = TextTextureFor(t->text, px, t->bold);
        if (!tt) return false;
        texture = tt->texture;
        const Vec2 size(tt->w / v.ppu, tt->h / v.ppu);
        const Vec2 min = -t->pivot * size;
        const Affine m(t->transform().localToWorld());
        PushQuad(out, m, v, ToSdl(t->color), min.x, min.y, min.x + size.x, min.y + size.y, 0, 1, 0, 1, 1, 1);
        return true;
    }
    return false;
}

void RenderService::Flush(SDL_Texture* texture) {
    const int quads = static_cast<int>(batch_.size() / 4);
    if (quads == 0) return;
    if (static_cast<int>(quadIndices_.size()) < quads * 6) {
        const int from = static_cast<int>(quadIndices_.size()) / 6;
        for (int q = from; q < quads * 2; ++q)
            for (int i : {0, 1, 2, 2, 1, 3}) quadIndices_.push_back(q * 4 + i);
    }
    if (SDL_RenderGeometry(renderer_, texture, batch_.data(), static_cast<int>(batch_.size()), quadIndices_.data(),
                           quads * 6) != 0 &&
        !drawErrorLogged_) {
        drawErrorLogged_ = true;
        Log::Error(std::string("Sprites cannot be drawn: ") + SDL_GetError());
    }
    ++drawCalls_;
    quads_ += quads;
    batch_.clear();
}

void RenderService::BuildMask(const View& v) {
    SDL_SetRenderTarget(renderer_, maskTex_);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
    SDL_RenderSetClipRect(renderer_, &v.clip);
    for (auto& h : RenderRegistry::Of(world_).masks) {
        SpriteMask* mask = h.Get();
        if (!mask || !mask->isActiveAndEnabled() || !mask->sprite) continue;
        SDL_Texture* tex = MaskTextureFor(mask->sprite.sprite, mask->alphaCutoff);
        if (!tex) continue;
        const Sprite& s = *mask->sprite;
        const Vec2 min = -s.pivot() * s.size();
        PushQuad(batch_, Affine(mask->transform().localToWorld()), v, SDL_Color{255, 255, 255, 255}, min.x, min.y,
                 min.x + s.size().x, min.y + s.size().y, 0, 1, 0, 1, 1, 1);
        Flush(tex);
    }
    if (!customBlend_) {
        std::vector<uint32_t> px(static_cast<size_t>(width_) * height_);
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), width_ * 4);
        maskCoverage_.resize(px.size());
        for (size_t i = 0; i < px.size(); ++i) maskCoverage_[i] = static_cast<uint8_t>(px[i] >> 24);
    }
    SDL_SetRenderTarget(renderer_, frame_);
    SDL_RenderSetClipRect(renderer_, &v.clip);
}

void RenderService::DrawMasked(const Item& item, const View& v) {
    maskedVerts_.clear();
    SDL_Texture* tex = nullptr;
    if (!Emit(item, v, maskedVerts_, tex) || maskedVerts_.empty()) return;
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    for (const auto& p : maskedVerts_) {
        minX = std::min(minX, p.position.x);
        maxX = std::max(maxX, p.position.x);
        minY = std::min(minY, p.position.y);
        maxY = std::max(maxY, p.position.y);
    }
    SDL_Rect box{static_cast<int>(std::floor(minX)) - 1, static_cast<int>(std::floor(minY)) - 1, 0, 0};
    box.w = static_cast<int>(std::ceil(maxX)) + 1 - box.x;
    box.h = static_cast<int>(std::ceil(maxY)) + 1 - box.y;
    SDL_Rect r;
    if (!SDL_IntersectRect(&box, &v.clip, &r)) return;
    const bool inside = item.mask == ESpriteMaskInteraction::VisibleInsideMask;

    // The sprite alone, straight alpha, into the scratch target.
    SDL_SetRenderTarget(renderer_, scratch_);
    SDL_RenderSetClipRect(renderer_, &r);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderFillRect(renderer_, &r);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
    std::swap(batch_, maskedVerts_);
    Flush(tex);
    std::swap(batch_, maskedVerts_);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);

    if (customBlend_) {
        SDL_SetTextureBlendMode(maskTex_, inside ? kKeepInside : kKeepOutside);
        SDL_RenderCopy(renderer_, maskTex_, &r, &r);
        SDL_SetTextureBlendMode(maskTex_, SDL_BLENDMODE_BLEND);
        SDL_SetRenderTarget(renderer_, frame_);
        SDL_RenderSetClipRect(renderer_, &v.clip);
        SDL_RenderCopy(renderer_, scratch_, &r, &r);
    } else {
        std::vector<uint32_t> px(static_cast<size_t>(r.w) * r.h);
        SDL_RenderReadPixels(renderer_, &r, SDL_PIXELFORMAT_ARGB8888, px.data(), r.w * 4);
        for (int y = 0; y < r.h; ++y)
            for (int x = 0; x < r.w; ++x) {
                uint32_t& p = px[static_cast<size_t>(y) * r.w + x];
                uint32_t cover = maskCoverage_[static_cast<size_t>(r.y + y) * width_ + (r.x + x)];
                if (!inside) cover = 255 - cover;
                const uint32_t a = ((p >> 24) * cover + 127) / 255;
                p = (a << 24) | (p & 0x00ffffffu);
            }
        SDL_UpdateTexture(upload_, &r, px.data(), r.w * 4);
        SDL_SetRenderTarget(renderer_, frame_);
        SDL_RenderSetClipRect(renderer_, &v.clip);
        SDL_RenderCopy(renderer_, upload_, &r, &r);
    }
    drawCalls_ += 2;
}

void RenderService::DrawFrame() {
    if (!renderer_) return;
    drawCalls_ = quads_ = 0;
    SDL_SetRenderTarget(renderer_, frame_);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    frameDrawn_ = true;
    Camera* cam = Camera::Main();
    if (!cam) return;

    const Vec4 rect = cam->pixelRect();
    View v;
    v.clip = SDL_Rect{static_cast<int>(std::lround(rect.x)), static_cast<int>(std::lround(height_ - rect.y - rect.w)),
                      static_cast<int>(std::lround(rect.z)), static_cast<int>(std::lround(rect.w))};
    SDL_Rect whole{0, 0, width_, height_};
    if (!SDL_IntersectRect(&v.clip, &whole, &v.clip) || cam->orthographicSize <= 0) return;
    const Vec3 p = cam->transform().position();
    v.cx = p.x;
    v.cy = p.y;
    v.ppu = rect.w / (2.0f * cam->orthographicSize);
    v.ox = rect.x + rect.z * 0.5f;
    v.oy = height_ - (rect.y + rect.w * 0.5f);
    const SDL_Color bg = ToSdl(cam->backgroundColor);
    SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, 255);
    SDL_RenderFillRect(renderer_, &v.clip);
    SDL_RenderSetClipRect(renderer_, &v.clip);

    // What to draw, in sorting order.
    RenderRegistry& reg = RenderRegistry::Of(world_);
    items_.clear();
    bool anyMasked = false;
    // The camera's view in the world: sprites wholly outside it are not drawn, so a long street
    // costs only what is on screen.
    const float viewHalfW = rect.z * 0.5f / v.ppu, viewHalfH = cam->orthographicSize;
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
    for (DrawSource* source : world_.ServicesWith<DrawSource>()) source->CollectDraws(draws_);
    for (size_t i = 0; i < draws_.batches.size(); ++i) {
        const DrawBatch& b = draws_.batches[i];
        if (b.count == 0) continue;
        Item item;
        item.batch = static_cast<int>(i);
        item.key = DrawKeyOf(world_, b, kSourceSequence + i);
        items_.push_back(item);
    }
    std::sort(items_.begin(), items_.end(), ItemBefore);

    bool anyMask = false;
    for (auto& h : reg.masks)
        if (h && h->isActiveAndEnabled() && h->sprite) anyMask = true;
    if (anyMasked && anyMask) BuildMask(v);

    batch_.clear();
    SDL_Texture* current = nullptr;
    for (const Item& item : items_) {
        if (item.mask != ESpriteMaskInteraction::None && anyMask) {
            Flush(current);
            DrawMasked(item, v);
            continue;
        }
        // With no mask anywhere, nothing is inside a mask and everything is outside.
        if (item.mask == ESpriteMaskInteraction::VisibleInsideMask) continue;
        SDL_Texture* tex = nullptr;
        const size_t before = batch_.size();
        if (!Emit(item, v, batch_, tex)) {
            batch_.resize(before);
            continue;
        }
        if (tex != current) {
            // The quads just added wait while the earlier ones are drawn with their texture.
            if (before > 0) {
                std::vector<SDL_Vertex> added(batch_.begin() + before, batch_.end());
                batch_.resize(before);
                Flush(current);
                batch_ = std::move(added);
            }
            current = tex;
        }
    }
    Flush(current);
    DrawOverlays();
}

void RenderService::DrawOverlays() {
    overlay_.clear();
    for (OverlaySource* source : world_.ServicesWith<OverlaySource>()) source->CollectOverlay(overlay_, width_, height_);
    if (overlay_.empty()) return;
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);  // plain-colour items blend too
    batch_.clear();
    SDL_Texture* current = nullptr;
    for (const OverlayItem& item : overlay_) {
        SDL_Texture* tex = nullptr;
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
        if (tex != current) {
            Flush(current);
            current = tex;
        }
        const SDL_Color col = ToSdl(item.color);
        const Vec2 o = item.origin, x = item.axisX * w, y = item.axisY * h;
        // Bottom left, bottom right, top left, top right: the order of the quad indices.
        const Vec2 corners[4] = {o + y, o + x + y, o, o + x};
        const float us[4] = {0, 1, 0, 1}, vs[4] = {1, 1, 0, 0};
        for (int i = 0; i < 4; ++i)
            batch_.push_back(SDL_Vertex{SDL_FPoint{corners[i].x, corners[i].y}, col, SDL_FPoint{us[i], vs[i]}});
    }
    Flush(current);
}

void RenderService::Render() {
    if (!renderer_) return;
    const bool shot = screenshotPending_ && world_.time().frameCount >= screenshotFrame_;
    if (visible_ || drawEveryFrame || shot) DrawFrame();
    if (shot) {
        screenshotPending_ = false;
        screenshotWritten_ = SaveScreenshot(screenshotFile_);
    }
    if (visible_) {
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_RenderCopy(renderer_, frame_, nullptr, nullptr);
        SDL_RenderPresent(renderer_);
    }
    // Text that was not drawn for a while gives its texture back.
    const uint64_t now = world_.time().frameCount;
    if (now % 60 == 0)
        for (auto it = texts_.begin(); it != texts_.end();) {
            if (it->second.lastUsed + 120 < now) {
                if (it->second.texture) SDL_DestroyTexture(it->second.texture);
                it = texts_.erase(it);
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
    img.pixels.assign(static_cast<size_t>(width_) * height_, 0xff000000u);
    if (!frameDrawn_) return img;
    SDL_SetRenderTarget(renderer_, frame_);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, img.pixels.data(), width_ * 4);
    for (auto& p : img.pixels) p |= 0xff000000u;
    return img;
}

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
    for (int y = 0; y < img.height; ++y)
        std::memcpy(static_cast<char*>(s->pixels) + static_cast<size_t>(y) * s->pitch,
                    img.pixels.data() + static_cast<size_t>(y) * img.width, static_cast<size_t>(img.width) * 4);
    const bool ok = IMG_SavePNG(s, file.string().c_str()) == 0;
    if (!ok) Log::Error("Screenshot " + file.string() + " cannot be written: " + IMG_GetError());
    SDL_FreeSurface(s);
    return ok;
}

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

void RenderService::SetFullscreen(bool on) {
    if (!visible_) return;
    SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

bool RenderService::PumpEvents() {
    if (!visible_) return false;
    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) open = false;
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) open = false;
        if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11 && !e.key.repeat) SetFullscreen(!fullscreen());
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            int w = 0, h = 0;
            SDL_GetRendererOutputSize(renderer_, &w, &h);
            if (w > 0 && h > 0 && (w != width_ || h != height_)) {
                width_ = w;
                height_ = h;
                OutputResized();
            }
        }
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
        r = &RenderService::Attach(world, o);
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
        const float dt = std::clamp(std::chrono::duration<float>(now - last).count(), 0.0f, 0.1f);
        last = now;
        if (beforeFrame) beforeFrame();
        world.Step(dt);
    }
    r->Shutdown();
    return 0;
}

RenderService& AddHeadlessRenderer(World& world, int width, int height) {
    RenderOptions o;
    o.width = width;
    o.height = height;
    return RenderService::Attach(world, o);
}

}  // namespace Zelvo::Platform
