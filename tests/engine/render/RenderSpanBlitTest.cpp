// The surface backends' own alpha blit against SDL's RLE alpha blit, which drew every software
// frame before it: the same pixels for images of clear, opaque and translucent texels, of any
// width (rows the vector loops split into blocks and a rest), drawn anywhere (partly off the
// target, inside a clip rectangle).
#include <SDL.h>
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "render/internal/SpanBlit.h"

namespace {

using Engine::Render::Internal::MakeSpanImage;
using Engine::Render::Internal::SpanBlit;

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

Surface Argb(int w, int h) {
    return Surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
}

uint32_t* Row(SDL_Surface* s, int y) {
    return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
}

// Texels: a third clear, a third opaque, the rest translucent (alpha 1 and 254 included).
std::vector<uint32_t> RandomTexels(std::mt19937& rng, size_t n) {
    std::vector<uint32_t> px(n);
    for (uint32_t& p : px) {
        const uint32_t rgb = rng() & 0xffffffu;
        switch (rng() % 3) {
            case 0:
                p = rgb & (rng() % 2 ? 0xffffffu : 0u);
                break;
            case 1:
                p = 0xff000000u | rgb;
                break;
            default:
                p = (1 + rng() % 254) << 24 | rgb;
                break;
        }
    }
    return px;
}

// The same image drawn by SDL's RLE blit and by SpanBlit onto two copies of one background.
void ExpectSameAsSdl(std::mt19937& rng, int w, int h, int x, int y, const SDL_Rect* clip) {
    constexpr int TW = 64, TH = 48;
    std::vector<uint32_t> texels = RandomTexels(rng, size_t(w) * size_t(h));
    Surface image(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
    for (int j = 0; j < h; ++j) std::copy_n(texels.begin() + ptrdiff_t(j) * w, w, Row(image.get(), j));
    SDL_SetSurfaceBlendMode(image.get(), SDL_BLENDMODE_BLEND);
    SDL_SetSurfaceRLE(image.get(), 1);

    Surface bySdl = Argb(TW, TH), bySpans = Argb(TW, TH);
    for (int j = 0; j < TH; ++j)
        for (int i = 0; i < TW; ++i) Row(bySdl.get(), j)[i] = Row(bySpans.get(), j)[i] = rng();
    SDL_SetClipRect(bySdl.get(), clip);
    SDL_SetClipRect(bySpans.get(), clip);
    SDL_Rect dst{x, y, w, h};
    ASSERT_EQ(SDL_BlitSurface(image.get(), nullptr, bySdl.get(), &dst), 0) << SDL_GetError();
    SpanBlit(MakeSpanImage(w, h, texels.data(), w * 4), bySpans.get(), bySpans->clip_rect, x, y);
    for (int j = 0; j < TH; ++j)
        for (int i = 0; i < TW; ++i)
            ASSERT_EQ(Row(bySpans.get(), j)[i], Row(bySdl.get(), j)[i])
                << "pixel (" << i << ", " << j << ") of a " << w << " x " << h << " image at (" << x << ", "
                << y << ")";
}

TEST(SpanBlit, DrawsWhatSdlsRleBlitDraws) {
    std::mt19937 rng(11);
    const SDL_Rect clip{5, 7, 40, 30};
    struct Case {
        int w, h, x, y;
        const SDL_Rect* clip;
    } cases[] = {
        {17, 17, 10, 10, nullptr},  // a ball, wholly inside
        {45, 19, 30, 20, nullptr},  // a label, off the right edge
        {33, 9, -12, -4, nullptr},  // off the top left
        {64, 48, 0, 0, nullptr},    // the whole target
        {50, 40, 0, 0, &clip},      // inside a redrawn rectangle
        {9, 25, 40, 20, &clip},     // across the rectangle's corner
        {3, 3, 100, 100, nullptr},  // nowhere on the target
    };
    for (const Case& c : cases) ExpectSameAsSdl(rng, c.w, c.h, c.x, c.y, c.clip);
    for (int k = 0; k < 40; ++k)
        ExpectSameAsSdl(rng, 1 + int(rng() % 40), 1 + int(rng() % 30), int(rng() % 80) - 20,
                        int(rng() % 60) - 15, k % 2 ? &clip : nullptr);
}

}  // namespace
