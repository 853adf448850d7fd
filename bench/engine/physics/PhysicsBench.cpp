// bv_physics_bench — cost of one fixed physics step (0.02 s) with many balls in flight, on the
// fast swept path and on plain Box2D in the same process, plus ray casts and overlap queries.
//
// The board: side walls and a ceiling (layer 8), a trigger floor above a solid bottom (layer 8),
// 12 x 15 = 180 square bricks of 0.46875 (layer 10) above an open band where 20 trigger items
// (layer 13, circles) float. Balls: radius 0.09, layer 9, 8 to 10 units/s, (9, 9) switched off.
// With the board's grid (cells of one brick from 6 rows below the bricks, the band's items on
// cells too, walls and floor as planes) the balls look bricks up by cell instead of in Box2D's tree.
// Goals: 999 balls at most 0.10 ms a step and within 1.4x of BM_StepLowerBound (the arithmetic
// of the sweeps alone); the cost a ball at 3,000 within 1.2x of that at 999 (the "per ball"
// counter). BM_StepLowerBoundTriggers adds to that lower bound the floor, the items and the
// records of what begins and ends, which the real step must do too. BM_StepRawBox2D is plain
// Box2D on the same board, the baseline all of this replaces.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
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
// The board's grid: one cell a brick, from 6 rows below the lowest brick row (under the floor's top).
constexpr float GridBottom = BandTop - 6 * Cell;
constexpr int GridColumns = 12, GridRows = 21;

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

