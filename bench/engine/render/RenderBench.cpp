// RenderBench — goal: a busy play frame (999 balls of about 17 px, 180 bricks of 45 px with their
// cached numbers) drawn into the 540 × 960 software surface in at most 3 ms (median).
// BM_RenderFrame/0 draws plain numbers, /1 outlines them the old way (four dark copies offset
// diagonally under the fill), /2 with the outline baked into one cached text image.
// BM_RawSdlBaseline draws the same copies with plain SDL_RenderCopy from textures already at their
// drawn size (the same disc for a ball), so the overhead of the sprite layer is visible as a ratio.
// BM_RenderVsRawSdl draws a frame of each in turn and reports the median ratio of the pairs.
// Goal: BM_RenderFrame/0 at most BM_RawSdlBaseline's time (a ratio of at most 1).
// BM_ScrollingPreview: the two dotted aim segments, rotated, their dashes scrolling every frame.
// BM_FirstPanelLook: the first frame of a result panel in the software path: a 9-sliced panel of
// 430 × 410 px from a 128 px image drawn at a quarter of its border size, a sliced button and a
// full-view dimmer, each built from nothing (caches cleared). Part of the 33 ms frame goal.
// /0 is the panel's first frame as it was; /1 the same frame after the panel was prepared while
// hidden (the frames before it baked its looks: see Renderer::BeginPrepare).
// BM_NewNumberText: a label whose number was never drawn before (a score, a ball counter, a brick's
// hits), /0 plain 48 px, /1 outlined 26 px like a brick's number; /x/1 is the same frame with the
// number cached, so the difference is the cost of one new text image.
#include <SDL.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "render/Render.h"

using namespace Engine;
using namespace Engine::Render;

namespace {

constexpr int Balls = 999, Columns = 12, Rows = 15;
constexpr float Cell = 0.46875f, BallDiameter = 0.18f;

// Straight-alpha pixels of a disc with a one-pixel soft rim, `size` pixels across.
std::vector<uint32_t> DiscPixels(int size, Color c) {
    std::vector<uint32_t> px(size_t(size) * size_t(size), 0);
    float r = float(size) / 2;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float dx = float(x) + 0.5f - r, dy = float(y) + 0.5f - r;
            float a = std::clamp(r - std::sqrt(dx * dx + dy * dy), 0.f, 1.f);
            uint32_t a8 = uint32_t(a * 255);
            px[size_t(y) * size_t(size) + size_t(x)] =
                (a8 << 24) | (uint32_t(c.r * 255) << 16) | (uint32_t(c.g * 255) << 8) | uint32_t(c.b * 255);
        }
    return px;
}

std::shared_ptr<Sprite> Disc(int size, float ppu, Color c) {
    std::vector<uint32_t> px = DiscPixels(size, c);
    auto s = std::make_shared<Sprite>();
    s->texture = Texture::FromPixels(size, size, px);
    s->region = {0, 0, size, size};
    s->pixelsPerUnit = ppu;
    return s;
}

struct Scene {
    std::vector<Vec2> balls, ballVelocity;
    std::vector<Vec2> bricks;
    std::vector<int> brickKind;
    std::vector<std::string> numbers;

    Scene() {
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> x(-2.7f, 2.7f), y(-3.5f, 3.4f), v(-0.05f, 0.05f);
        for (int i = 0; i < Balls; ++i) {
            balls.push_back({x(rng), y(rng)});
            ballVelocity.push_back({v(rng), v(rng)});
        }
        for (int row = 0; row < Rows; ++row)
            for (int c = 0; c < Columns; ++c) {
                bricks.push_back(
                    {-2.8125f + (float(c) + 0.5f) * Cell, -3.5625f + (float(row) + 0.5f) * Cell});
                brickKind.push_back((row * Columns + c) % 10);
                numbers.push_back(std::to_string(1 + (row * Columns + c) * 7 % 250));
            }
    }
    void Step() {
        for (size_t i = 0; i < balls.size(); ++i) {
            balls[i] += ballVelocity[i];
            if (std::fabs(balls[i].x) > 2.7f) ballVelocity[i].x = -ballVelocity[i].x;
            if (balls[i].y < -3.5f || balls[i].y > 3.4f) ballVelocity[i].y = -ballVelocity[i].y;
        }
    }
};

enum NumberStyle { Plain = 0, FourCopies = 1, Baked = 2 };

