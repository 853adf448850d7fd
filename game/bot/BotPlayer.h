// BotPlayer.h — a player that lives outside the game's rules: each turn it reads the board,
// chooses a shot with its AimPolicy and plays it as a touch — down at the launch column, a drag
// that turns the aim, a release — injected into the engine's input state, the path a mouse takes.
//
// Contract:
//   - StartBot() puts the bot on an object that survives scene loads; call it once the host's
//     Runtime exists and before the first scene loads, so that the bot is older than every object
//     of the play scene and its touches reach the aiming base in the frame they are injected.
//   - The bot shoots once per turn, when every ball is back, the board has settled and no panel
//     holds the scene. A turn counts when the launcher takes the shot (a refused touch is retried).
//   - A turn whose balls are still in flight after RecallFrames is ended the way a player would:
//     a tap on the return-ball button (a ball can settle into a loop between walls and bricks);
//     multi-balls still up after that long no longer hold the next shot.
//   - Policy Human plays like a person (docs/bot.md): a reaction time before each touch, drags of
//     whole pixels spread over a few frames, the rewarded extra-balls offer taken about half the
//     times it is shown (the advert watched to its reward, then closed), in MultiStream a new
//     aim while the stream is thrown when its line has gone and a better one shows, and a recall
//     when the only balls left have bounced above empty rows for HumanRecallFrames.
//   - When the stage ends (won or lost) or the endless game is over, the bot stops; with
//     quitAtEnd it asks the host to end the run a moment later.
//   - BotStatus() is the bot's result so far; BotStatusJson() the same as a JSON object for the
//     play report. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "AimPolicy.h"
#include "core/Engine.h"

// Frames a headless bot game may last at most (over three hours of play at 60 frames a second).
inline constexpr uint64_t BotMaxFrames = 720'000;
// Frames of one turn (30 s of play) after which the bot calls its balls home.
inline constexpr int RecallFrames = 1800;
// Human: frames (10 s) the balls left may bounce where no brick is before the player recalls them.
inline constexpr int HumanRecallFrames = 600;

struct BotOptions {
    BotPolicy policy = BotPolicy::Default;
    bool quitAtEnd = true;  // request the end of the run once the game is over
};

struct BotResult {
    bool running = false;   // a bot was started
    bool finished = false;  // the stage or the endless game ended
    bool won = false;       // the stage was won (never for the endless game)
    int turns = 0;          // shots taken, one per turn
    int score = 0;          // the stage's points, or the rows survived in the endless game
    int offersSeen = 0;     // Human: reward offers shown at a turn's start
    int rewardsTaken = 0;   // Human: offers accepted
    int reaims = 0;         // Human: new aims while a stream was thrown
    int recalls = 0;        // return-ball taps
    BotPolicy policy = BotPolicy::Default;
};

class BotPlayer : public Engine::Component {
public:
    BotOptions Options;

    const BotResult& Result() const { return _result; }
    // The last shot chosen (for tests and the log).
    const AimChoice& LastChoice() const { return _lastChoice; }

protected:
    void Update() override;

private:
    enum class Step { Wait, React, Drag, Release, Flying, RecallUp, TapUp };
    bool Human() const { return Options.policy == BotPolicy::Human; }
    bool ReadyToShoot() const;
    void Finish();
    // Presses the return-ball button when it is shown; false when it is not.
    bool PressReturnBall();
    // Puts a touch down at the chosen shot's launch column (whole pixels for the human).
    void TouchDownForShot();
    // Human: the offer, the advert's close, the re-aim and the early recall; true when it acted.
    bool HumanWhileWaiting();
    bool HumanAtTurnStart();
    // Touch-down and release on the centre of a UI object (by its RectTransform); false when absent.
    bool TapObject(Engine::GameObject* object);
    // Human: true when every ball in flight sits in a row with no brick in or beside it.
    bool BallsAboveEmptyRows() const;

    Step _step = Step::Wait;
    int _reactFrames = 0;     // Human: frames left before the touch
    float _dragLeft = 0;      // Human: pixels of drag still to make
    int _offerTurn = -1;      // Human: the turn whose offer was decided
    int _idleBallFrames = 0;  // Human: frames the balls left have spent above empty rows
    int _reaimCheck = 0;      // Human: frames to the next look for a better line mid-stream
    int _reaimsThisTurn = 0;
    float _shotValue = 0;    // Human: the value of the line the stream follows
    int _advertFrames = 0;   // Human: frames the rewarded advert has been on screen
    bool _reaiming = false;  // Human: the touch under way re-aims the stream of this turn
    int _settleFrames = 0;
    int _waitFrames = 0;
    int _turnFrames = 0;  // frames since the last shot was taken
    int _quitFrames = -1;
    Engine::Vec2 _touchAt;
    AimChoice _lastChoice;
    BotResult _result;
};

// Creates the bot's object (kept across scene loads) and returns its component.
BotPlayer& StartBot(const BotOptions& options);
// The running bot's result (running == false when no bot was started).
BotResult BotStatus();
// BotStatus() as a JSON object: {"policy":..,"result":"won"|"lost"|"over"|"unfinished","turns":..}.
std::string BotStatusJson();

// Takes "--bot [POLICY]" (or "--bot=POLICY") out of a program's arguments. Returns true when it
// was there; a word after it that is not a policy name sets `error` (the program has no other
// words than options).
bool TakeBotOption(std::vector<std::string>& args, BotOptions& options, std::string& error);
