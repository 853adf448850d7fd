// SurfaceBackend.h — internal: drawing by blitting images onto a 32-bit target surface, shared by
// the offscreen and the window-surface backends (see Backend.h).
#pragma once

#include <array>

#include "render/internal/Backend.h"

namespace Engine::Render::Internal {

class SurfaceBackend : public Backend {
public:
    RectI Output() override;
    bool RedrawsInPlace() const override { return true; }
    void ClearFrame(const SDL_Rect& view, Color clear, Color bars) override;
    void ClearRect(const SDL_Rect& rect, Color clear) override;
    void EndClip() override { ClipTarget(nullptr); }
    void MakeImage(CachedImage& image, int w, int h, const void* pixels, int pitch) override;
    void Blit(const CachedImage& image, int x, int y) override;

protected:
    SurfaceBackend() { software = true; }
    // Draws onto `target` from now on (re)making the lanes over its pixels; false if SDL cannot.
    bool Retarget(SDL_Surface* target);
    // True when the lanes lie over exactly these pixels.
    bool LanesOver(const SDL_Surface* target) const;
    SDL_Surface* Target() const { return _target; }

private:
    // Sets the clip rectangle of the target (and its lanes); null clears it.
    void ClipTarget(const SDL_Rect* r);
    // True when images are drawn by SpanBlit (the lanes are ARGB8888, as over any target with red
    // and blue where ours has them).
    bool SpanTarget() const;
    SDL_Surface* LaneFor(const SDL_Surface* image) const {
        return _lanes[size_t((uint64_t(uintptr_t(image)) * 0x9E3779B97F4A7C15ull) >> 57)].get();
    }

    SDL_Surface* _target = nullptr;  // owned by the derived backend (or by SDL, for a window)
    SDL_Rect _clip{0, 0, 0, 0};      // the target's clip rectangle, within it
    // Surfaces over the target's own pixels that images are blitted onto, each image always onto
    // the same one (picked from its address). SDL links every surface blitted onto a destination
    // into one list of that destination and walks the list to free the surface; spread over the
    // lanes, dropping a cached image walks a short list instead of every image still cached
    // (thousands of stale numbers made each drop cost tens of microseconds).
    static constexpr int BlitLanes = 128;
    std::array<SurfacePtr, BlitLanes> _lanes;
};

}  // namespace Engine::Render::Internal
