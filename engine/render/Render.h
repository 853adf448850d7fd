// Render.h — the SDL2 drawing layer: atlases and sprites, the 2D camera, per-frame sprite and text
// submissions with material effects, and frame capture (pixels, PNG).
//
// Contract:
//   - This module knows nothing of game objects. Each frame the caller submits plain value records
//     (SpriteDraw, TextDraw) between BeginFrame() and EndFrame(); EndFrame() sorts them by
//     (sortingLayer, sortingOrder, sequence, submission order), draws and, in a window, presents.
//   - Coordinates: world draws go through the camera (world units, y up). Screen-space draws
//     (the UI) are in view pixels: the 9:16 view inside the output, origin bottom-left, y up.
//     Everything outside the view is the letterbox colour (black unless set). The overlay UI is
//     not special: give it a sorting layer above the world sprites.
//   - On the accelerated path a plain draw (whole region, no fill, no brightness or uv effect) is a
//     GPU copy of the whole texture: tint and alpha by colour/alpha modulation, scale, flips and
//     rotation by the copy, the hit flash by an additive pass of the texture's silhouette.
//   - Every other look (and every look in software) is baked on the CPU into cached pixel
//     variants (keyed by drawn size, rotation, tint, effect values), so each draw is one plain copy.
//     The cache is bounded (least recently used variants are dropped). Values that change every
//     frame (a fading alpha, a rotation) build a new variant per frame: fine for a few draws, not
//     for thousands. A "_MainTex" scroll moves in whole output pixels of the repeated image (at
//     most one step per source pixel), so a steadily scrolling strip cycles through a handful of
//     cached variants.
//   - Ownership: a Sprite shares its Texture. A SpriteDraw holds a raw Sprite pointer that must stay
//     valid until EndFrame() returns. Textures are plain pixel data and may outlive the Renderer;
//     the GPU-side copies live in the Renderer.
//   - Preparing: draws submitted between BeginPrepare() and EndPrepare() are not drawn; their looks
//     are baked into the caches after the frame, within a time budget, so that they are hits later.
//   - Unchanged frames: with SetSkipUnchangedFrames(true) a frame whose queue, clear colour and
//     output size equal the last drawn frame's is neither drawn nor presented (the window keeps
//     showing it); Stats().unchanged says so. Invalidate() forces the next frame to be drawn
//     (an exposed or resized window).
//   - Window paths: ChooseAccelerated() is the rule; a window uses the accelerated path on a real GPU
//     driver and SDL's software path (shared-memory frames) when the only GL driver is a software
//     one (known by its name, or without probing when the machine has no GPU device node at all),
//     unless the preference forces either.
//   - Threading: everything runs on the main thread; a Renderer is not thread-safe.
//   - Errors: loaders throw std::runtime_error whose message starts with the offending file's path.
//     Bad data inside a frame (a font that cannot be opened, a non-finite position) is logged or
//     skipped; EndFrame() never throws for it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Vec.h"

struct SDL_Window;
struct SDL_Surface;
struct SDL_Rect;

namespace Engine::Render {

// Integer pixel rectangle; in images and the output, (x, y) is the top-left corner.
struct RectI {
    int x = 0, y = 0, w = 0, h = 0;
    constexpr bool operator==(const RectI&) const = default;
};

// 9-slice border widths in source pixels of the sprite's region.
struct Border {
    float left = 0, bottom = 0, right = 0, top = 0;
};

class Renderer;

// Immutable RGBA pixel data shared by the sprites of one atlas. Stored premultiplied on the CPU;
// the Renderer makes the drawable variants. Create through LoadTexture / LoadAtlas / FromPixels.
class Texture {
public:
    // From straight-alpha 0xAARRGGBB pixels, row-major with top-left first (size w × h).
    static std::shared_ptr<Texture> FromPixels(int w, int h, const std::vector<uint32_t>& argb);
    // From any SDL surface (converted); the surface stays the caller's.
    static std::shared_ptr<Texture> FromSurface(SDL_Surface* surface);

