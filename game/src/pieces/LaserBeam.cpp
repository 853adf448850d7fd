#include "pieces/LaserBeam.h"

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

GameObject& LaserBeam::AddVisual(const Template& t, Vec2 center, Vec2 size) {
    GameObject& v = Instantiate(t, Vec3(center.x, center.y, GetTransform().Position().z));
    if (auto* sr = v.GetComponent<SpriteRenderer>()) {
        // The template's thickness is kept; only the length follows the board.
        Vec2 natural = sr->Size();
        sr->SetSize(Vec2(size.x > 0 ? size.x : (size.y > 0 ? natural.x : 0),
                         size.y > 0 ? size.y : (size.x > 0 ? natural.y : 0)));
    }
    _listObject.emplace_back(&v);
    _listAnimator.emplace_back(v.GetComponent<Animator>());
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
