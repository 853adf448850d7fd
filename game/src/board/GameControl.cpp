// GameControl.cpp — creation, start, the properties, the brick tables, sound and clean-up.
//
// Sections: tables · creation · start · properties · sound · clean-up.
#include "board/GameControl.h"

#include "FindRequired.h"
#include "GameCore/Core.h"
#include "SceneNames.h"
#include "aim/BaseControl.h"
#include "board/GameControlText.h"
#include "board/GameResource.h"
#include "board/PanelControl.h"
#include "pieces/LineLimit.h"
#include "present/SaveNotice.h"
#include "ui/BindClick.h"
#include "ui/UI.h"

using namespace Engine;

// Brings the play scene's controller to life in two steps and takes it down again. Awake claims
// the static instance, copies the board art, wires sensor lines and buttons, sets the mode and
// measures the templates. Start relies on that: it takes the screen corner and floor height, then
// resumes the saved board or draws a new one, and ends with the reward offer and adverts. The play
// session is static and outlives the controller, while OnDestroy removes the line handlers by the
// ids kept at subscription.
Ref<GameControl> GameControl::instance;
PlaySession GameControl::_session;

// Resets only the session; the live controller and its board stay as they are.
void GameControl::ResetSession() {
    _session.Reset();
}

// ==== tables ================================================================================

const std::array<std::array<Vec2, 2>, GameCore::ItemColliderBoxCount> GameControl::ItemColliderSize = [] {
    // Built once by a lambda that splits each box of the item table into an offset pair [0] and a
    // size pair [1], so row i here matches row i there.
    std::array<std::array<Vec2, 2>, GameCore::ItemColliderBoxCount> t{};
    for (size_t i = 0; i < t.size(); ++i) {
        const GameCore::ItemBox& b = GameCore::ItemColliderBoxes[i];
        t[i] = {Vec2(b.offsetX, b.offsetY), Vec2(b.width, b.height)};
    }
    return t;
}();

// ==== creation ==============================================================================

void GameControl::Awake() {
    // A second controller leaves before it touches the instance, the art or the sensor lines. A
    // reference left by a destroyed controller tests false, so the next scene's controller passes
    // and takes over.
    if (instance && instance.Get() != this) {
        Destroy(&GetGameObject());
        return;
    }
    instance = this;
    current = this;
    Time::SetTargetFrameRate(-1);

    GameCore::Core& core = GameCore::Core::Instance();
    if (GameResource* res = GameResource::instance.Get()) {
        _art.CopyFrom(*res);
    } else {
        LogError("GameControl: no GameResource in the scene; the board cannot be drawn");
    }
    _pieces.ClearAll();

    _settings.sound = core.GetSound();
    _settings.colourBlindMarks = core.GetColourBlindMarks();
    // Only the off case is applied here; with sound on, the listener keeps whatever pause state it
    // had.
    if (!_settings.sound) AudioListener::SetPause(true);

    _view.Bind(_settings.sound);
    FindAudioSources();
    SubscribeSensorLines();
    BindButtons();
    // Must come before Start, which picks the endless or the stage layout from this mode; the ball
    // counters receive it too.
    SetGameMode(core.GameMode());
    // Needs the art copied above, because the mini brick is measured with the first mini-map
    // sprite.
    MeasureTemplates();
}

void GameControl::FindAudioSources() {
    _audioGeneral = FindRequired<AudioSource>("GameControl", ObjectNames::AudioGeneral);
    _audioBrickImpact = FindRequired<AudioSource>("GameControl", ObjectNames::AudioBrickImpact);
    _audioWin = FindRequired<AudioSource>("GameControl", ObjectNames::AudioWin);
}