    // Width in pixels.
    int Width() const { return _w; }
    // Height in pixels.
    int Height() const { return _h; }
    // Process-unique id (never reused), used as the variant-cache key instead of the address.
    uint64_t Id() const { return _id; }
    // Premultiplied 0xAARRGGBB texel at (x, y), top-left origin; no bounds check.
    uint32_t Premultiplied(int x, int y) const { return Pixels()[size_t(y) * size_t(_w) + size_t(x)]; }
    // Straight-alpha colour of the texel at (x, y), top-left origin (for tests and tools).
    Color PixelAt(int x, int y) const;
    // Every premultiplied texel, row-major from the top-left (Width() * Height() of them), valid
    // until ReleaseIdlePixels next runs. An image loaded from its pixel cache gives its unpacked
    // pixels back while nothing uses them (ReleaseIdlePixels) and keeps only the packed ones; this
    // unpacks them again (the very same pixels) and marks the texture used.
    const uint32_t* Pixels() const {
        _lastUse = _useClock;
        if (_pixels.empty()) Unpack();
        return _pixels.data();
    }
    // True while the pixels are unpacked in memory (always, for one that cannot pack them).
    bool Unpacked() const { return !_pixels.empty(); }

private:
    friend std::shared_ptr<Texture> LoadTexture(const std::filesystem::path& file);
    friend class AtlasLoad;
    friend size_t ReleaseIdlePixels(uint64_t idleTicks);
    Texture(int w, int h, std::vector<uint32_t> premultiplied);
    // A texture of these pixels or, given `packed` (the pixel cache file of the image `source`), of
    // those packed pixels, unpacked on first use.
    static std::shared_ptr<Texture> Packed(int w, int h, std::vector<uint32_t> premultiplied,
                                           std::shared_ptr<const std::vector<uint8_t>> packed,
                                           std::filesystem::path source);
    void Unpack() const;
    int _w = 0, _h = 0;
    uint64_t _id = 0;
    mutable std::vector<uint32_t> _pixels;
    mutable std::shared_ptr<const std::vector<uint8_t>> _packed;  // its pixel cache file, or null
    std::filesystem::path _source;                                // the image it was loaded from
    mutable uint64_t _lastUse = 0;
    static inline uint64_t _useClock = 0;  // ticks of ReleaseIdlePixels
};

// Gives back the unpacked pixels of images that were not used (Texture::Pixels) during the last
// `idleTicks` calls and can unpack them again from their packed form (art loaded from a pixel
// cache), and counts one tick. Meant to run once a frame on the main thread, with textures used
// only there. Returns the pixel bytes given back.
size_t ReleaseIdlePixels(uint64_t idleTicks);

// One sprite: a region of a shared texture with its pivot and scale.
struct Sprite {
    std::string name;                  // name from the atlas manifest
    std::shared_ptr<Texture> texture;  // shared with the other sprites of the atlas
    RectI region;                      // pixels, top-left origin
    Vec2 pivot{0.5f, 0.5f};            // normalised, (0, 0) is the region's bottom-left
    float pixelsPerUnit = 100;         // source pixels per world unit
    Border border;                     // 9-slice border (source pixels)

