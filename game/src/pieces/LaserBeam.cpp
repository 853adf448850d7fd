#include "pieces/LaserBeam.h"

#include <memory>

#include "pieces/BoardArea.h"
#include "pieces/BrickControl.h"

using namespace Engine;

void LaserBeam::Awake() {
    _bc = GetGameObject().GetComponents<BoxCollider2D>();
    _sr = GetComponent<SpriteRenderer>();
    _animator = GetComponent<Animator>();
    _spriteHalfSize = _sr ? _sr->GetBounds().size.x * 0.5f : 0.f;
    _listObject.reserve(4);
    _listAnimator.reserve(4);
}

void LaserBeam::Start() {
    // The beam shows for one "LaserOn"; each brick it hits starts the flash again.
    PlayLaserOn();
}

BoxCollider2D* LaserBeam::Trigger(int index) const {
    return index >= 0 && size_t(index) < _bc.size() ? _bc[size_t(index)] : nullptr;
}

void LaserBeam::SetType(int value) {
    const bool horizontal = (value & 1) != 0, vertical = (value & 2) != 0;
    const BoardArea area = BoardArea::Current();
    const Vec3 p = GetTransform().Position();
    const BoardBox& b = area.box;

    // Triggers in the beam's local frame (the beam is unrotated and unscaled).
    if (BoxCollider2D* row = Trigger(0)) {
        row->SetOffset(Vec2(b.Center().x - p.x, 0));
        row->SetSize(Vec2(b.Size().x, area.cell.y * TriggerThickness));
        row->SetEnabled(horizontal);
    }
    if (BoxCollider2D* column = Trigger(1)) {
        column->SetOffset(Vec2(0, b.Center().y - p.y));
        column->SetSize(Vec2(area.cell.x * TriggerThickness, b.Size().y));
        column->SetEnabled(vertical);
    }

    if (horizontal != vertical) {
        // One beam: one arm along the whole row or column, in place of the centre piece.
        if (_sr) _sr->SetEnabled(false);
        if (horizontal)
            AddVisual(LaserHorizontal, Vec2(b.Center().x, p.y), Vec2(b.Size().x, 0));
        else
            AddVisual(LaserVertical, Vec2(p.x, b.Center().y), Vec2(0, b.Size().y));
        return;
    }
    if (!horizontal) return;
    // A cross: the centre piece and an arm on each side, from its edge to the board's edge.
    const float s = _spriteHalfSize;
    BoardBox left{b.left, p.x - s, p.y, p.y}, right{p.x + s, b.right, p.y, p.y};
    BoardBox up{p.x, p.x, p.y + s, b.top}, down{p.x, p.x, b.bottom, p.y - s};
    AddVisual(LaserHorizontal, left.Center(), Vec2(left.Size().x, 0));
    AddVisual(LaserHorizontal, right.Center(), Vec2(right.Size().x, 0));
    AddVisual(LaserVertical, up.Center(), Vec2(0, up.Size().y));
    AddVisual(LaserVertical, down.Center(), Vec2(0, down.Size().y));
}

namespace {

// A piece of an arm's sprite: the region [from, from + length) along the arm's axis (source
// pixels from the region's left, or from its top for a vertical arm), without a border.
SpritePtr SubSprite(const Sprite& arm, bool vertical, int from, int length) {
    auto piece = std::make_shared<Sprite>(arm);
    piece->border = {};
    piece->pivot = {0.5f, 0.5f};
    if (vertical) {
        piece->region.y += from;
        piece->region.h = length;
    } else {
        piece->region.x += from;
        piece->region.w = length;
    }
    return piece;
}

}  // namespace

