// GameControlBoard.cpp — turning a stage into bricks and items: the first seven rows, each further
// row at the entry slot, and the endless stage (its per-level rules are EndlessTuning's).
//
// Sections: endless tables · stage source · DrawStage · DrawRow · DrawNextRow · DrawRandomStage.
#include <algorithm>

#include "GameCore/BrickMarks.h"
#include "GameCore/Core.h"
#include "aim/BaseControl.h"
#include "board/GameControl.h"
#include "board/GameControlText.h"
#include "pieces/BrickControl.h"
#include "pieces/ItemControl.h"
#include "platform/Random.h"
#include "ui/UI.h"

using namespace Engine;

// ==== endless tables ========================================================================

const std::vector<std::vector<int32_t>>& GameControl::RandomItem() {
    return EndlessTuning::RandomItem();
}

int GameControl::RandomLevel(int rowCounter) {
    return EndlessTuning::Level(rowCounter);
}

// ==== stage source ==========================================================================

void GameControl::OverrideStage(std::optional<GameCore::Stage> stage) {
    // Held in the play session; an empty optional removes the override, so CurrentStage goes back
    // to the mode's own list.
    _session.stageOverride = std::move(stage);
}

// Picks the stage that all drawing reads. An override wins except in OneStream, whose rows are
// generated. The result points into the session or Core's list rather than to a copy, and is null
// when the stage index is out of range, so callers test it.
const GameCore::Stage* GameControl::CurrentStage() const {
    if (_cursor.mode != GameModeType::OneStream && _session.stageOverride) return &*_session.stageOverride;
    // The mode's own list: in OneStream it holds the generated stage.
    const auto& list = GameCore::Core::Instance().StagesOf(_cursor.mode);
    const int32_t index = _cursor.numStage;
    if (index < 0 || size_t(index) >= list.size()) {
        LogError("GameControl: stage index " + std::to_string(index) + " is outside the mode's " +
                 std::to_string(list.size()) + " stages");
        return nullptr;
    }
    return &list[size_t(index)];
}

// ==== DrawStage =============================================================================

void GameControl::DrawStage(float floorPosition) {
    LayOutStage(floorPosition, true);
}

// Resets the state of the last stage, then places the opening rows. With drawRows false everything
// but the bricks and items is set up, including the mini map and the row cursor.
void GameControl::LayOutStage(float floorPosition, bool drawRows) {
    _balls.SetExtra(0);
    _result.NewStage();  // the new stage has no result yet
    ResetPlaySpeed();    // a speed chosen in the last stage stays there
    _cursor.scrollCounter = 0;
    _geometry.SetFloorPosition(floorPosition);
    // Must come before the rows are drawn: DrawBrick and DrawItem register each new piece in this
    // same list.
    _pieces.ClearStage();
    ResetBallStatus();
    if (_floorCollider) _floorCollider->SetIsTrigger(true);
    if (_baseControl) _baseControl->ReleaseTouchDown();

    const GameCore::Stage* stage = CurrentStage();
    // Without a stage the height is 0, so no row is drawn and nextRow starts below zero, which
    // keeps DrawNextRow idle outside OneStream.
    const int h = stage ? stage->height : 0;
    // The map keeps its own copies: the stage's grids are shared with Core's list.
    _miniMap.Load(stage);

    // Rows enter from the highest index down to 0. With 7 starting rows and a height of 20, rows
    // 13 to 19 are drawn here and nextRow is 13; the decrement below makes it 12, the first row
    // DrawNextRow brings in.
    _cursor.nextRow = h - GridStartRowSize;
    if (stage && drawRows) {
        const float x = _geometry.ColumnZeroX();
        const float step = _geometry.BrickHeight();
        float y = _geometry.SlotY(GridRowSize);
        // A stage shorter than the starting rows begins at row 0, still in the top slot, and
        // leaves the lower slots empty.
        for (int row = std::max(0, h - GridStartRowSize); row < h; ++row, y -= step)
            DrawRow(*stage, Vec3(x, y, 0), row);
    }

    if (_cursor.mode == GameModeType::OneStream) {
        const auto data = ReadPlayerRecords(0);  // unreadable: the game starts without a best
        _cursor.randomRowCounterBest = data && !data->empty() ? data->front().Best : 0;
        _view.SetBestScore(_cursor.randomRowCounterBest);
        _view.SetEndlessScore(0);
    } else {
        _cursor.nextRow -= 1;
        _stars.StartStage(StageStarScore());
        _view.SetStageScore(0);
        _view.SetStageTitle(_cursor.numStage + 1);
        _view.HideStarGlows();
        for (int i = 0; i < 3; ++i) SetStarBarClip(i, 1);
    }
}

// ==== DrawRow ===============================================================================

void GameControl::DrawRow(const GameCore::Stage& stage, Vec3 pos, int row) {
    if (row < 0 || row >= stage.height) return;
    // The row takes the colour of its first brick valued 1 to 10, or a random one if it has none.
    // Only shaped bricks in OneStream use it.
    int rowColour = 0;
    for (int c = 0; c < stage.width && rowColour == 0; ++c) {
        int v = stage.brick(row, c);
        if (v >= 1 && v <= 10) rowColour = v;
    }
    if (rowColour == 0) rowColour = Random::Shared().Range(1, 11);

    for (int c = 0; c < stage.width; ++c) {
        const float x = pos.x + float(c) * _geometry.BrickWidth();
        const int v = stage.brick(row, c);
        // A cell holds a brick or an item: the item grid is read only where there is no brick, and
        // DrawItem ignores ids below 1.
        if (v < 1) {
            DrawItem(stage.item(row, c), Vec3(x, pos.y, pos.z), row, c);
            continue;
        }
        if (v > GameCore::MaxBrickValue) {
            LogError("GameControl: brick value " + std::to_string(v) + " at row " + std::to_string(row) +
                     ", column " + std::to_string(c) + " is not drawn");
            continue;
        }
        // v keeps choosing the template while a, counted from zero, chooses the look. In OneStream
        // a shaped brick moves 4 looks per row colour: v 11 in a row of colour 3 gives 10 + 12 =
        // 22. The cap matters because DrawBrick refuses an index past the last look.
        int a = v - 1;
        if (v >= 11) {
            if (_cursor.mode == GameModeType::OneStream) a += 4 * rowColour;
            a = std::min(a, GameCore::MaxBrickValue - 1);
        }
        DrawBrick(v, a, stage.hit(row, c), Vec3(x, pos.y, pos.z), row, c);
    }
}