    // Natural size in world units: region size / pixelsPerUnit.
    Vec2 WorldSize() const;
};

// Loads a PNG (or anything SDL_image reads) into a texture; throws naming the file on failure.
// A file given to PreloadImages is picked up from there (waited for if still decoding): the same
// pixels and the same errors as a load on the spot.
std::shared_ptr<Texture> LoadTexture(const std::filesystem::path& file);

// Starts decoding image files on up to `threads` worker threads (any thread may call it; files
// already pending are skipped). Each result is kept until LoadTexture of that path takes it. An
// image with a pixel cache is only read there, its pixels left packed until drawn, unless
// `unpack` asks for them unpacked too (an image about to be drawn). In a page, which has no
// threads, it does nothing.
void PreloadImages(std::vector<std::filesystem::path> files, int threads, bool unpack = false);
// Forgets the pending preloaded images (waits for the decodes under way); tests, folder swaps.
void DropPreloadedImages();
// The pixel cache of an image: <Name>.pix beside <Name>.png, its decoded pixels packed so that a
// load skips the PNG decoder. LoadTexture uses it when it was made from the image as it is now and
// decodes the image otherwise (also when the cache is not a regular file, is larger than the
// PNG's pixels could pack to, is cut short, or its width and height are not those of the PNG's
// header). The texture keeps the cache's packed pixels and unpacks them when first used (one
// damaged inside is found then, and the PNG decoded instead).
// WritePixelCache (a build step) makes or refreshes it; it throws naming the file when the image
// is not a PNG, cannot be read, or the cache cannot be written.
std::filesystem::path PixelCachePath(const std::filesystem::path& image);
void WritePixelCache(const std::filesystem::path& image);
// Loads <Name>.atlas (XML manifest) and its image; sprites in document order. Throws
// std::runtime_error naming the manifest (or image) on a missing file, bad XML, a missing or
// malformed attribute, or a region outside the image.
std::vector<std::shared_ptr<Sprite>> LoadAtlas(Renderer& renderer, const std::filesystem::path& manifest);
// An atlas loaded a piece at a time, so that loads can be spread over several frames: each Step()
// works for about the given time (at least one piece) and says whether the work is done; Take()
// finishes what is left and returns what LoadAtlas would, throwing as it would. An image with a
// current pixel cache is only read (its texture unpacks the pixels when first used); a PNG
// without one is decoded in one step.
class AtlasLoad {
public:
    explicit AtlasLoad(std::filesystem::path manifest);
    ~AtlasLoad();
    AtlasLoad(const AtlasLoad&) = delete;
    AtlasLoad& operator=(const AtlasLoad&) = delete;
    bool Step(double seconds);
    std::vector<std::shared_ptr<Sprite>> Take();

private:
    struct State;
    std::unique_ptr<State> _s;
};
// A w × h sprite of one colour (pivot centred), for tests and placeholders.
std::shared_ptr<Sprite> MakeSolidSprite(Renderer& renderer, Color color, int w, int h, float ppu);

// Orthographic 2D camera and the 9:16 view rectangle it maps to.
struct Camera2D {
    Vec2 center{0, 0};          // world point at the centre of the view
    float halfHeight = 5;       // half the view height in world units (orthographic size)
    float aspect = 9.f / 16.f;  // view width / height
    RectI viewport;             // the view inside the output, output pixels (top-left origin)

