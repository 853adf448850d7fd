// Item cells on their own (no play controller): configuration by id, the trigger size, the spin,
// removal by a ball or the end line, and the scroll move.
#include <gtest/gtest.h>

#include <vector>

#include "GameCore/PhysicsLayers.h"
#include "PiecesTestSupport.h"
#include "board/GameControl.h"
#include "pieces/ItemControl.h"
#include "pieces/PieceTemplates.h"

using namespace Engine;

namespace {

// Drives item cells directly: SetData turns an id into a kind, counts and a trigger box, and the
// tests then step frames to see the item spin, scroll or be removed. Configuration is readable
// straight after MakeItem, whereas removal is queued and completes with the next frame, so tests
// hold a Ref to the object and check whether it has become empty.
class PiecesItem : public PiecesWorld {
protected:
    ItemControl& MakeItem(int id, Vec3 at = {0, 0, 0}) {
        auto& item = Spawn<ItemControl>(MakeItemTemplate(), at);
        item.SetData(nullptr, id, 2, 5);
        return item;
    }
};

// The table traces the id ranges. Ids 1 to 4 give as many extra balls as the id, and 5 to 9 give
// id - 4 power balls, so 9 gives 5. Id 17 stands apart from its range as the five-ball extra. Ball
// items use collider row balls - 1, while ids 11 to 16 use row id - 6, so 14 uses row 8.
TEST_F(PiecesItem, IdSetsKindCountsAndTrigger) {
    using T = ItemControl::ItemType;
    struct Case {
        int id;
        T type;
        int balls, shots, orientation, audio, colliderRow;
    };
    const std::vector<Case> cases = {
        {1, T::ExtraBall, 1, 0, 0, 3, 0},
        {4, T::ExtraBall, 4, 0, 0, 3, 3},
        {5, T::PowerBall, 1, 0, 0, 4, 0},
        {9, T::PowerBall, 5, 0, 0, 4, 4},
        {10, T::FireBall, 0, 0, 0, 1, 0},
        {11, T::BlowUp, 0, 0, 0, 2, 5},
        {12, T::TemporaryFloorBounce, 0, 0, 0, 6, 6},
        {13, T::MultiBalls, 0, 0, 0, 0, 7},
        {14, T::LaserBeam, 0, 5, 1, 0, 8},
        {15, T::LaserBeam, 0, 5, 2, 0, 9},
        {16, T::LaserBeam, 0, 5, 3, 0, 10},
        {17, T::ExtraBall, 5, 0, 0, 3, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "id " << c.id);
        ItemControl& item = MakeItem(c.id);
        // No frame has run since MakeItem, so all of this must already be set when SetData
        // returns.
        EXPECT_EQ(item.Type(), c.type);
        EXPECT_EQ(item.NumBalls(), c.balls);
        EXPECT_EQ(item.LaserBeamCount(), c.shots);
        EXPECT_EQ(item.Orientation(), c.orientation);
        EXPECT_EQ(item.AudioIndex(), c.audio);
        auto* box = item.GetComponent<BoxCollider2D>();
        EXPECT_TRUE(box->IsTrigger());
        // Each table row holds the offset first and the size second.
        EXPECT_EQ(box->Offset(), GameControl::ItemColliderSize[c.colliderRow][0]);
        EXPECT_EQ(box->Size(), GameControl::ItemColliderSize[c.colliderRow][1]);
        // The item's scale of 0.5 halves the table's local size in the world.
        EXPECT_NEAR(box->GetBounds().size.x, 0.5f * GameControl::ItemColliderSize[c.colliderRow][1].x, 1e-5f);
        Destroy(&item.GetGameObject());
    }
}

TEST_F(PiecesItem, UnknownIdsKeepTheTemplatesTrigger) {
    // One below the first id, one past the last, and a negative one: none may be used to pick a
    // collider row.
    for (int id : {0, 18, -3}) {
        SCOPED_TRACE(id);
        ItemControl& item = MakeItem(id);
        EXPECT_EQ(item.GetComponent<BoxCollider2D>()->Size(), Vec2(0.5f, 0.5f));
        EXPECT_EQ(item.GetComponent<BoxCollider2D>()->Offset(), Vec2(0, 0));
        EXPECT_EQ(item.NumBalls(), 0);
        // The size is read again after a frame, so that a late resize during the item's first
        // update would also be caught.
        Frames(1);
        EXPECT_EQ(item.GetComponent<BoxCollider2D>()->Size(), Vec2(0.5f, 0.5f));
        Destroy(&item.GetGameObject());
    }
}

TEST_F(PiecesItem, ItemsOfTwoBallsOrMoreSpinThreeDegreesPerStep) {
    // Spinning depends on the ball count: id 3 gives three balls and turns, while id 1 gives one
    // and id 14, a laser, gives none, so both stay at 0.
    ItemControl& spinner = MakeItem(3);
    ItemControl& single = MakeItem(1);
    ItemControl& laser = MakeItem(14);
    Frames(10);
    // The angle is applied before it advances: after n steps it shows 3 × (n − 1).
    EXPECT_FLOAT_EQ(spinner.GetTransform().Rotation(), 27.f);
    EXPECT_FLOAT_EQ(single.GetTransform().Rotation(), 0.f);
    EXPECT_FLOAT_EQ(laser.GetTransform().Rotation(), 0.f);
    Frames(110);
    // 120 steps: 357 on the 120th, then the angle wraps past 359 to 0.
    EXPECT_FLOAT_EQ(spinner.GetTransform().Rotation(), 357.f);
    // Step 121 would show 3 × 120 = 360; the wrap makes it exactly 0.
    Frames(1);
    EXPECT_FLOAT_EQ(spinner.GetTransform().Rotation(), 0.f);
}

TEST_F(PiecesItem, OnlyAnOrdinaryBallRemovesTheItem) {
    struct Case {
        const char* tag;
        bool removed;
    };
    for (Case c :
         std::vector<Case>{{"ball", true}, {"multiball", false}, {"fireball", false}, {"Untagged", false}}) {
        SCOPED_TRACE(c.tag);
        ItemControl& item = MakeItem(2, {0, 0, 0});
        Ref<GameObject> obj = &item.GetGameObject();
        GameObject& mover = CreateObject("Mover");
        mover.SetTag(c.tag);
        // Every mover is on the ball layer, so the tag is the only thing that differs between the
        // cases.
        mover.SetLayer(GameCore::PhysicsLayers::Ball);
        mover.GetTransform().SetPosition({0, -1, 0});
        auto& body = mover.AddComponent<Rigidbody2D>();
        mover.AddComponent<CircleCollider2D>().SetRadius(0.09f);
        body.SetVelocity({0, 8});
        // Unhindered, 20 steps of 0.02 s at 8 units a second carry the mover 3.2 units, from -1 to
        // about 2.2, right through the item at the origin.
        Frames(20);
        EXPECT_EQ(!obj, c.removed);
        // Balls pass through items: the mover was not stopped.
        EXPECT_GT(mover.GetTransform().Position().y, 0.5f);
        Destroy(&mover);
        // In the ball case the item is already gone and the Ref is empty, so the test relies on
        // Destroy accepting that.
        Destroy(obj);
        Frames(1);
    }
}

// Id 4 starts with four balls and no laser shots; the manual trigger overrides both counts with 1.
// The removed flag is set at once, but the object lives until the frame ends, which is why a
// second call can still reach it.
TEST_F(PiecesItem, ManualTriggerFiresWithOneBallAndRemoves) {
    ItemControl& item = MakeItem(4);
    Ref<GameObject> obj = &item.GetGameObject();
    item.ManualTrigger();
    EXPECT_EQ(item.NumBalls(), 1);
    EXPECT_EQ(item.LaserBeamCount(), 1);
    EXPECT_TRUE(item.IsRemoved());
    item.ManualTrigger();  // a second trigger in the same frame is harmless
    Frames(1);
    EXPECT_FALSE(obj);
}

TEST_F(PiecesItem, ScrollEndsExactlyOnTheDestination) {
    ItemControl& item = MakeItem(2, {1.171875f, 0.3f, 0});
    Vec3 dest(1.171875f, 0.3f - 0.46875f, 0);
    item.SetScroll(0.05f, dest);
    // Uneven frames adding up to 0.06 s, then a further 0.001 s one: the item must have stopped by
    // then and must not drift past its destination.
    for (float dt : {0.013f, 0.029f, 0.007f, 0.011f}) Frames(1, dt);
    Frames(1, 0.001f);
    EXPECT_FALSE(item.IsScrolling());
    // Compared as plain floats for a bit-exact match; the Vec3 comparison is approximate and would
    // hide a small miss.
    EXPECT_EQ(item.GetTransform().Position().x, dest.x);
    EXPECT_EQ(item.GetTransform().Position().y, dest.y);
}

}  // namespace
