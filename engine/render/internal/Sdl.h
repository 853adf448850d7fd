// Sdl.h — internal: owning handles for SDL's surfaces, textures and renderers, so that no path
// (an early return, a throwing conversion) can leak one.
#pragma once

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

namespace Engine::Render::Internal {

struct SdlFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
    void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
    void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SdlFree>;
using TexturePtr = std::unique_ptr<SDL_Texture, SdlFree>;
using RendererPtr = std::unique_ptr<SDL_Renderer, SdlFree>;

// A w × h ARGB8888 surface (null with SDL_GetError set when SDL cannot make it).
inline SurfacePtr MakeArgbSurface(int w, int h) {
    return SurfacePtr(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
}

// A colour channel (0..1) as a byte.
inline uint8_t To8(float c) {
    return uint8_t(std::lround(std::clamp(c, 0.f, 1.f) * 255.f));
}

}  // namespace Engine::Render::Internal
