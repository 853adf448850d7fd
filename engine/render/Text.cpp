// Text.cpp — text images: cache keys, fonts, rendering with an outline, and the font check.
#include "render/internal/Text.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "platform/Log.h"

namespace Engine::Render {

namespace Internal {

namespace {

uint32_t Argb8(Color c) {
    return (uint32_t(To8(c.a)) << 24) | (uint32_t(To8(c.r)) << 16) | (uint32_t(To8(c.g)) << 8) | To8(c.b);
}

// Glyphs rendered in opaque white (straight-alpha ARGB8888; alpha is the coverage) turned into the
// text colour over an outline `width` output pixels wide, in a new surface `pad` pixels larger on
// every side. The outline is the coverage spread over a disc with a one-pixel soft edge, so that
// any width (also a fraction of a pixel) keeps the glyphs' anti-aliasing.
SurfacePtr Outlined(const SDL_Surface* mask, float width, int pad, Color fill, Color outline) {
    const int w = mask->w, h = mask->h, W = w + 2 * pad, H = h + 2 * pad;
    SurfacePtr out = MakeArgbSurface(W, H);
    if (!out) return nullptr;
    auto coverage = [&](int x, int y) {
        uint32_t p;
        std::memcpy(&p, static_cast<const uint8_t*>(mask->pixels) + y * mask->pitch + x * 4, 4);
        return float(p >> 24) / 255.f;
    };
    // Weights of the disc: full out to `width`, fading to nothing one pixel further.
    struct Tap {
        int dx, dy;
        float k;
    };
    std::vector<Tap> taps;
    for (int dy = -pad; dy <= pad; ++dy)
        for (int dx = -pad; dx <= pad; ++dx) {
            float k = std::clamp(width + 1.f - std::sqrt(float(dx * dx + dy * dy)), 0.f, 1.f);
            if (k > 0) taps.push_back({dx, dy, k});
        }
    std::vector<float> spread(size_t(W) * size_t(H), 0.f), fillA(size_t(W) * size_t(H), 0.f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float a = coverage(x, y);
            if (a <= 0) continue;
            fillA[size_t(y + pad) * size_t(W) + size_t(x + pad)] = a;
            for (const Tap& t : taps) {
                float& o = spread[size_t(y + pad + t.dy) * size_t(W) + size_t(x + pad + t.dx)];
                o = std::max(o, a * t.k);
            }
        }
    const float fa0 = fill.a, oa0 = outline.a * fill.a;
    for (int y = 0; y < H; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(out->pixels) + y * out->pitch);
        for (int x = 0; x < W; ++x) {
            size_t i = size_t(y) * size_t(W) + size_t(x);
            float fa = fillA[i] * fa0, oa = spread[i] * oa0 * (1 - fa), a = fa + oa;
            if (a <= 0.5f / 255.f) {
                row[x] = 0;
                continue;
            }
            auto mix = [&](float f, float o) { return To8((f * fa + o * oa) / a); };
            row[x] = uint32_t(To8(a)) << 24 | uint32_t(mix(fill.r, outline.r)) << 16 |
                     uint32_t(mix(fill.g, outline.g)) << 8 | mix(fill.b, outline.b);
        }
    }
    return out;
}

}  // namespace

size_t TextKeyHash::operator()(const TextKey& k) const {
    size_t h = std::hash<std::string>()(k.text);
    h ^= std::hash<std::string>()(k.font) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    uint64_t rest = (uint64_t(uint32_t(k.size)) << 32) ^ k.color ^ (uint64_t(uint32_t(k.wrapPx)) << 8) ^
                    uint64_t(k.align) ^ (uint64_t(uint32_t(k.outline)) << 48) ^
                    (uint64_t(k.outlineColor) * 0x100000001b3ull);
    return h ^ (std::hash<uint64_t>()(rest) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2));
}

