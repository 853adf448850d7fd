// Renderer.cpp — frame queue, sorting, the variant and text caches, fonts and frame capture.
//
// Sections: caches · construction · frame (begin, submit, end) · sprite draws · text draws ·
// capture (pixels, PNG).
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <stdexcept>
#include <unordered_map>

#include "platform/Log.h"
#include "render/Render.h"
#include "render/internal/Compose.h"

namespace Engine::Render {

namespace {

// A drawable image held by a cache, with its offset from the anchor point. Offscreen renderers
// blit RLE-encoded surfaces straight onto their target (opaque runs become plain copies, which is
// several times faster than SDL's per-pixel blend); windowed renderers use SDL textures.
struct CachedImage {
    SDL_Texture* texture = nullptr;  // windowed
    SDL_Surface* surface = nullptr;  // offscreen
    int x0 = 0, y0 = 0, w = 0, h = 0;
    size_t bytes = 0;
    uint64_t lastFrame = 0;

    bool Drawable() const { return texture || surface; }
    void Release() {
        if (texture) SDL_DestroyTexture(texture);
        if (surface) SDL_FreeSurface(surface);
        texture = nullptr;
        surface = nullptr;
    }
};

// Least-recently-used cache of images, bounded by pixel bytes. Images used in the current frame
// are never dropped (their draws may still be queued inside SDL). The entries are kept in order of
// last use, so that a trim only visits the images it drops.
template <typename Key, typename Hash>
class ImageCache {
public:
    ~ImageCache() { Clear(); }
    CachedImage* Find(const Key& key, uint64_t frame) {
        auto it = _map.find(key);
        if (it == _map.end()) return nullptr;
        Entry& e = it->second;
        if (e.image.lastFrame != frame) {
            e.image.lastFrame = frame;
            Unlink(e);
            LinkFront(e);
        }
        return &e.image;
    }
    CachedImage* Insert(const Key& key, CachedImage image) {
        if (auto old = _map.find(key); old != _map.end()) Erase(old->second);
        auto [it, fresh] = _map.try_emplace(key);
        (void)fresh;
        Entry& e = it->second;
        e.image = image;
        e.key = &it->first;
        _bytes += image.bytes;
        LinkFront(e);
        return &e.image;
    }
    // Drops images unused for `maxAge` frames, then the oldest until at most `budget` bytes.
    void Trim(uint64_t frame, uint64_t maxAge, size_t budget) {
        while (_oldest && frame - _oldest->image.lastFrame > maxAge) Erase(*_oldest);
        if (_bytes <= budget) return;
        while (_oldest && _oldest->image.lastFrame != frame && _bytes > budget * 3 / 4) Erase(*_oldest);
    }
    void Clear() {
        for (auto& [k, e] : _map) e.image.Release();
        _map.clear();
        _newest = _oldest = nullptr;
        _bytes = 0;
    }
    size_t Bytes() const { return _bytes; }

private:
    // A cached image in the recency list (newest first). Map nodes never move, so the links and
    // the key pointer stay valid until the entry is erased.
    struct Entry {
        CachedImage image;
        const Key* key = nullptr;
        Entry* newer = nullptr;
        Entry* older = nullptr;
    };
    void LinkFront(Entry& e) {
        e.newer = nullptr;
        e.older = _newest;
        if (_newest) _newest->newer = &e;
        _newest = &e;
        if (!_oldest) _oldest = &e;
    }
    void Unlink(Entry& e) {
        (e.newer ? e.newer->older : _newest) = e.older;
        (e.older ? e.older->newer : _oldest) = e.newer;
        e.newer = e.older = nullptr;
    }
    void Erase(Entry& e) {
        Unlink(e);
        e.image.Release();
        _bytes -= e.image.bytes;
        _map.erase(_map.find(*e.key));
    }
    std::unordered_map<Key, Entry, Hash> _map;
    Entry* _newest = nullptr;
    Entry* _oldest = nullptr;
    size_t _bytes = 0;
};

struct TextKey {
    std::string text, font;
    int size = 0;
    uint32_t color = 0;
    int wrapPx = 0;
    int align = 0;
    int outline = 0;  // outline width in 1/8 output pixels
    uint32_t outlineColor = 0;
    bool operator==(const TextKey&) const = default;
};

struct TextKeyHash {
    size_t operator()(const TextKey& k) const {
        size_t h = std::hash<std::string>()(k.text);
        h ^= std::hash<std::string>()(k.font) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
        uint64_t rest = (uint64_t(uint32_t(k.size)) << 32) ^ k.color ^ (uint64_t(uint32_t(k.wrapPx)) << 8) ^
                        uint64_t(k.align) ^ (uint64_t(uint32_t(k.outline)) << 48) ^
                        (uint64_t(k.outlineColor) * 0x100000001b3ull);
        return h ^ (std::hash<uint64_t>()(rest) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2));
    }
};

uint8_t To8(float c) {
    return uint8_t(std::lround(std::clamp(c, 0.f, 1.f) * 255.f));
}

// Makes the drawable form of straight-alpha ARGB8888 pixels: a texture of `r`, or (r null) an
// RLE-accelerated surface for direct blits.
void MakeImage(SDL_Renderer* r, CachedImage& img, int w, int h, const void* pixels, int pitch) {
    if (r) {
        img.texture = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
        if (!img.texture) return;
        SDL_UpdateTexture(img.texture, nullptr, pixels, pitch);
        SDL_SetTextureBlendMode(img.texture, SDL_BLENDMODE_BLEND);
        return;
    }
    img.surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!img.surface) return;
    for (int y = 0; y < h; ++y)
        std::memcpy(static_cast<uint8_t*>(img.surface->pixels) + y * img.surface->pitch,
                    static_cast<const uint8_t*>(pixels) + y * pitch, size_t(w) * 4);
    SDL_SetSurfaceBlendMode(img.surface, SDL_BLENDMODE_BLEND);
    SDL_SetSurfaceRLE(img.surface, 1);
}

