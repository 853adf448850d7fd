// PiecesTestSupport.h — a tiny headless world for the board-piece tests: one Runtime with an empty
// scene, frames of a chosen length, and helpers to count tagged objects.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/Engine.h"

class PiecesWorld : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::RegisterScene("PiecesEmpty", [](Engine::Scene&) {});
        _runtime = std::make_unique<Engine::Runtime>(Engine::RuntimeOptions{});
        _runtime->LoadSceneNow("PiecesEmpty");
    }
    void TearDown() override {
        if (_runtime) {
            EXPECT_EQ(_runtime->CallbackErrors(), 0) << _runtime->LastCallbackError();
        }
        _runtime.reset();
    }

    // Runs `count` frames of `seconds` each (0.02 s: one fixed step per frame).
    void Frames(int count, float seconds = 0.02f) {
        for (int i = 0; i < count; ++i) _runtime->Frame(seconds);
    }
    // Number of active objects with this tag.
    static size_t CountTag(const std::string& tag) { return Engine::FindGameObjectsWithTag(tag).size(); }

    Engine::Runtime& Runtime() { return *_runtime; }

    // Instantiates `prefab` at `at` and returns its piece controller.
    template <class Control>
    static Control& Spawn(const Engine::Template& prefab, Engine::Vec3 at) {
        return *Engine::Instantiate(prefab, at).GetComponent<Control>();
    }

private:
    std::unique_ptr<Engine::Runtime> _runtime;
};