TextLook TextLookOf(const TextDraw& d, float boxW) {
    TextLook t;
    TextKey& key = t.key;
    key.text = d.utf8;
    key.font = d.font;
    key.size = std::max(1, int(std::lround(d.pixelSize)));
    key.color = Argb8(d.color);
    key.wrapPx = d.wrap ? std::max(1, int(std::floor(boxW))) : 0;
    key.align = int(d.h);
    const float outlinePx = std::isfinite(d.outlineWidth) ? std::clamp(d.outlineWidth, 0.f, 16.f) : 0.f;
    if (outlinePx > 0 && d.outlineColor.a > 0) {
        key.outline = std::max(1, int(std::lround(outlinePx * 8)));
        key.outlineColor = Argb8(d.outlineColor);
    }
    t.outlineW = float(key.outline) / 8.f;
    t.pad = key.outline ? int(std::ceil(t.outlineW)) + 1 : 0;
    return t;
}

Fonts::Fonts() {
    if (TTF_Init() != 0) throw std::runtime_error(std::string("TTF_Init failed: ") + TTF_GetError());
}

Fonts::~Fonts() {
    _fonts.clear();
    TTF_Quit();
}

void Fonts::SetFolder(std::filesystem::path folder) {
    _fonts.clear();
    _folder = std::move(folder);
}

TTF_Font* Fonts::Font(const std::string& name, int size) {
    auto key = std::make_pair(name, size);
    if (auto it = _fonts.find(key); it != _fonts.end()) return it->second.get();
    // Font names are plain file stems inside the font folder.
    if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
        name.find("..") != std::string::npos)
        throw std::runtime_error("font name '" + name + "' is not a plain file name");
    std::filesystem::path file = _folder / (name + ".ttf");
    if (_fonts.size() >= 64) _fonts.clear();  // rendered texts stay cached; fonts reopen on demand
    TTF_Font* f = TTF_OpenFont(file.string().c_str(), size);
    if (!f) throw std::runtime_error(file.string() + ": cannot open font: " + TTF_GetError());
    _fonts[key].reset(f);
    return f;
}

SurfacePtr Fonts::Render(const TextDraw& d, const TextLook& t) {
    TTF_Font* font = nullptr;
    try {
        font = Font(d.font, t.key.size);
    } catch (const std::exception& e) {
        // Bad data inside a frame: say so once and draw nothing rather than abort the frame.
        if (_reported.insert(d.font).second) LogError(std::string("render: ") + e.what());
        return nullptr;
    }
    TTF_SetFontWrappedAlign(font, d.h == HAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                                  : d.h == HAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                         : TTF_WRAPPED_ALIGN_CENTER);
    // Outlined text starts from the glyph coverage (opaque white) and colours it itself.
    SDL_Color fg = t.pad ? SDL_Color{255, 255, 255, 255}
                         : SDL_Color{To8(d.color.r), To8(d.color.g), To8(d.color.b), To8(d.color.a)};
    SurfacePtr s(TTF_RenderUTF8_Blended_Wrapped(font, d.utf8.c_str(), fg, Uint32(t.key.wrapPx)));
    if (!s) return nullptr;
    SurfacePtr conv(SDL_ConvertSurfaceFormat(s.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    if (!conv || !t.pad) return conv;
    return Outlined(conv.get(), t.outlineW, t.pad, d.color, d.outlineColor);
}

}  // namespace Internal

void CheckFontFile(const std::filesystem::path& file) {
    // Opening is not enough: a damaged file may open and then draw no glyph at all.
    const bool started = TTF_WasInit() == 0;
    if (started && TTF_Init() != 0)
        throw std::runtime_error(std::string("TTF_Init failed: ") + TTF_GetError());
    std::string problem;
    if (std::unique_ptr<TTF_Font, void (*)(TTF_Font*)> f{TTF_OpenFont(file.string().c_str(), 32),
                                                         TTF_CloseFont}) {
        Internal::SurfacePtr digits(
            TTF_RenderUTF8_Blended(f.get(), "0123456789", SDL_Color{255, 255, 255, 255}));
        if (!digits) problem = std::string("cannot draw with it: ") + TTF_GetError();
    } else {
        problem = std::string("cannot open it: ") + TTF_GetError();
    }
    if (started) TTF_Quit();
    if (!problem.empty()) throw std::runtime_error("required font " + file.string() + ": " + problem);
}

}  // namespace Engine::Render