// Glyphs rendered in opaque white (straight-alpha ARGB8888; alpha is the coverage) turned into the
// text colour over an outline `width` output pixels wide, in a new surface `pad` pixels larger on
// every side. The outline is the coverage spread over a disc with a one-pixel soft edge, so that
// any width (also a fraction of a pixel) keeps the glyphs' anti-aliasing.
SDL_Surface* Outlined(SDL_Surface* mask, float width, int pad, Color fill, Color outline) {
    const int w = mask->w, h = mask->h, W = w + 2 * pad, H = h + 2 * pad;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!out) return nullptr;
    auto coverage = [&](int x, int y) {
        uint32_t p;
        std::memcpy(&p, static_cast<const uint8_t*>(mask->pixels) + y * mask->pitch + x * 4, 4);
        return float(p >> 24) / 255.f;
    };
    // Weights of the disc: full out to `width`, fading to nothing one pixel further.
    struct Tap {
        int dx, dy;
        float k;
    };
    std::vector<Tap> taps;
    for (int dy = -pad; dy <= pad; ++dy)
        for (int dx = -pad; dx <= pad; ++dx) {
            float k = std::clamp(width + 1.f - std::sqrt(float(dx * dx + dy * dy)), 0.f, 1.f);
            if (k > 0) taps.push_back({dx, dy, k});
        }
    std::vector<float> spread(size_t(W) * size_t(H), 0.f), fillA(size_t(W) * size_t(H), 0.f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float a = coverage(x, y);
            if (a <= 0) continue;
            fillA[size_t(y + pad) * size_t(W) + size_t(x + pad)] = a;
            for (const Tap& t : taps) {
                float& o = spread[size_t(y + pad + t.dy) * size_t(W) + size_t(x + pad + t.dx)];
                o = std::max(o, a * t.k);
            }
        }
    const float fa0 = fill.a, oa0 = outline.a * fill.a;
    for (int y = 0; y < H; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(out->pixels) + y * out->pitch);
        for (int x = 0; x < W; ++x) {
            size_t i = size_t(y) * size_t(W) + size_t(x);
            float fa = fillA[i] * fa0, oa = spread[i] * oa0 * (1 - fa), a = fa + oa;
            if (a <= 0.5f / 255.f) {
                row[x] = 0;
                continue;
            }
            auto mix = [&](float f, float o) { return To8((f * fa + o * oa) / a); };
            row[x] = uint32_t(To8(a)) << 24 | uint32_t(mix(fill.r, outline.r)) << 16 |
                     uint32_t(mix(fill.g, outline.g)) << 8 | mix(fill.b, outline.b);
        }
    }
    return out;
}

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

// The cache key of a text draw and its outline: its width as cached and the extra pixels it
// needs on every side. `boxW` is the box width in output pixels.
struct TextLook {
    TextKey key;
    float outlineW = 0;
    int pad = 0;
};

TextLook TextLookOf(const TextDraw& d, float boxW) {
    TextLook t;
    TextKey& key = t.key;
    key.text = d.utf8;
    key.font = d.font;
    key.size = std::max(1, int(std::lround(d.pixelSize)));
    key.color = (uint32_t(To8(d.color.a)) << 24) | (uint32_t(To8(d.color.r)) << 16) |
                (uint32_t(To8(d.color.g)) << 8) | To8(d.color.b);
    key.wrapPx = d.wrap ? std::max(1, int(std::floor(boxW))) : 0;
    key.align = int(d.h);
    const float outlinePx = std::isfinite(d.outlineWidth) ? std::clamp(d.outlineWidth, 0.f, 16.f) : 0.f;
    if (outlinePx > 0 && d.outlineColor.a > 0) {
        key.outline = std::max(1, int(std::lround(outlinePx * 8)));
        key.outlineColor = (uint32_t(To8(d.outlineColor.a)) << 24) | (uint32_t(To8(d.outlineColor.r)) << 16) |
                           (uint32_t(To8(d.outlineColor.g)) << 8) | To8(d.outlineColor.b);
    }
    t.outlineW = float(key.outline) / 8.f;
    t.pad = key.outline ? int(std::ceil(t.outlineW)) + 1 : 0;
    return t;
}

}  // namespace

std::optional<RendererPreference> ParseRendererPreference(std::string_view text) {
    std::string t(text);
    for (char& c : t) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (t == "auto") return RendererPreference::Auto;
    if (t == "gpu") return RendererPreference::Gpu;
    if (t == "software") return RendererPreference::Software;
    return std::nullopt;
}

bool IsSoftwareGlDriver(std::string_view name) {
    std::string t(name);
    for (char& c : t) c = char(std::tolower(static_cast<unsigned char>(c)));
    // Mesa's CPU rasterisers, the generic software names, and the CPU implementations that
    // stand in for a GPU in virtual machines and remote sessions.
    for (const char* cpu : {"llvmpipe", "softpipe", "swrast", "software rasterizer", "swiftshader",
                            "lavapipe", "gdi generic", "microsoft basic render"})
        if (t.find(cpu) != std::string::npos) return true;
    return false;
}

bool ChooseAccelerated(RendererPreference preference, std::string_view glRendererName) {
    switch (preference) {
        case RendererPreference::Gpu:
            return true;
        case RendererPreference::Software:
            return false;
        case RendererPreference::Auto:
            break;
    }
    return !IsSoftwareGlDriver(glRendererName);
}

