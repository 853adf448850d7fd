// Renderable.h — the render hook: a component that submits draws during the render pass.
//
// Contract:
//   - In the render pass the engine calls Submit() on every enabled Renderable of every active
//     object, in creation order; the Renderer sorts the submitted draws by (sortingLayer,
//     sortingOrder, sequence). Use Sequence() as SpriteDraw::sequence so ties keep creation order.
//   - Submit() draws only: never create, destroy or move objects there ("don't mix update logic
//     with drawing"). Sprite pointers handed to the renderer must stay alive until the frame ends,
//     which holds for sprites kept by the component.
//   - Prepare() is the look ahead: after the frame's Submit() calls, the engine calls it on every
//     enabled Renderable that has woken, active or not, with the renderer in prepare mode
//     (Renderer::BeginPrepare): what it submits there is not drawn, only baked ahead within a time
//     budget, so that a panel or label shown later is drawn from the cache the frame it appears.
//     Submit there what an inactive part would draw once shown (the default submits nothing).
//   - Headless runs may skip the render pass on frames that take no screenshot: never rely on
//     Submit() being called.
#pragma once

#include <cstdint>

#include "core/Component.h"
#include "platform/Vec.h"
#include "render/Render.h"

namespace Engine {

// Sorting layers the engine uses; the screen UI draws above the world.
namespace SortingLayers {
inline constexpr int World = 0;     // sprites, particles, world-space text
inline constexpr int Overlay = 10;  // the screen canvas
}  // namespace SortingLayers

// What a Renderable gets during the render pass.
struct RenderContext {
    Render::Renderer& renderer;      // where to Submit() draws
    const Render::Camera2D& camera;  // the main camera of this frame (world ↔ view pixels)
    Vec2 viewSize;                   // the 9:16 view in view pixels (540 × 960 headless)
    float canvasScale;               // view pixels per canvas unit: viewSize.y / 1920
};

// Base class of components that draw.
class Renderable : public Component {
public:
    // Submits this frame's draws.
    virtual void Submit(RenderContext& context) = 0;
    // Submits draws that later frames will make (see the contract); nothing by default.
    virtual void Prepare(RenderContext& context) { (void)context; }
    // Creation order key for SpriteDraw/TextDraw::sequence.
    uint64_t Sequence() const { return InstanceId(); }
};

}  // namespace Engine
