// bv_physics_bench — cost of one fixed physics step (0.02 s) with many balls in flight, on the
// fast swept path and on plain Box2D in the same process, plus ray casts and overlap queries.
//
// The board: side walls and a ceiling (layer 8), a trigger floor above a solid bottom (layer 8),
// 12 x 15 = 180 square bricks of 0.46875 (layer 10) above an open band where 20 trigger items
// (layer 13, circles) float. Balls: radius 0.09, layer 9, 8 to 10 units/s, (9, 9) switched off.
// Goal: 999 balls in flight cost at most 1.0 ms per step (median) on the swept path.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "physics/PhysicsWorld.h"

namespace {

using namespace Engine;
using namespace Engine::Physics;

constexpr float Dt = 0.02f;
constexpr float Cell = 0.46875f;
constexpr float HalfWidth = 2.8125f;
constexpr float BandBottom = -3.5625f;  // top of the floor
constexpr float BandTop = -1.0f;        // bottom of the lowest brick row
constexpr float BallRadius = 0.09f;

// One box or circle of the board, shared by the World and the raw Box2D builds.
struct Piece {
    Vec2 center;
    Vec2 size;  // box full size; size.x is the radius of a circle when circle is set
    int layer;
    bool trigger;
    bool circle;
};

std::vector<Piece> BoardPieces() {
    std::vector<Piece> p;
    float top = BandTop + 15 * Cell;
    p.push_back({{-HalfWidth - 0.25f, 0.5f * (top - 5)}, {0.5f, top + 6}, 8, false, false});
    p.push_back({{HalfWidth + 0.25f, 0.5f * (top - 5)}, {0.5f, top + 6}, 8, false, false});
    p.push_back({{0, top + 0.25f}, {2 * HalfWidth + 1, 0.5f}, 8, false, false});
    p.push_back({{0, -5.25f}, {2 * HalfWidth + 1, 0.5f}, 8, false, false});                        // bottom
    p.push_back({{0, 0.5f * (BandBottom - 5)}, {2 * HalfWidth, BandBottom + 5}, 8, true, false});  // floor
    for (int r = 0; r < 15; ++r) {
        for (int c = 0; c < 12; ++c) {
            p.push_back({{-HalfWidth + (float(c) + 0.5f) * Cell, BandTop + (float(r) + 0.5f) * Cell},
                         {Cell, Cell},
                         10,
                         false,
                         false});
        }
    }
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> x(-2.5f, 2.5f), y(BandBottom + 0.5f, BandTop - 0.3f);
    for (int i = 0; i < 20; ++i) p.push_back({{x(rng), y(rng)}, {0.15f, 0}, 13, true, true});
    return p;
}

struct BallStart {
    Vec2 position, velocity;
};

std::vector<BallStart> Balls(int n) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> x(-2.6f, 2.6f), y(BandBottom - 1.0f, BandTop - 0.2f);
    std::uniform_real_distribution<float> angle(0, 6.2831853f), speed(8, 10);
    std::vector<BallStart> out;
    for (int i = 0; i < n; ++i) {
        float a = angle(rng), s = speed(rng);
        out.push_back({{x(rng), y(rng)}, {s * std::cos(a), s * std::sin(a)}});
    }
    return out;
}

std::unique_ptr<World> MakeWorld(int balls, bool fastPath) {
    auto w = std::make_unique<World>();
    w->SetFastPath(fastPath);
    w->SetLayerCollision(9, 9, false);
    for (const Piece& p : BoardPieces()) {
        BodyDef def;
        def.position = p.center;
        def.layer = p.layer;
        BodyId id = w->CreateBody(def);
        ShapeDef s;
        s.kind = p.circle ? ShapeKind::Circle : ShapeKind::Box;
        s.size = p.size;
        s.radius = p.size.x;
        s.isTrigger = p.trigger;
        w->AddShape(id, s);
    }
    for (const BallStart& b : Balls(balls)) {
        BodyDef def;
        def.type = BodyType::Dynamic;
        def.position = b.position;
        def.velocity = b.velocity;
        def.layer = 9;
        BodyId id = w->CreateBody(def);
        ShapeDef s;
        s.kind = ShapeKind::Circle;
        s.radius = BallRadius;
        w->AddShape(id, s);
    }
    for (int i = 0; i < 25; ++i) w->Step(Dt);  // spread out and settle the pair lists
    return w;
}

void StepWorld(benchmark::State& state, bool fastPath) {
    auto world = MakeWorld(int(state.range(0)), fastPath);
    size_t events = 0;
    for (auto _ : state) {
        world->Step(Dt);
        events += world->Events().size();
        benchmark::DoNotOptimize(world->Events().data());
    }
    state.counters["events/step"] = benchmark::Counter(double(events) / double(state.iterations()));
    state.counters["swept"] = world->Stats().sweptBodies;
}

