/*
 * Scrolls a content rectangle inside a viewport by touch, wheel or code. Update turns input into
 * an offset and, during a drag, a speed; LateUpdate then coasts or springs back when no drag is
 * active, and refreshes the scrollbar. The offset is the content's anchored position, running from
 * 0 up to the maximum in y and from 0 down to minus the maximum in x. The drag offset is kept
 * apart from the shown one, so the resistance past a bound is computed afresh from the finger's
 * full travel. Timing uses unscaled time.
 */
#include "ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "core/GameObject.h"
#include "core/Input.h"
#include "core/Time.h"
#include "ui/EventSystem.h"
#include "ui/Graphic.h"
#include "ui/RectTransform.h"
#include "ui/internal/UiInternal.h"

namespace Engine::UI {

namespace {

// A critically damped spring from current to target over about smoothTime seconds.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    // Keeps the division below finite when the time is zero or negative.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.f / smoothTime;
    const float x = omega * dt;
    // A cheap approximation of exp(-x) that stays between 0 and 1 for any positive step, so long
    // frames remain stable.
    const float decay = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float out = target + (change + temp) * decay;
    // Never overshoot the target.
    if ((target - current > 0) == (out > target)) {
        out = target;
        velocity = 0;
    }
    return out;
}

}  // namespace

float RubberBand(float over, float viewSize) {
    if (viewSize <= 0) return 0;
    const float a = std::fabs(over);
    // Grows ever more slowly and never reaches viewSize. With a view of 500, pulling 100 past the
    // bound shows about 49.5.
    const float r = (1.f - 1.f / (a * 0.55f / viewSize + 1.f)) * viewSize;
    return over < 0 ? -r : r;
}

void ScrollView::Awake() {
    _viewport = GetGameObject().GetComponent<RectTransform>();
    if (!_viewport) _viewport = &GetGameObject().AddComponent<RectTransform>();
}

RectTransform* ScrollView::Viewport() const {
    return _viewport.Get();
}

Vec2 ScrollView::ContentOffset() const {
    return Content ? Content->AnchoredPosition() : Vec2{};
}

Vec2 ScrollView::MaxOffset() const {
    RectTransform* vp = Viewport();
    if (!vp || !Content) return {};
    const Vec2 view = vp->GetRect().Size();
    const Vec2 content = Content->GetRect().Size();
    // Content of 1500 in a view of 500 can scroll 1000. Content smaller than the view gives 0, as
    // does an axis that is switched off.
    return {Horizontal ? std::max(0.f, content.x - view.x) : 0.f,
            Vertical ? std::max(0.f, content.y - view.y) : 0.f};
}

float ScrollView::VerticalFraction() const {
    const float max = MaxOffset().y;
    return max > 0 ? std::clamp(ContentOffset().y / max, 0.f, 1.f) : 0.f;
}

Vec2 ScrollView::OutOfBounds(Vec2 offset) const {
    // Offsets run 0..max in y (down the content) and 0..−max in x (along it to the right).
    const Vec2 max = MaxOffset();
    // The result is the correction to add, not the overshoot. With a maximum of 1000, an offset of
    // 1100 in y gives -100.
    Vec2 d;
    if (Vertical) d.y = std::clamp(offset.y, 0.f, max.y) - offset.y;
    if (Horizontal) d.x = std::clamp(offset.x, -max.x, 0.f) - offset.x;
    return d;
}

void ScrollView::ApplyOffset(Vec2 offset) {
    if (!Content) return;
    Vec2 now = Content->AnchoredPosition();
    // An axis that does not scroll keeps the content's present coordinate, whatever the caller
    // passes.
    if (!Horizontal) offset.x = now.x;
    if (!Vertical) offset.y = now.y;
    if (offset.x != now.x || offset.y != now.y) Content->SetAnchoredPosition(offset);
}

