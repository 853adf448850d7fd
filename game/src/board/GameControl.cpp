// GameControl.cpp — creation, start, the properties, the brick tables, sound and clean-up.
//
// Sections: tables · creation · start · properties · sound · clean-up.
#include "board/GameControl.h"

#include "GameCore/Core.h"
#include "aim/BaseControl.h"
#include "board/GameControlText.h"
#include "board/GameResource.h"
#include "board/PanelControl.h"
#include "pieces/LineLimit.h"
#include "present/SaveNotice.h"
#include "ui/BindClick.h"
#include "ui/UI.h"

using namespace Engine;

Ref<GameControl> GameControl::instance;

// ==== tables ================================================================================

const std::array<std::array<Vec2, 2>, GameCore::ItemColliderBoxCount> GameControl::ItemColliderSize = [] {
    std::array<std::array<Vec2, 2>, GameCore::ItemColliderBoxCount> t{};
    for (size_t i = 0; i < t.size(); ++i) {
        const GameCore::ItemBox& b = GameCore::ItemColliderBoxes[i];
        // The offset comes first and the size second; code that reads the pair relies on this
        // order.
        t[i] = {Vec2(b.offsetX, b.offsetY), Vec2(b.width, b.height)};
    }
    return t;
}();

namespace {

// Rotations of the four values of a shaped group, for the break material and the mini map.
constexpr int32_t MaterialRotationA[4] = {180, 0, 270, 90};  // values 11..18
constexpr int32_t MaterialRotationB[4] = {180, 270, 90, 0};  // values 19..62
constexpr int32_t MiniMapRotationA[4] = {0, 180, 270, 90};   // values 11..18
constexpr int32_t MiniMapRotationB[4] = {0, 270, 90, 180};   // values 19..62

constexpr std::array<int32_t, 62> MakePrefabsLookup() {
    // Values 1..22 keep index 0. From value 23 on, indices 8..11 repeat in fours: 23 gives 8, 26
    // gives 11, 27 gives 8 again.
    std::array<int32_t, 62> t{};
    for (int i = 22; i < 62; ++i) t[size_t(i)] = 8 + (i - 22) % 4;
    return t;
}

// (index, rotation) per value − 1; `a` and `b` are the rotation patterns of the two group kinds.
constexpr std::array<std::array<int32_t, 2>, 62> MakeValueLookup(const int32_t (&a)[4],
                                                                 const int32_t (&b)[4]) {
    std::array<std::array<int32_t, 2>, 62> t{};
    // Values 1..10 each have their own index and no rotation; after that, four values share an
    // index and differ by rotation. Value 16 gives {11, a[1]}, value 24 gives {13, b[1]} and value
    // 62 gives {22, b[3]}. The ranges are tested in ascending order, so each branch needs only its
    // upper bound.
    for (int v = 1; v <= 62; ++v) {
        auto& e = t[size_t(v - 1)];
        if (v <= 10)
            e = {v - 1, 0};
        else if (v <= 14)
            e = {10, a[v - 11]};
        else if (v <= 18)
            e = {11, a[v - 15]};
        else if (v <= 22)
            e = {12, b[v - 19]};
        else
            e = {13 + (v - 23) / 4, b[(v - 23) % 4]};
    }
    return t;
}

}  // namespace

const std::array<int32_t, 62> GameControl::_brickPrefabsLookup = MakePrefabsLookup();
const std::array<std::array<int32_t, 2>, 62> GameControl::_brickParticleMaterialLookup =
    MakeValueLookup(MaterialRotationA, MaterialRotationB);
// The indices match those of the material table, but the rotations do not: value 12 is {10, 0}
// there and {10, 180} here. The two tables cannot stand in for each other.
const std::array<std::array<int32_t, 2>, 62> GameControl::_brickMiniMapLookup =
    MakeValueLookup(MiniMapRotationA, MiniMapRotationB);

// ==== creation ==============================================================================