// The game's path: balls on the swept fast path.
void BM_StepSweptBalls(benchmark::State& state) {
    StepWorld(state, true);
}
BENCHMARK(BM_StepSweptBalls)
    ->Arg(100)
    ->Arg(300)
    ->Arg(999)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The same World with every ball handed to Box2D: the baseline the fast path replaces.
void BM_StepBox2DBalls(benchmark::State& state) {
    StepWorld(state, false);
}
BENCHMARK(BM_StepBox2DBalls)
    ->Arg(100)
    ->Arg(300)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_StepBox2DBalls)->Arg(999)->Unit(benchmark::kMillisecond)->Iterations(30);

// Raw Box2D without our layer, event or query layers: balls kept apart by category bits.
void BM_StepRawBox2D(benchmark::State& state) {
    b2World world(b2Vec2(0, 0));
    world.SetAllowSleeping(false);
    for (const Piece& p : BoardPieces()) {
        b2BodyDef bd;
        bd.position.Set(p.center.x, p.center.y);
        b2Body* body = world.CreateBody(&bd);
        b2PolygonShape box;
        b2CircleShape circle;
        b2FixtureDef fd;
        if (p.circle) {
            circle.m_radius = p.size.x;
            fd.shape = &circle;
        } else {
            box.SetAsBox(0.5f * p.size.x, 0.5f * p.size.y);
            fd.shape = &box;
        }
        fd.isSensor = p.trigger;
        fd.filter.categoryBits = 0x0001;
        body->CreateFixture(&fd);
    }
    for (const BallStart& b : Balls(int(state.range(0)))) {
        b2BodyDef bd;
        bd.type = b2_dynamicBody;
        bd.position.Set(b.position.x, b.position.y);
        bd.linearVelocity.Set(b.velocity.x, b.velocity.y);
        b2Body* body = world.CreateBody(&bd);
        b2CircleShape circle;
        circle.m_radius = BallRadius;
        b2FixtureDef fd;
        fd.shape = &circle;
        fd.density = 1;
        fd.friction = 0;
        fd.restitution = 1;
        fd.filter.categoryBits = 0x0002;
        fd.filter.maskBits = 0x0001;  // balls never collide with balls
        body->CreateFixture(&fd);
    }
    for (int i = 0; i < 25; ++i) world.Step(Dt, 8, 3);
    for (auto _ : state) world.Step(Dt, 8, 3);
}
BENCHMARK(BM_StepRawBox2D)
    ->Arg(300)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// The aim preview's ray (layers 8 and 10) across the full board with 999 balls in flight.
void BM_RayCastPreview(benchmark::State& state) {
    auto world = MakeWorld(999, true);
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> angle(0.06f, 3.08f);
    std::vector<Vec2> dirs;
    for (int i = 0; i < 256; ++i) {
        float a = angle(rng);
        dirs.push_back({std::cos(a), std::sin(a)});
    }
    size_t i = 0, hits = 0;
    for (auto _ : state) {
        auto hit = world->RayCast({0, BandBottom + 0.1f}, dirs[i++ & 255], 100, (1u << 8) | (1u << 10));
        hits += hit.has_value();
        benchmark::DoNotOptimize(hit);
    }
    state.counters["hit rate"] = double(hits) / double(state.iterations());
}
BENCHMARK(BM_RayCastPreview)->Unit(benchmark::kMicrosecond);

// A line sensor's ray (brick layer only) along the board, and a ray that also tests the balls.
void BM_RayCastSensorAndBalls(benchmark::State& state) {
    auto world = MakeWorld(999, true);
    uint32_t mask = state.range(0) ? (1u << 9) | (1u << 10) : (1u << 10);
    for (auto _ : state) {
        auto hit = world->RayCast({-HalfWidth, BandTop + 0.5f * Cell}, {1, 0}, 10, mask);
        auto low = world->RayCast({-HalfWidth, -2.5f}, {1, 0}, 10, mask);
        benchmark::DoNotOptimize(hit);
        benchmark::DoNotOptimize(low);
    }
}
BENCHMARK(BM_RayCastSensorAndBalls)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// An explosion-sized overlap query on the bricks.
void BM_OverlapCircle(benchmark::State& state) {
    auto world = MakeWorld(999, true);
    for (auto _ : state) {
        auto found = world->OverlapCircle({0, BandTop + 3 * Cell}, 0.7f, 1u << 10);
        benchmark::DoNotOptimize(found.data());
    }
}
BENCHMARK(BM_OverlapCircle)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
