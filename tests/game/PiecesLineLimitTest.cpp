// The sensor lines: check pace, the one-step delay of the events, enter/leave once, item arrivals,
// and what the ray does not see.
#include <gtest/gtest.h>

#include <vector>

#include "PiecesTestSupport.h"
#include "pieces/LineLimit.h"
#include "pieces/PieceTemplates.h"

using namespace Engine;

namespace {

constexpr float LeftEdge = -2.8125f;
constexpr float LineY = -3.328125f;  // centre of slot 0

// Records on which fixed step each event came and what it carried.
struct Recorder {
    std::vector<int> enterBrickSteps, leaveBrickSteps, enterItemSteps;
    std::vector<GameObject*> enterBrickObjects, enterItemObjects;
};

class PiecesLineLimit : public PiecesWorld {
protected:
    LineLimit& MakeLine(bool watchItems) {
        GameObject& o = CreateObject("LineEnd");
        o.GetTransform().SetPosition({LeftEdge, LineY, 0});
        AddLineLimit(o, true);
        auto* line = o.GetComponent<LineLimit>();
        line->ActiveItem(watchItems);
        line->EnterBrick.Add([this](GameObject* b) {
            rec.enterBrickSteps.push_back(step);
            rec.enterBrickObjects.push_back(b);
        });
        line->LeaveBrick.Add([this] { rec.leaveBrickSteps.push_back(step); });
        line->EnterItem.Add([this](GameObject* i) {
            rec.enterItemSteps.push_back(step);
            rec.enterItemObjects.push_back(i);
        });
        return *line;
    }
    // A plain one-cell box on a layer, centred at (x, LineY).
    GameObject& Cell(float x, int layer, bool trigger = false) {
        GameObject& o = CreateObject("Cell");
        o.SetLayer(layer);
        o.GetTransform().SetPosition({x, LineY, 0});
        auto& box = o.AddComponent<BoxCollider2D>();
        box.SetSize({0.46875f, 0.46875f});
        box.SetIsTrigger(trigger);
        return o;
    }
    static float Column(int c) { return LeftEdge + (float(c) + 0.5f) * 0.46875f; }
    // Runs fixed steps of 0.02 s, one per frame, numbering them from 1.
    void Steps(int n) {
        for (int i = 0; i < n; ++i) {
            ++step;
            Frames(1);
        }
    }

