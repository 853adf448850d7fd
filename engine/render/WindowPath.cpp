// WindowPath.cpp — which drawing path a window takes: the preference, the GL driver's name and
// whether the machine has a GPU at all decide between the SDL renderer backend on the GPU and
// the window-surface backend (SDL's software renderer only where the surface cannot be used).
#include <cctype>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "platform/Log.h"
#include "render/internal/Backend.h"

namespace Engine::Render {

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

namespace Internal {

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

}  // namespace

std::unique_ptr<Backend> OpenWindowBackend(SDL_Window* window, bool vsync, RendererPreference preference) {
    RendererPtr sdl;
    std::string glName;
    if (preference == RendererPreference::Auto && !MayHaveGpuDevice())
        Log("render: no GPU device on this machine: drawing with the software path");
    else if (preference != RendererPreference::Software) {
        Uint32 flags = SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
        sdl.reset(SDL_CreateRenderer(window, -1, flags));
        if (sdl) {
            SDL_RendererInfo info{};
            SDL_GetRendererInfo(sdl.get(), &info);
            if (info.name && std::string_view(info.name).rfind("opengl", 0) == 0)
                glName = CurrentGlRendererName();
            if (!ChooseAccelerated(preference, glName)) {
                Log("render: the GL driver is a software one (" + glName +
                    "): drawing with the software path");
                sdl.reset();
                glName.clear();
            }
        }
    }
    if (!sdl) {
        // Straight onto the window's surface, RLE-blitted like the offscreen path (much cheaper
        // than SDL's software renderer); that renderer only where the surface cannot be used. It
        // draws into the window's own frame (shared memory with the X server) rather than through
        // a texture of another renderer, which also spares SDL its probe of the GL driver.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if (auto surface = MakeWindowSurfaceBackend(window)) return surface;
        sdl.reset(SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE));
    }
    if (!sdl) throw std::runtime_error(std::string("SDL_CreateRenderer failed: ") + SDL_GetError());
    auto backend = MakeTextureBackend(std::move(sdl));
    backend->glRendererName = std::move(glName);
    return backend;
}

}  // namespace Internal

}  // namespace Engine::Render
