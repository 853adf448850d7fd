// Every item id in the real play scene: one ordinary ball sent up through the item, and what that
// leaves on the board and in the counters; an item at the end line fires without a ball.
#include <string>
#include <vector>

#include "../game/PlaySceneFixture.h"
#include "GameCore/ItemTable.h"
#include "aim/AimTemplates.h"
#include "aim/BallControl.h"
#include "aim/BaseControl.h"
#include "board/GameResource.h"
#include "pieces/BrickControl.h"
#include "pieces/ItemControl.h"
#include "pieces/ItemEffects.h"
#include "report/PlayReport.h"

using namespace Engine;
using Kind = GameCore::ItemKind;

namespace {

// Board of five rows (slots 14 down to 10). The item sits in row 2, column 6; a brick of 20 in its
// row far left, a brick of 20 two rows above it in its column, and a brick of 50 beside it.
constexpr int ItemRow = 2, ItemCol = 6;
constexpr int RowBrickCol = 0;
constexpr int ColBrickRow = 0;
constexpr int NeighbourCol = 7;

GameCore::Stage ItemStage(int id) {
    GameCore::Stage s = EmptyStage(5);
    s.item(ItemRow, ItemCol) = id;
    PutBrick(s, ItemRow, RowBrickCol, 1, 20);
    PutBrick(s, ColBrickRow, ItemCol, 2, 20);
    PutBrick(s, ItemRow, NeighbourCol, 3, 50);
    return s;
}

class PowerItemInPlay : public PlaySceneFixture {
protected:
    static ItemControl* Item() {
        for (auto& ic : GameControl::instance->ListScrollItem())
            if (ic) return ic.Get();
        return nullptr;
    }
    // The counter of the brick at row, col; 0 once it is gone.
    static int Hits(int row, int col) {
        for (auto& b : GameControl::instance->ListScrollBrick())
            if (b && b->Row() == row && b->Col() == col) return b->HitCounter();
        return 0;
    }
    // A fresh scene for the next case of a table.
    GameControl& Reopen(const GameCore::Stage& s) {
        if (_runtime) {
            EXPECT_EQ(_runtime->CallbackErrors(), 0) << _runtime->LastCallbackError();
            _runtime.reset();
            GameCore::Core::ResetInstance();
        }
        return OpenPlay(Mode::OneBall, 0, s);
    }
    static size_t CountTag(const char* tag) { return FindGameObjectsWithTag(tag).size(); }
    static BaseControl& Base() { return *Find("Floor")->GetComponent<BaseControl>(); }
    // Frames until `kind` has fired once (at most one second).
    bool FramesUntilFired(Kind kind) {
        for (int i = 0; i < 60; ++i) {
            if (GameControl::instance->ItemsFired(kind) > 0) return true;
            Frames(1);
        }
        return GameControl::instance->ItemsFired(kind) > 0;
    }
};

// What one ordinary ball through each id does. -1: not checked (multi-balls fly into bricks).
struct ItemCase {
    int id;
    int extraBalls;       // GameControl's ExtraBall after the pickup
    int ballHit;          // the ball's HitNumber as it leaves the item
    bool itemStays;       // a power-ball item with charges left, a laser item with shots left
    const char* spawned;  // tag of what the item released, or ""
    size_t spawnedCount;
    bool burst;  // a glow burst is left where the item was
    int rowBrick, colBrick, neighbour;
};

const std::vector<ItemCase> ItemCases = {
    {1, 1, 1, false, "extraball", 1, true, 20, 20, 50},
    {2, 2, 1, false, "extraball", 1, false, 20, 20, 50},
    {3, 3, 1, false, "extraball", 1, false, 20, 20, 50},
    {4, 4, 1, false, "extraball", 1, false, 20, 20, 50},
    {5, 0, 5, false, "", 0, true, 20, 20, 50},
    {6, 0, 5, true, "", 0, false, 20, 20, 50},
    {7, 0, 5, true, "", 0, false, 20, 20, 50},
    {8, 0, 5, true, "", 0, false, 20, 20, 50},
    {9, 0, 5, true, "", 0, false, 20, 20, 50},
    // The fireball leaves along the ball's line and takes the brick above out whatever its count.
    {10, 0, 1, false, "fireball", 1, false, 20, 0, 50},
    {11, 0, 1, false, "explosion", 1, false, 20, 20, 0},
    {12, 0, 1, false, "", 0, false, 20, 20, 50},
    {13, 0, 1, false, "multiball", 10, false, 20, -1, -1},
    {14, 0, 1, true, "laserbeam", 1, false, 5, 20, 35},
    {15, 0, 1, true, "laserbeam", 1, false, 20, 5, 50},
    {16, 0, 1, true, "laserbeam", 1, false, 5, 5, 35},
    {17, 5, 1, false, "extraball", 1, false, 20, 20, 50},
};

TEST_F(PowerItemInPlay, EachItemIdFiresItsEffectOnTheBoardAndCounters) {
    ASSERT_EQ(ItemCases.size(), size_t(GameCore::MaxItemId));
    for (const ItemCase& c : ItemCases) {
        SCOPED_TRACE(testing::Message() << "item id " << c.id);
        const GameCore::ItemRow& row = *GameCore::ItemById(c.id);
        GameControl& gc = Reopen(ItemStage(c.id));
        ItemControl* item = Item();
        ASSERT_NE(item, nullptr);
        Ref<GameObject> itemObject = &item->GetGameObject();
        ASSERT_EQ(gc.StageMiniMapItem()(ItemRow, ItemCol), c.id);
        // Decorations from creation.
        const bool glows = c.id == 1 || c.id == 5 || c.id == 10;
        EXPECT_EQ(Find("ItemBallGlow") != nullptr, glows);
        EXPECT_EQ(Find("BombSpark") != nullptr, c.id == 11);
        EXPECT_EQ(Find("BounceBall") != nullptr, c.id == 12);

        Vec3 at = item->GetTransform().Position();
        GameObject& ball = Instantiate(MakeBallTemplate(), Vec3(at.x, at.y - 0.6f, 0));
        Ref<BallControl> bc = ball.GetComponent<BallControl>();
        bc->ShootTo(at, &gc, nullptr);
        ASSERT_TRUE(FramesUntilFired(row.kind));
        EXPECT_EQ(bc->HitNumber(), c.ballHit);
        EXPECT_EQ(Find("ItemBallGlowDestroyed") != nullptr, c.burst);
        // The ball has done its part: it goes before it reaches the brick above.
        Destroy(&ball);
        Frames(12);

        EXPECT_EQ(gc.ItemsFired(row.kind), 1);
        EXPECT_EQ(gc.ExtraBall(), c.extraBalls);
        EXPECT_EQ(bool(itemObject), c.itemStays);
        // The mini-map cell goes with the item.
        EXPECT_EQ(gc.StageMiniMapItem()(ItemRow, ItemCol), c.itemStays ? c.id : 0);
        if (*c.spawned) {
            EXPECT_EQ(CountTag(c.spawned), c.spawnedCount) << c.spawned;
        }
        EXPECT_EQ(Base().IsBouncing(), c.id == 12);
        EXPECT_EQ(Hits(ItemRow, RowBrickCol), c.rowBrick);
        if (c.colBrick >= 0) {
            EXPECT_EQ(Hits(ColBrickRow, ItemCol), c.colBrick);
        }
        if (c.neighbour >= 0) {
            EXPECT_EQ(Hits(ItemRow, NeighbourCol), c.neighbour);
        }
        if (c.itemStays && row.kind == Kind::PowerBall) {
            EXPECT_EQ(item->NumBalls(), row.numBalls - 1);
            EXPECT_EQ(item->GetComponent<SpriteRenderer>()->GetSprite(),
                      gc.ItemSprite().at(size_t(row.numBalls - 1 + 3)));
        }
        if (c.itemStays && row.kind == Kind::LaserBeam) {
            EXPECT_EQ(item->LaserBeamCount(), 4);
        }
    }
}

TEST_F(PowerItemInPlay, APowerBallPassesAPowerBallItemWithoutUsingACharge) {
    GameControl& gc = OpenPlay(Mode::OneBall, 0, ItemStage(7));
    ItemControl* item = Item();
    Vec3 at = item->GetTransform().Position();
    GameObject& ball = Instantiate(MakeBallTemplate(), Vec3(at.x, at.y - 0.6f, 0));
    auto* bc = ball.GetComponent<BallControl>();
    bc->SetHitNumber(5);
    bc->ShootTo(at, &gc, nullptr);
    Frames(10);
    EXPECT_EQ(item->NumBalls(), 3);
    EXPECT_EQ(gc.ItemsFired(Kind::PowerBall), 0);
}

TEST_F(PowerItemInPlay, ALaserItemFiresFiveBeamsOneAtATimeAndGoes) {
    GameControl& gc = OpenPlay(Mode::OneBall, 0, ItemStage(14));
    ItemControl* item = Item();
    Ref<GameObject> itemObject = &item->GetGameObject();
    const Vec3 at = item->GetTransform().Position();
    Ref<GameObject> previous;
    for (int shot = 1; shot <= 5; ++shot) {
        SCOPED_TRACE(shot);
        GameObject& ball = Instantiate(MakeBallTemplate(), Vec3(at.x, at.y - 0.6f, 0));
        ball.GetComponent<BallControl>()->ShootTo(at, &gc, nullptr);
        for (int i = 0; i < 60 && gc.ItemsFired(Kind::LaserBeam) < shot; ++i) Frames(1);
        ASSERT_EQ(gc.ItemsFired(Kind::LaserBeam), shot);
        Destroy(&ball);
        Frames(1);
        EXPECT_EQ(CountTag("laserbeam"), 1u);
        EXPECT_FALSE(previous) << "each beam replaces the item's last one";
        previous = item->LastLaserBeam();
        EXPECT_TRUE(previous);
    }
    Frames(int(ItemControl::RemoveDelay / FrameSeconds) + 2);
    EXPECT_FALSE(itemObject);
}

// An item at the end line fires with one ball / one shot, and no ball is needed.
struct EndLineCase {
    int id;
    int extraBalls;
    const char* spawned;
    size_t spawnedCount;
    bool bouncing;
    int fired;  // effects counted: power-ball and fireball items only burst
};

TEST_F(PowerItemInPlay, AnItemReachingTheEndLineFiresWithoutABall) {
    const std::vector<EndLineCase> cases = {
        {4, 1, "extraball", 1, false, 1},  {9, 0, "", 0, false, 0},           {10, 0, "", 0, false, 0},
        {11, 0, "explosion", 1, false, 1}, {12, 0, "", 0, true, 1},           {13, 0, "", 0, false, 1},
        {16, 0, "laserbeam", 1, false, 1}, {17, 1, "extraball", 1, false, 1},
    };
    for (const EndLineCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "item id " << c.id);
        // One row: the item stands on the end line's row (slot 0) after the board scrolls.
        GameCore::Stage s = EmptyStage(5);
        s.item(4, 5) = c.id;
        GameControl& gc = Reopen(s);
        ItemControl* item = Item();
        ASSERT_NE(item, nullptr);
        Ref<GameObject> itemObject = &item->GetGameObject();
        // Moved down to the end line's height, as ten turns of scrolling would.
        Vec3 p = item->GetTransform().Position();
        item->GetTransform().SetPosition(Vec3(p.x, GamePlayLayout::SlotY(0), 0));
        Frames(30);  // the end line checks every 0.1 s and fires after one more step
        EXPECT_FALSE(itemObject);
        EXPECT_EQ(gc.ItemsFired(GameCore::ItemById(c.id)->kind), c.fired);
        EXPECT_EQ(gc.ExtraBall(), c.extraBalls);
        if (*c.spawned) {
            EXPECT_EQ(CountTag(c.spawned), c.spawnedCount) << c.spawned;
        }
        EXPECT_EQ(Base().IsBouncing(), c.bouncing);
        EXPECT_EQ(CountTag("fireball"), 0u) << "a fireball item only bursts at the end line";
    }
}

}  // namespace

