// RectTransform.h — the layout rectangle of a UI object: anchors, offsets, pivot, anchored
// position and size, on top of the object's ordinary Transform.
//
// Contract:
//   - The object's Transform stays the one source of truth for position, rotation and scale:
//     LocalPosition() is the pivot's place in the parent rectangle's space (origin at the parent's
//     pivot), so code that moves a panel with Transform::SetLocalPosition and code that sets
//     AnchoredPosition() see the same thing. AnchoredPosition = LocalPosition.xy − the anchor
//     reference point.
//   - The RectTransform stores anchors, size delta and pivot (see RectMath.h for the arithmetic).
//     Changing them keeps the anchored position of every RectTransform below (as a layout engine
//     does when a parent resizes): children stay pinned to their anchors.
//   - The parent rectangle is the RectTransform of the parent object; an object whose parent has
//     none (a canvas root) lays out against an empty rectangle at its own origin.
//   - Units are canvas units (a screen canvas maps 1920 of them to the view height, see Canvas.h);
//     world corners go through the whole transform chain, so they are true world points, and
//     screen corners are those world points through the main camera.
//   - Add it with GameObject::AddComponent<RectTransform>() before the graphics that use it
//     (Image, Text and Button add one themselves when it is missing). A new RectTransform sits at
//     its anchors: anchored position (0, 0), or the object's local x, y if it was moved before.
//     Its pivot is therefore where the anchor reference point is, whatever the parent's pivot.
#pragma once

#include <array>

#include "core/Component.h"
#include "platform/Vec.h"
#include "ui/RectMath.h"

namespace Engine::Render {
struct Camera2D;
}

namespace Engine::UI {

// The layout rectangle component.
class RectTransform : public Component {
public:
    // Lower-left anchor (fraction of the parent rectangle).
    Vec2 AnchorMin() const { return _layout.anchorMin; }
    // Sets the lower-left anchor; keeps the anchored position.
    void SetAnchorMin(Vec2 v);
    // Upper-right anchor (fraction of the parent rectangle).
    Vec2 AnchorMax() const { return _layout.anchorMax; }
    // Sets the upper-right anchor; keeps the anchored position.
    void SetAnchorMax(Vec2 v);
    // Sets both anchors to one point.
    void SetAnchors(Vec2 min, Vec2 max);
    // The rectangle's own origin, fraction of its size.
    Vec2 Pivot() const { return _layout.pivot; }
    // Sets the pivot; keeps the anchored position (so the rectangle moves around the pivot).
    void SetPivot(Vec2 v);
    // Size beyond the anchor box.
    Vec2 SizeDelta() const { return _layout.sizeDelta; }
    // Sets the size beyond the anchor box.
    void SetSizeDelta(Vec2 v);
    // Sets the size along one axis (0 = x, 1 = y) to `size`, whatever the anchors.
    void SetSizeWithCurrentAnchors(int axis, float size);

    // The pivot's offset from the anchor reference point.
    Vec2 AnchoredPosition() const;
    // Moves the pivot to this offset from the anchor reference point (writes the local position).
    void SetAnchoredPosition(Vec2 v);
    // Lower-left corner relative to the anchorMin corner of the anchor box.
    Vec2 OffsetMin() const;
    // Moves the lower-left corner, keeping the upper-right one.
    void SetOffsetMin(Vec2 v);
    // Upper-right corner relative to the anchorMax corner of the anchor box.
    Vec2 OffsetMax() const;
    // Moves the upper-right corner, keeping the lower-left one.
    void SetOffsetMax(Vec2 v);

    // Anchors, size delta and pivot in one value.
    const RectLayout& Layout() const { return _layout; }
    // Replaces anchors, size delta and pivot and sets the anchored position, in one step.
    void SetLayout(const RectLayout& layout, Vec2 anchoredPosition);

    // The rectangle in its own space (origin at the pivot), canvas units.
    UI::Rect GetRect() const;
    // The parent's rectangle in the parent's space (empty at the origin when there is none).
    UI::Rect ParentRect() const;
    // World corners: lower-left, upper-left, upper-right, lower-right.
    std::array<Vec3, 4> WorldCorners() const;
    // Screen corners (view pixels, y up) through the given camera, same order as WorldCorners.
    std::array<Vec2, 4> ScreenCorners(const Render::Camera2D& camera) const;

    // The RectTransform of the parent object, or nullptr.
    RectTransform* ParentRectTransform() const;

protected:
    void OnAttached() override;

private:
    template <typename F>
    void ChangeKeepingChildren(F&& change);

    RectLayout _layout;
};

// A screen point (view pixels) as a point in rect's own space (origin at its pivot). False when
// the rectangle is degenerate (zero scale) so that no point maps into it.
bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vec2 screenPoint,
                                        const Render::Camera2D& camera, Vec2& localPoint);
// True when the screen point (view pixels) lies inside the rectangle.
bool RectangleContainsScreenPoint(const RectTransform& rect, Vec2 screenPoint,
                                  const Render::Camera2D& camera);

}  // namespace Engine::UI
