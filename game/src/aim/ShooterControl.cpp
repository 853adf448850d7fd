// ShooterControl.cpp — the stream of balls, the counter beside the launcher and the recall.
#include "aim/ShooterControl.h"
#include "SceneNames.h"

#include "GameCore/PhysicsLayers.h"
#include "GameCore/SortingOrders.h"
#include "aim/AimTemplates.h"
#include "aim/BallControl.h"
#include "aim/BaseControl.h"
#include "board/GameResource.h"
#include "play/PlayBoard.h"
#include "ui/TextMesh.h"

using namespace Engine;

namespace {
// A counter this far right would leave the board: it goes to the launcher's other side.
constexpr float CounterFlipX = 2.2f;
constexpr float CounterFlipShift = 0.749f;
}  // namespace

void ShooterControl::Awake() {
    _str = "x";
    _textCounter = GetComponentInChildren<UI::TextMesh>(true);
    _stopCreateBall = false;
    _throwingBalls = false;
}

void ShooterControl::OnEnable() {
    if (_aligned || !_textCounter) return;
    _aligned = true;
    UI::TextMesh& text = *_textCounter;
    text.SetAnchor(UI::TextAnchor::MiddleLeft);
    text.SetAlignment(UI::TextMesh::LineAlignment::Left);
    if (GetTransform().Position().x >= CounterFlipX) {
        Transform& t = text.GetTransform();
        t.SetPosition(t.Position() - Vec3(CounterFlipShift, 0, 0));
        text.SetAnchor(UI::TextAnchor::MiddleRight);
        text.SetAlignment(UI::TextMesh::LineAlignment::Right);
    }
}

void ShooterControl::SetControllers(BaseControl* baseControl, PlayBoard* gameControl,
                                    GameResource* resource) {
    _baseControl = baseControl;
    _gameControl = gameControl;
    _resource = resource;
    UpdateText();
}

void ShooterControl::UpdateText() {
    _str.assign("x");
    if (_gameControl) _str.append(std::to_string(_gameControl->BallStored()));
    if (_textCounter) _textCounter->SetText(_str);
}

std::string ShooterControl::CounterText() const {
    return _textCounter ? _textCounter->GetText() : std::string();
}

bool ShooterControl::EnabledText() const {
    return _textCounter && _textCounter->Enabled();
}

void ShooterControl::SetEnabledText(bool enabled) {
    if (_textCounter) _textCounter->SetEnabled(enabled);
}

void ShooterControl::StartThrowBalls() {
    if (!_gameControl) return;
    _throwInterval = _gameControl->ThrowInterval();
    _throwingBalls = true;
    _ballcount = 0;
    StartRoutine(CreateBall());
}

void ShooterControl::EndAfter(float seconds) {
    _ending = true;
    Destroy(&GetGameObject(), seconds);
}

Routine ShooterControl::CreateBall() {
    double streamTime = 0, nextThrow = 0;  // seconds of fixed steps since the first throw
    while (true) {
        bool s = _stopCreateBall;  // read before the store: a stop seen now throws nothing more
        PlayBoard* gc = _gameControl.Get();
        if (!gc) co_return;
        if (gc->BallStored() <= 0) {
            EndAfter(s ? 1.0f : 0.1f);
            co_return;
        }
        if (s) {
            SetEnabledText(false);
            co_return;
        }
        ++_ballcount;
        GameObject& b = Instantiate(ball, _ballPosition);
        b.SetName(std::to_string(_ballcount));
        if (auto* bc = b.GetComponent<BallControl>())
            bc->ShootTo(_ballDirection, gc, _resource ? _resource->ExtraBallReward() : nullptr);
        // The setter also counts reward balls down, so exactly those carry the reward look.
        gc->SetBallStored(gc->BallStored() - 1);
        UpdateText();
        // Timed in fixed steps, not frames: each ball leaves on the same physics step at any
        // frame rate and play speed, so the stream (and the turn) plays out the same. The
        // schedule is the stream's own (ball k at k intervals), so the steps' rounding never adds up.
        nextThrow += double(_throwInterval);
        while (streamTime + 1e-4 < nextThrow) {
            co_await WaitForFixedUpdate{};
            streamTime += double(Time::FixedDeltaTime());
        }
    }
}

void ShooterControl::StopStreamAndReturnBall() {
    _stopCreateBall = true;
    _recalling = true;
    if (_baseControl) _baseControl->SetReturningBalls(true);
    // Recalled balls fly through bricks and items; the next accepted touch-down restores this.
    for (int layer : GameCore::PhysicsLayers::RecallPassLayers)
        Physics2D::IgnoreLayerCollision(GameCore::PhysicsLayers::Ball, layer, true);
    StartRoutine(StopStreamAndReturnBallRoutine());
}

Routine ShooterControl::StopStreamAndReturnBallRoutine() {
    GameObject* floor = Find(ObjectNames::Floor);
    BoxCollider2D* box = floor ? floor->GetComponent<BoxCollider2D>() : nullptr;
    float floorTop = floor ? floor->GetTransform().Position().y : 0.f;
    if (box) floorTop += box->GetBounds().size.y * 0.5f;
    Vec3 target(0, floorTop + BallSpriteSize * 0.5f, 0);

    for (GameObject* o : FindGameObjectsWithTag("ball")) {
        if (auto* sr = o->GetComponent<SpriteRenderer>())
            sr->SetSortingOrder(GameCore::SortingOrders::RecalledBall);
        if (auto* rb = o->GetComponent<Rigidbody2D>()) rb->SetVelocity({});
        if (auto* bc = o->GetComponent<BallControl>()) bc->ReturnToBase(target);
    }

    co_await WaitUntil{[] { return FindWithTag("ball") == nullptr; }};

    _stopCreateBall = false;
    if (_gameControl) _gameControl->DropStageRow();
    // Looked up again: no raw pointer is kept across the wait.
    if (GameObject* f = Find(ObjectNames::Floor))
        if (auto* b = f->GetComponent<BoxCollider2D>()) b->SetEnabled(true);
    EndAfter(0.1f);
}
