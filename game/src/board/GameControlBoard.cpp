// GameControlBoard.cpp — turning a stage into bricks and items: the first seven rows, each further
// row at the entry slot, the endless stage, and the endless tuning tables.
//
// Sections: endless tables · stage source · DrawStage · DrawRow · DrawNextRow · DrawRandomStage.
#include <algorithm>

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

namespace {

constexpr std::array<int32_t, 60> MakeMaxItemsRow() {
    std::array<int32_t, 60> t{};
    for (int i = 0; i < 60; ++i) t[size_t(i)] = i < 30 ? 2 : 3;
    return t;
}

constexpr std::array<int32_t, 60> MakeExtraBallAd() {
    // (last level of the range, balls) in level order.
    constexpr int32_t ranges[][2] = {{2, 20},   {7, 30},   {12, 40},  {17, 50},  {22, 60},
                                     {27, 70},  {32, 80},  {37, 90},  {42, 100}, {47, 110},
                                     {52, 120}, {55, 130}, {57, 140}, {59, 150}};
    std::array<int32_t, 60> t{};
    int level = 0;
    for (const auto& r : ranges)
        for (; level <= r[0]; ++level) t[size_t(level)] = r[1];
    return t;
}

}  // namespace

const std::array<int32_t, 60> GameControl::_randomMaxItemsRow = MakeMaxItemsRow();
const std::array<int32_t, 60> GameControl::_randomExtraBallAd = MakeExtraBallAd();

const std::array<std::array<int32_t, 2>, 60> GameControl::_randomRowHit = {{
    {10, 30},   {10, 40},   {10, 50},   {15, 60},   {15, 70},    // 0-4
    {20, 40},   {20, 50},   {20, 60},   {20, 70},   {20, 80},    // 5-9
    {30, 50},   {30, 60},   {30, 70},   {30, 80},   {30, 90},    // 10-14
    {40, 60},   {40, 70},   {40, 80},   {40, 90},   {40, 100},   // 15-19
    {50, 70},   {50, 80},   {50, 90},   {50, 100},  {50, 110},   // 20-24
    {60, 80},   {60, 90},   {60, 100},  {60, 110},  {60, 120},   // 25-29
    {70, 90},   {70, 100},  {70, 110},  {70, 120},  {70, 130},   // 30-34
    {80, 100},  {80, 110},  {80, 120},  {80, 130},  {80, 140},   // 35-39
    {90, 110},  {90, 120},  {90, 130},  {90, 140},  {90, 150},   // 40-44
    {100, 110}, {100, 120}, {100, 130}, {100, 140}, {100, 150},  // 45-49
    {110, 120}, {110, 130}, {110, 140}, {110, 150}, {120, 130},  // 50-54
    {120, 140}, {120, 150}, {130, 140}, {130, 150}, {140, 150},  // 55-59
}};

const std::array<std::array<int32_t, 2>, 60> GameControl::_randomNumberBrick = {{
    {4, 6}, {4, 7},  {4, 8},  {4, 9},  {4, 10},  // 0-4
    {4, 6}, {4, 7},  {4, 8},  {4, 9},  {4, 10},  // 5-9
    {5, 7}, {5, 8},  {5, 9},  {5, 10}, {5, 10},  // 10-14
    {5, 7}, {5, 8},  {5, 9},  {5, 10}, {5, 10},  // 15-19
    {6, 7}, {6, 8},  {6, 9},  {6, 10}, {6, 10},  // 20-24
    {6, 7}, {6, 8},  {6, 9},  {6, 10}, {6, 10},  // 25-29
    {4, 7}, {4, 8},  {4, 9},  {4, 10}, {4, 11},  // 30-34
    {4, 7}, {4, 8},  {4, 9},  {4, 10}, {4, 11},  // 35-39
    {5, 8}, {5, 9},  {5, 10}, {5, 11}, {5, 12},  // 40-44
    {5, 8}, {5, 9},  {5, 10}, {5, 11}, {5, 12},  // 45-49
    {6, 9}, {6, 10}, {6, 11}, {6, 12}, {6, 12},  // 50-54
    {6, 9}, {6, 10}, {6, 11}, {6, 12}, {6, 12},  // 55-59
}};

