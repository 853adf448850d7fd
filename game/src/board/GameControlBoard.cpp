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

namespace {
// A function-local static is built on first use and shared by the whole process, so a set override
// survives a scene reload until it is cleared.
std::optional<GameCore::Stage>& StageOverride() {
    static std::optional<GameCore::Stage> stage;
    return stage;
}
}  // namespace

// Replacing the override ends the life of the stage that CurrentStage may have handed out, so a
// pointer taken earlier must not be kept across this call.
void GameControl::OverrideStage(std::optional<GameCore::Stage> stage) {
    StageOverride() = std::move(stage);
}

// Returns a borrowed pointer. In the stage modes an override wins whatever _numStage is; otherwise
// the index is checked against the mode's list, and null comes back (logged) when it lies outside.
// Callers must handle null.
const GameCore::Stage* GameControl::CurrentStage() const {
    if (_gameMode != GameModeType::OneStream && StageOverride()) return &*StageOverride();
    // The mode's own list: in OneStream it holds the generated stage.
    const auto& list = GameCore::Core::Instance().StagesOf(_gameMode);
    if (_numStage < 0 || size_t(_numStage) >= list.size()) {
        LogError("GameControl: stage index " + std::to_string(_numStage) + " is outside the mode's " +
                 std::to_string(list.size()) + " stages");
        return nullptr;
    }
    return &list[size_t(_numStage)];
}

// ==== DrawStage =============================================================================

void GameControl::DrawStage(float floorPosition) {
    LayOutStage(floorPosition, true);
}

// Resets the per-stage state first, then loads the grids, draws rows and sets up the labels. With
// drawRows false everything but the rows still happens, so the caller supplies the board. A null
// stage counts as height 0 and leaves the board empty.
void GameControl::LayOutStage(float floorPosition, bool drawRows) {
    // Cleared ahead of ResetBallStatus, which refreshes the label that also shows the extra balls.
    _balls.SetExtra(0);
    _showMessageCounter = 0;
    _gameStageSuccess = false;  // the new stage has no result yet
    _scrollCounter = 0;
    _floorPosition = floorPosition;
    // This drops only the references; no piece is destroyed here. _brickLooks runs parallel to
    // _listScrollBrick, so the two must be cleared and filled together.
    _listScrollBrick.clear();
    _brickLooks.clear();
    _listScrollItem.clear();
    _itemsFired.fill(0);
    ResetBallStatus();
    if (_floorCollider) _floorCollider->SetIsTrigger(true);
    if (_baseControl) _baseControl->ReleaseTouchDown();

    const GameCore::Stage* stage = CurrentStage();
    const int h = stage ? stage->height : 0;
    // The map keeps its own copies: the stage's grids are shared with Core's list.
    _miniMap.Load(stage);

    // Stage rows are stored top first and played from the bottom up. With h = 20, rows 13 to 19
    // are drawn, row 13 in the top slot and row 19 six cells lower. A stage shorter than seven
    // rows gives a negative value, so no further row enters.
    _nextRow = h - GridStartRowSize;
    if (stage && drawRows) {
        const float x = _wpMainCamera.x + 0.5f * _brickWidth;
        float y = _wpMainCamera.y + _floorPosition + 0.5f * _brickHeight + float(GridRowSize) * _brickHeight;
        for (int row = std::max(0, h - GridStartRowSize); row < h; ++row, y -= _brickHeight)
            DrawRow(*stage, Vec3(x, y, 0), row);
    }

    if (_gameMode == GameModeType::OneStream) {
        const auto data = ReadPlayerRecords(0);  // unreadable: the game starts without a best
        _randomRowCounterBest = data && !data->empty() ? data->front().Best : 0;
        _view.SetBestScore(_randomRowCounterBest);
        _view.SetEndlessScore(0);
    } else {
        // Steps past the highest row already drawn: 13 becomes 12 for a 20-row stage. OneStream
        // skips this because its later rows are generated, not read by index.
        _nextRow -= 1;
        _stars.StartStage(StageStarScore());
        _view.SetStageScore(0);
        _view.SetStageTitle(_numStage + 1);
        _view.HideStarGlows();
        for (int i = 0; i < 3; ++i) SetStarBarClip(i, 1);
    }
}

// ==== DrawRow ===============================================================================

void GameControl::DrawRow(const GameCore::Stage& stage, Vec3 pos, int row) {
    if (row < 0 || row >= stage.height) return;
    int rowColour = 0;
    // The first plain value (1 to 10) in the row sets the colour for its shaped bricks. Only
    // OneStream uses the result, but a row without a plain brick takes a random roll in every
    // mode.
    for (int c = 0; c < stage.width && rowColour == 0; ++c) {
        int v = stage.brick(row, c);
        if (v >= 1 && v <= 10) rowColour = v;
    }
    if (rowColour == 0) rowColour = Random::Shared().Range(1, 11);

    for (int c = 0; c < stage.width; ++c) {
        const float x = pos.x + float(c) * _brickWidth;
        const int v = stage.brick(row, c);
        // The item grid is read only where the brick grid is empty, so a cell never yields both.
        if (v < 1) {
            DrawItem(stage.item(row, c), Vec3(x, pos.y, pos.z), row, c);
            continue;
        }
        if (v > GameCore::MaxBrickValue) {
            LogError("GameControl: brick value " + std::to_string(v) + " at row " + std::to_string(row) +
                     ", column " + std::to_string(c) + " is not drawn");
            continue;
        }
        int a = v - 1;
        // In OneStream a shaped brick takes a sprite matching the row colour: value 11 with colour
        // 3 gives 10 + 12 = 22. The clamp keeps the index inside the per-value tables. Only a
        // shifts; v still picks the shape.
        if (v >= 11) {
            if (_gameMode == GameModeType::OneStream) a += 4 * rowColour;
            a = std::min(a, GameCore::MaxBrickValue - 1);
        }
        DrawBrick(v, a, stage.hit(row, c), Vec3(x, pos.y, pos.z), row, c);
    }
}

