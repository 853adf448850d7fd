// SurfaceBackend.cpp — drawing by blitting images onto a target surface (span images onto an
// ARGB8888 one, RLE surfaces onto any other): the part the offscreen and the window-surface
// backends share.
#include "render/internal/SurfaceBackend.h"

#include <algorithm>
#include <cstring>

namespace Engine::Render::Internal {

namespace {
// The lanes' pixel format: ARGB8888 over any target with red and blue where that has them (our own
// surfaces, a desktop window's XRGB), else the target's own (a page's window surface is RGBA in
// memory), so that SDL converts the images' pixels as it blits them.
Uint32 LaneFormat(const SDL_Surface* target) {
    const SDL_PixelFormat* f = target->format;
    return f->Rmask == 0x00FF0000u && f->Bmask == 0x000000FFu ? Uint32(SDL_PIXELFORMAT_ARGB8888) : f->format;
}

// A colour as an opaque pixel of the target.
uint32_t Opaque(const SDL_Surface* target, Color c) {
    if (LaneFormat(target) != SDL_PIXELFORMAT_ARGB8888)
        return SDL_MapRGBA(target->format, To8(c.r), To8(c.g), To8(c.b), 255);
    return 0xFF000000u | uint32_t(To8(c.r)) << 16 | uint32_t(To8(c.g)) << 8 | To8(c.b);
}
}  // namespace

RectI SurfaceBackend::Output() {
    return _target ? RectI{0, 0, _target->w, _target->h} : RectI{};
}

bool SurfaceBackend::LanesOver(const SDL_Surface* t) const {
    const SDL_Surface* l = _lanes[0].get();
    return t == _target && l && l->pixels == t->pixels && l->w == t->w && l->h == t->h &&
           l->pitch == t->pitch;
}

bool SurfaceBackend::Retarget(SDL_Surface* target) {
    _target = target;
    _clip = target->clip_rect;
    for (SurfacePtr& l : _lanes) {
        l.reset(SDL_CreateRGBSurfaceWithFormatFrom(target->pixels, target->w, target->h, 32, target->pitch,
                                                   LaneFormat(target)));
        if (!l) return false;
    }
    return true;
}

void SurfaceBackend::ClipTarget(const SDL_Rect* r) {
    SDL_SetClipRect(_target, r);
    for (const SurfacePtr& l : _lanes) SDL_SetClipRect(l.get(), r);
    _clip = _target->clip_rect;
}

bool SurfaceBackend::SpanTarget() const {
    const SDL_Surface* l = _lanes[0].get();
    return l && l->format->format == SDL_PIXELFORMAT_ARGB8888;
}

void SurfaceBackend::ClearFrame(const SDL_Rect& view, Color clear, Color barColor) {
    ClipTarget(nullptr);
    // The letterbox bars their colour, the view its own: each pixel is written once (filling the
    // whole output first doubled the cost of a clear, a fifth of a busy frame).
    SDL_Rect out{0, 0, _target->w, _target->h}, v;
    if (!SDL_IntersectRect(&view, &out, &v)) v = {0, 0, 0, 0};
    const uint32_t barPixel = Opaque(_target, barColor);
    const SDL_Rect bars[4] = {{0, 0, out.w, v.y},
                              {0, v.y + v.h, out.w, out.h - v.y - v.h},
                              {0, v.y, v.x, v.h},
                              {v.x + v.w, v.y, out.w - v.x - v.w, v.h}};
    for (const SDL_Rect& bar : bars)
        if (bar.w > 0 && bar.h > 0) SDL_FillRect(_target, &bar, barPixel);
    if (v.w > 0 && v.h > 0) SDL_FillRect(_target, &v, Opaque(_target, clear));
    ClipTarget(&view);
}

void SurfaceBackend::ClearRect(const SDL_Rect& rect, Color clear) {
    ClipTarget(&rect);
    SDL_Rect fill = rect;
    SDL_FillRect(_target, &fill, Opaque(_target, clear));
}

void SurfaceBackend::MakeImage(CachedImage& img, int w, int h, const void* pixels, int pitch) {
    if (SpanTarget()) {
        img.span = std::make_unique<SpanImage>(MakeSpanImage(w, h, pixels, pitch));
        return;
    }
    img.surface = MakeArgbSurface(w, h);
    if (!img.surface) return;
    SDL_Surface* s = img.surface.get();
    for (int y = 0; y < h; ++y)
        std::memcpy(static_cast<uint8_t*>(s->pixels) + y * s->pitch,
                    static_cast<const uint8_t*>(pixels) + y * pitch, size_t(w) * 4);
    SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
    SDL_SetSurfaceRLE(s, 1);
}

void SurfaceBackend::Blit(const CachedImage& img, int x, int y) {
    if (img.span) {
        if (SpanTarget()) {
            SpanBlit(*img.span, _lanes[0].get(), _clip, x, y);
            return;
        }
        // The target changed format since the image was made (not seen in practice): the image as
        // an RLE surface of the moment, the way one made for this target is drawn.
        const SpanImage& sp = *img.span;
        SurfacePtr s = MakeArgbSurface(sp.w, sp.h);
        if (!s) return;
        for (int j = 0; j < sp.h; ++j) {
            const SpanImage::Row& r = sp.rows[size_t(j)];
            auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + j * s->pitch);
            std::fill(row, row + sp.w, 0u);
            std::copy(sp.px.begin() + ptrdiff_t(r.at), sp.px.begin() + ptrdiff_t(r.at) + (r.x1 - r.x0),
                      row + r.x0);
        }
        SDL_SetSurfaceBlendMode(s.get(), SDL_BLENDMODE_BLEND);
        SDL_SetSurfaceRLE(s.get(), 1);
        SDL_Rect dst{x, y, img.w, img.h};
        SDL_BlitSurface(s.get(), nullptr, _lanes[0].get(), &dst);
        return;
    }
    SDL_Rect dst{x, y, img.w, img.h};
    SDL_BlitSurface(img.surface.get(), nullptr, LaneFor(img.surface.get()), &dst);
}

}  // namespace Engine::Render::Internal