void GameControl::SubscribeSensorLines() {
    // Handlers capture a reference rather than a bare this, so a call that arrives after the
    // controller is gone does nothing.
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

// Sizes are read from a live clone of each template, since bounds belong to an instance in the
// world. A template that is not set is skipped and its size in the geometry stays unchanged.
void GameControl::MeasureTemplates() {
    if (Brick) {
        GameObject& probe = Instantiate(Brick, ProbePosition);
        if (Collider2D* c = probe.GetComponent<Collider2D>()) {
            Bounds b = c->GetBounds();
            _geometry.SetBrickSize(b.size.x, b.size.y);
        }
        // The probe must never count as a brick on the board: hidden now, gone at the frame's end.
        probe.SetActive(false);
        Destroy(&probe);
    }
    if (MiniBrick && !_art.MiniMapSprites().empty()) {
        GameObject& probe = Instantiate(MiniBrick, ProbePosition);
        if (auto* sr = probe.GetComponent<SpriteRenderer>()) {
            // The sprite goes on before the bounds are read, because a sprite renderer's size
            // follows its sprite.
            sr->SetSprite(_art.MiniMapSprites()[0]);
            _geometry.SetMiniBrickSize(sr->GetBounds().size.x);
        }
        probe.SetActive(false);
        Destroy(&probe);
    }
}

// ==== start =================================================================================

void GameControl::Start() {
    GameCore::Core& core = GameCore::Core::Instance();
    ShowSaveStartNotice();
    _result.ResetIdleCheck();
    _stars.ResetScore();
    _panels.Release();
    _panels.SetDropButtonPressed(false);
    _cursor.numStage = core.PlayStage();

    if (Camera* cam = Camera::Main()) {
        // Screen point (0, 0) is the bottom-left corner. Only x and y are kept; z is stored as 0
        // whatever depth the conversion gives.
        Vec3 p = cam->ScreenToWorldPoint(Vec3(0, 0, 0));
        _geometry.SetCorner(Vec3(p.x, p.y, 0));
    }
    _btnDropBall = FindRequired<PanelControl>("GameControl", ObjectNames::Canvas);

    // Fallback height, used when the floor or its collider is not found.
    float floorHeight = _geometry.FloorPosition();
    _floor = FindRequired<GameObject>("GameControl", ObjectNames::Floor);
    if (_floor) {
        _floorCollider = _floor->GetComponentInParent<BoxCollider2D>();
        if (_floorCollider) {
            floorHeight = _floorCollider->GetBounds().size.y;
            // The limit lies one full collider height below the floor object's position: at y = -4
            // with a height of 0.5 it is -4.5.
            _geometry.SetFloorLimite(_floor->GetTransform().Position().y - floorHeight);
        }
        _baseControl = _floor->GetComponent<BaseControl>();
    }

    const bool endless = _cursor.mode == GameModeType::OneStream;
    _view.ShowScorePanels(endless);
    // The menus' offer asked for the game in progress: its board instead of a new one.
    const bool resume = ResumeRequested();
    // The request is cleared as soon as it is read, whether or not the resume works, so it cannot
    // carry over to a later play scene.
    ResumeNextGame(false);
    if (endless) {
        GameControlView::DisableButton(ButtonMiniMap.Get());
        // A saved game is tried only on request. If none was asked for, or the save is refused, a
        // new board is drawn and the ball counters start afresh; a resumed game skips that reset,
        // which would replace its restored counts.
        if (!(resume && ResumeSavedGame(floorHeight))) {
            DrawRandomStage(floorHeight);
            ResetBallStatus();
        }
    } else {
        _cursor.lastStagePlayed = core.GetLastStagePlayed();
        if (!(resume && ResumeSavedGame(floorHeight))) {
            DrawStage(floorHeight);
            ResetBallStatus();
        }
        _starRoutine = StartRoutine(StarLevelOneAnimation());
    }
    // A new game's first turn starts now: it replaces the mode's older game in progress.
    if (!_cursor.resumed) SaveTurnStart();
    // Hidden first, then possibly shown by the roll on the next line; the other order would hide
    // an offer just made.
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
    _balls.SetMaxBalls(value);
}

void GameControl::SetSound(bool value) {
    _settings.sound = value;
    AudioListener::SetPause(!value);
}

// ==== sound =================================================================================

void GameControl::PlaySound(int index) {
    if (!_audioGeneral || !GameResource::instance) return;
    const auto& clips = GameResource::instance->AudioClips();
    // With 12 clips, indexes 0 to 11 pass, while -1 and 12 are logged and leave the current sound
    // playing.
    if (index < 0 || size_t(index) >= clips.size()) {
        LogError("GameControl::PlaySound: no sound clip " + std::to_string(index));
        return;
    }
    // One source serves all these sounds, so a new clip cuts off the one before it.
    if (_audioGeneral->IsPlaying()) _audioGeneral->Stop();
    _audioGeneral->SetClip(clips[size_t(index)]);
    _audioGeneral->Play();
}

// ==== clean-up ==============================================================================

void GameControl::OnDestroy() {
    ReleaseSceneAdverts();
    // The handlers test their controller reference, but a line may outlive this scene's controller.
    if (LineAlert) {
        // Each id goes back to the event that issued it; the enter and leave ids are not
        // interchangeable.
        LineAlert->EnterBrick.Remove(_lineAlertEnter);
        LineAlert->LeaveBrick.Remove(_lineAlertLeave);
    }
    if (LineEnd) {
        LineEnd->EnterBrick.Remove(_lineEndEnter);
        LineEnd->EnterItem.Remove(_lineEndItem);
    }
}
