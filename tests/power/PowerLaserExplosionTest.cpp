// Laser beams and explosions on a full board: exactly the cells of the beam's row / column, or the
// 3 x 3 block around the blow-up, take their hits — at the edges and corners too, and never a row
// still entering above the top slot.
#include <map>
#include <utility>

#include "PowerBoard.h"
#include "pieces/Explosion.h"
#include "pieces/ItemEffects.h"
#include "pieces/LaserBeam.h"
#include "pieces/PowerTemplates.h"

using namespace Engine;

namespace {

constexpr int Cols = 12, Rows = 15;  // slots 0..14; slot 15 is the entry row above the board

}  // namespace

// Fills the board and remembers each brick by its (column, slot), so a test can compare every cell
// after one shot instead of sampling a few. The tests below pass the firing cell as the skipped
// one, which leaves it without a brick.
class PowerBoardFull : public PowerBoard {
protected:
    // Bricks with `hits` on every board cell except (skipC, skipK), and on the entry row (slot 15).
    void FillBoard(int hits, int skipC, int skipK) {
        // The bound is inclusive on purpose: slots 0 to 14 are the board and slot 15 is the entry
        // row, so 16 rows are filled. Without that last row, no test could notice a beam or blast
        // reaching above the board.
        for (int k = 0; k <= Rows; ++k)
            for (int c = 0; c < Cols; ++c)
                if (c != skipC || k != skipK) _cells[{c, k}] = &PutBrick(c, k, hits);
    }
    // Counter of the brick at (c, k), or -1 once it is gone.
    int CounterAt(int c, int k) {
        // The cell must have been filled: the lookup is not checked, and the skipped cell has no
        // entry. Callers therefore step over the firing cell before they ask.
        auto it = _cells.find({c, k});
        Ref<BrickControl> b(it->second);
        return b ? b->HitCounter() : -1;
    }
    std::map<std::pair<int, int>, BrickControl*> _cells;  // valid until the brick goes
};

// One case of a beam or a blast at a cell (a blast has no orientation).
struct CellCase {
    const char* name;
    int col, slot, orientation = 0;
};
// A failing case names its cell instead of its bytes.
void PrintTo(const CellCase& c, std::ostream* os) {
    *os << c.name << " at column " << c.col << ", slot " << c.slot;
    if (c.orientation != 0) *os << ", orientation " << c.orientation;
}
using LaserCase = CellCase;
using BlastCase = CellCase;

class LaserAtEdges : public PowerBoardFull, public ::testing::WithParamInterface<LaserCase> {};

TEST_P(LaserAtEdges, HitsExactlyItsRowAndColumnInsideTheBoard) {
    const LaserCase& lc = GetParam();
    FillBoard(20, lc.col, lc.slot);
    Frames(1);
    Ref<GameObject> previous;
    // The last argument is taken by reference: the call stores the new beam's object in it, which
    // the check below relies on.
    LaserBeam* beam =
        ItemEffects::FireLaser(MakeLaserBeamTemplate(), Cell(lc.col, lc.slot), lc.orientation, previous);
    ASSERT_NE(beam, nullptr);
    EXPECT_TRUE(previous);
    Frames(3);

    const bool h = lc.orientation & 1, v = lc.orientation & 2;
    int hit = 0;
    for (int k = 0; k <= Rows; ++k)
        for (int c = 0; c < Cols; ++c) {
            if (c == lc.col && k == lc.slot) continue;
            // The slot test keeps the entry row out even where the column matches. For a vertical
            // beam in column 0, cell (0, 14) must drop to 5 while (0, 15) must stay at 20.
            bool inLine = k < Rows && ((h && k == lc.slot) || (v && c == lc.col));
            // One contact per brick and trigger: 20 - 15 = 5.
            EXPECT_EQ(CounterAt(c, k), inLine ? 5 : 20) << "cell " << c << "," << k;
            hit += inLine;
        }
    // Checks the expectation itself, so a wrong inLine cannot pass unnoticed. A cross covers 11
    // cells of its row and 14 of its column, 25 in all; the two lines meet only in the firing
    // cell, which the loop skipped, so nothing is counted twice.
    EXPECT_EQ(hit, (h ? Cols - 1 : 0) + (v ? Rows - 1 : 0));
    // A cross shows the centre piece and four arms; a single beam one arm.
    std::vector<Ref<GameObject>> arms = beam->Visuals();
    EXPECT_EQ(arms.size(), size_t(h && v ? 4 : 1));

    // The beam ends with its animation and takes its arms with it.
    Seconds(LaserOnSeconds + 0.1f);
    EXPECT_EQ(CountTag("laserbeam"), 0u);
    for (const auto& a : arms) EXPECT_FALSE(a) << "an arm outlived its beam";
}

