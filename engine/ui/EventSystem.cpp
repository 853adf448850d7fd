#include "ui/EventSystem.h"

#include <algorithm>
#include <exception>
#include <string>
#include <tuple>

#include "core/GameObject.h"
#include "core/Input.h"
#include "core/Time.h"
#include "platform/Log.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Focus.h"
#include "ui/Graphic.h"
#include "ui/internal/UiInternal.h"

namespace Engine::UI {

namespace {

struct Press {
    int finger = 0;
    bool consumed = false;    // began over a raycast target
    bool over = false;        // over a raycast target this frame
    Ref<Button> button;       // pressed button (interactable when pressed), may be empty
    bool overButton = false;  // the touch is over the pressed button this frame
    bool finished = false;    // the touch ended or was cancelled this frame (kept until the next)
};

struct State {
    bool processed = false;
    uint64_t frame = 0;
    float time = 0;
    std::vector<Press> presses;
    Ref<Button> hovered;
};

State& S() {
    static State s;
    return s;
}

// Raycast targets in draw order (bottom first) for one point.
struct Candidate {
    Graphic* g;
    int layer, order;
    uint64_t seq;
};

std::vector<Graphic*> HitsTopmostFirst(Vec2 p, const Render::Camera2D& cam) {
    std::vector<Candidate> hits;
    for (Canvas* c : detail::LiveCanvases()) {
        c->ForEachGraphic([&](const Canvas::Entry& e) {
            if (e.graphic->RaycastTarget() && e.graphic->HitTest(p, cam))
                hits.push_back({e.graphic, e.sortingLayer, e.sortingOrder, e.sequence});
        });
    }
    std::sort(hits.begin(), hits.end(), [](const Candidate& a, const Candidate& b) {
        return std::tie(a.layer, a.order, a.seq) > std::tie(b.layer, b.order, b.seq);
    });
    std::vector<Graphic*> out;
    out.reserve(hits.size());
    for (auto& h : hits) out.push_back(h.g);
    return out;
}

Press* FindPress(int finger) {
    for (auto& p : S().presses)
        if (p.finger == finger) return &p;
    return nullptr;
}

void ClickSafely(Button& b) {
    try {
        b.Click();
    } catch (const std::exception& e) {
        LogError("button \"" + b.Name() + "\": click handler threw: " + e.what());
    } catch (...) {
        LogError("button \"" + b.Name() + "\": click handler threw a non-standard exception");
    }
}

}  // namespace

Button* EventSystem::ButtonFor(Graphic* graphic) {
    if (!graphic) return nullptr;
    for (const Transform* t = &graphic->GetTransform(); t; t = t->Parent()) {
        for (Button* b : t->GetGameObject().GetComponents<Button>())
            if (b->Enabled()) return b;
    }
    return nullptr;
}

std::vector<Graphic*> EventSystem::RaycastAll(Vec2 screenPoint) {
    return HitsTopmostFirst(screenPoint, detail::CurrentCamera());
}

Graphic* EventSystem::Raycast(Vec2 screenPoint) {
    auto all = RaycastAll(screenPoint);
    return all.empty() ? nullptr : all.front();
}

void EventSystem::Reset() {
    S() = State{};
}

void EventSystem::CancelPress(int fingerId) {
    if (Press* p = FindPress(fingerId)) {
        p->button.Reset();
        p->overButton = false;
    }
}

void EventSystem::Process() {
    State& s = S();
    // A frame is new when both its number and its clock moved on. The number alone would not do:
    // it is bumped at the very end of a frame, so a question asked between two frames would route
    // the old frame's touches a second time (a double click).
    uint64_t frame = Time::FrameCount();
    float time = Time::UnscaledTime();
    if (s.processed && (s.frame == frame || s.time == time)) return;
    s.processed = true;
    s.frame = frame;
    s.time = time;

    // Presses whose touch ended last frame go now; they stayed one frame so that game code could
    // still ask about the touch in the frame it ended.
    std::erase_if(s.presses, [](const Press& p) { return p.finished; });

    Render::Camera2D cam = detail::CurrentCamera();
    std::vector<Ref<Button>> toClick;
    int n = Input::TouchCount();
    for (int i = 0; i < n; ++i) {
        const Touch& t = Input::GetTouch(i);
        auto hits = HitsTopmostFirst(t.position, cam);
        Graphic* top = hits.empty() ? nullptr : hits.front();
        Button* under = ButtonFor(top);
        Press* p = FindPress(t.fingerId);
        if (t.phase == TouchPhase::Began) {
            if (!p) {
                s.presses.push_back({});
                p = &s.presses.back();
            }
            *p = Press{};
            p->finger = t.fingerId;
            p->consumed = top != nullptr;
            p->over = top != nullptr;
            if (under && under->Interactable() && under->IsActiveAndEnabled()) p->button = under;
            p->overButton = bool(p->button);
            continue;
        }
        if (!p) continue;  // began before the UI was listening
        p->over = top != nullptr;
        Button* pressed = p->button.Get();
        p->overButton = pressed && under == pressed;
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
            if (t.phase == TouchPhase::Ended && pressed && under == pressed) toClick.push_back(p->button);
            p->finished = true;
            p->overButton = false;
        }
    }
    // A press whose touch vanished without an Ended/Canceled frame is dropped.
    std::erase_if(s.presses, [&](const Press& p) {
        for (int i = 0; i < n; ++i)
            if (Input::GetTouch(i).fingerId == p.finger) return false;
        return true;
    });

    s.hovered.Reset();
    if (n == 0) s.hovered = ButtonFor(Raycast(Input::PointerPosition()));

    for (auto& b : toClick)
        if (Button* btn = b.Get()) ClickSafely(*btn);

    // The keys and the pad come after the touches, with the hover of this frame known.
    Focus::Process();
}

bool EventSystem::IsPointerOverUI() {
    Process();
    for (auto& p : S().presses)
        if (p.over) return true;
    return false;
}

bool EventSystem::IsPointerOverUI(int fingerId) {
    Process();
    Press* p = FindPress(fingerId);
    return p && p->over;
}

bool EventSystem::IsTouchConsumed(int fingerId) {
    Process();
    if (Press* p = FindPress(fingerId)) return p->consumed;
    return false;
}

Button* EventSystem::PressedButton(int fingerId) {
    Process();
    Press* p = FindPress(fingerId);
    return p && !p->finished ? p->button.Get() : nullptr;
}

Button* EventSystem::PressedButton() {
    Process();
    for (auto& p : S().presses)
        if (Button* b = p.button.Get(); b && !p.finished) return b;
    return nullptr;
}

Button* EventSystem::HoveredButton() {
    return S().hovered.Get();
}

bool EventSystem::IsPressedAndOver(const Button& button) {
    for (auto& p : S().presses)
        if (p.button.Get() == &button && p.overButton) return true;
    return false;
}

}  // namespace Engine::UI
