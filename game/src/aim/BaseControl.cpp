// BaseControl.cpp — the aiming base.
//
// Sections:
//   creation and scene start
//   the frame: floor-bounce timer, back key, touch, preview
//   keyboard and pad play: arrows aim (Shift: fine), Enter shoots, R recalls, P pauses; the
//   D-pad steps the aim, the left stick points it, A shoots, the left shoulder recalls, the right
//   one steps the speed, Start pauses (B is the back key)
//   touch-down, launcher creation, release
//   the trajectory preview (two rays, one reflection)
//   launch and recall
//   the floor's catch (trigger handler)
//   the floor bounce (BounceOn / BounceOff)
#include "aim/BaseControl.h"

#include <algorithm>
#include <cmath>

#include "GameCore/PhysicsLayers.h"
#include "GameCore/PlayLayout.h"
#include "aim/BallControl.h"
#include "aim/LineTargetScroll.h"
#include "aim/ShooterControl.h"
#include "aim/SpecialBallFloor.h"
#include "board/GameResource.h"
#include "board/PanelControl.h"
#include "play/PlayBoard.h"
#include "ui/Focus.h"

using namespace Engine;

namespace {
constexpr float LaunchLimitX = 2.7f;  // the launch point stays inside the side walls
constexpr float LaunchLift = 0.1f;    // launch point above the floor's top
constexpr float TouchBandBottomY = GamePlayLayout::TouchBandBottom;  // below: the HUD
constexpr float MinAngle = 3.f, MaxAngle = 177.f;
constexpr float SegmentHeight = 0.16f;
constexpr float BrightStep = 0.1f, BrightWait = 0.05f, BrightMax = 2.f, BrightNormal = 1.f;
constexpr float BrightEpsilon = 1e-4f;  // ten steps of 0.1 land on 2 despite rounding
}  // namespace

// ---- creation and scene start -------------------------------------------------------------

void BaseControl::Awake() {
    _floorRenderer = GetComponent<SpriteRenderer>();
    _boxCollider = GetComponent<BoxCollider2D>();
    float halfSprite = _floorRenderer ? _floorRenderer->GetBounds().size.y * 0.5f : 0.f;
    _ballRestPosition = Vec3(0, GetTransform().Position().y + halfSprite, 0);

    _timerBoucingBall = 0;
    _boucingBall = false;
    _shaderHSVBright = Material::PropertyToID("_HsvBright");

    _drawShootRay = _oneTouch = _returningBalls = _touchDown = false;
    _zRotate = 90;
    _theta = 0;
    _layerMask = GameCore::PhysicsLayers::PreviewRayMask;
    _points.clear();
    _points.reserve(3);
    _direction = Vec2{};

    if (GameObject* canvas = Find("Canvas")) _btnReturnBall = canvas->GetComponent<PanelControl>();

    DestroyTarget();

    // The short segment is drawn with a negative width: mirrored, from its pivot towards its -x,
    // nearly the view's half-width long.
    _sizeShortLine = Vec2(-2.79f, SegmentHeight);
    if (Camera* cam = Camera::Main()) {
        float w = cam->ScreenToWorldPoint(Vec3(float(cam->PixelHeight()), 0, 0)).x;
        _sizeShortLine = Vec2(cam->ScreenToWorldPoint(Vec3(w * 2.f * 0.25f, 0, 0)).x, SegmentHeight);
    }
    _sizeLongLine = Vec2(0, SegmentHeight);
}

void BaseControl::Start() {
    _gameControl = PlayBoard::Current();
    _resource = GameResource::instance;
    Camera* cam = Camera::Main();
    if (!cam) return;
    _wallTopLimitY = float(cam->PixelHeight());
    if (GameObject* wallTop = Find("WallTop")) {
        float y = wallTop->GetTransform().Position().y;
        if (auto* c = wallTop->GetComponent<Collider2D>()) y -= c->GetBounds().size.y * 0.5f;
        _wallTopLimitY = cam->WorldToScreenPoint(Vec3(0, y, 0)).y;
    }
    _wallBottomLimitY = cam->WorldToScreenPoint(Vec3(0, TouchBandBottomY, 0)).y;
}

PlayBoard* BaseControl::Game() const {
    if (PlayBoard* gc = _gameControl.Get()) return gc;
    return PlayBoard::Current().Get();
}

