// Local.h — drawing in world-like units (y up, origin at the pivot) on a sprite surface.
//
// Contract: a LocalCanvas owns a surface of the given half-extents at a pixel density and a
// cairo transform from local units (y up, origin at the canvas centre unless an origin is given)
// to pixels. Text must not be drawn through it (the y flip mirrors glyphs).
#pragma once

#include "Draw.h"

namespace Art {

// A sprite canvas addressed in local units.
struct LocalCanvas {
    Surface surface;                                // the pixels
    double ppu = 1;                                 // pixels per local unit
    double minX = 0, minY = 0, maxX = 0, maxY = 0;  // local extent covered by the surface

    // A canvas covering [minX, maxX] x [minY, maxY] local units at ppu pixels per unit.
    LocalCanvas(double x0, double y0, double x1, double y1, double pixelsPerUnit);
    // A canvas centred on the origin with half-extents hx, hy.
    static LocalCanvas Centred(double hx, double hy, double pixelsPerUnit);
    // Sets the local-units transform on a context drawing on `surface`.
    void Apply(cairo_t* cr) const;
    // Pivot of the origin, normalised with (0, 0) at the bottom left.
    double PivotX() const { return -minX / (maxX - minX); }
    // Pivot of the origin, normalised with (0, 0) at the bottom left.
    double PivotY() const { return -minY / (maxY - minY); }
};

// Adds a soft glow of everything drawn by `paint` (in local units) under it: the shape is drawn on a
// scratch surface, blurred by blurUnits and tinted, then composited, then the shape on top.
template <typename Paint>
void WithGlow(LocalCanvas& canvas, const Rgb& glow, double blurUnits, double strength, Paint paint) {
    Surface shape(canvas.surface.Width(), canvas.surface.Height());
    {
        Pen pen(shape);
        canvas.Apply(*pen);
        paint(*pen);
    }
    Surface halo = GlowOf(shape, glow, static_cast<int>(blurUnits * canvas.ppu), strength);
    Pen pen(canvas.surface);
    Blit(*pen, halo, 0, 0);
    if (strength > 1.0) Blit(*pen, halo, 0, 0, 1.0, strength - 1.0);
    Blit(*pen, shape, 0, 0);
}

}  // namespace Art