// Our pass: the scene through the Renderer into its 540 x 960 offscreen surface.
class OurPass {
public:
    explicit OurPass(NumberStyle style) : _style(style), _r(Renderer::Offscreen(540, 960)) {
        _r->SetFontFolder(BV_BENCH_FONT_DIR);
        // Ball art 64 px drawn at 17 px; brick art 96 px drawn at 45 px: the renderer pre-scales.
        _ball = Disc(64, 64 / BallDiameter, {1, 1, 1});
        for (int k = 0; k < 10; ++k)
            _bricks.push_back(
                MakeSolidSprite(*_r, Color{0.1f * float(k), 0.5f, 1 - 0.1f * float(k)}, 96, 96, 96 / Cell));
        Frame();  // warm the variant and text caches
    }
    void Frame() {
        const Color outline{0.05f, 0.06f, 0.16f, 0.9f};
        const float outlinePx = 1.5f;  // the brick labels' rim at this output size
        _r->BeginFrame({0.05f, 0.05f, 0.1f});
        uint64_t seq = 0;
        for (size_t i = 0; i < _scene.bricks.size(); ++i) {
            SpriteDraw d;
            d.sprite = _bricks[size_t(_scene.brickKind[i])].get();
            d.position = _scene.bricks[i];
            d.sortingOrder = 1;
            d.sequence = seq++;
            _r->Submit(d);
            TextDraw t;
            t.utf8 = _scene.numbers[i];
            t.pixelSize = 20;
            t.position = _scene.bricks[i];
            t.boxSize = {Cell, Cell};
            t.sortingOrder = 2;
            t.sequence = seq++;
            if (_style == FourCopies) {
                TextDraw c = t;
                c.color = outline;
                const float o = outlinePx / 1.41421356f / 96.f;
                for (Vec2 off : {Vec2{-o, -o}, Vec2{o, -o}, Vec2{-o, o}, Vec2{o, o}}) {
                    c.position = _scene.bricks[i] + off;
                    _r->Submit(c);
                }
            } else if (_style == Baked) {
                t.outlineWidth = outlinePx;
                t.outlineColor = outline;
            }
            _r->Submit(t);
        }
        for (Vec2 p : _scene.balls) {
            SpriteDraw d;
            d.sprite = _ball.get();
            d.position = p;
            d.color = {1, 1, 1, 1};
            d.sortingOrder = 3;
            d.sequence = seq++;
            _r->Submit(d);
        }
        _r->EndFrame();
        _scene.Step();
    }
    const FrameStats& Stats() const { return _r->Stats(); }

private:
    NumberStyle _style;
    std::unique_ptr<Renderer> _r;
    std::shared_ptr<Sprite> _ball;
    std::vector<std::shared_ptr<Sprite>> _bricks;
    Scene _scene;
};

void BM_RenderFrame(benchmark::State& state) {
    OurPass pass(NumberStyle(state.range(0)));
    for (auto _ : state) pass.Frame();
    state.counters["sprites"] = double(pass.Stats().spriteDraws);
    state.counters["texts"] = double(pass.Stats().textDraws);
    state.counters["built"] = double(pass.Stats().variantsBuilt + pass.Stats().textsBuilt);
    state.counters["reused"] = double(pass.Stats().looksReused);
}

void BM_ScrollingPreview(benchmark::State& state) {
    auto r = Renderer::Offscreen(540, 960);
    // A 32 px dot tile drawn about 8 px tall, as the aim preview's segments.
    const int tile = 32;
    std::vector<uint32_t> px(size_t(tile) * size_t(tile), 0);
    for (int y = 0; y < tile; ++y)
        for (int x = 0; x < tile; ++x) {
            float dx = float(x) + 0.5f - 16, dy = float(y) + 0.5f - 16;
            if (dx * dx + dy * dy < 64) px[size_t(y) * size_t(tile) + size_t(x)] = 0xFFFFFFFFu;
        }
    auto dots = std::make_shared<Sprite>();
    dots->texture = Texture::FromPixels(tile, tile, px);
    dots->region = {0, 0, tile, tile};
    dots->pivot = {0, 0.5f};
    dots->pixelsPerUnit = 400;
    SpriteDraw seg[2];
    for (SpriteDraw& d : seg) {
        d.sprite = dots.get();
        d.mode = DrawMode::Tiled;
        d.sortingOrder = 5;
    }
    seg[0].position = {0, -4.2f};
    seg[0].rotationDeg = 131;
    seg[0].size = {7.f, 0.08f};
    seg[1].position = {-2.8f, -1.8f};
    seg[1].rotationDeg = 49;
    seg[1].size = {3.f, 0.08f};
    // Window frames are not exactly 1/60 s apart, so the scroll lands on new offsets every cycle.
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> dt(0.9 / 60, 1.1 / 60);
    double time = 0;
    int built = 0, frames = 0;
    for (auto _ : state) {
        time += dt(rng);
        float s = float(std::fmod(2 * time, 1.0));
        seg[0].material.mainTexOffset = {-s, 0};
        seg[1].material.mainTexOffset = {s, 0};
        r->BeginFrame({0.05f, 0.05f, 0.1f});
        r->Submit(seg[0]);
        r->Submit(seg[1]);
        r->EndFrame();
        built += r->Stats().variantsBuilt;
        ++frames;
    }
    state.counters["builtPerFrame"] = double(built) / double(std::max(frames, 1));
}

