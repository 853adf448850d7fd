// SpriteRenderer.h — sprites on objects, and per-renderer materials whose named properties the
// renderer turns into real effects.
//
// Contract:
//   - A Material is a value: copying one makes an independent copy. Each SpriteRenderer holds its
//     own instance (GetMaterial()), so changing it affects that renderer only.
//   - Known properties: float "_HsvBright" (1 normal), colour "_HitEffectColor" and float
//     "_HitEffectBlend" (flash towards the colour), float "_ClipUvRight" (0 full, 1 clipped away
//     from the right), float "_RotateUvAmount" (texture rotation, radians), texture offset
//     "_MainTex" (scroll, in texture sizes). Others are stored and read back but draw nothing.
//   - The sprite is shared (std::shared_ptr); the renderer keeps it alive while it shows it.
//   - Bounds are world-space, axis-aligned, of the drawn rectangle.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/Renderable.h"
#include "platform/Vec.h"
#include "render/Render.h"

namespace Engine {

using Sprite = Render::Sprite;
using SpritePtr = std::shared_ptr<Sprite>;
using Render::DrawMode;

// Axis-aligned box in world space.
struct Bounds {
    Vec3 center;  // centre
    Vec3 size;    // full size
    // Half the size.
    Vec3 Extents() const { return size * 0.5f; }
    // The minimum corner.
    Vec3 Min() const { return center - Extents(); }
    // The maximum corner.
    Vec3 Max() const { return center + Extents(); }
    // True when the point lies inside (x and y).
    bool Contains(Vec3 p) const {
        Vec3 a = Min(), b = Max();
        return p.x >= a.x && p.x <= b.x && p.y >= a.y && p.y <= b.y;
    }
};

// A named-property bag with a main texture; the renderer maps the known properties to effects.
class Material {
public:
    // The id of a property name (stable within the process).
    static int PropertyToID(std::string_view name);

    // Sets a float property ("_HsvBright", "_HitEffectBlend", "_ClipUvRight", "_RotateUvAmount").
    void SetFloat(int id, float value);
    // Sets a float property by name.
    void SetFloat(std::string_view name, float value) { SetFloat(PropertyToID(name), value); }
    // A float property (0 when never set, except the defaults of the known ones).
    float GetFloat(int id) const;
    // A float property by name.
    float GetFloat(std::string_view name) const { return GetFloat(PropertyToID(name)); }
    // Sets a colour property ("_HitEffectColor").
    void SetColor(int id, Color value);
    // Sets a colour property by name.
    void SetColor(std::string_view name, Color value) { SetColor(PropertyToID(name), value); }
    // A colour property (white when never set).
    Color GetColor(int id) const;
    // A colour property by name.
    Color GetColor(std::string_view name) const { return GetColor(PropertyToID(name)); }
    // Sets a texture's offset ("_MainTex": texture scroll).
    void SetTextureOffset(int id, Vec2 offset);
    // Sets a texture's offset by name.
    void SetTextureOffset(std::string_view name, Vec2 offset) {
        SetTextureOffset(PropertyToID(name), offset);
    }
    // A texture's offset.
    Vec2 GetTextureOffset(int id) const;
    // A texture's offset by name.
    Vec2 GetTextureOffset(std::string_view name) const { return GetTextureOffset(PropertyToID(name)); }
    // True when the property was set on this material.
    bool HasProperty(int id) const;

    // The main texture (a sprite); used by particle bursts drawn with this material.
    const SpritePtr& MainTexture() const { return _mainTexture; }
    // Sets the main texture.
    void SetMainTexture(SpritePtr sprite) { _mainTexture = std::move(sprite); }
    // Name (from the resource it was loaded from, or empty).
    const std::string& Name() const { return _name; }
    // Sets the name.
    void SetName(std::string name) { _name = std::move(name); }

    // The renderer's view of the known properties.
    const Render::MaterialParams& Params() const { return _params; }

private:
    Render::MaterialParams _params;
    std::unordered_map<int, float> _floats;
    std::unordered_map<int, Color> _colors;
    std::unordered_map<int, Vec2> _offsets;
    SpritePtr _mainTexture;
    std::string _name;
};

// Something whose colour an animation can drive (sprite renderers, UI graphics).
class ColorTarget {
public:
    virtual ~ColorTarget() = default;
    // The current colour.
    virtual Color GetColor() const = 0;
    // Sets the colour.
    virtual void SetColor(Color color) = 0;
};

// Something whose fill amount an animation can drive (UI images).
class FillTarget {
public:
    virtual ~FillTarget() = default;
    // The fill amount 0..1.
    virtual float GetFillAmount() const = 0;
    // Sets the fill amount 0..1.
    virtual void SetFillAmount(float amount) = 0;
};

// Something whose sprite an animation can swap (sprite renderers, UI images).
class SpriteTarget {
public:
    virtual ~SpriteTarget() = default;
    // Shows another sprite.
    virtual void SetSprite(SpritePtr sprite) = 0;
};

// Draws a sprite at its object's transform.
class SpriteRenderer : public Renderable, public ColorTarget, public SpriteTarget {
public:
    // The sprite (may be null: draws nothing).
    const SpritePtr& GetSprite() const { return _sprite; }
    // Shows another sprite.
    void SetSprite(SpritePtr sprite) override { _sprite = std::move(sprite); }
    // The tint colour with alpha.
    Color GetColor() const override { return _color; }
    // Sets the tint colour.
    void SetColor(Color color) override { _color = color; }
    // Mirrored horizontally.
    bool FlipX() const { return _flipX; }
    // Mirrors horizontally.
    void SetFlipX(bool flip) { _flipX = flip; }
    // Mirrored vertically.
    bool FlipY() const { return _flipY; }
    // Mirrors vertically.
    void SetFlipY(bool flip) { _flipY = flip; }
    // How the rectangle is filled (Simple, Sliced, Tiled).
    DrawMode GetDrawMode() const { return _drawMode; }
    // Sets the draw mode.
    void SetDrawMode(DrawMode mode) { _drawMode = mode; }
    // The drawn size in local units for Sliced/Tiled (the sprite's natural size when unset/Simple).
    Vec2 Size() const;
    // Sets the drawn size (used by Sliced and Tiled).
    void SetSize(Vec2 size) { _size = size; }
    // Draw order inside the sorting layer (higher on top).
    int SortingOrder() const { return _sortingOrder; }
    // Sets the draw order.
    void SetSortingOrder(int order) { _sortingOrder = order; }
    // The sorting layer (SortingLayers::World by default).
    int SortingLayer() const { return _sortingLayer; }
    // Sets the sorting layer.
    void SetSortingLayer(int layer) { _sortingLayer = layer; }
    // This renderer's own material instance.
    Material& GetMaterial() { return _material; }
    // Replaces the material with a copy of m.
    void SetMaterial(const Material& m) { _material = m; }
    // World bounds of the drawn rectangle (zero size without a sprite).
    Bounds GetBounds() const;

    void Submit(RenderContext& context) override;

private:
    SpritePtr _sprite;
    Color _color{1, 1, 1, 1};
    bool _flipX = false, _flipY = false;
    DrawMode _drawMode = DrawMode::Simple;
    Vec2 _size{0, 0};
    int _sortingOrder = 0;
    int _sortingLayer = SortingLayers::World;
    Material _material;
};

}  // namespace Engine