// An id below 1 is an empty cell. An id past the sprite list still creates the item, with the
// template's own sprite.
ItemControl* GameControl::DrawItem(int id, Vec3 pos, int row, int col) {
    if (id < 1 || !Item) return nullptr;
    GameObject& item = Instantiate(Item, pos);
    if (size_t(id) <= _itemSprites.size())
        if (auto* sr = item.GetComponent<SpriteRenderer>()) sr->SetSprite(_itemSprites[size_t(id - 1)]);
    auto* ic = item.GetComponent<ItemControl>();
    if (ic) {
        ic->SetData(Ref<GameControl>(this), id, row, col);
        _listScrollItem.push_back(ic);
    }
    return ic;
}

// v selects the template, while a selects the sprite, break material, rotation and mark; they can
// differ in OneStream. Returns null when either is out of range or the template is missing.
BrickControl* GameControl::DrawBrick(int v, int a, int hits, Vec3 pos, int row, int col) {
    if (v < 1 || v > GameCore::MaxBrickValue || a < 0 || a >= GameCore::MaxBrickValue) return nullptr;
    const Template* tpl = &Brick;
    if (v >= 11) {
        // Values 11 to 22 map straight to templates 0 to 11, so 15 gives 4; higher values go
        // through the lookup table.
        const size_t k = size_t(v <= 22 ? v - 11 : _brickPrefabsLookup[size_t(v - 1)]);
        if (k >= _brickPrefabs.size()) return nullptr;
        tpl = &_brickPrefabs[k];
    }
    if (!*tpl) return nullptr;
    GameObject& brick = Instantiate(*tpl, pos);
    if (size_t(a) < _brickSprites.size())
        if (auto* sr = brick.GetComponent<SpriteRenderer>()) sr->SetSprite(_brickSprites[size_t(a)]);
    auto* bc = brick.GetComponent<BrickControl>();
    if (bc) {
        const auto& md = _brickParticleMaterialLookup[size_t(a)];
        static const Material none;
        const Material& mat =
            size_t(md[0]) < _brickParticleMaterials.size() ? _brickParticleMaterials[size_t(md[0])] : none;
        // The table holds degrees; the factor is pi / 180, so SetData receives radians.
        bc->SetData(hits, Ref<GameControl>(this), mat, float(md[1]) * 0.017453292f, row, col);
        if (_colourBlindMarks) bc->ShowMark(GameCore::BrickMarkIndex(a + 1));
        _listScrollBrick.push_back(bc);
        // Keeps both numbers, since v alone cannot give back a colour-shifted sprite.
        _brickLooks.push_back({v, a});
    }
    return bc;
}

// ==== DrawNextRow ===========================================================================

void GameControl::DrawNextRow() {
    // The row is placed one cell above the top slot, so moving the board down one cell brings it
    // into that slot.
    const float x0 = _wpMainCamera.x + 0.5f * _brickWidth;
    const float y =
        _wpMainCamera.y + _floorPosition + 0.5f * _brickHeight + float(GridRowSize + 1) * _brickHeight;
    if (_gameMode == GameModeType::OneStream) {
        // Counted before the rules are looked up, so the new row already uses the level of its own
        // number.
        _randomRowCounter += 1;
        _view.SetEndlessScore(_randomRowCounter);
        const EndlessTuning::RowRules rules = EndlessTuning::RulesAt(RandomLevel(_randomRowCounter));
        GameCore::Core& core = GameCore::Core::Instance();
        // The item cap is set on Core separately and must come before the row is created.
        core.MaxRandomItemsRow(rules.maxItems);
        GameCore::Stage row = core.CreateRandomNextRow(
            EndlessTuning::FirstSquareBrick, EndlessTuning::LastSquareBrick, EndlessTuning::BrickCount,
            rules.hitMin, rules.hitMax, GamePlayLayout::Columns, 1, rules.bricksMin, rules.bricksBound,
            *rules.items);
        // Each generated row is drawn from its own stage as row 0, so its pieces all carry row
        // index 0.
        DrawRow(row, Vec3(x0, y, 0), 0);
        return;
    }
    // Negative means every stage row has entered; the board can still move down with nothing new
    // on top.
    if (_nextRow < 0) return;
    if (const GameCore::Stage* stage = CurrentStage()) DrawRow(*stage, Vec3(x0, y, 0), _nextRow);
    _nextRow -= 1;
}

// ==== DrawRandomStage =======================================================================

void GameControl::DrawRandomStage(float floorPosition) {
    // The index must be 0 and the stage created before DrawStage, which reads it back through
    // CurrentStage. The row counter restarts at 0, so the opening rows are not counted in the
    // endless score.
    GameCore::Core& core = GameCore::Core::Instance();
    _numStage = 0;
    _nextRow = 0;
    _randomRowCounter = 0;
    _balls.SetExtra(0);
    const EndlessTuning::RowRules rules = EndlessTuning::RulesAt(0);
    core.MaxRandomItemsRow(rules.maxItems);
    core.CreateRandomStage(EndlessTuning::FirstSquareBrick, EndlessTuning::LastSquareBrick,
                           EndlessTuning::BrickCount, rules.hitMin, rules.hitMax, GamePlayLayout::Columns,
                           GridStartRowSize, rules.bricksMin, rules.bricksBound, *rules.items);
    DrawStage(floorPosition);
}