void ScrollView::SetContentOffset(Vec2 offset, bool clamp) {
    if (clamp) offset = offset + OutOfBounds(offset);
    // Stops any coasting from carrying on after the jump, and the drag offset is set too so that a
    // drag in progress continues from the new place. An unclamped offset outside the bounds is
    // pulled back later by LateUpdate.
    _velocity = {};
    _dragOffset = offset;
    ApplyOffset(offset);
    UpdateScrollbar();
}

bool ScrollView::BeginsOverViewport(Vec2 screenPoint) const {
    RectTransform* vp = Viewport();
    if (!vp) return false;
    const Render::Camera2D cam = detail::CurrentCamera();
    if (!RectangleContainsScreenPoint(*vp, screenPoint, cam)) return false;
    // A graphic drawn above the view (a header, a panel) that is not part of it takes the touch.
    Graphic* top = EventSystem::Raycast(screenPoint);
    return !top || top->GetTransform().IsChildOf(vp->GetTransform()) ||
           &top->GetTransform() == &vp->GetTransform();
}

void ScrollView::OnDisable() {
    // Forget the finger, so that enabling the view again does not resume an old drag or coast.
    _tracking = _dragging = false;
    _velocity = {};
}

void ScrollView::Update() {
    RectTransform* vp = Viewport();
    if (!vp || !Content) return;
    const Render::Camera2D cam = detail::CurrentCamera();
    const float dt = Time::UnscaledDeltaTime();

    if (float wheel = Input::WheelDelta();
        wheel != 0 && !_dragging && BeginsOverViewport(Input::PointerPosition())) {
        Vec2 offset = ContentOffset();
        // The wheel moves y whenever Vertical is on, and x only when it is off.
        if (Vertical)
            offset.y -= wheel * WheelStep;
        else
            offset.x += wheel * WheelStep;
        SetContentOffset(offset, true);
    }

    if (!_tracking) {
        for (int i = 0; i < Input::TouchCount(); ++i) {
            const Touch& t = Input::GetTouch(i);
            if (t.phase != TouchPhase::Began || !BeginsOverViewport(t.position)) continue;
            _tracking = true;
            _dragging = false;
            _finger = t.fingerId;
            _startScreen = t.position;
            _velocity = {};  // a touch stops a coasting view
            // Start from the nearest offset within bounds, even if the view was caught while
            // springing back.
            _dragOffset = ContentOffset() + OutOfBounds(ContentOffset());
            ScreenPointToLocalPointInRectangle(*vp, t.position, cam, _lastLocal);
            break;
        }
        // Movement is handled from the next frame on; this one only picks the finger to follow.
        return;
    }

    const Touch* touch = nullptr;
    for (int i = 0; i < Input::TouchCount(); ++i)
        if (Input::GetTouch(i).fingerId == _finger) touch = &Input::GetTouch(i);
    // A finger that vanished or was cancelled ends the drag without a coast, unlike a normal
    // release.
    if (!touch || touch->phase == TouchPhase::Canceled) {
        _tracking = _dragging = false;
        _velocity = {};
        return;
    }
    Vec2 local;
    // Falling back to the last point makes this frame's movement zero.
    if (!ScreenPointToLocalPointInRectangle(*vp, touch->position, cam, local)) local = _lastLocal;
    if (!_dragging && (touch->position - _startScreen).Magnitude() >= DragThreshold) {
        _dragging = true;
        // The touch is now a scroll, so a press it began on a button must not go on to count.
        EventSystem::CancelPress(_finger);
        _lastLocal = local;  // the drag starts here: no jump by the threshold
    }
    if (_dragging) {
        // Measured in the viewport's space, which stays still while the content moves.
        Vec2 delta = local - _lastLocal;
        _lastLocal = local;
        if (!Horizontal) delta.x = 0;
        if (!Vertical) delta.y = 0;
        _dragOffset = _dragOffset + delta;
        // Past a bound the content lags behind the finger more and more.
        const Vec2 view = vp->GetRect().Size();
        Vec2 shown = _dragOffset;
        const Vec2 over = OutOfBounds(_dragOffset);
        // Goes back to the bound, then adds the damped overshoot. With a maximum of 1000 and a
        // view of 500, a drag offset of 1100 is shown at about 1049.5.
        if (over.x != 0) shown.x = _dragOffset.x + over.x + RubberBand(-over.x, view.x);
        if (over.y != 0) shown.y = _dragOffset.y + over.y + RubberBand(-over.y, view.y);
        if (dt > 0) {
            // ContentOffset still holds the previous position here, so this must run before
            // ApplyOffset.
            const Vec2 v = (shown - ContentOffset()) / dt;
            // Blends in the new speed to even out jitter: a 0.016 second frame counts for 16
            // percent, and one of 0.1 seconds or more replaces the old speed.
            const float k = std::min(1.f, dt * 10.f);
            _velocity = _velocity + (v - _velocity) * k;
        }
        ApplyOffset(shown);
    }
    // The velocity is kept on release, and LateUpdate coasts with it.
    if (touch->phase == TouchPhase::Ended) _tracking = _dragging = false;
}

