// RectMath.h — the pure arithmetic of layout rectangles: anchors, offsets, pivot, anchored
// position and size delta, with no game objects involved (RectTransform applies it to the
// object tree; tests drive it directly).
//
// Conventions (the same as every RectTransform):
//   - A rectangle lives in its parent's local space; its own local space has the origin at its
//     pivot. y points up, units are canvas units.
//   - anchorMin/anchorMax are fractions of the parent rectangle (0..1). Equal anchors pin a
//     point; different anchors stretch the rectangle with the parent.
//   - size = parentSize * (anchorMax - anchorMin) + sizeDelta.
//   - anchoredPosition is the pivot's offset from the anchor reference point, the point of the
//     anchor box picked by the pivot fractions.
//   - offsetMin/offsetMax are the rectangle's lower-left and upper-right corners relative to the
//     anchorMin and anchorMax corners of the anchor box.
// Everything here is a value type; nothing allocates.
#pragma once

#include "platform/Vec.h"

namespace Engine::UI {

// Axis-aligned rectangle: lower-left corner and size, y up.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
    // Lower-left corner.
    constexpr Vec2 Min() const { return {x, y}; }
    // Upper-right corner.
    constexpr Vec2 Max() const { return {x + width, y + height}; }
    // Width and height.
    constexpr Vec2 Size() const { return {width, height}; }
    // Middle point.
    constexpr Vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // True when p lies inside or on the border.
    constexpr bool Contains(Vec2 p) const {
        return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
    }
    // The point at normalised coordinates f (0,0 = lower left, 1,1 = upper right).
    constexpr Vec2 PointAt(Vec2 f) const { return {x + width * f.x, y + height * f.y}; }
};

// The stored layout of one rectangle; position lives in the transform (see RectTransform.h).
struct RectLayout {
    Vec2 anchorMin{0.5f, 0.5f};  // lower-left anchor, fraction of the parent rectangle
    Vec2 anchorMax{0.5f, 0.5f};  // upper-right anchor, fraction of the parent rectangle
    Vec2 sizeDelta{100, 100};    // size beyond the anchor box, canvas units
    Vec2 pivot{0.5f, 0.5f};      // the origin of the rectangle's own space, fraction of its size
};

// Component-wise product.
constexpr Vec2 Scale(Vec2 a, Vec2 b) {
    return {a.x * b.x, a.y * b.y};
}

// Size of the rectangle inside a parent of the given size.
constexpr Vec2 RectSize(const RectLayout& l, Vec2 parentSize) {
    return Scale(parentSize, l.anchorMax - l.anchorMin) + l.sizeDelta;
}

// The rectangle in its own space (origin at the pivot).
constexpr Rect LocalRect(const RectLayout& l, Vec2 parentSize) {
    Vec2 s = RectSize(l, parentSize);
    return {-l.pivot.x * s.x, -l.pivot.y * s.y, s.x, s.y};
}

// Where anchoredPosition is measured from, in the parent's local space.
constexpr Vec2 AnchorReference(const RectLayout& l, const Rect& parentRect) {
    Vec2 aMin = parentRect.PointAt(l.anchorMin);
    Vec2 aMax = parentRect.PointAt(l.anchorMax);
    return aMin + Scale(aMax - aMin, l.pivot);
}

// Lower-left corner relative to the anchorMin corner.
constexpr Vec2 OffsetMin(const RectLayout& l, Vec2 anchoredPosition) {
    return anchoredPosition - Scale(l.sizeDelta, l.pivot);
}

// Upper-right corner relative to the anchorMax corner.
constexpr Vec2 OffsetMax(const RectLayout& l, Vec2 anchoredPosition) {
    return anchoredPosition + Scale(l.sizeDelta, Vec2{1, 1} - l.pivot);
}

// Moves the lower-left corner to `value`, keeping the upper-right one.
constexpr void SetOffsetMin(RectLayout& l, Vec2& anchoredPosition, Vec2 value) {
    Vec2 d = value - OffsetMin(l, anchoredPosition);
    l.sizeDelta = l.sizeDelta - d;
    anchoredPosition = anchoredPosition + Scale(d, Vec2{1, 1} - l.pivot);
}

// Moves the upper-right corner to `value`, keeping the lower-left one.
constexpr void SetOffsetMax(RectLayout& l, Vec2& anchoredPosition, Vec2 value) {
    Vec2 d = value - OffsetMax(l, anchoredPosition);
    l.sizeDelta = l.sizeDelta + d;
    anchoredPosition = anchoredPosition + Scale(d, l.pivot);
}

// The nine text and anchor alignments.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// The normalised point of a rectangle an alignment refers to (0,0 lower left).
constexpr Vec2 AnchorFraction(TextAnchor a) {
    int i = static_cast<int>(a);
    return {0.5f * float(i % 3), 1.0f - 0.5f * float(i / 3)};
}

}  // namespace Engine::UI
