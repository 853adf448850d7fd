#include "AimPolicy.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "core/Engine.h"
#include "platform/Random.h"

using namespace Engine;

namespace {

constexpr float RayDistance = 100.f;  // as far as the preview's rays reach
constexpr float DegToRad = 0.017453292f;

// Value of an item the path crosses, by stage item id (see the item tile set): extra balls are
// the long-term win, the rest clear bricks now.
float ItemValue(int id) {
    if (id >= 1 && id <= 4) return 2.0f + 0.4f * float(id);  // extra balls x1..x4
    if (id == 17) return 4.0f;                               // extra balls x5
    if (id >= 5 && id <= 9) return 1.2f;                     // power ball
    if (id == 10) return 1.5f;                               // fireball
    if (id == 11) return 1.5f;                               // blow-up
    if (id == 12) return 0.8f;                               // floor bounce
    if (id == 13) return 1.5f;                               // multi-balls
    if (id >= 14 && id <= 16) return 1.3f;                   // lasers
    return 0.5f;
}

float DistanceToSegment(Vec2 p, Vec2 a, Vec2 b) {
    Vec2 ab = b - a;
    float len2 = ab.x * ab.x + ab.y * ab.y;
    float t = len2 > 0 ? std::clamp(((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / len2, 0.f, 1.f) : 0.f;
    Vec2 q = a + ab * t;
    return (p - q).Magnitude();
}

}  // namespace

std::optional<BotPolicy> ParseBotPolicy(std::string_view name) {
    if (name == "default") return BotPolicy::Default;
    if (name == "random") return BotPolicy::Random;
    if (name == "human") return BotPolicy::Human;
    return std::nullopt;
}

const char* BotPolicyName(BotPolicy policy) {
    switch (policy) {
        case BotPolicy::Random:
            return "random";
        case BotPolicy::Human:
            return "human";
        case BotPolicy::Default:
            break;
    }
    return "default";
}

float AimPolicy::BrickValue(const BotBoard& board, const BotBoard::Brick& brick) const {
    // Low bricks first: a brick's worth grows as it nears the end line (slot 0).
    float low = 1.f + 3.f * std::max(0.f, 1.f - float(brick.slot) / 14.f);
    // A column whose lowest brick is close to the end line is the one that loses the stage.
    float danger = 0;
    if (brick.column >= 0 && brick.column < board.columns) {
        int lowest = board.lowestSlot[brick.column];
        if (lowest <= 4) danger = 2.5f * float(5 - lowest);
    }
    float nearlyBroken = 1.f / float(brick.hits);
    return low + danger + nearlyBroken;
}

float AimPolicy::ScoreShot(const BotBoard& board, float launchX, float angle) const {
    // The board stands still while a shot is chosen: one synchronised cast brings the physics
    // world up to date, then the world is asked directly (the same casts, without a resync each).
    Physics2D::Raycast(Vec2(launchX, board.launchY), Vec2(0, 1), 0.001f, PreviewMask);
    return ScoreShotOnSyncedWorld(board, launchX, angle);
}

float AimPolicy::ScoreShotOnSyncedWorld(const BotBoard& board, float launchX, float angle) const {
    Physics::World& world = Runtime::Current().PhysicsWorld();
    const bool triggers = Physics2D::QueriesHitTriggers();
    const Vec2 start(launchX, board.launchY);
    // The aim point the preview uses: 200 units along the angle from the world origin.
    const float theta = angle * DegToRad;
    const Vec2 d = (Vec2(200.f * std::cos(theta), 200.f * std::sin(theta)) - start).Normalized();
    auto first = world.RayCast(start, d, RayDistance, uint32_t(PreviewMask), triggers);
    if (!first) return 0;
    // What a ray met: the brick whose cell lies just behind the surface point.
    auto brickAt = [&](const Physics::RayHit& hit) { return board.BrickIn(hit.point - hit.normal * 0.01f); };

    float score = 0;
    const BotBoard::Brick* b1 = brickAt(*first);
    if (b1) score += BrickValue(board, *b1);

    Vec2 u = (first->point - start).Normalized();
    Vec2 n = first->normal;
    Vec2 r = u - n * (2.f * (u.x * n.x + u.y * n.y));
    auto second = world.RayCast(first->point + r * 0.0001f, r, RayDistance, uint32_t(PreviewMask), triggers);
    Vec2 end2 = second ? second->point : first->point + r * 3.f;
    if (second)
        if (const BotBoard::Brick* b2 = brickAt(*second)) score += 0.6f * BrickValue(board, *b2);
    // A shot that climbs over the bricks off a wall keeps bouncing up there: worth a little.
    if (!b1 && r.y > 0.3f) score += 0.5f;

    const float reach = 0.55f * board.brickSize.x;
    for (const auto& item : board.items) {
        if (DistanceToSegment(item.position, start, first->point) < reach)
            score += ItemValue(item.id);
        else if (DistanceToSegment(item.position, first->point, end2) < reach)
            score += 0.6f * ItemValue(item.id);
    }
    return score;
}

float AimPolicy::AngleTowards(const BotBoard& board, float launchX, Vec2 target) {
    // The preview aims at the point 200 units along the angle from the world origin: the angle
    // whose point lies on the ray from the launch point through the target.
    const Vec2 start(launchX, board.launchY);
    Vec2 u = (target - start).Normalized();
    if (u.x == 0 && u.y == 0) return 90.f;
    const float b = start.x * u.x + start.y * u.y;
    const float c = start.x * start.x + start.y * start.y - 200.f * 200.f;
    const float t = -b + std::sqrt(std::max(0.f, b * b - c));
    const Vec2 p = start + u * t;
    return std::clamp(std::atan2(p.y, p.x) / DegToRad, MinAngle, MaxAngle);
}

AimChoice AimPolicy::ChooseHumanAim(const BotBoard& board, Random& random) const {
    Random noise(random.NextUInt());
    const float minX = board.launchMinX + 0.05f, maxX = board.launchMaxX - 0.05f;
    const float standX = std::clamp(board.launcherX, minX, maxX);
    // What catches the eye: the front of the bricks (the lowest one of each column), the items,
    // and the empty columns that lead above everything.
    std::vector<Vec2> targets;
    std::vector<const BotBoard::Brick*> fronts;
    for (int c = 0; c < board.columns; ++c) {
        const int slot = board.lowestSlot[c];
        if (slot < 0 || slot >= BotBoard::Slots) continue;
        if (const int i = board.brickIndex[slot][c]; i >= 0) fronts.push_back(&board.bricks[size_t(i)]);
    }
    // Lowest first; equals in a seeded order, so that a row of equals does not always give the left one.
    std::vector<std::pair<float, const BotBoard::Brick*>> byHeight;
    for (const auto* b : fronts) byHeight.emplace_back(float(b->slot) + 0.9f * noise.Value(), b);
    std::sort(byHeight.begin(), byHeight.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < byHeight.size() && i < size_t(LowTargets); ++i)
        targets.push_back(byHeight[i].second->position);
    std::vector<std::pair<float, Vec2>> items;
    for (const auto& item : board.items)
        items.emplace_back(float(item.slot) - ItemValue(item.id) + noise.Value(), item.position);
    std::sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < items.size() && i < size_t(ItemTargets); ++i) targets.push_back(items[i].second);
    std::vector<int> gaps;
    for (int c = 0; c < board.columns; ++c)
        if (board.lowestSlot[c] >= BotBoard::Slots) gaps.push_back(c);
    for (int k = 0; k < GapTargets && !gaps.empty(); ++k) {
        const size_t at = size_t(noise.Range(0, int(gaps.size())));
        const int c = gaps[at];
        gaps.erase(gaps.begin() + long(at));
        targets.push_back(board.cellOrigin +
                          Vec2((float(c) + 0.5f) * board.brickSize.x, 14.5f * board.brickSize.y));
    }

    AimChoice best;
    best.score = -1;
    Physics2D::Raycast(Vec2(0, board.launchY), Vec2(0, 1), 0.001f,
                       PreviewMask);  // brings the world up to date
    auto consider = [&](float x, Vec2 target) {
        const float angle = AngleTowards(board, x, target);
        // Judged by the preview's line, and a little by whim.
        const float s = ScoreShotOnSyncedWorld(board, x, angle) * (0.85f + 0.3f * noise.Value());
        if (s > best.score) best = {x, angle, s, angle};
    };
    for (const Vec2& target : targets) {
        consider(standX, target);
        // Under the target, a little to one side: a steep shot.
        const float side = (noise.Value() < 0.5f ? -1.f : 1.f) * noise.Range(0.2f, 0.9f) * board.brickSize.x;
        consider(std::clamp(target.x + side, minX, maxX), target);
    }
    if (best.score < 0) best = {standX, 90.f, 0.f, 90.f};
    // The hand: a Gaussian error on the aim, then whole pixels of drag (one degree each).
    const float u1 = std::max(1e-6f, 1.f - noise.Value()), u2 = noise.Value();
    const float error = AimErrorDegrees * std::sqrt(-2.f * std::log(u1)) * std::cos(6.2831853f * u2);
    best.angle = std::clamp(std::round(best.intended + error), MinAngle, MaxAngle);
    return best;
}

AimChoice AimPolicy::ChooseAim(const BotBoard& board, Random& random) const {
    if (_policy == BotPolicy::Human) return ChooseHumanAim(board, random);
    AimChoice best;
    const float minX = board.launchMinX + 0.05f, maxX = board.launchMaxX - 0.05f;
    if (_policy == BotPolicy::Random) {
        best.launchX = random.Range(minX, maxX);
        best.angle = random.Range(MinAngle, MaxAngle);
        return best;
    }
    // One draw from the shared source seeds this turn's noise, so the game's own draws stay few.
    Random noise(random.NextUInt());
    constexpr int Stands = 7;
    constexpr float CoarseStep = 2.f;
    best.score = -1;
    Physics2D::Raycast(Vec2(0, board.launchY), Vec2(0, 1), 0.001f,
                       PreviewMask);  // brings the world up to date
    auto consider = [&](float x, float angle) {
        float s = ScoreShotOnSyncedWorld(board, x, angle) + 0.35f * noise.Value();
        if (s > best.score) best = {x, angle, s};
    };
    for (int i = 0; i < Stands; ++i) {
        float x = minX + (maxX - minX) * float(i) / float(Stands - 1);
        for (float a = MinAngle; a <= MaxAngle; a += CoarseStep) consider(x, a);
    }
    consider(std::clamp(board.launcherX, minX, maxX), 90.f);
    // Refine around the best coarse shot, in finer steps of angle and standing place.
    const AimChoice coarse = best;
    for (float dx = -0.3f; dx <= 0.31f; dx += 0.15f)
        for (float da = -1.75f; da <= 1.76f; da += 0.25f)
            consider(std::clamp(coarse.launchX + dx, minX, maxX),
                     std::clamp(coarse.angle + da, MinAngle, MaxAngle));
    return best;
}
