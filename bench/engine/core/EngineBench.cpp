// EngineBench.cpp — what the engine adds on top of the libraries it drives.
//
//   BM_EngineFrameWithBodies/N  N objects, each with a trivial component, a circle collider and a
//                               dynamic body bouncing in a walled box: one full Runtime::Frame of
//                               0.02 s (one fixed step: FixedUpdate, transform sync, physics step,
//                               write-back, contact dispatch; Update, LateUpdate; routines).
//   BM_RawWorldStep/N           baseline: the same bodies in a bare Physics::World, Step(0.02) and
//                               reading every position back.
//   BM_EngineFrameNoBodies/N    N objects with one trivial component: dispatch alone.
//   BM_RawVirtualCalls/N        baseline: three virtual calls per object on a plain array.
// Counter "per_object" = seconds per object per frame (printed with an SI prefix: "350n"); engine overhead =
// the difference between a benchmark and its baseline.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "core/Engine.h"

using namespace Engine;

namespace {

constexpr float HalfW = 2.8125f, HalfH = 5.f;

class Trivial : public Component {
public:
    int updates = 0;

protected:
    void Update() override { ++updates; }
    void FixedUpdate() override { ++updates; }
    void LateUpdate() override { ++updates; }
};

Vec2 StartPosition(int i, int n) {
    int cols = int(std::ceil(std::sqrt(float(n) * 0.5625f)));
    int rows = (n + cols - 1) / cols;
    float x = -HalfW + 0.2f + (2 * HalfW - 0.4f) * (float(i % cols) + 0.5f) / float(cols);
    float y = -HalfH + 0.2f + (2 * HalfH - 0.4f) * (float(i / cols) + 0.5f) / float(rows);
    return {x, y};
}

Vec2 StartVelocity(int i) {
    float a = 0.7f + float(i) * 2.39996f;
    return {std::cos(a) * 8.f, std::sin(a) * 8.f};
}

void AddWalls() {
    const float t = 0.5f;
    const Vec2 centers[] = {{-HalfW - t / 2, 0}, {HalfW + t / 2, 0}, {0, HalfH + t / 2}, {0, -HalfH - t / 2}};
    const Vec2 sizes[] = {{t, 2 * HalfH + 2 * t}, {t, 2 * HalfH + 2 * t}, {2 * HalfW, t}, {2 * HalfW, t}};
    for (int i = 0; i < 4; ++i) {
        GameObject& w = CreateObject("Wall");
        w.SetLayer(8);
        w.GetTransform().SetPosition(centers[i]);
        w.AddComponent<BoxCollider2D>().SetSize(sizes[i]);
    }
}

void BM_EngineFrameWithBodies(benchmark::State& state) {
    const int n = int(state.range(0));
    Runtime rt;
    Physics2D::IgnoreLayerCollision(9, 9);  // the balls: never each other
    AddWalls();
    for (int i = 0; i < n; ++i) {
        GameObject& o = CreateObject("Ball");
        o.SetLayer(9);
        o.GetTransform().SetPosition(StartPosition(i, n));
        o.AddComponent<Trivial>();
        o.AddComponent<CircleCollider2D>().SetRadius(0.09f);
        o.AddComponent<Rigidbody2D>().SetVelocity(StartVelocity(i));
    }
    rt.Frame(0.02f);
    for (auto _ : state) rt.Frame(0.02f);
    state.counters["per_object"] = benchmark::Counter(
        double(n) * double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_RawWorldStep(benchmark::State& state) {
    const int n = int(state.range(0));
    Physics::World w;
    w.SetLayerCollision(9, 9, false);
    const float t = 0.5f;
    const Vec2 centers[] = {{-HalfW - t / 2, 0}, {HalfW + t / 2, 0}, {0, HalfH + t / 2}, {0, -HalfH - t / 2}};
    const Vec2 sizes[] = {{t, 2 * HalfH + 2 * t}, {t, 2 * HalfH + 2 * t}, {2 * HalfW, t}, {2 * HalfW, t}};
    for (int i = 0; i < 4; ++i) {
        Physics::BodyDef d;
        d.position = centers[i];
        d.layer = 8;
        Physics::BodyId b = w.CreateBody(d);
        Physics::ShapeDef s;
        s.size = sizes[i];
        w.AddShape(b, s);
    }
    std::vector<Physics::BodyId> balls;
    for (int i = 0; i < n; ++i) {
        Physics::BodyDef d;
        d.type = Physics::BodyType::Dynamic;
        d.position = StartPosition(i, n);
        d.velocity = StartVelocity(i);
        d.layer = 9;
        Physics::BodyId b = w.CreateBody(d);
        Physics::ShapeDef s;
        s.kind = Physics::ShapeKind::Circle;
        s.radius = 0.09f;
        w.AddShape(b, s);
        balls.push_back(b);
    }
    w.Step(0.02f);
    float sum = 0;
    for (auto _ : state) {
        w.Step(0.02f);
        for (Physics::BodyId b : balls) sum += w.Position(b).x;
        benchmark::DoNotOptimize(sum);
    }
    state.counters["per_object"] = benchmark::Counter(
        double(n) * double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_EngineFrameNoBodies(benchmark::State& state) {
    const int n = int(state.range(0));
    Runtime rt;
    for (int i = 0; i < n; ++i) CreateObject("O").AddComponent<Trivial>();
    rt.Frame(0.02f);
    for (auto _ : state) rt.Frame(0.02f);
    state.counters["per_object"] = benchmark::Counter(
        double(n) * double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

struct PlainBase {
    virtual ~PlainBase() = default;
    virtual void A() = 0;
    virtual void B() = 0;
    virtual void C() = 0;
};
struct Plain : PlainBase {
    int n = 0;
    void A() override { ++n; }
    void B() override { ++n; }
    void C() override { ++n; }
};

void BM_RawVirtualCalls(benchmark::State& state) {
    const int n = int(state.range(0));
    std::vector<std::unique_ptr<PlainBase>> objs;
    for (int i = 0; i < n; ++i) objs.push_back(std::make_unique<Plain>());
    for (auto _ : state) {
        for (auto& o : objs) o->A();
        for (auto& o : objs) o->B();
        for (auto& o : objs) o->C();
        benchmark::ClobberMemory();
    }
    state.counters["per_object"] = benchmark::Counter(
        double(n) * double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_EngineFrameWithBodies)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawWorldStep)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EngineFrameNoBodies)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawVirtualCalls)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
