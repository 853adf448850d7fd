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
    enum class Step { Wait, Drag, Release, Flying, RecallUp };
    bool ReadyToShoot() const;
    void Finish();
    // Presses the return-ball button when it is shown; false when it is not.
    bool PressReturnBall();

    Step _step = Step::Wait;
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