ShooterControl* BaseControl::CurrentShooter() const {
    return _shooterControl.Get();
}

float BaseControl::FloorTop() const {
    float y = GetTransform().Position().y;
    if (_boxCollider) y += _boxCollider->GetBounds().size.y * 0.5f;
    return y;
}

// ---- the frame ----------------------------------------------------------------------------

void BaseControl::Update() {
    PlayBoard* gc = Game();

    if (_boucingBall && !(gc && gc->IsGamePaused())) {
        _timerBoucingBall += Time::DeltaTime();
        if (_timerBoucingBall > BoucingBallMaxTime) {
            StopRoutine(_bounceOn);
            _bounceOff = StartRoutine(BounceOff());
        }
    }

    // P and the pad's Start pause like the back key (Escape, B): the pause panel opens or closes,
    // the mini map closes.
    if (Input::BackKeyReleased() || Input::GetKeyDown(Key::P) || Input::GetPadDown(PadButton::Start)) {
        if (gc) {
            PlayPanel panel = gc->ActivePanel();
            if (panel == PlayPanel::None || panel == PlayPanel::PauseMenu)
                gc->OnClickPauseButton();
            else if (panel == PlayPanel::MiniMap)
                gc->OnClickMiniMapPanelClose();
        }
        return;
    }

    if (Input::TouchCount() > 0) {
        _touch = Input::GetTouch(0);
        if (_touch.phase == TouchPhase::Began && _touch.position.y > _wallBottomLimitY &&
            _touch.position.y < _wallTopLimitY) {
            TouchDown();
        } else if (_touch.phase == TouchPhase::Ended) {
            TouchUp();
        } else if (_touch.phase == TouchPhase::Canceled) {
            // The aim is abandoned; nothing is launched. A launcher that is already throwing
            // (a refused touch during the flight) keeps its stream.
            if (_touchDown || _drawShootRay) {
                // A launcher running the recall stays: it brings the balls home and ends the turn.
                ShooterControl* sc = _shooterControl.Get();
                if (sc && !sc->IsThrowingBall() && !sc->IsRecalling()) Destroy(&sc->GetGameObject());
            }
            _touchDown = false;
            _drawShootRay = false;
            DestroyTarget();
        }
    } else {
        // No finger: the aim must not keep turning by the last frame's movement.
        _touch.deltaPosition = Vec2{};
        UpdateKeys();
    }

    if (_drawShootRay) UpdatePreview();
}

// ---- keyboard play --------------------------------------------------------------------------

float BaseControl::StickAim(Vec2 stick) {
    if (stick.Magnitude() <= StickDeadZone) return -1;
    float deg = std::atan2(stick.y, stick.x) * 57.29578f;
    if (deg < 0) deg = deg < -90 ? MaxAngle : MinAngle;  // below the floor: the nearer side
    deg = std::round(deg / StickStepDegrees) * StickStepDegrees;
    return std::clamp(deg, MinAngle, MaxAngle);
}

