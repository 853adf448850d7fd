// Local.cpp — local-unit sprite canvases.
#include "Local.h"

#include <cmath>

namespace Art {

LocalCanvas::LocalCanvas(double x0, double y0, double x1, double y1, double pixelsPerUnit)
    : surface(static_cast<int>(std::lround((x1 - x0) * pixelsPerUnit)),
              static_cast<int>(std::lround((y1 - y0) * pixelsPerUnit))),
      ppu(pixelsPerUnit),
      minX(x0),
      minY(y0),
      maxX(x1),
      maxY(y1) {}

LocalCanvas LocalCanvas::Centred(double hx, double hy, double pixelsPerUnit) {
    return LocalCanvas(-hx, -hy, hx, hy, pixelsPerUnit);
}

void LocalCanvas::Apply(cairo_t* cr) const {
    // Derived from the rounded pixel size instead of ppu, so the local extent fills the surface
    // exactly.
    double sx = surface.Width() / (maxX - minX), sy = surface.Height() / (maxY - minY);
    // Puts local (minX, maxY) on pixel (0, 0). For Centred(1, 1, 64) the origin lands on pixel
    // (64, 64).
    cairo_translate(cr, -minX * sx, maxY * sy);
    cairo_scale(cr, sx, -sy);
}

}  // namespace Art
