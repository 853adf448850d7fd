// Backend.h — internal: the drawing paths behind a Renderer. The Renderer owns the frame (queue,
// sorting, caches, baking); a backend owns the output and knows how to clear it, turn baked
// pixels into something drawable, copy that onto the output and show the result.
//
//   TextureBackend.cpp        an SDL renderer: textures, on the GPU whole sprite textures too
//   WindowSurfaceBackend.cpp  RLE surfaces blitted onto the window's own (shared-memory) surface
//   OffscreenBackend.cpp      RLE surfaces blitted onto a surface of its own (headless)
//   SurfaceBackend.cpp        what the two surface backends share (blit lanes, clipping, fills)
//   WindowPath.cpp            which backend a window gets
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "render/Render.h"
#include "render/internal/Compose.h"
#include "render/internal/ImageCache.h"

namespace Engine::Render::Internal {

// What the accelerated path draws as a GPU copy of the whole texture; the rest (9-slice, tiling,
// fills, brightness and the uv effects) is baked on the CPU.
inline bool GpuCopyable(const SpriteDraw& d) {
    const MaterialParams& mat = d.material;
    return d.mode == DrawMode::Simple && d.fill == FillMethod::None && mat.hsvBright == 1 &&
           mat.clipUvRight == 0 && mat.mainTexOffset.x == 0 && mat.mainTexOffset.y == 0 &&
           mat.rotateUvAmount == 0;
}

class Backend {
public:
    virtual ~Backend() = default;
    Backend(const Backend&) = delete;
    Backend& operator=(const Backend&) = delete;

    // Output size in pixels as it is now.
    virtual RectI Output() = 0;
    // Called at the start of a frame; false (SDL_GetError says why) when there is nothing to draw on.
    virtual bool StartFrame() { return true; }
    // True when the output keeps the last frame's pixels, so that a frame may be redrawn only
    // inside a few rectangles (see ClearRect).
    virtual bool RedrawsInPlace() const = 0;
    // A whole frame: the output outside the view in the bars' colour, the view in the clear
    // colour, then clipped to the view.
    virtual void ClearFrame(const SDL_Rect& view, Color clear, Color bars) = 0;
    // A partial frame (RedrawsInPlace only): clipped to `rect`, filled with the clear colour.
    virtual void ClearRect(const SDL_Rect& rect, Color clear) = 0;
    // Ends the clipping of ClearFrame / ClearRect.
    virtual void EndClip() = 0;
    // Sets the drawable form of straight-alpha ARGB8888 pixels into `image` (left empty if SDL fails).
    virtual void MakeImage(CachedImage& image, int w, int h, const void* pixels, int pitch) = 0;
    // Draws an image with its top-left corner at (x, y).
    virtual void Blit(const CachedImage& image, int x, int y) = 0;
    // Draws an image turned by `degrees` clockwise about `centre` (relative to dst); false when the
    // backend cannot (the caller turns it on the CPU).
    virtual bool BlitTurned(const CachedImage&, const SDL_Rect&, SDL_Point, double) { return false; }

    // Accelerated path only: a GpuCopyable draw as a copy of its whole texture (false: bake it).
    virtual bool CopiesWholeTextures() const { return false; }
    virtual bool DrawCopy(const SpriteDraw&, const VariantSpec&, Vec2) { return false; }
    // Has the texture (and, for a flash, its silhouette) uploaded; Uploaded says whether it is
    // (or cannot be, so there is nothing left to do).
    virtual void Upload(const std::shared_ptr<Texture>&, bool) {}
    virtual bool Uploaded(const Texture&, bool) const { return true; }
    // Drops what the backend keeps for textures that are gone (called now and then).
    virtual void Sweep() {}

    // Shows the drawn frame: whole, or (`dirty` set) only inside those rectangles (none: nothing
    // changed). With `capture`, a windowed backend keeps a copy of it for LastFrame().
    virtual void Present(const std::vector<SDL_Rect>* dirty, bool capture) = 0;
    // The last presented frame as ARGB8888 pixels, or null when there is none.
    virtual const SDL_Surface* LastFrame() const = 0;

    bool software = false;                 // drawing on the CPU
    std::string driverName = "offscreen";  // see Renderer::DriverName
    std::string glRendererName;            // see Renderer::GlRendererName

protected:
    Backend() = default;
};

// Headless: a w × h ARGB8888 surface of its own. Throws when SDL cannot make it.
std::unique_ptr<Backend> MakeOffscreenBackend(int w, int h);
// The window's own surface; null (SDL_GetError set) when it has none usable.
std::unique_ptr<Backend> MakeWindowSurfaceBackend(SDL_Window* window);
// Drawing through an SDL renderer (owned from here on); the GPU path unless it is SDL's software one.
std::unique_ptr<Backend> MakeTextureBackend(RendererPtr renderer);
// The backend a window gets (see ChooseAccelerated); throws when none opens.
std::unique_ptr<Backend> OpenWindowBackend(SDL_Window* window, bool vsync, RendererPreference preference);

}  // namespace Engine::Render::Internal