// Raw SDL: the same scene by SDL_RenderCopy of textures already at their drawn size, on SDL's
// software renderer over a 540 x 960 surface.
class RawPass {
public:
    RawPass() {
        _target = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_ARGB8888);
        _r = SDL_CreateSoftwareRenderer(_target);
        TTF_Init();
        _font = TTF_OpenFont(BV_BENCH_FONT_DIR "/DejaVuSans-Bold.ttf", 20);
        auto makeTex = [&](int w, int h, const std::vector<uint32_t>& px) {
            SDL_Texture* t = SDL_CreateTexture(_r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
            SDL_UpdateTexture(t, nullptr, px.data(), w * 4);
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
            return t;
        };
        // The ball is the same white disc as ours, at its drawn size (17 px): clear outside the
        // rim, opaque inside, blended only on the rim.
        _ball = makeTex(17, 17, DiscPixels(17, {1, 1, 1}));
        for (int k = 0; k < 10; ++k)
            _bricks.push_back(makeTex(
                45, 45, std::vector<uint32_t>(45 * 45, 0xFF000000u | uint32_t(k * 25) << 16 | 0x8080u)));
        for (const std::string& n : _scene.numbers) {
            SDL_Surface* s = TTF_RenderUTF8_Blended(_font, n.c_str(), SDL_Color{255, 255, 255, 255});
            _numbers.push_back(SDL_CreateTextureFromSurface(_r, s));
            _numberSize.push_back({0, 0, s->w, s->h});
            SDL_FreeSurface(s);
        }
    }
    ~RawPass() {
        for (SDL_Texture* t : _numbers) SDL_DestroyTexture(t);
        for (SDL_Texture* t : _bricks) SDL_DestroyTexture(t);
        SDL_DestroyTexture(_ball);
        TTF_CloseFont(_font);
        TTF_Quit();
        SDL_DestroyRenderer(_r);
        SDL_FreeSurface(_target);
    }
    RawPass(const RawPass&) = delete;
    RawPass& operator=(const RawPass&) = delete;
    void Frame() {
        auto toOut = [](Vec2 w) { return Vec2{270 + 96 * w.x, 480 - 96 * w.y}; };
        SDL_SetRenderDrawColor(_r, 12, 12, 25, 255);
        SDL_RenderClear(_r);
        for (size_t i = 0; i < _scene.bricks.size(); ++i) {
            Vec2 o = toOut(_scene.bricks[i]);
            SDL_Rect d{int(o.x) - 22, int(o.y) - 22, 45, 45};
            SDL_RenderCopy(_r, _bricks[size_t(_scene.brickKind[i])], nullptr, &d);
            SDL_Rect t{int(o.x) - _numberSize[i].w / 2, int(o.y) - _numberSize[i].h / 2, _numberSize[i].w,
                       _numberSize[i].h};
            SDL_RenderCopy(_r, _numbers[i], nullptr, &t);
        }
        for (Vec2 p : _scene.balls) {
            Vec2 o = toOut(p);
            SDL_Rect d{int(o.x) - 8, int(o.y) - 8, 17, 17};
            SDL_RenderCopy(_r, _ball, nullptr, &d);
        }
        SDL_RenderFlush(_r);
        _scene.Step();
    }

private:
    SDL_Surface* _target = nullptr;
    SDL_Renderer* _r = nullptr;
    TTF_Font* _font = nullptr;
    SDL_Texture* _ball = nullptr;
    std::vector<SDL_Texture*> _bricks, _numbers;
    std::vector<SDL_Rect> _numberSize;
    Scene _scene;
};

void BM_RawSdlBaseline(benchmark::State& state) {
    RawPass pass;
    for (auto _ : state) pass.Frame();
}

