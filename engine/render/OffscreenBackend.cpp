// OffscreenBackend.cpp — headless drawing: RLE surfaces blitted onto a surface of its own, which
// is also the finished frame (no SDL renderer, no SDL_Init needed).
#include <stdexcept>
#include <string>

#include "render/internal/SurfaceBackend.h"

namespace Engine::Render::Internal {

namespace {

class OffscreenBackend final : public SurfaceBackend {
public:
    OffscreenBackend(int w, int h) : _surface(MakeArgbSurface(w, h)) {
        if (!_surface || !Retarget(_surface.get()))
            throw std::runtime_error(std::string("offscreen surface: ") + SDL_GetError());
    }
    void Present(const std::vector<SDL_Rect>*, bool) override { _haveFrame = true; }
    const SDL_Surface* LastFrame() const override { return _haveFrame ? _surface.get() : nullptr; }

private:
    SurfacePtr _surface;
    bool _haveFrame = false;
};

}  // namespace

std::unique_ptr<Backend> MakeOffscreenBackend(int w, int h) {
    return std::make_unique<OffscreenBackend>(w, h);
}

}  // namespace Engine::Render::Internal
