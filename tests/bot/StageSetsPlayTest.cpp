// Every packaged stage of both sets opens in the play scene without an error and draws the seven
// rows of its start board, brick for brick and item for item; the sets fill the stage select's
// rows of five (100 and 40 stages for its two content heights).
#include <gtest/gtest.h>

#include "PlaySceneFixture.h"
#include "core/Engine.h"

namespace {

class StageSetsPlay : public PlaySceneFixture {};

TEST_F(StageSetsPlay, EveryStageOpensAndDrawsItsStartBoard) {
    struct Case {
        Mode mode;
        GameCore::GameModeType set;
        size_t count;
    };
    for (Case c : {Case{Mode::OneBall, GameCore::GameModeType::OneBall, 100},
                   Case{Mode::MultiStream, GameCore::GameModeType::MultiStream, 40}}) {
        size_t count = GameCore::Core::Instance().StagesOf(c.set).size();
        GameCore::Core::ResetInstance();
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(count % 5, 0u) << "the stage select shows five stages a row";
        for (size_t i = 0; i < count; ++i) {
            SCOPED_TRACE("mode " + std::to_string(int(c.mode)) + " stage " + std::to_string(i + 1));
            GameControl& gc = OpenPlay(c.mode, int(i));
            const GameCore::Stage& s = GameCore::Core::Instance().StagesOf(c.set)[i];
            int bricks = 0, items = 0;
            for (int r = s.height - 7; r < s.height; ++r)
                for (int col = 0; col < s.width; ++col) {
                    bricks += s.brick(r, col) > 0 ? 1 : 0;
                    items += s.brick(r, col) == 0 && s.item(r, col) > 0 ? 1 : 0;
                }
            EXPECT_EQ(int(gc.ListScrollBrick().size()), bricks);
            EXPECT_EQ(int(gc.ListScrollItem().size()), items);
            EXPECT_EQ(gc.NextRow(), s.height - 8);
            EXPECT_EQ(_runtime->CallbackErrors(), 0) << _runtime->LastCallbackError();
            _runtime.reset();
            GameCore::Core::ResetInstance();
        }
    }
}

}  // namespace
