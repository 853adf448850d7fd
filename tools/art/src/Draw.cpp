// Draw.cpp — cairo helpers, blur and text of the art generator.
#include "Draw.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace Art {

namespace {
// Draws on in-memory cairo images: a surface owns the pixels, a pen opens a context on them, and
// the free functions work through that context or, for the blur, on the raw bytes. The path
// functions only add an outline and leave the source and fill to the caller, while the glow, ball
// and text functions paint at once. Code that touches the bytes flushes pending drawing first and,
// after writing, marks the surface dirty. A shape's glow joins both ways: its alpha masks a single
// colour through a pen, then the bytes are blurred.
constexpr double Pi = 3.14159265358979323846;
}

Surface::Surface(int w, int h)
    : _s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(w, 1), std::max(h, 1))),
      _w(std::max(w, 1)),
      _h(std::max(h, 1)) {
    // Cairo reports failure through an error surface, not a null pointer, so only the status
    // reveals it.
    if (cairo_surface_status(_s.get()) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot create a " + std::to_string(w) + "x" + std::to_string(h) + " image");
}

Surface::Surface(cairo_surface_t* s)
    : _s(s), _w(cairo_image_surface_get_width(s)), _h(cairo_image_surface_get_height(s)) {}

double Surface::AlphaAt(int x, int y) const {
    if (!_s || x < 0 || y < 0 || x >= _w || y >= _h) return 0.0;
    cairo_surface_flush(_s.get());
    const unsigned char* data = cairo_image_surface_get_data(_s.get());
    int stride = cairo_image_surface_get_stride(_s.get());
    uint32_t px;
    // A pixel is one native-endian 32-bit word with alpha in the top byte, so reading it whole
    // makes the shift right on either byte order.
    std::memcpy(&px, data + y * stride + x * 4, 4);
    return ((px >> 24) & 0xff) / 255.0;
}

Surface Surface::Clone() const {
    Surface copy(_w, _h);
    Pen pen(copy);
    cairo_set_source_surface(*pen, _s.get(), 0, 0);
    // Replaces the target pixels, alpha included, instead of blending over them.
    cairo_set_operator(*pen, CAIRO_OPERATOR_SOURCE);
    cairo_paint(*pen);
    return copy;
}

bool Surface::WritePng(const std::string& path) const {
    return _s && cairo_surface_write_to_png(_s.get(), path.c_str()) == CAIRO_STATUS_SUCCESS;
}

Pen::Pen(Surface& target) : _cr(cairo_create(target.Raw())) {
    cairo_set_antialias(_cr, CAIRO_ANTIALIAS_BEST);
}

Pen::~Pen() {
    cairo_destroy(_cr);
}

void SetColour(cairo_t* cr, const Rgb& c) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

void AddStop(cairo_pattern_t* p, double offset, const Rgb& c) {
    cairo_pattern_add_color_stop_rgba(p, offset, c.r, c.g, c.b, c.a);
}

namespace {

// The context keeps its own reference to the source, so ours goes at once.
void SetGradient(cairo_t* cr, cairo_pattern_t* p, std::initializer_list<Stop> stops) {
    for (const Stop& stop : stops) AddStop(p, stop.offset, stop.colour);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
}

}  // namespace

void SetLinearGradient(cairo_t* cr, double x0, double y0, double x1, double y1,
                       std::initializer_list<Stop> stops) {
    SetGradient(cr, cairo_pattern_create_linear(x0, y0, x1, y1), stops);
}

void SetRadialGradient(cairo_t* cr, double cx0, double cy0, double r0, double cx1, double cy1, double r1,
                       std::initializer_list<Stop> stops) {
    SetGradient(cr, cairo_pattern_create_radial(cx0, cy0, r0, cx1, cy1, r1), stops);
}

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Limits the radius to half the shorter side so corners cannot overlap: a 40 x 10 box with r =
    // 8 gets 5.
    r = std::min({r, w / 2, h / 2});
    cairo_new_sub_path(cr);
    // Cairo joins each arc to the end of the previous one with a straight line, which draws the
    // sides.
    cairo_arc(cr, x + w - r, y + r, r, -Pi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, Pi / 2);
    cairo_arc(cr, x + r, y + h - r, r, Pi / 2, Pi);
    cairo_arc(cr, x + r, y + r, r, Pi, 3 * Pi / 2);
    cairo_close_path(cr);
}

void Circle(cairo_t* cr, double cx, double cy, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * Pi);
    cairo_close_path(cr);
}

void StarPath(cairo_t* cr, double cx, double cy, double rOuter, double rInner, int points, double up) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        // Even vertices lie on the outer radius and odd ones on the inner; 5 points give 10
        // vertices, 36 degrees apart.
        double r = i % 2 == 0 ? rOuter : rInner;
        double a = up + i * Pi / points;
        double x = cx + r * std::sin(a), y = cy - r * std::cos(a);
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
}