const std::vector<std::vector<int32_t>>& GameControl::RandomItem() {
    static const std::vector<std::vector<int32_t>> table = [] {
        // (last level of the range, allowed item ids) in level order.
        const std::vector<std::pair<int, std::vector<int32_t>>> ranges = {
            {4, {1, 5, 6, 10, 11, 12, 14, 15}},
            {9, {1, 2, 5, 6, 10, 11, 12, 14, 15}},
            {14, {1, 2, 5, 6, 10, 11, 12, 14, 15, 16}},
            {19, {1, 2, 5, 6, 7, 10, 11, 12, 14, 15, 16}},
            {24, {1, 2, 3, 5, 6, 10, 11, 12, 14, 15, 16}},
            {34, {1, 2, 3, 5, 6, 7, 10, 11, 12, 13, 14, 15, 16}},
            {39, {1, 2, 3, 4, 5, 6, 7, 10, 11, 12, 13, 14, 15, 16}},
            {44, {1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15, 16}},
            {59, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}},
        };
        std::vector<std::vector<int32_t>> t;
        for (const auto& [last, ids] : ranges)
            while (int(t.size()) <= last) t.push_back(ids);
        return t;
    }();
    return table;
}

int GameControl::RandomLevel(int rowCounter) {
    int i = rowCounter / 10;
    if (i > 59) i = Random::Shared().Range(0, 60);
    return std::max(i, 0);
}

// ==== stage source ==========================================================================

namespace {
std::optional<GameCore::Stage>& StageOverride() {
    static std::optional<GameCore::Stage> stage;
    return stage;
}
}  // namespace

void GameControl::OverrideStage(std::optional<GameCore::Stage> stage) {
    StageOverride() = std::move(stage);
}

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
    GameCore::Core& core = GameCore::Core::Instance();
    _extraBall = 0;
    _showMessageCounter = 0;
    _gameStageSuccess = false;  // the new stage has no result yet
    _scrollCounter = 0;
    _floorPosition = floorPosition;
    _listScrollBrick.clear();
    _listScrollItem.clear();
    ResetBallStatus();
    if (_floorCollider) _floorCollider->SetIsTrigger(true);
    if (_baseControl) _baseControl->ReleaseTouchDown();

    const GameCore::Stage* stage = CurrentStage();
    const int h = stage ? stage->height : 0, w = stage ? stage->width : 0;
    // Own copies: the stage's grids are shared with Core's list, and the map erases cells.
    _stageMiniMap = GameCore::IntGrid(h, w);
    _stageMiniMapItem = GameCore::IntGrid(h, w);
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) {
            _stageMiniMap(r, c) = stage->brick(r, c);
            _stageMiniMapItem(r, c) = stage->item(r, c);
        }

    _nextRow = h - GridStartRowSize;
    if (stage) {
        const float x = _wpMainCamera.x + 0.5f * _brickWidth;
        float y = _wpMainCamera.y + _floorPosition + 0.5f * _brickHeight + float(GridRowSize) * _brickHeight;
        for (int row = std::max(0, h - GridStartRowSize); row < h; ++row, y -= _brickHeight)
            DrawRow(*stage, Vec3(x, y, 0), row);
    }

    if (_gameMode == GameModeType::OneStream) {
        auto data = core.GetPlayerAllData("0");
        _randomRowCounterBest = data.empty() ? 0 : data.front().Best;
        if (_textBestScore) _textBestScore->SetText(std::to_string(_randomRowCounterBest));
        if (_textScoreEndLess) _textScoreEndLess->SetText("0");
    } else {
        _scoreHit = 0;
        _scoreStage = 0;
        _nextRow -= 1;
        if (_textScoreStage) _textScoreStage->SetText("0");
        if (_textStage) _textStage->SetText(GameText("text_stage") + " " + std::to_string(_numStage + 1));
        _starScoreCount = 0;
        _starScoreLevelUp = false;
        _starTwoGiven = _starThreeGiven = false;
        auto score = core.GetStarScore(_gameMode, _numStage + 1);
        _hasStarScore = score.has_value();
        _starScoreData = score.value_or(GameCore::StarScore{});
        for (auto& g : _starGlowObject)
            if (g) g->SetEnabled(false);
        for (int i = 0; i < 3; ++i) SetStarBarClip(i, 1);
    }
}

// ==== DrawRow ===============================================================================

