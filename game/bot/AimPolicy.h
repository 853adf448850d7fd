// AimPolicy.h — the bot's choice of a shot: where to touch (the launch x) and the aim angle.
//
// Contract:
//   - ChooseAim() scores candidate shots on the board read by ReadBotBoard(), with the same ray
//     casts the aim preview draws (a ray from the launch point, one reflection, against the walls
//     and bricks), and returns the best. It reads the physics world (bringing it up to date with
//     the scene once per call) and draws from `random` only.
//   - Policy Default: launch x from a few standing places, angles across 3°..177°; a shot is worth
//     what its first hit and its reflection reach: low bricks first, bricks in columns close to the
//     end line more, bricks nearly broken a little more, items along the path valued by kind; a
//     small seeded noise breaks ties so that seeds give different games.
//   - Policy Human: what a person does with a mouse or a finger. A few candidate shots from what
//     is visible — the lowest bricks, the items, the gaps that lead above the bricks — each from
//     where the launcher stands and from under its target; the preview's line judges them (the
//     value above), then the hand adds its error: a Gaussian aim error (AimErrorDegrees) and
//     whole pixels of drag (whole degrees) and of touch (the player quantises the launch x).
//   - Policy Random: a uniform launch x and angle (soak tests).
//   - The same board, physics world and random state give the same choice.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "BotBoard.h"

namespace Engine {
class Random;
}

enum class BotPolicy { Default, Random, Human };

// "default", "random" or "human" → the policy; nothing for any other name.
std::optional<BotPolicy> ParseBotPolicy(std::string_view name);
const char* BotPolicyName(BotPolicy policy);

struct AimChoice {
    float launchX = 0;    // world x of the launch point (inside the launch limits)
    float angle = 90;     // degrees, 90 = straight up, within 3..177
    float score = 0;      // the policy's value of the shot (0 for Random)
    float intended = 90;  // Human: the angle aimed for, before the hand's error
};

class AimPolicy {
public:
    static constexpr float MinAngle = 3.f, MaxAngle = 177.f;
    // The layers the aim preview's rays see: walls (8) and bricks (10).
    static constexpr int PreviewMask = (1 << 8) | (1 << 10);
    // Human: the spread of a person's aim (one standard deviation, degrees), and how many
    // targets of each kind they look at.
    static constexpr float AimErrorDegrees = 1.5f;
    static constexpr int LowTargets = 3, ItemTargets = 2, GapTargets = 2;

    explicit AimPolicy(BotPolicy policy) : _policy(policy) {}
    BotPolicy Policy() const { return _policy; }

    AimChoice ChooseAim(const BotBoard& board, Engine::Random& random) const;
    // The value of one shot on the board (no noise); for tests and the benchmark.
    float ScoreShot(const BotBoard& board, float launchX, float angle) const;

    // The aim angle (degrees) whose preview line from `launchX` points at `target`.
    static float AngleTowards(const BotBoard& board, float launchX, Engine::Vec2 target);

private:
    AimChoice ChooseHumanAim(const BotBoard& board, Engine::Random& random) const;
    float ScoreShotOnSyncedWorld(const BotBoard& board, float launchX, float angle) const;
    float BrickValue(const BotBoard& board, const BotBoard::Brick& brick) const;
    BotPolicy _policy;
};