struct Renderer::Impl {
    SDL_Renderer* sdl = nullptr;
    SDL_Window* window = nullptr;    // not owned
    SDL_Surface* target = nullptr;   // offscreen output (owned), or the window's own surface
    bool windowTarget = false;       // target is the window's surface (SDL's, replaced on a resize)
    SDL_Surface* capture = nullptr;  // windowed copy of the last frame (owned)
    bool haveFrame = false;
    bool ttf = false;
    Color clear{0, 0, 0, 1};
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
        variants.Insert(pb.key, MakeVariantOf(bm));
        pending.reset();
        return true;
    }
    CachedImage MakeVariantOf(const Internal::Bitmap& bm);

    // Accelerated path: whole textures on the GPU, drawn with colour and alpha modulation, rotated
    // copies and an additive pass of the texture's silhouette for the hit flash (see DrawOnGpu).
    struct GpuTexture {
        std::weak_ptr<Texture> source;      // dropped with its texture (swept now and then)
        SDL_Texture* image = nullptr;       // premultiplied texels
        SDL_Texture* silhouette = nullptr;  // white with the texels' alpha, for the flash (lazily)
        bool failed = false;                // too large or not supported: the CPU path draws it
    };
    bool gpu = false;  // a window on the accelerated path
    SDL_BlendMode premultiplied = SDL_BLENDMODE_BLEND, additive = SDL_BLENDMODE_ADD;
    std::unordered_map<uint64_t, GpuTexture> gpuTextures;

    SDL_Texture* Upload(const Texture& t, bool silhouette) {
        std::vector<uint32_t> px(size_t(t.Width()) * size_t(t.Height()));
        for (int y = 0; y < t.Height(); ++y)
            for (int x = 0; x < t.Width(); ++x) {
                uint32_t p = t.Premultiplied(x, y);
                if (silhouette) p = (p & 0xFF000000u) | (p >> 24) * 0x010101u;
                px[size_t(y) * size_t(t.Width()) + size_t(x)] = p;
            }
        SDL_Texture* tex =
            SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, t.Width(), t.Height());
        if (!tex) return nullptr;
        if (SDL_UpdateTexture(tex, nullptr, px.data(), t.Width() * 4) != 0 ||
            SDL_SetTextureBlendMode(tex, silhouette ? additive : premultiplied) != 0) {
            SDL_DestroyTexture(tex);
            return nullptr;
        }
        SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
        return tex;
    }

    GpuTexture* GpuFor(const std::shared_ptr<Texture>& t, bool needSilhouette) {
        GpuTexture& g = gpuTextures[t->Id()];
        if (g.failed) return nullptr;
        if (!g.image) {
            g.source = t;
            g.image = Upload(*t, false);
            if (!g.image) {
                g.failed = true;
                return nullptr;
            }
        }
        if (needSilhouette && !g.silhouette) {
            g.silhouette = Upload(*t, true);
            if (!g.silhouette) return nullptr;
        }
        return &g;
    }

    void SweepGpuTextures() {
        for (auto it = gpuTextures.begin(); it != gpuTextures.end();) {
            if (it->second.source.expired()) {
                if (it->second.image) SDL_DestroyTexture(it->second.image);
                if (it->second.silhouette) SDL_DestroyTexture(it->second.silhouette);
                it = gpuTextures.erase(it);
            } else {
                ++it;
            }
        }
    }

    // Where each item of the frame lands on the output (in sorted order), and those of the last
    // drawn frame: the software path redraws only around what changed.
    std::vector<SDL_Rect> rects, lastRects;
    // The last drawn frame, to recognise an unchanged one.
    std::vector<SpriteDraw> lastSprites;
    std::vector<SpriteLook> lastLooks;
    std::vector<TextDraw> lastTexts;
    std::vector<Item> lastItems;
    Color lastClear{0, 0, 0, 1};
    RectI lastOutput;
    bool haveLast = false;

    ImageCache<Internal::VariantKey, Internal::VariantKeyHash> variants;
    ImageCache<TextKey, TextKeyHash> textImages;
    std::filesystem::path fontFolder;
    std::map<std::pair<std::string, int>, TTF_Font*> fonts;
    std::set<std::string> reportedFonts;  // fonts whose failure was already logged

    // Offscreen: surfaces over the target's own pixels that images are blitted onto, each image
    // always onto the same one (picked from its address). SDL links every surface blitted onto a
    // destination into one list of that destination and walks the list to free the surface; spread
    // over the lanes, dropping a cached image walks a short list instead of every image still
    // cached (thousands of stale numbers made each drop cost tens of microseconds).
    static constexpr int BlitLanes = 128;
    std::array<SDL_Surface*, BlitLanes> lanes{};

    SDL_Surface* LaneFor(const SDL_Surface* image) const {
        return lanes[size_t((uint64_t(uintptr_t(image)) * 0x9E3779B97F4A7C15ull) >> 57)];
    }
    // The lanes' pixel format: ARGB8888 over any target with red and blue where that has them (our
    // own surfaces, a desktop window's XRGB), else the target's own (a page's window surface is
    // RGBA in memory), so that SDL converts the images' pixels as it blits them.
    Uint32 LaneFormat() const {
        const SDL_PixelFormat* f = target->format;
        return f->Rmask == 0x00FF0000u && f->Bmask == 0x000000FFu ? Uint32(SDL_PIXELFORMAT_ARGB8888)
                                                                  : f->format;
    }
    // (Re)makes the lanes over the target's pixels; false if SDL cannot.
    bool MakeLanes() {
        for (SDL_Surface*& l : lanes) {
            if (l) SDL_FreeSurface(l);
            l = SDL_CreateRGBSurfaceWithFormatFrom(target->pixels, target->w, target->h, 32, target->pitch,
                                                   LaneFormat());
            if (!l) return false;
        }
        return true;
    }
    // The software window draws onto the window's surface (shared memory with the display) the
    // way the offscreen path draws onto its own; the surface is replaced when the window is
    // resized, and then the lanes follow it. False when there is none to draw on.
    bool AttachWindowSurface() {
        SDL_Surface* s = SDL_GetWindowSurface(window);
        if (!s || SDL_BYTESPERPIXEL(s->format->format) != 4) return false;
        const bool same = s == target && lanes[0] && lanes[0]->pixels == s->pixels && lanes[0]->w == s->w &&
                          lanes[0]->h == s->h && lanes[0]->pitch == s->pitch;
        target = s;
        return same || MakeLanes();
    }
    // Sets the clip rectangle of the offscreen target (and its lanes); null clears it.
    void ClipTarget(const SDL_Rect* r) {
        SDL_SetClipRect(target, r);
        for (SDL_Surface* l : lanes) SDL_SetClipRect(l, r);
    }

    // Draws an image with its top-left corner at (x, y); the caller has set the clip to the view.
    void Blit(const CachedImage& img, int x, int y) {
        SDL_Rect dst{x, y, img.w, img.h};
        if (img.surface)
            SDL_BlitSurface(img.surface, nullptr, LaneFor(img.surface), &dst);
        else
            SDL_RenderCopy(sdl, img.texture, nullptr, &dst);
    }

    ~Impl() {
        for (auto& [id, g] : gpuTextures) {
            if (g.image) SDL_DestroyTexture(g.image);
            if (g.silhouette) SDL_DestroyTexture(g.silhouette);
        }
        for (CachedImage& t : transient) t.Release();
        variants.Clear();
        textImages.Clear();
        CloseFonts();
        if (sdl) SDL_DestroyRenderer(sdl);
        for (SDL_Surface* l : lanes)
            if (l) SDL_FreeSurface(l);
        if (target && !windowTarget) SDL_FreeSurface(target);
        if (capture) SDL_FreeSurface(capture);
        if (ttf) TTF_Quit();
    }

    void CloseFonts() {
        for (auto& [k, f] : fonts) TTF_CloseFont(f);
        fonts.clear();
    }

    // Renders a text (straight-alpha ARGB8888, the caller frees it); null for an empty result or a
    // font that cannot be opened (logged once).
    SDL_Surface* RenderText(const TextDraw& d, const TextLook& t) {
        TTF_Font* font = nullptr;
        try {
            font = Font(d.font, t.key.size);
        } catch (const std::exception& e) {
            // Bad data inside a frame: say so once and draw nothing rather than abort the frame.
            if (reportedFonts.insert(d.font).second) LogError(std::string("render: ") + e.what());
            return nullptr;
        }
        TTF_SetFontWrappedAlign(font, d.h == HAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                                      : d.h == HAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                             : TTF_WRAPPED_ALIGN_CENTER);
        // Outlined text starts from the glyph coverage (opaque white) and colours it itself.
        SDL_Color fg = t.pad ? SDL_Color{255, 255, 255, 255}
                             : SDL_Color{To8(d.color.r), To8(d.color.g), To8(d.color.b), To8(d.color.a)};
        SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(font, d.utf8.c_str(), fg, Uint32(t.key.wrapPx));
        if (!s) return nullptr;
        SDL_Surface* conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(s);
        if (!conv || !t.pad) return conv;
        SDL_Surface* outlined = Outlined(conv, t.outlineW, t.pad, d.color, d.outlineColor);
        SDL_FreeSurface(conv);
        return outlined;
    }

    // The cached form of a text draw (not drawable when the text renders to nothing).
    CachedImage MakeTextImage(const TextDraw& d, const TextLook& t) {
        CachedImage ci;
        ci.lastFrame = frame;
        if (SDL_Surface* conv = RenderText(d, t)) {
            MakeImage(sdl, ci, conv->w, conv->h, conv->pixels, conv->pitch);
            ci.w = conv->w, ci.h = conv->h;
            ci.x0 = ci.y0 = -t.pad;  // the outline hangs over the text's own box
            ci.bytes = size_t(conv->w) * size_t(conv->h) * 4;
            SDL_FreeSurface(conv);
        }
        ci.bytes += 64;
        return ci;
    }

    TTF_Font* Font(const std::string& name, int size) {
        auto key = std::make_pair(name, size);
        if (auto it = fonts.find(key); it != fonts.end()) return it->second;
        // Font names are plain file stems inside the font folder.
        if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
            name.find("..") != std::string::npos)
            throw std::runtime_error("font name '" + name + "' is not a plain file name");
        std::filesystem::path file = fontFolder / (name + ".ttf");
        if (fonts.size() >= 64) CloseFonts();  // rendered texts stay cached; fonts reopen on demand
        TTF_Font* f = TTF_OpenFont(file.string().c_str(), size);
        if (!f) throw std::runtime_error(file.string() + ": cannot open font: " + TTF_GetError());
        fonts[key] = f;
        return f;
    }
};

