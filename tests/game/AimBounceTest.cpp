// The ordinary ball's reflection correction: no reflected path may be (nearly) vertical or flat.
#include <gtest/gtest.h>

#include "aim/BallControl.h"

using Engine::Vec2;

namespace {
struct BounceCase {
    Vec2 r;         // reflected direction before the correction
    Vec2 expected;  // after it (not normalised)
    const char* what;
};
}  // namespace

TEST(GameAimBounce, CorrectionTable) {
    // Below 0.2 in size, a nonzero component is pushed out to 0.2 with its sign kept and the other
    // is left alone. An exact zero has no sign to keep, so the other component picks 1 or -1. The
    // {0, 0} row fixes the order: y becomes 1 only because x is already negative by then.
    const BounceCase cases[] = {
        {{0, 1}, {1, 1}, "straight up leaves at 45 degrees to the right"},
        {{0, -1}, {-1, -1}, "straight down leaves at 45 degrees to the left"},
        {{0.1f, 0.9f}, {0.2f, 0.9f}, "nearly vertical, right of it"},
        {{-0.05f, -0.99f}, {-0.2f, -0.99f}, "nearly vertical, left of it"},
        {{0.5f, 0.1f}, {0.5f, 0.2f}, "nearly flat, above it"},
        {{0.5f, -0.1f}, {0.5f, -0.2f}, "nearly flat, below it"},
        {{-1, 0}, {-1, 1}, "flat to the left turns upward"},
        {{1, 0}, {1, -1}, "flat to the right turns downward"},
        {{-0.2f, 0.2f}, {-0.2f, 0.2f}, "the limit itself is kept"},
        {{0.6f, -0.8f}, {0.6f, -0.8f}, "an ordinary direction is unchanged"},
        {{0, 0}, {-0.2f, 1}, "no direction: x goes to -0.2, then flat to the left turns upward"},
    };
    for (const BounceCase& c : cases) {
        Vec2 got = BallControl::CorrectDirection(c.r);
        // Compares components, not angles, so a result scaled to unit length would fail rows such
        // as {0.2, 0.9}. A failed row is reported by its text and the remaining rows still run.
        EXPECT_FLOAT_EQ(got.x, c.expected.x) << c.what;
        EXPECT_FLOAT_EQ(got.y, c.expected.y) << c.what;
    }
}