GameObject& LaserBeam::AddVisual(const Template& t, Vec2 center, Vec2 size) {
    GameObject& v = Instantiate(t, Vec3(center.x, center.y, GetTransform().Position().z));
    _listObject.emplace_back(&v);
    _listAnimator.emplace_back(v.GetComponent<Animator>());
    auto* sr = v.GetComponent<SpriteRenderer>();
    if (!sr) return v;
    // The template's thickness is kept; only the length follows the board.
    const Vec2 natural = sr->Size();
    const bool vertical = size.y > 0;
    sr->SetSize(Vec2(vertical ? natural.x : size.x, vertical ? size.y : natural.y));
    const SpritePtr& sprite = sr->GetSprite();
    if (!sprite || !sprite->texture || sprite->pixelsPerUnit <= 0) return v;

    // The arm is drawn in pieces whose lengths repeat from beam to beam: its two caps, body pieces
    // of ArmPieceCells cells from the board's edge, and the rest next to the centre. One picture of
    // the whole length would be a new image for the renderer to build for every new length.
    const Sprite& art = *sprite;
    const float ppu = art.pixelsPerUnit;
    const int full = vertical ? art.region.h : art.region.w;
    // Caps in source pixels: first (left / top of the region) and last (right / bottom).
    const int capFirst = int(vertical ? art.border.top : art.border.left);
    const int capLast = int(vertical ? art.border.bottom : art.border.right);
    const int body = full - capFirst - capLast;
    const float length = vertical ? size.y : size.x;
    const float capA = float(capFirst) / ppu, capB = float(capLast) / ppu;
    if (body <= 0 || length <= capA + capB) return v;  // too short for pieces: one picture
    sr->SetEnabled(false);

    // World axis along the arm: x grows to the right; y grows up while the region's rows go down,
    // so the region's first cap is the arm's top.
    const float thickness = vertical ? natural.x : natural.y;
    const float lo = (vertical ? center.y : center.x) - length * 0.5f;
    const float hi = lo + length;
    auto piece = [&](const SpritePtr& look, float a, float b) {
        if (b - a <= 1e-5f) return;
        GameObject& p = CreateObject("LaserPiece", &v.GetTransform());
        const float mid = (a + b) * 0.5f;
        p.GetTransform().SetPosition(vertical ? Vec3(center.x, mid, v.GetTransform().Position().z)
                                              : Vec3(mid, center.y, v.GetTransform().Position().z));
        auto& psr = p.AddComponent<SpriteRenderer>();
        psr.SetSprite(look);
        psr.SetDrawMode(DrawMode::Sliced);  // a borderless stretch to the piece's size
        psr.SetSortingOrder(sr->SortingOrder());
        psr.SetSize(vertical ? Vec2(thickness, b - a) : Vec2(b - a, thickness));
    };
    const SpritePtr first = SubSprite(art, vertical, 0, capFirst);
    const SpritePtr middle = SubSprite(art, vertical, capFirst, body);
    const SpritePtr last = SubSprite(art, vertical, capFirst + body, capLast);
    // Horizontal: first cap at lo (left); vertical: first cap at hi (top).
    const float capLo = vertical ? capB : capA, capHi = vertical ? capA : capB;
    piece(vertical ? last : first, lo, lo + capLo);
    piece(vertical ? first : last, hi - capHi, hi);
    // Body pieces counted from the end at the board's edge (the far end from the beam's centre).
    const float chunk = ArmPieceCells * BoardArea::Current().cell.x;
    const float bodyLo = lo + capLo, bodyHi = hi - capHi;
    const bool fromHi =
        (vertical ? GetTransform().Position().y : GetTransform().Position().x) < (lo + hi) * 0.5f;
    if (fromHi) {
        float b = bodyHi;
        for (; b - chunk >= bodyLo - 1e-5f; b -= chunk) piece(middle, b - chunk, b);
        piece(middle, bodyLo, b);
    } else {
        float a = bodyLo;
        for (; a + chunk <= bodyHi + 1e-5f; a += chunk) piece(middle, a, a + chunk);
        piece(middle, a, bodyHi);
    }
    return v;
}

void LaserBeam::PlayLaserOn() {
    if (_animator) _animator->Play("LaserOn");
    for (const Ref<Animator>& a : _listAnimator)
        if (Animator* anim = a.Get()) anim->Play("LaserOn");
}

void LaserBeam::OnTriggerEnter2D(Collider2D& other) {
    if (!other.GetGameObject().CompareTag("brick")) return;
    PlayLaserOn();
    if (auto* brick = other.GetComponentInParent<BrickControl>()) brick->Hit(HitNumber);
}

void LaserBeam::DestroyAfterAnimation() {
    Destroy(&GetGameObject());
}

void LaserBeam::OnDestroy() {
    for (const Ref<GameObject>& o : _listObject)
        if (GameObject* v = o.Get()) Destroy(v);
    _listObject.clear();
    _listAnimator.clear();
}
