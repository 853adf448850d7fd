// Animation: tracks drive position, colour and sprites; events fire once as the play head passes
// them (looping and one-shot); time scale 0 freezes; unknown states are refused.
#include "EngineTestSupport.h"

using namespace Engine;
using namespace EngineTest;

namespace {

class EngineAnimation : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        obj = &CreateObject("Anim");
        sr = &obj->AddComponent<SpriteRenderer>();
        anim = &obj->AddComponent<Animator>();
        AnimState zoom{"Zoom", 1.f, false, {}, {}};
        zoom.tracks.push_back({"",
                               AnimProperty::LocalPosition,
                               {AnimTrack::Key(0, Vec3(0, 0, 0)), AnimTrack::Key(1, Vec3(2, 0, 0))}});
        zoom.tracks.push_back({"", AnimProperty::Alpha, {AnimTrack::Key(0, 1.f), AnimTrack::Key(1, 0.f)}});
        zoom.events.push_back({0.5f, [this] { ++half; }});
        zoom.events.push_back({1.f, [this] { ++end; }});
        anim->AddState(zoom);
        AnimState spin{"Spin", 0.25f, true, {}, {}};
        spin.events.push_back({0.f, [this] { ++laps; }});
        anim->AddState(spin);
    }
    GameObject* obj = nullptr;
    SpriteRenderer* sr = nullptr;
    Animator* anim = nullptr;
    int half = 0, end = 0, laps = 0;
};

}  // namespace

TEST_F(EngineAnimation, EngineAnimatorOneShotInterpolatesFiresEventsAndHolds) {
    anim->Play("Zoom");
    Frames(30);  // 0.5 s
    EXPECT_NEAR(obj->GetTransform().LocalPosition().x, 1.f, 1e-4);
    EXPECT_NEAR(sr->GetColor().a, 0.5f, 1e-4);
    EXPECT_EQ(half, 1);
    EXPECT_EQ(end, 0);
    Frames(60);
    EXPECT_EQ(end, 1);
    EXPECT_EQ(half, 1);
    EXPECT_FALSE(anim->IsPlaying());
    EXPECT_NEAR(obj->GetTransform().LocalPosition().x, 2.f, 1e-4);  // holds the last frame
}

TEST_F(EngineAnimation, EngineAnimatorLoopsAndStopsUnderTimeScaleZero) {
    anim->Play("Spin");
    Frames(55);  // 0.92 s: the lap event fires at the start of each of four laps
    EXPECT_EQ(laps, 4);
    Time::SetTimeScale(0);
    Frames(60);
    EXPECT_EQ(laps, 4);
    EXPECT_TRUE(anim->IsPlaying());
}

TEST_F(EngineAnimation, EngineAnimatorUnknownStateChangesNothing) {
    anim->Play("Spin");
    anim->Play("NoSuchState");
    EXPECT_EQ(anim->CurrentState(), "Spin");
}
