/*
 * Keeps a UI object's anchors, size delta and pivot, and derives its rectangle and anchored
 * position from them on demand. Nothing derived is cached: a rectangle is worked out from its
 * parent's, up the chain until a parent has no RectTransform. Layout setters edit a copy and pass
 * it to SetLayout, which restores the anchored positions of the descendants after a change.
 * Position itself is written only to the Transform, so both views of it agree.
 */
#include "ui/RectTransform.h"

#include <utility>
#include <vector>

#include "core/GameObject.h"
#include "core/Transform.h"
#include "render/Render.h"

namespace Engine::UI {

namespace {

// Every RectTransform below root, depth-first, with its anchored position before a change.
void CollectDescendants(const Transform& t, std::vector<std::pair<RectTransform*, Vec2>>& out) {
    for (int i = 0; i < t.ChildCount(); ++i) {
        Transform& c = t.GetChild(i);
        if (auto* rt = c.GetGameObject().GetComponent<RectTransform>())
            out.emplace_back(rt, rt->AnchoredPosition());
        // Goes on below objects without a RectTransform too, so one deeper down is still found.
        CollectDescendants(c, out);
    }
}

}  // namespace

void RectTransform::OnAttached() {
    // Until now the object's position was measured from the parent's pivot; from here on it is
    // measured from the anchors, so that a new child starts on them (a stretched child centred).
    SetAnchoredPosition(GetTransform().LocalPosition().xy());
}

template <typename F>
void RectTransform::ChangeKeepingChildren(F&& change) {
    // Record the positions before the change, because AnchoredPosition is computed from the
    // current parent rectangle. Deeper levels count as well, since a stretched child resizes with
    // its parent and shifts the anchors of its own children.
    std::vector<std::pair<RectTransform*, Vec2>> kept;
    CollectDescendants(GetTransform(), kept);
    change();
    // If a parent with a centred pivot grows from 100 to 200 wide, a child anchored at its right
    // edge has its reference point move from 50 to 100, and its local x follows by 50.
    for (auto& [rt, ap] : kept) rt->SetAnchoredPosition(ap);
}

RectTransform* RectTransform::ParentRectTransform() const {
    Transform* p = GetTransform().Parent();
    // Looks at the direct parent only; a plain object in between is not skipped.
    return p ? p->GetGameObject().GetComponent<RectTransform>() : nullptr;
}

UI::Rect RectTransform::ParentRect() const {
    const RectTransform* p = ParentRectTransform();
    return p ? p->GetRect() : UI::Rect{};
}

UI::Rect RectTransform::GetRect() const {
    return LocalRect(_layout, ParentRect().Size());
}

Vec2 RectTransform::AnchoredPosition() const {
    return GetTransform().LocalPosition().xy() - AnchorReference(_layout, ParentRect());
}

void RectTransform::SetAnchoredPosition(Vec2 v) {
    Transform& t = GetTransform();
    Vec2 p = AnchorReference(_layout, ParentRect()) + v;
    Vec3 cur = t.LocalPosition();
    if (cur.x == p.x && cur.y == p.y) return;  // exact compare on purpose: no needless version bump
    // Keep z, which layout does not control.
    t.SetLocalPosition({p.x, p.y, cur.z});
}

void RectTransform::SetAnchorMin(Vec2 v) {
    SetAnchors(v, _layout.anchorMax);
}

void RectTransform::SetAnchorMax(Vec2 v) {
    SetAnchors(_layout.anchorMin, v);
}

void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
    RectLayout l = _layout;
    l.anchorMin = min;
    l.anchorMax = max;
    // The anchored position is read here under the old layout, before SetLayout replaces it.
    SetLayout(l, AnchoredPosition());
}

void RectTransform::SetPivot(Vec2 v) {
    RectLayout l = _layout;
    l.pivot = v;
    SetLayout(l, AnchoredPosition());
}

