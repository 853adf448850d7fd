// Packaged resources: the documented orders (atlas document order, clips sorted by file name),
// "Atlas/Sprite" names, caching, materials from atlases, raw bytes, and clear errors.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "EngineTestSupport.h"
#include "platform/Paths.h"

using namespace Engine;
namespace fs = std::filesystem;

namespace {

// Writes a minimal PCM file of silence: a 44-byte header, then two zero bytes per sample. The
// integers go out in the host's byte order, so the header is valid only on a little-endian
// machine, as WAV requires. With 800 samples, data is 1600 bytes, and at 8000 samples a second the
// clip lasts 0.1 s.
void WriteWav(const fs::path& file, int samples) {
    std::ofstream f(file, std::ios::binary);
    auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    uint32_t data = uint32_t(samples) * 2;
    f.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the fmt chunk and 8 for
    // the data chunk's header make 36, so 800 samples give 1636.
    u32(36 + data);
    f.write("WAVEfmt ", 8);
    u32(16);
    u16(1);     // PCM
    u16(1);     // mono
    u32(8000);  // Hz
    // Bytes per second: 8000 samples of 2 bytes each. The next two values, block size and bits per
    // sample, must agree with it.
    u32(16000);
    u16(2);
    u16(16);
    f.write("data", 4);
    u32(data);
    for (int i = 0; i < samples; ++i) u16(0);
}

// Gives each test its own small resource tree on disk and points the process-wide resource root at
// it, so tests can add files under root without affecting one another.
class EngineResources : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running in parallel out of each other's folders; the
        // removal below clears what an aborted run with the same id may have left.
        root = fs::temp_directory_path() / ("bv_engine_res_" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "sprites");
        fs::create_directories(root / "audio" / "Folder");
        fs::create_directories(root / "Data");
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 4, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillRect(s, nullptr, 0xFFFF0000);
        SDL_SaveBMP(s, (root / "sprites" / "Test.bmp").string().c_str());
        SDL_FreeSurface(s);
        // The temporary stream closes at the end of the statement, so the atlas is fully on disk
        // before anything loads it. "zeta" stands before "alpha" so that document order and
        // alphabetical order differ.
        std::ofstream(root / "sprites" / "Test.atlas")
            << "<atlas image=\"Test.bmp\" pixelsPerUnit=\"4\">"
               "<sprite name=\"zeta\" x=\"0\" y=\"0\" w=\"4\" h=\"4\"/>"
               "<sprite name=\"alpha\" x=\"4\" y=\"0\" w=\"4\" h=\"4\"/></atlas>";
        // Created out of order, so a listing in creation order would not pass for a sorted one.
        for (const char* n : {"b", "a", "10_x"})
            WriteWav(root / "audio" / "Folder" / (std::string(n) + ".wav"), 800);
        std::ofstream(root / "audio" / "Folder" / "notes.txt") << "not a clip";
        std::ofstream(root / "Data" / "blob", std::ios::binary) << "xyz";
        SetResourceRoot(root);
        Resources::ClearCache();
    }
    void TearDown() override {
        // The cache and root are static and outlive the fixture, so both are reset before the
        // files behind them go.
        Resources::ClearCache();
        SetResourceRoot({});
        fs::remove_all(root);
    }
    fs::path root;
};

}  // namespace

TEST_F(EngineResources, EngineResourcesOrdersNamesAndCaching) {
    auto all = Resources::LoadAll<Sprite>("Test");
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]->name, "zeta");  // document order, not alphabetical
    EXPECT_EQ(all[1]->name, "alpha");
    // An atlas name alone gives its first sprite.
    EXPECT_EQ(Resources::Load<Sprite>("Test"), all[0]);
    EXPECT_EQ(Resources::Load<Sprite>("Test/alpha"), all[1]);  // the same shared object
    // 4 pixels at 4 pixels per unit make 1 world unit.
    EXPECT_FLOAT_EQ(all[0]->WorldSize().x, 1.f);

    auto materials = Resources::LoadAll<Material>("Test");
    ASSERT_EQ(materials.size(), 2u);
    EXPECT_EQ(materials[1].MainTexture(), all[1]);

    auto clips = Resources::LoadAll<AudioClip>("Folder");
    ASSERT_EQ(clips.size(), 3u);  // .wav only, sorted byte-wise
    // Byte-wise, the digit '1' (0x31) sorts before 'a' (0x61).
    EXPECT_EQ(clips[0]->Name(), "10_x");
    EXPECT_EQ(clips[1]->Name(), "a");
    EXPECT_EQ(clips[2]->Name(), "b");
    EXPECT_EQ(Resources::Load<AudioClip>("Folder/a"), clips[1]);
    EXPECT_NEAR(clips[0]->Length(), 0.1f, 1e-4);

    auto bytes = Resources::ReadBytes("Data/blob");
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "xyz");
}