    // Half the view width in world units.
    float HalfWidth() const { return halfHeight * aspect; }
    // View pixels per world unit (from the viewport height).
    float PixelsPerUnit() const;
    // World point → view pixels (origin bottom-left, y up).
    Vec2 WorldToScreen(Vec2 world) const;
    // View pixels (origin bottom-left, y up) → world point.
    Vec2 ScreenToWorld(Vec2 screen) const;
    // Output pixels (top-left origin, e.g. a mouse position) → view pixels (bottom-left, y up).
    Vec2 OutputToScreen(Vec2 output) const;
    // View pixels (bottom-left, y up) → output pixels (top-left origin).
    Vec2 ScreenToOutput(Vec2 screen) const;
    // Column-major 4×4 orthographic projection of the world view (left, right, bottom, top, -1, 1).
    void Projection(float out[16]) const;
    // The largest rectangle of the given aspect centred in an output of outputW × outputH.
    static RectI Letterbox(int outputW, int outputH, float aspect);
};

// How a sprite fills its rectangle.
enum class DrawMode {
    Simple,  // the whole region stretched to the rectangle
    Sliced,  // 9-slice: corners keep their size, edges and centre stretch
    Tiled,   // the region repeated at its natural size: along x the tiles start at the pivot; along
             //   y the tile's pivot-fraction point sits on it (a one-row strip shows whole tiles)
};

// Image fill (a partially shown image), in the rectangle's own coordinates.
enum class FillMethod {
    None,
    Horizontal,  // fillOrigin 0 = from the left, 1 = from the right
    Vertical,    // fillOrigin 0 = from the bottom, 1 = from the top
    Radial360,   // fillOrigin 0 = bottom, 1 = right, 2 = top, 3 = left; sweeps around the centre
};

// The material properties the game sets by name ("_HsvBright", "_HitEffectColor", ...).
struct MaterialParams {
    float hsvBright = 1;               // "_HsvBright": brightness multiplier of RGB; 1 normal, 2 bright
    Color hitEffectColor{1, 1, 1, 1};  // "_HitEffectColor": flash colour (its alpha is ignored)
    float hitEffectBlend = 0;          // "_HitEffectBlend": 0 normal, 1 fully the flash colour
    float clipUvRight = 0;             // "_ClipUvRight": 0 full image, 1 nothing (clipped from right)
    Vec2 mainTexOffset{0, 0};          // "_MainTex" offset: texture scroll in texture widths/heights
                                       //   (drawn to the nearest output pixel of the repeated image)
    float rotateUvAmount = 0;          // "_RotateUvAmount": texture rotation inside the rect, radians,
                                       //   counter-clockwise about the rect centre
};

// One sprite draw of the frame.
struct SpriteDraw {
    const Sprite* sprite = nullptr;     // must stay valid until EndFrame(); null draws nothing
    Vec2 position;                      // where the sprite's pivot lands (world, or view px)
    float rotationDeg = 0;              // counter-clockwise, about the pivot
    Vec2 scale{1, 1};                   // multiplies size (and border / tile size)
    Color color{1, 1, 1, 1};            // tint with alpha, multiplied into the texels
    bool flipX = false, flipY = false;  // mirror about the pivot
    DrawMode mode = DrawMode::Simple;   // how the rectangle is filled
    Vec2 size{0, 0};  // rectangle size (world units, or view px); (0, 0) = natural size; a negative
                      //   component mirrors the rectangle about the pivot
    float unitsPerSourcePixel = 0;       // size of one border/tile source pixel in draw units; 0 = auto:
                                         //   1 / ppu in the world, viewH/1920 × 100/ppu in screen space
    std::optional<Vec2> pivot;           // rectangle pivot (a UI rect's own); unset = the sprite's pivot
    MaterialParams material;             // shader properties
    FillMethod fill = FillMethod::None;  // image fill
    float fillAmount = 1;                // 0..1
    int fillOrigin = 0;                  // see FillMethod
    bool fillClockwise = true;           // radial direction
    bool screenSpace = false;            // position/size in view pixels (y up) instead of world units
    int sortingLayer = 0;                // first sort key
    int sortingOrder = 0;                // second sort key (higher is drawn later, on top)
    uint64_t sequence = 0;               // third sort key: creation order of the drawing object
};

// Horizontal text alignment inside the box.
enum class HAlign { Left, Center, Right };
// Vertical text alignment inside the box.
enum class VAlign { Top, Middle, Bottom };

// One text draw of the frame. Rendered text is cached by (text, font, size, colour, wrap, align,
// outline), so an outlined label costs one copy per frame like a plain one.
struct TextDraw {
    std::string utf8;                      // the text; "\n" breaks lines
    std::string font = "DejaVuSans-Bold";  // file stem in the font folder (.ttf)
    float pixelSize = 24;                  // font size (em height) in output pixels
    Color color{1, 1, 1, 1};               // glyph colour with alpha
    float outlineWidth = 0;                // outline around the glyphs, output pixels (0: none; max 16)
    Color outlineColor{0, 0, 0, 1};        // outline colour; its alpha is multiplied by color's alpha
    Vec2 position;                         // the box's pivot point (world, or view px)
    Vec2 boxSize{0, 0};                    // layout box (world units, or view px); (0,0) = a point
    Vec2 pivot{0.5f, 0.5f};                // pivot inside the box, (0, 0) bottom-left
    HAlign h = HAlign::Center;             // alignment inside the box
    VAlign v = VAlign::Middle;             // alignment inside the box
    bool wrap = false;                     // wrap lines at the box width
    float rotationDeg = 0;                 // counter-clockwise, about the position
    bool screenSpace = false;              // position/box in view pixels instead of world units
    int sortingLayer = 0;                  // sort keys as for SpriteDraw
    int sortingOrder = 0;
    uint64_t sequence = 0;
};

// Which drawing path a window renderer takes.
enum class RendererPreference {
    Auto,      // the accelerated path on a real GPU driver, else the software path
    Gpu,       // the accelerated path whatever the driver (falls back to software if none opens)
    Software,  // SDL's software path into the window's shared-memory frame
};
// Parses "auto" / "gpu" / "software" (case-insensitive); nullopt for anything else.
std::optional<RendererPreference> ParseRendererPreference(std::string_view text);
// True when a GL renderer name is a CPU rasteriser ("llvmpipe (LLVM 15.0.6, 256 bits)",
// "softpipe", "Software Rasterizer", "SwiftShader"...). An empty name is not one.
bool IsSoftwareGlDriver(std::string_view glRendererName);
// The rule of the window path: true for the accelerated path. `glRendererName` is the GL
// renderer's name of the accelerated path (empty when it is not a GL one: then it counts as a GPU).
bool ChooseAccelerated(RendererPreference preference, std::string_view glRendererName);

// Counters of the last finished frame (for benchmarks and debugging).
struct FrameStats {
    bool unchanged = false;  // the frame equalled the last drawn one and was skipped
    bool held = false;       // not drawn: its images were still being baked (see HoldUntilReady)
    int redrawnRects = 0;    // software path: redrawn only inside these rectangles (0: the whole frame)
    int spriteDraws = 0;     // sprite copies issued
    int textDraws = 0;       // text copies issued
    int variantsBuilt = 0;   // sprite variants built this frame (cache misses)
    int looksReused = 0;     // sprite draws that reused the look their sprite was last drawn with
    int textsBuilt = 0;      // text images rendered this frame (cache misses)
    int prepared = 0;        // images baked ahead for draws of later frames (see BeginPrepare)
    size_t cacheBytes = 0;   // pixel bytes held by the variant and text caches
};

// Owns the SDL renderer, the variant and text caches and the fonts. Not copyable.
class Renderer {
public:
    // A renderer for a window on the path ChooseAccelerated() picks (accelerated ones optionally
    // vsynced), falling back to software. The window stays the caller's and must outlive the
    // Renderer. Throws on failure.
    static std::unique_ptr<Renderer> ForWindow(SDL_Window* window, bool vsync,
                                               RendererPreference preference = RendererPreference::Auto);
    // Software drawing into its own w × h ARGB8888 surface (headless; cached images are blitted
    // straight onto it). Needs no SDL_Init. Throws on failure.
    static std::unique_ptr<Renderer> Offscreen(int w, int h);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Folder holding <font>.ttf files (normally resources/fonts). Drops loaded fonts and texts.
    void SetFontFolder(std::filesystem::path folder);
    // The camera; its viewport is recomputed from the output size at every BeginFrame().
    Camera2D& Camera() { return _camera; }
    // Read-only camera.
    const Camera2D& Camera() const { return _camera; }
    // Output size in pixels (the window's drawable size, or the offscreen surface).
    RectI OutputRect() const;

