// Focus.cpp — the focus's state, its moves, the frame's keys and pad, and the ring.
//
// Sections: state · candidates and geometry · moves · the frame · the ring.
#include "ui/Focus.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "core/GameObject.h"
#include "core/Input.h"
#include "core/Time.h"
#include "render/Render.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/EventSystem.h"
#include "ui/Graphic.h"
#include "ui/RectTransform.h"
#include "ui/ScrollView.h"
#include "ui/internal/UiInternal.h"

namespace Engine::UI {

namespace {

// ---- state

constexpr float StickThreshold = 0.5f;  // the stick counts as pushed that way past this
constexpr float RepeatDelay = 0.4f;     // seconds a direction is held before it repeats
constexpr float RepeatEvery = 0.12f;    // seconds between repeats
constexpr float ScrollMargin = 24;      // view pixels kept between a scrolled-in button and the edge

// Draws the ring; lives on an object of the focused button's root canvas, made when first needed.
class FocusRing : public Graphic {
public:
    void Draw(GraphicDrawContext& ctx) override;
    bool HitTest(Vec2, const Render::Camera2D&) const override { return false; }
};

struct State {
    Ref<GameObject> scope;
    Ref<Button> preferred;
    Ref<Button> current;
    std::map<uint64_t, Ref<Button>> last;  // what each panel (by instance id) last focused
    bool visible = false;
    bool processed = false;
    uint64_t frame = 0;
    float time = 0;
    int heldDirection = -1;  // the direction held (key, D-pad or stick), -1 when none
    float repeatAt = 0;      // unscaled time of its next repeat
    FocusRingStyle style;
    Ref<FocusRing> ring;
};

State& S() {
    static State s;
    return s;
}

// ---- candidates and geometry

struct Box {
    float x0, y0, x1, y1;  // view pixels, y up
    Vec2 Centre() const { return {(x0 + x1) * 0.5f, (y0 + y1) * 0.5f}; }
};

Box ScreenBox(const RectTransform& rt, const Render::Camera2D& cam) {
    auto c = rt.ScreenCorners(cam);
    Box b{c[0].x, c[0].y, c[0].x, c[0].y};
    for (const Vec2& p : c) {
        b.x0 = std::min(b.x0, p.x);
        b.y0 = std::min(b.y0, p.y);
        b.x1 = std::max(b.x1, p.x);
        b.y1 = std::max(b.y1, p.y);
    }
    return b;
}

Box ViewBox(const Render::Camera2D& cam) {
    return {0, 0, float(cam.viewport.w), float(cam.viewport.h)};
}

bool Overlaps(const Box& a, const Box& b) {
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

// The scroll view a button scrolls with (its content is above the button), or nullptr.
ScrollView* ScrollerOf(const Button& b) {
    for (const Transform* t = b.GetTransform().Parent(); t; t = t->Parent())
        if (auto* sv = t->GetGameObject().GetComponent<ScrollView>(); sv && sv->IsActiveAndEnabled())
            return sv;
    return nullptr;
}

bool IsCandidate(Button& b, const Render::Camera2D& cam) {
    if (!b.IsActiveAndEnabled() || !b.Interactable()) return false;
    auto* rt = b.GetComponent<RectTransform>();
    if (!rt) return false;
    const Box box = ScreenBox(*rt, cam);
    if (box.x1 - box.x0 < 1 || box.y1 - box.y0 < 1) return false;  // scaled to nothing: hidden
    const Box view = ViewBox(cam);
    if (Overlaps(box, view)) return true;
    // Out of sight inside a scroll view whose viewport is on the view: it scrolls in.
    if (ScrollView* sv = ScrollerOf(b))
        if (auto* vp = sv->GetComponent<RectTransform>()) return Overlaps(ScreenBox(*vp, cam), view);
    return false;
}

std::vector<Button*> Gather() {
    State& s = S();
    std::vector<Button*> out;
    GameObject* scope = s.scope.Get();
    if (!scope || !scope->ActiveInHierarchy()) return out;
    const Render::Camera2D cam = detail::CurrentCamera();
    for (Button* b : scope->GetComponentsInChildren<Button>())
        if (IsCandidate(*b, cam)) out.push_back(b);
    // Reading order: rows from the top (centres within half a row are one row), then left to right.
    std::vector<std::pair<Box, Button*>> boxed;
    boxed.reserve(out.size());
    for (Button* b : out) boxed.emplace_back(ScreenBox(*b->GetComponent<RectTransform>(), cam), b);
    std::stable_sort(boxed.begin(), boxed.end(), [](const auto& a, const auto& b) {
        const Vec2 ca = a.first.Centre(), cb = b.first.Centre();
        const float rowTolerance = 0.5f * std::min(a.first.y1 - a.first.y0, b.first.y1 - b.first.y0);
        if (std::fabs(ca.y - cb.y) > rowTolerance) return ca.y > cb.y;
        return ca.x < cb.x;
    });
    for (size_t i = 0; i < boxed.size(); ++i) out[i] = boxed[i].second;
    return out;
}

bool Contains(const std::vector<Button*>& v, const Button* b) {
    return b && std::find(v.begin(), v.end(), b) != v.end();
}

// Scrolls the focused button's scroll view so that the button is inside its viewport.
void ScrollIntoView(Button& b) {
    ScrollView* sv = ScrollerOf(b);
    if (!sv || !sv->Vertical) return;
    auto* vp = sv->GetComponent<RectTransform>();
    auto* rt = b.GetComponent<RectTransform>();
    if (!vp || !rt) return;
    const Render::Camera2D cam = detail::CurrentCamera();
    const Box view = ScreenBox(*vp, cam), box = ScreenBox(*rt, cam);
    const float localH = vp->GetRect().height;
    if (localH <= 0 || view.y1 - view.y0 <= 0) return;
    const float unitsPerPixel = localH / (view.y1 - view.y0);
    float movePx = 0;  // how far the view must move down the content (view pixels)
    if (box.y1 > view.y1 - ScrollMargin)
        movePx = box.y1 - (view.y1 - ScrollMargin);  // above the top: the content moves down
    else if (box.y0 < view.y0 + ScrollMargin)
        movePx = box.y0 - (view.y0 + ScrollMargin);  // below the bottom: it moves up
    if (movePx == 0) return;
    Vec2 offset = sv->ContentOffset();
    offset.y -= movePx * unitsPerPixel;
    sv->SetContentOffset(offset, true);
}

// The scope's button to focus when the current one is gone.
Button* Fallback(const std::vector<Button*>& cands) {
    State& s = S();
    if (GameObject* scope = s.scope.Get()) {
        auto it = s.last.find(scope->InstanceId());
        if (it != s.last.end() && Contains(cands, it->second.Get())) return it->second.Get();
    }
    if (Contains(cands, s.preferred.Get())) return s.preferred.Get();
    return cands.empty() ? nullptr : cands.front();
}

void FocusOn(Button* b) {
    State& s = S();
    s.current = b;
    if (GameObject* scope = s.scope.Get(); scope && b) s.last[scope->InstanceId()] = b;
}

// The current button, checked against this frame's candidates (a fallback when it left).
Button* Validated(const std::vector<Button*>& cands) {
    State& s = S();
    if (!Contains(cands, s.current.Get())) FocusOn(Fallback(cands));
    return s.current.Get();
}

// ---- the ring's object

// The ring's object is made on the first frame it has something to show, so that a run that
// never uses the keys or a mouse draws exactly what it drew before focus existed.
void EnsureRing(Button& b) {
    State& s = S();
    Canvas* root = b.GetGameObject().GetComponentInParent<Canvas>();
    while (root && !root->IsRootCanvas()) {
        const Transform* p = root->GetTransform().Parent();
        root = p ? p->GetGameObject().GetComponentInParent<Canvas>() : nullptr;
    }
    if (!root) return;
    if (FocusRing* r = s.ring.Get(); r && r->GetCanvas() == root) return;
    if (FocusRing* r = s.ring.Get()) Destroy(&r->GetGameObject());
    GameObject& o = CreateObject("FocusRing", &root->GetTransform());
    auto& ring = o.AddComponent<FocusRing>();
    ring.SetRaycastTarget(false);
    ring.SetSortingOrder(std::numeric_limits<int>::max() / 2);  // above the canvas's own graphics
    s.ring = &ring;
}

}  // namespace

// ---- the public face

void Focus::SetScope(GameObject* panel, Button* preferred) {
    State& s = S();
    if (s.scope.Get() == panel) {
        s.preferred = preferred;
        return;
    }
    s.scope = panel;
    s.preferred = preferred;
    s.current.Reset();
    s.heldDirection = -1;
}

GameObject* Focus::Scope() {
    return S().scope.Get();
}

Button* Focus::Current() {
    State& s = S();
    if (!s.scope) return nullptr;
    return Validated(Gather());
}

bool Focus::Visible() {
    return S().visible;
}

void Focus::SetVisible(bool visible) {
    S().visible = visible;
}

bool Focus::SetCurrent(Button* button) {
    if (!Contains(Gather(), button)) return false;
    FocusOn(button);
    ScrollIntoView(*button);
    return true;
}

std::vector<Button*> Focus::Candidates() {
    return Gather();
}

const FocusRingStyle& Focus::RingStyle() {
    return S().style;
}

void Focus::SetRingStyle(const FocusRingStyle& style) {
    S().style = style;
}

void Focus::Reset() {
    State& s = S();
    FocusRingStyle style = s.style;
    Ref<FocusRing> ring = s.ring;
    s = State{};
    s.style = style;
    s.ring = ring;
}

// ---- moves

bool Focus::Move(Direction direction) {
    const std::vector<Button*> cands = Gather();
    Button* from = Validated(cands);
    if (!from) return false;
    const Render::Camera2D cam = detail::CurrentCamera();
    const Box a = ScreenBox(*from->GetComponent<RectTransform>(), cam);
    const Vec2 ca = a.Centre();
    const bool vertical = direction == Direction::Up || direction == Direction::Down;
    const float sign = (direction == Direction::Up || direction == Direction::Right) ? 1.f : -1.f;
    Button* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (Button* c : cands) {
        if (c == from) continue;
        const Box b = ScreenBox(*c->GetComponent<RectTransform>(), cam);
        const Vec2 cb = b.Centre();
        const float along = sign * (vertical ? cb.y - ca.y : cb.x - ca.x);
        if (along < 1) continue;  // not that way
        // The side gap between the two boxes across the move (0 when they overlap there), so a
        // button straight that way beats a nearer one off to the side.
        const float gap =
            vertical ? std::max({0.f, b.x0 - a.x1, a.x0 - b.x1}) : std::max({0.f, b.y0 - a.y1, a.y0 - b.y1});
        const float side = std::fabs(vertical ? cb.x - ca.x : cb.y - ca.y);
        const float score = along + 4 * gap + 0.25f * side;
        if (score < bestScore) {
            bestScore = score;
            best = c;
        }
    }
    if (!best) return false;
    FocusOn(best);
    ScrollIntoView(*best);
    return true;
}

bool Focus::Step(bool backwards) {
    const std::vector<Button*> cands = Gather();
    Button* from = Validated(cands);
    if (!from || cands.size() < 2) return false;
    const auto n = std::ptrdiff_t(cands.size());
    const std::ptrdiff_t i = std::find(cands.begin(), cands.end(), from) - cands.begin();
    Button* to = cands[size_t(((i + (backwards ? -1 : 1)) % n + n) % n)];
    FocusOn(to);
    ScrollIntoView(*to);
    return true;
}

// ---- the frame

namespace {

// This frame's keys and pad: a move, a Tab step or a press.
void ReadInput(State& s, float now) {
    // The direction asked for this frame: a fresh press, or a held one repeating.
    const Vec2 stick = Input::PadStick();
    int stickDir = -1;
    if (std::max(std::fabs(stick.x), std::fabs(stick.y)) > StickThreshold)
        stickDir = std::fabs(stick.y) >= std::fabs(stick.x) ? (stick.y > 0 ? 0 : 1) : (stick.x < 0 ? 2 : 3);
    const Key keys[4] = {Key::Up, Key::Down, Key::Left, Key::Right};
    const PadButton pads[4] = {PadButton::Up, PadButton::Down, PadButton::Left, PadButton::Right};
    int pressedDir = -1, heldDir = -1;
    for (int d = 0; d < 4; ++d) {
        if (Input::GetKeyDown(keys[d]) || Input::GetPadDown(pads[d])) pressedDir = d;
        if (Input::GetKey(keys[d]) || Input::GetPad(pads[d])) heldDir = d;
    }
    if (heldDir < 0) heldDir = stickDir;
    if (pressedDir < 0 && stickDir >= 0 && s.heldDirection != stickDir) pressedDir = stickDir;
    int dir = -1;
    if (pressedDir >= 0) {
        dir = pressedDir;
        s.heldDirection = pressedDir;
        s.repeatAt = now + RepeatDelay;
    } else if (heldDir >= 0 && heldDir == s.heldDirection) {
        if (now >= s.repeatAt) {
            dir = heldDir;
            s.repeatAt = now + RepeatEvery;
        }
    } else {
        s.heldDirection = heldDir;
        s.repeatAt = now + RepeatDelay;
    }
    const bool tab = Input::GetKeyDown(Key::Tab);
    const bool press =
        Input::GetKeyDown(Key::Enter) || Input::GetKeyDown(Key::Space) || Input::GetPadDown(PadButton::A);
    const bool any = dir >= 0 || tab || press;

    if (!s.scope) {
        // The game's own keys (aiming, the speed) show that the player is on the keys: a panel
        // that opens next shows its ring at once.
        if (any) s.visible = true;
        return;
    }
    const std::vector<Button*> cands = Gather();
    Button* current = Validated(cands);
    if (!any || !current) return;
    auto consume = [] {
        for (Key k : {Key::Up, Key::Down, Key::Left, Key::Right, Key::Tab, Key::Enter, Key::Space})
            Input::ConsumeKeyDown(k);
        for (PadButton b : {PadButton::Up, PadButton::Down, PadButton::Left, PadButton::Right, PadButton::A})
            Input::ConsumePadDown(b);
    };
    consume();
    if (!s.visible) {  // the first input shows where the focus is, and does nothing else
        s.visible = true;
        ScrollIntoView(*current);
        return;
    }
    if (tab) {
        Focus::Step(Input::GetKey(Key::Shift));
    } else if (dir >= 0) {
        Focus::Move(Focus::Direction(dir));
    } else if (press) {
        current->Click();
    }
}

}  // namespace

void Focus::Process() {
    State& s = S();
    const uint64_t frame = Time::FrameCount();
    const float now = Time::UnscaledTime();
    if (s.processed && (s.frame == frame || s.time == now)) return;
    s.processed = true;
    s.frame = frame;
    s.time = now;

    if (Input::PointerMoved()) s.visible = false;
    ReadInput(s, now);
    if (Button* shown =
            s.visible ? s.current.Get() : (Input::MouseSeen() ? EventSystem::HoveredButton() : nullptr))
        EnsureRing(*shown);
}

// ---- the ring

namespace {

// The ring as one 9-sliced image: rounded corners like the game's buttons, a bright band between
// two dark outlines, drawn once per style at one source pixel per canvas unit.
struct RingArt {
    FocusRingStyle style;
    Render::Sprite sprite;
    float inset = 0;  // canvas units from the ring image's edge to the button's edge
};

bool SameStyle(const FocusRingStyle& a, const FocusRingStyle& b) {
    auto same = [](Color x, Color y) { return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a; };
    return same(a.ring, b.ring) && same(a.edge, b.edge) && a.thickness == b.thickness &&
           a.edgeWidth == b.edgeWidth && a.gap == b.gap && a.radius == b.radius;
}

uint32_t Argb(Color c, float coverage) {
    auto byte = [](float v) { return uint32_t(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
    return byte(c.a * coverage) << 24 | byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
}

const RingArt& Art(const FocusRingStyle& style) {
    static RingArt art;
    static bool made = false;
    if (made && SameStyle(art.style, style)) return art;
    made = true;
    art.style = style;
    const float width = style.thickness + 2 * style.edgeWidth;  // across the whole ring
    const float outer = std::max(0.f, style.radius + style.gap - style.edgeWidth) + width;  // corner radius
    const int border = int(std::ceil(outer)) + 1;
    const int size = 2 * border + 2;
    std::vector<uint32_t> px(size_t(size) * size_t(size));
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Depth inside the outer rounded edge at this pixel's centre (negative: outside).
            const float cx = std::clamp(float(x) + 0.5f, outer, float(size) - outer);
            const float cy = std::clamp(float(y) + 0.5f, outer, float(size) - outer);
            const float dx = float(x) + 0.5f - cx, dy = float(y) + 0.5f - cy;
            const float depth = outer - std::sqrt(dx * dx + dy * dy);
            auto cover = [&](float from, float to) {  // anti-aliased coverage of depths [from, to)
                return std::clamp(std::min(depth - from, to - depth) + 0.5f, 0.f, 1.f);
            };
            const float edgeOut = cover(0, style.edgeWidth),
                        band = cover(style.edgeWidth, width - style.edgeWidth),
                        edgeIn = cover(width - style.edgeWidth, width);
            const float edge = std::max(edgeOut, edgeIn);
            uint32_t c = 0;
            if (band > 0 && band >= edge)
                c = Argb(style.ring, 1) & 0x00FFFFFFu;
            else if (edge > 0)
                c = Argb(style.edge, 1) & 0x00FFFFFFu;
            const float alpha = band * style.ring.a + edge * style.edge.a;
            px[size_t(y) * size_t(size) + size_t(x)] =
                c | uint32_t(std::lround(std::clamp(alpha, 0.f, 1.f) * 255.f)) << 24;
        }
    }
    Render::Sprite& sp = art.sprite;
    sp.name = "UI/FocusRing";
    sp.texture = Render::Texture::FromPixels(size, size, px);
    sp.region = {0, 0, size, size};
    sp.pivot = {0.5f, 0.5f};
    sp.pixelsPerUnit = 100;
    sp.border = {float(border), float(border), float(border), float(border)};
    art.inset = style.gap - style.edgeWidth + width;
    return art;
}

void FocusRing::Draw(GraphicDrawContext& ctx) {
    State& s = S();
    Button* target = nullptr;
    float alpha = 1;
    if (s.visible && s.scope) {
        target = s.current.Get();
    } else if (!s.visible && Input::MouseSeen() && !Input::PointerDown()) {
        target = EventSystem::HoveredButton();  // the mouse's look while the keys are not in use
        alpha = s.style.hoverAlpha;
    }
    if (!target || !target->IsActiveAndEnabled() || !target->Interactable()) return;
    auto* rt = target->GetComponent<RectTransform>();
    if (!rt) return;
    const Box b = ScreenBox(*rt, ctx.camera);
    const RingArt& art = Art(s.style);
    const float k = ctx.canvasScale;  // view pixels per canvas unit
    Render::SpriteDraw d;
    d.sprite = &art.sprite;
    d.mode = Render::DrawMode::Sliced;
    d.position = b.Centre();
    d.size = {b.x1 - b.x0 + 2 * art.inset * k, b.y1 - b.y0 + 2 * art.inset * k};
    d.unitsPerSourcePixel = k;
    d.color = {1, 1, 1, alpha};
    d.screenSpace = true;
    d.sortingLayer = ctx.sortingLayer;
    d.sortingOrder = ctx.sortingOrder;
    d.sequence = ctx.sequence;
    if (d.size.x > 0 && d.size.y > 0) ctx.renderer.Submit(d);
}

}  // namespace

}  // namespace Engine::UI
