// BaseControl.h — the aiming base on the play scene's "Floor": reads the touch and the back key,
// creates the launcher at the touched column, draws the trajectory preview with one reflection,
// hands the shot to the launcher, runs the recall, catches landed balls and runs the floor bounce.
//
// Contract:
//   - One per play scene, on the object named "Floor" (SetUpFloor in AimTemplates.h adds it with
//     its templates, sprite and trigger box collider). It lives as long as the scene.
//   - It takes the PanelControl of "Canvas" when created, and GameControl::instance,
//     GameResource::instance and the lower edge of "WallTop" (the touch band) at Start; missing
//     ones are tolerated (no return-ball button, a band open up to the view's top) so that small
//     test scenes work.
//   - It owns the preview objects (two segments, two markers) and the launcher of the last
//     accepted touch-down; it never owns balls.
//   - Layer 9 stops colliding with 10 and 13 during a recall (ShooterControl) and collides again
//     from the next accepted touch-down (here).
//   - Keys (when no finger is down): Left/Right raise an aim and turn it (Shift: fine steps),
//     Enter raises an aim and, on an aim, shoots; R is the return-ball button while it shows; P
//     (and the back key) opens or closes the pause panel.
//   - Main thread only; call the public operations from updates, routines or handlers.
#pragma once

#include <algorithm>

#include <vector>

#include "GameCore/PhysicsLayers.h"
#include "core/Engine.h"

class PlayBoard;
class GameResource;
class PanelControl;
class ShooterControl;

// The aiming base component.
class BaseControl : public Engine::Component {
public:
    // Length of the fallback segment when the first preview ray hits nothing.
    static constexpr int Infinity = 999;
    // Number of reflections drawn.
    static constexpr int MaxReflections = 1;
    // Maximum length of each preview ray.
    static constexpr float DefaultRayDistance = 100.0f;
    // Aim turn speeds of a held arrow key, degrees per real second (normal, with Shift).
    static constexpr float KeyDegreesPerSecond = 60.f;
    static constexpr float KeyFineDegreesPerSecond = 6.f;
    // The pad: one D-pad press turns the aim this far; held, it repeats after PadRepeatDelay
    // every PadRepeatEvery real seconds. The left stick past StickDeadZone points the aim its
    // way, in steps of StickStepDegrees so that a resting thumb does not shake it.
    static constexpr float PadStepDegrees = 1.f;
    static constexpr float PadRepeatDelay = 0.35f;
    static constexpr float PadRepeatEvery = 0.05f;
    static constexpr float StickDeadZone = 0.35f;
    static constexpr float StickStepDegrees = 0.5f;
    // The aim a stick at (x, y) asks for (degrees, 3 to 177; straight down is the nearer side),
    // or a negative value inside the dead zone.
    static float StickAim(Engine::Vec2 stick);
    // Floor bounce duration, seconds of unpaused game time.
    static constexpr float BoucingBallMaxTime = 5.0f;

    Engine::Template shooter;       // the ball launcher (ShooterControl, tag "shooter")
    Engine::Template miniBall;      // one dashed preview segment (LineTargetScroll)
    Engine::Template shooterSpot0;  // marker at the launch point while aiming
    Engine::Template shooterSpot1;  // marker at the first hit point while aiming

    // Allows the next shot of the turn (modes OneBall and OneStream).
    void RestartOneTouch() { _oneTouch = false; }
    // Forgets an accepted touch-down whose release was not handled (a new stage is drawn).
    void ReleaseTouchDown() { _touchDown = false; }
    // True while a recall of the balls is under way (until the next accepted touch-down).
    bool ReturningBalls() const { return _returningBalls; }
    // Sets the recall flag (the launcher's recall does).
    void SetReturningBalls(bool value) { _returningBalls = value; }

    // The recall: every ordinary ball in flight flies back to the floor and the turn is closed.
    void ReturnBallButton();
    // Stops the current stream at its next throw (for a stop control of the user interface).
    void StopButton();

    // Turns the floor bounce on for BoucingBallMaxTime seconds (floor solid and brighter).
    void StartBoucingBall();
    // Ends the floor bounce early; nothing when it is off.
    void StopBouncingBall();

