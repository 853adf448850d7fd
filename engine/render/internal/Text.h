// Text.h — internal: text images. The cache key of a text draw, the fonts by name and size, and
// the rendering of a text (with its outline) into straight-alpha ARGB8888 pixels.
#pragma once

#include <SDL_ttf.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "render/Render.h"
#include "render/internal/Sdl.h"

namespace Engine::Render::Internal {

struct TextKey {
    std::string text, font;
    int size = 0;
    uint32_t color = 0;
    int wrapPx = 0;
    int align = 0;
    int outline = 0;  // outline width in 1/8 output pixels
    uint32_t outlineColor = 0;
    bool operator==(const TextKey&) const = default;
};

struct TextKeyHash {
    size_t operator()(const TextKey& k) const;
};

// The cache key of a text draw and its outline: its width as cached and the extra pixels it
// needs on every side.
struct TextLook {
    TextKey key;
    float outlineW = 0;
    int pad = 0;
};
// `boxW` is the box width in output pixels.
TextLook TextLookOf(const TextDraw& d, float boxW);

// The open fonts, by file stem in the font folder and size. SDL_ttf stays started while it lives.
class Fonts {
public:
    Fonts();  // throws when SDL_ttf cannot start
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;
    // Closes the fonts and reads them from `folder` from now on.
    void SetFolder(std::filesystem::path folder);
    // The font; throws naming the file when it cannot be opened (or the name is not a plain one).
    TTF_Font* Font(const std::string& name, int size);
    // Renders a text (straight-alpha ARGB8888); null for an empty result or a font that cannot
    // be opened (logged once per font).
    SurfacePtr Render(const TextDraw& d, const TextLook& t);

private:
    struct CloseFont {
        void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
    };
    std::filesystem::path _folder;
    std::map<std::pair<std::string, int>, std::unique_ptr<TTF_Font, CloseFont>> _fonts;
    std::set<std::string> _reported;  // fonts whose failure was already logged
};

}  // namespace Engine::Render::Internal