void ScrollView::LateUpdate() {
    if (!Content || !Viewport()) return;
    const float dt = Time::UnscaledDeltaTime();
    // Also runs while a finger rests below the drag threshold, so an overshot view still springs
    // back.
    if (!_dragging && dt > 0) {
        Vec2 offset = ContentOffset();
        const Vec2 over = OutOfBounds(offset);
        for (int axis = 0; axis < 2; ++axis) {
            float& pos = axis == 0 ? offset.x : offset.y;
            float& vel = axis == 0 ? _velocity.x : _velocity.y;
            const float out = axis == 0 ? over.x : over.y;
            if (out != 0) {
                // pos + out is the nearest bound, and the release speed carries into the spring.
                pos = SmoothDamp(pos, pos + out, vel, Elasticity, dt);
            } else if (std::fabs(vel) > 1) {
                // The power makes slowing independent of frame rate: with a rate of 0.1, a speed
                // of 500 drops to 50 after one second.
                vel *= std::pow(DecelerationRate, dt);
                pos += vel * dt;
            } else {
                vel = 0;
            }
        }
        ApplyOffset(offset);
        _dragOffset = offset;
    }
    UpdateScrollbar();
}

void ScrollView::UpdateScrollbar() {
    RectTransform* handle = ScrollbarHandle.Get();
    RectTransform* vp = Viewport();
    if (!handle || !vp || !Content) return;
    const bool vertical = Vertical;
    const float view = vertical ? vp->GetRect().height : vp->GetRect().width;
    const float content = vertical ? Content->GetRect().height : Content->GetRect().width;
    // Returning for empty or fitting content also keeps the divisions below away from zero.
    const bool fits = content <= view || content <= 0;
    if (handle->GetGameObject().ActiveSelf() == fits) handle->GetGameObject().SetActive(!fits);
    if (fits) return;
    // The handle never gets shorter than 5 percent of its track, however long the content is.
    const float size = std::clamp(view / content, 0.05f, 1.f);
    const float max = content - view;
    float t = vertical ? ContentOffset().y / max : -ContentOffset().x / max;  // 0 at the start
    t = std::clamp(t, 0.f, 1.f);
    if (vertical) {
        // The handle travels only the part of the track it does not cover. Halfway through content
        // twice the view's size, size is 0.5 and top 0.75, so it spans 0.25 to 0.75.
        const float top = 1.f - t * (1.f - size);
        handle->SetAnchors({0, top - size}, {1, top});
    } else {
        const float left = t * (1.f - size);
        handle->SetAnchors({left, 0}, {left + size, 1});
    }
    // With no extra size or offset, the handle fills its anchor box exactly.
    handle->SetSizeDelta({0, 0});
    handle->SetAnchoredPosition({0, 0});
}

}  // namespace Engine::UI
