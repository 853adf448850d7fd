// Canvas.h — the root of a UI tree: a screen canvas laid out on a 1080 × 1920 reference
// resolution scaled to the 9:16 view, or a world-space canvas placed like any world object.
//
// Contract:
//   - Put the Canvas (it adds a RectTransform at once, at the reference size) on a root object and build the
//   UI below it: every
//     Image and Text under it is drawn by it, in hierarchy order (parents before children, siblings
//     in order), at the canvas's sorting layer and order. Graphics outside any canvas draw nothing.
//   - Screen canvas (the default): the canvas drives its own object's transform every frame so that
//     one canvas unit is 1/1920 of the view height and the canvas covers the camera's view exactly
//     (position = camera centre, uniform scale = 2·halfHeight/1920 world units per canvas unit). So
//     UI objects have true world positions (a panel's cell at world y 4 is 4 units above the
//     camera centre), and LocalPosition()/AnchoredPosition() are canvas units. Its rectangle is
//     1920·aspect × 1920 canvas units (1080 × 1920 at 9:16). Do not move, rotate or scale the
//     canvas object yourself, and keep a screen canvas a root object. It draws on the sorting layer
//     SortingLayers::Overlay, above the world.
//   - World canvas: the canvas object's own transform places it; its rectangle is the size set on
//     its RectTransform; it draws on the world layer with its sorting order among the sprites.
//   - A Canvas below another canvas is nested: it draws nothing itself; its parent canvas draws its
//     graphics, at the nested canvas's sorting order when OverrideSorting() is set.
//   - Hit-testing follows draw order, topmost first (EventSystem.h).
#pragma once

#include <functional>
#include <optional>

#include "core/Renderable.h"
#include "platform/Vec.h"
#include "ui/Graphic.h"

namespace Engine::UI {

class RectTransform;

// The UI root component.
class Canvas : public Renderable {
public:
    // Where the canvas lives.
    enum class RenderMode {
        ScreenSpace,  // covers the view, drawn above the world
        WorldSpace,   // placed in the world by its own transform
    };

    // Reference resolution of a screen canvas in canvas units (portrait phone).
    static constexpr Vec2 ReferenceResolution{1080, 1920};

    // The render mode (ScreenSpace by default).
    RenderMode GetRenderMode() const { return _mode; }
    // Sets the render mode.
    void SetRenderMode(RenderMode mode);
    // Draw order of the canvas inside its sorting layer (higher on top).
    int SortingOrder() const { return _sortingOrder; }
    // Sets the draw order.
    void SetSortingOrder(int order) { _sortingOrder = order; }
    // The sorting layer (Overlay for a screen canvas, World for a world canvas, unless set).
    int SortingLayer() const;
    // Sets the sorting layer explicitly.
    void SetSortingLayer(int layer) { _sortingLayer = layer; }
    // Nested canvases only: draw this subtree at this canvas's own sorting order.
    bool OverrideSorting() const { return _overrideSorting; }
    // Sets whether a nested canvas uses its own sorting order.
    void SetOverrideSorting(bool v) { _overrideSorting = v; }

    // View pixels per canvas unit for a screen canvas (view height / 1920), as of the last layout.
    float ScaleFactor() const { return _scaleFactor; }
    // True when no Canvas lies above this one.
    bool IsRootCanvas() const;
    // The canvas's layout rectangle component.
    RectTransform& GetRectTransform() const;

    // Lays a screen canvas over the camera's view (no-op for world canvases). The engine calls it
    // every frame; call it yourself after moving the camera if you need positions at once.
    void LayOut(const Render::Camera2D& camera);

    // One graphic as the canvas draws it: the graphic and its sorting keys.
    struct Entry {
        Graphic* graphic;
        int sortingLayer;
        int sortingOrder;
        uint64_t sequence;
    };
    // Calls fn for every active, enabled graphic under this (root) canvas, in draw order.
    void ForEachGraphic(const std::function<void(const Entry&)>& fn) const;

    void Submit(RenderContext& context) override;
    // Submits the graphics not shown now (inactive objects, disabled graphics) to be baked ahead.
    void Prepare(RenderContext& context) override;

protected:
    void OnAttached() override;
    void Awake() override;
    void Update() override;
    void LateUpdate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    RenderMode _mode = RenderMode::ScreenSpace;
    int _sortingOrder = 0;
    std::optional<int> _sortingLayer;
    bool _overrideSorting = false;
    float _scaleFactor = 0.5f;
};

}  // namespace Engine::UI