    // Starts a frame: the view will be cleared to `clear`, the letterbox to its colour.
    void BeginFrame(Color clear);
    // The colour of the letterbox bars around the view (black unless set).
    void SetLetterboxColor(Color color);
    // Queues a sprite draw (drawn at EndFrame).
    void Submit(const SpriteDraw& draw);
    // Queues a text draw (drawn at EndFrame). A font that cannot be opened is logged once, not drawn.
    void Submit(const TextDraw& draw);
    // Sorts and draws the queued draws; presents when windowed. The frame then becomes the
    // "last finished frame" read by SavePng / ReadPixel. Then bakes prepared looks (below).
    void EndFrame();
    // Between BeginPrepare() and EndPrepare(), Submit() queues draws that a later frame will make
    // (a hidden panel, a label not shown yet) instead of drawing them. After the frame is drawn,
    // EndFrame() bakes the looks of those not cached yet into the same caches a draw uses, oldest
    // submission first, for at most SetPrepareBudget() of time per frame; the rest wait for the
    // next frames (their owners submit them again). Preparing never changes a pixel: it only makes
    // a later draw a cache hit. Prepared images stay cached while they keep being submitted.
    void BeginPrepare() { _preparing = true; }
    void EndPrepare() { _preparing = false; }
    // Time per frame spent baking prepared looks (default 4 ms, or $<PREFIX>PREPARE_MS;
    // 0 turns preparing off). A large sprite look is baked a band of rows at a time over several
    // frames (one look at a time); a text image is made whole, so a frame may overrun by one text.
    void SetPrepareBudget(double seconds) { _prepareBudget = seconds; }
    // Between frames: bakes the looks prepared since the last frame now, for at most `seconds`
    // (one band or text may overrun it), instead of after the next frame is drawn.
    void BakePreparedNow(double seconds) { BakePrepared(seconds); }

