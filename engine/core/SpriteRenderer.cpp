// SpriteRenderer.cpp — materials (named properties → renderer parameters) and sprite drawing.
#include "core/SpriteRenderer.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "core/GameObject.h"

namespace Engine {

namespace {
// Gives material property names integer ids and turns a sprite renderer's state into draw
// requests. The id table sits behind a function so that it exists before the file-level constants,
// which register the known names during static initialization. Material setters mirror those known
// properties into a parameter block, and Submit copies that block into the draw together with the
// world transform. GetBounds computes the same rectangle on the CPU from size, pivot, flips and
// transform.
std::map<std::string, int, std::less<>>& PropertyIds() {
    static std::map<std::string, int, std::less<>> ids;
    return ids;
}
const int IdHsvBright = Material::PropertyToID("_HsvBright");
const int IdHitColor = Material::PropertyToID("_HitEffectColor");
const int IdHitBlend = Material::PropertyToID("_HitEffectBlend");
const int IdClipRight = Material::PropertyToID("_ClipUvRight");
const int IdRotateUv = Material::PropertyToID("_RotateUvAmount");
const int IdMainTex = Material::PropertyToID("_MainTex");
}  // namespace

int Material::PropertyToID(std::string_view name) {
    auto& ids = PropertyIds();
    auto it = ids.find(name);
    if (it != ids.end()) return it->second;
    // Ids count up from 1 in order of first request, so they depend on call order and should not
    // be saved.
    int id = int(ids.size()) + 1;
    ids.emplace(std::string(name), id);
    return id;
}

void Material::SetFloat(int id, float value) {
    if (id == IdHsvBright)
        _params.hsvBright = value;
    else if (id == IdHitBlend)
        _params.hitEffectBlend = value;
    else if (id == IdClipRight)
        _params.clipUvRight = value;
    else if (id == IdRotateUv)
        _params.rotateUvAmount = value;
    // Known properties are stored here as well, because HasProperty looks only in the maps.
    _floats[id] = value;
}

float Material::GetFloat(int id) const {
    // Known ids read the parameter block, so an unset one returns the block's default instead of
    // 0.
    if (id == IdHsvBright) return _params.hsvBright;
    if (id == IdHitBlend) return _params.hitEffectBlend;
    if (id == IdClipRight) return _params.clipUvRight;
    if (id == IdRotateUv) return _params.rotateUvAmount;
    auto it = _floats.find(id);
    return it == _floats.end() ? 0.f : it->second;
}

void Material::SetColor(int id, Color value) {
    if (id == IdHitColor) _params.hitEffectColor = value;
    _colors[id] = value;
}

Color Material::GetColor(int id) const {
    if (id == IdHitColor) return _params.hitEffectColor;
    auto it = _colors.find(id);
    return it == _colors.end() ? Color{} : it->second;
}

void Material::SetTextureOffset(int id, Vec2 offset) {
    if (id == IdMainTex) _params.mainTexOffset = offset;
    _offsets[id] = offset;
}

Vec2 Material::GetTextureOffset(int id) const {
    if (id == IdMainTex) return _params.mainTexOffset;
    auto it = _offsets.find(id);
    return it == _offsets.end() ? Vec2{} : it->second;
}

bool Material::HasProperty(int id) const {
    return _floats.count(id) || _colors.count(id) || _offsets.count(id);
}

Vec2 SpriteRenderer::Size() const {
    // The size counts as unset only when both components are 0; {0, 2} is returned as it stands.
    if (_drawMode != DrawMode::Simple && (_size.x != 0 || _size.y != 0)) return _size;
    return _sprite ? _sprite->WorldSize() : Vec2{};
}

Bounds SpriteRenderer::GetBounds() const {
    const Transform& t = GetTransform();
    if (!_sprite) return {t.Position(), {}};
    Vec2 size = Size();
    Vec2 pivot = _sprite->pivot;
    float x0 = -pivot.x * size.x, x1 = (1 - pivot.x) * size.x;
    float y0 = -pivot.y * size.y, y1 = (1 - pivot.y) * size.y;
    // Mirrors about the pivot, not the centre: with pivot 0.25 and width 4 the span -1..3 becomes
    // -3..1. The swap keeps x0 the smaller edge.
    if (_flipX) std::swap(x0, x1), x0 = -x0, x1 = -x1;
    if (_flipY) std::swap(y0, y1), y0 = -y0, y1 = -y1;
    Vec3 lo{1e30f, 1e30f, 0}, hi{-1e30f, -1e30f, 0};
    // All four corners are needed because rotation can make any of them the extreme one: a 2 x 2
    // square turned 45 degrees needs a box about 2.83 wide.
    for (Vec2 c : {Vec2(x0, y0), Vec2(x1, y0), Vec2(x1, y1), Vec2(x0, y1)}) {
        Vec3 w = t.TransformPoint(Vec3(c));
        lo = {std::min(lo.x, w.x), std::min(lo.y, w.y), w.z};
        hi = {std::max(hi.x, w.x), std::max(hi.y, w.y), w.z};
    }
    return {(lo + hi) * 0.5f, {hi.x - lo.x, hi.y - lo.y, 0}};
}

void SpriteRenderer::Submit(RenderContext& context) {
    if (!_sprite) return;
    const Transform& t = GetTransform();
    Render::SpriteDraw d;
    d.sprite = _sprite.get();
    d.position = t.Position().xy();
    d.rotationDeg = t.Rotation();
    Vec3 s = t.LossyScale();
    d.scale = {s.x, s.y};
    d.color = _color;
    d.flipX = _flipX;
    d.flipY = _flipY;
    d.mode = _drawMode;
    if (_drawMode != DrawMode::Simple) d.size = _size;
    // Only the parameter block goes into the draw, so properties kept just in the maps have no
    // effect on it.
    d.material = _material.Params();
    d.sortingLayer = _sortingLayer;
    d.sortingOrder = _sortingOrder;
    d.sequence = Sequence();
    context.renderer.Submit(d);
}

}  // namespace Engine
