// TextureBackend.cpp — drawing through an SDL renderer: baked images as textures and, on the
// accelerated path, plain sprite draws as GPU copies of their whole texture (tint and alpha by
// colour/alpha modulation, scale, flips and rotation by the copy, the hit flash by an additive
// pass of the texture's silhouette). SDL's own software renderer takes this path too, without
// the whole-texture copies.
#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "render/internal/Backend.h"

namespace Engine::Render::Internal {

namespace {

// Keeps two kinds of GPU image. Baked images belong to their CachedImage and are drawn with
// straight alpha; sprite textures live in a map keyed by texture id, hold premultiplied texels and
// are made on first use by GpuFor, either ahead of time through Upload or inside DrawCopy. A false
// result from DrawCopy or BlitTurned means nothing was drawn. A frame runs from ClearFrame, which
// sets the clip, through the draws to EndClip and Present, and Sweep drops entries whose source
// texture is gone.
class TextureBackend final : public Backend {
public:
    explicit TextureBackend(RendererPtr renderer) : _sdl(std::move(renderer)) {
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(_sdl.get(), &info);
        software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
        driverName = info.name ? info.name : "";
        if (!software) {
            _gpu = true;
            // Result = source + destination * (1 - source alpha). The source colour isn't
            // multiplied by alpha again, because the texels already carry it.
            _premultiplied = SDL_ComposeCustomBlendMode(
                SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
            // Colour is summed and the destination's alpha is left as it was, so the flash
            // brightens without adding coverage.
            _additive =
                SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD,
                                           SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD);
        }
        // Fills overwrite what is there instead of blending with it.
        SDL_SetRenderDrawBlendMode(_sdl.get(), SDL_BLENDMODE_NONE);
    }

    RectI Output() override {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(_sdl.get(), &w, &h);
        return {0, 0, w, h};
    }
    bool RedrawsInPlace() const override { return false; }
    void ClearFrame(const SDL_Rect& view, Color clear, Color bars) override {
        SDL_Renderer* r = _sdl.get();
        // Lift the clip of the previous frame first, or it would cut the fill below when the view
        // has moved or grown.
        SDL_RenderSetClipRect(r, nullptr);
        SDL_SetRenderDrawColor(r, To8(bars.r), To8(bars.g), To8(bars.b), 255);
        SDL_RenderClear(r);
        SDL_SetRenderDrawColor(r, To8(clear.r), To8(clear.g), To8(clear.b), 255);
        SDL_RenderFillRect(r, &view);
        // From here until EndClip, draws can't spill into the bars.
        SDL_RenderSetClipRect(r, &view);
    }
    void ClearRect(const SDL_Rect&, Color) override {}  // never asked: see RedrawsInPlace
    void EndClip() override { SDL_RenderSetClipRect(_sdl.get(), nullptr); }

    void MakeImage(CachedImage& img, int w, int h, const void* pixels, int pitch) override {
        img.texture.reset(
            SDL_CreateTexture(_sdl.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h));
        // On failure the texture stays null, which BlitTurned reports as false.
        if (!img.texture) return;
        SDL_UpdateTexture(img.texture.get(), nullptr, pixels, pitch);
        SDL_SetTextureBlendMode(img.texture.get(), SDL_BLENDMODE_BLEND);
    }
    void Blit(const CachedImage& img, int x, int y) override {
        // The size comes from the CachedImage, not from the texture; MakeImage doesn't set it.
        SDL_Rect dst{x, y, img.w, img.h};
        SDL_RenderCopy(_sdl.get(), img.texture.get(), nullptr, &dst);
    }
    bool BlitTurned(const CachedImage& img, const SDL_Rect& dst, SDL_Point centre, double degrees) override {
        if (!img.texture) return false;
        SDL_RenderCopyEx(_sdl.get(), img.texture.get(), nullptr, &dst, degrees, &centre, SDL_FLIP_NONE);
        return true;
    }

