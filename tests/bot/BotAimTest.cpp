// The bot's choice of a shot on small boards of the real play scene: it goes for the low brick
// over a high one, values the items on its path, and the random policy stays inside the limits.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <utility>

#include "PlaySceneFixture.h"
#include "bot/AimPolicy.h"
#include "bot/BotBoard.h"
#include "platform/Random.h"

namespace {

class BotAim : public PlaySceneFixture {
protected:
    // The object the chosen shot's first preview ray meets (nullptr: a wall or nothing).
    static const Engine::GameObject* FirstHit(const BotBoard& board, const AimChoice& aim) {
        const Engine::Vec2 start(aim.launchX, board.launchY);
        const float theta = aim.angle * 0.017453292f;
        const Engine::Vec2 d =
            (Engine::Vec2(200.f * std::cos(theta), 200.f * std::sin(theta)) - start).Normalized();
        Engine::RaycastHit2D hit = Engine::Physics2D::Raycast(start, d, 100.f, AimPolicy::PreviewMask);
        return hit ? &hit.collider->GetGameObject() : nullptr;
    }
    // Opens the play scene (on `stage` when given), lets it settle and reads the board as the bot
    // sees it.
    void OpenAndRead(Mode mode, BotBoard& board, std::optional<GameCore::Stage> stage = std::nullopt) {
        OpenPlay(mode, 0, std::move(stage));
        Frames(5);
        ASSERT_TRUE(ReadBotBoard(board));
    }
    static const BotBoard::Brick* BrickAt(const BotBoard& board, int column, int slot) {
        for (const auto& b : board.bricks)
            if (b.column == column && b.slot == slot) return &b;
        return nullptr;
    }
};

TEST_F(BotAim, GoesForTheLowBrickOverTheHighOne) {
    // Row 7 (the bottom row) lands in slot 8; row 1 in slot 14.
    GameCore::Stage s = EmptyStage(8);
    PutBrick(s, 7, 2, 1, 3);
    PutBrick(s, 1, 9, 1, 3);
    BotBoard board;
    ASSERT_NO_FATAL_FAILURE(OpenAndRead(Mode::MultiStream, board, s));
    ASSERT_EQ(board.bricks.size(), 2u);
    const BotBoard::Brick* low = BrickAt(board, 2, 8);
    ASSERT_NE(low, nullptr);
    for (uint64_t seed : {1u, 2u, 3u}) {
        Engine::Random random(seed);
        AimChoice aim = AimPolicy(BotPolicy::Default).ChooseAim(board, random);
        EXPECT_EQ(FirstHit(board, aim), low->object)
            << "seed " << seed << ": x " << aim.launchX << ", " << aim.angle;
        EXPECT_GE(aim.angle, AimPolicy::MinAngle);
        EXPECT_LE(aim.angle, AimPolicy::MaxAngle);
    }
}

TEST_F(BotAim, AnItemOnThePathTipsTheChoiceBetweenEqualBricks) {
    // Two equal bricks side by side far apart; an extra-ball item right under the right one.
    GameCore::Stage s = EmptyStage(8);
    PutBrick(s, 4, 1, 1, 2);
    PutBrick(s, 4, 10, 1, 2);
    s.item(5, 10) = 3;
    BotBoard board;
    ASSERT_NO_FATAL_FAILURE(OpenAndRead(Mode::MultiStream, board, s));
    ASSERT_EQ(board.items.size(), 1u);
    const BotBoard::Brick* right = BrickAt(board, 10, board.items[0].slot + 1);
    ASSERT_NE(right, nullptr);
    Engine::Random random(7);
    AimChoice aim = AimPolicy(BotPolicy::Default).ChooseAim(board, random);
    EXPECT_EQ(FirstHit(board, aim), right->object) << "x " << aim.launchX << ", " << aim.angle;
}

TEST_F(BotAim, RandomPolicyStaysInsideTheLimitsAndFollowsTheSeed) {
    BotBoard board;
    ASSERT_NO_FATAL_FAILURE(OpenAndRead(Mode::MultiStream, board));
    AimPolicy policy(BotPolicy::Random);
    Engine::Random a(5), b(5), c(6);
    bool differs = false;
    for (int i = 0; i < 50; ++i) {
        AimChoice x = policy.ChooseAim(board, a), y = policy.ChooseAim(board, b),
                  z = policy.ChooseAim(board, c);
        EXPECT_EQ(x.angle, y.angle);
        EXPECT_EQ(x.launchX, y.launchX);
        differs |= x.angle != z.angle;
        EXPECT_GE(x.angle, AimPolicy::MinAngle);
        EXPECT_LE(x.angle, AimPolicy::MaxAngle);
        EXPECT_GT(x.launchX, board.launchMinX);
        EXPECT_LT(x.launchX, board.launchMaxX);
    }
    EXPECT_TRUE(differs);
}

TEST_F(BotAim, TheHumanAimsAtWhatItSeesWithAHandsSpread) {
    // One low brick to the right, a high one to the left, an empty column in between.
    GameCore::Stage s = EmptyStage(8);
    PutBrick(s, 7, 9, 1, 3);
    PutBrick(s, 2, 2, 1, 3);
    BotBoard board;
    ASSERT_NO_FATAL_FAILURE(OpenAndRead(Mode::OneBall, board, s));
    const BotBoard::Brick* low = BrickAt(board, 9, 8);
    ASSERT_NE(low, nullptr);
    AimPolicy human(BotPolicy::Human);
    Engine::Random random(11);
    constexpr int Shots = 400;
    int atLow = 0;
    double sum = 0, sumSquares = 0;
    for (int i = 0; i < Shots; ++i) {
        const AimChoice aim = human.ChooseAim(board, random);
        // A drag of whole pixels: whole degrees.
        ASSERT_EQ(aim.angle, std::round(aim.angle)) << aim.angle;
        ASSERT_GE(aim.angle, AimPolicy::MinAngle);
        ASSERT_LE(aim.angle, AimPolicy::MaxAngle);
        const double error = double(aim.angle - aim.intended);
        sum += error;
        sumSquares += error * error;
        // The line it meant lands on a brick it could see.
        AimChoice meant = aim;
        meant.angle = aim.intended;
        atLow += FirstHit(board, meant) == low->object ? 1 : 0;
    }
    const double mean = sum / Shots, spread = std::sqrt(sumSquares / Shots - mean * mean);
    EXPECT_NEAR(mean, 0.0, 0.3);
    // The hand's spread and the rounding to whole degrees (σ² + 1/12).
    EXPECT_NEAR(spread, std::sqrt(1.5 * 1.5 + 1.0 / 12.0), 0.25);
    EXPECT_GT(atLow, Shots * 3 / 4) << "the low brick is the one a person goes for";
}

TEST_F(BotAim, TheHumansTargetAnglePointsThePreviewAtIt) {
    BotBoard board;
    ASSERT_NO_FATAL_FAILURE(OpenAndRead(Mode::OneBall, board));
    for (float x : {-2.5f, 0.f, 1.7f})
        for (Engine::Vec2 target :
             {Engine::Vec2(2.f, 3.f), Engine::Vec2(-2.4f, 0.5f), Engine::Vec2(x, 4.f)}) {
            const float angle = AimPolicy::AngleTowards(board, x, target);
            const Engine::Vec2 start(x, board.launchY);
            const float theta = angle * 0.017453292f;
            const Engine::Vec2 d =
                (Engine::Vec2(200.f * std::cos(theta), 200.f * std::sin(theta)) - start).Normalized();
            const Engine::Vec2 want = (target - start).Normalized();
            EXPECT_NEAR(d.x, want.x, 1e-4f) << x << " → " << target.x << ", " << target.y;
            EXPECT_NEAR(d.y, want.y, 1e-4f);
        }
}

}  // namespace
