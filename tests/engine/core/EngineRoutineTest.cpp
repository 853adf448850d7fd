// Routines: the first step runs at once; game-time waits stop under time scale 0 while NextFrame
// and realtime waits go on; fixed-step and condition waits; nesting; stopping; a routine never
// outlives its object; an exception ends only its routine.
#include <stdexcept>

#include "EngineTestSupport.h"

using namespace Engine;
using namespace EngineTest;

namespace {

class Runner : public Component {
public:
    Log* log = nullptr;
    bool flag = false;

    Routine Seconds(float s) {
        log->push_back("begin");
        co_await WaitForSeconds{s};
        log->push_back("seconds@" + std::to_string(Time::FrameCount()));
    }
    Routine Frames() {
        for (int i = 0; i < 3; ++i) {
            co_await NextFrame{};
            log->push_back("frame@" + std::to_string(Time::FrameCount()));
        }
    }
    Routine Realtime() {
        co_await WaitForSecondsRealtime{0.05f};
        log->push_back("realtime@" + std::to_string(Time::FrameCount()));
    }
    Routine Fixed() {
        co_await WaitForFixedUpdate{};
        log->push_back("fixed");
    }
    Routine Until() {
        co_await WaitUntil{[this] { return flag; }};
        log->push_back("until");
        co_await WaitWhile{[this] { return flag; }};
        log->push_back("while");
    }
    Routine Inner() {
        log->push_back("inner.begin");
        co_await NextFrame{};
        log->push_back("inner.end");
    }
    Routine Outer() {
        log->push_back("outer.begin");
        co_await Inner();
        log->push_back("outer.end");
    }
    Routine Throws() {
        co_await NextFrame{};
        throw std::runtime_error("routine failed");
    }
    // The first-star bar: 20 steps of 0.05 s of game time.
    Routine Countdown(int* steps) {
        float level = 1;
        while (level > 0) {
            level -= 0.05f;
            ++*steps;
            co_await WaitForSeconds{0.05f};
        }
    }
};

class EngineRoutines : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        obj = &CreateObject("R");
        runner = &obj->AddComponent<Runner>();
        runner->log = &log;
    }
    GameObject* obj = nullptr;
    Runner* runner = nullptr;
};

}  // namespace

TEST_F(EngineRoutines, EngineRoutineFirstStepRunsAtOnceAndSecondsCountGameTime) {
    runner->StartRoutine(runner->Seconds(0.05f));
    EXPECT_EQ(log, (Log{"begin"}));
    Frames(2);
    EXPECT_EQ(log.size(), 1u);
    Frames(1);  // 3 frames of 1/60 s = 0.05 s
    EXPECT_EQ(log.back(), "seconds@2");
}

TEST_F(EngineRoutines, EngineRoutineUnderTimeScaleZero) {
    runner->StartRoutine(runner->Seconds(0.02f));
    runner->StartRoutine(runner->Frames());
    runner->StartRoutine(runner->Realtime());
    runner->StartRoutine(runner->Fixed());
    Time::SetTimeScale(0);
    Frames(5);
    // NextFrame and realtime waits go on; game-time and fixed-step waits do not.
    EXPECT_EQ(log, (Log{"begin", "frame@0", "frame@1", "frame@2", "realtime@2"}));
    Time::SetTimeScale(1);
    Frames(2);
    EXPECT_EQ(Only(log, "seconds").size(), 1u);
    EXPECT_EQ(Only(log, "fixed").size(), 1u);
}

TEST_F(EngineRoutines, EngineRoutineConditionWaitsAndNesting) {
    runner->StartRoutine(runner->Until());
    runner->flag = true;
    EXPECT_TRUE(log.empty());  // tested in the frame's routine phase, not at once
    Frames(1);
    EXPECT_EQ(log, (Log{"until"}));
    Frames(2);
    EXPECT_EQ(log.size(), 1u);
    runner->flag = false;
    Frames(1);
    EXPECT_EQ(log.back(), "while");

    log.clear();
    runner->StartRoutine(runner->Outer());
    EXPECT_EQ(log, (Log{"outer.begin", "inner.begin"}));
    Frames(1);
    EXPECT_EQ(log, (Log{"outer.begin", "inner.begin", "inner.end", "outer.end"}));
}

TEST_F(EngineRoutines, EngineRoutineStarBarTakesTwentyWaits) {
    int steps = 0;
    runner->StartRoutine(runner->Countdown(&steps));
    Frames(200);
    EXPECT_EQ(steps, 20);  // float arithmetic: the last value set is slightly below 0
}

TEST_F(EngineRoutines, EngineRoutineStopAndObjectLifetime) {
    RoutineHandle h = runner->StartRoutine(runner->Frames());
    runner->StartRoutine(runner->Seconds(0.02f));
    runner->StopRoutine(h);
    Frames(3);
    EXPECT_EQ(log, (Log{"begin", "seconds@1"}));

    log.clear();
    runner->StartRoutine(runner->Frames());
    runner->StopAllRoutines();
    Frames(2);
    EXPECT_TRUE(log.empty());

    // Deactivation stops routines; so does destruction (the frame must not resume a dead one).
    runner->StartRoutine(runner->Frames());
    obj->SetActive(false);
    obj->SetActive(true);
    Frames(2);
    EXPECT_TRUE(log.empty());
    runner->StartRoutine(runner->Frames());
    Destroy(obj);
    Frames(3);
    EXPECT_TRUE(log.empty());
}

TEST_F(EngineRoutines, EngineRoutineRefusedOnInactiveObject) {
    obj->SetActive(false);
    RoutineHandle h = runner->StartRoutine(runner->Frames());
    EXPECT_FALSE(h);
}

TEST_F(EngineRoutines, EngineRoutineExceptionIsReportedWithTheObjectName) {
    runner->StartRoutine(runner->Throws());
    runner->StartRoutine(runner->Frames());
    Frames(3);
    EXPECT_EQ(runtime->CallbackErrors(), 1);
    EXPECT_NE(runtime->LastCallbackError().find("'R'"), std::string::npos);
    EXPECT_NE(runtime->LastCallbackError().find("routine failed"), std::string::npos);
    EXPECT_EQ(Only(log, "frame").size(), 3u);
}
