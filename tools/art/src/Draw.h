// Draw.h — a small drawing kit over cairo for the art generator.
//
// Contract: a Surface owns one ARGB32 cairo image (premultiplied alpha, y down, pixels). Paint
// through a Pen, which owns a cairo context for the duration of a drawing block; never keep a Pen
// beyond the Surface it draws on. All sizes are pixels unless a name says otherwise.
#pragma once

#include <cairo.h>

#include <initializer_list>
#include <memory>
#include <string>

#include "Palette.h"

namespace Art {

// One ARGB32 image with its own pixels (move-only).
class Surface {
public:
    // An empty (null) surface.
    Surface() = default;
    // A transparent image of w x h pixels (both at least 1).
    Surface(int w, int h);
    // Takes ownership of a cairo image surface.
    explicit Surface(cairo_surface_t* s);
    // Width in pixels.
    int Width() const { return _w; }
    // Height in pixels.
    int Height() const { return _h; }
    // True when the surface holds an image.
    explicit operator bool() const { return _s != nullptr; }
    // The cairo surface (still owned by this object).
    cairo_surface_t* Raw() const { return _s.get(); }
    // Alpha of pixel (x, y) in 0..1 (0 outside the image). Flushes pending drawing first.
    double AlphaAt(int x, int y) const;
    // A deep copy.
    Surface Clone() const;
    // Writes the image as PNG; returns false on failure.
    bool WritePng(const std::string& path) const;

private:
    struct Deleter {
        void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
    };
    std::unique_ptr<cairo_surface_t, Deleter> _s;
    int _w = 0, _h = 0;
};

// A cairo context on a Surface for one drawing block (antialiasing on).
class Pen {
public:
    // Starts drawing on the surface.
    explicit Pen(Surface& target);
    ~Pen();
    Pen(const Pen&) = delete;
    Pen& operator=(const Pen&) = delete;
    // The cairo context.
    cairo_t* operator*() const { return _cr; }
    // The cairo context.
    cairo_t* Cr() const { return _cr; }

private:
    cairo_t* _cr;
};

// Sets the source colour (straight alpha).
void SetColour(cairo_t* cr, const Rgb& c);
// Adds a colour stop to a gradient.
void AddStop(cairo_pattern_t* p, double offset, const Rgb& c);
// One colour stop of a gradient.
struct Stop {
    double offset;
    Rgb colour;
};
// Sets as the source the linear gradient from (x0, y0) to (x1, y1) through `stops`.
void SetLinearGradient(cairo_t* cr, double x0, double y0, double x1, double y1,
                       std::initializer_list<Stop> stops);
// Sets as the source the radial gradient from the circle (cx0, cy0, r0) to (cx1, cy1, r1) through `stops`.
void SetRadialGradient(cairo_t* cr, double cx0, double cy0, double r0, double cx1, double cy1, double r1,
                       std::initializer_list<Stop> stops);
// Path: rectangle with rounded corners of radius r.
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
// Path: full circle.
void Circle(cairo_t* cr, double cx, double cy, double r);
// Path: star with the given number of points; the first point at angle `up` (radians, 0 = up).
void StarPath(cairo_t* cr, double cx, double cy, double rOuter, double rInner, int points, double up = 0);
// Fills a soft radial glow: colour at the centre with alpha a0, fading to transparent at radius r.
void RadialGlow(cairo_t* cr, double cx, double cy, double r, const Rgb& colour, double a0 = 1.0);
// Blurs the image in place with three box passes (about a Gaussian of sigma ~ radius / 2).
void Blur(Surface& s, int radius);
// A glow of the surface's shape: its alpha, tinted, blurred, with the same size.
Surface GlowOf(const Surface& shape, const Rgb& colour, int radius, double strength = 1.0);
// Draws src onto the pen's surface with its top-left at (x, y), scaled by `scale`, with alpha.
void Blit(cairo_t* cr, const Surface& src, double x, double y, double scale = 1.0, double alpha = 1.0);
// A shaded ball: body colour, a darker rim, a highlight upper left (yUp: the context has y up).
void DrawBall(cairo_t* cr, double cx, double cy, double r, const Rgb& body, const Rgb& rim, bool yUp = false);
// Bold text centred on (cx, cy) with a dark outline (the look of the game's brick numbers).
void OutlinedText(cairo_t* cr, const std::string& text, double cx, double cy, double size, const Rgb& fill,
                  const Rgb& outline, double outlineWidth);
// Plain text with its left baseline at (x, y).
void PlainText(cairo_t* cr, const std::string& text, double x, double y, double size, const Rgb& colour,
               bool bold = false);

}  // namespace Art
