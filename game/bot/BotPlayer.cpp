#include "BotPlayer.h"

#include <cmath>

#include "aim/BaseControl.h"
#include "board/GameControl.h"
#include "board/PanelControl.h"
#include "io/Application.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "report/PlayReport.h"
#include "ui/Button.h"
#include "ui/RectTransform.h"

using namespace Engine;

namespace {

constexpr int SettleFrames = 6;        // frames of a quiet board before a shot (the row scroll is 0.05 s)
constexpr int RefusedShotFrames = 30;  // a release the launcher did not take is tried again after this
constexpr int QuitDelayFrames = 30;    // the result panel is shown a moment before the run ends

Ref<BotPlayer> g_bot;

BaseControl* FindBase() {
    GameObject* floor = Find("Floor");
    return floor ? floor->GetComponent<BaseControl>() : nullptr;
}

int BallsInFlight(bool withMultiBalls = true) {
    return int(FindGameObjectsWithTag("ball").size() +
               (withMultiBalls ? FindGameObjectsWithTag("multiball").size() : 0));
}

}  // namespace

bool BotPlayer::ReadyToShoot() const {
    GameControl* gc = GameControl::instance.Get();
    BaseControl* base = FindBase();
    if (!gc || !base) return false;
    if (gc->IsGamePaused() || gc->ActivePanel() != GameControl::PanelType::None) return false;
    if (gc->BallStored() != gc->MaxBalls() || gc->BallReturned() != 0) return false;
    // The recall flag stays up until the next accepted touch-down, so it does not hold a shot: the
    // counters and the balls in flight say when the recalled balls are home.
    if (base->IsTouchDown() || base->IsAiming() || base->OneTouch()) return false;
    // Multi-balls that have flown a whole turn's length without landing do not hold the next shot.
    return BallsInFlight(_turnFrames <= RecallFrames) == 0;
}

void BotPlayer::Finish() {
    GameControl* gc = GameControl::instance.Get();
    _result.finished = true;
    _result.won = gc && gc->GameStageSuccess() && gc->GameMode() != GameControl::GameModeType::OneStream;
    if (gc)
        _result.score = gc->GameMode() == GameControl::GameModeType::OneStream ? gc->RandomRowCounter()
                                                                               : int(gc->ScoreStage());
    Log(std::string("bot: ") +
        (_result.won                                                    ? "stage won"
         : gc && gc->GameMode() == GameControl::GameModeType::OneStream ? "game over"
                                                                        : "stage lost") +
        " after " + std::to_string(_result.turns) + " turns");
    if (Options.quitAtEnd) _quitFrames = QuitDelayFrames;
}

bool BotPlayer::PressReturnBall() {
    GameObject* canvas = Find("Canvas");
    PanelControl* panel = canvas ? canvas->GetComponent<PanelControl>() : nullptr;
    Camera* camera = Camera::Main();
    if (!panel || !camera || !panel->IsReturnBallShown() || !panel->ButtonReturnBall) return false;
    auto* rect = panel->ButtonReturnBall->GetGameObject().GetComponent<UI::RectTransform>();
    if (!rect) return false;
    const auto corners = rect->ScreenCorners(camera->ToCamera2D());
    _touchAt = (corners[0] + corners[2]) * 0.5f;
    Runtime::Current().Input().InjectTouchDown(_touchAt);
    Log("bot: balls called home after " + std::to_string(_turnFrames) + " frames of one turn");
    return true;
}