// ---------------------------------------------------------------------------------------------
// Construction

Renderer::Renderer() : _impl(std::make_unique<Impl>()) {
    if (TTF_Init() != 0) throw std::runtime_error(std::string("TTF_Init failed: ") + TTF_GetError());
    _impl->ttf = true;
    // Benchmarks compare a run with and without preparing: BRICKVOLLEY_PREPARE_MS sets the budget.
    if (const char* v = std::getenv("BRICKVOLLEY_PREPARE_MS"); v && *v) {
        char* end = nullptr;
        const double ms = std::strtod(v, &end);
        if (end != v && *end == 0 && ms >= 0 && ms <= 1000)
            _prepareBudget = ms / 1000;
        else
            LogError(std::string("BRICKVOLLEY_PREPARE_MS: '") + v + "' is not a time in ms (0 to 1000)");
    }
}

Renderer::~Renderer() = default;

namespace {

// The GL renderer's name of the current context ("llvmpipe (LLVM 15.0.6, 256 bits)"), or empty.
std::string CurrentGlRendererName() {
    using GetString = const unsigned char* (*)(unsigned);
    void* proc = SDL_GL_GetProcAddress("glGetString");
    if (!proc) return {};
    GetString get = nullptr;
    std::memcpy(&get, &proc, sizeof get);
    constexpr unsigned GlRenderer = 0x1F01;
    const unsigned char* name = get(GlRenderer);
    return name ? std::string(reinterpret_cast<const char*>(name)) : std::string();
}

// False when the machine has no GPU device node at all (no DRM device, no NVIDIA or WSL GPU
// device): then any GL driver is a software one and probing it would only cost start-up time and
// its worker threads.
bool MayHaveGpuDevice() {
    std::error_code ec;
    for (const char* node : {"/dev/dri", "/dev/nvidia0", "/dev/dxg"})
        if (std::filesystem::exists(node, ec)) return true;
    return false;
}

SDL_Renderer* CreateSoftware(SDL_Window* window) {
    // Draw into the window's own frame (shared memory with the X server) rather than through a
    // texture of another renderer; this also spares SDL its probe of the GL driver.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

}  // namespace

std::unique_ptr<Renderer> Renderer::ForWindow(SDL_Window* window, bool vsync, RendererPreference preference) {
    if (!window) throw std::invalid_argument("Renderer::ForWindow: null window");
    std::unique_ptr<Renderer> r(new Renderer());
    Impl& m = *r->_impl;
    if (preference == RendererPreference::Auto && !MayHaveGpuDevice())
        Log("render: no GPU device on this machine: drawing with the software path");
    else if (preference != RendererPreference::Software) {
        Uint32 flags = SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
        m.sdl = SDL_CreateRenderer(window, -1, flags);
        if (m.sdl) {
            SDL_RendererInfo info{};
            SDL_GetRendererInfo(m.sdl, &info);
            if (info.name && std::string_view(info.name).rfind("opengl", 0) == 0)
                r->_glRendererName = CurrentGlRendererName();
            if (!ChooseAccelerated(preference, r->_glRendererName)) {
                Log("render: the GL driver is a software one (" + r->_glRendererName +
                    "): drawing with the software path");
                SDL_DestroyRenderer(m.sdl);
                m.sdl = nullptr;
                r->_glRendererName.clear();
            }
        }
    }
    m.window = window;
    if (!m.sdl) {
        // Straight onto the window's surface, RLE-blitted like the offscreen path (much cheaper
        // than SDL's software renderer); that renderer only where the surface cannot be used.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        m.windowTarget = true;
        if (m.AttachWindowSurface()) {
            r->_software = true;
            r->_driverName = "software";
            r->_camera.viewport =
                Camera2D::Letterbox(r->OutputRect().w, r->OutputRect().h, r->_camera.aspect);
            return r;
        }
        m.windowTarget = false;
        m.target = nullptr;
        m.sdl = CreateSoftware(window);
    }
    if (!m.sdl) throw std::runtime_error(std::string("SDL_CreateRenderer failed: ") + SDL_GetError());
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(m.sdl, &info);
    r->_software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    r->_driverName = info.name ? info.name : "";
    if (!r->_software) {
        m.gpu = true;
        m.premultiplied = SDL_ComposeCustomBlendMode(
            SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
            SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
        m.additive =
            SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD,
                                       SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD);
    }
    SDL_SetRenderDrawBlendMode(m.sdl, SDL_BLENDMODE_NONE);
    r->_camera.viewport = Camera2D::Letterbox(r->OutputRect().w, r->OutputRect().h, r->_camera.aspect);
    return r;
}

std::unique_ptr<Renderer> Renderer::Offscreen(int w, int h) {
    if (w <= 0 || h <= 0) throw std::invalid_argument("Renderer::Offscreen: size must be positive");
    std::unique_ptr<Renderer> r(new Renderer());
    r->_impl->target = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!r->_impl->target) throw std::runtime_error(std::string("offscreen surface: ") + SDL_GetError());
    if (!r->_impl->MakeLanes()) throw std::runtime_error(std::string("offscreen surface: ") + SDL_GetError());
    // No SDL_Renderer: images are blitted straight onto the surface (see CachedImage).
    r->_software = true;
    r->_camera.viewport = Camera2D::Letterbox(w, h, r->_camera.aspect);
    return r;
}

