// Camera: the letterboxed 9:16 view inside outputs of every shape, and exact round trips between
// world, view and output pixels when the view sits inside a larger output.
#include "RenderTestUtil.h"

namespace RenderTest {
namespace {

TEST(RenderCamera, LetterboxCentresTheLargestView) {
    struct Case {
        int w, h;
        RectI expected;
    };
    const Case cases[] = {
        {540, 960, {0, 0, 540, 960}},        // exactly 9:16
        {1000, 1000, {218, 0, 563, 1000}},   // square: bars left and right
        {1920, 1080, {656, 0, 608, 1080}},   // landscape
        {1080, 2400, {0, 240, 1080, 1920}},  // taller phone: bars above and below
        {0, 0, {0, 0, 0, 0}},                // minimised window
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        RectI r = Camera2D::Letterbox(c.w, c.h, 9.f / 16.f);
        EXPECT_EQ(r, c.expected) << r.x << "," << r.y << " " << r.w << "x" << r.h;
    }
}

TEST(RenderCamera, WorldScreenAndOutputRoundTrip) {
    Camera2D cam;
    cam.viewport = {230, 20, 540, 960};  // a 540 × 960 view inside a 1000 × 1000 output
    EXPECT_FLOAT_EQ(cam.PixelsPerUnit(), 96);
    // The view's corners: world (-2.8125, -5) is the view's bottom-left pixel corner.
    EXPECT_EQ(cam.WorldToScreen({-2.8125f, -5}), (Vec2{0, 0}));
    EXPECT_EQ(cam.WorldToScreen({0, 0}), (Vec2{270, 480}));
    EXPECT_EQ(cam.WorldToScreen({2.8125f, 5}), (Vec2{540, 960}));
    EXPECT_EQ(cam.ScreenToOutput({0, 0}), (Vec2{230, 980}));
    EXPECT_EQ(cam.OutputToScreen({230, 20}), (Vec2{0, 960}));

    cam.center = {0.75f, -1.25f};
    for (Vec2 w : {Vec2{0, 0}, Vec2{-2.8125f, -5}, Vec2{1.5f, 3.25f}, Vec2{-7, 12}}) {
        Vec2 s = cam.WorldToScreen(w);
        Vec2 back = cam.ScreenToWorld(s);
        EXPECT_NEAR(back.x, w.x, 1e-5f);
        EXPECT_NEAR(back.y, w.y, 1e-5f);
        Vec2 o = cam.ScreenToOutput(s);
        Vec2 s2 = cam.OutputToScreen(o);
        EXPECT_NEAR(s2.x, s.x, 1e-4f);
        EXPECT_NEAR(s2.y, s.y, 1e-4f);
    }
    // The camera centre maps to the middle of the view.
    EXPECT_EQ(cam.WorldToScreen(cam.center), (Vec2{270, 480}));
}

TEST(RenderCamera, ProjectionMapsTheViewToClipSpace) {
    Camera2D cam;
    cam.center = {1, 2};
    float m[16];
    cam.Projection(m);
    auto clip = [&](Vec2 p) { return Vec2{m[0] * p.x + m[12], m[5] * p.y + m[13]}; };
    EXPECT_EQ(clip({1 - 2.8125f, 2 - 5}), (Vec2{-1, -1}));
    EXPECT_EQ(clip({1 + 2.8125f, 2 + 5}), (Vec2{1, 1}));
    EXPECT_EQ(clip({1, 2}), (Vec2{0, 0}));
}

}  // namespace
}  // namespace RenderTest