void GameControl::Awake() {
    // A second controller gives up here, before it subscribes to the sensor lines or binds a
    // button, so the first one stays the only one reacting to them.
    if (instance && instance.Get() != this) {
        Destroy(&GetGameObject());
        return;
    }
    instance = this;
    Time::SetTargetFrameRate(-1);

    GameCore::Core& core = GameCore::Core::Instance();
    if (GameResource* res = GameResource::instance.Get()) {
        _brickSprites = res->BrickSprites();
        _itemSprites = res->ItemSprites();
        _itemSpriteGlow = res->ItemSpritesGlow();
        _brickPrefabs = res->BrickPrefabs();
        _brickParticleMaterials = res->BrickParticleMaterials();
        _miniMapSprites = res->MiniMapSprites();
    } else {
        LogError("GameControl: no GameResource in the scene; the board cannot be drawn");
    }
    _listObjects.clear();
    _listScrollBrick.clear();
    _listScrollItem.clear();
    _strBallCounter.reserve(16);

    _sound = core.GetSound();
    _colourBlindMarks = core.GetColourBlindMarks();
    if (!_sound) AudioListener::SetPause(true);

    _view.Bind(_sound);
    FindAudioSources();
    SubscribeSensorLines();
    BindButtons();
    SetGameMode(core.GameMode());
    // This has to follow the loading of the sprite tables above: with _miniMapSprites still empty,
    // the mini brick would not be measured.
    MeasureTemplates();
}

void GameControl::FindAudioSources() {
    // A missing object or component yields an empty reference and a warning instead of stopping
    // the start; PlaySound tests for that before it uses its source.
    auto find = [](const char* name) -> Ref<AudioSource> {
        GameObject* o = Find(name);
        AudioSource* c = o ? o->GetComponent<AudioSource>() : nullptr;
        if (!c)
            LogWarning(std::string("GameControl: scene object \"") + name + "\" or its component not found");
        return c;
    };
    _audioGeneral = find("AudioGeneral");
    _audioBrickImpact = find("AudioBrickImpact");
    _audioWin = find("AudioWin");
}

void GameControl::SubscribeSensorLines() {
    // The handlers capture a reference that can be tested, not a bare this, which would dangle if
    // a line raised an event after the controller had gone. The ids returned by Add are kept so
    // that OnDestroy can remove exactly these handlers.
    Ref<GameControl> self(this);
    if (LineAlert) {
        _lineAlertEnter = LineAlert->EnterBrick.Add([self](GameObject* b) {
            if (self) self->LineAlertEnterBrick(b);
        });
        _lineAlertLeave = LineAlert->LeaveBrick.Add([self] {
            if (self) self->LineAlertLeaveBrick();
        });
    }
    if (LineEnd) {
        _lineEndEnter = LineEnd->EnterBrick.Add([self](GameObject* b) {
            if (self) self->LineEndEnterBrick(b);
        });
        _lineEndItem = LineEnd->EnterItem.Add([self](GameObject* i) {
            if (self) self->LineEndEnterItem(i);
        });
        LineEnd->ActiveItem(true);
    }
}

void GameControl::BindButtons() {
    UI::BindClick(ButtonPause, *this, &GameControl::OnClickPauseButton);
    UI::BindClick(ButtonMiniMap, *this, &GameControl::OnClickMiniMapPanelOpen);
    UI::BindClick(ButtonCloseAllStagesClear, *this, &GameControl::OnClickButtonCloseAllStagesClear);
    UI::BindClick(ButtonReward, *this, &GameControl::OnClickRewardedButton);
}

namespace {
// Where the measuring clones go: far below the view, out of every sensor line's and ray's way.
const Vec3 ProbePosition(0, -100, 0);
}  // namespace

void GameControl::MeasureTemplates() {
    if (Brick) {
        // A template is only a recipe, so its size can be read only from a live clone. The
        // collider's bounds give the brick's width and height in world units, with the template's
        // scale included.
        GameObject& probe = Instantiate(Brick, ProbePosition);
        if (Collider2D* c = probe.GetComponent<Collider2D>()) {
            Bounds b = c->GetBounds();
            _brickWidth = b.size.x;
            _brickHeight = b.size.y;
        }
        // The probe must never count as a brick on the board: hidden now, gone at the frame's end.
        probe.SetActive(false);
        Destroy(&probe);
    }
    if (MiniBrick && !_miniMapSprites.empty()) {
        GameObject& probe = Instantiate(MiniBrick, ProbePosition);
        if (auto* sr = probe.GetComponent<SpriteRenderer>()) {
            // The sprite is set before the bounds are read, because a renderer's bounds follow its
            // sprite. The width of the first mini map sprite is taken as the size for all of them.
            sr->SetSprite(_miniMapSprites[0]);
            _miniBrickSize = sr->GetBounds().size.x;
        }
        probe.SetActive(false);
        Destroy(&probe);
    }
}

// ==== start =================================================================================

