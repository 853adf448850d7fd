// ScrollView.h — a scrolling viewport over a larger content rectangle: drag with inertia, an
// elastic edge that springs back, the mouse wheel, and an optional scroll bar handle.
//
// Contract:
//   - Put the ScrollView on the viewport object (a RectTransform under a canvas) and set Content
//     to a RectTransform child of it, anchored at the viewport's top (vertical) or left
//     (horizontal) edge with the pivot on that edge. The content's anchored position is the scroll
//     offset: y grows as the view moves down the content, x shrinks as it moves right; the bounds
//     are 0 .. content size − viewport size along each scrolling axis (0 when the content fits).
//   - A touch that begins over the viewport (and over no graphic outside it) scrolls once it has
//     moved DragThreshold view pixels; from then on the button it pressed, if any, is let go
//     (EventSystem::CancelPress), so a drag over a cell never clicks it. Past a bound the content
//     follows the finger with a growing resistance and springs back (Elasticity seconds) after
//     release; a release while moving keeps the speed and slows down by DecelerationRate (the
//     fraction of speed kept after one second).
//   - The wheel moves the view WheelStep canvas units per notch, clamped to the bounds, while the
//     pointer is over the viewport.
//   - Motion runs on real time (Time::UnscaledDeltaTime), so a view in a paused panel scrolls too.
//   - ScrollbarHandle, when set, is a RectTransform whose parent is the bar's track: the view keeps
//     its anchors at the visible part of the content every frame and hides it when all of it fits.
//   - No clipping: what lies outside the viewport still draws; cover it or hide it.
#pragma once

#include "core/Component.h"
#include "core/Object.h"
#include "platform/Vec.h"

namespace Engine::UI {

class RectTransform;

// The scrolling viewport component.
class ScrollView : public Component {
public:
    // ---- Set by the scene ----
    Ref<RectTransform> Content;          // the scrolled rectangle, a child of this object
    Ref<RectTransform> ScrollbarHandle;  // optional bar handle (its parent is the track)
    bool Vertical = true;                // scrolls up and down
    bool Horizontal = false;             // scrolls left and right
    float Elasticity = 0.1f;             // spring-back time past a bound, seconds
    float DecelerationRate = 0.135f;     // speed kept after one second of free motion
    float WheelStep = 160;               // canvas units per wheel notch
    float DragThreshold = 12;            // view pixels a touch moves before it scrolls

    // The content's anchored position (the scroll offset, see the contract).
    Vec2 ContentOffset() const;
    // Moves the content to offset (clamped to the bounds when clamp is true) and stops any motion.
    void SetContentOffset(Vec2 offset, bool clamp = true);
    // The largest offset along each axis (content size − viewport size, at least 0).
    Vec2 MaxOffset() const;
    // The content's speed in canvas units per second.
    Vec2 Velocity() const { return _velocity; }
    // True while a touch is dragging the content.
    bool IsDragging() const { return _dragging; }
    // Vertical position as a fraction: 0 at the top of the content, 1 at the bottom.
    float VerticalFraction() const;

protected:
    void Awake() override;
    void Update() override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    RectTransform* Viewport() const;
    // How far the content must move to be inside its bounds (0 when inside), given an offset.
    Vec2 OutOfBounds(Vec2 offset) const;
    void ApplyOffset(Vec2 offset);
    bool BeginsOverViewport(Vec2 screenPoint) const;
    void UpdateScrollbar();

    bool _tracking = false;  // a touch that began over the viewport is down
    bool _dragging = false;  // ... and has moved far enough to scroll
    int _finger = -1;
    Vec2 _startScreen;  // where the tracked touch began (view px)
    Vec2 _lastLocal;    // its last point in the viewport's space (canvas units)
    Vec2 _dragOffset;   // where the finger would put the content without resistance
    Vec2 _velocity;     // canvas units per second
    Ref<RectTransform> _viewport;
};

// Offset of a drag past a bound after the resistance: grows ever slower as `over` grows, never
// beyond viewSize. Exposed for tests.
float RubberBand(float over, float viewSize);

}  // namespace Engine::UI