void Renderer::SetFontFolder(std::filesystem::path folder) {
    _impl->CloseFonts();
    _impl->textImages.Clear();
    _impl->fontFolder = std::move(folder);
}

RectI Renderer::OutputRect() const {
    if (_impl->windowTarget) {
        // The window's surface as it is now (SDL replaces it after a resize): what is drawn on.
        if (_impl->AttachWindowSurface()) return {0, 0, _impl->target->w, _impl->target->h};
        int w = 0, h = 0;
        SDL_GetWindowSizeInPixels(_impl->window, &w, &h);
        return {0, 0, w, h};
    }
    if (_impl->target) return {0, 0, _impl->target->w, _impl->target->h};
    int w = 0, h = 0;
    if (_impl->sdl) SDL_GetRendererOutputSize(_impl->sdl, &w, &h);
    return {0, 0, w, h};
}

void Renderer::ClearCaches() {
    _impl->variants.Clear();
    _impl->textImages.Clear();
}

void Renderer::Invalidate() {
    _impl->haveLast = false;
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
    if (_impl->windowTarget && !_impl->AttachWindowSurface())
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

// What the accelerated path draws as a GPU copy (see DrawOnGpu); the rest (9-slice, tiling,
// fills, brightness and the uv effects) is baked on the CPU.
bool GpuCopyable(const SpriteDraw& d) {
    const MaterialParams& mat = d.material;
    return d.mode == DrawMode::Simple && d.fill == FillMethod::None && mat.hsvBright == 1 &&
           mat.clipUvRight == 0 && mat.mainTexOffset.x == 0 && mat.mainTexOffset.y == 0 &&
           mat.rotateUvAmount == 0;
}

// A baked variant in its drawable form.
CachedImage MakeVariant(SDL_Renderer* r, const Internal::Bitmap& bm, uint64_t frame) {
    CachedImage ci;
    ci.x0 = bm.x0, ci.y0 = bm.y0, ci.w = bm.w, ci.h = bm.h, ci.lastFrame = frame;
    if (!bm.empty) {
        MakeImage(r, ci, bm.w, bm.h, bm.argb.data(), bm.w * 4);
        ci.bytes = size_t(bm.w) * size_t(bm.h) * 4;
    }
    ci.bytes += 64;  // bookkeeping, so that empty variants count too
    return ci;
}

}  // namespace

