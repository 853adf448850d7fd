// EngineTestSupport.h — a fresh Runtime per test and a probe component that writes what it sees
// into a shared log, so tests can compare whole callback sequences.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Engine.h"

namespace EngineTest {

using Log = std::vector<std::string>;

// Records its callbacks as "<name>.<Callback>".
class Probe : public Engine::Component {
public:
    explicit Probe(Log* log, std::string label = "") : _log(log), _label(std::move(label)) {}
    std::string Label() const { return _label.empty() ? Name() : _label; }
    void Note(const std::string& what) { _log->push_back(Label() + "." + what); }
    std::vector<Engine::Collision2D> collisions;
    std::vector<std::string> triggers;

protected:
    void Awake() override { Note("Awake"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnEnable() override { Note("OnEnable"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnCollisionEnter2D(const Engine::Collision2D& c) override {
        Note("OnCollisionEnter2D");
        collisions.push_back(c);
    }
    void OnTriggerEnter2D(Engine::Collider2D& other) override {
        Note("OnTriggerEnter2D");
        triggers.push_back(other.Name());
    }

private:
    Log* _log;
    std::string _label;
};

// A Runtime for the test's duration, stepped at 1/60 s.
class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override { runtime = std::make_unique<Engine::Runtime>(); }
    void TearDown() override { runtime.reset(); }
    // Runs n frames of 1/60 s.
    void Frames(int n, float dt = 1.f / 60.f) {
        for (int i = 0; i < n; ++i) {
            runtime->Input().BeginFrame();
            runtime->Frame(dt);
        }
    }
    // Keeps only the entries that start with prefix.
    static Log Only(const Log& log, const std::string& prefix) {
        Log out;
        for (auto& s : log)
            if (s.rfind(prefix, 0) == 0) out.push_back(s);
        return out;
    }
    std::unique_ptr<Engine::Runtime> runtime;
    Log log;
};

}  // namespace EngineTest