    Recorder rec;
    int step = 0;
};

TEST_F(PiecesLineLimit, BrickOnTheLineIsReportedOnceAfterTheFirstCheckAndItsWait) {
    MakeLine(false);
    GameObject& brick = Cell(Column(5), BrickLayer);
    Steps(6);
    EXPECT_TRUE(rec.enterBrickSteps.empty()) << "no check before the seventh step";
    // The seventh step's check starts the routine; the event comes at that step's fixed point,
    // after its physics and contacts.
    Steps(1);
    ASSERT_EQ(rec.enterBrickSteps.size(), 1u);
    EXPECT_EQ(rec.enterBrickSteps[0], 7);
    EXPECT_EQ(rec.enterBrickObjects[0], &brick);
    Steps(60);
    EXPECT_EQ(rec.enterBrickSteps.size(), 1u);
    EXPECT_TRUE(rec.leaveBrickSteps.empty());
}

TEST_F(PiecesLineLimit, FirstHitIsTheLeftmostBrickAndTheEdgeColumnCounts) {
    MakeLine(false);
    GameObject& right = Cell(Column(11), BrickLayer);
    GameObject& left = Cell(Column(0), BrickLayer);
    Steps(8);
    ASSERT_EQ(rec.enterBrickObjects.size(), 1u);
    EXPECT_EQ(rec.enterBrickObjects[0], &left);
    (void)right;
}

TEST_F(PiecesLineLimit, LeaveBrickComesOnceWhenTheLastBrickGoes) {
    MakeLine(false);
    GameObject& a = Cell(Column(2), BrickLayer);
    GameObject& b = Cell(Column(9), BrickLayer);
    Steps(8);
    ASSERT_EQ(rec.enterBrickSteps.size(), 1u);
    // The brick first hit goes but another of the row stays: nothing new.
    Destroy(&a);
    Steps(13);
    EXPECT_EQ(rec.enterBrickSteps.size(), 1u);
    EXPECT_TRUE(rec.leaveBrickSteps.empty());
    Destroy(&b);
    int destroyedAt = step;
    Steps(14);
    ASSERT_EQ(rec.leaveBrickSteps.size(), 1u);
    // Reported by the next check (at most six steps later) plus one step for the routine.
    EXPECT_LE(rec.leaveBrickSteps[0] - destroyedAt, 8);
    Steps(30);
    EXPECT_EQ(rec.leaveBrickSteps.size(), 1u);
    // A new row arriving is reported again.
    Cell(Column(4), BrickLayer);
    Steps(14);
    EXPECT_EQ(rec.enterBrickSteps.size(), 2u);
}

TEST_F(PiecesLineLimit, ItemsRaiseEnterItemOncePerArrivalOnlyWhenWatched) {
    MakeLine(true);
    GameObject& first = Cell(Column(3), ItemLayer, true);
    Cell(Column(7), ItemLayer, true);
    Steps(8);
    ASSERT_EQ(rec.enterItemSteps.size(), 1u);
    EXPECT_EQ(rec.enterItemObjects[0], &first);
    Steps(30);
    EXPECT_EQ(rec.enterItemSteps.size(), 1u);
    EXPECT_TRUE(rec.enterBrickSteps.empty()) << "items are not bricks";
    // The row goes: no event; the next item to arrive is reported again.
    for (GameObject* o : AllObjects())
        if (o->Layer() == ItemLayer) Destroy(o);
    Steps(14);
    EXPECT_EQ(rec.enterItemSteps.size(), 1u);
    Cell(Column(1), ItemLayer, true);
    Steps(14);
    EXPECT_EQ(rec.enterItemSteps.size(), 2u);
}

TEST_F(PiecesLineLimit, AlertLineIgnoresItems) {
    MakeLine(false);
    Cell(Column(3), ItemLayer, true);
    Steps(30);
    EXPECT_TRUE(rec.enterItemSteps.empty());
    EXPECT_TRUE(rec.enterBrickSteps.empty());
}

TEST_F(PiecesLineLimit, RaySeesOnlyTenUnitsToTheRightOnItsLayers) {
    struct Case {
        const char* what;
        float x, dy;
        int layer;
        bool seen;
    };
    const std::vector<Case> cases = {
        {"left of the sensor", LeftEdge - 0.5f, 0, BrickLayer, false},
        {"beyond ten units", LeftEdge + 10.3f, 0, BrickLayer, false},
        {"just inside ten units", LeftEdge + 9.9f, 0, BrickLayer, true},
        {"other layer on the line", Column(6), 0, 9, false},
        {"row above the line", Column(6), 0.46875f, BrickLayer, false},
        {"on the line", Column(6), 0, BrickLayer, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rec = {};
        GameObject& line = MakeLine(true).GetGameObject();
        GameObject& cell = Cell(c.x, c.layer);
        cell.GetTransform().SetPosition({c.x, LineY + c.dy, 0});
        Steps(20);
        EXPECT_EQ(rec.enterBrickSteps.size(), c.seen ? 1u : 0u);
        Destroy(&line);
        Destroy(&cell);
        Steps(1);
    }
}

TEST_F(PiecesLineLimit, LongFixedStepsCheckEverySecondStep) {
    Time::SetFixedDeltaTime(0.15f);
    MakeLine(false);
    Cell(Column(5), BrickLayer);
    // One 0.15 s step per frame: checks on steps 3, 5, 7...; the event follows one step later.
    for (int i = 0; i < 2; ++i) {
        ++step;
        Frames(1, 0.15f);
    }
    EXPECT_TRUE(rec.enterBrickSteps.empty());
    for (int i = 0; i < 2; ++i) {
        ++step;
        Frames(1, 0.15f);
    }
    ASSERT_EQ(rec.enterBrickSteps.size(), 1u);
    EXPECT_EQ(rec.enterBrickSteps[0], 3);
    Time::SetFixedDeltaTime(0.02f);
}

// Breaks a brick from its own fixed update on a chosen step (it runs after the sensor's, being
// created later), i.e. between the sensor's check and the routine's fixed point.
class BreakOnStep : public Component {
public:
    Ref<GameObject> target;
    int onStep = 0;
    int seen = 0;

protected:
    void FixedUpdate() override {
        if (++seen == onStep) Destroy(target);
    }
};

TEST_F(PiecesLineLimit, BrickBrokenDuringTheWaitIsNotReportedButTheRowIsLater) {
    LineLimit& line = MakeLine(false);
    GameObject& gone = Cell(Column(0), BrickLayer);
    GameObject& stays = Cell(Column(6), BrickLayer);
    auto& breaker = CreateObject("Breaker").AddComponent<BreakOnStep>();
    breaker.target = &gone;
    breaker.onStep = 7;
    Steps(7);
    EXPECT_TRUE(rec.enterBrickSteps.empty());
    EXPECT_FALSE(line.ContactBrick());
    Steps(6);
    ASSERT_EQ(rec.enterBrickObjects.size(), 1u);
    EXPECT_EQ(rec.enterBrickObjects[0], &stays);
    EXPECT_EQ(rec.enterBrickSteps[0], 13);
}

}  // namespace
