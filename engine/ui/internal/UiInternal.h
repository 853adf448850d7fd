// UiInternal.h — shared plumbing of the UI module (not for game code): the live canvases and the
// camera that UI layout and hit-testing use outside the render pass.
#pragma once

#include <vector>

#include "render/Render.h"
#include "ui/Graphic.h"

namespace Engine::UI {

class Canvas;

namespace detail {

// The enabled canvases on active objects, in the order they were enabled.
std::vector<Canvas*>& LiveCanvases();
// The main camera as the renderer sees it; without one, the default 9:16 camera on a
// 540 × 960 view (the headless view).
Render::Camera2D CurrentCamera();
// Bumped whenever a canvas is enabled or disabled, so caches can tell.
unsigned& CanvasGeneration();

// Submits a graphic's draw where its canvas puts it: in screen space, at the canvas's sorting, in
// the graphic's hierarchy order.
template <class Draw>
void SubmitInCanvas(GraphicDrawContext& ctx, Draw& d) {
    d.screenSpace = true;
    d.sortingLayer = ctx.sortingLayer;
    d.sortingOrder = ctx.sortingOrder;
    d.sequence = ctx.sequence;
    ctx.renderer.Submit(d);
}

}  // namespace detail
}  // namespace Engine::UI