// Ours and raw SDL frame by frame in turn, so that both see the same machine: on a loaded one the
// ratio of the two (ratio, the median of each pair's ours / raw) holds where separate runs drift.
// The time reported is ours.
void BM_RenderVsRawSdl(benchmark::State& state) {
    OurPass ours(Plain);
    RawPass raw;
    using Clock = std::chrono::steady_clock;
    std::vector<double> ourMs, rawMs, ratio;
    for (auto _ : state) {
        const Clock::time_point t0 = Clock::now();
        ours.Frame();
        const Clock::time_point t1 = Clock::now();
        raw.Frame();
        const Clock::time_point t2 = Clock::now();
        const double a = std::chrono::duration<double, std::milli>(t1 - t0).count();
        const double b = std::chrono::duration<double, std::milli>(t2 - t1).count();
        ourMs.push_back(a), rawMs.push_back(b), ratio.push_back(a / b);
        state.SetIterationTime(a / 1000);
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    state.counters["ours_ms"] = median(ourMs);
    state.counters["raw_ms"] = median(rawMs);
    state.counters["ratio"] = median(ratio);
}

}  // namespace

BENCHMARK(BM_RenderFrame)
    ->Arg(Plain)
    ->Arg(FourCopies)
    ->Arg(Baked)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_ScrollingPreview)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_RawSdlBaseline)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_RenderVsRawSdl)
    ->Iterations(400)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
void BM_FirstPanelLook(benchmark::State& state) {
    auto r = Renderer::Offscreen(540, 960);
    // A panel image with a soft rounded frame and a flat inside, like the game's.
    auto art = [](int size, int border) {
        std::vector<uint32_t> px(size_t(size) * size_t(size));
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                int edge = std::min({x, y, size - 1 - x, size - 1 - y});
                uint32_t shade = edge < border ? uint32_t(120 + edge * 2) : 235u;
                px[size_t(y) * size_t(size) + size_t(x)] = 0xFF000000u | shade << 16 | shade << 8 | shade;
            }
        auto s = std::make_shared<Sprite>();
        s->texture = Texture::FromPixels(size, size, px);
        s->region = {0, 0, size, size};
        s->border = {float(border), float(border), float(border), float(border)};
        return s;
    };
    auto panel = art(128, 60), button = art(120, 50);
    auto white = MakeSolidSprite(*r, Color{1, 1, 1, 1}, 1, 1, 100);
    const bool prepared = state.range(0) == 1;
    r->SetPrepareBudget(1);
    for (auto _ : state) {
        state.PauseTiming();
        r->ClearCaches();
        state.ResumeTiming();
        for (int pass = prepared ? 0 : 1; pass < 2; ++pass) {
            if (pass == 0) state.PauseTiming();
            r->BeginFrame(Color{0, 0, 0, 1});
            if (pass == 0) r->BeginPrepare();
            SpriteDraw dim;
            dim.sprite = white.get();
            dim.screenSpace = true;
            dim.position = {270, 480};
            dim.size = {540, 960};
            dim.color = {0, 0, 0, 0.6f};
            r->Submit(dim);
            SpriteDraw p;
            p.sprite = panel.get();
            p.screenSpace = true;
            p.mode = DrawMode::Sliced;
            p.position = {270, 500};
            p.size = {430, 410};
            p.unitsPerSourcePixel = 0.261719f;
            p.sortingOrder = 1;
            r->Submit(p);
            SpriteDraw b = p;
            b.sprite = button.get();
            b.position = {270, 330};
            b.size = {260, 70};
            b.sortingOrder = 2;
            r->Submit(b);
            r->EndPrepare();
            r->EndFrame();
            if (pass == 0) state.ResumeTiming();
        }
        benchmark::DoNotOptimize(r->Stats().variantsBuilt);
    }
}
BENCHMARK(BM_FirstPanelLook)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_NewNumberText(benchmark::State& state) {
    const bool outlined = state.range(0) == 1, cached = state.range(1) == 1;
    auto r = Renderer::Offscreen(540, 960);
    r->SetFontFolder(BV_BENCH_FONT_DIR);
    TextDraw t;
    t.pixelSize = outlined ? 26 : 48;
    t.outlineWidth = outlined ? 2.5f : 0;
    t.screenSpace = true;
    t.position = {270, 480};
    t.boxSize = {300, 80};
    int value = 100000;
    for (auto _ : state) {
        t.utf8 = std::to_string(cached ? value : ++value);
        r->BeginFrame(Color{0, 0, 0, 1});
        r->Submit(t);
        r->EndFrame();
        benchmark::DoNotOptimize(r->Stats().textsBuilt);
    }
}
BENCHMARK(BM_NewNumberText)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