void BaseControl::UpdateKeys() {
    PlayBoard* gc = Game();
    if (!gc || gc->IsGamePaused()) return;
    if (UI::Focus::Scope()) return;  // a panel holds the keys
    if (Input::GetKeyDown(Key::R) || Input::GetPadDown(PadButton::LeftShoulder)) {
        PanelControl* panel = _btnReturnBall.Get();
        if (panel && panel->IsReturnBallShown()) panel->OnClickReturnBall();
        return;
    }
    if (Input::GetPadDown(PadButton::RightShoulder) && gc->IsSpeedOffered()) gc->StepPlaySpeed();
    // The D-pad: a step per press, repeating while held.
    const float now = Time::UnscaledTime();
    int padTurn = 0;
    for (auto [button, sign] : {std::pair{PadButton::Left, -1}, std::pair{PadButton::Right, 1}}) {
        if (Input::GetPadDown(button)) {
            padTurn += sign;
            _padRepeatAt = now + PadRepeatDelay;
        } else if (Input::GetPad(button) && now >= _padRepeatAt) {
            padTurn += sign;
            _padRepeatAt = now + PadRepeatEvery;
        }
    }
    const float stickAim = StickAim(Input::PadStick());
    // Only a stick pushed out raises an aim: one held out after the shot must not stop the stream.
    const bool stickPushed = stickAim >= 0 && !_stickOut;
    _stickOut = stickAim >= 0;
    const bool left = Input::GetKey(Key::Left), right = Input::GetKey(Key::Right);
    const bool enter = Input::GetKeyDown(Key::Enter) || Input::GetPadDown(PadButton::A);
    if (!_keyAim && (left || right || enter || padTurn != 0 || stickPushed)) {
        if (_touchDown) return;  // a touch's aim is not taken over
        // The keyboard aims from where the last shot left, the way a finger would touch there.
        if (Camera* cam = Camera::Main()) _touch.position.x = cam->WorldToScreenPoint(Vec3(_launchX, 0, 0)).x;
        TouchDown();
        _keyAim = _touchDown;
        return;  // the first press only raises the aim: Enter on an aim shoots
    }
    if (!_keyAim) return;
    if (!_touchDown) {  // the aim went (a panel, a cancelled shot)
        _keyAim = false;
        return;
    }
    if (enter) {
        _keyAim = false;
        TouchUp();
        return;
    }
    // Left turns the aim anticlockwise. Degrees per real second, so a held key turns the same at
    // any frame rate and speed; Shift for the fine steps.
    const float rate = Input::GetKey(Key::Shift) ? KeyFineDegreesPerSecond : KeyDegreesPerSecond;
    const float turn = float(int(right) - int(left)) * rate * Time::UnscaledDeltaTime();
    _touch.deltaPosition.x = turn + float(padTurn) * PadStepDegrees;
    _stickAim = stickAim;
}

// ---- touch-down, launcher creation, release -----------------------------------------------

void BaseControl::TouchDown() {
    PlayBoard* gc = Game();
    if (!gc) return;
    if (gc->IsGamePaused() || gc->IsDropButtonPressed()) return;
    if (_returningBalls && gc->BallStored() < gc->MaxBalls()) return;

    for (int layer : GameCore::PhysicsLayers::RecallPassLayers)
        Physics2D::IgnoreLayerCollision(GameCore::PhysicsLayers::Ball, layer, false);

    if (gc->GameMode() == GameCore::GameModeType::MultiStream) {
        if (gc->BallStored() <= 0) return;
        for (GameObject* o : FindGameObjectsWithTag("shooter"))
            if (auto* sc = o->GetComponent<ShooterControl>())
                if (sc->IsThrowingBall()) sc->StopBallCreation();
    } else if (_oneTouch) {
        return;
    }

    _touchDown = true;
    _returningBalls = false;
    CreateShooter();
}

void BaseControl::CreateShooter() {
    // A second touch-down without a release (another finger became the first): drop the old aim.
    DestroyTarget();
    if (ShooterControl* old = _shooterControl.Get(); old && !old->IsThrowingBall() && !old->IsRecalling())
        Destroy(&old->GetGameObject());

    float x = 0;
    if (Camera* cam = Camera::Main()) x = cam->ScreenToWorldPoint(Vec3(_touch.position.x, 0, 0)).x;
    x = std::clamp(x, -LaunchLimitX, LaunchLimitX);
    _launchX = x;
    float y = FloorTop() + LaunchLift;
    Vec3 launch(x, y, 0);

    if (miniBall) {
        GameObject& longLine = Instantiate(miniBall, launch, 0);
        _longLineTarget = longLine;
        _srLongLineTarget = longLine.GetComponent<SpriteRenderer>();
        GameObject& shortLine = Instantiate(miniBall);
        _shortLineTarget = shortLine;
        if (auto* scroll = shortLine.GetComponent<LineTargetScroll>()) scroll->SetBackwardMove(true);
        _srShortLineTarget = shortLine.GetComponent<SpriteRenderer>();
        if (_srShortLineTarget) _srShortLineTarget->SetSize(_sizeShortLine);
    }

    PlayBoard* gc = Game();
    GameResource* res = _resource.Get() ? _resource.Get() : GameResource::instance.Get();
    if (shooterSpot0) {
        GameObject& spot0 = Instantiate(shooterSpot0, launch, 0);
        _spot0 = spot0;
        if (gc && gc->IsRewarded() && res)
            if (auto* sr = spot0.GetComponent<SpriteRenderer>()) sr->SetSprite(res->ExtraBallReward());
    }
    if (shooterSpot1) {
        GameObject& spot1 = Instantiate(shooterSpot1);
        _spot1 = spot1;
        if (auto* sr = spot1.GetComponent<SpriteRenderer>()) _boundsSpot = sr->GetBounds().size;
    }

    _shooterControl = nullptr;
    if (shooter) {
        GameObject& s = Instantiate(shooter, launch, 0);
        _shooterControl = s.GetComponent<ShooterControl>();
        if (_shooterControl) {
            _shooterControl->SetBallPosition(launch);
            _shooterControl->SetControllers(this, gc, res);
            _shooterControl->SetEnabledText(true);
        }
    }
    _drawShootRay = true;
}