void BotPlayer::Update() {
    _result.running = true;
    _result.policy = Options.policy;
    if (_quitFrames >= 0) {
        if (_quitFrames-- == 0) Io::RequestQuit();
        return;
    }
    if (_result.finished) return;
    GameControl* gc = GameControl::instance.Get();
    if (!gc) return;
    if (gc->ActivePanel() == GameControl::PanelType::Stars) {
        _step = Step::Wait;
        Finish();
        return;
    }
    Io::InputState& input = Runtime::Current().Input();
    Camera* camera = Camera::Main();
    switch (_step) {
        case Step::Wait: {
            if (!ReadyToShoot() || !camera) {
                _settleFrames = 0;
                // A turn that does not end by itself is ended by the return-ball button.
                if (BallsInFlight() > 0 && ++_turnFrames > RecallFrames && BallsInFlight(false) > 0 &&
                    PressReturnBall()) {
                    _turnFrames = 0;
                    _step = Step::RecallUp;
                }
                return;
            }
            if (++_settleFrames < SettleFrames) return;
            BotBoard board;
            if (!ReadBotBoard(board)) return;
            _lastChoice = AimPolicy(Options.policy).ChooseAim(board, Random::Shared());
            BaseControl* base = FindBase();
            // The touch goes at the launch column, half-way up the band in which an aim may begin.
            float y = 0.5f * (base->WallBottomLimitY() + base->WallTopLimitY());
            float x = camera->WorldToScreenPoint(Vec3(_lastChoice.launchX, 0, 0)).x;
            _touchAt = {x, y};
            input.InjectTouchDown(_touchAt);
            _step = Step::Drag;
            return;
        }
        case Step::Drag:
            // One degree per pixel: dragging right turns the aim right, from 90°.
            _touchAt.x += 90.f - _lastChoice.angle;
            input.InjectTouchMove(_touchAt);
            _step = Step::Release;
            return;
        case Step::Release:
            input.InjectTouchUp(_touchAt);
            _step = Step::Flying;
            _waitFrames = 0;
            _turnFrames = 0;
            return;
        case Step::RecallUp:
            input.InjectTouchUp(_touchAt);  // the release over the button is its click
            _step = Step::Wait;
            return;
        case Step::Flying:
            if (gc->BallStored() < gc->MaxBalls() || BallsInFlight() > 0) {
                ++_result.turns;
                _step = Step::Wait;
                _settleFrames = 0;
            } else if (++_waitFrames > RefusedShotFrames) {
                _step = Step::Wait;  // the touch was refused: aim again
                _settleFrames = 0;
            }
            return;
    }
}

BotPlayer& StartBot(const BotOptions& options) {
    GameObject& o = CreateObject("Bot");
    DontDestroyOnLoad(o);
    BotPlayer& bot = o.AddComponent<BotPlayer>();
    bot.Options = options;
    g_bot = &bot;
    SetPlayReportSection("bot", BotStatusJson);
    return bot;
}

BotResult BotStatus() {
    if (BotPlayer* b = g_bot.Get()) return b->Result();
    return {};
}

std::string BotStatusJson() {
    BotResult r = BotStatus();
    GameControl* gc = GameControl::instance.Get();
    const bool endless = gc && gc->GameMode() == GameControl::GameModeType::OneStream;
    const char* result = !r.finished ? "unfinished" : r.won ? "won" : endless ? "over" : "lost";
    return std::string("{\"policy\":\"") + BotPolicyName(r.policy) + "\",\"result\":\"" + result +
           "\",\"turns\":" + std::to_string(r.turns) + ",\"score\":" + std::to_string(r.score) + "}";
}

bool TakeBotOption(std::vector<std::string>& args, BotOptions& options, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        std::string value;
        bool hasValue = false;
        if (arg.rfind("--bot=", 0) == 0) {
            value = arg.substr(6);
            hasValue = true;
            arg = "--bot";
        }
        if (arg != "--bot") continue;
        size_t used = 1;
        if (!hasValue && i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) {
            value = args[i + 1];
            hasValue = true;
            used = 2;
        }
        if (hasValue) {
            auto policy = ParseBotPolicy(value);
            if (!policy) {
                error = "unknown bot policy '" + value + "' (default or random)";
                return true;
            }
            options.policy = *policy;
        }
        args.erase(args.begin() + long(i), args.begin() + long(i + used));
        return true;
    }
    return false;
}
