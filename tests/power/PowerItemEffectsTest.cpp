// The item effects that are not a ball or a beam: the extra-ball pickup, the power ball, the floor
// bounce, the glows.
#include "PowerBoard.h"
#include "aim/BallControl.h"
#include "aim/BaseControl.h"
#include "pieces/ExtraBall.h"
#include "pieces/ItemEffects.h"
#include "pieces/PieceTemplates.h"
#include "pieces/PowerTemplates.h"
#include "present/TextLayerOrder.h"
#include "ui/TextMesh.h"

using namespace Engine;

TEST_F(PowerBoard, ExtraBallPickupSlidesToTheFloorShowsItsCountAndGoes) {
    struct Case {
        float x;
        bool leftAligned;
    };
    // The walls' inner faces are at x ±2.8125, so 2.4 leaves about 0.41 to the right one, while 0
    // has room on both sides.
    for (Case c : {Case{0.f, false}, Case{2.4f, true}}) {
        SCOPED_TRACE(c.x);
        GameObject* o = ItemEffects::ReleaseExtraBalls(MakeExtraBallTemplate(), Vec3(c.x, 1, 0), 4, 3, 2);
        ASSERT_NE(o, nullptr);
        // The raw pointer o stays usable only while this Ref is true, which is why the Ref is
        // asserted before o is read again after the slide.
        Ref<GameObject> pickup(o);
        auto* text = o->GetComponentInChildren<UI::TextMesh>();
        // The count reads above the floating hit scores and the balls flying home.
        EXPECT_EQ(text->SortingOrder(), TextLayerOrder::SortingOrder);
        EXPECT_GT(text->SortingOrder(), PieceSorting::HitScore);
        // Taken before the slide, because the template's own anchor may already be MiddleLeft and
        // the x = 0 case must then still pass.
        UI::TextAnchor before = text->Anchor();
        Seconds(ItemEffects::ExtraBallMoveSeconds + 0.05f);
        ASSERT_TRUE(pickup);
        float half = o->GetComponent<SpriteRenderer>()->GetBounds().size.y * 0.5f;
        GameObject* floor = Find("Floor");
        // The pickup comes to rest with its lower edge on the floor's top, so its centre is half
        // its sprite height above that.
        float floorTop = floor->GetTransform().Position().y +
                         floor->GetComponent<SpriteRenderer>()->GetBounds().size.y * 0.5f;
        EXPECT_NEAR(o->GetTransform().Position().y, floorTop + half, 1e-4f);
        EXPECT_NEAR(o->GetTransform().Position().x, c.x, 1e-4f);
        EXPECT_EQ(text->GetText(), "+4");
        EXPECT_EQ(text->Anchor() == UI::TextAnchor::MiddleLeft,
                  c.leftAligned || before == UI::TextAnchor::MiddleLeft);
        Seconds(ExtraBall::ShowSeconds + 0.05f);
        EXPECT_FALSE(pickup);
    }
}

TEST_F(PowerBoard, APowerBallUsesACharge_OnlyWhenTheBallIsOrdinary) {
    GameObject& o = Instantiate(MakeBallTemplate(), Vec3(0, 0, 0));
    auto* ball = o.GetComponent<BallControl>();
    SpritePtr power = Resources::Load<Sprite>("Scene/PowerBall");
    ASSERT_TRUE(power);
    EXPECT_TRUE(ItemEffects::MakePowerBall(*ball, power));
    EXPECT_EQ(ball->HitNumber(), 5);
    EXPECT_EQ(o.GetComponent<SpriteRenderer>()->GetSprite(), power);
    // The first call left HitNumber at 5. The second must return false and leave it at 5 rather
    // than add to it.
    EXPECT_FALSE(ItemEffects::MakePowerBall(*ball, power)) << "a power ball must pass without using a charge";
    EXPECT_EQ(ball->HitNumber(), 5);
}

TEST_F(PowerBoard, FloorBounceLastsFiveSecondsOfGameTimeOnly) {
    ASSERT_TRUE(ItemEffects::StartFloorBounce());
    GameObject* floor = Find("Floor");
    auto* box = floor->GetComponent<BoxCollider2D>();
    auto* base = floor->GetComponent<BaseControl>();
    // This frame already uses up 1/60 s of the bounce.
    Frames(1);
    EXPECT_FALSE(box->IsTrigger());
    EXPECT_TRUE(base->IsBouncing());

    // Time scale 0: the count stands still.
    Time::SetTimeScale(0);
    // Seconds counts frames, not scaled time: 360 frames run here, longer than the whole bounce,
    // yet none of it may be used up.
    Seconds(6.f);
    EXPECT_TRUE(base->IsBouncing());
    Time::SetTimeScale(1);
    // 288 frames plus the one before the pause make about 4.82 s, just short of five. The 18
    // frames of the later 0.3 s step bring it to about 5.12 s, just past the end.
    Seconds(4.8f);
    EXPECT_TRUE(base->IsBouncing());
    EXPECT_GT(floor->GetComponent<SpriteRenderer>()->GetMaterial().GetFloat("_HsvBright"), 1.9f);
    Seconds(0.3f);
    EXPECT_FALSE(base->IsBouncing());
    EXPECT_TRUE(box->IsTrigger());
    // The brightness is read only after this further wait, separately from the collider, which
    // must already be a trigger again.
    Seconds(0.6f);
    EXPECT_FLOAT_EQ(floor->GetComponent<SpriteRenderer>()->GetMaterial().GetFloat("_HsvBright"), 1.f);
}

TEST_F(PowerBoard, GlowBurstRemovesItselfAndAttachedGlowFollowsItsItem) {
    const auto& glows = Resources::LoadAll<Sprite>("ItemBallGlowAtlas");
    // Guards the indexing of glows[3] and glows[0] below.
    ASSERT_GE(glows.size(), 7u);
    Ref<GameObject> burst(
        ItemEffects::GlowBurst(MakeItemBallGlowDestroyedTemplate(), Vec3(1, 1, 0), glows[3]));
    ASSERT_TRUE(burst);
    EXPECT_EQ(burst->GetComponent<SpriteRenderer>()->GetSprite(), glows[3]);
    Seconds(GlowBurstSeconds + 0.1f);
    EXPECT_FALSE(burst) << "the glow burst was left on the board";

    GameObject& item = CreateObject("Item");
    Ref<GameObject> glow(ItemEffects::AttachGlow(MakeItemBallGlowTemplate(), item.GetTransform(), glows[0]));
    ASSERT_TRUE(glow);
    item.GetTransform().SetPosition({0.5f, -1, 0});
    EXPECT_NEAR(glow->GetTransform().Position().x, 0.5f, 1e-5f);
    // Only the item is destroyed; its glow must go with it within the next frame.
    Destroy(&item);
    Frames(1);
    EXPECT_FALSE(glow);
}