void GameControl::DrawRow(const GameCore::Stage& stage, Vec3 pos, int row) {
    if (row < 0 || row >= stage.height) return;
    int rowColour = 0;
    for (int c = 0; c < stage.width && rowColour == 0; ++c) {
        int v = stage.brick(row, c);
        if (v >= 1 && v <= 10) rowColour = v;
    }
    if (rowColour == 0) rowColour = Random::Shared().Range(1, 11);

    Ref<GameControl> self(this);
    for (int c = 0; c < stage.width; ++c) {
        const float x = pos.x + float(c) * _brickWidth;
        const int v = stage.brick(row, c);
        if (v < 1) {
            const int id = stage.item(row, c);
            if (id < 1 || !Item) continue;
            GameObject& item = Instantiate(Item, Vec3(x, pos.y, pos.z));
            if (size_t(id) <= _itemSprites.size())
                if (auto* sr = item.GetComponent<SpriteRenderer>())
                    sr->SetSprite(_itemSprites[size_t(id - 1)]);
            if (auto* ic = item.GetComponent<ItemControl>()) {
                ic->SetData(self, id, row, c);
                _listScrollItem.push_back(ic);
            }
            continue;
        }
        if (v > GameCore::MaxBrickValue) {
            LogError("GameControl: brick value " + std::to_string(v) + " at row " + std::to_string(row) +
                     ", column " + std::to_string(c) + " is not drawn");
            continue;
        }
        const Template* tpl = &Brick;
        int a = v - 1;
        if (v >= 11) {
            const size_t k = size_t(v <= 22 ? v - 11 : _brickPrefabsLookup[size_t(v - 1)]);
            if (k >= _brickPrefabs.size()) continue;
            tpl = &_brickPrefabs[k];
            if (_gameMode == GameModeType::OneStream) a += 4 * rowColour;
            a = std::min(a, GameCore::MaxBrickValue - 1);
        }
        if (!*tpl) continue;
        GameObject& brick = Instantiate(*tpl, Vec3(x, pos.y, pos.z));
        if (size_t(a) < _brickSprites.size())
            if (auto* sr = brick.GetComponent<SpriteRenderer>()) sr->SetSprite(_brickSprites[size_t(a)]);
        if (auto* bc = brick.GetComponent<BrickControl>()) {
            const auto& md = _brickParticleMaterialLookup[size_t(a)];
            static const Material none;
            const Material& mat = size_t(md[0]) < _brickParticleMaterials.size()
                                      ? _brickParticleMaterials[size_t(md[0])]
                                      : none;
            bc->SetData(stage.hit(row, c), self, mat, float(md[1]) * 0.017453292f, row, c);
            _listScrollBrick.push_back(bc);
        }
    }
}

// ==== DrawNextRow ===========================================================================

void GameControl::DrawNextRow() {
    const float x0 = _wpMainCamera.x + 0.5f * _brickWidth;
    const float y =
        _wpMainCamera.y + _floorPosition + 0.5f * _brickHeight + float(GridRowSize + 1) * _brickHeight;
    if (_gameMode == GameModeType::OneStream) {
        GameCore::Core& core = GameCore::Core::Instance();
        _randomRowCounter += 1;
        if (_textScoreEndLess) _textScoreEndLess->SetText(std::to_string(_randomRowCounter));
        const size_t i = size_t(RandomLevel(_randomRowCounter));
        core.MaxRandomItemsRow(_randomMaxItemsRow[i]);
        GameCore::Stage row =
            core.CreateRandomNextRow(1, 10, 12, _randomRowHit[i][0], _randomRowHit[i][1], 12, 1,
                                     _randomNumberBrick[i][0], _randomNumberBrick[i][1], RandomItem()[i]);
        DrawRow(row, Vec3(x0, y, 0), 0);
        return;
    }
    if (_nextRow < 0) return;
    if (const GameCore::Stage* stage = CurrentStage()) DrawRow(*stage, Vec3(x0, y, 0), _nextRow);
    _nextRow -= 1;
}

// ==== DrawRandomStage =======================================================================

void GameControl::DrawRandomStage(float floorPosition) {
    GameCore::Core& core = GameCore::Core::Instance();
    _numStage = 0;
    _nextRow = 0;
    _randomRowCounter = 0;
    _extraBall = 0;
    core.MaxRandomItemsRow(_randomMaxItemsRow[0]);
    core.CreateRandomStage(1, 10, 12, _randomRowHit[0][0], _randomRowHit[0][1], 12, 7,
                           _randomNumberBrick[0][0], _randomNumberBrick[0][1], RandomItem()[0]);
    DrawStage(floorPosition);
}
