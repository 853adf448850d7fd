// Balls still flying when the end-of-turn scroll brings a row down onto them: whatever the kind,
// none is left sitting in the bricks. An ordinary ball or a multi-ball is put out of the row with
// a hit on the bricks it was in and flies on; a fireball goes on through them, its shadow taking
// them out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "PlaySceneFixture.h"
#include "aim/AimTemplates.h"
#include "aim/BallControl.h"
#include "aim/FireBall.h"
#include "aim/MultiBall.h"
#include "aim/SpecialBallTemplates.h"
#include "pieces/BrickControl.h"
#include "pieces/ItemEffects.h"

using namespace Engine;

namespace {

constexpr int Hits = 500;
constexpr int RowOfBricks = 4;  // the stage row of the bricks
constexpr int FirstColumn = 2, LastColumn = 8;

enum class Kind { Ball, MultiBall, FireBall };

const char* Name(Kind k) {
    switch (k) {
        case Kind::Ball:
            return "Ball";
        case Kind::MultiBall:
            return "MultiBall";
        case Kind::FireBall:
            return "FireBall";
    }
    return "?";
}

class BallsUnderScrolledRows : public PlaySceneFixture, public ::testing::WithParamInterface<Kind> {
protected:
    // A stage whose only bricks are one run of neighbours with 500 hits each, in one row.
    void OpenRow() {
        GameCore::Stage stage = EmptyStage(10);
        for (int c = FirstColumn; c <= LastColumn; ++c) PutBrick(stage, RowOfBricks, c, 1, Hits);
        OpenPlay(Mode::OneBall, 0, stage);
        for (const auto& b : GameControl::instance->ListScrollBrick())
            if (b) _row.push_back(b);
        std::sort(_row.begin(), _row.end(), [](const Ref<BrickControl>& a, const Ref<BrickControl>& b) {
            return a->GetTransform().Position().x < b->GetTransform().Position().x;
        });
        for (const auto& b : _row) _columnX.push_back(b->GetTransform().Position().x);
        _rowY = _row[0]->GetTransform().Position().y;
    }

    // A ball of `kind` at `at`, flying toward `toward`.
    static GameObject& Launch(Kind kind, Vec3 at, Vec3 toward) {
        switch (kind) {
            case Kind::Ball: {
                GameObject& o = Instantiate(MakeBallTemplate(), at);
                o.GetComponent<BallControl>()->ShootTo(toward, GameControl::instance.Get(), nullptr);
                return o;
            }
            case Kind::MultiBall: {
                GameObject& o = Instantiate(MakeMultiBallTemplate(), at);
                o.GetComponent<MultiBall>()->ShootTo(toward);
                return o;
            }
            case Kind::FireBall:
                break;
        }
        // The fireball item shoots along the line from the ball's last bounce through the item.
        return ItemEffects::ShootFireBall(MakeFireBallTemplate(), at, at - toward)->GetGameObject();
    }

    static bool Landed(Kind kind, GameObject& ball) {
        if (kind == Kind::MultiBall) return ball.GetComponent<MultiBall>()->IsResting();
        return kind == Kind::Ball && ball.GetComponent<BallControl>()->IsResting();
    }

    // The brick whose square holds p, if any.
    const BrickControl* BrickAt(Vec3 p) const {
        const Vec2 size = GameControl::instance->BrickSize();
        for (const auto& b : _row) {
            if (!b) continue;
            Vec3 c = b->GetTransform().Position();
            if (std::fabs(p.x - c.x) < size.x / 2 && std::fabs(p.y - c.y) < size.y / 2) return b.Get();
        }
        return nullptr;
    }

    int HitsLeft() const {
        int n = 0;
        for (const auto& b : _row) n += b ? b->HitCounter() : 0;
        return n;
    }

    std::vector<Ref<BrickControl>> _row;
    std::vector<float> _columnX;  // of each brick of the row, left to right
    float _rowY = 0;              // of the row before its first scroll
};

// The row comes down one cell in 0.05 s, about three frames, while balls run along just under it.
// The game steps its physics every 0.02 s and draws every 1/60 s, so one frame in six moves the row
// without a physics step and it comes down twice as far onto a ball: the ball's centre ends up
// inside a brick, nearer a seam than the brick's lower face. The scroll is tried at every frame of
// that cycle.
TEST_P(BallsUnderScrolledRows, NoBallIsLeftInTheBricks) {
    const Kind kind = GetParam();
    OpenRow();
    ASSERT_EQ(_row.size(), size_t(LastColumn - FirstColumn + 1));
    GameControl& gc = *GameControl::instance;
    const Vec2 size = gc.BrickSize();
    const float offsets[] = {0.0f, 0.08f, 0.16f, 0.24f, 0.32f, 0.4f};
    const int seams = LastColumn - FirstColumn;

    for (int phase = 0; phase < 6; ++phase) {
        SCOPED_TRACE("scroll " + std::to_string(phase));
        while (_runtime->FrameCount() % 6 != uint64_t(phase)) Frames(1);
        const float face = _rowY - float(phase) * size.y - size.y / 2;
        const int before = HitsLeft();
        std::vector<Ref<GameObject>> balls;
        for (int s = 0; s < seams; ++s) {
            // A fireball's shadow takes out the bricks it touches: one fireball a try, each at its
            // own seam, where the brick to the right is left.
            if (kind == Kind::FireBall && s != phase) continue;
            const float seam = _columnX[size_t(s)] + size.x / 2;
            for (float offset : offsets) {
                if (kind == Kind::FireBall && offset != offsets[phase]) continue;
                Vec3 at(seam + offset, face - BallRadius - 0.004f, 0);
                // Ordinary and multi-balls run along under the row; a fireball goes up through it.
                Vec3 toward = kind == Kind::FireBall ? Vec3(0, 1, 0) : Vec3(1, -0.2f, 0);
                balls.emplace_back(&Launch(kind, at, at + toward));
            }
        }
        gc.ScrollBrickItems2();
        Frames(6);  // the 0.05 s scroll and a little more

        // The bricks took their hits; a fireball's shadow takes out those it goes through.
        EXPECT_LT(HitsLeft(), before) << "the row took no hit";
        // Every ball is out of the bricks and flies on: none sits still before it lands.
        std::vector<Vec3> was;
        std::vector<float> travel(balls.size(), 0.0f);
        for (const auto& b : balls) {
            ASSERT_TRUE(b);
            Vec3 p = b->GetTransform().Position();
            EXPECT_EQ(BrickAt(p), nullptr) << "a ball inside a brick at (" << p.x << ", " << p.y << ")";
            was.push_back(p);
        }
        for (int f = 0; f < 6; ++f) {
            Frames(1);
            for (size_t i = 0; i < balls.size(); ++i) {
                if (!balls[i] || Landed(kind, *balls[i])) {
                    travel[i] = 1;  // landed: it did not stay up there
                    continue;
                }
                Vec3 p = balls[i]->GetTransform().Position();
                travel[i] += (p - was[i]).Magnitude();
                was[i] = p;
            }
        }
        for (size_t i = 0; i < balls.size(); ++i)
            EXPECT_GT(travel[i], 0.5f) << "a ball held at (" << was[i].x << ", " << was[i].y << ")";
        for (const auto& b : balls)
            if (b) Destroy(b.Get());
    }
}

INSTANTIATE_TEST_SUITE_P(Game, BallsUnderScrolledRows,
                         ::testing::Values(Kind::Ball, Kind::MultiBall, Kind::FireBall),
                         [](const ::testing::TestParamInfo<Kind>& p) { return std::string(Name(p.param)); });

}  // namespace
