// Preloaded images: pixels decoded on worker threads are the ones a load on the spot gives, each
// preload is handed out once, and a missing or broken file fails with the same message either way.
#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <fstream>

#include "RenderTestUtil.h"

namespace RenderTest {
namespace {

// A w × h PNG with every alpha level and colour ramps, so that premultiplying shows in the pixels.
void WriteRampPng(const std::filesystem::path& file, int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(s, nullptr);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < w; ++x)
            row[x] = (uint32_t((x + y) & 0xFF) << 24) | (uint32_t(x * 7 & 0xFF) << 16) |
                     (uint32_t(y * 13 & 0xFF) << 8) | uint32_t((x ^ y) & 0xFF);
    }
    ASSERT_EQ(IMG_SavePNG(s, file.string().c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
}

void ExpectSamePixels(const Texture& a, const Texture& b) {
    ASSERT_EQ(a.Width(), b.Width());
    ASSERT_EQ(a.Height(), b.Height());
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            ASSERT_EQ(a.Premultiplied(x, y), b.Premultiplied(x, y)) << "at " << x << "," << y;
}

std::string ErrorOf(const std::filesystem::path& file) {
    try {
        LoadTexture(file);
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

class RenderPreload : public ::testing::Test {
protected:
    void SetUp() override { dir = TempFolder(); }
    void TearDown() override {
        DropPreloadedImages();
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path dir;
};

TEST_F(RenderPreload, PreloadedImagesEqualImagesLoadedOnTheSpot) {
    std::vector<std::filesystem::path> files;
    for (int i = 0; i < 6; ++i) {
        files.push_back(dir / ("Ramp" + std::to_string(i) + ".png"));
        WriteRampPng(files.back(), 97 + 31 * i, 53 + 17 * i);
    }
    std::vector<std::shared_ptr<Texture>> direct;
    for (const auto& f : files) direct.push_back(LoadTexture(f));

    PreloadImages(files, 3);
    std::vector<std::shared_ptr<Texture>> preloaded;
    // Picked up in reverse, the last ones possibly before any worker reached them.
    for (size_t i = files.size(); i-- > 0;) preloaded.push_back(LoadTexture(files[i]));
    for (size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i].string());
        ExpectSamePixels(*direct[i], *preloaded[files.size() - 1 - i]);
    }
    // Ids still come in pick-up order, as they would without a preload.
    for (size_t i = 1; i < preloaded.size(); ++i) EXPECT_GT(preloaded[i]->Id(), preloaded[i - 1]->Id());

    // A preload is handed out once: after the file changes, a new load reads the new file.
    WriteRampPng(files[0], 5, 4);
    EXPECT_EQ(LoadTexture(files[0])->Width(), 5);
}

TEST_F(RenderPreload, AtlasOverAPreloadedImageIsTheSame) {
    WriteRampPng(dir / "Ramp.png", 64, 32);
    std::ofstream(dir / "Ramp.atlas") << R"(<atlas image="Ramp.png" pixelsPerUnit="200">
  <sprite name="Ramp_0" x="0" y="0" w="32" h="32"/><sprite name="Ramp_1" x="32" y="0" w="32" h="32"/>
</atlas>)";
    auto r = Renderer::Offscreen(8, 8);
    auto direct = LoadAtlas(*r, dir / "Ramp.atlas");
    PreloadImages({dir / "." / "Ramp.png"}, 2);  // the same file by another spelling
    auto preloaded = LoadAtlas(*r, dir / "Ramp.atlas");
    ASSERT_EQ(direct.size(), preloaded.size());
    for (size_t i = 0; i < direct.size(); ++i) {
        EXPECT_EQ(direct[i]->name, preloaded[i]->name);
        EXPECT_EQ(direct[i]->region, preloaded[i]->region);
    }
    ExpectSamePixels(*direct[0]->texture, *preloaded[0]->texture);
}

TEST_F(RenderPreload, BrokenFilesFailTheSameWayPreloadedOrNot) {
    struct Case {
        const char* what;
        const char* name;
        const char* bytes;  // null: no file
        const char* expected;
    };
    const Case cases[] = {
        {"missing file", "Missing.png", nullptr, "image file not found"},
        {"not an image", "Garbage.png", "this is no picture", "cannot read image"},
        {"empty file", "Empty.png", "", "cannot read image"},
        {"cut-off PNG", "Cut.png", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0", "cannot read image"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::path file = dir / c.name;
        if (c.bytes)
            std::ofstream(file, std::ios::binary).write(c.bytes, std::streamsize(std::strlen(c.bytes)));
        std::string direct = ErrorOf(file);
        PreloadImages({file}, 1);
        std::string preloaded = ErrorOf(file);
        EXPECT_NE(direct.find(file.string()), std::string::npos) << direct;
        EXPECT_NE(direct.find(c.expected), std::string::npos) << direct;
        EXPECT_EQ(preloaded, direct);
    }
}

}  // namespace
}  // namespace RenderTest
