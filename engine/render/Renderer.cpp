// Renderer.cpp — the frame: the queue and its sorting, the variant and text caches, baking ahead
// and the steps of EndFrame(). What the output is and how an image gets onto it is the backend's
// (internal/Backend.h); text images are made in Text.cpp.
//
// Sections: state · construction · frame (begin, submit, end) · baking ahead · placing and
// drawing · text · capture (pixels, PNG).
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "platform/AppIdentity.h"
#include "platform/FileWrite.h"
#include "platform/Log.h"
#include "render/Render.h"
#include "render/internal/Backend.h"
#include "render/internal/Compose.h"
#include "render/internal/Text.h"

namespace Engine::Render {

using Internal::CachedImage;
using Internal::TextLook;
using Internal::TextLookOf;
using Internal::To8;

namespace {

bool Intersects(const SDL_Rect& a, const RectI& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

constexpr uint64_t MaxUnusedFrames = 300;  // about five seconds at 60 frames per second

// Exact equality (Vec2's own == allows a tiny difference, which a redraw must not).
bool Same(Vec2 a, Vec2 b) {
    return a.x == b.x && a.y == b.y;
}

bool SameSpriteDraw(const SpriteDraw& a, const SpriteDraw& b) {
    const MaterialParams &ma = a.material, &mb = b.material;
    return a.sprite == b.sprite && Same(a.position, b.position) && a.rotationDeg == b.rotationDeg &&
           Same(a.scale, b.scale) && a.color == b.color && a.flipX == b.flipX && a.flipY == b.flipY &&
           a.mode == b.mode && Same(a.size, b.size) && a.unitsPerSourcePixel == b.unitsPerSourcePixel &&
           a.pivot.has_value() == b.pivot.has_value() && (!a.pivot || Same(*a.pivot, *b.pivot)) &&
           ma.hsvBright == mb.hsvBright && ma.hitEffectColor == mb.hitEffectColor &&
           ma.hitEffectBlend == mb.hitEffectBlend && ma.clipUvRight == mb.clipUvRight &&
           Same(ma.mainTexOffset, mb.mainTexOffset) && ma.rotateUvAmount == mb.rotateUvAmount &&
           a.fill == b.fill && a.fillAmount == b.fillAmount && a.fillOrigin == b.fillOrigin &&
           a.fillClockwise == b.fillClockwise && a.screenSpace == b.screenSpace;
}

bool SameTextDraw(const TextDraw& a, const TextDraw& b) {
    return a.utf8 == b.utf8 && a.font == b.font && a.pixelSize == b.pixelSize && a.color == b.color &&
           a.outlineWidth == b.outlineWidth && a.outlineColor == b.outlineColor &&
           Same(a.position, b.position) && Same(a.boxSize, b.boxSize) && Same(a.pivot, b.pivot) &&
           a.h == b.h && a.v == b.v && a.wrap == b.wrap && a.rotationDeg == b.rotationDeg &&
           a.screenSpace == b.screenSpace;
}

// What a sprite pointer showed when its frame was drawn: a later frame's sprite at the same
// address is the same picture only if these agree (the old one may have been freed meanwhile).
struct SpriteLook {
    uint64_t texture = 0;
    RectI region;
    Vec2 pivot;
    float pixelsPerUnit = 0;
    Border border;

    static SpriteLook Of(const Sprite& s) {
        return {s.texture ? s.texture->Id() : 0, s.region, s.pivot, s.pixelsPerUnit, s.border};
    }
    bool operator==(const SpriteLook& o) const {
        return texture == o.texture && region == o.region && Same(pivot, o.pivot) &&
               pixelsPerUnit == o.pixelsPerUnit && border.left == o.border.left &&
               border.bottom == o.border.bottom && border.right == o.border.right &&
               border.top == o.border.top;
    }
};

// Exact equality of two looks before quantising (bit for bit where it matters: a look resolved
// once is reused only for the very same inputs).
bool SameSpec(const Internal::VariantSpec& a, const Internal::VariantSpec& b) {
    const MaterialParams &ma = a.material, &mb = b.material;
    return a.w == b.w && a.h == b.h && a.texture == b.texture && a.region == b.region &&
           Same(a.pivot, b.pivot) && a.rotationDeg == b.rotationDeg && a.mode == b.mode && a.kx == b.kx &&
           a.ky == b.ky && a.border.left == b.border.left && a.border.bottom == b.border.bottom &&
           a.border.right == b.border.right && a.border.top == b.border.top && a.tint == b.tint &&
           ma.hsvBright == mb.hsvBright && ma.hitEffectColor == mb.hitEffectColor &&
           ma.hitEffectBlend == mb.hitEffectBlend && ma.clipUvRight == mb.clipUvRight &&
           Same(ma.mainTexOffset, mb.mainTexOffset) && ma.rotateUvAmount == mb.rotateUvAmount &&
           a.fill == b.fill && a.fillAmount == b.fillAmount && a.fillOrigin == b.fillOrigin &&
           a.fillClockwise == b.fillClockwise;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// State

struct Renderer::Impl {
    // Declared first, so that it goes last: the cached images below are its textures and surfaces.
    std::unique_ptr<Internal::Backend> backend;
    Internal::Fonts fonts;
    Color clear{0, 0, 0, 1};
    Color letterbox{0, 0, 0, 1};  // the bars around the view
    uint64_t frame = 1;

    struct Item {
        int layer, order;
        uint64_t sequence;
        uint32_t submission;
        bool text;
        uint32_t index;
        bool operator==(const Item&) const = default;
    };
    std::vector<SpriteDraw> sprites;
    std::vector<TextDraw> texts;
    std::vector<Item> items;
    std::vector<CachedImage> transient;  // uncached one-frame images, released after the frame
    // Draws of later frames to bake ahead (BeginPrepare), in submission order: (text?, index).
    std::vector<SpriteDraw> prepSprites;
    std::vector<TextDraw> prepTexts;
    std::vector<std::pair<bool, uint32_t>> prepOrder;
    // A prepared variant being baked a band of rows at a time (a large panel takes longer than a
    // frame's budget); the rows of a variant do not depend on each other, so the pieces make the
    // very image one build would.
    struct PendingBake {
        Internal::VariantKey key;
        Internal::VariantSpec look;
        std::shared_ptr<Texture> texture;  // keeps look.texture alive
        Internal::Bitmap bitmap;
        int nextRow = 0;
    };
    std::optional<PendingBake> pending;

    // Where each item of the frame lands on the output (in sorted order), and those of the last
    // drawn frame: a backend that redraws in place redraws only around what changed.
    std::vector<SDL_Rect> rects, lastRects;
    // The last drawn frame, to recognise an unchanged one.
    std::vector<SpriteDraw> lastSprites;
    std::vector<SpriteLook> lastLooks;
    std::vector<TextDraw> lastTexts;
    std::vector<Item> lastItems;
    Color lastClear{0, 0, 0, 1};
    RectI lastOutput;
    bool haveLast = false;

    using VariantCache = Internal::ImageCache<Internal::VariantKey, Internal::VariantKeyHash>;
    VariantCache variants;
    Internal::ImageCache<Internal::TextKey, Internal::TextKeyHash> textImages;

    // The look a sprite was last drawn with, resolved to its cached image: a draw whose look did
    // not change since (999 balls of one sprite, a board of bricks) reuses it instead of
    // quantising, hashing and looking the look up again. Kept in a small table by the sprite's
    // address; a sprite drawn with several looks in turn just resolves them the long way. The
    // reference goes stale by itself when the cache drops any image, and the texture's id
    // tells a freed sprite's successor at the same address from it.
    struct ResolvedLook {
        const Sprite* sprite = nullptr;
        uint64_t texture = 0;
        Internal::VariantSpec input;  // the look before quantising
        VariantCache::Ref image;
    };
    std::array<ResolvedLook, 256> resolved;

    // Texts measured (MeasureText), by font, pixel size and text; and how many were measured.
    std::unordered_map<std::string, Vec2> measured;
    uint64_t measurements = 0;

    ResolvedLook& ResolvedSlot(const Sprite* s) {
        const uint64_t h = uint64_t(reinterpret_cast<uintptr_t>(s)) * 0x9e3779b97f4a7c15ull;
        return resolved[size_t(h >> 56)];
    }
    // The cached image of the look this sprite was last resolved to, if `look` is that look still.
    CachedImage* Reuse(const Sprite* s, const Internal::VariantSpec& look) {
        ResolvedLook& r = ResolvedSlot(s);
        if (r.sprite != s || r.texture != look.texture->Id() || !SameSpec(r.input, look)) return nullptr;
        return variants.Use(r.image, frame);
    }
    void Remember(const Sprite* s, const Internal::VariantSpec& look, const VariantCache::Ref& image) {
        ResolvedLook& r = ResolvedSlot(s);
        r.sprite = s;
        r.texture = look.texture->Id();
        r.input = look;
        r.image = image;
    }
    CachedImage* Resolve(const SpriteDraw& d, Internal::VariantSpec look, int ax, int ay, RectI vp, RectI out,
                         FrameStats& stats);

    void StartBake(const Internal::VariantKey& key, const Internal::VariantSpec& look,
                   std::shared_ptr<Texture> texture, RectI bounds) {
        PendingBake pb;
        pb.key = key;
        pb.look = look;
        pb.texture = std::move(texture);
        pb.bitmap.x0 = bounds.x, pb.bitmap.y0 = bounds.y, pb.bitmap.w = bounds.w, pb.bitmap.h = bounds.h;
        pb.bitmap.argb.assign(size_t(std::max(0, bounds.w)) * size_t(std::max(0, bounds.h)), 0u);
        pending = std::move(pb);
    }
    // Bakes bands of the pending look while `more()` says there is time (it is asked after each
    // band); true once the look is whole and cached.
    template <typename More>
    bool BakeBands(More&& more) {
        PendingBake& pb = *pending;
        Internal::Bitmap& bm = pb.bitmap;
        constexpr int BandRows = 8;
        bool go = true;
        while (go && pb.nextRow < bm.h) {
            const int rows = std::min(BandRows, bm.h - pb.nextRow);
            Internal::Bitmap band = Internal::BuildVariant(pb.look, {bm.x0, bm.y0 + pb.nextRow, bm.w, rows});
            if (!band.empty) {
                bm.empty = false;
                std::copy(band.argb.begin(), band.argb.end(),
                          bm.argb.begin() + std::ptrdiff_t(size_t(pb.nextRow) * size_t(bm.w)));
            }
            pb.nextRow += rows;
            go = more();
        }
        if (pb.nextRow < bm.h) return false;
        variants.Insert(pb.key, MakeVariant(bm));
        pending.reset();
        return true;
    }

    // A baked variant in its drawable form.
    CachedImage MakeVariant(const Internal::Bitmap& bm) {
        CachedImage ci;
        ci.x0 = bm.x0, ci.y0 = bm.y0, ci.w = bm.w, ci.h = bm.h, ci.lastFrame = frame;
        if (!bm.empty) {
            backend->MakeImage(ci, bm.w, bm.h, bm.argb.data(), bm.w * 4);
            ci.bytes = size_t(bm.w) * size_t(bm.h) * 4;
        }
        ci.bytes += 64;  // bookkeeping, so that empty variants count too
        return ci;
    }

    // The cached form of a text draw (not drawable when the text renders to nothing).
    CachedImage MakeTextImage(const TextDraw& d, const TextLook& t) {
        CachedImage ci;
        ci.lastFrame = frame;
        if (Internal::SurfacePtr conv = fonts.Render(d, t)) {
            backend->MakeImage(ci, conv->w, conv->h, conv->pixels, conv->pitch);
            ci.w = conv->w, ci.h = conv->h;
            ci.x0 = ci.y0 = -t.pad;  // the outline hangs over the text's own box
            ci.bytes = size_t(conv->w) * size_t(conv->h) * 4;
        }
        ci.bytes += 64;
        return ci;
    }
};

// ---------------------------------------------------------------------------------------------
// Construction

Renderer::Renderer() : _impl(std::make_unique<Impl>()) {
    // Benchmarks compare a run with and without preparing: <PREFIX>PREPARE_MS sets the budget.
    if (const char* v = AppEnv("PREPARE_MS"); v && *v) {
        char* end = nullptr;
        const double ms = std::strtod(v, &end);
        if (end != v && *end == 0 && ms >= 0 && ms <= 1000)
            _prepareBudget = ms / 1000;
        else
            LogError(AppEnvName("PREPARE_MS") + ": '" + v + "' is not a time in ms (0 to 1000)");
    }
}

Renderer::~Renderer() = default;

std::unique_ptr<Renderer> Renderer::ForWindow(SDL_Window* window, bool vsync, RendererPreference preference) {
    if (!window) throw std::invalid_argument("Renderer::ForWindow: null window");
    std::unique_ptr<Renderer> r(new Renderer());
    r->_impl->backend = Internal::OpenWindowBackend(window, vsync, preference);
    const Internal::Backend& b = *r->_impl->backend;
    r->_software = b.software;
    r->_driverName = b.driverName;
    r->_glRendererName = b.glRendererName;
    r->_camera.viewport = Camera2D::Letterbox(r->OutputRect().w, r->OutputRect().h, r->_camera.aspect);
    return r;
}

std::unique_ptr<Renderer> Renderer::Offscreen(int w, int h) {
    if (w <= 0 || h <= 0) throw std::invalid_argument("Renderer::Offscreen: size must be positive");
    std::unique_ptr<Renderer> r(new Renderer());
    r->_impl->backend = Internal::MakeOffscreenBackend(w, h);
    r->_software = true;
    r->_camera.viewport = Camera2D::Letterbox(w, h, r->_camera.aspect);
    return r;
}

void Renderer::SetFontFolder(std::filesystem::path folder) {
    _impl->fonts.SetFolder(std::move(folder));
    _impl->textImages.Clear();
    _impl->measured.clear();
}

RectI Renderer::OutputRect() const {
    return _impl->backend->Output();
}

void Renderer::ClearCaches() {
    _impl->variants.Clear();
    _impl->textImages.Clear();
}

void Renderer::Invalidate() {
    _impl->haveLast = false;
}

void Renderer::SetLetterboxColor(Color color) {
    if (_impl->letterbox == color) return;
    _impl->letterbox = color;
    _impl->haveLast = false;  // the bars are drawn again with the next frame
}

bool Renderer::SameAsLastDrawn() const {
    const Impl& m = *_impl;
    if (!m.haveLast || !(m.clear == m.lastClear) || !(OutputRect() == m.lastOutput) ||
        m.items != m.lastItems || m.sprites.size() != m.lastSprites.size() ||
        m.texts.size() != m.lastTexts.size())
        return false;
    for (size_t i = 0; i < m.sprites.size(); ++i)
        if (!SameSpriteDraw(m.sprites[i], m.lastSprites[i]) ||
            !(SpriteLook::Of(*m.sprites[i].sprite) == m.lastLooks[i]))
            return false;
    for (size_t i = 0; i < m.texts.size(); ++i)
        if (!SameTextDraw(m.texts[i], m.lastTexts[i])) return false;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Frame

void Renderer::BeginFrame(Color clear) {
    if (!_impl->backend->StartFrame())
        LogError(std::string("render: no window surface to draw on: ") + SDL_GetError());
    _impl->clear = clear;
    RectI out = OutputRect();
    _camera.viewport = Camera2D::Letterbox(out.w, out.h, _camera.aspect);
}

void Renderer::Submit(const SpriteDraw& draw) {
    if (!draw.sprite) return;
    Impl& m = *_impl;
    if (_preparing) {
        m.prepOrder.push_back({false, uint32_t(m.prepSprites.size())});
        m.prepSprites.push_back(draw);
        return;
    }
    m.items.push_back({draw.sortingLayer, draw.sortingOrder, draw.sequence, uint32_t(m.items.size()), false,
                       uint32_t(m.sprites.size())});
    m.sprites.push_back(draw);
}

void Renderer::Submit(const TextDraw& draw) {
    if (draw.utf8.empty()) return;
    Impl& m = *_impl;
    if (_preparing) {
        m.prepOrder.push_back({true, uint32_t(m.prepTexts.size())});
        m.prepTexts.push_back(draw);
        return;
    }
    m.items.push_back({draw.sortingLayer, draw.sortingOrder, draw.sequence, uint32_t(m.items.size()), true,
                       uint32_t(m.texts.size())});
    m.texts.push_back(draw);
}

// Every frame goes through the same steps; a held or an unchanged frame leaves out the middle ones.
void Renderer::EndFrame() {
    _stats = {};
    SortQueue();
    const bool newScene = _holdFrames > 0;
    if (!HoldForScene() && !SkipUnchanged()) {
        std::vector<SDL_Rect> dirty;
        Present(DrawQueue(dirty));
        // A new scene's first drawn frame (the one that ends its warm-up, or the first of all when
        // it is not held) has spent its time on the scene's own images: what is prepared for
        // later frames waits for the next one.
        BakePrepared(newScene ? 0 : _prepareBudget);
        RememberDrawn();
        Recycle();
    }
    FinishFrame();
}

// Sort: by (sortingLayer, sortingOrder, sequence, submission order).
void Renderer::SortQueue() {
    std::sort(_impl->items.begin(), _impl->items.end(), [](const Impl::Item& a, const Impl::Item& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.order != b.order) return a.order < b.order;
        if (a.sequence != b.sequence) return a.sequence < b.sequence;
        return a.submission < b.submission;
    });
}

// Hold: a new scene waits, showing the last frame, until its images are baked (a few frames at
// most). True when this frame is held (not drawn).
bool Renderer::HoldForScene() {
    if (_holdFrames <= 0) return false;
    --_holdFrames;
    if (_warmUpBudget > 0 && _holdFrames > 0 && !BakeMissing()) {
        _stats.held = true;
        return true;
    }
    _holdFrames = 0;
    return false;
}

// Skip unchanged: a window keeps showing its last frame, so an unchanged one costs neither drawing
// nor presenting; its prepared looks are still baked. A capture needs the frame read back, so it
// is always drawn.
bool Renderer::SkipUnchanged() {
    if (!_skipUnchanged || _captureFrames || !SameAsLastDrawn()) return false;
    _stats.unchanged = true;
    BakePrepared(_prepareBudget);
    return true;
}

// Draw: a backend that keeps its last frame redraws, when only a few draws changed, only the
// rectangles around them (where they were and where they are); returns those, or null for a whole
// frame.
const std::vector<SDL_Rect>* Renderer::DrawQueue(std::vector<SDL_Rect>& dirty) {
    const bool inPlace = _skipUnchanged && _impl->backend->RedrawsInPlace();
    if (inPlace) PlaceItems();
    const bool partial = inPlace && DirtyRects(dirty);
    DrawFrame(partial ? &dirty : nullptr);
    _stats.redrawnRects = partial ? int(dirty.size()) : 0;
    return partial ? &dirty : nullptr;
}

// Present: show it (only the redrawn rectangles of a partial frame); a capture keeps a copy.
void Renderer::Present(const std::vector<SDL_Rect>* dirty) {
    _impl->backend->Present(dirty, _captureFrames);
}

// Remember what was drawn, to recognise the next frame as unchanged or find what changed.
void Renderer::RememberDrawn() {
    if (!_skipUnchanged) return;
    Impl& m = *_impl;
    m.lastLooks.clear();
    for (const SpriteDraw& d : m.sprites) m.lastLooks.push_back(SpriteLook::Of(*d.sprite));
    std::swap(m.sprites, m.lastSprites);
    std::swap(m.texts, m.lastTexts);
    std::swap(m.items, m.lastItems);
    std::swap(m.rects, m.lastRects);
    m.lastClear = m.clear;
    m.lastOutput = OutputRect();
    m.haveLast = true;
}

// Recycle: the frame's one-off images go, and the caches are trimmed every drawn frame (a trim
// visits only the images it drops), so that images age out a handful at a time: a once-a-second
// trim of hundreds of stale numbers made a 10 ms frame.
void Renderer::Recycle() {
    Impl& m = *_impl;
    m.transient.clear();
    size_t variantBudget = _cacheBudget / 4 * 3, textBudget = _cacheBudget / 4;
    m.variants.Trim(m.frame, MaxUnusedFrames, variantBudget);
    if (m.frame % MaxUnusedFrames == 0) m.backend->Sweep();
    m.textImages.Trim(m.frame, MaxUnusedFrames, textBudget);
}

// Every frame ends with an empty queue and the next frame number.
void Renderer::FinishFrame() {
    Impl& m = *_impl;
    m.sprites.clear();
    m.texts.clear();
    m.items.clear();
    m.rects.clear();
    m.prepSprites.clear();
    m.prepTexts.clear();
    m.prepOrder.clear();
    _stats.cacheBytes = m.variants.Bytes() + m.textImages.Bytes();
    ++m.frame;
}

// ---------------------------------------------------------------------------------------------
// Baking ahead

namespace {

// Output pixels per draw unit and the anchor point in output pixels.
struct Placement {
    float unit;
    Vec2 anchor;
};

Placement Place(const Camera2D& cam, bool screenSpace, Vec2 position) {
    if (screenSpace) return {1.f, cam.ScreenToOutput(position)};
    return {cam.PixelsPerUnit(), cam.ScreenToOutput(cam.WorldToScreen(position))};
}

// The look a sprite draw bakes to and where its pivot lands (output pixels); false for a draw that
// shows nothing or carries bad data. The frame's draws and the prepared ones share it, so that a
// prepared look has the very key its later draw looks up.
bool LookOf(const Camera2D& cam, const SpriteDraw& d, Internal::VariantSpec& look, Vec2& anchor) {
    const Sprite& sp = *d.sprite;
    if (!sp.texture || d.color.a <= 0 || sp.region.w <= 0 || sp.region.h <= 0) return false;
    const float viewUnitsPerCanvas = float(cam.viewport.h) / 1920.f;  // the UI canvas is 1080 × 1920 units
    Placement pl = Place(cam, d.screenSpace, d.position);
    float ppu = sp.pixelsPerUnit > 0 ? sp.pixelsPerUnit : 100.f;
    float upsp = d.unitsPerSourcePixel > 0 ? d.unitsPerSourcePixel
                 : d.screenSpace           ? viewUnitsPerCanvas * 100.f / ppu
                                           : 1.f / ppu;
    Vec2 size = (d.size.x == 0 && d.size.y == 0) ? Vec2{float(sp.region.w) * upsp, float(sp.region.h) * upsp}
                                                 : d.size;
    look.texture = sp.texture.get();
    look.region = sp.region;
    look.pivot = d.pivot ? *d.pivot : sp.pivot;
    look.w = size.x * d.scale.x * pl.unit * (d.flipX ? -1.f : 1.f);
    look.h = size.y * d.scale.y * pl.unit * (d.flipY ? -1.f : 1.f);
    look.rotationDeg = d.rotationDeg;
    look.mode = d.mode;
    look.kx = upsp * std::fabs(d.scale.x) * pl.unit;
    look.ky = upsp * std::fabs(d.scale.y) * pl.unit;
    look.border = sp.border;
    look.tint = d.color;
    look.material = d.material;
    look.fill = d.fill;
    look.fillAmount = d.fillAmount;
    look.fillOrigin = d.fillOrigin;
    look.fillClockwise = d.fillClockwise;
    anchor = pl.anchor;
    // Non-finite or absurd sizes (a million pixels across) are bad data: skip them.
    return std::fabs(look.w) < 1e6f && std::fabs(look.h) < 1e6f && std::isfinite(pl.anchor.x) &&
           std::isfinite(pl.anchor.y) && std::isfinite(look.rotationDeg);
}

}  // namespace

void Renderer::BakePrepared(double budget) {
    Impl& m = *_impl;
    const uint64_t start = SDL_GetPerformanceCounter();
    const double perSecond = double(SDL_GetPerformanceFrequency());
    const RectI out = OutputRect();
    // Prepared images are held like drawn ones; past half the budget the cache is left to the
    // frame's own draws.
    const size_t variantRoom = _cacheBudget / 4 * 3 / 2, textRoom = _cacheBudget / 4 / 2;
    bool timeLeft = budget > 0;
    bool pendingSeen = false;
    auto spent = [&] {
        if (double(SDL_GetPerformanceCounter() - start) / perSecond >= budget) timeLeft = false;
    };
    for (auto [text, index] : m.prepOrder) {
        if (text) {
            const TextDraw& d = m.prepTexts[index];
            if (d.color.a <= 0 || !(d.pixelSize < 4096)) continue;
            const float boxW = d.boxSize.x * Place(_camera, d.screenSpace, d.position).unit;
            if (!(std::fabs(boxW) < 1e6f)) continue;
            const TextLook tl = TextLookOf(d, boxW);
            // Looked up even when out of time, so that the images already prepared stay cached.
            if (m.textImages.Find(tl.key, m.frame) || !timeLeft || m.textImages.Bytes() > textRoom) continue;
            m.textImages.Insert(tl.key, m.MakeTextImage(d, tl));
            ++_stats.prepared;
            spent();
            continue;
        }
        const SpriteDraw& d = m.prepSprites[index];
        Internal::VariantSpec look;
        Vec2 anchor;
        if (!LookOf(_camera, d, look, anchor)) continue;
        if (m.backend->CopiesWholeTextures() && Internal::GpuCopyable(d)) {
            // The accelerated path draws it from the whole texture: have that uploaded.
            if (timeLeft) m.backend->Upload(d.sprite->texture, d.material.hitEffectBlend > 0);
            spent();
            continue;
        }
        Internal::VariantKey key = Internal::Quantise(look);
        if (look.w == 0 || look.h == 0) continue;
        if (m.variants.Find(key, m.frame) || !timeLeft || m.variants.Bytes() > variantRoom) continue;
        if (m.pending && !(m.pending->key == key)) continue;  // one at a time, to its end
        if (!m.pending) {
            const RectI bounds = Internal::VariantBounds(look);
            // A rectangle far larger than the output is never cached (see DrawFrame).
            if (double(bounds.w) * double(bounds.h) > 4.0 * double(out.w) * double(out.h)) continue;
            m.StartBake(key, look, d.sprite->texture, bounds);
        }
        pendingSeen = true;
        if (!m.BakeBands([&] {
                spent();
                return timeLeft;
            }))
            continue;
        ++_stats.prepared;
        pendingSeen = false;
    }
    // A look no longer asked for (its panel went away) is not finished.
    if (!pendingSeen && timeLeft) m.pending.reset();
    m.prepSprites.clear();
    m.prepTexts.clear();
    m.prepOrder.clear();
}

namespace {
// Looks at least this large are baked in bands while a new scene is held.
constexpr int BandedPixels = 128 * 1024;
}  // namespace

bool Renderer::BakeMissing() {
    Impl& m = *_impl;
    const uint64_t start = SDL_GetPerformanceCounter();
    const double perSecond = double(SDL_GetPerformanceFrequency());
    const RectI out = OutputRect();
    // At least one image a frame, so that any budget gets there.
    bool built = false;
    auto timeLeft = [&] {
        return !built || double(SDL_GetPerformanceCounter() - start) / perSecond < _warmUpBudget;
    };
    // The same keys, and the same images, as DrawFrame and DrawText would make on a miss.
    for (const Impl::Item& item : m.items) {
        if (item.text) {
            const TextDraw& d = m.texts[item.index];
            if (d.color.a <= 0 || !(d.pixelSize < 4096)) continue;
            const float boxW = d.boxSize.x * Place(_camera, d.screenSpace, d.position).unit;
            if (!(std::fabs(boxW) < 1e6f)) continue;
            const TextLook tl = TextLookOf(d, boxW);
            if (m.textImages.Find(tl.key, m.frame)) continue;
            if (!timeLeft()) return false;
            m.textImages.Insert(tl.key, m.MakeTextImage(d, tl));
            ++_stats.textsBuilt;
            built = true;
            continue;
        }
        const SpriteDraw& d = m.sprites[item.index];
        Internal::VariantSpec look;
        Vec2 anchor;
        if (!LookOf(_camera, d, look, anchor)) continue;
        if (m.backend->CopiesWholeTextures() && Internal::GpuCopyable(d)) {
            const bool flash = d.material.hitEffectBlend > 0;
            if (m.backend->Uploaded(*d.sprite->texture, flash)) continue;
            if (!timeLeft()) return false;
            m.backend->Upload(d.sprite->texture, flash);
            built = true;
            continue;
        }
        Internal::VariantKey key = Internal::Quantise(look);
        if (look.w == 0 || look.h == 0 || m.variants.Find(key, m.frame)) continue;
        const RectI bounds = Internal::VariantBounds(look);
        // A rectangle far larger than the output is built per frame at draw time (see DrawFrame).
        if (double(bounds.w) * double(bounds.h) > 4.0 * double(out.w) * double(out.h)) continue;
        if (!timeLeft()) return false;
        ++_stats.variantsBuilt;
        if (double(bounds.w) * double(bounds.h) < double(BandedPixels)) {
            m.variants.Insert(key, m.MakeVariant(Internal::BuildVariant(look, bounds)));
            built = true;
            continue;
        }
        // A large look (a full-screen background) is itself spread over frames, a band at a time.
        if (m.pending && !(m.pending->key == key)) m.pending.reset();  // a prepared one starts again later
        if (!m.pending) m.StartBake(key, look, d.sprite->texture, bounds);
        const bool whole = m.BakeBands([&] {
            built = true;
            return timeLeft();
        });
        if (!whole) return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Placing and drawing

namespace {
// Where a text draw's image lands (output pixels) and the image, made if new (counted in stats);
// null when the draw shows nothing or carries bad data.
CachedImage* PlaceText(Renderer::Impl& m, const Camera2D& camera, FrameStats& stats, const TextDraw& d,
                       SDL_Rect& dst, Placement& pl) {
    if (d.color.a <= 0) return nullptr;
    pl = Place(camera, d.screenSpace, d.position);
    const float boxW = d.boxSize.x * pl.unit, boxH = d.boxSize.y * pl.unit;
    if (!(std::isfinite(pl.anchor.x) && std::isfinite(pl.anchor.y) && std::fabs(boxW) < 1e6f &&
          std::fabs(boxH) < 1e6f && std::isfinite(d.rotationDeg) && d.pixelSize < 4096))
        return nullptr;
    const TextLook tl = TextLookOf(d, boxW);
    CachedImage* img = m.textImages.Find(tl.key, m.frame);
    if (!img) {
        img = m.textImages.Insert(tl.key, m.MakeTextImage(d, tl));
        ++stats.textsBuilt;
    }
    if (!img->Drawable()) return nullptr;
    // The box in output pixels (y down), then the text (without its outline) aligned inside it.
    const float textW = float(img->w + 2 * img->x0), textH = float(img->h + 2 * img->y0);
    float left = pl.anchor.x - d.pivot.x * boxW, top = pl.anchor.y - (1 - d.pivot.y) * boxH;
    float x = d.h == HAlign::Left    ? left
              : d.h == HAlign::Right ? left + boxW - textW
                                     : left + (boxW - textW) / 2;
    float y = d.v == VAlign::Top      ? top
              : d.v == VAlign::Bottom ? top + boxH - textH
                                      : top + (boxH - textH) / 2;
    dst = {int(std::floor(x + 0.5f)) + img->x0, int(std::floor(y + 0.5f)) + img->y0, img->w, img->h};
    return img;
}
}  // namespace

void Renderer::PlaceItems() {
    Impl& m = *_impl;
    const RectI vp = _camera.viewport;
    const RectI out = OutputRect();
    m.rects.assign(m.items.size(), SDL_Rect{0, 0, 0, 0});
    for (size_t k = 0; k < m.items.size(); ++k) {
        const Impl::Item& item = m.items[k];
        SDL_Rect& rc = m.rects[k];
        if (item.text) {
            // Where DrawText puts the image (made here if new); a turned one is bounded by the
            // circle around its anchor.
            const TextDraw& d = m.texts[item.index];
            Placement pl;
            if (!PlaceText(m, _camera, _stats, d, rc, pl)) {
                rc = {0, 0, 0, 0};
                continue;
            }
            if (d.rotationDeg != 0) {
                const int reach =
                    int(std::ceil(std::hypot(float(std::abs(rc.x - int(pl.anchor.x))) + float(rc.w),
                                             float(std::abs(rc.y - int(pl.anchor.y))) + float(rc.h)))) +
                    2;
                rc = {int(pl.anchor.x) - reach, int(pl.anchor.y) - reach, 2 * reach, 2 * reach};
            }
            continue;
        }
        const SpriteDraw& d = m.sprites[item.index];
        Internal::VariantSpec look;
        Vec2 anchor;
        if (!LookOf(_camera, d, look, anchor)) continue;
        Internal::Quantise(look);
        if (look.w == 0 || look.h == 0) continue;
        const RectI b = Internal::VariantBounds(look);
        if (double(b.w) * double(b.h) > 4.0 * double(out.w) * double(out.h)) {
            rc = {vp.x, vp.y, vp.w, vp.h};  // a huge zoom covers the view
            continue;
        }
        const int ax = int(std::floor(anchor.x + 0.5f)), ay = int(std::floor(anchor.y + 0.5f));
        rc = {ax + b.x, ay + b.y, b.w, b.h};
    }
}

bool Renderer::DirtyRects(std::vector<SDL_Rect>& out) const {
    const Impl& m = *_impl;
    if (!m.haveLast || !(m.clear == m.lastClear) || !(OutputRect() == m.lastOutput) ||
        m.items.size() != m.lastItems.size() || m.lastRects.size() != m.items.size() ||
        m.lastLooks.size() != m.lastSprites.size())
        return false;
    const RectI vp = _camera.viewport;
    const SDL_Rect view{vp.x, vp.y, vp.w, vp.h};
    constexpr size_t MaxChanged = 48;  // beyond this a whole frame costs less than the bookkeeping
    std::vector<SDL_Rect> changed;
    auto add = [&](const SDL_Rect& r) {
        SDL_Rect c;
        if (r.w > 0 && r.h > 0 && SDL_IntersectRect(&r, &view, &c)) changed.push_back(c);
    };
    for (size_t k = 0; k < m.items.size(); ++k) {
        const Impl::Item &a = m.items[k], &b = m.lastItems[k];
        const bool same = a.text == b.text &&
                          (a.text ? SameTextDraw(m.texts[a.index], m.lastTexts[b.index])
                                  : SameSpriteDraw(m.sprites[a.index], m.lastSprites[b.index]) &&
                                        SpriteLook::Of(*m.sprites[a.index].sprite) == m.lastLooks[b.index]);
        if (same) continue;
        add(m.lastRects[k]);
        add(m.rects[k]);
        if (changed.size() > 2 * MaxChanged) return false;
    }
    // Overlapping (or nearly touching) rectangles become one, so that no pixel is drawn twice.
    std::vector<SDL_Rect> merged;
    for (SDL_Rect r : changed) {
        for (size_t i = 0; i < merged.size();) {
            SDL_Rect grown{merged[i].x - 4, merged[i].y - 4, merged[i].w + 8, merged[i].h + 8};
            if (SDL_HasIntersection(&grown, &r)) {
                SDL_UnionRect(&r, &merged[i], &r);
                merged.erase(merged.begin() + std::ptrdiff_t(i));
                i = 0;
                continue;
            }
            ++i;
        }
        merged.push_back(r);
    }
    double area = 0;
    for (const SDL_Rect& r : merged) area += double(r.w) * double(r.h);
    if (area > 0.5 * double(vp.w) * double(vp.h)) return false;
    out = std::move(merged);
    return true;
}

void Renderer::DrawFrame(const std::vector<SDL_Rect>* only) {
    Impl& m = *_impl;
    const RectI vp = _camera.viewport;
    const SDL_Rect view{vp.x, vp.y, vp.w, vp.h};
    if (only) {
        // Each rectangle from the clear colour up, with the draws that reach into it.
        for (const SDL_Rect& rect : *only) {
            m.backend->ClearRect(rect, m.clear);
            DrawItems(&rect);
        }
    } else {
        m.backend->ClearFrame(view, m.clear, m.letterbox);
        DrawItems(nullptr);
    }
    m.backend->EndClip();
}

void Renderer::DrawItems(const SDL_Rect* only) {
    Impl& m = *_impl;
    const RectI vp = _camera.viewport;
    const RectI out = OutputRect();
    for (size_t k = 0; k < m.items.size(); ++k) {
        const Impl::Item& item = m.items[k];
        if (only && !SDL_HasIntersection(&m.rects[k], only)) continue;
        if (item.text) {
            DrawText(item.index);
            continue;
        }
        const SpriteDraw& d = m.sprites[item.index];
        Internal::VariantSpec look;
        Vec2 anchor;
        if (!LookOf(_camera, d, look, anchor)) continue;
        if (m.backend->DrawCopy(d, look, anchor)) {
            ++_stats.spriteDraws;
            continue;
        }
        const int ax = int(std::floor(anchor.x + 0.5f)), ay = int(std::floor(anchor.y + 0.5f));
        CachedImage* img = m.Reuse(d.sprite, look);
        if (img) {
            ++_stats.looksReused;
        } else {
            img = m.Resolve(d, look, ax, ay, vp, out, _stats);
            if (!img) continue;
        }
        if (!img->Drawable()) continue;
        SDL_Rect dst{ax + img->x0, ay + img->y0, img->w, img->h};
        if (!Intersects(dst, vp)) continue;
        m.backend->Blit(*img, dst.x, dst.y);
        ++_stats.spriteDraws;
    }
}

// The long way from a look to its image: quantised, looked up, built on a miss; null for a look
// that shows nothing. Remembered for the sprite's next draw (a huge one, built per frame, is not).
CachedImage* Renderer::Impl::Resolve(const SpriteDraw& d, Internal::VariantSpec look, int ax, int ay,
                                     RectI vp, RectI out, FrameStats& stats) {
    Impl& m = *this;
    const Internal::VariantSpec input = look;
    Internal::VariantKey key = Internal::Quantise(look);
    if (look.w == 0 || look.h == 0) return nullptr;
    Impl::VariantCache::Ref ref;
    if (CachedImage* img = m.variants.Find(key, m.frame, &ref)) {
        m.Remember(d.sprite, input, ref);
        return img;
    }
    RectI bounds = Internal::VariantBounds(look);
    // A rectangle far larger than the output (a huge zoom) is built clipped to the view and not
    // cached: its pixels then depend on the position.
    const bool huge = double(bounds.w) * double(bounds.h) > 4.0 * double(out.w) * double(out.h);
    if (huge) {
        int x0 = std::max(bounds.x, vp.x - ax), y0 = std::max(bounds.y, vp.y - ay);
        int x1 = std::min(bounds.x + bounds.w, vp.x + vp.w - ax);
        int y1 = std::min(bounds.y + bounds.h, vp.y + vp.h - ay);
        bounds = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    }
    CachedImage ci = m.MakeVariant(Internal::BuildVariant(look, bounds));
    ++stats.variantsBuilt;
    if (huge) {
        m.transient.push_back(std::move(ci));
        return &m.transient.back();
    }
    CachedImage* img = m.variants.Insert(key, std::move(ci), &ref);
    m.Remember(d.sprite, input, ref);
    return img;
}

// ---------------------------------------------------------------------------------------------
// Text

void Renderer::DrawText(uint32_t index) {
    Impl& m = *_impl;
    const TextDraw& d = m.texts[index];
    SDL_Rect dst;
    Placement pl;
    CachedImage* img = PlaceText(m, _camera, _stats, d, dst, pl);
    if (!img) return;
    if (d.rotationDeg == 0) {
        if (!Intersects(dst, _camera.viewport)) return;
        m.backend->Blit(*img, dst.x, dst.y);
    } else if (!m.backend->BlitTurned(
                   *img, dst, {int(std::lround(pl.anchor.x)) - dst.x, int(std::lround(pl.anchor.y)) - dst.y},
                   -double(d.rotationDeg))) {
        // A plain surface has no rotated blit: turn the text on the CPU (rare, so not cached).
        Internal::SurfacePtr conv = m.fonts.Render(d, TextLookOf(d, d.boxSize.x * pl.unit));
        if (!conv) return;
        auto tex = Texture::FromSurface(conv.get());
        conv.reset();
        const int ax = int(std::floor(pl.anchor.x + 0.5f)), ay = int(std::floor(pl.anchor.y + 0.5f));
        Internal::VariantSpec look;
        look.texture = tex.get();
        look.region = {0, 0, tex->Width(), tex->Height()};
        look.pivot = {(float(ax) - float(dst.x)) / float(tex->Width()),
                      1 - (float(ay) - float(dst.y)) / float(tex->Height())};
        look.w = float(tex->Width()), look.h = float(tex->Height());
        look.rotationDeg = d.rotationDeg;
        Internal::Quantise(look);
        Internal::Bitmap bm = Internal::BuildVariant(look, Internal::VariantBounds(look));
        if (bm.empty) return;
        CachedImage& ci = m.transient.emplace_back();
        m.backend->MakeImage(ci, bm.w, bm.h, bm.argb.data(), bm.w * 4);
        ci.w = bm.w, ci.h = bm.h;
        m.backend->Blit(ci, ax + bm.x0, ay + bm.y0);
    }
    ++_stats.textDraws;
}

Vec2 Renderer::MeasureText(std::string_view utf8, const std::string& font, float pixelSize) {
    Impl& m = *_impl;
    const int px = std::max(1, int(std::lround(pixelSize)));
    // Labels fitting themselves measure the same texts at the same sizes scene after scene.
    std::string key = font;
    key += '\0';
    key += std::to_string(px);
    key += '\0';
    key += utf8;
    if (auto it = m.measured.find(key); it != m.measured.end()) return it->second;
    const Vec2 size = MeasureNow(utf8, font, px);
    if (m.measured.size() >= 4096) m.measured.clear();
    m.measured.emplace(std::move(key), size);
    ++m.measurements;
    return size;
}

uint64_t Renderer::TextMeasurements() const {
    return _impl->measurements;
}

Vec2 Renderer::MeasureNow(std::string_view utf8, const std::string& font, int px) {
    TTF_Font* f = _impl->fonts.Font(font, px);
    float w = 0;
    int lines = 0;
    size_t start = 0;
    while (true) {
        size_t end = utf8.find('\n', start);
        std::string line(
            utf8.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        int lw = 0, lh = 0;
        if (!line.empty()) TTF_SizeUTF8(f, line.c_str(), &lw, &lh);
        w = std::max(w, float(lw));
        ++lines;
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    float h = lines == 1 ? float(TTF_FontHeight(f))
                         : float(TTF_FontLineSkip(f)) * float(lines - 1) + float(TTF_FontHeight(f));
    return {w, h};
}

// ---------------------------------------------------------------------------------------------
// Capture

bool Renderer::SavePng(const std::filesystem::path& file) {
    // SDL's writer takes a mutable surface but only reads it.
    SDL_Surface* s = const_cast<SDL_Surface*>(_impl->backend->LastFrame());
    if (!s) {
        SDL_SetError("no finished frame to save");
        return false;
    }
    // Encoded in memory, then written whole beside the destination and renamed over it, so a full
    // disk or a bad path never leaves a cut file under the real name, and a device, folder or
    // link under that name (or under the temporary's) is never written through.
    std::vector<uint8_t> png;
    SDL_RWops* out = SDL_AllocRW();
    if (!out) return false;
    out->hidden.unknown.data1 = &png;
    out->size = [](SDL_RWops* rw) -> Sint64 {
        return Sint64(static_cast<std::vector<uint8_t>*>(rw->hidden.unknown.data1)->size());
    };
    out->seek = [](SDL_RWops* rw, Sint64 offset, int whence) -> Sint64 {
        // Only telling where the end is: the encoder appends.
        const auto* bytes = static_cast<std::vector<uint8_t>*>(rw->hidden.unknown.data1);
        if (offset != 0 || whence == RW_SEEK_SET) return SDL_SetError("the PNG buffer cannot seek");
        return Sint64(bytes->size());
    };
    out->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    out->write = [](SDL_RWops* rw, const void* data, size_t size, size_t count) -> size_t {
        auto* bytes = static_cast<std::vector<uint8_t>*>(rw->hidden.unknown.data1);
        const auto* p = static_cast<const uint8_t*>(data);
        bytes->insert(bytes->end(), p, p + size * count);
        return count;
    };
    out->close = [](SDL_RWops* rw) -> int {
        SDL_FreeRW(rw);
        return 0;
    };
    const bool encoded = IMG_SavePNG_RW(s, out, 1) == 0;
    if (!encoded) return false;  // SDL_GetError names the cause
    try {
        WriteFileAtomically(file, png);
    } catch (const std::exception& e) {
        SDL_SetError("%s", e.what());
        return false;
    }
    return true;
}

Color Renderer::ReadPixel(int x, int y) const {
    const SDL_Surface* s = _impl->backend->LastFrame();
    if (!s || x < 0 || y < 0 || x >= s->w || y >= s->h) return {0, 0, 0, 0};
    uint32_t p =
        *reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4);
    return {float((p >> 16) & 0xFF) / 255.f, float((p >> 8) & 0xFF) / 255.f, float(p & 0xFF) / 255.f,
            float(p >> 24) / 255.f};
}

}  // namespace Engine::Render