namespace {

// The floor-bounce item in play: balls reflect off the floor for five seconds of game time (none
// while time stands still), then land again.
TEST_F(PowerItemInPlay, FloorBounceFromItsItemEndsOnTimeWhateverTheTimeScale) {
    for (float pausedSeconds : {0.f, 3.f}) {
        SCOPED_TRACE(testing::Message() << "time scale 0 for " << pausedSeconds << " s");
        GameControl& gc = Reopen(ItemStage(12));
        auto* floorBox = Find("Floor")->GetComponent<BoxCollider2D>();
        ItemControl* item = Item();
        Vec3 at = item->GetTransform().Position();
        GameObject& ball = Instantiate(MakeBallTemplate(), Vec3(at.x + 0.05f, at.y - 0.6f, 0));
        Ref<GameObject> ballObject = &ball;
        ball.GetComponent<BallControl>()->ShootTo(at, &gc, nullptr);
        ASSERT_TRUE(FramesUntilFired(Kind::TemporaryFloorBounce));
        EXPECT_FALSE(floorBox->IsTrigger());
        const std::string report = PlayReportJson();
        EXPECT_NE(report.find("\"floor\":\"solid\""), std::string::npos) << report;
        EXPECT_NE(report.find("{\"kind\":\"FloorBounce\",\"count\":1}"), std::string::npos) << report;

        Time::SetTimeScale(0);
        Frames(int(pausedSeconds / FrameSeconds));
        Time::SetTimeScale(1);
        EXPECT_TRUE(Base().IsBouncing());

        // 4.8 s of game time: still solid, the ball still in flight (it bounced off the floor).
        Frames(int(4.8f / FrameSeconds));
        EXPECT_TRUE(Base().IsBouncing());
        EXPECT_FALSE(floorBox->IsTrigger());
        EXPECT_TRUE(ballObject);
        EXPECT_EQ(gc.BallReturned(), 0);
        Frames(int(0.3f / FrameSeconds));
        EXPECT_FALSE(Base().IsBouncing());
        EXPECT_TRUE(floorBox->IsTrigger());
        // The floor catches again.
        for (int i = 0; i < 1200 && ballObject; ++i) Frames(1);
        EXPECT_FALSE(ballObject) << "the ball landed once the bounce was over";
        EXPECT_NE(PlayReportJson().find("\"floor\":\"trigger\",\"floorBounceLeft\":0.0000"),
                  std::string::npos);
    }
}

}  // namespace