ItemControl* GameControl::DrawItem(int id, Vec3 pos, int row, int col) {
    if (id < 1 || !Item) return nullptr;
    GameObject& item = Instantiate(Item, pos);
    const auto& sprites = _art.ItemSprites();
    // An id beyond the sprite list still makes an item, which keeps the template's own sprite.
    if (size_t(id) <= sprites.size())
        if (auto* sr = item.GetComponent<SpriteRenderer>()) sr->SetSprite(sprites[size_t(id - 1)]);
    auto* ic = item.GetComponent<ItemControl>();
    if (ic) {
        ic->SetData(Ref<GameControl>(this), id, row, col);
        _pieces.AddItem(ic);
    }
    return ic;
}

BrickControl* GameControl::DrawBrick(int v, int a, int hits, Vec3 pos, int row, int col) {
    // Checked first because a indexes the particle table below without another test.
    if (v < 1 || v > GameCore::MaxBrickValue || a < 0 || a >= GameCore::MaxBrickValue) return nullptr;
    const Template* tpl = v >= 11 ? _art.ShapedTemplate(v) : &Brick;
    if (!tpl || !*tpl) return nullptr;
    GameObject& brick = Instantiate(*tpl, pos);
    const auto& sprites = _art.BrickSprites();
    if (size_t(a) < sprites.size())
        if (auto* sr = brick.GetComponent<SpriteRenderer>()) sr->SetSprite(sprites[size_t(a)]);
    auto* bc = brick.GetComponent<BrickControl>();
    if (bc) {
        // The factor is pi / 180, turning the table's degrees into radians: 90 becomes about 1.57.
        const float rotation = float(BoardArt::ParticleMaterialLookup[size_t(a)][1]) * 0.017453292f;
        bc->SetData(hits, Ref<GameControl>(this), _art.BreakMaterial(a), rotation, row, col);
        // The mark follows the look rather than the template, and BrickMarkIndex is given the
        // value counted from one.
        if (_settings.colourBlindMarks) bc->ShowMark(GameCore::BrickMarkIndex(a + 1));
        _pieces.AddBrick(bc, v, a);
    }
    return bc;
}

// ==== DrawNextRow ===========================================================================

void GameControl::DrawNextRow() {
    const float x0 = _geometry.ColumnZeroX();
    // One slot beyond the one where LayOutStage puts its first row.
    const float y = _geometry.SlotY(GridRowSize + 1);
    if (_cursor.mode == GameModeType::OneStream) {
        // Counted before the rules are looked up, so the first row after the opening ones is rated
        // as row 1.
        _cursor.randomRowCounter += 1;
        _view.SetEndlessScore(_cursor.randomRowCounter);
        const EndlessTuning::RowRules rules = EndlessTuning::RulesAt(RandomLevel(_cursor.randomRowCounter));
        GameCore::Core& core = GameCore::Core::Instance();
        core.MaxRandomItemsRow(rules.maxItems);
        // The generated stage is a single row high, hence row 0 in the draw call.
        GameCore::Stage row = core.CreateRandomNextRow(
            EndlessTuning::FirstSquareBrick, EndlessTuning::LastSquareBrick, EndlessTuning::BrickCount,
            rules.hitMin, rules.hitMax, GamePlayLayout::Columns, 1, rules.bricksMin, rules.bricksBound,
            *rules.items);
        DrawRow(row, Vec3(x0, y, 0), 0);
        return;
    }
    // After row 0 has entered, nextRow stays at -1 and further calls draw nothing.
    if (_cursor.nextRow < 0) return;
    if (const GameCore::Stage* stage = CurrentStage()) DrawRow(*stage, Vec3(x0, y, 0), _cursor.nextRow);
    _cursor.nextRow -= 1;
}

// ==== DrawRandomStage =======================================================================

void GameControl::DrawRandomStage(float floorPosition) {
    GameCore::Core& core = GameCore::Core::Instance();
    // The generated stage is read back through CurrentStage at index 0 of the mode's list, so the
    // mode must already be OneStream when this runs.
    _cursor.numStage = 0;
    _cursor.nextRow = 0;
    _cursor.randomRowCounter = 0;
    _balls.SetExtra(0);
    const EndlessTuning::RowRules rules = EndlessTuning::RulesAt(0);
    core.MaxRandomItemsRow(rules.maxItems);
    core.CreateRandomStage(EndlessTuning::FirstSquareBrick, EndlessTuning::LastSquareBrick,
                           EndlessTuning::BrickCount, rules.hitMin, rules.hitMax, GamePlayLayout::Columns,
                           GridStartRowSize, rules.bricksMin, rules.bricksBound, *rules.items);
    // Comes last, since it draws the stage just created.
    DrawStage(floorPosition);
}