CachedImage Renderer::Impl::MakeVariantOf(const Internal::Bitmap& bm) {
    return MakeVariant(sdl, bm, frame);
}

void Renderer::EndFrame() {
    Impl& m = *_impl;
    _stats = {};
    std::sort(m.items.begin(), m.items.end(), [](const Impl::Item& a, const Impl::Item& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.order != b.order) return a.order < b.order;
        if (a.sequence != b.sequence) return a.sequence < b.sequence;
        return a.submission < b.submission;
    });
    // A new scene waits, showing the last frame, until its images are baked (a few frames at most).
    if (_holdFrames > 0) {
        --_holdFrames;
        if (_warmUpBudget > 0 && _holdFrames > 0 && !BakeMissing()) {
            _stats.held = true;
            _stats.cacheBytes = m.variants.Bytes() + m.textImages.Bytes();
            m.sprites.clear();
            m.texts.clear();
            m.items.clear();
            m.prepSprites.clear();
            m.prepTexts.clear();
            m.prepOrder.clear();
            ++m.frame;
            return;
        }
        _holdFrames = 0;
    }
    // A window keeps showing its last frame: an unchanged one costs neither drawing nor presenting.
    // A capture needs the frame read back, so it is always drawn.
    if (_skipUnchanged && !_captureFrames && SameAsLastDrawn()) {
        _stats.unchanged = true;
        BakePrepared();
        _stats.cacheBytes = m.variants.Bytes() + m.textImages.Bytes();
        m.sprites.clear();
        m.texts.clear();
        m.items.clear();
        ++m.frame;
        return;
    }
    // The software path keeps its last frame in its target: when only a few draws changed, only
    // the rectangles around them (where they were and where they are) are drawn again.
    std::vector<SDL_Rect> dirty;
    const bool surfaces = m.target && !m.sdl;
    if (surfaces && _skipUnchanged) PlaceItems();
    const bool partial = surfaces && _skipUnchanged && DirtyRects(dirty);
    DrawFrame(partial ? &dirty : nullptr);
    _stats.redrawnRects = partial ? int(dirty.size()) : 0;
    if (m.windowTarget) {
        if (_captureFrames) {  // the window's surface may lack alpha: keep an ARGB copy
            RectI out = OutputRect();
            if (!m.capture || m.capture->w != m.target->w || m.capture->h != m.target->h) {
                if (m.capture) SDL_FreeSurface(m.capture);
                m.capture =
                    SDL_CreateRGBSurfaceWithFormat(0, m.target->w, m.target->h, 32, SDL_PIXELFORMAT_ARGB8888);
            }
            m.haveFrame = m.capture && out.w == m.target->w &&
                          SDL_ConvertPixels(m.target->w, m.target->h, m.target->format->format,
                                            m.target->pixels, m.target->pitch, SDL_PIXELFORMAT_ARGB8888,
                                            m.capture->pixels, m.capture->pitch) == 0;
        }
        if (partial && dirty.empty())
            ;  // nothing on screen changed
        else if (partial)
            SDL_UpdateWindowSurfaceRects(m.window, dirty.data(), int(dirty.size()));
        else
            SDL_UpdateWindowSurface(m.window);
    } else if (m.window) {
        if (_captureFrames) {
            RectI out = OutputRect();
            if (!m.capture || m.capture->w != out.w || m.capture->h != out.h) {
                if (m.capture) SDL_FreeSurface(m.capture);
                m.capture = SDL_CreateRGBSurfaceWithFormat(0, out.w, out.h, 32, SDL_PIXELFORMAT_ARGB8888);
            }
            m.haveFrame = m.capture && SDL_RenderReadPixels(m.sdl, nullptr, SDL_PIXELFORMAT_ARGB8888,
                                                            m.capture->pixels, m.capture->pitch) == 0;
        }
        SDL_RenderPresent(m.sdl);
    } else {
        m.haveFrame = true;
    }
    for (CachedImage& t : m.transient) t.Release();
    m.transient.clear();
    BakePrepared();
    if (_skipUnchanged) {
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
    m.sprites.clear();
    m.texts.clear();
    m.items.clear();
    m.rects.clear();
    // Trimmed every frame (a trim visits only the images it drops), so that images age out a
    // handful at a time: a once-a-second trim of hundreds of stale numbers made a 10 ms frame.
    size_t variantBudget = _cacheBudget / 4 * 3, textBudget = _cacheBudget / 4;
    m.variants.Trim(m.frame, MaxUnusedFrames, variantBudget);
    if (m.gpu && m.frame % MaxUnusedFrames == 0) m.SweepGpuTextures();
    m.textImages.Trim(m.frame, MaxUnusedFrames, textBudget);
    _stats.cacheBytes = m.variants.Bytes() + m.textImages.Bytes();
    ++m.frame;
}

