// Bricks on their own (no play controller): counter, break, flash, contacts and the scroll move.
#include <gtest/gtest.h>

#include <vector>

#include "PiecesTestSupport.h"
#include "pieces/BrickControl.h"
#include "pieces/PieceTemplates.h"
#include "pieces/PieceText.h"

using namespace Engine;

namespace {

// Drives bricks directly: the tests spawn them from the template, apply hits, contacts or scrolls,
// and step time with Frames. A hit changes the counter, number and flash colour inside the call,
// while removal, the flash reset and movement need frames, so checks come both before and after
// stepping. Tests that loop over cases share one world, so a case must clear away what would
// disturb the next.
class PiecesBrick : public PiecesWorld {
protected:
    // Counter and position are what the callers vary; the other SetData arguments are fixed
    // fillers. The default Material carries nothing to check, so the burst test calls SetData
    // again with a real one.
    BrickControl& MakeBrick(int counter, Vec3 at = {0, 0, 0}) {
        auto& brick = Spawn<BrickControl>(MakeBrickTemplate(), at);
        brick.SetData(counter, nullptr, Material{}, 0.5f, 3, 4);
        return brick;
    }
    static std::string Number(BrickControl& b) {
        return b.GetGameObject().GetComponentInChildren<PieceText>()->GetText();
    }
    // Returns the renderer's material by reference, so calling it again after a frame reads the
    // current flash values.
    static Material& Flash(BrickControl& b) { return b.GetComponent<SpriteRenderer>()->GetMaterial(); }
};

TEST_F(PiecesBrick, LethalHitDestroysWithoutShowingTheNewNumber) {
    struct Case {
        int counter, hit;
    };
    // Covers a hit equal to the counter and hits that overshoot it: 3 hit by 5 must break the
    // brick as 3 hit by 3 does, with no -2 ever shown.
    for (Case c : std::vector<Case>{{1, 1}, {3, 3}, {3, 5}, {2, 1000}}) {
        SCOPED_TRACE(testing::Message() << "counter " << c.counter << " hit " << c.hit);
        BrickControl& brick = MakeBrick(c.counter);
        Ref<GameObject> obj = &brick.GetGameObject();
        brick.Hit(c.hit);
        // Destruction is only queued by the hit, so the brick can still be read here; the Ref
        // turns empty once the next frame has run.
        EXPECT_TRUE(obj->IsDestroyQueued());
        EXPECT_EQ(Number(brick), std::to_string(c.counter));
        EXPECT_EQ(CountTag("brickexplosion"), 1u);
        Frames(1);
        EXPECT_FALSE(obj);
        // A burst outlives its brick, so it is removed by hand; otherwise the next case would
        // count two.
        for (GameObject* b : FindGameObjectsWithTag("brickexplosion")) Destroy(b);
        Frames(1);
    }
}

TEST_F(PiecesBrick, RepeatedBreaksInOneFrameGiveOneBurst) {
    BrickControl& brick = MakeBrick(2);
    brick.Hit(2);
    // The first hit already took the counter from 2 to 0. The object still exists until the frame
    // ends, so these two further breaks reach a brick that is already going and must not add a
    // second or third burst.
    brick.Hit(1);
    brick.SelfDestruction();
    EXPECT_EQ(CountTag("brickexplosion"), 1u);
    Frames(1);
    EXPECT_EQ(CountTag("brick"), 0u);
}

TEST_F(PiecesBrick, BurstCarriesTheBricksRotatedMaterialAndRemovesItself) {
    BrickControl& brick = MakeBrick(1, {1, 2, 0});
    Material source = Resources::LoadAll<Material>("BrickParticlesMaterial").at(13);
    // This second SetData replaces the filler material. The rotation differs from the source's 0,
    // so the checks below can tell a rotated copy from a change made to the shared material.
    brick.SetData(1, nullptr, source, 4.712389f, 0, 0);
    brick.Hit(1);
    auto bursts = FindGameObjectsWithTag("brickexplosion");
    ASSERT_EQ(bursts.size(), 1u);
    EXPECT_EQ(bursts[0]->GetTransform().Position(), Vec3(1, 2, 0));
    auto* particles = bursts[0]->GetComponent<ParticleBurst>();
    ASSERT_NE(particles, nullptr);
    EXPECT_FLOAT_EQ(particles->GetMaterial().GetFloat("_RotateUvAmount"), 4.712389f);
    EXPECT_EQ(particles->GetMaterial().MainTexture(), source.MainTexture());
    // The kind's shared material is untouched: each brick rotates its own copy.
    EXPECT_FLOAT_EQ(source.GetFloat("_RotateUvAmount"), 0.f);
    Frames(120);
    EXPECT_EQ(CountTag("brickexplosion"), 0u);
}

TEST_F(PiecesBrick, SurvivingHitFlashesWhiteForOneAndCyanOtherwise) {
    struct Case {
        int hit;
        Color colour;
    };
    // Only a hit of exactly 1 is white; 2 is the nearest value on the cyan side. A counter of 100
    // survives them all, the largest leaving 85.
    for (Case c :
         std::vector<Case>{{1, {1, 1, 1, 1}}, {5, {0, 1, 1, 1}}, {15, {0, 1, 1, 1}}, {2, {0, 1, 1, 1}}}) {
        SCOPED_TRACE(testing::Message() << "hit " << c.hit);
        BrickControl& brick = MakeBrick(100);
        brick.Hit(c.hit);
        EXPECT_EQ(Flash(brick).GetColor("_HitEffectColor"), c.colour);
        EXPECT_FLOAT_EQ(Flash(brick).GetFloat("_HitEffectBlend"), 0.6f);
        EXPECT_EQ(Number(brick), std::to_string(100 - c.hit));
        Frames(3);
        EXPECT_FLOAT_EQ(Flash(brick).GetFloat("_HitEffectBlend"), 0.f);
        Destroy(&brick.GetGameObject());
    }
}

TEST_F(PiecesBrick, SecondHitRestartsTheFlash) {
    BrickControl& brick = MakeBrick(10);
    brick.Hit(1);
    // Frames of 0.015 s place the checks on both sides of the reset: one frame after a hit the
    // flash is still on, two frames after it is off.
    Frames(1, 0.015f);
    EXPECT_FLOAT_EQ(Flash(brick).GetFloat("_HitEffectBlend"), 0.6f);
    brick.Hit(5);
    // 0.03 s after the first hit: its reset was cancelled by the second.
    Frames(1, 0.015f);
    EXPECT_FLOAT_EQ(Flash(brick).GetFloat("_HitEffectBlend"), 0.6f);
    EXPECT_EQ(Flash(brick).GetColor("_HitEffectColor"), Color(0, 1, 1, 1));
    // Now 0.03 s after the second hit, so its own reset has run. The counter shows that both hits
    // counted: 10 - 1 - 5 = 4.
    Frames(1, 0.015f);
    EXPECT_FLOAT_EQ(Flash(brick).GetFloat("_HitEffectBlend"), 0.f);
    EXPECT_EQ(brick.HitCounter(), 4);
}

TEST_F(PiecesBrick, OnlyBallsAndMultiBallsHitOnContact) {
    struct Case {
        const char* tag;
        int left;
    };
    for (Case c : std::vector<Case>{{"multiball", 4}, {"Untagged", 5}, {"fireball", 5}, {"extraball", 5}}) {
        SCOPED_TRACE(c.tag);
        BrickControl& brick = MakeBrick(5, {0, 0, 0});
        GameObject& mover = CreateObject("Mover");
        mover.SetTag(c.tag);
        mover.GetTransform().SetPosition({0, -1, 0});
        auto& body = mover.AddComponent<Rigidbody2D>();
        mover.AddComponent<CircleCollider2D>().SetRadius(0.09f);
        // Starting one unit below the brick at 8 units a second, the mover has ample time in 15
        // frames to reach it. A multiball must take off exactly one, 5 to 4, even though the
        // frames go on after the contact.
        body.SetVelocity({0, 8});
        Frames(15);
        EXPECT_EQ(brick.HitCounter(), c.left);
        Destroy(&mover);
        Destroy(&brick.GetGameObject());
        // Lets the queued removals happen, so the next mover does not meet this case's brick at
        // the same spot.
        Frames(1);
    }
}

TEST_F(PiecesBrick, ScrollEndsExactlyOnTheDestination) {
    // Frame times to cycle through: even, uneven, a single 0.2 s jump, and a tiny 0.0005 s frame
    // between longer ones.
    const std::vector<std::vector<float>> patterns = {
        {0.016667f}, {0.013f, 0.029f, 0.007f}, {0.05f}, {0.2f}, {0.011f, 0.0005f}};
    for (const auto& pattern : patterns) {
        BrickControl& brick = MakeBrick(3, {-2.578125f, -1.1f, 0});
        Vec3 start = brick.GetTransform().Position();
        // -1.1 has no exact float form, so a position built by adding up small moves could miss
        // dest by a few bits; the move has to finish on the stored destination itself.
        Vec3 dest(start.x, start.y - 0.46875f, 0);
        brick.SetScroll(0.05f, dest);
        // The limit of 40 frames keeps a scroll that never ends from hanging the test; the check
        // after the loop then reports it.
        for (int i = 0; i < 40 && brick.IsScrolling(); ++i) {
            Frames(1, pattern[size_t(i) % pattern.size()]);
            Vec3 p = brick.GetTransform().Position();
            EXPECT_LE(p.y, start.y);
            EXPECT_GE(p.y, dest.y);
        }
        EXPECT_FALSE(brick.IsScrolling());
        Vec3 end = brick.GetTransform().Position();
        EXPECT_EQ(end.x, dest.x);  // bit-exact, not the approximate Vec3 comparison
        EXPECT_EQ(end.y, dest.y);
        Destroy(&brick.GetGameObject());
    }
}

TEST_F(PiecesBrick, NewScrollRestartsFromWhereTheBrickIs) {
    BrickControl& brick = MakeBrick(3, {0, 1, 0});
    brick.SetScroll(0.05f, {0, 0.53125f, 0});
    Frames(2, 0.02f);
    float mid = brick.GetTransform().Position().y;
    EXPECT_LT(mid, 1.f);
    EXPECT_GT(mid, 0.53125f);
    // Given while the first move is still under way, 0.04 s in. The brick must end at the new
    // target, not at the 0.53125 of the first move.
    brick.SetScroll(0.05f, {0, 0.0625f, 0});
    Frames(10);
    EXPECT_EQ(brick.GetTransform().Position().y, 0.0625f);
}

}  // namespace
