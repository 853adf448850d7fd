// PresentHelpersTest.cpp — the presentation helpers in small scenes of their own, headless: the
// camera's view, the loading indicator, text order, one-shot sound players and their voice cap,
// animation events that end an effect or stop time, and the privacy page's way back.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/Engine.h"
#include "menu/PrivacyPolicyBackButton.h"
#include "present/AnimationDestroy.h"
#include "present/AnimationStopTime.h"
#include "present/AudioExtraControl.h"
#include "present/CameraControl.h"
#include "present/CanvasControl.h"
#include "present/PresentTemplates.h"
#include "present/TextLayerOrder.h"
#include "scenes/SceneKit.h"
#include "ui/UI.h"

using namespace Engine;

namespace {

// The step handed to the runtime for each frame, so frame counts below convert straight to
// seconds: 6 frames are 0.1 s.
constexpr float Frame = 1.f / 60.f;

// Each test describes its scene as a lambda given to Open(), then steps it with Frames() and looks
// at the objects by name. A test that opens several scenes drops the runtime itself between them.
class PresentScene : public ::testing::Test {
protected:
    // The animation event test ends with the time scale at 0, so it goes back to 1 while the
    // runtime still exists. The pointer is null after tests that already reset it.
    void TearDown() override {
        if (_runtime) Time::SetTimeScale(1);
        _runtime.reset();
    }
    // Runs `build` as the scene "PresentTest" and its first frame.
    template <class Build>
    void Open(Build build) {
        // The lambda is stored by copy and runs when the scene loads, so it must not capture
        // references to locals that end before then.
        RegisterScene("PresentTest", [build](Scene&) { build(); });
        // The new Runtime is built before the assignment destroys an old one, so a caller that
        // opens twice resets _runtime first.
        _runtime = std::make_unique<Runtime>();
        _runtime->LoadSceneNow("PresentTest");
        Frames(1);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            _runtime->Input().BeginFrame();
            _runtime->Frame(Frame);
        }
    }
    std::unique_ptr<Runtime> _runtime;
};

TEST_F(PresentScene, TheDefaultViewIs5Point625By10UnitsAroundTheCamera) {
    for (float ortho : {5.f, 3.f}) {
        Open([ortho] {
            GameObject& cam = CreateObject("Main Camera");
            cam.GetTransform().SetPosition(Vec3(1, 2, -10));
            cam.AddComponent<Camera>().SetOrthographicSize(7);  // the helper decides, not the scene
            cam.AddComponent<CameraControl>().orthoSize = ortho;
        });
        // The camera sits at (1, 2), so the edges are measured from there: with ortho 5 the right
        // edge is x = 1 + 2.8125 = 3.8125 and the top is y = 2 + 5 = 7. They must land on the last
        // pixel column and row, which the scene's own size of 7 would not give.
        Camera* cam = Camera::Main();
        ASSERT_TRUE(cam);
        const Vec2 half = CameraControl::ViewHalfExtents(ortho, 0.5625f);
        const Vec3 rightEdge = cam->WorldToScreenPoint(Vec3(1 + half.x, 2, 0));
        const Vec3 topEdge = cam->WorldToScreenPoint(Vec3(1, 2 + half.y, 0));
        EXPECT_NEAR(rightEdge.x, float(cam->PixelWidth()), 0.01f) << "ortho " << ortho;
        EXPECT_NEAR(topEdge.y, float(cam->PixelHeight()), 0.01f) << "ortho " << ortho;
        if (ortho == 5.f) {
            EXPECT_FLOAT_EQ(half.x, 2.8125f);
            EXPECT_FLOAT_EQ(half.y, 5.f);
        }
        _runtime.reset();
    }
}

TEST_F(PresentScene, TheCanvasMakesItsProgressIndicatorAndTextsSortAboveTheBoard) {
    Open([] {
        GameObject& canvas = CreateObject("Canvas");
        canvas.AddComponent<UI::Canvas>();
        canvas.AddComponent<CanvasControl>().RadialProgress = SceneKit::MakeRadialProgressTemplate();
        GameObject& label = CreateObject("Label", &canvas.GetTransform());
        label.AddComponent<UI::RectTransform>();
        label.AddComponent<UI::Text>();
        label.AddComponent<TextLayerOrder>();
        GameObject& world = CreateObject("WorldText");
        world.AddComponent<UI::TextMesh>();
        world.AddComponent<TextLayerOrder>();
    });
    // The builder only handed over a template, so an object of this name under the canvas shows
    // that CanvasControl made the clone by the end of the first frame.
    GameObject* progress = Find("Progress");
    ASSERT_TRUE(progress);
    EXPECT_EQ(progress->GetTransform().Parent(), &Find("Canvas")->GetTransform());
    EXPECT_EQ(progress->GetTransform().LocalScale(), Vec3(2, 2, 1));
    EXPECT_EQ(Find("Canvas")->GetComponent<CanvasControl>()->Progress().Get(), progress);
    auto* fill = progress->GetTransform().Find("Fill")->GetGameObject().GetComponent<UI::Image>();
    ASSERT_TRUE(fill);
    EXPECT_EQ(fill->GetType(), UI::Image::Type::Filled);
    EXPECT_EQ(fill->GetFillMethod(), UI::Image::FillMethod::Radial360);
    EXPECT_EQ(Find("Label")->GetComponent<UI::Text>()->SortingOrderOverride(), TextLayerOrder::SortingOrder);
    EXPECT_EQ(Find("WorldText")->GetComponent<UI::TextMesh>()->SortingOrder(), TextLayerOrder::SortingOrder);
}

