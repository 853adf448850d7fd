#include "BotPlayer.h"

#include <algorithm>
#include <cmath>

#include "aim/BaseControl.h"
#include "board/GameControl.h"
#include "board/PanelControl.h"
#include "io/Application.h"
#include "pieces/BrickControl.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "report/PlayReport.h"
#include "ui/Button.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

using namespace Engine;

namespace {

constexpr int SettleFrames = 6;        // frames of a quiet board before a shot (the row scroll is 0.05 s)
constexpr int RefusedShotFrames = 30;  // a release the launcher did not take is tried again after this
constexpr int QuitDelayFrames = 30;    // the result panel is shown a moment before the run ends
// Human: a person's reaction, from the board at rest to the touch (0.3 to 0.7 s), the speed of
// a drag (pixels a frame), how often a stream's line is looked at again, how many new aims a
// stream gets at most, and the share of offers taken.
constexpr int ReactionMinFrames = 18, ReactionSpreadFrames = 24;
constexpr float DragPixelsPerFrame = 12.f;
constexpr int ReaimLookFrames = 30;
constexpr int MaxReaimsPerTurn = 2;
constexpr float OfferTakenShare = 0.5f;
constexpr int IdleCheckFrames = 6;           // the balls' rows are looked at every few frames
constexpr int AdvertGiveUpFrames = 60 * 60;  // an advert that never pays is closed after a minute

Ref<BotPlayer> g_bot;

BaseControl* FindBase() {
    GameObject* floor = Find("Floor");
    return floor ? floor->GetComponent<BaseControl>() : nullptr;
}

int BallsInFlight(bool withMultiBalls = true) {
    return int(FindGameObjectsWithTag("ball").size() +
               (withMultiBalls ? FindGameObjectsWithTag("multiball").size() : 0));
}

// The game's result: the stage's points, or the rows survived in the endless game. The one source
// of the bot's score and the report's: items that reach the end line after a loss still fire and
// score, so a score taken when the result showed could trail the stage's own.
int GameScore(const GameControl& gc) {
    return gc.GameMode() == GameControl::GameModeType::OneStream ? gc.RandomRowCounter()
                                                                 : int(gc.ScoreStage());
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
    if (gc) _result.score = GameScore(*gc);
    Log(std::string("bot: ") +
        (_result.won                                                    ? "stage won"
         : gc && gc->GameMode() == GameControl::GameModeType::OneStream ? "game over"
                                                                        : "stage lost") +
        " after " + std::to_string(_result.turns) + " turns");
    if (Options.quitAtEnd) _quitFrames = QuitDelayFrames;
}

bool BotPlayer::TapObject(GameObject* object) {
    Camera* camera = Camera::Main();
    auto* rect = object && object->ActiveInHierarchy() ? object->GetComponent<UI::RectTransform>() : nullptr;
    if (!rect || !camera) return false;
    const auto corners = rect->ScreenCorners(camera->ToCamera2D());
    _touchAt = (corners[0] + corners[2]) * 0.5f;
    Runtime::Current().Input().InjectTouchDown(_touchAt);
    _step = Step::TapUp;
    return true;
}

void BotPlayer::TouchDownForShot() {
    Camera* camera = Camera::Main();
    BaseControl* base = FindBase();
    if (!camera || !base) return;
    // The touch goes at the launch column, half-way up the band in which an aim may begin.
    float y = 0.5f * (base->WallBottomLimitY() + base->WallTopLimitY());
    float x = camera->WorldToScreenPoint(Vec3(_lastChoice.launchX, 0, 0)).x;
    // A finger or a mouse lands on a whole pixel, and drags by whole pixels.
    if (Human()) x = std::round(x), y = std::round(y);
    _touchAt = {x, y};
    Runtime::Current().Input().InjectTouchDown(_touchAt);
    _dragLeft = 90.f - _lastChoice.angle;
    _step = Step::Drag;
}

bool BotPlayer::BallsAboveEmptyRows() const {
    GameControl* gc = GameControl::instance.Get();
    if (!gc) return false;
    const Vec3 cam = gc->WpMainCamera();
    const float h = gc->BrickSize().y;
    auto slotOf = [&](float y) { return int(std::floor((y - cam.y - gc->FloorPosition()) / h)); };
    bool filled[BotBoard::Slots + 2] = {};
    for (const auto& ref : gc->ListScrollBrick()) {
        BrickControl* b = ref.Get();
        if (!b || b->GetGameObject().IsDestroyQueued()) continue;
        const int slot = slotOf(b->GetTransform().Position().y);
        if (slot >= 0 && slot < BotBoard::Slots) filled[slot + 1] = true;
    }
    auto nearBricks = [&](int slot) {
        for (int s = slot - 1; s <= slot + 1; ++s)
            if (s >= 0 && s < BotBoard::Slots && filled[s + 1]) return true;
        return false;
    };
    int balls = 0;
    for (const char* tag : {"ball", "multiball"})
        for (GameObject* o : FindGameObjectsWithTag(tag)) {
            ++balls;
            if (nearBricks(slotOf(o->GetTransform().Position().y))) return false;
        }
    return balls > 0;
}

bool BotPlayer::HumanAtTurnStart() {
    GameControl* gc = GameControl::instance.Get();
    if (!gc->IsRewardOfferShown() || _offerTurn == _result.turns) return false;
    _offerTurn = _result.turns;
    ++_result.offersSeen;
    if (Random::Shared().Value() >= OfferTakenShare || !gc->ButtonReward) return false;
    if (!TapObject(&gc->ButtonReward->GetGameObject())) return false;
    ++_result.rewardsTaken;
    _advertFrames = 0;
    Log("bot: the extra-balls offer taken");
    return true;
}

bool BotPlayer::HumanWhileWaiting() {
    GameControl* gc = GameControl::instance.Get();
    if (gc->ActivePanel() == GameControl::PanelType::RewardedAd) {
        // The advert: watched until its countdown gives way to the reward, then closed.
        GameObject* advert = Find("AdRewarded");
        if (!advert || !advert->ActiveInHierarchy()) return true;
        GameObject* countdown = Find("AdRewardCountdown");
        auto* label = countdown ? countdown->GetComponent<UI::Text>() : nullptr;
        const std::string text = label ? label->GetText() : std::string();
        const bool counting =
            std::any_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
        if ((counting && ++_advertFrames < AdvertGiveUpFrames) || !TapObject(Find("AdClose"))) return true;
        return true;
    }
    if (gc->IsGamePaused() || gc->ActivePanel() != GameControl::PanelType::None) return false;
    if (BallsInFlight() == 0) return false;
    // MultiStream: while the stream is thrown, a stream whose line has gone is aimed again when a
    // better one shows.
    if (gc->GameMode() == GameControl::GameModeType::MultiStream && gc->BallStored() > 0 &&
        _reaimsThisTurn < MaxReaimsPerTurn && --_reaimCheck <= 0) {
        _reaimCheck = ReaimLookFrames;
        BotBoard board;
        if (ReadBotBoard(board)) {
            AimPolicy policy(Options.policy);
            const float now = policy.ScoreShot(board, _lastChoice.launchX, _lastChoice.angle);
            if (now < 0.5f * _shotValue) {
                AimChoice better = policy.ChooseAim(board, Random::Shared());
                if (better.score > now + 1.f) {
                    _lastChoice = better;
                    _shotValue = better.score;
                    ++_reaimsThisTurn;
                    ++_result.reaims;
                    _reaiming = true;
                    TouchDownForShot();
                    return true;
                }
            }
        }
    }
    // Balls that bounce where no brick is deal nothing: a person calls them home after a while.
    if (gc->BallStored() == 0 && BallsInFlight(false) > 0 && _turnFrames % IdleCheckFrames == 0) {
        _idleBallFrames = BallsAboveEmptyRows() ? _idleBallFrames + IdleCheckFrames : 0;
        if (_idleBallFrames > HumanRecallFrames && PressReturnBall()) {
            _idleBallFrames = 0;
            ++_result.recalls;
            _step = Step::RecallUp;
            return true;
        }
    }
    return false;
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
                if (Human() && HumanWhileWaiting()) return;
                // A turn that does not end by itself is ended by the return-ball button.
                if (BallsInFlight() > 0 && ++_turnFrames > RecallFrames && BallsInFlight(false) > 0 &&
                    PressReturnBall()) {
                    _turnFrames = 0;
                    ++_result.recalls;
                    _step = Step::RecallUp;
                }
                return;
            }
            if (++_settleFrames < SettleFrames) return;
            BotBoard board;
            if (!ReadBotBoard(board)) return;
            if (Human() && HumanAtTurnStart()) return;
            _lastChoice = AimPolicy(Options.policy).ChooseAim(board, Random::Shared());
            _shotValue = _lastChoice.score;
            if (Human()) {
                _reactFrames = ReactionMinFrames + Random::Shared().Range(0, ReactionSpreadFrames + 1);
                _step = Step::React;
                return;
            }
            TouchDownForShot();
            return;
        }
        case Step::React:
            if (!ReadyToShoot()) {
                _step = Step::Wait;
                _settleFrames = 0;
            } else if (--_reactFrames <= 0) {
                TouchDownForShot();
            }
            return;
        case Step::Drag:
            // One degree per pixel: dragging right turns the aim right, from 90°. A person's drag
            // takes a few frames.
            if (Human()) {
                const float step = std::clamp(_dragLeft, -DragPixelsPerFrame, DragPixelsPerFrame);
                _dragLeft -= step;
                _touchAt.x += step;
                if (step != 0) input.InjectTouchMove(_touchAt);
                if (_dragLeft != 0) return;
            } else {
                _touchAt.x += _dragLeft;
                input.InjectTouchMove(_touchAt);
            }
            _step = Step::Release;
            return;
        case Step::Release:
            input.InjectTouchUp(_touchAt);
            _step = Step::Flying;
            _waitFrames = 0;
            if (_reaiming) return;
            _turnFrames = 0;
            _reaimsThisTurn = 0;
            _reaimCheck = ReaimLookFrames;
            _idleBallFrames = 0;
            return;
        case Step::TapUp:
            input.InjectTouchUp(_touchAt);
            _step = Step::Wait;
            _settleFrames = 0;
            return;
        case Step::RecallUp:
            input.InjectTouchUp(_touchAt);  // the release over the button is its click
            _step = Step::Wait;
            return;
        case Step::Flying:
            if (_reaiming) {
                // A new aim of the same stream: the same turn.
                _reaiming = false;
                _step = Step::Wait;
            } else if (gc->BallStored() < gc->MaxBalls() || BallsInFlight() > 0) {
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
    BotPlayer* b = g_bot.Get();
    if (!b) return {};
    BotResult r = b->Result();
    // While the play scene stands, its score is the one the report line carries beside this.
    if (GameControl* gc = GameControl::instance.Get(); gc && r.finished) r.score = GameScore(*gc);
    return r;
}

std::string BotStatusJson() {
    BotResult r = BotStatus();
    GameControl* gc = GameControl::instance.Get();
    const bool endless = gc && gc->GameMode() == GameControl::GameModeType::OneStream;
    const char* result = !r.finished ? "unfinished" : r.won ? "won" : endless ? "over" : "lost";
    return std::string("{\"policy\":\"") + BotPolicyName(r.policy) + "\",\"result\":\"" + result +
           "\",\"turns\":" + std::to_string(r.turns) + ",\"score\":" + std::to_string(r.score) +
           ",\"offers\":" + std::to_string(r.offersSeen) + ",\"rewards\":" + std::to_string(r.rewardsTaken) +
           ",\"reaims\":" + std::to_string(r.reaims) + ",\"recalls\":" + std::to_string(r.recalls) + "}";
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
                error = "unknown bot policy '" + value + "' (default, human or random)";
                return true;
            }
            options.policy = *policy;
        }
        args.erase(args.begin() + long(i), args.begin() + long(i + used));
        return true;
    }
    return false;
}