    // For a new scene: the next frames (at most `maxFrames`) are drawn only once every image they
    // need is cached. Each of them first bakes the missing images for at most SetWarmUpBudget() of
    // time (one image may overrun it) and, while any is still missing, is not drawn: the last
    // finished frame stays on screen and Stats().held is set. A scene's first look is thus built
    // over a few short frames instead of one long one. With a zero budget (the default) every
    // frame is drawn at once; 0 frames ends a hold.
    void HoldUntilReady(int maxFrames) { _holdFrames = maxFrames; }
    void SetWarmUpBudget(double seconds) { _warmUpBudget = seconds; }

    // Windowed only: keep a copy of every finished frame so SavePng / ReadPixel work (slow; off by
    // default). Offscreen renderers always keep their frame.
    void SetCaptureFrames(bool on) { _captureFrames = on; }
    // Writes the last finished frame as PNG; false (with SDL_GetError set) if there is none or
    // any write fails. The file appears whole or not at all (Engine::WriteFileAtomically: a fresh
    // temporary beside it, renamed); an existing name that is not a regular file (a device, a
    // folder, a link) is refused.
    bool SavePng(const std::filesystem::path& file);
    // Output pixel (top-left origin) of the last finished frame; transparent black if unavailable.
    Color ReadPixel(int x, int y) const;
    // Size in output pixels of the text as it would be drawn unwrapped (lines split at "\n").
    // Throws naming the font file if the font cannot be opened. Sizes measured are kept (until
    // the font folder changes), so measuring a text again at the same pixel size costs a look-up.
    Vec2 MeasureText(std::string_view utf8, const std::string& font, float pixelSize);
    // How many texts MeasureText has measured with the font so far (not counting those it kept).
    uint64_t TextMeasurements() const;

    // Counters of the last finished frame.
    const FrameStats& Stats() const { return _stats; }
    // Upper bound of cached variant + text pixel bytes (default 64 MiB).
    void SetCacheBudget(size_t bytes) { _cacheBudget = bytes; }
    // Drops every cached variant and text image (e.g. after a window resize storm).
    void ClearCaches();
    // True when drawing in software (offscreen, or a window without an accelerated renderer).
    bool IsSoftware() const { return _software; }
    // The SDL render driver's name ("opengl", "software"; "offscreen" without SDL renderer) and,
    // for a GL one, the GL renderer's name as the driver reports it (else empty).
    const std::string& DriverName() const { return _driverName; }
    const std::string& GlRendererName() const { return _glRendererName; }
    // Skip frames equal to the last drawn one (see the contract); off by default. On the software
    // path (a window's surface or offscreen) it also redraws a changed frame only around the
    // draws that changed, when they are few, and a window then presents only those rectangles.
    void SetSkipUnchangedFrames(bool on) { _skipUnchanged = on; }
    // The next frame is drawn even if unchanged (the window's content was lost or resized).
    void Invalidate();

    struct Impl;  // internal state, defined in Renderer.cpp

private:
    Renderer();
    // The steps of EndFrame(), in order.
    void SortQueue();
    bool HoldForScene();
    bool SkipUnchanged();
    const std::vector<SDL_Rect>* DrawQueue(std::vector<SDL_Rect>& dirty);
    void Present(const std::vector<SDL_Rect>* dirty);
    void RememberDrawn();
    void Recycle();
    void FinishFrame();
    // Drawing.
    void DrawFrame(const std::vector<SDL_Rect>* only);
    void DrawItems(const SDL_Rect* only);
    void DrawText(uint32_t index);
    Vec2 MeasureNow(std::string_view utf8, const std::string& font, int px);
    void PlaceItems();
    bool DirtyRects(std::vector<SDL_Rect>& out) const;
    // Baking ahead.
    void BakePrepared(double budget);
    bool BakeMissing();
    bool SameAsLastDrawn() const;

    std::unique_ptr<Impl> _impl;
    Camera2D _camera;
    FrameStats _stats;
    size_t _cacheBudget = 64u << 20;
    bool _captureFrames = false;
    bool _software = false;
    bool _skipUnchanged = false;
    bool _preparing = false;
    double _prepareBudget = 0.004;
    double _warmUpBudget = 0;
    int _holdFrames = 0;
    std::string _driverName = "offscreen";
    std::string _glRendererName;
};

// Opens a font file and draws digits with it; throws std::runtime_error naming the file when
// either fails (a required font is checked at start, not found missing in the middle of play).
void CheckFontFile(const std::filesystem::path& file);

}  // namespace Engine::Render