    // Preview points of the current frame: launch point, first hit, second hit (for tests/report).
    const std::vector<Engine::Vec3>& Points() const { return _points; }
    // The aim angle in degrees (90 = straight up, within 3..177).
    float ZRotate() const { return _zRotate; }
    // True while aiming (the preview is redrawn every frame).
    bool IsAiming() const { return _drawShootRay; }
    // True once this turn's shot was launched (modes OneBall and OneStream).
    bool OneTouch() const { return _oneTouch; }
    // True between an accepted touch-down and its handled release.
    bool IsTouchDown() const { return _touchDown; }
    // True while the floor bounce is on.
    bool IsBouncing() const { return _boucingBall; }
    // Seconds of game time the floor bounce has left (0 when off).
    float BounceTimeLeft() const {
        return _boucingBall ? std::max(0.f, BoucingBallMaxTime - _timerBoucingBall) : 0.f;
    }
    // The launcher of the last accepted touch-down (or of the recall); null when gone.
    ShooterControl* CurrentShooter() const;
    // The touch band in screen pixels: a touch may begin strictly between these heights.
    float WallBottomLimitY() const { return _wallBottomLimitY; }
    // Upper edge of the touch band in screen pixels (the lower edge of "WallTop").
    float WallTopLimitY() const { return _wallTopLimitY; }
    // Where landed balls are held: x 0, y the top of the floor sprite.
    Engine::Vec3 BallRestPosition() const { return _ballRestPosition; }
    // The two preview segments and the markers while aiming (null otherwise; for tests).
    Engine::GameObject* LongLineTarget() const { return _longLineTarget.Get(); }
    // The short (reflected) preview segment while aiming.
    Engine::GameObject* ShortLineTarget() const { return _shortLineTarget.Get(); }
    // The hit-point marker while aiming.
    Engine::GameObject* Spot1() const { return _spot1.Get(); }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter2D(Engine::Collider2D& other) override;

private:
    void TouchDown();
    void TouchUp();
    void UpdateKeys();
    void CreateShooter();
    void UpdatePreview();
    void ReflectFurther(Engine::Vec2 origin, const Engine::RaycastHit2D& hit);
    void DestroyTarget();
    void SetShooterControl();
    float FloorTop() const;
    PlayBoard* Game() const;
    Engine::Routine BounceOn();
    Engine::Routine BounceOff();

    float _x = 0, _y = 0;
    float _zRotate = 90;
    float _theta = 0;
    float _moveX = 0;
    bool _drawShootRay = false;
    bool _oneTouch = false;
    bool _touchDown = false;
    int _layerMask = GameCore::PhysicsLayers::PreviewRayMask;
    std::vector<Engine::Vec3> _points;
    Engine::Vec2 _startPoint;
    Engine::Vec2 _direction;
    int _currentReflections = 0;
    Engine::Ref<PlayBoard> _gameControl;
    Engine::Ref<GameResource> _resource;
    Engine::Ref<ShooterControl> _shooterControl;
    Engine::Ref<PanelControl> _btnReturnBall;
    bool _boucingBall = false;
    float _timerBoucingBall = 0;
    int _shaderHSVBright = 0;
    Engine::SpriteRenderer* _floorRenderer = nullptr;  // own sibling (holds _material)
    Engine::BoxCollider2D* _boxCollider = nullptr;     // own sibling
    Engine::Ref<Engine::GameObject> _longLineTarget, _shortLineTarget;
    Engine::Ref<Engine::SpriteRenderer> _srLongLineTarget, _srShortLineTarget;
    Engine::Ref<Engine::GameObject> _spot0, _spot1;
    Engine::Vec3 _rotateFirst, _rotateSecond;
    Engine::Vec2 _sizeLongLine{0, 0.16f}, _sizeShortLine{0, 0.16f};
    Engine::Vec3 _boundsSpot;
    Engine::Vec3 _ballRestPosition;
    Engine::Io::Touch _touch;
    float _wallTopLimitY = 1e9f, _wallBottomLimitY = -1e9f;
    bool _returningBalls = false;
    bool _keyAim = false;    // the current aim was raised by a key
    float _launchX = 0;      // world x of the last launch point (where a key aim starts)
    float _stickAim = -1;    // the aim the stick set this frame (negative: none)
    bool _stickOut = false;  // the stick was past its dead zone last frame
    float _padRepeatAt = 0;  // real time of the held D-pad direction's next step
    Engine::RoutineHandle _bounceOn, _bounceOff;
};