TEST_F(PresentScene, SoundPlayersRemoveThemselvesWhenSilentAndOneClipNeverPassesTheVoiceCap) {
    Open([] {});
    const AudioClipPtr clip = Resources::Load<AudioClip>("Audio/02_blowup");
    ASSERT_TRUE(clip);
    // The clip must outlast the two frames (about 0.03 s) run below, or the players within the cap
    // would already be gone when they are counted.
    ASSERT_GT(clip->Length(), 0.1f);
    const Template player = MakeAudioExtraTemplate();

    Ref<GameObject> forgotten(&Instantiate(player));  // cloned without a sound
    // Refs turn false once their object is destroyed, so they can be tested after the players
    // remove themselves, where plain pointers would dangle.
    std::vector<Ref<GameObject>> burst;
    for (int i = 0; i < 6; ++i) {
        GameObject& o = Instantiate(player);
        o.GetComponent<AudioExtraControl>()->PlaySound(clip);
        burst.emplace_back(&o);
    }
    EXPECT_EQ(AudioExtraControl::VoicesOf(clip.get()), AudioExtraControl::MaxVoicesPerClip);
    Frames(2);  // past the next fixed step
    EXPECT_FALSE(forgotten);
    int alive = 0;
    for (const auto& o : burst) alive += o ? 1 : 0;
    EXPECT_EQ(alive, AudioExtraControl::MaxVoicesPerClip) << "players over the cap stay silent and go";

    // The division drops the part frame and the 5 extra frames make up for it: a 0.51 s clip gives
    // 30 + 5 frames, about 0.58 s.
    Frames(int(clip->Length() / Frame) + 5);
    for (const auto& o : burst) EXPECT_FALSE(o) << "every player is gone once its clip has ended";
    EXPECT_EQ(AudioExtraControl::VoicesOf(clip.get()), 0);
}

TEST_F(PresentScene, AnimationEventsEndAnEffectAndStopTimeAfterAPanelOpens) {
    Open([] {
        GameObject& fx = CreateObject("Effect");
        auto& end = fx.AddComponent<AnimationDestroy>();
        AnimState once{"Burst", 0.2f, false, {}, {}};
        // The event fires frames after this builder has returned, so it holds a Ref and checks it
        // rather than keeping the local reference.
        Ref<AnimationDestroy> e(&end);
        once.events.push_back({0.2f, [e] {
                                   if (e) e->DestroyAfterAnimation();
                               }});
        auto& a = fx.AddComponent<Animator>();
        a.AddState(std::move(once));
        a.Play("Burst");

        GameObject& panel = CreateObject("Panel");
        auto& stop = panel.AddComponent<AnimationStopTime>();
        AnimState open{"Open", 0.3f, false, {}, {}};
        open.tracks.push_back({"",
                               AnimProperty::LocalScale,
                               {AnimTrack::Key(0, Vec3(0, 0, 1)), AnimTrack::Key(0.3f, Vec3(1, 1, 1))}});
        Ref<AnimationStopTime> s(&stop);
        // The event shares its time with the track's last key. Stopping time must not freeze the
        // panel short of full size, which the scale check at the end of the test covers.
        open.events.push_back({0.3f, [s] {
                                   if (s) s->StopTimeAfterPanelAnimation();
                               }});
        auto& pa = panel.AddComponent<Animator>();
        pa.AddState(std::move(open));
        pa.Play("Open");
    });
    Ref<GameObject> fx(Find("Effect"));
    // 0.1 s, short of both the 0.2 s and the 0.3 s event, so the effect lives and time still runs.
    Frames(6);
    EXPECT_TRUE(fx);
    EXPECT_EQ(Time::TimeScale(), 1.f);
    Frames(10);  // 0.27 s: the burst has ended
    EXPECT_FALSE(fx);
    Frames(5);  // 0.35 s: the panel is open
    EXPECT_EQ(Time::TimeScale(), 0.f);
    EXPECT_EQ(Find("Panel")->GetTransform().LocalScale(), Vec3(1, 1, 1));
}

TEST_F(PresentScene, TheBackKeyAndTheBackButtonBothLeaveThePrivacyPageForTheMainMenu) {
    RegisterScene("SelectGameMode", [](Scene&) { CreateObject("MainMenu"); });
    for (bool key : {true, false}) {
        Open([] {
            GameObject& page = CreateObject("ButtonBack");
            page.AddComponent<AudioSource>().SetClip(Resources::Load<AudioClip>("Sfx/menu_click"));
            page.AddComponent<PrivacyPolicyBackButton>();
        });
        if (key) {
            // Frames() leaves no gap between BeginFrame and Frame, so the steps are written out to
            // put the key press into the frame that handles it.
            _runtime->Input().BeginFrame();
            _runtime->Input().InjectBack();
            _runtime->Frame(Frame);
        } else {
            // Calls the click handler directly, then runs one frame for the scene change to take
            // effect.
            Find("ButtonBack")->GetComponent<PrivacyPolicyBackButton>()->OnClickBackButton();
            Frames(1);
        }
        EXPECT_EQ(SceneManager::ActiveScene().Name(), "SelectGameMode") << (key ? "back key" : "button");
        EXPECT_TRUE(Find("MainMenu"));
        _runtime.reset();
    }
}

}  // namespace
