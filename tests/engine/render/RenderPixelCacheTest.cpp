// Pixel caches and stepped atlas loads: a current cache gives the PNG's very pixels, one that is
// stale or damaged is passed over for the PNG, an atlas loaded in steps is the atlas LoadAtlas
// gives, failing the same way, and art from a cache unpacks when used, gives its pixels back when
// idle and draws the same after unpacking them again.
#include <SDL.h>
#include <SDL_image.h>

#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "RenderTestUtil.h"

namespace RenderTest {
namespace {

// A w × h PNG whose pixels depend on `seed`, with every alpha level (premultiplying shows).
void WritePng(const std::filesystem::path& file, int w, int h, int seed) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(s, nullptr);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < w; ++x)
            row[x] = (uint32_t((x + y + seed) & 0xFF) << 24) | (uint32_t((x * 7 + seed) & 0xFF) << 16) |
                     (uint32_t(y * 13 & 0xFF) << 8) | uint32_t((x ^ y) & 0xFF);
    }
    ASSERT_EQ(IMG_SavePNG(s, file.string().c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
}

std::vector<uint32_t> PixelsOf(const Texture& t) {
    std::vector<uint32_t> px;
    for (int y = 0; y < t.Height(); ++y)
        for (int x = 0; x < t.Width(); ++x) px.push_back(t.Premultiplied(x, y));
    return px;
}

class RenderPixelCache : public ::testing::Test {
protected:
    void SetUp() override { dir = TempFolder(); }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};

TEST_F(RenderPixelCache, ACurrentCacheGivesThePngsPixelsAndAnyOtherIsPassedOver) {
    const std::filesystem::path image = dir / "Art.png", cache = PixelCachePath(image);
    EXPECT_EQ(cache, dir / "Art.pix");
    struct Case {
        const char* what;
        void (*spoil)(const std::filesystem::path& png, const std::filesystem::path& pix);
    } cases[] = {
        {"current", [](const auto&, const auto&) {}},
        {"none", [](const auto&, const auto& pix) { std::filesystem::remove(pix); }},
        {"the image redrawn since", [](const auto& png, const auto&) { WritePng(png, 40, 30, 99); }},
        {"cut short",
         [](const auto&, const auto& pix) {
             std::filesystem::resize_file(pix, std::filesystem::file_size(pix) - 9);
         }},
        {"packed bytes damaged",
         [](const auto&, const auto& pix) {
             std::fstream f(pix, std::ios::in | std::ios::out | std::ios::binary);
             f.seekp(40);
             f.write("\xde\xad\xbe\xef", 4);
         }},
        {"another format", [](const auto&, const auto& pix) { std::ofstream(pix) << "not a pixel cache"; }},
        // Not regular files: never read (a FIFO without a writer would wait forever).
        {"a folder",
         [](const auto&, const auto& pix) {
             std::filesystem::remove(pix);
             std::filesystem::create_directory(pix);
         }},
        {"a FIFO",
         [](const auto&, const auto& pix) {
             std::filesystem::remove(pix);
             ASSERT_EQ(mkfifo(pix.c_str(), 0600), 0);
         }},
        // A terabyte (sparse: it takes no disk) is far past what 40 x 30 pixels could pack to.
        {"too big",
         [](const auto&, const auto& pix) { std::filesystem::resize_file(pix, uintmax_t(1) << 40); }},
        // Names this very PNG by size and hash, but holds 30 x 40 pixels: the PNG's header says 40 x 30.
        {"a size other than the PNG's",
         [](const auto& png, const auto& pix) {
             const auto other = pix.parent_path() / "Other.png";
             WritePng(other, 30, 40, 1);
             WritePixelCache(other);
             std::string header(32, '\0'), packed;
             std::ifstream(pix, std::ios::binary).read(header.data(), 32);
             std::ifstream in(PixelCachePath(other), std::ios::binary);
             packed.assign(std::istreambuf_iterator<char>(in), {});
             packed.replace(16, 16, header.substr(16, 16));  // this PNG's size and hash
             std::ofstream(pix, std::ios::binary | std::ios::trunc) << packed;
             (void)png;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(cache);
        WritePng(image, 40, 30, 1);
        WritePixelCache(image);
        c.spoil(image, cache);
        // What the PNG alone gives: decoded with no cache beside it.
        const std::filesystem::path alone = dir / "alone";
        std::filesystem::create_directories(alone);
        std::filesystem::copy_file(image, alone / "Art.png",
                                   std::filesystem::copy_options::overwrite_existing);
        const auto expected = PixelsOf(*LoadTexture(alone / "Art.png"));
        EXPECT_EQ(PixelsOf(*LoadTexture(image)), expected);
        // The same on a preload worker, where an exception escaping would end the program.
        PreloadImages({image}, 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));  // else the load takes it first
        EXPECT_EQ(PixelsOf(*LoadTexture(image)), expected);
        DropPreloadedImages();
    }
    // The cache is what saves the decoding: smaller than the raw pixels it holds.
    WritePng(image, 40, 30, 1);
    WritePixelCache(image);
    EXPECT_LT(std::filesystem::file_size(cache), 40u * 30u * 4u);
}

TEST_F(RenderPixelCache, AnAtlasLoadedInStepsIsTheAtlasLoadAtlasGives) {
    WritePng(dir / "Big.png", 600, 600, 3);
    WritePixelCache(dir / "Big.png");
    std::ofstream(dir / "Big.atlas") << R"(<atlas image="Big.png" pixelsPerUnit="150">
  <sprite name="A" x="0" y="0" w="300" h="600"/><sprite name="B" x="300" y="10" w="300" h="200" pivotX="0"/>
</atlas>)";
    auto r = Renderer::Offscreen(8, 8);
    const auto direct = LoadAtlas(*r, dir / "Big.atlas");
    AtlasLoad load(dir / "Big.atlas");
    while (!load.Step(0)) {  // a zero budget still moves on
    }
    const auto stepped = load.Take();
    ASSERT_EQ(stepped.size(), direct.size());
    for (size_t i = 0; i < direct.size(); ++i) {
        EXPECT_EQ(stepped[i]->name, direct[i]->name);
        EXPECT_EQ(stepped[i]->region, direct[i]->region);
        EXPECT_EQ(stepped[i]->pivot.x, direct[i]->pivot.x);
        EXPECT_EQ(stepped[i]->pixelsPerUnit, direct[i]->pixelsPerUnit);
    }
    // Read, not unpacked: the pixels come when first used.
    EXPECT_FALSE(stepped[0]->texture->Unpacked());
    EXPECT_EQ(PixelsOf(*stepped[0]->texture), PixelsOf(*direct[0]->texture));
    EXPECT_TRUE(stepped[0]->texture->Unpacked());

    // Broken atlases fail at Take with LoadAtlas's message, however far they were stepped.
    std::ofstream(dir / "NoImage.atlas")
        << R"(<atlas image="Missing.png"><sprite name="A" x="0" y="0" w="1" h="1"/></atlas>)";
    std::ofstream(dir / "Outside.atlas")
        << R"(<atlas image="Big.png"><sprite name="A" x="590" y="0" w="20" h="1"/></atlas>)";
    for (const char* name : {"NoImage.atlas", "Outside.atlas", "Absent.atlas"}) {
        SCOPED_TRACE(name);
        std::string expected, got;
        try {
            LoadAtlas(*r, dir / name);
        } catch (const std::exception& e) {
            expected = e.what();
        }
        AtlasLoad broken(dir / name);
        while (!broken.Step(0)) {
        }
        try {
            broken.Take();
        } catch (const std::exception& e) {
            got = e.what();
        }
        EXPECT_FALSE(expected.empty());
        EXPECT_EQ(got, expected);
    }
}

// Art idle for the given ticks gives its unpacked pixels back, art in use keeps them, and art that
// cannot unpack them again (no cache) never does; a look drawn from art unpacked again is the very
// look drawn from art that never let go of its pixels.
TEST_F(RenderPixelCache, IdleArtGivesItsPixelsBackAndDrawsTheSameAfter) {
    WritePng(dir / "Used.png", 64, 48, 5);
    WritePng(dir / "Idle.png", 64, 48, 6);
    WritePng(dir / "Plain.png", 64, 48, 7);  // no cache beside it
    WritePixelCache(dir / "Used.png");
    WritePixelCache(dir / "Idle.png");
    const auto used = LoadTexture(dir / "Used.png"), idle = LoadTexture(dir / "Idle.png"),
               plain = LoadTexture(dir / "Plain.png");
    const auto idlePixels = PixelsOf(*idle);
    EXPECT_TRUE(idle->Unpacked());
    size_t given = 0;
    for (int tick = 0; tick < 3; ++tick) {
        used->Pixels();
        given += ReleaseIdlePixels(2);
    }
    EXPECT_TRUE(used->Unpacked());
    EXPECT_FALSE(idle->Unpacked());
    EXPECT_TRUE(plain->Unpacked());
    EXPECT_EQ(given, 64u * 48u * 4u) << "the idle image's pixels, once";
    EXPECT_EQ(PixelsOf(*idle), idlePixels);

    // Drawn shrunk and tinted (a look built on the CPU from the texels): first by a renderer whose
    // art never let go of its pixels, then by one whose art gave them back between two looks.
    auto sprite = [&](const std::shared_ptr<Texture>& t) {
        auto s = std::make_shared<Sprite>();
        s->texture = t;
        s->region = {3, 2, 50, 40};
        s->pixelsPerUnit = 20;
        return s;
    };
    auto frame = [](Renderer& r, const Sprite& s, float scale) {
        r.BeginFrame({0, 0, 0, 1});
        SpriteDraw d;
        d.sprite = &s;
        d.scale = {scale, scale};
        d.color = {1, 0.5f, 0.75f, 0.9f};
        d.rotationDeg = 30;
        r.Submit(d);
        r.EndFrame();
        std::vector<Color> px;
        for (int y = 0; y < 96; ++y)
            for (int x = 0; x < 96; ++x) px.push_back(r.ReadPixel(x, y));
        return px;
    };
    auto kept = Renderer::Offscreen(96, 96), released = Renderer::Offscreen(96, 96);
    const auto keptSprite = sprite(LoadTexture(dir / "Idle.png"));
    const auto keptFirst = frame(*kept, *keptSprite, 0.7f), keptSecond = frame(*kept, *keptSprite, 0.45f);
    const auto releasedSprite = sprite(idle);
    const auto releasedFirst = frame(*released, *releasedSprite, 0.7f);
    ReleaseIdlePixels(0);
    ASSERT_FALSE(idle->Unpacked());
    EXPECT_EQ(releasedFirst, keptFirst);
    EXPECT_EQ(frame(*released, *releasedSprite, 0.45f), keptSecond);
    EXPECT_TRUE(idle->Unpacked());

    // Preloaded for drawing (an advert about to show), the worker unpacks it too; preloaded ahead
    // of any need, it is only read. The same pixels either way.
    for (bool unpack : {false, true}) {
        SCOPED_TRACE(unpack ? "unpacked ahead" : "read ahead");
        PreloadImages({dir / "Idle.png"}, 1, unpack);
        const auto t = LoadTexture(dir / "Idle.png");
        EXPECT_EQ(t->Unpacked(), unpack);
        EXPECT_EQ(PixelsOf(*t), idlePixels);
    }
    DropPreloadedImages();
}

}  // namespace
}  // namespace RenderTest