TEST_F(EngineResources, EngineResourcesMissingAssetsNameWhatWasAsked) {
    struct Case {
        std::function<void()> load;
        const char* mustMention;
    };
    // The last path would resolve to the real Test atlas if ".." were followed, so its error shows
    // that names cannot climb out of their folder.
    const Case cases[] = {
        {[] { Resources::Load<Sprite>("Nope"); }, "'Nope'"},
        {[] { Resources::Load<Sprite>("Test/missing"); }, "'missing'"},
        {[] { Resources::LoadAll<AudioClip>("NoFolder"); }, "'NoFolder'"},
        {[] { Resources::Load<AudioClip>("Folder/zzz"); }, "'Folder/zzz'"},
        {[] { Resources::ReadBytes("Data/none"); }, "Data/none"},
        {[] { Resources::Load<Sprite>("../sprites/Test"); }, "../sprites/Test"},
    };
    for (const Case& c : cases) {
        try {
            c.load();
            ADD_FAILURE() << "no error for " << c.mustMention;
        } catch (const ResourceError& e) {
            EXPECT_NE(std::string(e.what()).find(c.mustMention), std::string::npos) << e.what();
        }
    }
}

TEST_F(EngineResources, ArtLoadedAheadIsTheArtLoadedOnDemand) {
    // A large atlas with a pixel cache and a broken one beside Test.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 600, 600, 32, SDL_PIXELFORMAT_ARGB8888);
    // The pitch is in bytes, hence the division by 4. The largest colour value, 599 * 1108 =
    // 663692, fits in 24 bits, so alpha stays 0xFF.
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 600; ++x)
            static_cast<uint32_t*>(s->pixels)[y * s->pitch / 4 + x] =
                0xFF000000u | uint32_t(x * 977 + y * 131);
    ASSERT_EQ(IMG_SavePNG(s, (root / "sprites" / "Big.png").string().c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
    Render::WritePixelCache(root / "sprites" / "Big.png");
    std::ofstream(root / "sprites" / "Big.atlas")
        << R"(<atlas image="Big.png"><sprite name="A" x="0" y="0" w="600" h="600"/></atlas>)";
    std::ofstream(root / "sprites" / "Broken.atlas") << "<atlas image=\"Missing.bmp\">";
    auto r = Render::Renderer::Offscreen(1, 1);
    // Loaded without going through Resources, this copy is the reference for samePixels and
    // survives ClearCache.
    const auto direct = Render::LoadAtlas(*r, root / "sprites" / "Big.atlas");
    auto samePixels = [&](const SpritePtr& sp) {
        for (int y = 0; y < 600; y += 7)
            for (int x = 0; x < 600; x += 5)
                if (sp->texture->Premultiplied(x, y) != direct[0]->texture->Premultiplied(x, y)) return false;
        return true;
    };

    // Ahead, a piece at a time, never failing: then the loads find everything ready.
    int calls = 1;
    while (Resources::LoadArtAhead(0)) ++calls;
    // The count starts at 1 to include the final call that returns false: two calls return true,
    // the third false. The broken atlas uses up a call without throwing.
    EXPECT_EQ(calls, 3) << "three atlases, one a call with no time to spare";
    EXPECT_FALSE(Resources::LoadArtAhead(1));
    const SpritePtr big = Resources::Load<Sprite>("Big/A");
    // Checked before samePixels reads the texture, so it shows the state that loading alone left.
    EXPECT_FALSE(big->texture->Unpacked()) << "art loaded ahead stays packed until it is drawn";
    EXPECT_TRUE(samePixels(big));
    EXPECT_EQ(Resources::Load<Sprite>("Test/alpha")->name, "alpha");
    // The broken atlas is still reported, by the load that needs it.
    EXPECT_THROW(Resources::Load<Sprite>("Broken"), ResourceError);

    // Asked for once loaded ahead: the same art.
    Resources::ClearCache();
    EXPECT_TRUE(Resources::LoadArtAhead(0));  // "Big" comes first
    EXPECT_TRUE(samePixels(Resources::Load<Sprite>("Big/A")));
    while (Resources::LoadArtAhead(0)) {
    }
    // Finishing the remaining atlases after "Big" was already requested must not add its sprite
    // twice.
    EXPECT_EQ(Resources::LoadAll<Sprite>("Big").size(), 1u);

    // Asked for before it was loaded ahead: unpacked with the load, not by the first frame that
    // draws it.
    Resources::ClearCache();
    const SpritePtr asked = Resources::Load<Sprite>("Big/A");
    EXPECT_TRUE(asked->texture->Unpacked());
    EXPECT_TRUE(samePixels(asked));
}