void Renderer::BakePrepared() {
    Impl& m = *_impl;
    const uint64_t start = SDL_GetPerformanceCounter();
    const double perSecond = double(SDL_GetPerformanceFrequency());
    const RectI out = OutputRect();
    // Prepared images are held like drawn ones; past half the budget the cache is left to the
    // frame's own draws.
    const size_t variantRoom = _cacheBudget / 4 * 3 / 2, textRoom = _cacheBudget / 4 / 2;
    bool timeLeft = _prepareBudget > 0;
    bool pendingSeen = false;
    auto spent = [&] {
        if (double(SDL_GetPerformanceCounter() - start) / perSecond >= _prepareBudget) timeLeft = false;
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
        if (m.gpu && GpuCopyable(d)) {
            // The accelerated path draws it from the whole texture: have that uploaded.
            if (timeLeft) m.GpuFor(d.sprite->texture, d.material.hitEffectBlend > 0);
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
        if (m.gpu && GpuCopyable(d)) {
            const bool flash = d.material.hitEffectBlend > 0;
            auto it = m.gpuTextures.find(d.sprite->texture->Id());
            if (it != m.gpuTextures.end() &&
                (it->second.failed || (it->second.image && (!flash || it->second.silhouette))))
                continue;
            if (!timeLeft()) return false;
            m.GpuFor(d.sprite->texture, flash);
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
            m.variants.Insert(key, MakeVariant(m.sdl, Internal::BuildVariant(look, bounds), m.frame));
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
    SDL_Renderer* r = m.sdl;  // null when blitting straight onto the offscreen surface
    const RectI vp = _camera.viewport;
    SDL_Rect view{vp.x, vp.y, vp.w, vp.h};
    // The clear colour as a pixel of the target (ARGB8888 but for a page's RGBA window surface).
    auto clear8 = [&m] {
        const uint32_t argb =
            0xFF000000u | uint32_t(To8(m.clear.r)) << 16 | uint32_t(To8(m.clear.g)) << 8 | To8(m.clear.b);
        return m.LaneFormat() == SDL_PIXELFORMAT_ARGB8888
                   ? argb
                   : SDL_MapRGBA(m.target->format, To8(m.clear.r), To8(m.clear.g), To8(m.clear.b), 255);
    };
    if (only) {
        // Each rectangle from the clear colour up, with the draws that reach into it.
        for (const SDL_Rect& rect : *only) {
            m.ClipTarget(&rect);
            SDL_Rect fill = rect;
            SDL_FillRect(m.target, &fill, clear8());
            DrawItems(&rect);
        }
        m.ClipTarget(nullptr);
        return;
    }
    if (r) {
        SDL_RenderSetClipRect(r, nullptr);
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        SDL_SetRenderDrawColor(r, To8(m.clear.r), To8(m.clear.g), To8(m.clear.b), 255);
        SDL_RenderFillRect(r, &view);
        SDL_RenderSetClipRect(r, &view);
    } else {
        m.ClipTarget(nullptr);
        SDL_FillRect(m.target, nullptr, 0xFF000000u);
        SDL_FillRect(m.target, &view, clear8());
        m.ClipTarget(&view);
    }
    DrawItems(nullptr);
    if (r)
        SDL_RenderSetClipRect(r, nullptr);
    else
        m.ClipTarget(nullptr);
}

void Renderer::DrawItems(const SDL_Rect* only) {
    Impl& m = *_impl;
    SDL_Renderer* r = m.sdl;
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
        if (m.gpu && DrawOnGpu(d, look, anchor)) {
            ++_stats.spriteDraws;
            continue;
        }
        Internal::VariantKey key = Internal::Quantise(look);
        if (look.w == 0 || look.h == 0) continue;
        const int ax = int(std::floor(anchor.x + 0.5f)), ay = int(std::floor(anchor.y + 0.5f));

        CachedImage* img = m.variants.Find(key, m.frame);
        CachedImage local;
        if (!img) {
            RectI bounds = Internal::VariantBounds(look);
            // A rectangle far larger than the output (a huge zoom) is built clipped to the view and
            // not cached: its pixels then depend on the position.
            bool huge = double(bounds.w) * double(bounds.h) > 4.0 * double(out.w) * double(out.h);
            if (huge) {
                int x0 = std::max(bounds.x, vp.x - ax), y0 = std::max(bounds.y, vp.y - ay);
                int x1 = std::min(bounds.x + bounds.w, vp.x + vp.w - ax);
                int y1 = std::min(bounds.y + bounds.h, vp.y + vp.h - ay);
                bounds = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
            }
            CachedImage ci = MakeVariant(r, Internal::BuildVariant(look, bounds), m.frame);
            ++_stats.variantsBuilt;
            if (huge) {
                m.transient.push_back(ci);
                local = ci;
                img = &local;
            } else {
                img = m.variants.Insert(key, ci);
            }
        }
        if (!img->Drawable()) continue;
        SDL_Rect dst{ax + img->x0, ay + img->y0, img->w, img->h};
        if (!Intersects(dst, vp)) continue;
        m.Blit(*img, dst.x, dst.y);
        ++_stats.spriteDraws;
    }
}

bool Renderer::DrawOnGpu(const SpriteDraw& d, const Internal::VariantSpec& look, Vec2 anchor) {
    Impl& m = *_impl;
    const MaterialParams& mat = d.material;
    // What modulation, a rotated copy and an additive pass can show.
    if (!GpuCopyable(d)) return false;
    const float blend = std::clamp(mat.hitEffectBlend, 0.f, 1.f);
    Impl::GpuTexture* g = m.GpuFor(d.sprite->texture, blend > 0);
    if (!g) return false;
    if (look.w == 0 || look.h == 0) return true;
    const float w = std::fabs(look.w), h = std::fabs(look.h);
    // The rectangle around the pivot, mirrored about it by a negative size (y down on screen).
    const float left = look.w > 0 ? look.pivot.x * w : (1 - look.pivot.x) * w;
    const float top = look.h > 0 ? (1 - look.pivot.y) * h : look.pivot.y * h;
    SDL_FRect dst{anchor.x - left, anchor.y - top, w, h};
    SDL_FPoint centre{left, top};
    const RectI& rg = d.sprite->region;
    SDL_Rect src{rg.x, rg.y, rg.w, rg.h};
    const int flip = (look.w < 0 ? SDL_FLIP_HORIZONTAL : 0) | (look.h < 0 ? SDL_FLIP_VERTICAL : 0);
    const Color t = look.tint;
    auto c8 = [](float v) { return To8(v); };
    // Premultiplied texels: the tint's alpha scales the colour as well as the coverage.
    SDL_SetTextureColorMod(g->image, c8(t.r * t.a * (1 - blend)), c8(t.g * t.a * (1 - blend)),
                           c8(t.b * t.a * (1 - blend)));
    SDL_SetTextureAlphaMod(g->image, c8(t.a));
    SDL_RenderCopyExF(m.sdl, g->image, &src, &dst, -double(look.rotationDeg), &centre,
                      SDL_RendererFlip(flip));
    if (blend > 0 && g->silhouette) {
        const Color hc = mat.hitEffectColor;
        SDL_SetTextureColorMod(g->silhouette, c8(hc.r * blend * t.a), c8(hc.g * blend * t.a),
                               c8(hc.b * blend * t.a));
        SDL_RenderCopyExF(m.sdl, g->silhouette, &src, &dst, -double(look.rotationDeg), &centre,
                          SDL_RendererFlip(flip));
    }
    return true;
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
        m.Blit(*img, dst.x, dst.y);
    } else if (img->texture) {
        SDL_Point center{int(std::lround(pl.anchor.x)) - dst.x, int(std::lround(pl.anchor.y)) - dst.y};
        SDL_RenderCopyEx(m.sdl, img->texture, nullptr, &dst, -double(d.rotationDeg), &center, SDL_FLIP_NONE);
    } else {
        // A plain surface has no rotated blit: turn the text on the CPU (rare, so not cached).
        SDL_Surface* conv = m.RenderText(d, TextLookOf(d, d.boxSize.x * pl.unit));
        if (!conv) return;
        auto tex = Texture::FromSurface(conv);
        SDL_FreeSurface(conv);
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
        CachedImage ci;
        MakeImage(nullptr, ci, bm.w, bm.h, bm.argb.data(), bm.w * 4);
        ci.w = bm.w, ci.h = bm.h;
        m.transient.push_back(ci);
        m.Blit(ci, ax + bm.x0, ay + bm.y0);
    }
    ++_stats.textDraws;
}

Vec2 Renderer::MeasureText(std::string_view utf8, const std::string& font, float pixelSize) {
    TTF_Font* f = _impl->Font(font, std::max(1, int(std::lround(pixelSize))));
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
    SDL_Surface* s = _impl->target && !_impl->windowTarget ? _impl->target : _impl->capture;
    if (!s || !_impl->haveFrame) {
        SDL_SetError("no finished frame to save");
        return false;
    }
    // Written beside the destination and renamed over it only once every byte and the close
    // succeeded, so a full disk or a bad path never leaves a cut file under the real name.
    std::error_code ec;
    // Only a regular file is replaced: a device, folder or FIFO under that name stays as it is.
    const auto status = std::filesystem::symlink_status(file, ec);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        SDL_SetError("%s is not a regular file", file.string().c_str());
        return false;
    }
    std::filesystem::path temp = file;
    temp += ".partial";
    SDL_RWops* out = SDL_RWFromFile(temp.string().c_str(), "wb");
    if (!out) return false;  // SDL_GetError names the cause
    const bool encoded = IMG_SavePNG_RW(s, out, 0) == 0;
    std::string encodeError = encoded ? std::string() : SDL_GetError();
    const bool closed = SDL_RWclose(out) == 0;
    if (!encoded || !closed) {
        std::string why = !encoded ? encodeError : std::string(SDL_GetError());
        std::filesystem::remove(temp, ec);
        SDL_SetError("%s", why.empty() ? "write failed" : why.c_str());
        return false;
    }
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        SDL_SetError("cannot replace %s: %s", file.string().c_str(), ec.message().c_str());
        return false;
    }
    return true;
}

