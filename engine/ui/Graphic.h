// Graphic.h — the base of everything a canvas draws (Image, Text): colour, the button tint,
// hit-testing and the draw call the canvas makes for it.
//
// Contract:
//   - A Graphic draws only under a Canvas (on the canvas object or below it). The canvas draws its
//     graphics in hierarchy order — parents before children, siblings in order, components in the
//     order they were added — so later ones cover earlier ones. SetSortingOrder() lifts one graphic
//     (and nothing else) to its own order on the canvas's sorting layer.
//   - The colour the game sets (SetColor) and the tint a Button applies (SetTint) are kept apart and
//     multiplied at draw time, so a button's pressed look never overwrites the game's colour.
//   - Hit-testing: a graphic with RaycastTarget() true that is active and enabled takes touches
//     inside its rectangle (see EventSystem.h). Alpha does not matter.
//   - The object needs a RectTransform; Awake adds one when it is missing.
//   - A graphic whose rectangle has no area on screen (zero width or height, or a zero scale on the
//     object or a parent) draws nothing; deactivating it is not needed to hide it.
#pragma once

#include <cstdint>
#include <optional>

#include "core/Component.h"
#include "core/Object.h"
#include "core/SpriteRenderer.h"
#include "platform/Vec.h"
#include "ui/RectMath.h"

namespace Engine::Render {
class Renderer;
struct Camera2D;
}  // namespace Engine::Render

namespace Engine::UI {

class Canvas;
class RectTransform;

// What a canvas hands each graphic when it draws (engine internal, but stable).
struct GraphicDrawContext {
    Render::Renderer& renderer;      // the frame's renderer
    const Render::Camera2D& camera;  // world → view pixels
    int sortingLayer = 0;            // the canvas's sorting layer
    int sortingOrder = 0;            // the canvas's sorting order
    uint64_t sequence = 0;           // hierarchy position of the graphic (draw order tie-breaker)
    float canvasScale = 1;           // view pixels per canvas unit at the canvas root
};

// Common base of Image and Text. Animations drive its colour through ColorTarget.
class Graphic : public Component, public ColorTarget {
public:
    // The colour set by the game (white by default).
    Color GetColor() const override { return _color; }
    // Sets the colour (tint with alpha).
    void SetColor(Color c) override { _color = c; }
    // Sets only the alpha of the colour.
    void SetAlpha(float a) { _color.a = a; }
    // The tint applied by a Button's look (white = none).
    Color Tint() const { return _tint; }
    // Sets the look tint (Button does this; game code normally does not).
    void SetTint(Color c) { _tint = c; }
    // The colour actually drawn: colour × tint.
    Color DrawnColor() const;

    // Whether this graphic takes touches.
    bool RaycastTarget() const { return _raycastTarget; }
    // Sets whether this graphic takes touches.
    void SetRaycastTarget(bool v) { _raycastTarget = v; }

    // Own sorting order on the canvas's layer, if set (otherwise the canvas's order).
    std::optional<int> SortingOrderOverride() const { return _sortingOrder; }
    // Draws this graphic at its own sorting order on the canvas's layer.
    void SetSortingOrder(int order) { _sortingOrder = order; }
    // Goes back to the canvas's sorting order.
    void ClearSortingOrder() { _sortingOrder.reset(); }

    // The layout rectangle (added in Awake when missing). Valid while the object lives.
    RectTransform& GetRectTransform() const;
    // The nearest canvas at or above this object, or nullptr.
    Canvas* GetCanvas() const;

    // Submits this graphic's draws (called by the canvas during the render pass).
    virtual void Draw(GraphicDrawContext& ctx) = 0;
    // True when the screen point (view pixels) is inside the graphic's rectangle.
    virtual bool HitTest(Vec2 screenPoint, const Render::Camera2D& camera) const;

protected:
    void Awake() override;

private:
    Color _color{1, 1, 1, 1};
    Color _tint{1, 1, 1, 1};
    bool _raycastTarget = true;
    std::optional<int> _sortingOrder;
    mutable Ref<RectTransform> _rect;
};

}  // namespace Engine::UI
