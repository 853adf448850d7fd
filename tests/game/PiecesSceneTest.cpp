// Bricks and items inside the real "GamePlay" scene, where they report to the play controller:
// score and floating text once per break, none in OneStream, the mini-map cells, the shared impact
// sound, and a real ball's hit strength.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>

#include "GameCore/Core.h"
#include "PlaySceneFixture.h"
#include "aim/AimTemplates.h"
#include "aim/BallControl.h"
#include "board/GameControl.h"
#include "core/Engine.h"
#include "pieces/BrickControl.h"
#include "pieces/HitScore.h"
#include "pieces/ItemControl.h"
#include "pieces/PieceText.h"
#include "scenes/GamePlayScene.h"

using namespace Engine;

namespace {

// Seven rows (all on the board at the start); the bottom row (6) holds the test pieces.
GameCore::Stage PiecesStage() {
    GameCore::Stage s(1, 12, 7, 0, 0, 0);
    auto brick = [&](int row, int col, int value, int hits) {
        s.brick(row, col) = value;
        s.hit(row, col) = hits;
    };
    brick(6, 5, 1, 20);
    brick(6, 2, 3, 1);
    brick(6, 9, 4, 3);
    brick(0, 0, 2, 99);  // keeps the stage from being won while the tests break the others
    s.item(5, 8) = 13;
    s.item(5, 3) = 2;
    return s;
}

class PiecesScene : public PlaySceneFixture {
protected:
    GameControl& Start(Mode mode) { return OpenPlay(mode, 0, PiecesStage(), 99); }
    static BrickControl* BrickAt(int row, int col) {
        for (auto& b : GameControl::instance->ListScrollBrick())
            if (b && b->Row() == row && b->Col() == col) return b.Get();
        return nullptr;
    }
    static ItemControl* ItemAt(int row, int col) {
        for (auto& i : GameControl::instance->ListScrollItem())
            if (i && i->Row() == row && i->Col() == col) return i.Get();
        return nullptr;
    }
    static size_t FloatingTexts() { return FindObjectsOfType<HitScore>().size(); }
    static size_t Bursts() { return FindGameObjectsWithTag("brickexplosion").size(); }
};

TEST_F(PiecesScene, BreakScoresOnceWithOneBurstAndOneFloatingText) {
    GameControl& gc = Start(Mode::OneBall);
    BrickControl* brick = BrickAt(6, 9);
    ASSERT_NE(brick, nullptr);
    ASSERT_EQ(gc.StageMiniMap()(6, 9), 4);
    Vec3 at = brick->GetTransform().Position();
    // Two lethal hits in one frame, then the fireball's way in as well.
    brick->Hit(3);
    brick->Hit(5);
    brick->SelfDestruction();
    EXPECT_EQ(Bursts(), 1u);
    EXPECT_EQ(FloatingTexts(), 1u);
    EXPECT_FLOAT_EQ(gc.ScoreStage(), 10.f);
    EXPECT_EQ(gc.StageMiniMap()(6, 9), 0);
    HitScore* text = FindObjectsOfType<HitScore>().at(0);
    EXPECT_EQ(text->GetComponent<PieceText>()->GetText(), std::to_string(gc.HitScore()));
    EXPECT_EQ(text->GetTransform().Position(), at);
    Frames(1);
    EXPECT_EQ(BrickAt(6, 9), nullptr);
    // The text rises half the brick's height.
    Frames(30);
    EXPECT_EQ(FloatingTexts(), 0u);

    // The second break of the turn is worth the next step.
    BrickAt(6, 2)->Hit(1);
    EXPECT_FLOAT_EQ(gc.ScoreStage(), 30.f);
    EXPECT_EQ(FloatingTexts(), 1u);
}

TEST_F(PiecesScene, OneStreamBreaksGiveNoScoreNorTextButClearTheCell) {
    GameControl& gc = Start(Mode::OneStream);
    BrickControl* brick = nullptr;
    for (auto& b : gc.ListScrollBrick())
        if (b) brick = b.Get();
    ASSERT_NE(brick, nullptr);
    int row = brick->Row(), col = brick->Col();
    ASSERT_NE(gc.StageMiniMap()(row, col), 0);
    brick->Hit(brick->HitCounter());
    EXPECT_EQ(Bursts(), 1u);
    EXPECT_EQ(FloatingTexts(), 0u);
    EXPECT_FLOAT_EQ(gc.ScoreStage(), 0.f);
    EXPECT_EQ(gc.StageMiniMap()(row, col), 0);
    EXPECT_TRUE(gc.AudioBrickImpact()->IsPlaying());
}

TEST_F(PiecesScene, HitsSoundTheSharedImpactSourceAndOtherContactsDoNot) {
    GameControl& gc = Start(Mode::OneBall);
    AudioSource* impact = gc.AudioBrickImpact();
    ASSERT_NE(impact, nullptr);
    BrickControl* brick = BrickAt(6, 5);
    Vec3 at = brick->GetTransform().Position();

    GameObject& stray = CreateObject("Stray");
    stray.SetTag("extraball");
    stray.SetLayer(9);
    stray.GetTransform().SetPosition({at.x, at.y - 0.8f, 0});
    stray.AddComponent<Rigidbody2D>().SetVelocity({0, 6});
    stray.AddComponent<CircleCollider2D>().SetRadius(0.09f);
    Frames(20);
    EXPECT_EQ(brick->HitCounter(), 20);
    EXPECT_FALSE(impact->IsPlaying());
    Destroy(&stray);

    brick->Hit(1);
    EXPECT_TRUE(impact->IsPlaying());
    EXPECT_EQ(brick->GetGameObject().GetComponentInChildren<PieceText>()->GetText(), "19");
}

TEST_F(PiecesScene, ABallHitsByItsHitNumber) {
    GameControl& gc = Start(Mode::OneBall);
    BrickControl* brick = BrickAt(6, 5);
    Vec3 at = brick->GetTransform().Position();
    GameObject& ball = Instantiate(MakeBallTemplate(), Vec3(at.x + 0.05f, at.y - 1.2f, 0));
    auto* control = ball.GetComponent<BallControl>();
    control->SetHitNumber(5);
    control->ShootTo(Vec3(at.x + 0.05f, at.y, 0), &gc, nullptr);
    for (int i = 0; i < 30 && brick->HitCounter() == 20; ++i) Frames(1);
    EXPECT_EQ(brick->HitCounter(), 15);
    EXPECT_EQ(brick->GetComponent<SpriteRenderer>()->GetMaterial().GetColor("_HitEffectColor"),
              Color(0, 1, 1, 1));
}

TEST_F(PiecesScene, ItemRemovalClearsItsMiniMapCellAtOnce) {
    GameControl& gc = Start(Mode::OneBall);
    ASSERT_EQ(gc.StageMiniMapItem()(5, 8), 13);
    ASSERT_EQ(gc.StageMiniMapItem()(5, 3), 2);
    ItemControl* multi = ItemAt(5, 8);
    ASSERT_NE(multi, nullptr);
    EXPECT_EQ(multi->GetComponent<SpriteRenderer>()->GetSprite(), gc.ItemSprite().at(12));

    // The end line's way: fired without a ball.
    multi->ManualTrigger();
    EXPECT_EQ(gc.StageMiniMapItem()(5, 8), 0);
    EXPECT_EQ(gc.StageMiniMapItem()(5, 3), 2);

    // An ordinary ball entering the other item.
    ItemControl* extra = ItemAt(5, 3);
    Vec3 at = extra->GetTransform().Position();
    GameObject& ball = Instantiate(MakeBallTemplate(), Vec3(at.x, at.y - 0.5f, 0));
    ball.GetComponent<BallControl>()->ShootTo(at, &gc, nullptr);
    for (int i = 0; i < 20 && gc.StageMiniMapItem()(5, 3) != 0; ++i) Frames(1);
    EXPECT_EQ(gc.StageMiniMapItem()(5, 3), 0);
    // The multi-ball item goes 0.1 s after it fired.
    Frames(10);
    EXPECT_EQ(ItemAt(5, 3), nullptr);
    EXPECT_EQ(ItemAt(5, 8), nullptr);
}

}  // namespace