void RectTransform::SetSizeDelta(Vec2 v) {
    RectLayout l = _layout;
    l.sizeDelta = v;
    SetLayout(l, AnchoredPosition());
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    Vec2 parent = ParentRect().Size();
    RectLayout l = _layout;
    // With a parent 400 wide and anchors from 0 to 1, a size of 300 needs a delta of -100. Any
    // axis other than 0 is treated as y.
    if (axis == 0)
        l.sizeDelta.x = size - parent.x * (l.anchorMax.x - l.anchorMin.x);
    else
        l.sizeDelta.y = size - parent.y * (l.anchorMax.y - l.anchorMin.y);
    SetLayout(l, AnchoredPosition());
}

Vec2 RectTransform::OffsetMin() const {
    return UI::OffsetMin(_layout, AnchoredPosition());
}

Vec2 RectTransform::OffsetMax() const {
    return UI::OffsetMax(_layout, AnchoredPosition());
}

void RectTransform::SetOffsetMin(Vec2 v) {
    RectLayout l = _layout;
    Vec2 ap = AnchoredPosition();
    // Changes the size and the pivot position together. With size 100, a centred pivot and
    // position 0, moving the corner from -50 to -30 gives size 80 and position 10, so the other
    // corner stays at 50.
    UI::SetOffsetMin(l, ap, v);
    SetLayout(l, ap);
}

void RectTransform::SetOffsetMax(Vec2 v) {
    RectLayout l = _layout;
    Vec2 ap = AnchoredPosition();
    UI::SetOffsetMax(l, ap, v);
    SetLayout(l, ap);
}

void RectTransform::SetLayout(const RectLayout& layout, Vec2 anchoredPosition) {
    // True when any stored value differs, anchors included. An unchanged layout skips the walk
    // over the descendants.
    bool sizeOrPivotChanges =
        !(layout.anchorMin.x == _layout.anchorMin.x && layout.anchorMin.y == _layout.anchorMin.y &&
          layout.anchorMax.x == _layout.anchorMax.x && layout.anchorMax.y == _layout.anchorMax.y &&
          layout.sizeDelta.x == _layout.sizeDelta.x && layout.sizeDelta.y == _layout.sizeDelta.y &&
          layout.pivot.x == _layout.pivot.x && layout.pivot.y == _layout.pivot.y);
    if (sizeOrPivotChanges) {
        ChangeKeepingChildren([&] { _layout = layout; });
    }
    // Also needed when only the layout changed, because new anchors move the reference point. The
    // children are not disturbed, as their positions are relative to this pivot.
    SetAnchoredPosition(anchoredPosition);
}

std::array<Vec3, 4> RectTransform::WorldCorners() const {
    UI::Rect r = GetRect();
    const Transform& t = GetTransform();
    return {t.TransformPoint({r.x, r.y, 0}), t.TransformPoint({r.x, r.y + r.height, 0}),
            t.TransformPoint({r.x + r.width, r.y + r.height, 0}), t.TransformPoint({r.x + r.width, r.y, 0})};
}

std::array<Vec2, 4> RectTransform::ScreenCorners(const Render::Camera2D& camera) const {
    auto w = WorldCorners();
    return {camera.WorldToScreen(w[0].xy()), camera.WorldToScreen(w[1].xy()), camera.WorldToScreen(w[2].xy()),
            camera.WorldToScreen(w[3].xy())};
}

bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vec2 screenPoint,
                                        const Render::Camera2D& camera, Vec2& localPoint) {
    Vec3 s = rect.GetTransform().LossyScale();
    // A zero scale cannot be inverted. localPoint is left untouched, so callers must check the
    // result.
    if (s.x == 0 || s.y == 0) return false;
    Vec2 world = camera.ScreenToWorld(screenPoint);
    localPoint = rect.GetTransform().InverseTransformPoint({world.x, world.y, 0}).xy();
    return true;
}

bool RectangleContainsScreenPoint(const RectTransform& rect, Vec2 screenPoint,
                                  const Render::Camera2D& camera) {
    Vec2 local;
    if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local)) return false;
    // Testing in local space makes this right for rotated and scaled rectangles.
    return rect.GetRect().Contains(local);
}

}  // namespace Engine::UI
