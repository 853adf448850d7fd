#include "ui/Canvas.h"

#include <algorithm>

#include "core/Camera.h"
#include "core/GameObject.h"
#include "core/Transform.h"
#include "ui/EventSystem.h"
#include "ui/RectTransform.h"
#include "ui/internal/UiInternal.h"

namespace Engine::UI {

namespace detail {

std::vector<Canvas*>& LiveCanvases() {
    static std::vector<Canvas*> canvases;
    return canvases;
}

unsigned& CanvasGeneration() {
    static unsigned generation = 0;
    return generation;
}

Render::Camera2D CurrentCamera() {
    if (Camera* main = Camera::Main()) return main->ToCamera2D();
    Render::Camera2D cam;
    cam.viewport = {0, 0, 540, 960};
    return cam;
}

}  // namespace detail

namespace {

// Walks one object's subtree in draw order. The sequence counts graphics so that siblings
// and children keep hierarchy order among equal sorting keys.
// With `hidden` set the walk goes on below inactive objects and visits only the graphics it would
// otherwise skip (an inactive object's, a disabled one), for Prepare.
void Walk(const GameObject& obj, int layer, int order, uint64_t base, uint64_t& counter, bool isRoot,
          const std::function<void(const Canvas::Entry&)>& fn, const bool* hidden = nullptr) {
    if (!hidden && !obj.ActiveInHierarchy()) return;
    if (!isRoot) {
        if (const Canvas* nested = obj.GetComponent<Canvas>();
            nested && nested->Enabled() && nested->OverrideSorting())
            order = nested->SortingOrder();
    }
    for (const auto& c : obj.Components()) {
        auto* g = ComponentAs<Graphic>(c.get());
        if (!g) continue;
        if (hidden) {
            if (!*hidden && obj.ActiveInHierarchy() && g->Enabled()) continue;
        } else if (!g->Enabled()) {
            continue;
        }
        Canvas::Entry e{g, layer, g->SortingOrderOverride().value_or(order), base + counter++};
        fn(e);
    }
    const Transform& t = obj.GetTransform();
    for (int i = 0; i < t.ChildCount(); ++i)
        Walk(t.GetChild(i).GetGameObject(), layer, order, base, counter, false, fn, hidden);
}

}  // namespace

void Canvas::OnAttached() {
    // The rectangle exists from the moment the canvas does, at the reference size: a scene builder
    // lays the UI out below it before any Awake runs, and children pinned to its edges must be
    // placed against the canvas's real shape, not an empty rectangle that later grows under them.
    if (!GetComponent<RectTransform>()) {
        RectLayout l;
        l.sizeDelta = ReferenceResolution;
        GetGameObject().AddComponent<RectTransform>().SetLayout(l, {0, 0});
    }
}

void Canvas::Awake() {
    if (!GetComponent<RectTransform>()) GetGameObject().AddComponent<RectTransform>();
    LayOut(detail::CurrentCamera());
}

void Canvas::OnEnable() {
    auto& live = detail::LiveCanvases();
    if (std::find(live.begin(), live.end(), this) == live.end()) live.push_back(this);
    ++detail::CanvasGeneration();
}

void Canvas::OnDisable() {
    auto& live = detail::LiveCanvases();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    ++detail::CanvasGeneration();
}

void Canvas::Update() {
    // Touches are routed once per frame, whichever canvas or button asks first.
    EventSystem::Process();
}

void Canvas::LateUpdate() {
    LayOut(detail::CurrentCamera());
}

void Canvas::SetRenderMode(RenderMode mode) {
    _mode = mode;
    LayOut(detail::CurrentCamera());
}

int Canvas::SortingLayer() const {
    if (_sortingLayer) return *_sortingLayer;
    return _mode == RenderMode::ScreenSpace ? SortingLayers::Overlay : SortingLayers::World;
}

bool Canvas::IsRootCanvas() const {
    const Transform* p = GetTransform().Parent();
    return !p || !p->GetGameObject().GetComponentInParent<Canvas>();
}

RectTransform& Canvas::GetRectTransform() const {
    auto* rt = GetComponent<RectTransform>();
    if (!rt) rt = &GetGameObject().AddComponent<RectTransform>();
    return *rt;
}

void Canvas::LayOut(const Render::Camera2D& camera) {
    if (camera.viewport.h > 0) _scaleFactor = float(camera.viewport.h) / ReferenceResolution.y;
    if (_mode != RenderMode::ScreenSpace || !IsRootCanvas()) return;
    RectTransform& rt = GetRectTransform();
    Vec2 size{ReferenceResolution.y * camera.aspect, ReferenceResolution.y};
    if (rt.SizeDelta() != size || rt.Pivot() != Vec2{0.5f, 0.5f} || rt.AnchorMin() != Vec2{0.5f, 0.5f} ||
        rt.AnchorMax() != Vec2{0.5f, 0.5f}) {
        RectLayout l;
        l.sizeDelta = size;
        rt.SetLayout(l, rt.AnchoredPosition());
    }
    Transform& t = GetTransform();
    float k = 2.f * camera.halfHeight / ReferenceResolution.y;
    Vec3 pos{camera.center.x, camera.center.y, t.Position().z};
    // Writing only on change keeps the transform's version (and every cache keyed on it) stable.
    if (t.Position() != pos) t.SetPosition(pos);
    if (t.LocalRotation() != 0) t.SetLocalRotation(0);
    Vec3 s = t.LocalScale();
    if (s.x != k || s.y != k || s.z != 1) t.SetLocalScale({k, k, 1});
}

void Canvas::ForEachGraphic(const std::function<void(const Entry&)>& fn) const {
    if (!IsActiveAndEnabled() || !IsRootCanvas()) return;
    uint64_t counter = 0;
    // The canvas's creation order keeps two canvases with equal sorting keys apart.
    Walk(GetGameObject(), SortingLayer(), _sortingOrder, InstanceId() << 24, counter, true, fn);
}

void Canvas::Prepare(RenderContext& context) {
    // The parts of the UI not shown now (a result panel, a menu page) are handed to the renderer
    // as they would draw at their present layout, so their images are baked before they appear.
    if (!IsRootCanvas()) return;
    GraphicDrawContext gctx{context.renderer, context.camera};
    gctx.canvasScale = _scaleFactor;
    const bool all = !IsActiveAndEnabled();  // a hidden canvas: every graphic of it
    uint64_t counter = 0;
    Walk(
        GetGameObject(), SortingLayer(), _sortingOrder, InstanceId() << 24, counter, true,
        [&](const Entry& e) { e.graphic->Draw(gctx); }, &all);
}

void Canvas::Submit(RenderContext& context) {
    if (!IsRootCanvas()) return;
    // Only the scale is refreshed here: the render pass never moves objects (LateUpdate did).
    if (context.camera.viewport.h > 0)
        _scaleFactor = float(context.camera.viewport.h) / ReferenceResolution.y;
    GraphicDrawContext gctx{context.renderer, context.camera};
    gctx.canvasScale = _scaleFactor;
    ForEachGraphic([&](const Entry& e) {
        gctx.sortingLayer = e.sortingLayer;
        gctx.sortingOrder = e.sortingOrder;
        gctx.sequence = e.sequence;
        e.graphic->Draw(gctx);
    });
}

}  // namespace Engine::UI