namespace {

// Many items of one kind firing at once: the clip sounds at most three times together, and the
// sound setting off starts nothing.
TEST_F(PowerItemInPlay, ItemSoundsOfOneClipStopStackingAtThreeVoices) {
    GameControl& gc = Reopen(ItemStage(11));
    Io::Mixer& mixer = _runtime->Mixer();
    const int before = mixer.PlayingCount();
    const Template& player = Item()->Power.AudioSourceExtra;
    for (int i = 0; i < 6; ++i) ItemEffects::PlayItemSound(player, GameCore::SoundIndex::BlowUp);
    EXPECT_EQ(mixer.PlayingCount() - before, AudioSource::MaxVoicesPerClip);
    ItemEffects::PlayItemSound(player, GameCore::SoundIndex::ExtraBalls);
    EXPECT_EQ(mixer.PlayingCount() - before, AudioSource::MaxVoicesPerClip + 1) << "another clip has its own";

    Frames(120);  // all played out
    gc.SetSound(false);
    const int silent = mixer.PlayingCount();
    EXPECT_EQ(ItemEffects::PlayItemSound(player, GameCore::SoundIndex::BlowUp), nullptr);
    EXPECT_EQ(mixer.PlayingCount(), silent);
    gc.SetSound(true);
}

// An item's sound plays on a one-shot player of its own, cloned at the world origin: the general
// source stopping (a panel, the alert line) leaves it sounding, and the player goes once silent.
TEST_F(PowerItemInPlay, AnItemSoundsOnItsOwnPlayerThatGoesWhenSilent) {
    Reopen(ItemStage(10));  // a fireball item: it sounds even when fired without a ball
    ASSERT_EQ(Find("AudioExtra"), nullptr);
    Item()->ManualTrigger();
    GameObject* player = Find("AudioExtra");
    ASSERT_NE(player, nullptr) << "no one-shot player was cloned";
    EXPECT_EQ(player->GetTransform().Position(), Vec3(0, 0, 0));
    AudioSource* source = player->GetComponent<AudioSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_EQ(source->Clip(), GameResource::instance->AudioClips()[GameCore::SoundIndex::FireBall]);
    Find("AudioGeneral")->GetComponent<AudioSource>()->Stop();
    Frames(2);
    EXPECT_TRUE(source->IsPlaying()) << "the general source's stop cut the item's sound";
    Ref<GameObject> alive(player);
    Frames(int(3.f / FrameSeconds));
    EXPECT_FALSE(alive) << "a silent player stays in the scene";
}

}  // namespace