void GameControl::Start() {
    // The order matters here: the floor is measured first because drawing the board needs its
    // height, then the board is resumed or drawn, and only then is the turn saved, so that the
    // save finds a finished board.
    GameCore::Core& core = GameCore::Core::Instance();
    ShowSaveStartNotice();
    _timerCheckEndStage = 0;
    _stars.ResetScore();
    _activePanel = PanelType::None;
    _gamePaused = false;
    _isDropButtonPressed = false;
    _numStage = core.PlayStage();

    if (Camera* cam = Camera::Main()) {
        Vec3 p = cam->ScreenToWorldPoint(Vec3(0, 0, 0));
        _wpMainCamera = Vec3(p.x, p.y, 0);
    }
    if (GameObject* canvas = Find("Canvas")) _btnDropBall = canvas->GetComponent<PanelControl>();

    // _floorPosition serves as the height only when there is no floor or no collider; otherwise
    // the collider's height replaces it. Every path that draws or resumes a board below receives
    // this value.
    float floorHeight = _floorPosition;
    _floor = Find("Floor");
    if (_floor) {
        _floorCollider = _floor->GetComponentInParent<BoxCollider2D>();
        if (_floorCollider) {
            floorHeight = _floorCollider->GetBounds().size.y;
            // The limit lies one full collider height below the floor's position: a floor at −4
            // with a height of 0.5 gives −4.5.
            _floorLimite = _floor->GetTransform().Position().y - floorHeight;
        }
        _baseControl = _floor->GetComponent<BaseControl>();
    }

    const bool endless = _gameMode == GameModeType::OneStream;
    _view.ShowScorePanels(endless);
    // The menus' offer asked for the game in progress: its board instead of a new one.
    const bool resume = ResumeRequested();
    // The request is cleared only after it has been read into resume, so it serves this start
    // alone and a later one does not pick it up again.
    ResumeNextGame(false);
    if (endless) {
        GameControlView::DisableButton(ButtonMiniMap.Get());
        // ResumeSavedGame is called only when a resume was asked for. If it returns false, a new
        // board is drawn as if nothing had been asked; if it succeeds, the draw and the ball reset
        // are both skipped, so they cannot overwrite the resumed game.
        if (!(resume && ResumeSavedGame(floorHeight))) {
            DrawRandomStage(floorHeight);
            ResetBallStatus();
        }
    } else {
        _lastStagePlayed = core.GetLastStagePlayed();
        if (!(resume && ResumeSavedGame(floorHeight))) {
            DrawStage(floorHeight);
            ResetBallStatus();
        }
        // The star animation runs for resumed and new games alike, but not in the endless mode.
        _starRoutine = StartRoutine(StarLevelOneAnimation());
    }
    // A new game's first turn starts now: it replaces the mode's older game in progress.
    if (!_resumed) SaveTurnStart();
    SetRewardVisible(false);
    ShowRewardedButtonAndMessage();
    StartSceneAdverts();
}

// ==== properties ============================================================================

float GameControl::BallSpeed() const {
    return _balls.BallSpeed();
}

float GameControl::ThrowInterval() const {
    return _balls.ThrowInterval();
}

int GameControl::MaxBalls() const {
    return _balls.MaxBalls();
}

void GameControl::SetMaxBalls(int value) {
    // The counters cap the value at 999, so reading MaxBalls() back can give less than was set.
    _balls.SetMaxBalls(value);
}

void GameControl::SetSound(bool value) {
    _sound = value;
    // Pausing the listener is what silences the game: PlaySound does not test _sound and still
    // starts its clip while sound is off.
    AudioListener::SetPause(!value);
}

// ==== sound =================================================================================

void GameControl::PlaySound(int index) {
    if (!_audioGeneral || !GameResource::instance) return;
    const auto& clips = GameResource::instance->AudioClips();
    // The index is checked before the source is touched, so a bad one is logged and leaves the
    // current clip playing. The sign is tested first because a negative index would turn into a
    // huge number in the cast.
    if (index < 0 || size_t(index) >= clips.size()) {
        LogError("GameControl::PlaySound: no sound clip " + std::to_string(index));
        return;
    }
    // All these clips share one source, so a new sound cuts off the one still playing instead of
    // mixing with it.
    if (_audioGeneral->IsPlaying()) _audioGeneral->Stop();
    _audioGeneral->SetClip(clips[size_t(index)]);
    _audioGeneral->Play();
}

// ==== clean-up ==============================================================================

void GameControl::OnDestroy() {
    ReleaseSceneAdverts();
    // The handlers test their controller reference, but a line may outlive this scene's controller.
    if (LineAlert) {
        // Removal by id takes away only this controller's handlers; any others on the same line
        // stay subscribed.
        LineAlert->EnterBrick.Remove(_lineAlertEnter);
        LineAlert->LeaveBrick.Remove(_lineAlertLeave);
    }
    if (LineEnd) {
        LineEnd->EnterBrick.Remove(_lineEndEnter);
        LineEnd->EnterItem.Remove(_lineEndItem);
    }
}
