// ResumeTestMain.cpp — the test program's entry: the kill test starts this same program with
// BV_RESUME_CHILD set, and it then plays as the game that gets killed instead of running tests.
#include <gtest/gtest.h>

#include <cstdlib>

#include "ResumeTestSupport.h"

int main(int argc, char** argv) {
    if (std::getenv("BV_RESUME_CHILD")) return ResumeTest::RunKilledGame();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
