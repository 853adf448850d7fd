// ArtMenu.cpp — stage-select path pieces and star strips, the single-sprite atlases (stars,
// sound icons, stage button, balls, the menus' backdrop) and the app icon.
//
// Interface sprites are drawn at the canvas's reference density: 1 px = 1 canvas unit of the
// 1080 x 1920 reference, which is also 1/192 of a world unit (the Board density).
#include <cmath>

#include "Art.h"

namespace Art {

namespace {

constexpr double Pi = 3.14159265358979323846;

// Radius of the ball in pixels: 0.09 world units at the board density.
constexpr double BallRadiusPx = 0.09 * BoardPixelsPerUnit;
constexpr int BallSpritePx = 36;

Surface Ball(const Rgb& body, const Rgb& rim, const Rgb& ringColour, double ringAlpha) {
    Surface s(BallSpritePx, BallSpritePx);
    Pen pen(s);
    double c = BallSpritePx / 2.0;
    DrawBall(*pen, c, c, BallRadiusPx, body, rim);
    Circle(*pen, c, c, BallRadiusPx - 1.0);
    SetColour(*pen, WithAlpha(ringColour, ringAlpha));
    cairo_set_line_width(*pen, 2.0);
    cairo_stroke(*pen);
    return s;
}

// A star with a soft glow (lit) or a dark, rimmed star (unlit), on a size x size sprite.
Surface BigStar(int size, bool lit) {
    Surface s(size, size);
    double c = size / 2.0, r = size * 0.42;
    Surface shape(size, size);
    {
        Pen pen(shape);
        StarPath(*pen, c, c + r * 0.06, r, r * 0.48, 5, 0);
        cairo_set_line_join(*pen, CAIRO_LINE_JOIN_ROUND);
        if (lit) {
            SetLinearGradient(*pen, 0, c - r, 0, c + r,
                              {{0.0, Hex(0xfff1a8)}, {0.5, Style::Gold}, {1.0, Hex(0xf08a1c)}});
            cairo_fill_preserve(*pen);
            SetColour(*pen, Hex(0xfff6d6));
        } else {
            SetColour(*pen, Hex(0x262c58));
            cairo_fill_preserve(*pen);
            SetColour(*pen, Hex(0x4a5490));
        }
        cairo_set_line_width(*pen, size * 0.025);
        cairo_stroke(*pen);
    }
    Pen pen(s);
    if (lit) Blit(*pen, GlowOf(shape, Style::Gold, size / 12, 1.0), 0, 0);
    Blit(*pen, shape, 0, 0);
    return s;
}

void Speaker(cairo_t* cr, double s) {
    // Body and cone of a speaker on an s x s icon.
    cairo_move_to(cr, s * 0.14, s * 0.38);
    cairo_line_to(cr, s * 0.3, s * 0.38);
    cairo_line_to(cr, s * 0.5, s * 0.2);
    cairo_line_to(cr, s * 0.5, s * 0.8);
    cairo_line_to(cr, s * 0.3, s * 0.62);
    cairo_line_to(cr, s * 0.14, s * 0.62);
    cairo_close_path(cr);
    SetColour(cr, Style::White);
    cairo_fill(cr);
}

Surface SoundIcon(bool on) {
    constexpr int size = 96;
    Surface s(size, size);
    Pen pen(s);
    cairo_t* cr = *pen;
    Speaker(cr, size);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    if (on) {
        for (int i = 0; i < 2; ++i) {
            cairo_new_sub_path(cr);
            cairo_arc(cr, size * 0.5, size * 0.5, size * (0.16 + 0.14 * i), -Pi / 4, Pi / 4);
            SetColour(cr, Style::White);
            cairo_set_line_width(cr, size * 0.07);
            cairo_stroke(cr);
        }
    } else {
        for (int i = 0; i < 2; ++i) {
            double y0 = size * 0.36, y1 = size * 0.64;
            cairo_move_to(cr, size * 0.62, i ? y1 : y0);
            cairo_line_to(cr, size * 0.86, i ? y0 : y1);
        }
        SetColour(cr, Style::Red);
        cairo_set_line_width(cr, size * 0.08);
        cairo_stroke(cr);
    }
    return s;
}

// A rounded button face with a vertical gradient and a light rim (for 9-slice use too).
Surface ButtonFace(int w, int h, double radius, const Rgb& c, bool glow) {
    Surface s(w, h);
    double m = glow ? 8 : 2;
    Surface shape(w, h);
    {
        Pen pen(shape);
        RoundedRect(*pen, m, m, w - 2 * m, h - 2 * m, radius);
        SetLinearGradient(*pen, 0, m, 0, h - m, {{0.0, Shade(c, 1.25)}, {1.0, Shade(c, 0.78)}});
        cairo_fill_preserve(*pen);
        SetColour(*pen, WithAlpha(Shade(c, 1.7), 0.9));
        cairo_set_line_width(*pen, 3);
        cairo_stroke(*pen);
    }
    Pen pen(s);
    if (glow) Blit(*pen, GlowOf(shape, c, 10, 0.8), 0, 0);
    Blit(*pen, shape, 0, 0);
    return s;
}

// One stage-select path piece on a size x size cell: a band from the centre to each connected side.
enum Side { Left = 1, Right = 2, Up = 4, Down = 8 };

Surface PathPiece(int sides) {
    constexpr int size = 200;
    constexpr double band = 34;
    Surface shape(size, size);
    double c = size / 2.0;
    auto paths = [&](cairo_t* cr) {
        cairo_new_path(cr);
        if (sides & Left) cairo_move_to(cr, c, c), cairo_line_to(cr, 0, c);
        if (sides & Right) cairo_move_to(cr, c, c), cairo_line_to(cr, size, c);
        if (sides & Up) cairo_move_to(cr, c, c), cairo_line_to(cr, c, 0);
        if (sides & Down) cairo_move_to(cr, c, c), cairo_line_to(cr, c, size);
    };
    {
        Pen pen(shape);
        cairo_t* cr = *pen;
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        // The centre is round whatever the connections, so pieces meet cleanly under the button.
        Circle(cr, c, c, band / 2);
        SetColour(cr, Style::NavyLight);
        cairo_fill(cr);
        paths(cr);
        cairo_set_line_width(cr, band);
        cairo_stroke(cr);
        Circle(cr, c, c, band / 2 - 6);
        SetColour(cr, Hex(0x3a4690));
        cairo_fill(cr);
        paths(cr);
        cairo_set_line_width(cr, band - 12);
        cairo_stroke(cr);
        // Dotted guide along the middle.
        double dash[2] = {0.1, 18};
        cairo_set_dash(cr, dash, 2, 0);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        paths(cr);
        SetColour(cr, WithAlpha(Style::Cyan, 0.8));
        cairo_set_line_width(cr, 6);
        cairo_stroke(cr);
    }
    return shape;
}

Surface StarStrip(int lit) {
    constexpr int w = 180, h = 64;
    Surface s(w, h);
    Pen pen(s);
    for (int i = 0; i < 3; ++i) {
        Surface star = BigStar(60, i < lit);
        // The middle star sits a little higher, like a crown.
        Blit(*pen, star, 2 + i * 59, i == 1 ? 0 : 4);
    }
    return s;
}

// The menus' backdrop, 270 x 480 (stretched over the 1080 x 1920 canvas): a deep navy gradient
// with a faint wall of bricks towards the top and a soft cyan glow where the buttons stand.
Surface MenuBackground() {
    constexpr int w = 270, h = 480;
    Surface s(w, h);
    Pen pen(s);
    cairo_t* cr = *pen;
    SetLinearGradient(cr, 0, 0, 0, h, {{0.0, Hex(0x242a66)}, {0.55, Style::BoardDeep}, {1.0, Hex(0x0b0e22)}});
    cairo_paint(cr);
    const double cell = w / 8.0;
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 8; ++c) {
            if ((r * 5 + c * 3) % 4 == 0) continue;  // gaps, as on a board under play
            const Rgb col = BrickColours()[size_t((r + c) % 10)];
            RoundedRect(cr, c * cell + 2, r * cell + 2, cell - 4, cell - 4, 4);
            SetColour(cr, WithAlpha(col, 0.16 - 0.022 * r));
            cairo_fill(cr);
        }
    RadialGlow(cr, w / 2.0, h * 0.62, w * 0.6, Style::Cyan, 0.10);
    return s;
}

}  // namespace

