#pragma once
// The renderer: draws what the main camera sees with SDL2's accelerated renderer, in a window or
// headless, and writes screenshots.
//
// Headless, it asks SDL for its "offscreen" video driver (OpenGL through Mesa, no display) unless
// SDL_VIDEODRIVER says otherwise; when no accelerated renderer can be had it falls back to SDL's
// software renderer on a plain surface, which needs no video driver at all. Every frame is drawn
// into an XRGB target texture of the output's size; a window shows that target.
//
// Besides the sprite renderers and text labels it draws the batches of the world's draw sources
// (DrawSource.h; the particle service is one), and then, over everything, the screen-space items
// of the overlay sources (Overlay.h; the interface layer is one).
//
// Game code never sees this class: it is for the executable, the tests and platform code (the
// input source listens to the window's events through AddEventListener).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/World.h"
#include "platform/render/DrawSource.h"
#include "platform/render/Overlay.h"
#include "platform/render/Sprite.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;
struct SDL_Vertex;
typedef struct _TTF_Font TTF_Font;

namespace Zelvo::Platform {

class SpriteRenderer;
class TextLabel;
class Camera;

// No renderer could be made (no display for a window, or SDL failed).
class RenderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Window mode found no display to show a window on (none can be reached, or SDL could only fall
// back to a driver without a screen).
class NoDisplayError : public RenderError {
public:
    using RenderError::RenderError;
};

struct RenderOptions {
    int width = 2048;   // headless target, or the window's first size
    int height = 1536;
    bool window = false;      // a visible window; otherwise headless
    bool fullscreen = false;  // window only (desktop full screen)
    bool vsync = true;        // window only
    bool forceSoftware = false;  // skip the accelerated renderer (also: TOYTOWN_RENDERER=software)
    std::string title = "Toy Town";
};

class RenderService : public WorldService {
public:
    // Makes the renderer and adds it to the world as a service; throws RenderError when no
    // renderer can be made (a window without a display).
    static RenderService& Attach(World& world, const RenderOptions& options);
    ~RenderService() override;

    // ---- The frame
    // Window: shows every frame that differs from the one on screen, at the window's own size,
    // redrawing only the parts that changed (DrawChanges); a frame like the last (same quads,
    // textures and colours, nothing moved by a quarter of a pixel or more) costs no drawing.
    // Headless: draws only when drawEveryFrame is set or a screenshot was asked for at this frame.
    void Render() override;
    // Draws what the main camera sees into the frame target now.
    void DrawFrame();
    // The same, redrawing in the frame target only the parts of the picture that changed since it
    // was last drawn there (the whole of it when much changed, when masks are in use, or when
    // textures came or went); a thing that moved by less than a quarter of a pixel since it was
    // drawn counts as unchanged until its steps add up. Returns how many pixels were redrawn.
    // The window draws this way.
    long DrawChanges();
    bool drawEveryFrame = false;

    // ---- Reading the frame
    // The last drawn frame (alpha always 255).
    Image ReadPixels() const;
    // One pixel of the last drawn frame (0xRRGGBB), from the top left. Reading waits until the
    // frame is really drawn.
    uint32_t ReadPixel(int x, int y) const;
    // Writes the last drawn frame as a PNG; false (and an error logged naming the file) on failure.
    bool SaveScreenshot(const std::filesystem::path& file) const;
    // Draws and writes a screenshot at the end of world frame `frame` (the world's frame count).
    void RequestScreenshot(const std::filesystem::path& file, uint64_t frame);
    // True once the requested screenshot was written.
    bool ScreenshotWritten() const { return screenshotWritten_; }

    // ---- Facts
    int width() const { return width_; }
    int height() const { return height_; }
    bool accelerated() const { return accelerated_; }
    const std::string& rendererName() const { return rendererName_; }
    bool isWindow() const { return visible_; }
    // Sprites are rasterised at this multiple of their design size (output height / 1536).
    float rasterScale() const { return rasterScale_; }
    // Of the last drawn frame.
    int drawCalls() const { return drawCalls_; }
    int quadsDrawn() const { return quads_; }
    // Window: how many frames were drawn and shown (frames like the one on screen are not).
    uint64_t framesShown() const { return framesShown_; }

    // ---- Window mode
    // Every SDL event the window receives goes to these listeners (the input source joins here).
    using EventListener = std::function<void(const SDL_Event&)>;
    void AddEventListener(EventListener listener) { listeners_.push_back(std::move(listener)); }
    // Handles pending window events (closing, resizing, F11) and passes every event on to the
    // listeners. False once the window was asked to close.
    bool PumpEvents();
    void SetFullscreen(bool on);
    bool fullscreen() const;
    // Closes the window and frees the renderer; later frames draw nothing.
    void Shutdown();

    // Internal to the drawing code.
    struct Item;
    struct View;

private:
    struct SpriteTexture {
        SpritePtr sprite;
        SDL_Texture* texture = nullptr;
        SDL_Texture* mask = nullptr;
        float maskCutoff = -1.0f;
    };
    struct TextTexture {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        uint64_t lastUsed = 0;
    };

    RenderService(World& world, const RenderOptions& options);
    void Open(const RenderOptions& options);
    void MakeTargets();
    void FreeTargets();
    void DropCaches();
    void OutputResized();
    SpriteTexture& TextureFor(const SpritePtr& sprite);
    SDL_Texture* MaskTextureFor(const SpritePtr& sprite, float cutoff);
    TextTexture* TextTextureFor(const std::string& text, int pixelSize, bool bold);
    SDL_Texture* SoftDotTexture();
    TTF_Font* FontFor(int pixelSize, bool bold);
    // One run of quads with one texture in this frame's vertex list; masked runs are drawn
    // through the mask targets.
    struct Command {
        SDL_Texture* texture = nullptr;
        size_t first = 0, count = 0;
        int masked = 0;  // 0 plain, 1 visible inside the masks, 2 visible outside
    };
    // One drawn thing of the frame (a renderer, a text, a draw source's batch): its quads, where
    // they fall, and what it follows in the drawing order.
    struct Piece {
        uintptr_t key = 0;
        uintptr_t after = 0;  // the key of the piece drawn before it
        bool screen = false;  // an overlay item: drawn over everything, not clipped to the view
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // the pixels it may touch, clipped to the view
        size_t first = 0, count = 0;
        SDL_Texture* texture = nullptr;
        int drawn = -1;       // its entry in drawn_, or -1 when it is new
        bool redraw = false;  // drawn again this time
    };
    // A piece as the frame target shows it (its vertices in drawnVerts_).
    struct Drawn {
        uintptr_t key = 0;
        uintptr_t after = 0;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        size_t first = 0, count = 0;
        SDL_Texture* texture = nullptr;
        bool operator<(const Drawn& o) const { return key < o.key; }
    };
    // What the camera sees, as commands over one vertex list (no drawing yet).
    void PrepareFrame();
    // Keeps what the frame target now shows, for the next DrawChanges.
    void Remember();
    // DrawChanges for a prepared frame.
    long RedrawChanges();
    uint64_t SceneDigest() const;  // the view, the background and the size
    // Draws the prepared frame into `target` (null: the window).
    void IssueFrame(SDL_Texture* target);
    void BuildMask(const View& view, SDL_Texture* target);
    void DrawMasked(const Command& command, const View& view, SDL_Texture* target);
    bool Emit(const Item& item, const View& view, std::vector<SDL_Vertex>& out, SDL_Texture*& texture);
    void DrawQuads(SDL_Texture* texture, const SDL_Vertex* vertices, size_t count);

    World& world_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    void* surface_ = nullptr;  // the software fallback's SDL_Surface
    bool videoInit_ = false;
    bool visible_ = false;
    bool ttfInit_ = false;
    bool accelerated_ = false;
    bool customBlend_ = true;  // false: masks are applied on the CPU
    std::string rendererName_;
    int width_ = 0, height_ = 0;
    float rasterScale_ = 1.0f;
    SDL_Texture* frame_ = nullptr;    // XRGB, what the camera sees
    SDL_Texture* scratch_ = nullptr;  // ARGB, one masked sprite at a time
    SDL_Texture* maskTex_ = nullptr;  // ARGB, union of the masks' shapes in alpha
    SDL_Texture* upload_ = nullptr;   // ARGB streaming, the CPU mask path
    std::vector<uint8_t> maskCoverage_;  // CPU mask path
    bool frameDrawn_ = false;

    std::unordered_map<const Sprite*, SpriteTexture> sprites_;
    std::unordered_map<std::string, TextTexture> texts_;
    std::unordered_map<int, TTF_Font*> fonts_;
    std::string fontFile_[2];
    bool fontMissingLogged_ = false;
    bool drawErrorLogged_ = false;

    SDL_Texture* softDot_ = nullptr;  // white, alpha falling off radially; made on first use

    DrawList draws_;  // this frame's batches from the draw sources
    std::vector<OverlayItem> overlay_;  // this frame's screen-space items
    size_t overlayFirst_ = 0;           // the first of commands_ that draws them
    std::vector<Item> items_;
    std::vector<SDL_Vertex> verts_;  // this frame's quads, four vertices each
    std::vector<Command> commands_, maskCommands_;
    std::unique_ptr<View> view_;     // of the prepared frame; null: no camera to draw from
    uint32_t background_ = 0;    // the camera's background, 0xRRGGBB
    bool buildMask_ = false;
    std::vector<int> quadIndices_;
    int drawCalls_ = 0, quads_ = 0;
    uint64_t textureEpoch_ = 0;  // counts textures made and freed (a digest covers them)
    std::vector<Piece> pieces_;
    std::vector<Drawn> drawn_, nextDrawn_;  // what the frame target shows, by key
    std::vector<SDL_Vertex> drawnVerts_, nextDrawnVerts_;
    bool drawnValid_ = false;
    uint64_t drawnEpoch_ = 0, drawnScene_ = 0;  // textures and view/background it was drawn with
    std::vector<uint8_t> matched_;
    std::vector<Piece*> slightScratch_;
    std::vector<int> damage_;         // rectangles to redraw, four numbers each
    bool redraw_ = true;         // the window must be drawn whatever the digest (exposed, resized)
    uint64_t framesShown_ = 0;
    uint64_t lastInputFrame_ = 0;  // the frame of the last touch, mouse or key event

    std::filesystem::path screenshotFile_;
    uint64_t screenshotFrame_ = 0;
    bool screenshotPending_ = false;
    bool screenshotWritten_ = false;
    std::vector<EventListener> listeners_;
};

// ---- For the executable -------------------------------------------------------------------------

struct WindowOptions {
    int width = 1024;
    int height = 768;
    bool fullscreen = false;
    bool vsync = true;
    std::string title = "Toy Town";
};

// What RunWindow returns when there is no display: the caller runs headless instead.
inline constexpr int kNoDisplayStatus = 3;

// Opens the window on `world` and runs frames on the real clock (each frame at most 0.1 s) until
// the window is closed. `onOpen` runs once the renderer exists (to add event listeners). Returns
// the process exit code: 0; kNoDisplayStatus when no display can be opened (the message saying
// so is written to standard error); or 1 when no window can be opened on it (the message points
// at --headless).
// `beforeFrame` runs before each frame, after the window's events were handled.
int RunWindow(World& world, const WindowOptions& options,
              const std::function<void(RenderService&)>& onOpen = {},
              const std::function<void()>& beforeFrame = {});

// Adds a headless renderer (2048 x 1536 unless told otherwise) to `world`.
RenderService& AddHeadlessRenderer(World& world, int width = 2048, int height = 1536);

}  // namespace Zelvo::Platform