// The corners and edges are where a beam has cells on one side only, and slot 14 lies right under
// the entry row. Each name becomes part of a test name, so it must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cells, LaserAtEdges,
    ::testing::Values(LaserCase{"BottomLeftCross", 0, 0, 3}, LaserCase{"BottomRightCross", 11, 0, 3},
                      LaserCase{"TopLeftCross", 0, 14, 3}, LaserCase{"TopRightCross", 11, 14, 3},
                      LaserCase{"TopRowHorizontal", 5, 14, 1}, LaserCase{"TopRowVertical", 6, 14, 2},
                      LaserCase{"LeftEdgeVertical", 0, 7, 2}, LaserCase{"MiddleCross", 6, 7, 3}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(PowerBoardFull, LaserVisualsAreGoneWithTheBeamAndANewShotReplacesTheOld) {
    Ref<GameObject> previous;
    LaserBeam* first = ItemEffects::FireLaser(MakeLaserBeamTemplate(), Cell(4, 4), 3, previous);
    ASSERT_NE(first, nullptr);
    std::vector<Ref<GameObject>> arms = first->Visuals();
    ASSERT_EQ(arms.size(), 4u);
    // Keeps hold of the first beam, since the second shot overwrites the shared reference with its
    // own.
    Ref<GameObject> firstBeam = previous;
    Frames(1);
    ItemEffects::FireLaser(MakeLaserBeamTemplate(), Cell(4, 4), 3, previous);
    Frames(1);
    EXPECT_FALSE(firstBeam);
    for (const auto& a : arms) EXPECT_FALSE(a) << "an arm outlived its beam";
    EXPECT_EQ(CountTag("laserbeam"), 1u);
}

TEST_F(PowerBoardFull, LaserArmsStayInsideTheBoard) {
    Ref<GameObject> previous;
    // In the top left corner the arms to the left and upwards have the least room, so an arm of
    // fixed length would stick out here.
    LaserBeam* beam = ItemEffects::FireLaser(MakeLaserBeamTemplate(), Cell(0, 14), 3, previous);
    ASSERT_NE(beam, nullptr);
    Frames(1);
    for (const auto& a : beam->Visuals()) {
        auto* sr = a->GetComponent<SpriteRenderer>();
        if (sr->Size().x <= 0 || sr->Size().y <= 0) continue;  // an arm with no room draws nothing
        Bounds bounds = sr->GetBounds();
        EXPECT_GE(bounds.Min().x, -GamePlayLayout::ViewHalfWidth - 1e-3f);
        EXPECT_LE(bounds.Max().x, GamePlayLayout::ViewHalfWidth + 1e-3f);
        EXPECT_GE(bounds.Min().y, GamePlayLayout::FloorTop - 1e-3f);
        EXPECT_LE(bounds.Max().y, GamePlayLayout::WallTopLowerEdge + 1e-3f);
    }
}

class ExplosionAtEdges : public PowerBoardFull, public ::testing::WithParamInterface<BlastCase> {};

TEST_P(ExplosionAtEdges, HitsTheThreeByThreeBlockInsideTheBoard) {
    const BlastCase& bc = GetParam();
    // A hit takes 1000, so 1500 leaves 500: the brick survives and its counter proves exactly one
    // hit. A second one would remove it and read as -1.
    FillBoard(1500, bc.col, bc.slot);
    Frames(1);
    ASSERT_NE(ItemEffects::BlowUp(MakeExplosionTemplate(), Cell(bc.col, bc.slot)), nullptr);
    Frames(3);
    for (int k = 0; k <= Rows; ++k)
        for (int c = 0; c < Cols; ++c) {
            if (c == bc.col && k == bc.slot) continue;
            // The block is cut off at the board's limits. A blow-up at (0, 0) reaches 3 other
            // cells, one at (5, 14) reaches 5 because slot 15 is excluded, and one at (6, 7)
            // reaches all 8.
            bool inBlast = k < Rows && std::abs(c - bc.col) <= 1 && std::abs(k - bc.slot) <= 1;
            EXPECT_EQ(CounterAt(c, k), inBlast ? 500 : 1500) << "cell " << c << "," << k;
        }
}

INSTANTIATE_TEST_SUITE_P(Cells, ExplosionAtEdges,
                         ::testing::Values(BlastCase{"BottomLeft", 0, 0}, BlastCase{"BottomRight", 11, 0},
                                           BlastCase{"TopLeft", 0, 14}, BlastCase{"TopRight", 11, 14},
                                           BlastCase{"TopEdge", 5, 14}, BlastCase{"Middle", 6, 7}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(PowerBoard, ExplosionBreaksBricksUpTo1000OnlyInItsFirstFifthOfASecond) {
    // The two counters sit on either side of the blast's 1000: the first brick breaks, the second
    // is left with 1. Both lie within one cell of the blow-up at (3, 4).
    BrickControl& weak = PutBrick(3, 3, 1000);
    BrickControl& strong = PutBrick(4, 3, 1001);
    Ref<BrickControl> weakRef(&weak), strongRef(&strong);
    Frames(1);
    GameObject* boom = ItemEffects::BlowUp(MakeExplosionTemplate(), Cell(3, 4));
    ASSERT_NE(boom, nullptr);
    Ref<GameObject> boomRef(boom);
    Frames(3);
    EXPECT_FALSE(weakRef);
    ASSERT_TRUE(strongRef);
    EXPECT_EQ(strongRef->HitCounter(), 1);

    // A brick that arrives after 0.2 s is left alone.
    Seconds(0.25f);
    EXPECT_TRUE(boomRef->GetComponent<Explosion>()->IsOver());
    // This cell touches the centre of the blast, and 10 is far below 1000, so the brick would
    // break if the explosion still dealt hits.
    Ref<BrickControl> late(&PutBrick(2, 4, 10));
    Frames(3);
    ASSERT_TRUE(late);
    EXPECT_EQ(late->HitCounter(), 10);

    // Gone at 2 s.
    Seconds(2.f - 0.3f);
    EXPECT_FALSE(boomRef);
}

TEST_F(PowerBoard, LaserTypeSwitchesTriggersCentrePieceAndArms) {
    struct Case {
        int value;
        bool row, column, centre;
        size_t arms;
        const char* armName;
    };
    // A single line shows one arm and no centre piece. The cross has no arm name here because only
    // the number of its four arms is checked.
    const Case cases[] = {
        {1, true, false, false, 1, "LaserHorizontal"},
        {2, false, true, false, 1, "LaserVertical"},
        {3, true, true, true, 4, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        Ref<GameObject> previous;
        LaserBeam* beam = ItemEffects::FireLaser(MakeLaserBeamTemplate(), Cell(6, 7), c.value, previous);
        ASSERT_NE(beam, nullptr);
        EXPECT_EQ(beam->Trigger(0)->Enabled(), c.row);
        EXPECT_EQ(beam->Trigger(1)->Enabled(), c.column);
        EXPECT_EQ(beam->GetComponent<SpriteRenderer>()->Enabled(), c.centre);
        ASSERT_EQ(beam->Visuals().size(), c.arms);
        if (c.armName) {
            EXPECT_EQ(beam->Visuals()[0]->Name(), c.armName);
        }
        // Each case starts with an empty reference, so the next shot would not replace this beam;
        // it has to be removed by hand.
        Destroy(previous);
        Frames(1);
    }
}

TEST_F(PowerBoard, ItemDecorationsPlayTheirStates) {
    struct Case {
        Template decoration;
        const char* state;
    };
    const Case cases[] = {{MakeBombSparkTemplate(), "BombSpark"},
                          {MakeBounceBallTemplate(), "ItemBounceBall"}};
    for (const Case& c : cases) {
        GameObject& item = CreateObject("Item");
        GameObject* d = ItemEffects::AttachDecoration(c.decoration, item.GetTransform(), c.state);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->GetComponent<Animator>()->CurrentState(), c.state);
        // As a child of the item's transform, the decoration moves along with the item.
        EXPECT_EQ(d->GetTransform().Parent(), &item.GetTransform());
    }
}
