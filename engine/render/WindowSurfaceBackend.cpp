// WindowSurfaceBackend.cpp — the software window path: RLE surfaces blitted onto the window's
// own surface (shared memory with the display), the way the offscreen path draws onto its own,
// and only the changed rectangles presented when few changed.
#include "render/internal/SurfaceBackend.h"

namespace Engine::Render::Internal {

namespace {

class WindowSurfaceBackend final : public SurfaceBackend {
public:
    explicit WindowSurfaceBackend(SDL_Window* window) : _window(window) { driverName = "software"; }

    // SDL replaces the window's surface when the window is resized; the lanes then follow it.
    // False when there is none to draw on.
    bool Attach() {
        SDL_Surface* s = SDL_GetWindowSurface(_window);
        if (!s || SDL_BYTESPERPIXEL(s->format->format) != 4) return false;
        return LanesOver(s) || Retarget(s);
    }

    RectI Output() override {
        // The window's surface as it is now: what is drawn on.
        if (Attach()) return SurfaceBackend::Output();
        int w = 0, h = 0;
        SDL_GetWindowSizeInPixels(_window, &w, &h);
        return {0, 0, w, h};
    }
    bool StartFrame() override { return Attach(); }

    void Present(const std::vector<SDL_Rect>* dirty, bool capture) override {
        SDL_Surface* t = Target();
        if (capture) {  // the window's surface may lack alpha: keep an ARGB copy
            const RectI out = Output();
            if (!_capture || _capture->w != t->w || _capture->h != t->h) {
                _capture.reset();
                _capture = MakeArgbSurface(t->w, t->h);
            }
            _haveFrame = _capture && out.w == t->w &&
                         SDL_ConvertPixels(t->w, t->h, t->format->format, t->pixels, t->pitch,
                                           SDL_PIXELFORMAT_ARGB8888, _capture->pixels, _capture->pitch) == 0;
        }
        if (dirty && dirty->empty())
            ;  // nothing on screen changed
        else if (dirty)
            SDL_UpdateWindowSurfaceRects(_window, dirty->data(), int(dirty->size()));
        else
            SDL_UpdateWindowSurface(_window);
    }
    const SDL_Surface* LastFrame() const override { return _haveFrame ? _capture.get() : nullptr; }

private:
    SDL_Window* _window;  // not owned
    SurfacePtr _capture;  // ARGB copy of the last frame (SetCaptureFrames)
    bool _haveFrame = false;
};

}  // namespace

std::unique_ptr<Backend> MakeWindowSurfaceBackend(SDL_Window* window) {
    auto b = std::make_unique<WindowSurfaceBackend>(window);
    if (!b->Attach()) return nullptr;
    return b;
}

}  // namespace Engine::Render::Internal