Atlas BuildGridMenuStreak() {
    // Index d -> connections; "up" is the next row of five (rows stack upwards from stage 1).
    //   0 right (first stage, or the last stage ending an odd row), 1 left-right,
    //   2 left (last stage ending an even row), 3 left-up, 4 right-up, 5 left-down, 6 right-down.
    static const int pieces[7] = {Right,      Left | Right, Left,        Left | Up,
                                  Right | Up, Left | Down,  Right | Down};
    Atlas atlas("GridMenuStreak", BoardPixelsPerUnit);
    for (int sides : pieces) atlas.AddIndexed(PathPiece(sides));
    return atlas;
}

Atlas BuildGridMenuStar() {
    Atlas atlas("GridMenuStar", BoardPixelsPerUnit);
    for (int lit = 0; lit <= 3; ++lit) atlas.AddIndexed(StarStrip(lit));
    return atlas;
}

std::vector<Atlas> BuildSingles() {
    std::vector<Atlas> out;
    auto single = [&](const std::string& name, Surface s) {
        Atlas a(name, BoardPixelsPerUnit);
        a.Add(name, std::move(s));
        out.push_back(std::move(a));
    };
    single("Star", BigStar(160, true));
    single("StarOff", BigStar(160, false));
    single("Sound1", SoundIcon(true));
    single("SoundOff1", SoundIcon(false));
    single("ButtonMenu", ButtonFace(150, 150, 30, Hex(0x2f7fe0), true));
    single("ExtraBallReward", Ball(Style::Gold, Hex(0xc96a10), Hex(0xfff1b0), 0.7));
    single("ball", Ball(Style::White, Hex(0x9fb4d8), Style::Cyan, 0.35));
    single("MenuBackground", MenuBackground());
    return out;
}

