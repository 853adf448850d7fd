// SpanBlit.h — internal: the surface backends' own alpha blit. An image keeps its straight-alpha
// ARGB pixels with, per row, the span of its visible pixels and whether they are all opaque; a
// blit copies opaque rows and blends the others several pixels at a time. The result is exactly
// that of SDL's RLE alpha blit onto an ARGB8888 surface (opaque texels copied, clear ones
// skipped, translucent ones blended as SDL blends them, alpha set to opaque), at a fraction of
// its cost: a play frame is a thousand small blits.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace Engine::Render::Internal {

struct SpanImage {
    struct Row {
        int x0 = 0, x1 = 0;   // the visible pixels of the row are within [x0, x1)
        bool opaque = false;  // every pixel in [x0, x1) is fully opaque
        size_t at = 0;        // where pixel x0 of the row is in `px`
    };
    int w = 0, h = 0;
    std::vector<uint32_t> px;  // straight-alpha 0xAARRGGBB: each row's [x0, x1), row after row
    std::vector<Row> rows;
};

// The image of w × h straight-alpha ARGB pixels (`pitch` bytes a row).
SpanImage MakeSpanImage(int w, int h, const void* pixels, int pitch);

// Draws `image` with its top-left corner at (x, y) onto a 32-bit surface laid out as ARGB8888,
// inside `clip` (already within the surface).
void SpanBlit(const SpanImage& image, SDL_Surface* target, const SDL_Rect& clip, int x, int y);

}  // namespace Engine::Render::Internal
