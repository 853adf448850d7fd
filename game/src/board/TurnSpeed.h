// TurnSpeed.h — fast-forward: the play speed of a turn in flight, as a rule on the time scale.
//
// Contract:
//   - The speed is 1, 2 or 4 game seconds per real second; it becomes the time scale while balls
//     fly. The fixed step stays 0.02 s and a frame runs more of them, so a turn played at x4 ends
//     exactly as at x1.
//   - The speed the player chose stays for the stage: the next turn flies at it from the launch
//     (its button shows at once). The aim between turns and the panels run at x1; a panel that
//     stopped time keeps it stopped. A recall and a new stage bring the choice back to x1.
//   - Homecoming: once the board is empty with no row left to enter, the balls still flying come
//     home at x4 whatever was chosen, and the button goes (there is nothing left to choose).
//   - Every call takes the time scale as it is and returns the one to set (the same when nothing
//     changes), so the rule runs without a scene.
#pragma once

class TurnSpeed {
public:
    // Seconds of a turn's flight before the speed is offered (at the stage's first choice).
    static constexpr float OfferSeconds = 3.f;
    // The speed of the balls coming home over an emptied board.
    static constexpr int HomecomingSpeed = 4;

    // The speed balls fly at: the chosen one, or HomecomingSpeed while coming home.
    int Speed() const { return _homecoming ? HomecomingSpeed : _chosen; }
    // The player's choice (1, 2 or 4), kept from turn to turn.
    int Chosen() const { return _chosen; }
    // True from StartHomecoming to the end of the turn.
    bool Homecoming() const { return _homecoming; }
    // True while balls fly, nothing holds the game, no homecoming runs, and either the turn has
    // flown OfferSeconds or a speed above x1 was chosen.
    bool Offered() const { return _offered; }
    // One press: x1 -> x2 -> x4 -> x1; nothing unless offered.
    float Step(float timeScale);
    // A recall or a new stage: the choice and the homecoming end; a running fast-forward comes
    // back to x1.
    float Reset(float timeScale);
    // The last ball is home: x1 for the aim, the choice kept for the next launch.
    float EndTurn(float timeScale);
    // The board is empty and no row is left to enter: the balls in the air come home at x4 (the
    // next Update sets it).
    void StartHomecoming() { _homecoming = true; }
    // Once a frame: `held` while a panel holds the game, `flying` while a ball is in the air,
    // `dt` the frame's game seconds.
    float Update(bool held, bool flying, float dt, float timeScale);

private:
    int _chosen = 1;
    float _flightSeconds = 0;
    bool _offered = false;
    bool _homecoming = false;
};
