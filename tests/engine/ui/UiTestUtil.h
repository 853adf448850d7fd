// UiTestUtil.h — a small engine fixture for the UI tests: a runtime with an empty scene, a main
// camera and a screen canvas, plus helpers to build rectangles and drive touches frame by frame.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/Engine.h"
#include "ui/UI.h"

namespace UiTest {

using namespace Engine;

class UiFixture : public ::testing::Test {
protected:
    // A runtime whose view is viewW × viewH pixels (9:16), with a camera and a canvas.
    void StartEngine(Vec2 view = {540, 960}) {
        UI::EventSystem::Reset();
        UI::Focus::Reset();
        RuntimeOptions o;
        o.viewSize = view;
        _rt = std::make_unique<Runtime>(o);
        RegisterScene("UiTestEmpty", [](Scene&) {});
        _rt->LoadSceneNow("UiTestEmpty");
        CreateObject("Main Camera").AddComponent<Camera>();
        GameObject& c = CreateObject("Canvas");
        canvas = &c.AddComponent<UI::Canvas>();
    }
    void SetUp() override { StartEngine(); }
    void TearDown() override { _rt.reset(); }

    // A child with a RectTransform laid out from anchors, pivot, size delta and position.
    UI::RectTransform& AddRect(const std::string& name, Transform& parent, Vec2 aMin, Vec2 aMax, Vec2 pivot,
                               Vec2 sizeDelta, Vec2 pos) {
        GameObject& o = CreateObject(name, &parent);
        auto& rt = o.AddComponent<UI::RectTransform>();
        UI::RectLayout l;
        l.anchorMin = aMin;
        l.anchorMax = aMax;
        l.pivot = pivot;
        l.sizeDelta = sizeDelta;
        rt.SetLayout(l, pos);
        return rt;
    }
    Transform& CanvasTransform() { return canvas->GetTransform(); }

    // Runs one frame after feeding it the given input (a lambda over the input state).
    template <typename F>
    void FrameWith(F&& feed, Render::Renderer* renderer = nullptr) {
        _rt->Input().BeginFrame();
        feed(_rt->Input());
        _rt->Frame(1.f / 60.f, renderer);
    }
    void Frame(Render::Renderer* renderer = nullptr) {
        FrameWith([](Io::InputState&) {}, renderer);
    }

    Runtime& Rt() { return *_rt; }
    UI::Canvas* canvas = nullptr;

private:
    std::unique_ptr<Runtime> _rt;
};

}  // namespace UiTest