void BaseControl::TouchUp() {
    if (!_touchDown) return;
    PlayBoard* gc = Game();
    if (!gc) return;
    gc->SetRewardVisible(false);
    if (_returningBalls && gc->BallStored() < gc->MaxBalls()) return;

    if (gc->GameMode() == GameCore::GameModeType::MultiStream) {
        if (_drawShootRay) {
            for (GameObject* o : FindGameObjectsWithTag("shooter"))
                if (auto* sc = o->GetComponent<ShooterControl>())
                    if (sc->IsThrowingBall()) sc->StopBallCreation();
            SetShooterControl();
        }
    } else if (!_oneTouch) {
        SetShooterControl();
        _oneTouch = true;
    }
    _touchDown = false;
}

void BaseControl::DestroyTarget() {
    Destroy(_longLineTarget);
    Destroy(_shortLineTarget);
    Destroy(_spot0);
    Destroy(_spot1);
    _longLineTarget.Reset();
    _shortLineTarget.Reset();
    _srLongLineTarget.Reset();
    _srShortLineTarget.Reset();
    _spot0.Reset();
    _spot1.Reset();
}

// ---- the trajectory preview ---------------------------------------------------------------

void BaseControl::UpdatePreview() {
    float m = _touch.deltaPosition.x;
    _moveX = m;
    _zRotate = std::clamp(_zRotate - m, MinAngle, MaxAngle);
    if (_stickAim >= 0) _zRotate = _stickAim;  // the stick points the aim, it does not turn it
    _stickAim = -1;
    _theta = _zRotate * 0.017453292f;
    _x = 200.f * std::cos(_theta);
    _y = 200.f * std::sin(_theta);

    if (ShooterControl* sc = _shooterControl.Get()) _startPoint = sc->GetTransform().Position().xy();
    _direction = Vec2(_x, _y);
    Vec2 d = (_direction - _startPoint).Normalized();

    RaycastHit2D hit = Physics2D::Raycast(_startPoint, d, DefaultRayDistance, _layerMask);
    _currentReflections = 0;
    _points.clear();
    _points.push_back(Vec3(_startPoint));
    if (hit)
        ReflectFurther(_startPoint, hit);
    else
        _points.push_back(Vec3(_startPoint + d * float(Infinity)));

    _rotateFirst = Vec3(0, 0, _zRotate);
    if (_points.size() < 3) return;

    Vec3 p0 = _points[0], p1 = _points[1], p2 = _points[2];
    float a = Vec3::Angle(p2 - p1, GetTransform().Right());
    _rotateSecond = p2.y < p1.y ? Vec3(0, 0, 180.f - a) : Vec3(0, 0, a - 180.f);
    _sizeLongLine.x = 2.f * (p1 - p0).Magnitude() - 0.5f * _boundsSpot.x;
    if (SpriteRenderer* sr = _srLongLineTarget.Get()) {
        sr->SetSize(_sizeLongLine);
        sr->GetTransform().SetRotation(_rotateFirst.z);
    }
    if (GameObject* s = _shortLineTarget.Get()) {
        s->GetTransform().SetPosition(p1);
        s->GetTransform().SetRotation(_rotateSecond.z);
    }
    if (GameObject* s = _spot1.Get()) s->GetTransform().SetPosition(p1);
}

void BaseControl::ReflectFurther(Vec2 origin, const RaycastHit2D& hit) {
    if (_currentReflections > MaxReflections) return;
    _points.push_back(Vec3(hit.point));
    _currentReflections += 1;
    // The next call would only stop: spare its ray (two casts per frame at most).
    if (_currentReflections > MaxReflections) return;

    Vec2 u = (hit.point - origin).Normalized();
    Vec2 n = hit.normal;
    Vec2 r = u - n * (2.f * Vec2::Dot(u, n));
    RaycastHit2D next = Physics2D::Raycast(hit.point + r * 0.0001f, r, DefaultRayDistance, _layerMask);
    if (next) ReflectFurther(hit.point, next);
}

