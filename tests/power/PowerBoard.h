// PowerBoard.h — a tiny board for the power-up tests: the real floor (with BaseControl and the
// special-ball floor catch), the three walls, the game's layer table, and helpers to put bricks on
// board cells. No GameControl: the pieces fall back to the standard layout.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "aim/AimTemplates.h"
#include "board/GameResource.h"
#include "core/Engine.h"
#include "pieces/BrickControl.h"
#include "pieces/PieceTemplates.h"
#include "scenes/GamePlayScene.h"

class PowerBoard : public ::testing::Test {
protected:
    static constexpr float Frame = 1.f / 60.f;

    void SetUp() override {
        Engine::RegisterScene("PowerBoard", [](Engine::Scene&) { Build(); });
        Engine::RuntimeOptions options;
        options.seed = 99;
        _runtime = std::make_unique<Engine::Runtime>(options);
        _runtime->LoadSceneNow("PowerBoard");
        _brick = MakeBrickTemplate();
    }
    void TearDown() override {
        if (_runtime) {
            EXPECT_EQ(_runtime->CallbackErrors(), 0) << _runtime->LastCallbackError();
        }
        _runtime.reset();
    }

    // Runs n frames of 1/60 s.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) _runtime->Frame(Frame);
    }
    // Runs frames for about `seconds` of game time.
    void Seconds(float seconds) { Frames(int(seconds / Frame + 0.5f)); }

    // World centre of column c, row slot k.
    static Engine::Vec3 Cell(int c, int k) {
        return {GamePlayLayout::ColumnX(c), GamePlayLayout::SlotY(k), 0};
    }

    // A square brick with `hits` at column c, slot k.
    BrickControl& PutBrick(int c, int k, int hits) {
        Engine::GameObject& o = Engine::Instantiate(_brick, Cell(c, k));
        auto* b = o.GetComponent<BrickControl>();
        b->SetData(hits, Engine::Ref<PlayBoard>(), Engine::Material(), 0, k, c);
        return *b;
    }

    static size_t CountTag(const std::string& tag) { return Engine::FindGameObjectsWithTag(tag).size(); }

    std::unique_ptr<Engine::Runtime> _runtime;
    Engine::Template _brick;

private:
    static void Build() {
        using namespace Engine;
        using namespace GamePlayLayout;
        GameResource::ApplyLayerCollisionTable();
        GameObject& floor = CreateObject("Floor");
        floor.GetTransform().SetPosition({0, FloorBottom + FloorHeight * 0.5f, 0});
        SetUpFloor(floor);
        // Walls: the board spans x -2.8125..2.8125 and y FloorTop..WallTopLowerEdge.
        auto wall = [](const char* name, Vec2 center, Vec2 size) {
            GameObject& w = CreateObject(name);
            w.SetLayer(8);
            w.GetTransform().SetPosition({center.x, center.y, 0});
            w.AddComponent<BoxCollider2D>().SetSize(size);
        };
        wall("WallLeft", {-ViewHalfWidth - 0.25f, 0}, {0.5f, 10});
        wall("WallRight", {ViewHalfWidth + 0.25f, 0}, {0.5f, 10});
        wall("WallTop", {0, WallTopLowerEdge + 0.25f}, {6.5f, 0.5f});
    }
};