void CheckFontFile(const std::filesystem::path& file) {
    // Opening is not enough: a damaged file may open and then draw no glyph at all.
    const bool started = TTF_WasInit() == 0;
    if (started && TTF_Init() != 0)
        throw std::runtime_error(std::string("TTF_Init failed: ") + TTF_GetError());
    std::string problem;
    if (TTF_Font* f = TTF_OpenFont(file.string().c_str(), 32)) {
        SDL_Surface* digits = TTF_RenderUTF8_Blended(f, "0123456789", SDL_Color{255, 255, 255, 255});
        if (!digits) {
            problem = std::string("cannot draw with it: ") + TTF_GetError();
        } else {
            SDL_FreeSurface(digits);
        }
        TTF_CloseFont(f);
    } else {
        problem = std::string("cannot open it: ") + TTF_GetError();
    }
    if (started) TTF_Quit();
    if (!problem.empty()) throw std::runtime_error("required font " + file.string() + ": " + problem);
}

Color Renderer::ReadPixel(int x, int y) const {
    SDL_Surface* s = _impl->target && !_impl->windowTarget ? _impl->target : _impl->capture;
    if (!s || !_impl->haveFrame || x < 0 || y < 0 || x >= s->w || y >= s->h) return {0, 0, 0, 0};
    uint32_t p =
        *reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4);
    return {float((p >> 16) & 0xFF) / 255.f, float((p >> 8) & 0xFF) / 255.f, float(p & 0xFF) / 255.f,
            float(p >> 24) / 255.f};
}

}  // namespace Engine::Render
