// Render and audio bindings: material properties reach the renderer's parameters, sprite bounds,
// camera conversions, particle bursts (own random source, auto-destruction), sound sources on
// the silent mixer and the global pause.
#include "EngineTestSupport.h"
#include "platform/Random.h"

using namespace Engine;
using namespace EngineTest;

namespace {

// The region covers the whole texture, so the size in world units is w / ppu by h / ppu: 4 by 4
// pixels at 100 give 0.04 units a side. The pivot is a fraction of the sprite, with y = 0 at the
// bottom.
SpritePtr Solid(int w, int h, float ppu, Vec2 pivot = {0.5f, 0.5f}) {
    auto s = std::make_shared<Sprite>();
    s->texture = Render::Texture::FromPixels(w, h, std::vector<uint32_t>(size_t(w * h), 0xFFFFFFFFu));
    s->region = {0, 0, w, h};
    s->pixelsPerUnit = ppu;
    s->pivot = pivot;
    return s;
}

using EngineBindings = EngineFixture;

}  // namespace

TEST_F(EngineBindings, EngineMaterialNamedPropertiesMapToRendererParameters) {
    Material m;
    EXPECT_FLOAT_EQ(m.GetFloat("_HsvBright"), 1.f);  // the normal look
    // A name keeps the same id, so code can look it up once and pass the int where a string would
    // go.
    const int bright = Material::PropertyToID("_HsvBright");
    EXPECT_EQ(bright, Material::PropertyToID("_HsvBright"));
    m.SetFloat(bright, 2);
    m.SetColor("_HitEffectColor", Color(1, 0, 0, 1));
    m.SetFloat("_HitEffectBlend", 0.6f);
    m.SetFloat("_ClipUvRight", 0.25f);
    m.SetFloat("_RotateUvAmount", 1.5f);
    m.SetTextureOffset("_MainTex", {0.5f, 0});
    // A name checked against no renderer parameter here must still keep its value and read back by
    // name.
    m.SetFloat("_Custom", 3);
    EXPECT_FLOAT_EQ(m.Params().hsvBright, 2);
    EXPECT_EQ(m.Params().hitEffectColor, Color(1, 0, 0, 1));
    EXPECT_FLOAT_EQ(m.Params().hitEffectBlend, 0.6f);
    EXPECT_FLOAT_EQ(m.Params().clipUvRight, 0.25f);
    EXPECT_FLOAT_EQ(m.Params().rotateUvAmount, 1.5f);
    EXPECT_EQ(m.Params().mainTexOffset, Vec2(0.5f, 0));
    EXPECT_FLOAT_EQ(m.GetFloat("_Custom"), 3);
    // Renderer instances are independent copies.
    GameObject& a = CreateObject("A");
    GameObject& b = CreateObject("B");
    auto& ra = a.AddComponent<SpriteRenderer>();
    auto& rb = b.AddComponent<SpriteRenderer>();
    ra.SetMaterial(m);
    rb.SetMaterial(m);
    // Both renderers took the value 2 from m. If they shared one material, this write would show
    // up in rb as 1.
    ra.GetMaterial().SetFloat(bright, 1);
    EXPECT_FLOAT_EQ(rb.GetMaterial().GetFloat(bright), 2);
}

TEST_F(EngineBindings, EngineSpriteBoundsAndCameraConversions) {
    GameObject& cam = CreateObject("Main Camera");
    cam.AddComponent<Camera>();
    ASSERT_EQ(Camera::Main(), cam.GetComponent<Camera>());
    Camera& c = *Camera::Main();
    // The view is 10 units high over 960 pixels, so 96 pixels make a unit and half the width is
    // 270 / 96 = 2.8125. Screen y grows upwards from the bottom left corner.
    Vec3 corner = c.ScreenToWorldPoint({0, 0, 0});
    EXPECT_NEAR(corner.x, -2.8125f, 1e-5);
    EXPECT_NEAR(corner.y, -5.f, 1e-5);
    Vec3 top = c.WorldToScreenPoint({0, 5, 0});
    EXPECT_NEAR(top.x, 270, 1e-3);
    EXPECT_NEAR(top.y, 960, 1e-3);
    EXPECT_EQ(c.PixelWidth(), 540);
    EXPECT_EQ(c.PixelHeight(), 960);

    GameObject& s = CreateObject("S");
    s.GetTransform().SetPosition({1, 1, 0});
    s.GetTransform().SetLocalScale({2, 1, 1});
    auto& sr = s.AddComponent<SpriteRenderer>();
    sr.SetSprite(Solid(50, 100, 100, {0.5f, 0}));  // 0.5 × 1 units, pivot at the bottom
    // Bounds include the scale: 0.5 x 2 = 1 wide. The bottom pivot sits at y = 1, so the centre is
    // half a unit higher, at 1.5.
    Bounds b = sr.GetBounds();
    EXPECT_NEAR(b.size.x, 1.f, 1e-5);
    EXPECT_NEAR(b.size.y, 1.f, 1e-5);
    EXPECT_NEAR(b.center.y, 1.5f, 1e-5);
    sr.SetDrawMode(DrawMode::Sliced);
    // In sliced mode this size replaces the sprite's own, and the scale still applies: 1 x 2 = 2
    // wide.
    sr.SetSize({1, 0.25f});
    EXPECT_NEAR(sr.GetBounds().size.x, 2.f, 1e-5);
    EXPECT_NEAR(sr.GetBounds().size.y, 0.25f, 1e-5);
}

TEST_F(EngineBindings, EngineParticleBurstFadesAndDestroysItselfWithoutTouchingSharedRandom) {
    Random::Shared().Seed(5);
    // A separate generator with the same seed predicts the next shared value. A single draw by the
    // burst from the shared source would break the last check.
    uint32_t expected = Random(5).NextUInt();
    GameObject& o = CreateObject("Burst");
    Ref<GameObject> ref = o;
    auto& burst = o.AddComponent<ParticleBurst>();
    burst.Settings().count = 8;
    burst.Settings().lifetime = 0.2f;
    burst.SetSprite(Solid(4, 4, 100));
    Frames(2);
    EXPECT_EQ(burst.AliveCount(), 8);
    // Fourteen frames in all make about 0.23 s, past the 0.2 s lifetime. From then on only ref may
    // be asked about the object, not o.
    Frames(12);
    EXPECT_FALSE(ref);
    EXPECT_EQ(Random::Shared().NextUInt(), expected);
}

TEST_F(EngineBindings, EngineAudioSourcePlaysForTheClipLengthAndPauses) {
    // 0.1 s of silence at 8 kHz, mono 16-bit.
    auto clip = std::make_shared<AudioClip>("tick", 8000, 1, uint16_t(0x8010), std::vector<uint8_t>(1600, 0));
    GameObject& o = CreateObject("Speaker");
    auto& src = o.AddComponent<AudioSource>();
    src.SetClip(clip);
    EXPECT_FALSE(src.IsPlaying());
    src.Play();
    EXPECT_TRUE(src.IsPlaying());
    AudioListener::SetPause(true);
    // Twelve frames are 0.2 s, twice the clip's length, so only the pause can explain a source
    // that still plays.
    Frames(12);
    EXPECT_TRUE(src.IsPlaying());  // held, still playing
    AudioListener::SetPause(false);
    Frames(12);
    EXPECT_FALSE(src.IsPlaying());
    src.Play();
    o.SetActive(false);  // a source stops with its object
    EXPECT_FALSE(src.IsPlaying());
}
