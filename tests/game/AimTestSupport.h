// AimTestSupport.h — the play scene, headless and seeded, driven by scripted touches, for the
// aiming and ball tests: one Runtime per test, a private data folder, touch helpers in world
// coordinates and small look-ups (the floor's BaseControl, launchers, balls).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "GameCore/Core.h"
#include "PlaySceneFixture.h"
#include "aim/BallControl.h"
#include "aim/BaseControl.h"
#include "aim/ShooterControl.h"
#include "board/GameControl.h"
#include "core/Engine.h"
#include "scenes/GamePlayScene.h"

class GameAimPlay : public PlaySceneFixture {
protected:
    // Opens the play scene on a 0-based stage of a mode and runs one frame.
    void Open(GameCore::GameModeType mode, int stage = 0, uint64_t seed = 11) {
        OpenPlay(mode, stage, std::nullopt, seed);
        ASSERT_TRUE(GameControl::instance) << "the play scene has no GameControl";
        ASSERT_NE(Base(), nullptr) << "the play scene has no BaseControl on \"Floor\"";
    }

    // Runs frames until cond holds (at most maxFrames); true when it held.
    template <typename F>
    bool FramesUntil(F cond, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            if (cond()) return true;
            Frames(1);
        }
        return cond();
    }

    // A screen point (view pixels) of a world point.
    static Engine::Vec2 Screen(Engine::Vec2 world) {
        return Engine::Camera::Main()->WorldToScreenPoint(Engine::Vec3(world)).xy();
    }
    // One frame in which the finger touches the world point.
    void Down(Engine::Vec2 world) { DownPx(Screen(world)); }
    // One frame in which the finger touches the screen point.
    void DownPx(Engine::Vec2 px) {
        _finger = px;
        _runtime->Input().BeginFrame();
        _runtime->Input().InjectTouchDown(px);
        _runtime->Frame(FrameSeconds);
    }
    // Frames in which the finger moves dx pixels in total, `steps` equal moves.
    void Drag(float dx, int steps = 1) {
        for (int i = 0; i < steps; ++i) {
            _finger.x += dx / float(steps);
            _runtime->Input().BeginFrame();
            _runtime->Input().InjectTouchMove(_finger);
            _runtime->Frame(FrameSeconds);
        }
    }
    // One frame in which the finger lifts.
    void Up() {
        _runtime->Input().BeginFrame();
        _runtime->Input().InjectTouchUp(_finger);
        _runtime->Frame(FrameSeconds);
    }
    // One frame in which the system takes the touch away.
    void Cancel() {
        _runtime->Input().BeginFrame();
        _runtime->Input().InjectCancel();
        _runtime->Frame(FrameSeconds);
    }
    // A whole shot: touch at the world point, drag dx pixels, release.
    void Shoot(Engine::Vec2 world, float dx = 0) {
        Down(world);
        if (dx != 0) Drag(dx, 2);
        Up();
    }

    static GameControl& Game() { return *GameControl::instance; }
    static BaseControl* Base() {
        Engine::GameObject* floor = Engine::Find("Floor");
        return floor ? floor->GetComponent<BaseControl>() : nullptr;
    }
    static std::vector<ShooterControl*> Shooters() { return Engine::FindObjectsOfType<ShooterControl>(); }
    static std::vector<Engine::GameObject*> Balls() { return Engine::FindGameObjectsWithTag("ball"); }
    // Destroys every brick and item (the end of the frame that follows) for a clear board.
    void ClearBoard() {
        for (const char* tag : {"brick", "item"})
            for (Engine::GameObject* o : Engine::FindGameObjectsWithTag(tag)) Engine::Destroy(o);
        Frames(1);
    }

    Engine::Runtime& Runtime() { return *_runtime; }

private:
    Engine::Vec2 _finger;
};