    bool CopiesWholeTextures() const override { return _gpu; }
    bool DrawCopy(const SpriteDraw& d, const VariantSpec& look, Vec2 anchor) override;
    void Upload(const std::shared_ptr<Texture>& t, bool silhouette) override { GpuFor(t, silhouette); }
    // A failed texture counts as uploaded, since asking again would change nothing. A missing
    // silhouette only matters when the caller wants one.
    bool Uploaded(const Texture& t, bool silhouette) const override {
        auto it = _textures.find(t.Id());
        return it != _textures.end() &&
               (it->second.failed || (it->second.image && (!silhouette || it->second.silhouette)));
    }
    void Sweep() override {
        for (auto it = _textures.begin(); it != _textures.end();) {
            if (it->second.source.expired())
                it = _textures.erase(it);
            else
                ++it;
        }
    }

    // The frame is read back before it is presented, because the back buffer's contents are
    // undefined afterwards. Without capture, the earlier copy and its flag stay as they are.
    void Present(const std::vector<SDL_Rect>*, bool capture) override {
        if (capture) {
            const RectI out = Output();
            if (!_capture || _capture->w != out.w || _capture->h != out.h) {
                // Free the old surface before allocating the new one, so that both never exist
                // together.
                _capture.reset();
                _capture = MakeArgbSurface(out.w, out.h);
            }
            _haveFrame = _capture && SDL_RenderReadPixels(_sdl.get(), nullptr, SDL_PIXELFORMAT_ARGB8888,
                                                          _capture->pixels, _capture->pitch) == 0;
        }
        SDL_RenderPresent(_sdl.get());
    }
    // The surface stays owned by the backend; a later capture overwrites it, or replaces it if the
    // output size changed.
    const SDL_Surface* LastFrame() const override { return _haveFrame ? _capture.get() : nullptr; }

private:
    // A sprite texture on the GPU.
    struct GpuTexture {
        std::weak_ptr<Texture> source;  // dropped with its texture (swept now and then)
        TexturePtr image;               // premultiplied texels
        TexturePtr silhouette;          // white with the texels' alpha, for the flash (lazily)
        bool failed = false;            // too large or not supported: the CPU path draws it
    };

    TexturePtr UploadPixels(const Texture& t, bool silhouette) {
        std::vector<uint32_t> px(size_t(t.Width()) * size_t(t.Height()));
        for (int y = 0; y < t.Height(); ++y)
            for (int x = 0; x < t.Width(); ++x) {
                uint32_t p = t.Premultiplied(x, y);
                // Copies alpha into all three colour channels, which is white in premultiplied
                // form: 0x80402010 becomes 0x80808080.
                if (silhouette) p = (p & 0xFF000000u) | (p >> 24) * 0x010101u;
                px[size_t(y) * size_t(t.Width()) + size_t(x)] = p;
            }
        TexturePtr tex(SDL_CreateTexture(_sdl.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                         t.Width(), t.Height()));
        if (!tex) return nullptr;
        // A driver may refuse a composed blend mode; the texture is then released here and the
        // caller sees null.
        if (SDL_UpdateTexture(tex.get(), nullptr, px.data(), t.Width() * 4) != 0 ||
            SDL_SetTextureBlendMode(tex.get(), silhouette ? _additive : _premultiplied) != 0)
            return nullptr;
        SDL_SetTextureScaleMode(tex.get(), SDL_ScaleModeLinear);
        return tex;
    }

    // Returns null when the needed images can't be had. The pointer survives later insertions into
    // the map, but not a Sweep that erases its entry.
    GpuTexture* GpuFor(const std::shared_ptr<Texture>& t, bool needSilhouette) {
        GpuTexture& g = _textures[t->Id()];
        if (g.failed) return nullptr;
        if (!g.image) {
            // Set before the upload, so that Sweep can also tell when a failed entry's texture is
            // gone.
            g.source = t;
            g.image = UploadPixels(*t, false);
            if (!g.image) {
                g.failed = true;
                return nullptr;
            }
        }
        if (needSilhouette && !g.silhouette) {
            g.silhouette = UploadPixels(*t, true);
            // The entry isn't marked failed: the plain image still serves draws without a flash.
            if (!g.silhouette) return nullptr;
        }
        return &g;
    }