namespace {

// Every kind firing at once on a full row of items: once the effects have had their time, nothing
// of them is left on the board.
TEST_F(PowerItemInPlay, EffectsFiredTogetherLeaveNothingBehind) {
    GameCore::Stage s = EmptyStage(5);
    for (int c = 0; c < 12; ++c) {
        s.item(3, c) = 1 + c;
        s.item(1, c) = 6 + c;  // ids 6..17
    }
    PutBrick(s, 0, 0, 1, 40);
    GameControl& gc = Reopen(s);
    std::vector<Ref<ItemControl>> items(gc.ListScrollItem().begin(), gc.ListScrollItem().end());
    for (auto& ic : items)
        if (ic) ic->ManualTrigger();
    // The fireball's 3 s, the blast's 2 s, the bounce's 5 s, and the multi-balls' way down.
    Frames(int(15.f / FrameSeconds));
    for (const char* tag : {"laserbeam", "explosion", "multiball", "fireball", "extraball", "item"})
        EXPECT_EQ(CountTag(tag), 0u) << tag;
    for (const char* name : {"ItemBallGlowDestroyed", "LaserPiece", "LaserHorizontal", "LaserVertical"})
        EXPECT_EQ(Find(name), nullptr) << name;
    EXPECT_FALSE(Base().IsBouncing());
}

}  // namespace