// ---- launch and recall --------------------------------------------------------------------

void BaseControl::SetShooterControl() {
    PlayBoard* gc = Game();
    if (gc && gc->GameMode() == GameCore::GameModeType::OneStream) gc->ResetBallStatus();
    _drawShootRay = false;
    _zRotate = 90;
    DestroyTarget();
    if (ShooterControl* sc = _shooterControl.Get()) {
        Vec3 target = _points.size() >= 2 ? _points[1] : Vec3(_startPoint + Vec2(0, 1));
        sc->SetBallDirection(target);
        sc->StartThrowBalls();
    }
    if (PanelControl* p = _btnReturnBall.Get()) p->ReturnBallEnabled(true);
}

void BaseControl::ReturnBallButton() {
    PlayBoard* gc = Game();
    if (gc && gc->GameMode() == GameCore::GameModeType::OneStream && !_oneTouch) return;
    float y = FloorTop();
    ShooterControl* sc = _shooterControl.Get();
    // A launcher that has already scheduled its own end would take the recall down with it.
    if ((!sc || sc->IsEnding()) && shooter) {
        GameObject& s = Instantiate(shooter, Vec3(0, y, 0), 0);
        _shooterControl = s.GetComponent<ShooterControl>();
        sc = _shooterControl.Get();
        if (sc)
            sc->SetControllers(this, gc, _resource.Get() ? _resource.Get() : GameResource::instance.Get());
    }
    if (sc) {
        sc->SetBallDirection(Vec3(0, y, 0));
        sc->StopStreamAndReturnBall();
    }
    _oneTouch = false;
}

void BaseControl::StopButton() {
    if (ShooterControl* sc = _shooterControl.Get()) sc->StopBallCreation();
}

// ---- the floor's catch --------------------------------------------------------------------

void BaseControl::OnTriggerEnter2D(Collider2D& other) {
    GameObject& o = other.GetGameObject();
    if (o.CompareTag("ball")) {
        if (auto* ball = o.GetComponent<BallControl>()) ball->RestOnBase(_ballRestPosition);
    } else {
        // Multi-balls rest here, fireballs bounce off; every other tag is ignored.
        SpecialBallFloor::Catch(o, _ballRestPosition, GetTransform().Position());
    }
}

// ---- the floor bounce ---------------------------------------------------------------------

void BaseControl::StartBoucingBall() {
    _boucingBall = true;
    _timerBoucingBall = 0;
    if (_boxCollider) _boxCollider->SetIsTrigger(false);
    // A fade-out still running stops by itself when it sees the bounce on again.
    StopRoutine(_bounceOn);
    _bounceOn = StartRoutine(BounceOn());
}

void BaseControl::StopBouncingBall() {
    if (!_boucingBall) return;
    StopRoutine(_bounceOn);
    _bounceOff = StartRoutine(BounceOff());
}

Routine BaseControl::BounceOn() {
    if (!_floorRenderer) co_return;
    float b = _floorRenderer->GetMaterial().GetFloat(_shaderHSVBright);
    while (b < BrightMax - BrightEpsilon) {
        b += BrightStep;
        _floorRenderer->GetMaterial().SetFloat(_shaderHSVBright, b);
        co_await WaitForSeconds{BrightWait};
    }
}

Routine BaseControl::BounceOff() {
    _timerBoucingBall = 0;
    _boucingBall = false;
    if (_boxCollider) _boxCollider->SetIsTrigger(true);
    if (!_floorRenderer) co_return;
    float b = _floorRenderer->GetMaterial().GetFloat(_shaderHSVBright);
    while (true) {
        if (b <= BrightNormal + BrightEpsilon) {
            _floorRenderer->GetMaterial().SetFloat(_shaderHSVBright, BrightNormal);
            co_return;
        }
        if (_boucingBall) co_return;  // a new bounce has started: it brightens from here
        b -= BrightStep;
        _floorRenderer->GetMaterial().SetFloat(_shaderHSVBright, b);
        co_await WaitForSeconds{BrightWait};
    }
}