std::unique_ptr<World> MakeWorld(int balls, bool fastPath, bool grid = false) {
    auto w = std::make_unique<World>();
    w->SetFastPath(fastPath);
    if (grid) w->SetStaticGrid({-HalfWidth, GridBottom}, {Cell, Cell}, GridColumns, GridRows);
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

void StepWorld(benchmark::State& state, bool fastPath, bool grid = false) {
    auto world = MakeWorld(int(state.range(0)), fastPath, grid);
    size_t events = 0;
    for (auto _ : state) {
        world->Step(Dt);
        events += world->Events().size();
        benchmark::DoNotOptimize(world->Events().data());
    }
    state.counters["events/step"] = benchmark::Counter(double(events) / double(state.iterations()));
    state.counters["swept"] = world->Stats().sweptBodies;
    state.counters["per ball"] = benchmark::Counter(
        double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The ball counts the ball-step benchmarks compare: 300, 999 and 3,000, five repetitions each.
void BallCounts(benchmark::internal::Benchmark* b) {
    b->Arg(300)
        ->Arg(999)
        ->Arg(3000)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
}

// The game's path: balls on the swept fast path.
void BM_StepSweptBalls(benchmark::State& state) {
    StepWorld(state, true);
}
BENCHMARK(BM_StepSweptBalls)->Arg(100)->Apply(BallCounts);

// The game's path with the board's grid: the balls look static shapes up by cell.
void BM_StepGridBalls(benchmark::State& state) {
    StepWorld(state, true, true);
}
BENCHMARK(BM_StepGridBalls)->Apply(BallCounts);

// The lower bound: only the arithmetic of N ball-versus-grid sweeps on the same board, no events,
// no triggers, no bookkeeping: each ball looks at the cells its step can reach, sweeps against the
// bricks there (boxes grown by the radius, corners square) and the four planes, moves to the
// earliest hit and reflects, up to four times.
void BM_StepLowerBound(benchmark::State& state) {
    struct Ball {
        float x, y, vx, vy;
    };
    const float gridTop = GridBottom + float(GridRows) * Cell;
    bool occupied[GridRows][GridColumns] = {};
    for (int r = 6; r < GridRows; ++r)
        for (int c = 0; c < GridColumns; ++c) occupied[r][c] = true;
    std::vector<Ball> balls;
    for (const BallStart& b : Balls(int(state.range(0))))
        balls.push_back({b.position.x, b.position.y, b.velocity.x, b.velocity.y});
    const float planes[4] = {-HalfWidth + BallRadius, HalfWidth - BallRadius, BandBottom + BallRadius,
                             gridTop - BallRadius};
    auto step = [&] {
        for (Ball& b : balls) {
            float remaining = 1;
            for (int hit = 0; hit < 4 && remaining > 0; ++hit) {
                const float dx = b.vx * Dt * remaining, dy = b.vy * Dt * remaining;
                float best = 1, nx = 0, ny = 0;
                // Planes.
                if (dx < 0 && b.x + dx < planes[0]) best = (planes[0] - b.x) / dx, nx = 1, ny = 0;
                if (dx > 0 && b.x + dx > planes[1]) best = (planes[1] - b.x) / dx, nx = -1, ny = 0;
                if (dy < 0 && b.y + dy < planes[2]) {
                    float t = (planes[2] - b.y) / dy;
                    if (t < best) best = t, nx = 0, ny = 1;
                }
                // Cells the step can reach.
                const float reach = BallRadius + std::fabs(dx) + std::fabs(dy);
                int c0 = std::max(0, int((b.x - reach + HalfWidth) / Cell));
                int c1 = std::min(GridColumns - 1, int((b.x + reach + HalfWidth) / Cell));
                int r0 = std::max(0, int((b.y - reach - GridBottom) / Cell));
                int r1 = std::min(GridRows - 1, int((b.y + reach - GridBottom) / Cell));
                for (int r = r0; r <= r1; ++r) {
                    for (int c = c0; c <= c1; ++c) {
                        if (!occupied[r][c]) continue;
                        const float lx = -HalfWidth + float(c) * Cell - BallRadius,
                                    hx = lx + Cell + 2 * BallRadius;
                        const float ly = GridBottom + float(r) * Cell - BallRadius,
                                    hy = ly + Cell + 2 * BallRadius;
                        const float ix = dx != 0 ? 1 / dx : 1e30f, iy = dy != 0 ? 1 / dy : 1e30f;
                        float tx0 = (lx - b.x) * ix, tx1 = (hx - b.x) * ix, ty0 = (ly - b.y) * iy,
                              ty1 = (hy - b.y) * iy;
                        if (tx0 > tx1) std::swap(tx0, tx1);
                        if (ty0 > ty1) std::swap(ty0, ty1);
                        const float enter = std::max(tx0, ty0), leave = std::min(tx1, ty1);
                        if (enter < 0 || enter > leave || enter >= best) continue;
                        best = enter;
                        if (tx0 > ty0)
                            nx = dx > 0 ? -1.0f : 1.0f, ny = 0;
                        else
                            nx = 0, ny = dy > 0 ? -1.0f : 1.0f;
                    }
                }
                b.x += best * dx;
                b.y += best * dy;
                remaining *= 1 - best;
                if (nx == 0 && ny == 0) break;
                b.x += 1e-4f * nx;
                b.y += 1e-4f * ny;
                const float vn = b.vx * nx + b.vy * ny;
                if (vn < 0) b.vx -= 2 * vn * nx, b.vy -= 2 * vn * ny;
            }
            if (b.y < BandBottom + BallRadius) b.y = BandBottom + BallRadius, b.vy = std::fabs(b.vy);
        }
    };
    for (int i = 0; i < 25; ++i) step();
    for (auto _ : state) {
        step();
        benchmark::DoNotOptimize(balls.data());
        benchmark::ClobberMemory();
    }
    state.counters["per ball"] = benchmark::Counter(
        double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_StepLowerBound)->Apply(BallCounts);

// A second lower bound with the work the board adds to BM_StepLowerBound and that the real step
// cannot leave out: the board as it is (the solid bottom below the trigger floor, not a solid floor),
// the floor trigger (a plane: a ball is in it while its centre is less than a radius above the
// floor's top), the 20 item triggers (circles swept against along every part of a ball's path, found
// by cell), and a record for every trigger a ball begins or stops touching and every hit. Each ball
// keeps what it touches as bits (item i, and the floor), so the records are the bits that changed.
// Still no pair bookkeeping, tie rules or push out of shapes.
void BM_StepLowerBoundTriggers(benchmark::State& state) {
    struct Ball {
        float x, y, vx, vy;
        uint32_t touching;  // bit i: item i; bit 31: the floor
    };
    struct Record {
        uint32_t ball, what;
        float x, y;
    };
    constexpr uint32_t FloorBit = 1u << 31;
    const float gridTop = GridBottom + float(GridRows) * Cell;
    bool occupied[GridRows][GridColumns] = {};
    for (int r = 6; r < GridRows; ++r)
        for (int c = 0; c < GridColumns; ++c) occupied[r][c] = true;
    // The items, each listed in every cell its bounds cover.
    struct Item {
        float x, y, radius;
    };
    std::vector<Item> items;
    for (const Piece& p : BoardPieces()) {
        if (p.circle && p.trigger) items.push_back({p.center.x, p.center.y, p.size.x});
    }
    std::vector<uint32_t> itemCells(size_t(GridRows) * GridColumns, 0);  // bit i: item i reaches the cell
    for (size_t i = 0; i < items.size(); ++i) {
        const Item& it = items[i];
        const int c0 = std::max(0, int((it.x - it.radius + HalfWidth) / Cell)),
                  c1 = std::min(GridColumns - 1, int((it.x + it.radius + HalfWidth) / Cell));
        const int r0 = std::max(0, int((it.y - it.radius - GridBottom) / Cell)),
                  r1 = std::min(GridRows - 1, int((it.y + it.radius - GridBottom) / Cell));
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c) itemCells[size_t(r) * GridColumns + size_t(c)] |= 1u << i;
    }
    std::vector<Ball> balls;
    for (const BallStart& b : Balls(int(state.range(0))))
        balls.push_back({b.position.x, b.position.y, b.velocity.x, b.velocity.y, 0});
    std::vector<Record> records;
    const float bottom = -5.0f + BallRadius;  // the solid bottom's top
    const float planes[4] = {-HalfWidth + BallRadius, HalfWidth - BallRadius, bottom, gridTop - BallRadius};
    auto step = [&] {
        records.clear();
        for (uint32_t index = 0; index < balls.size(); ++index) {
            Ball& b = balls[index];
            uint32_t now = 0;
            float remaining = 1;
            for (int hit = 0; hit < 4 && remaining > 0; ++hit) {
                const float dx = b.vx * Dt * remaining, dy = b.vy * Dt * remaining;
                float best = 1, nx = 0, ny = 0;
                if (dx < 0 && b.x + dx < planes[0]) best = (planes[0] - b.x) / dx, nx = 1, ny = 0;
                if (dx > 0 && b.x + dx > planes[1]) best = (planes[1] - b.x) / dx, nx = -1, ny = 0;
                if (dy < 0 && b.y + dy < planes[2]) {
                    float t = (planes[2] - b.y) / dy;
                    if (t < best) best = t, nx = 0, ny = 1;
                }
                const float reach = BallRadius + std::fabs(dx) + std::fabs(dy);
                int c0 = std::max(0, int((b.x - reach + HalfWidth) / Cell));
                int c1 = std::min(GridColumns - 1, int((b.x + reach + HalfWidth) / Cell));
                int r0 = std::max(0, int((b.y - reach - GridBottom) / Cell));
                int r1 = std::min(GridRows - 1, int((b.y + reach - GridBottom) / Cell));
                uint32_t near = 0;
                for (int r = r0; r <= r1; ++r) {
                    for (int c = c0; c <= c1; ++c) {
                        near |= itemCells[size_t(r) * GridColumns + size_t(c)];
                        if (!occupied[r][c]) continue;
                        const float lx = -HalfWidth + float(c) * Cell - BallRadius,
                                    hx = lx + Cell + 2 * BallRadius;
                        const float ly = GridBottom + float(r) * Cell - BallRadius,
                                    hy = ly + Cell + 2 * BallRadius;
                        const float ix = dx != 0 ? 1 / dx : 1e30f, iy = dy != 0 ? 1 / dy : 1e30f;
                        float tx0 = (lx - b.x) * ix, tx1 = (hx - b.x) * ix, ty0 = (ly - b.y) * iy,
                              ty1 = (hy - b.y) * iy;
                        if (tx0 > tx1) std::swap(tx0, tx1);
                        if (ty0 > ty1) std::swap(ty0, ty1);
                        const float enter = std::max(tx0, ty0), leave = std::min(tx1, ty1);
                        if (enter < 0 || enter > leave || enter >= best) continue;
                        best = enter;
                        if (tx0 > ty0)
                            nx = dx > 0 ? -1.0f : 1.0f, ny = 0;
                        else
                            nx = 0, ny = dy > 0 ? -1.0f : 1.0f;
                    }
                }
                // Items along this part of the path, up to the hit.
                const float dd = dx * dx + dy * dy;
                for (; near; near &= near - 1) {
                    const int i = __builtin_ctz(near);
                    const Item& it = items[size_t(i)];
                    const float mx = b.x - it.x, my = b.y - it.y, rr = it.radius + BallRadius;
                    const float c2 = mx * mx + my * my - rr * rr;
                    const float bd = mx * dx + my * dy;
                    bool touched = c2 <= 0;
                    if (!touched && bd < 0 && dd > 0) {
                        const float disc = bd * bd - dd * c2;
                        touched = disc >= 0 && (-bd - std::sqrt(disc)) <= best * dd;
                    }
                    if (touched) now |= 1u << i;
                }
                // The floor: in it at the start, or crossing into it before the hit.
                if (b.y < BandBottom + BallRadius || (dy < 0 && b.y + best * dy < BandBottom + BallRadius))
                    now |= FloorBit;
                b.x += best * dx;
                b.y += best * dy;
                remaining *= 1 - best;
                if (nx == 0 && ny == 0) break;
                records.push_back({index, ~0u, b.x, b.y});  // the hit
                b.x += 1e-4f * nx;
                b.y += 1e-4f * ny;
                const float vn = b.vx * nx + b.vy * ny;
                if (vn < 0) b.vx -= 2 * vn * nx, b.vy -= 2 * vn * ny;
            }
            // Still in the floor at the end of the step, or touching an item it was touching.
            if (b.y < BandBottom + BallRadius) now |= FloorBit;
            for (uint32_t changed = now ^ b.touching; changed; changed &= changed - 1)
                records.push_back({index, uint32_t(__builtin_ctz(changed)), b.x, b.y});
            b.touching = now;
        }
    };
    for (int i = 0; i < 25; ++i) step();
    size_t recorded = 0;
    for (auto _ : state) {
        step();
        recorded += records.size();
        benchmark::DoNotOptimize(balls.data());
        benchmark::DoNotOptimize(records.data());
        benchmark::ClobberMemory();
    }
    state.counters["records/step"] = benchmark::Counter(double(recorded) / double(state.iterations()));
    state.counters["per ball"] = benchmark::Counter(
        double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_StepLowerBoundTriggers)->Apply(BallCounts);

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
    state.counters["per ball"] = benchmark::Counter(
        double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_StepRawBox2D)
    ->Arg(300)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_StepRawBox2D)->Arg(999)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_StepRawBox2D)->Arg(3000)->Unit(benchmark::kMillisecond)->Iterations(5);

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
