// RenderTestUtil.h — shared fixture of the render tests: a 540 × 960 offscreen renderer (96 view
// pixels per world unit) and helpers to make small sprites and read pixels at world points.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>

#include <unistd.h>

#include "render/Render.h"

namespace RenderTest {

using namespace Engine;
using namespace Engine::Render;

inline uint32_t Argb(Color c) {
    auto to8 = [](float v) { return uint32_t(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
    return (to8(c.a) << 24) | (to8(c.r) << 16) | (to8(c.g) << 8) | to8(c.b);
}

// A w × h sprite whose pixel (x, y) (top-left origin) is paint(x, y); pivot centred.
inline std::shared_ptr<Sprite> PaintedSprite(int w, int h, float ppu,
                                             const std::function<Color(int, int)>& paint) {
    std::vector<uint32_t> px(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) px[size_t(y) * size_t(w) + size_t(x)] = Argb(paint(x, y));
    auto s = std::make_shared<Sprite>();
    s->name = "painted";
    s->texture = Texture::FromPixels(w, h, px);
    s->region = {0, 0, w, h};
    s->pixelsPerUnit = ppu;
    return s;
}

constexpr Color Red{1, 0, 0, 1}, Green{0, 1, 0, 1}, Blue{0, 0, 1, 1}, White{1, 1, 1, 1}, Black{0, 0, 0, 1};
constexpr Color Grey{0.25f, 0.25f, 0.25f, 1};

// Colour distance (max channel difference, alpha ignored).
inline float Diff(Color a, Color b) {
    return std::max({std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)});
}

class RenderFixture : public ::testing::Test {
protected:
    static constexpr float Ppu = 96;  // view pixels per world unit of the default camera at 540 × 960
    void SetUp() override { r = Renderer::Offscreen(540, 960); }

    // Pixel at a world point of the last frame.
    Color AtWorld(Vec2 world) const {
        Vec2 o = r->Camera().ScreenToOutput(r->Camera().WorldToScreen(world));
        return r->ReadPixel(int(std::floor(o.x)), int(std::floor(o.y)));
    }
    // Pixel at view pixel (x, y) (bottom-left origin, the pixel whose centre is at x+0.5, y+0.5).
    Color AtView(int x, int y) const {
        const RectI& vp = r->Camera().viewport;
        return r->ReadPixel(vp.x + x, vp.y + vp.h - 1 - y);
    }
    // Draws the given sprite draws in one frame on a grey background.
    void Frame(std::initializer_list<SpriteDraw> draws) {
        r->BeginFrame(Grey);
        for (const SpriteDraw& d : draws) r->Submit(d);
        r->EndFrame();
    }

    std::unique_ptr<Renderer> r;
};

// A fresh empty folder for files a test writes.
inline std::filesystem::path TempFolder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    auto dir =
        std::filesystem::temp_directory_path() / ("bv_render_" + std::string(info->test_suite_name()) + "_" +
                                                  info->name() + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

}  // namespace RenderTest
