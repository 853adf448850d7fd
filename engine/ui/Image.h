// Image.h — a sprite (or a plain colour) drawn into its layout rectangle: simple, 9-sliced,
// tiled or filled (horizontal, vertical or radial 360), with a per-image material.
//
// Contract:
//   - The sprite is shared (std::shared_ptr); the image keeps it alive while it shows it. Without
//     a sprite the image is a rectangle of its colour.
//   - The sprite is stretched to the rectangle (PreserveAspect fits it inside, around the pivot).
//     Sliced keeps the sprite's border at its size (100 source pixels per canvas unit at 100 px per
//     unit, like the reference resolution); Tiled repeats the sprite at that size.
//   - Filled shows FillAmount() (0..1) of the image: Horizontal from the left (origin 0) or the
//     right (1); Vertical from the bottom (0) or the top (1); Radial360 sweeping from the bottom
//     (0), right (1), top (2) or left (3), clockwise unless told otherwise.
//   - GetMaterial() is this image's own material ("_ClipUvRight" and the other named properties
//     work as on a SpriteRenderer).
//   - Animations drive the colour, the sprite and the fill amount through ColorTarget, SpriteTarget
//     and FillTarget.
#pragma once

#include "core/SpriteRenderer.h"
#include "ui/Graphic.h"

namespace Engine::UI {

// The image component.
class Image : public Graphic, public FillTarget, public SpriteTarget {
public:
    // How the rectangle is filled.
    enum class Type { Simple, Sliced, Tiled, Filled };
    // Which way a Filled image fills.
    enum class FillMethod { Horizontal, Vertical, Radial360 };

    // The sprite (null: a plain rectangle of the colour).
    const SpritePtr& GetSprite() const { return _sprite; }
    // Shows another sprite.
    void SetSprite(SpritePtr sprite) override { _sprite = std::move(sprite); }
    // The image type (Simple by default).
    Type GetType() const { return _type; }
    // Sets the image type.
    void SetType(Type type) { _type = type; }
    // The fill method of a Filled image (Horizontal by default).
    FillMethod GetFillMethod() const { return _fillMethod; }
    // Sets the fill method.
    void SetFillMethod(FillMethod m) { _fillMethod = m; }
    // The shown fraction of a Filled image, 0..1.
    float GetFillAmount() const override { return _fillAmount; }
    // Sets the shown fraction (clamped to 0..1).
    void SetFillAmount(float amount) override;
    // Where the fill starts (see the contract).
    int FillOrigin() const { return _fillOrigin; }
    // Sets where the fill starts.
    void SetFillOrigin(int origin) { _fillOrigin = origin; }
    // Radial direction (true: clockwise).
    bool FillClockwise() const { return _fillClockwise; }
    // Sets the radial direction.
    void SetFillClockwise(bool cw) { _fillClockwise = cw; }
    // Whether the sprite keeps its aspect ratio inside the rectangle.
    bool PreserveAspect() const { return _preserveAspect; }
    // Sets whether the sprite keeps its aspect ratio.
    void SetPreserveAspect(bool v) { _preserveAspect = v; }
    // This image's own material.
    Material& GetMaterial() { return _material; }
    // Replaces the material with a copy of m.
    void SetMaterial(const Material& m) { _material = m; }
    // Sizes the rectangle to the sprite's natural size (100 source pixels at 100 px/unit = 100).
    void SetNativeSize();

    void Draw(GraphicDrawContext& ctx) override;

private:
    SpritePtr _sprite;
    Type _type = Type::Simple;
    FillMethod _fillMethod = FillMethod::Horizontal;
    float _fillAmount = 1;
    int _fillOrigin = 0;
    bool _fillClockwise = true;
    bool _preserveAspect = false;
    Material _material;
};

}  // namespace Engine::UI