    RendererPtr _sdl;
    bool _gpu = false;  // the accelerated path
    SDL_BlendMode _premultiplied = SDL_BLENDMODE_BLEND, _additive = SDL_BLENDMODE_ADD;
    // Declared after the renderer: its textures go first.
    std::unordered_map<uint64_t, GpuTexture> _textures;
    SurfacePtr _capture;  // copy of the last frame (SetCaptureFrames)
    bool _haveFrame = false;
};

bool TextureBackend::DrawCopy(const SpriteDraw& d, const VariantSpec& look, Vec2 anchor) {
    if (!_gpu) return false;
    const MaterialParams& mat = d.material;
    // What modulation, a rotated copy and an additive pass can show.
    if (!GpuCopyable(d)) return false;
    const float blend = std::clamp(mat.hitEffectBlend, 0.f, 1.f);
    GpuTexture* g = GpuFor(d.sprite->texture, blend > 0);
    if (!g) return false;
    // Nothing to show, yet the draw counts as handled.
    if (look.w == 0 || look.h == 0) return true;
    const float w = std::fabs(look.w), h = std::fabs(look.h);
    // The rectangle around the pivot, mirrored about it by a negative size (y down on screen).
    const float left = look.w > 0 ? look.pivot.x * w : (1 - look.pivot.x) * w;
    // The pivot's y is measured upwards, hence the 1 - y. With pivot.y 0.25 and height 20, the top
    // edge lies 15 above the anchor; with height -20 it lies 5 above.
    const float top = look.h > 0 ? (1 - look.pivot.y) * h : look.pivot.y * h;
    SDL_FRect dst{anchor.x - left, anchor.y - top, w, h};
    // Relative to dst, so the sprite turns about the anchor itself.
    SDL_FPoint centre{left, top};
    const RectI& rg = d.sprite->region;
    SDL_Rect src{rg.x, rg.y, rg.w, rg.h};
    const int flip = (look.w < 0 ? SDL_FLIP_HORIZONTAL : 0) | (look.h < 0 ? SDL_FLIP_VERTICAL : 0);
    // The flash takes its share from the sprite's own colour: with blend 0.25 and tint alpha 0.5,
    // a white tint scales the texels by 0.375 and a white flash adds 0.125, together 0.5.
    const Color t = look.tint;
    auto c8 = [](float v) { return To8(v); };
    // Premultiplied texels: the tint's alpha scales the colour as well as the coverage.
    SDL_SetTextureColorMod(g->image.get(), c8(t.r * t.a * (1 - blend)), c8(t.g * t.a * (1 - blend)),
                           c8(t.b * t.a * (1 - blend)));
    SDL_SetTextureAlphaMod(g->image.get(), c8(t.a));
    // SDL turns clockwise for positive angles, so the negation makes a positive rotationDeg turn
    // counter-clockwise.
    SDL_RenderCopyExF(_sdl.get(), g->image.get(), &src, &dst, -double(look.rotationDeg), &centre,
                      SDL_RendererFlip(flip));
    if (blend > 0 && g->silhouette) {
        const Color hc = mat.hitEffectColor;
        SDL_SetTextureColorMod(g->silhouette.get(), c8(hc.r * blend * t.a), c8(hc.g * blend * t.a),
                               c8(hc.b * blend * t.a));
        // Same source, rectangle, angle and flip as the first copy, so the flash covers exactly
        // the sprite's shape.
        SDL_RenderCopyExF(_sdl.get(), g->silhouette.get(), &src, &dst, -double(look.rotationDeg), &centre,
                          SDL_RendererFlip(flip));
    }
    return true;
}

}  // namespace

std::unique_ptr<Backend> MakeTextureBackend(RendererPtr renderer) {
    return std::make_unique<TextureBackend>(std::move(renderer));
}

}  // namespace Engine::Render::Internal