void RadialGlow(cairo_t* cr, double cx, double cy, double r, const Rgb& colour, double a0) {
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    // A smooth fall-off (roughly Gaussian) rather than a linear cone.
    for (int i = 0; i <= 8; ++i) {
        double t = i / 8.0;
        // The exponential alone would end at about 0.018 and leave a visible rim; the second
        // factor brings it to zero at t = 1. Halfway out, alpha is about 0.28 of a0.
        double a = a0 * std::exp(-4.0 * t * t) * (1 - t * t);
        AddStop(p, t, WithAlpha(colour, a));
    }
    cairo_set_source(cr, p);
    Circle(cr, cx, cy, r);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

void Blur(Surface& s, int radius) {
    if (radius < 1) return;
    cairo_surface_t* raw = s.Raw();
    cairo_surface_flush(raw);
    int w = s.Width(), h = s.Height(), stride = cairo_image_surface_get_stride(raw);
    unsigned char* data = cairo_image_surface_get_data(raw);
    // Floats keep the fractions through all six passes, so rounding happens once, at the end.
    std::vector<float> ch(static_cast<size_t>(w) * h * 4), tmp(ch.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int k = 0; k < 4; ++k) ch[(y * w + x) * 4 + k] = data[y * stride + x * 4 + k];
    // Three box passes of half-width r give a near-Gaussian of sigma ~ r.
    int r = std::max(1, radius / 2);
    // Averages 2r + 1 pixels along each line with a running sum, so the cost per pixel does not
    // grow with the radius.
    auto pass = [&](std::vector<float>& src, std::vector<float>& dst, bool horizontal) {
        int n = horizontal ? w : h, lines = horizontal ? h : w;
        for (int l = 0; l < lines; ++l) {
            for (int k = 0; k < 4; ++k) {
                auto at = [&](int i) -> float& {
                    return horizontal ? src[(l * w + i) * 4 + k] : src[(i * w + l) * 4 + k];
                };
                double sum = 0;
                for (int i = -r; i <= r; ++i)
                    if (i >= 0 && i < n) sum += at(i);
                for (int i = 0; i < n; ++i) {
                    float& out = horizontal ? dst[(l * w + i) * 4 + k] : dst[(i * w + l) * 4 + k];
                    // Dividing by the full window even at the borders treats outside pixels as
                    // transparent, so the image fades there.
                    out = static_cast<float>(sum / (2 * r + 1));
                    // Slides the window to i + 1: with r = 1 and i = 1, pixel 3 enters and pixel 0
                    // leaves.
                    int add = i + r + 1, sub = i - r;
                    if (add < n) sum += at(add);
                    if (sub >= 0) sum -= at(sub);
                }
            }
        }
    };
    // Each round goes through tmp and back, so the result always ends in ch.
    for (int p = 0; p < 3; ++p) {
        pass(ch, tmp, true);
        pass(tmp, ch, false);
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int k = 0; k < 4; ++k)
                data[y * stride + x * 4 + k] =
                    static_cast<unsigned char>(std::clamp(std::lround(ch[(y * w + x) * 4 + k]), 0L, 255L));
    cairo_surface_mark_dirty(raw);
}

Surface GlowOf(const Surface& shape, const Rgb& colour, int radius, double strength) {
    Surface glow(shape.Width(), shape.Height());
    {
        // The inner block closes the pen before the blur reads the bytes.
        Pen pen(glow);
        SetColour(*pen, WithAlpha(colour, std::min(1.0, colour.a * strength)));
        // Only the alpha of the shape counts here; its own colours are ignored.
        cairo_mask_surface(*pen, shape.Raw(), 0, 0);
    }
    Blur(glow, radius);
    return glow;
}

void Blit(cairo_t* cr, const Surface& src, double x, double y, double scale, double alpha) {
    cairo_save(cr);
    // Translating before scaling keeps x and y in the caller's units, unaffected by scale.
    cairo_translate(cr, x, y);
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, src.Raw(), 0, 0);
    // The filter belongs to the source pattern, so it must be set after the source.
    cairo_pattern_set_filter(cairo_get_source(cr), scale < 1 ? CAIRO_FILTER_GOOD : CAIRO_FILTER_BILINEAR);
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
}

void DrawBall(cairo_t* cr, double cx, double cy, double r, const Rgb& body, const Rgb& rim, bool yUp) {
    double hy = yUp ? cy + r * 0.4 : cy - r * 0.4;
    // The small highlight circle lies wholly inside the ball, about 0.53 r off centre, so the
    // gradient covers the whole disc.
    cairo_pattern_t* p = cairo_pattern_create_radial(cx - r * 0.35, hy, r * 0.05, cx, cy, r);
    AddStop(p, 0.0, Shade(body, 1.45));
    AddStop(p, 0.55, body);
    AddStop(p, 1.0, rim);
    cairo_set_source(cr, p);
    Circle(cr, cx, cy, r);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

void OutlinedText(cairo_t* cr, const std::string& text, double cx, double cy, double size, const Rgb& fill,
                  const Rgb& outline, double outlineWidth) {
    cairo_save(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    // Centres the inked box, not the advance: with width 20, bearing 2 and cx 50, x is 38 and the
    // ink spans 40 to 60.
    double x = cx - ext.width / 2 - ext.x_bearing, y = cy - ext.height / 2 - ext.y_bearing;
    cairo_new_path(cr);
    cairo_move_to(cr, x, y);
    cairo_text_path(cr, text.c_str());
    SetColour(cr, outline);
    // A stroke straddles the glyph edge and the fill then hides its inner half, so double width
    // leaves outlineWidth visible outside.
    cairo_set_line_width(cr, outlineWidth * 2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Keeps the path for the fill, which must come second to cover the inner half of the stroke.
    cairo_stroke_preserve(cr);
    SetColour(cr, fill);
    cairo_fill(cr);
    cairo_restore(cr);
}

void PlainText(cairo_t* cr, const std::string& text, double x, double y, double size, const Rgb& colour,
               bool bold) {
    // Saving and restoring keeps the font and colour set here from leaking into the caller's
    // context.
    cairo_save(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    SetColour(cr, colour);
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, text.c_str());
    cairo_restore(cr);
}

}  // namespace Art
