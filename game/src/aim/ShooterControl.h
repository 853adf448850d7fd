// ShooterControl.h — the ball launcher: throws the stored balls one at a time toward the aim
// point, shows "x" + the balls in store beside the launch point, and runs the recall.
//
// Contract:
//   - Cloned by BaseControl from its `shooter` template at every accepted touch-down (and at the
//     floor's middle for a recall when no launcher is left); SetControllers() must follow the
//     clone before any other call.
//   - It destroys its own object: 0.1 s after the step that finds the store empty (1.0 s when a
//     stop had been requested), and 0.1 s after a recall has seen the last ball go. A stopped
//     launcher with balls left in store stays idle until GameControl removes it. A recalling
//     launcher (IsRecalling) is never destroyed by the aim: it holds the routine that closes the turn.
//   - It owns nothing but its counter text child; balls it throws belong to the scene.
//   - The recall switches layer 9 off against layers 10 and 13; BaseControl switches it back.
#pragma once

#include <string>

#include "core/Engine.h"

class BaseControl;
class PlayBoard;
class GameResource;
namespace Engine::UI {
class TextMesh;
}

// The launcher component.
class ShooterControl : public Engine::Component {
public:
    Engine::Template ball;  // the ordinary ball (BallControl, tag "ball")

    // Stores the three controllers; the counter becomes "x" + BallStored.
    void SetControllers(BaseControl* baseControl, PlayBoard* gameControl, GameResource* resource);
    // Starts the stream: the first ball leaves now, the next ones ThrowInterval seconds apart.
    void StartThrowBalls();
    // True once the stream has been started (never cleared).
    bool IsThrowingBall() const { return _throwingBalls; }
    // Asks the stream to stop at its next step.
    void StopBallCreation() { _stopCreateBall = true; }
    // Starts the recall of every ordinary ball.
    void StopStreamAndReturnBall();
    // Sets the launch point, where each ball is placed.
    void SetBallPosition(Engine::Vec3 position) { _ballPosition = position; }
    // Sets the target point every ball of the stream is shot toward.
    void SetBallDirection(Engine::Vec3 direction) { _ballDirection = direction; }
    // Counter text = "x" + BallStored.
    void UpdateText();
    // Whether the counter text is shown.
    bool EnabledText() const;
    // Shows or hides the counter text.
    void SetEnabledText(bool enabled);

    // The counter's current text (for tests and the state report).
    std::string CounterText() const;
    // Balls thrown by this launcher so far.
    int BallCount() const { return _ballcount; }
    // The target point of the stream.
    Engine::Vec3 BallDirection() const { return _ballDirection; }
    // True once this launcher has scheduled its own destruction.
    bool IsEnding() const { return _ending; }
    // True from StopStreamAndReturnBall() on: the recall routine lives in this launcher, so it
    // must not be destroyed before the recall has closed the turn.
    bool IsRecalling() const { return _recalling; }

protected:
    void Awake() override;
    void OnEnable() override;

private:
    Engine::Routine CreateBall();
    Engine::Routine StopStreamAndReturnBallRoutine();
    void EndAfter(float seconds);

    float _throwInterval = 0;
    bool _stopCreateBall = false;
    Engine::Ref<Engine::UI::TextMesh> _textCounter;
    std::string _str = "x";
    Engine::Ref<PlayBoard> _gameControl;
    Engine::Ref<GameResource> _resource;
    Engine::Ref<BaseControl> _baseControl;
    Engine::Vec3 _ballPosition;
    Engine::Vec3 _ballDirection;
    bool _throwingBalls = false;
    int _ballcount = 0;
    bool _aligned = false;    // the counter's placement was fixed when it first became active
    bool _ending = false;     // its own destruction is scheduled
    bool _recalling = false;  // runs the recall (never cleared: the recall ends the launcher)
};