Surface PaintAppIcon(int size) {
    Surface s(size, size);
    Pen pen(s);
    cairo_t* cr = *pen;
    double k = size / 256.0;
    RoundedRect(cr, 0, 0, size, size, 48 * k);
    SetLinearGradient(cr, 0, 0, 0, size, {{0, Hex(0x242a66)}, {1, Style::BoardDeep}});
    cairo_fill(cr);
    // Three rows of bricks.
    const int cells[3][4] = {{0, 4, 6, 1}, {3, -1, 8, 5}, {-1, 2, -1, 7}};
    double cw = 50 * k, gap = 6 * k, x0 = (size - 4 * cw - 3 * gap) / 2, y0 = 34 * k;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) {
            int v = cells[r][c];
            if (v < 0) continue;
            Rgb col = BrickColours()[v];
            RoundedRect(cr, x0 + c * (cw + gap), y0 + r * (cw + gap), cw, cw, 8 * k);
            SetColour(cr, col);
            cairo_fill_preserve(cr);
            SetColour(cr, WithAlpha(Shade(col, 1.7), 0.9));
            cairo_set_line_width(cr, 3 * k);
            cairo_stroke(cr);
        }
    // Aim dots from the ball up to the bricks.
    for (int i = 0; i < 5; ++i) {
        double t = i / 5.0;
        Circle(cr, 128 * k + (40 * k) * t, 214 * k - (70 * k) * t, 4.5 * k);
        SetColour(cr, WithAlpha(Style::Cyan, 0.9 - 0.12 * i));
        cairo_fill(cr);
    }
    RadialGlow(cr, 118 * k, 222 * k, 30 * k, Style::Cyan, 0.6);
    DrawBall(cr, 118 * k, 222 * k, 14 * k, Style::White, Hex(0x9fb4d8));
    return s;
}

}  // namespace Art
