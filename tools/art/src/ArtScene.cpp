// ArtScene.cpp — the shared "Scene" atlas: board pieces, balls, effects, interface parts.
//
// World-space sprites use the board density (192 px per world unit, so a sprite of N px is N/192
// units and N canvas units of the 1080 x 1920 reference). Sizes follow the board layout: cell
// 0.46875 (90 px), ball radius 0.09, floor 1.4375 high, view 5.625 x 10.
#include <cmath>

#include "Art.h"
#include "Local.h"

namespace Art {

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double Ppu = BoardPixelsPerUnit;
constexpr int ViewWidthPx = 1080;                    // 5.625 world units
constexpr int FloorHeightPx = 276;                   // 1.4375 world units
constexpr double BallR = 0.09 * BoardPixelsPerUnit;  // 17.28 px

// A sprite with a soft glow of its own shape (shape drawn by paint on a w x h pixel surface).
template <typename Paint>
Surface Glowing(int w, int h, const Rgb& glow, int blur, double strength, Paint paint) {
    // The shape gets a surface of its own because GlowOf derives the halo from whatever is on it.
    // It is then used twice, once as the source of the halo and once as the sharp picture on top.
    Surface shape(w, h);
    {
        // This pen lives only inside the inner block, so drawing on the shape has ended before
        // GlowOf and Blit read it.
        Pen pen(shape);
        // The callback runs before Glowing returns, so the lambdas below may capture their locals
        // by reference. It must draw inside w x h and leave a margin if the halo is to show around
        // the shape.
        paint(*pen);
    }
    Surface out(w, h);
    Pen pen(out);
    // GlowOf is given at most 1.0, and any excess is made up by a second pass. The launcher's
    // strength of 1.3 becomes one halo at 1.0 and the same halo again at 0.3; a strength of 1.0 or
    // less takes a single pass.
    Surface halo = GlowOf(shape, glow, blur, std::min(strength, 1.0));
    Blit(*pen, halo, 0, 0);
    if (strength > 1) Blit(*pen, halo, 0, 0, 1.0, strength - 1);
    // Drawn last, so the halo stays behind the shape and does not tint it.
    Blit(*pen, shape, 0, 0);
    return out;
}

// Painted back to front: the body gradient covers the whole sprite, then come the rim light, its
// hard bright line and the lane marks. The order matters because the later layers are partly
// transparent and take their look from what lies below.
Surface Floor() {
    // Mid-bright so that the floor-bounce brightness (up to 2x) glows without washing out.
    Surface s(ViewWidthPx, FloorHeightPx);
    Pen pen(s);
    cairo_t* cr = *pen;
    // The middle stop falls at 276 x 0.12, about 33 px, so the quick fade stays close to the top
    // edge and the rest of the floor darkens slowly.
    SetLinearGradient(cr, 0, 0, 0, FloorHeightPx,
                      {{0.0, Hex(0x34407e)}, {0.12, Hex(0x283266)}, {1.0, Hex(0x1a2048)}});
    cairo_paint(cr);
    // Rim light along the top edge, where the balls land.
    SetLinearGradient(cr, 0, 0, 0, 22,
                      {{0.0, WithAlpha(Style::Teal, 0.95)},
                       {0.25, WithAlpha(Style::Teal, 0.55)},
                       {1.0, WithAlpha(Style::Teal, 0.0)}});
    // The rectangle is as tall as the gradient is long, 22 px, so the light reaches zero alpha
    // exactly at its lower edge. Change both numbers together or a visible step appears.
    cairo_rectangle(cr, 0, 0, ViewWidthPx, 22);
    cairo_fill(cr);
    cairo_rectangle(cr, 0, 0, ViewWidthPx, 4);
    SetColour(cr, Hex(0x9ff5e4));
    cairo_fill(cr);
    // Faint lane marks, one per column.
    for (int c = 1; c < 12; ++c) {
        // Starting at column 1 and stopping at 11 leaves the outer edges unmarked. With 90 px
        // cells the first mark covers x 89 to 91, centred on the cell boundary. It starts at y 26,
        // below the 22 px rim light, and ends at 262, 14 px above the bottom.
        cairo_rectangle(cr, c * CellPixels - 1, 26, 2, FloorHeightPx - 40);
        SetColour(cr, WithAlpha(Style::White, 0.035));
        cairo_fill(cr);
    }
    return s;
}

// The light band is 24 px high, the same as the 24 px border that BuildScene gives this sprite.
// The two belong together: a taller band would run into the stretched middle slice and change
// thickness with the wall.
Surface WallTop() {
    // 9-slice: a dark band with a cyan light along its lower edge (the top of the board).
    constexpr int w = 96, h = 96;
    Surface s(w, h);
    Pen pen(s);
    cairo_t* cr = *pen;
    SetLinearGradient(cr, 0, 0, 0, h, {{0.0, Style::BoardDeep}, {1.0, Hex(0x161b40)}});
    cairo_paint(cr);
    SetLinearGradient(cr, 0, h - 24, 0, h,
                      {{0.0, WithAlpha(Style::Cyan, 0.0)}, {1.0, WithAlpha(Style::Cyan, 0.45)}});
    cairo_rectangle(cr, 0, h - 24, w, 24);
    cairo_fill(cr);
    cairo_rectangle(cr, 0, h - 4, w, 4);
    SetColour(cr, Hex(0xa8f2ff));
    cairo_fill(cr);
    return s;
}

// The colour varies only across x, so stretching the strip along its height changes nothing
// visible. The stop at 0.8 of 24 px is x 19.2, which squeezes the steep rise in brightness into
// the last 5 px.
Surface WallSide() {
    // 9-slice strip: a thin cyan light, brightest at the inner edge (the right side; flip for right).
    constexpr int w = 24, h = 96;
    Surface s(w, h);
    Pen pen(s);
    SetLinearGradient(*pen, 0, 0, w, 0,
                      {{0.0, WithAlpha(Style::Cyan, 0.0)},
                       {0.8, WithAlpha(Style::Cyan, 0.35)},
                       {1.0, WithAlpha(Hex(0xa8f2ff), 0.9)}});
    cairo_paint(*pen);
    return s;
}

Surface SensorLine(const Rgb& c, double dash, double gap, double alpha) {
    constexpr int h = 14;
    return Glowing(ViewWidthPx, h, c, 6, 1.2, [&](cairo_t* cr) {
        double pattern[2] = {dash, gap};
        cairo_set_dash(cr, pattern, 2, 0);
        cairo_move_to(cr, 0, h / 2.0);
        cairo_line_to(cr, ViewWidthPx, h / 2.0);
        SetColour(cr, WithAlpha(c, alpha));
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    });
}

// The triangle keeps 6 px from the sprite's edges, as much as the blur passed to Glowing, which
// gives the halo room.
Surface WarningSign() {
    constexpr int w = 64, h = 58;
    return Glowing(w, h, Style::Red, 6, 1.0, [&](cairo_t* cr) {
        cairo_move_to(cr, w / 2.0, 6);
        cairo_line_to(cr, w - 6, h - 6);
        cairo_line_to(cr, 6, h - 6);
        cairo_close_path(cr);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        SetColour(cr, Hex(0xffc53d));
        cairo_fill_preserve(cr);
        SetColour(cr, Hex(0x3a1a10));
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        // The exclamation mark reuses the dark colour set for the outline. Its bar spans y 20 to
        // 39 and its dot 41 to 49, so a 2 px gap keeps them apart.
        RoundedRect(cr, w / 2.0 - 3.5, 20, 7, 19, 3);
        cairo_fill(cr);
        Circle(cr, w / 2.0, 45, 4);
        cairo_fill(cr);
    });
}

// The alpha is zero at both the top and the bottom and peaks at 0.6 of 120, y 72. The glow
// therefore has no hard horizontal edge, and only its sides show the shape of the rounded
// rectangle.
Surface WarningGlow() {
    // One cell wide, a little taller, red glow rising from the end line.
    constexpr int w = 96, h = 120;
    Surface s(w, h);
    Pen pen(s);
    SetLinearGradient(*pen, 0, 0, 0, h,
                      {{0.0, WithAlpha(Style::Red, 0.0)},
                       {0.6, WithAlpha(Style::Red, 0.28)},
                       {1.0, WithAlpha(Style::Red, 0.0)}});
    RoundedRect(*pen, 4, 0, w - 8, h, 20);
    cairo_fill(*pen);
    return s;
}

// Everything is measured outwards from BallR so that the cradle follows the ball's size. The ring
// runs at 26.28 px and the ticks from 31.28 to 37.28; with their round caps they end near 38.8,
// inside the 42 px half-width. A larger ball would need a larger sprite.
Surface Launcher() {
    // A glowing cradle under the launch point; the ball sits in its middle.
    constexpr int size = 84;
    double c = size / 2.0;
    return Glowing(size, size, Style::Cyan, 8, 1.3, [&](cairo_t* cr) {
        Circle(cr, c, c, BallR + 9);
        SetColour(cr, WithAlpha(Style::Cyan, 0.9));
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
        for (int i = 0; i < 8; ++i) {
            // The Pi / 8 offset turns the eight ticks by 22.5 degrees, so none points straight up,
            // down or sideways.
            double a = i * Pi / 4 + Pi / 8;
            cairo_move_to(cr, c + (BallR + 14) * std::cos(a), c + (BallR + 14) * std::sin(a));
            cairo_line_to(cr, c + (BallR + 20) * std::cos(a), c + (BallR + 20) * std::sin(a));
        }
        SetColour(cr, WithAlpha(Style::Cyan, 0.7));
        cairo_set_line_width(cr, 3);
        // Setting the cap after the path is built still works, because cairo reads line settings
        // when it strokes. All the ticks are one path and share one stroke.
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    });
}

Surface LauncherPlate() {
    // 9-slice pill behind the launcher's "x30" counter text.
    constexpr int w = 96, h = 44;
    Surface s(w, h);
    Pen pen(s);
    // A radius of half the pill's height, (44 - 4) / 2 = 20, makes the ends full semicircles.
    RoundedRect(*pen, 2, 2, w - 4, h - 4, (h - 4) / 2.0);
    SetColour(*pen, WithAlpha(Style::BoardDeep, 0.85));
    cairo_fill_preserve(*pen);
    SetColour(*pen, WithAlpha(Style::Cyan, 0.8));
    cairo_set_line_width(*pen, 2.5);
    cairo_stroke(*pen);
    return s;
}

Surface AimDots() {
    // Tile of the dashed preview: one dot per 32 px; repeats along x, scrolls with the texture
    // offset. Height 32 px (0.167 units), drawn at half scale by the preview template.
    constexpr int size = 32;
    Surface s(size, size);
    Pen pen(s);
    // The glow's radius of 15 stays 1 px inside the 32 px tile, so nothing is cut at the edge
    // where one tile meets the next. The 16 px dot leaves an equal 16 px space before the
    // following dot.
    RadialGlow(*pen, size / 2.0, size / 2.0, 15, Style::Cyan, 0.45);
    Circle(*pen, size / 2.0, size / 2.0, 8);
    SetColour(*pen, Style::White);
    cairo_fill(*pen);
    return s;
}

// Both variants are built on BallR, so the marker shows the space a real ball takes. The hollow
// one is a ring with a centre dot in the same white; the solid one is a ball with a cyan ring 4 px
// outside it, whose outer edge at about 22.5 px still fits the 24 px half-width.
Surface Spot(bool hollow) {
    constexpr int size = 48;
    double c = size / 2.0;
    return Glowing(size, size, Style::Cyan, 6, 1.0, [&](cairo_t* cr) {
        if (hollow) {
            Circle(cr, c, c, BallR);
            SetColour(cr, WithAlpha(Style::White, 0.9));
            cairo_set_line_width(cr, 3);
            cairo_stroke(cr);
            Circle(cr, c, c, 4);
            cairo_fill(cr);
        } else {
            DrawBall(cr, c, c, BallR, Style::White, Hex(0x9fb4d8));
            Circle(cr, c, c, BallR + 4);
            SetColour(cr, WithAlpha(Style::Cyan, 0.9));
            cairo_set_line_width(cr, 2.5);
            cairo_stroke(cr);
        }
    });
}

Surface BallSprite(const Rgb& body, const Rgb& rim) {
    Surface s(36, 36);
    Pen pen(s);
    DrawBall(*pen, 18, 18, BallR, body, rim);
    return s;
}

Surface PowerBall() {
    Surface s(36, 36);
    Pen pen(s);
    DrawBall(*pen, 18, 18, BallR, Style::Gold, Hex(0xc06010));
    // The star scales with the ball: its points reach 0.65 x 17.28, about 11.2 px, and its notches
    // 3.5 px, so the gold body stays visible all round.
    StarPath(*pen, 18, 18, BallR * 0.65, BallR * 0.2, 4, 0);
    SetColour(*pen, Style::White);
    cairo_fill(*pen);
    return s;
}

Surface FireBall() {
    Surface s(36, 36);
    Pen pen(s);
    // The gradient ends at BallR, the radius of the circle filled with it, so the last stop lands
    // exactly on the rim.
    SetRadialGradient(*pen, 18, 18, 0, 18, 18, BallR,
                      {{0.0, Hex(0xfffbe6)}, {0.4, Hex(0xffc24a)}, {1.0, Hex(0xf0501e)}});
    Circle(*pen, 18, 18, BallR);
    cairo_fill(*pen);
    return s;
}

Surface FireBallShadow() {
    // The halo that travels with the fireball (its brick-destroying trigger's look).
    constexpr int size = 112;
    Surface s(size, size);
    Pen pen(s);
    // The wide orange glow reaches 56 px, a little over three ball radii. The paler one reaches 32
    // px and goes on top, which makes the halo hotter towards the ball.
    RadialGlow(*pen, size / 2.0, size / 2.0, size / 2.0, Style::Orange, 0.75);
    RadialGlow(*pen, size / 2.0, size / 2.0, size / 3.5, Hex(0xffd27a), 0.6);
    return s;
}

Surface Glow(int size, const Rgb& c, double a0) {
    Surface s(size, size);
    Pen pen(s);
    RadialGlow(*pen, size / 2.0, size / 2.0, size / 2.0, c, a0);
    return s;
}

// Laser beam body along x, stretchable in x (9-slice with end caps) — vertical: transposed.
Surface LaserBeam(bool vertical) {
    // Length and thickness are named for the horizontal beam, and only the surface's width and
    // height are swapped for the vertical one. One set of drawing calls then serves both.
    constexpr int len = 96, thick = 56;
    int w = vertical ? thick : len, h = vertical ? len : thick;
    Surface s(w, h);
    Pen pen(s);
    cairo_t* cr = *pen;
    if (vertical) {
        // Cairo applies the later transform to points first, so (x, y) becomes (56 - y, x) and the
        // 96 x 56 drawing lands exactly on the 56 x 96 surface. With the two calls swapped it
        // would fall outside to the left. Both must come before the gradient is set, because cairo
        // fixes a source to the transform in force at that moment.
        cairo_translate(cr, thick, 0);
        cairo_rotate(cr, Pi / 2);
    }
    // The stops mirror each other around 0.5, so the quarter turn cannot make the two beams look
    // different. The bright core, 0.43 to 0.57 of 56 px, is about 8 px thick.
    SetLinearGradient(cr, 0, 0, 0, thick,
                      {{0.0, WithAlpha(Style::Pink, 0.0)},
                       {0.3, WithAlpha(Style::Pink, 0.45)},
                       {0.43, WithAlpha(Hex(0xff9be6), 0.95)},
                       {0.5, Style::White},
                       {0.57, WithAlpha(Hex(0xff9be6), 0.95)},
                       {0.7, WithAlpha(Style::Pink, 0.45)},
                       {1.0, WithAlpha(Style::Pink, 0.0)}});
    cairo_rectangle(cr, 0, 0, len, thick);
    cairo_fill(cr);
    return s;
}

Surface LaserCenter() {
    constexpr int size = 72;
    Surface s(size, size);
    Pen pen(s);
    RadialGlow(*pen, size / 2.0, size / 2.0, size / 2.0, Style::Pink, 0.9);
    StarPath(*pen, size / 2.0, size / 2.0, size * 0.42, size * 0.1, 4, 0);
    SetColour(*pen, WithAlpha(Style::White, 0.95));
    cairo_fill(*pen);
    // The disc's radius of 9 covers the star's notches, which lie at 72 x 0.1 = 7.2 px, and so
    // gives the cross a round middle in the same colour.
    Circle(*pen, size / 2.0, size / 2.0, 9);
    cairo_fill(*pen);
    return s;
}

Surface ExplosionFrame(int f, int frames) {
    // A white-hot flash that swells into a ragged fire ring and fades: about 3 x 3 cells at its
    // widest (the blow-up's reach).
    constexpr int size = 256;
    // Progress from 0 in the first frame to 1 in the last; frames must be at least 2, as the
    // divisor is frames - 1. With six frames t moves in steps of 0.2, so the white core, drawn
    // while t is below 0.6, appears in frames 0 to 2.
    double t = static_cast<double>(f) / (frames - 1);
    double c = size / 2.0;
    Surface s(size, size);
    Pen pen(s);
    cairo_t* cr = *pen;
    // The radius grows evenly from 51.2 to 121.6 px on the 256 px sprite.
    double R = c * (0.4 + 0.55 * t);
    // The square delays the fading: at t = 0.6 the strength is still 0.71, and the last frame
    // keeps 0.2 instead of vanishing.
    double fade = 1.0 - 0.8 * t * t;
    RadialGlow(cr, c, c, R * 1.05, Style::Orange, 0.85 * fade);
    RadialGlow(cr, c, c, R * 0.8, Hex(0xffd27a), 0.6 * fade);
    // Ragged fire ring.
    cairo_new_sub_path(cr);
    // The outline is traced as 96 short segments, and the last point falls on the same angle as
    // the first.
    for (int i = 0; i <= 96; ++i) {
        double a = 2 * Pi * i / 96;
        // The factors 9 and 17 must stay whole numbers, or the two ends of the outline would not
        // meet. Adding f shifts both waves, so the ragged edge changes from frame to frame. The
        // sum stays within 0.13, which keeps the outline between 0.67 and 0.93 of R.
        double wobble = 0.08 * std::sin(9 * a + f) + 0.05 * std::sin(17 * a + 2 * f);
        double rr = R * (0.8 + wobble);
        if (i == 0)
            cairo_move_to(cr, c + rr * std::cos(a), c + rr * std::sin(a));
        else
            cairo_line_to(cr, c + rr * std::cos(a), c + rr * std::sin(a));
    }
    cairo_close_path(cr);
    cairo_new_sub_path(cr);
    // The inner circle runs against the direction of the outline, so under cairo's default winding
    // rule it cuts a hole instead of being filled. Its radius grows from 0.25 R to 0.70 R, which
    // thins the ring as it spreads. A plain cairo_arc here would give a solid disc.
    cairo_arc_negative(cr, c, c, R * (0.25 + 0.45 * t), 2 * Pi, 0);
    cairo_close_path(cr);
    SetRadialGradient(cr, c, c, R * 0.2, c, c, R * 0.9,
                      {{0.0, WithAlpha(Hex(0xfff3c0), fade)},
                       {0.5, WithAlpha(Hex(0xffb13b), 0.95 * fade)},
                       {1.0, WithAlpha(Hex(0xe8401c), 0.8 * fade)}});
    cairo_fill(cr);
    // White-hot core, gone by the middle of the animation.
    if (t < 0.6) RadialGlow(cr, c, c, R * (0.75 - t), Style::White, 1.0 - t / 0.6);
    // Embers flying out.
    for (int i = 0; i < 14; ++i) {
        // The remainders by 3 and 4 scatter angle and distance without random numbers, so a
        // rebuild gives the same picture. The angle does not depend on f, so an ember keeps its
        // direction through the frames while its distance grows with R and its dot shrinks from
        // 4.5 to 1.8 px.
        double a = i * 2 * Pi / 14 + 0.35 * (i % 3);
        double r = R * (0.95 + 0.12 * (i % 4));
        Circle(cr, c + r * std::cos(a), c + r * std::sin(a), 4.5 * (1 - 0.6 * t));
    }
    SetColour(cr, WithAlpha(Hex(0xffe08a), fade));
    cairo_fill(cr);
    return s;
}

Surface Spark() {
    constexpr int size = 48;
    Surface s(size, size);
    Pen pen(s);
    RadialGlow(*pen, 24, 24, 24, Style::White, 0.6);
    StarPath(*pen, 24, 24, 22, 4, 4, 0);
    SetColour(*pen, Style::White);
    cairo_fill(*pen);
    return s;
}

// The ring's outer edge is at 17.28 + 3 + 1.5, about 21.8 px, which leaves some 4 px of the 26 px
// half-width for the halo.
Surface ExtraBallPickup() {
    constexpr int size = 52;
    return Glowing(size, size, Style::Green, 8, 1.4, [&](cairo_t* cr) {
        DrawBall(cr, size / 2.0, size / 2.0, BallR, Style::White, Hex(0x8fe0a8));
        Circle(cr, size / 2.0, size / 2.0, BallR + 3);
        SetColour(cr, Style::Green);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    });
}

Surface RewardBurst() {
    constexpr int size = 192;
    double c = size / 2.0;
    Surface s(size, size);
    Pen pen(s);
    cairo_t* cr = *pen;
    RadialGlow(cr, c, c, c, Style::Gold, 0.55);
    for (int i = 0; i < 16; ++i) {
        double a = i * Pi / 8;
        cairo_move_to(cr, c + 30 * std::cos(a), c + 30 * std::sin(a));
        // Even rays reach 88 px and odd ones 70, so long and short alternate every 22.5 degrees.
        // With its round cap a long ray ends at 90.5, inside the 96 px half-width.
        cairo_line_to(cr, c + (i % 2 ? 70 : 88) * std::cos(a), c + (i % 2 ? 70 : 88) * std::sin(a));
    }
    SetColour(cr, WithAlpha(Hex(0xfff1b0), 0.85));
    cairo_set_line_width(cr, 5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    // The balls come after the rays because they sit on them, covering 40 to 60 px from the
    // centre.
    for (int i = 0; i < 6; ++i) {
        double a = i * Pi / 3 + Pi / 6;
        DrawBall(cr, c + 50 * std::cos(a), c + 50 * std::sin(a), 10, Style::Gold, Hex(0xc96a10));
    }
    return s;
}

Surface StarGlow() {
    constexpr int size = 192;
    double c = size / 2.0;
    Surface s(size, size);
    Pen pen(s);
    cairo_t* cr = *pen;
    RadialGlow(cr, c, c, c, Style::Gold, 0.8);
    // Eight thin points reach 0.95 of the half-width, about 91 px, so the rays end just inside the
    // sprite.
    StarPath(cr, c, c, c * 0.95, c * 0.12, 8, Pi / 8);
    SetColour(cr, WithAlpha(Hex(0xfff1b0), 0.45));
    cairo_fill(cr);
    return s;
}

Surface StarShape(int size, bool lit) {
    double c = size / 2.0, r = size * 0.44;
    // The unlit star takes the same route with a glow strength of 0, so both versions share one
    // outline and can replace each other without a shift. The blur is a whole-number division: 140
    // / 14 gives 10 and 48 / 14 gives 3.
    return Glowing(size, size, Style::Gold, lit ? size / 14 : 1, lit ? 1.0 : 0.0, [&](cairo_t* cr) {
        StarPath(cr, c, c + r * 0.06, r, r * 0.48, 5, 0);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        SetColour(cr, lit ? Style::Gold : Hex(0x262c58));
        cairo_fill_preserve(cr);
        SetColour(cr, lit ? Hex(0xfff6d6) : Hex(0x4a5490));
        // The floor of 2 px matters for small stars: 48 x 0.03 would be only 1.44 px, while the
        // 140 px star gets 4.2.
        cairo_set_line_width(cr, std::max(2.0, size * 0.03));
        cairo_stroke(cr);
    });
}

Surface StarBar(bool fill) {
    // The bar the game clips from the right ("_ClipUvRight"): full width is a full bar.
    constexpr int w = 220, h = 28;
    Surface s(w, h);
    Pen pen(s);
    // Fill and background share this outline, so the fill lies exactly over the background however
    // much of it is clipped. The 1 px inset is half of the background's 2 px stroke, which
    // therefore just fits the sprite.
    RoundedRect(*pen, 1, 1, w - 2, h - 2, (h - 2) / 2.0);
    if (fill) {
        SetLinearGradient(*pen, 0, 0, 0, h, {{0.0, Hex(0xfff1a8)}, {0.5, Style::Gold}, {1.0, Hex(0xe08a1a)}});
        cairo_fill(*pen);
    } else {
        SetColour(*pen, WithAlpha(Style::BoardDeep, 0.9));
        cairo_fill_preserve(*pen);
        SetColour(*pen, Style::NavyLight);
        cairo_set_line_width(*pen, 2);
        cairo_stroke(*pen);
    }
    return s;
}

Surface Panel() {
    constexpr int size = 128;
    Surface s(size, size);
    Pen pen(s);
    // The inset of 4 plus the radius of 32 puts the end of the corner curve at 36 px, inside the
    // 40 px borders set in BuildScene. Corners therefore keep their shape when the panel is
    // stretched.
    RoundedRect(*pen, 4, 4, size - 8, size - 8, 32);
    SetLinearGradient(*pen, 0, 0, 0, size, {{0.0, Hex(0x262d68)}, {1.0, Style::Navy}});
    cairo_fill_preserve(*pen);
    SetColour(*pen, WithAlpha(Style::Cyan, 0.55));
    cairo_set_line_width(*pen, 3);
    cairo_stroke(*pen);
    return s;
}

// Face and rim are all shades of c, so a new button colour needs only one more call in BuildScene.
// The corner ends at 3 + 34 = 37 px and must stay within the 38 px borders given there.
Surface Button(const Rgb& c) {
    constexpr int size = 120;
    Surface s(size, size);
    Pen pen(s);
    RoundedRect(*pen, 3, 3, size - 6, size - 6, 34);
    SetLinearGradient(*pen, 0, 0, 0, size, {{0.0, Shade(c, 1.25)}, {1.0, Shade(c, 0.75)}});
    cairo_fill_preserve(*pen);
    SetColour(*pen, WithAlpha(Shade(c, 1.7), 0.9));
    cairo_set_line_width(*pen, 3);
    cairo_stroke(*pen);
    return s;
}

// Uses the same shading as Button, but BuildScene adds it without borders, since slicing would
// pull the circle out of shape.
Surface RoundButton(const Rgb& c) {
    constexpr int size = 120;
    Surface s(size, size);
    Pen pen(s);
    Circle(*pen, 60, 60, 56);
    SetLinearGradient(*pen, 0, 0, 0, size, {{0.0, Shade(c, 1.25)}, {1.0, Shade(c, 0.75)}});
    cairo_fill_preserve(*pen);
    SetColour(*pen, WithAlpha(Shade(c, 1.7), 0.9));
    cairo_set_line_width(*pen, 3);
    cairo_stroke(*pen);
    return s;
}

// White icons on a 72 x 72 sprite, for tinting and for use on the buttons.
enum class Icon {
    Pause,
    Map,
    ReturnBall,
    Back,
    Retry,
    Play,
    Home,
    Close,
    Options,
    Review,
    Share,
    Privacy,
    Ad,
    Lock,
    Endless,
    MultiStream,
    ColourMarks
};

// A new icon needs three things: an enum value, a case here and a row in the table in BuildScene.
// The switch has no default, so a value without a case yields an empty sprite. The colour, round
// caps and joins and 7 px width set first hold for the cases that do not change them.
Surface IconSprite(Icon icon) {
    constexpr int size = 72;
    Surface s(size, size);
    Pen pen(s);
    cairo_t* cr = *pen;
    SetColour(cr, Style::White);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, 7);
    switch (icon) {
        case Icon::Pause:
            RoundedRect(cr, 18, 14, 13, 44, 4);
            RoundedRect(cr, 41, 14, 13, 44, 4);
            cairo_fill(cr);
            break;
        case Icon::Map:
            // Tiles of 14 px at a pitch of 17 leave 3 px gaps and span 12 to 60, which centres the
            // grid on the 72 px sprite.
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c) RoundedRect(cr, 12 + c * 17, 12 + r * 17, 14, 14, 3);
            cairo_fill(cr);
            break;
        case Icon::ReturnBall:
            cairo_move_to(cr, 36, 10);
            cairo_line_to(cr, 36, 44);
            cairo_move_to(cr, 22, 30);
            cairo_line_to(cr, 36, 44);
            cairo_line_to(cr, 50, 30);
            cairo_stroke(cr);
            cairo_move_to(cr, 14, 60);
            cairo_line_to(cr, 58, 60);
            cairo_stroke(cr);
            break;
        case Icon::Back:
            cairo_move_to(cr, 44, 14);
            cairo_line_to(cr, 22, 36);
            cairo_line_to(cr, 44, 58);
            cairo_stroke(cr);
            break;
        case Icon::Retry:
            // The arc runs from -63 to 261 degrees, a sweep of 324. The missing 36 degrees lie
            // near the top, because cairo's y axis points down, and the arrow head is drawn beside
            // that opening.
            cairo_arc(cr, 36, 38, 20, -Pi * 0.35, Pi * 1.45);
            cairo_stroke(cr);
            cairo_move_to(cr, 54, 8);
            cairo_line_to(cr, 54, 24);
            cairo_line_to(cr, 38, 24);
            cairo_stroke(cr);
            break;
        case Icon::Play:
            cairo_move_to(cr, 24, 14);
            cairo_line_to(cr, 56, 36);
            cairo_line_to(cr, 24, 58);
            cairo_close_path(cr);
            // Keeping the path for a second pass with the 7 px round-joined stroke softens the
            // corners and enlarges the triangle by 3.5 px on its sides.
            cairo_fill_preserve(cr);
            cairo_stroke(cr);
            break;
        case Icon::Home:
            cairo_move_to(cr, 12, 36);
            cairo_line_to(cr, 36, 14);
            cairo_line_to(cr, 60, 36);
            cairo_stroke(cr);
            cairo_move_to(cr, 20, 34);
            cairo_line_to(cr, 20, 58);
            cairo_line_to(cr, 52, 58);
            cairo_line_to(cr, 52, 34);
            cairo_stroke(cr);
            break;
        case Icon::Close:
            cairo_move_to(cr, 18, 18);
            cairo_line_to(cr, 54, 54);
            cairo_move_to(cr, 54, 18);
            cairo_line_to(cr, 18, 54);
            cairo_stroke(cr);
            break;
        case Icon::Options:
            for (int i = 0; i < 8; ++i) {
                double a = i * Pi / 4;
                cairo_move_to(cr, 36 + 18 * std::cos(a), 36 + 18 * std::sin(a));
                cairo_line_to(cr, 36 + 26 * std::cos(a), 36 + 26 * std::sin(a));
            }
            cairo_set_line_width(cr, 9);
            cairo_stroke(cr);
            // The ring covers radii 11 to 19 and so overlaps the roots of the teeth, which start
            // at 18. That joins them into one gear with an open centre.
            Circle(cr, 36, 36, 15);
            cairo_set_line_width(cr, 8);
            cairo_stroke(cr);
            break;
        case Icon::Review:
            StarPath(cr, 36, 38, 28, 12, 5, 0);
            cairo_set_line_width(cr, 5);
            cairo_stroke(cr);
            break;
        case Icon::Share:
            Circle(cr, 52, 18, 8);
            Circle(cr, 20, 36, 8);
            Circle(cr, 52, 54, 8);
            cairo_fill(cr);
            cairo_move_to(cr, 52, 18);
            cairo_line_to(cr, 20, 36);
            cairo_line_to(cr, 52, 54);
            cairo_set_line_width(cr, 5);
            cairo_stroke(cr);
            break;
        case Icon::Privacy:
            cairo_move_to(cr, 36, 10);
            cairo_line_to(cr, 58, 18);
            cairo_curve_to(cr, 58, 40, 50, 54, 36, 62);
            // Mirrors the curve above around x = 36: the control points 58 and 50 become 14 and
            // 22. Change both curves together to keep the shield symmetric.
            cairo_curve_to(cr, 22, 54, 14, 40, 14, 18);
            cairo_close_path(cr);
            cairo_set_line_width(cr, 5);
            cairo_stroke(cr);
            cairo_move_to(cr, 26, 36);
            cairo_line_to(cr, 33, 44);
            cairo_line_to(cr, 47, 28);
            cairo_stroke(cr);
            break;
        case Icon::Ad:
            RoundedRect(cr, 8, 16, 56, 40, 8);
            cairo_set_line_width(cr, 5);
            cairo_stroke(cr);
            cairo_move_to(cr, 30, 26);
            cairo_line_to(cr, 46, 36);
            cairo_line_to(cr, 30, 46);
            cairo_close_path(cr);
            cairo_fill(cr);
            break;
        case Icon::Lock:
            RoundedRect(cr, 16, 32, 40, 30, 6);
            cairo_fill(cr);
            // With y pointing down, Pi to 2 Pi is the upper half circle. Its ends, at x 24 and 48,
            // meet the top edge of the body at y 32.
            cairo_arc(cr, 36, 32, 12, Pi, 2 * Pi);
            cairo_set_line_width(cr, 7);
            cairo_stroke(cr);
            break;
        case Icon::Endless:
            // The infinity sign: a lemniscate through the centre.
            for (int i = 0; i <= 96; ++i) {
                // Follows the curve once: t = 0 gives x 63 at the right end, t = Pi / 2 gives d =
                // 2 and the centre (36, 36), and t = Pi gives x 9 at the left end. The loops rise
                // about 9.5 px above and below the middle.
                const double t = 2 * Pi * i / 96, d = 1 + std::sin(t) * std::sin(t);
                const double x = 36 + 27 * std::cos(t) / d, y = 36 + 27 * std::sin(t) * std::cos(t) / d;
                if (i == 0)
                    cairo_move_to(cr, x, y);
                else
                    cairo_line_to(cr, x, y);
            }
            cairo_close_path(cr);
            cairo_set_line_width(cr, 7);
            cairo_stroke(cr);
            break;
        case Icon::MultiStream:
            // A stream of balls rising from the launcher, growing nearer.
            Circle(cr, 15, 58, 5);
            Circle(cr, 27, 45, 6);
            Circle(cr, 41, 31, 7);
            Circle(cr, 56, 15, 8);
            cairo_fill(cr);
            cairo_move_to(cr, 8, 66);
            cairo_line_to(cr, 30, 66);
            cairo_set_line_width(cr, 5);
            cairo_stroke(cr);
            break;
        case Icon::ColourMarks:
            // An eye: the marks are for the eyes that tell some colours apart poorly.
            cairo_move_to(cr, 8, 36);
            // The lower lid repeats these control points mirrored around y = 36, with 16 becoming
            // 56. The lid peaks at y 21, which leaves a clear gap between its stroke and the pupil
            // of radius 9.
            cairo_curve_to(cr, 20, 16, 52, 16, 64, 36);
            cairo_curve_to(cr, 52, 56, 20, 56, 8, 36);
            cairo_close_path(cr);
            cairo_set_line_width(cr, 5);
            cairo_stroke(cr);
            Circle(cr, 36, 36, 9);
            cairo_fill(cr);
            break;
    }
    return s;
}

Surface LockedButton() {
    constexpr int size = 150;
    Surface s(size, size);
    Pen pen(s);
    // The 8 px inset and radius of 30 equal those ButtonFace uses for the 150 px ButtonMenu sprite
    // with its glow, so locked and open buttons have the same outline. Keep the two in step.
    RoundedRect(*pen, 8, 8, size - 16, size - 16, 30);
    SetColour(*pen, Hex(0x1e2452));
    cairo_fill_preserve(*pen);
    SetColour(*pen, Style::NavyLight);
    cairo_set_line_width(*pen, 3);
    cairo_stroke(*pen);
    Surface lock = IconSprite(Icon::Lock);
    // The 72 is the size of the sprite IconSprite returns; (150 - 72) / 2 = 39 centres it on the
    // button.
    Blit(*pen, lock, (size - 72) / 2.0, (size - 72) / 2.0, 1.0, 0.35);
    return s;
}

Surface Ring(int size, double width, double alpha) {
    Surface s(size, size);
    Pen pen(s);
    // The stroke straddles the path, so half its width and 1 px for smoothing are taken off.
    // Ring(160, 18) gets radius 70 and covers 61 to 79 of the 80 px half-width.
    Circle(*pen, size / 2.0, size / 2.0, size / 2.0 - width / 2 - 1);
    SetColour(*pen, WithAlpha(Style::White, alpha));
    cairo_set_line_width(*pen, width);
    cairo_stroke(*pen);
    return s;
}

Surface RadialFrame() {
    constexpr int size = 176;
    Surface s(size, size);
    Pen pen(s);
    RadialGlow(*pen, 88, 88, 88, Style::Cyan, 0.25);
    // The disc's radius of 76 ends within the 61 to 79 px band of the 160 px rings, so a ring
    // centred on it covers its edge.
    Circle(*pen, 88, 88, 76);
    SetColour(*pen, WithAlpha(Style::BoardDeep, 0.9));
    cairo_fill(*pen);
    return s;
}

Surface MiniMapTarget() {
    // 9-slice frame for the board's window on the mini map (12 x 15 mini cells).
    constexpr int size = 64;
    return Glowing(size, size, Style::Cyan, 6, 1.0, [&](cairo_t* cr) {
        RoundedRect(cr, 6, 6, size - 12, size - 12, 8);
        SetColour(cr, WithAlpha(Style::Cyan, 0.95));
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    });
}

// Opaque right up to the edges, with no smoothed border, so it can be scaled to a plain block of
// colour.
Surface WhiteSquare() {
    Surface s(16, 16);
    Pen pen(s);
    SetColour(*pen, Style::White);
    cairo_paint(*pen);
    return s;
}

Surface WhiteCircle() {
    Surface s(64, 64);
    Pen pen(s);
    // A radius of 31 rather than 32 leaves 1 px for the smoothed edge, which would otherwise be
    // cut flat at the four sides.
    Circle(*pen, 32, 32, 31);
    SetColour(*pen, Style::White);
    cairo_fill(*pen);
    return s;
}

}  // namespace

// Paints the sprites one after another and files them under their names in one atlas. Border sizes
// are given here but depend on the insets, radii and bands inside the painting functions, so
// change the two sides together.
Atlas BuildScene() {
    Atlas a("Scene", Ppu);
    // Board.
    a.Add("Floor", Floor());
    a.AddSliced("WallTop", WallTop(), {8, 24, 8, 8});
    a.AddSliced("WallSide", WallSide(), {0, 16, 0, 16});
    a.Add("LineAlert", SensorLine(Style::Gold, 18, 12, 0.85), 0.0, 0.5);
    a.Add("LineEnd", SensorLine(Style::Red, 30, 10, 1.0), 0.0, 0.5);
    a.Add("WarningSign", WarningSign());
    a.Add("WarningGlow", WarningGlow());
    // Aiming.
    a.Add("Launcher", Launcher());
    // The border of 22 is the pill's 2 px inset plus its radius of 20, so only the straight middle
    // part stretches.
    a.AddSliced("LauncherPlate", LauncherPlate(), {22, 0, 22, 0});
    a.Add("AimDots", AimDots(), 0.0, 0.5);
    a.Add("SpotLaunch", Spot(false));
    a.Add("SpotHit", Spot(true));
    // Balls.
    a.Add("Ball", BallSprite(Style::White, Hex(0x9fb4d8)));
    a.Add("BallGlow", Glow(64, Style::Cyan, 0.5));
    a.Add("MultiBall", BallSprite(Hex(0xd9c4ff), Shade(Style::Violet, 0.75)));
    a.Add("PowerBall", PowerBall());
    a.Add("FireBall", FireBall());
    a.Add("FireBallShadow", FireBallShadow());
    // Effects.
    a.AddSliced("LaserHorizontal", LaserBeam(false), {24, 0, 24, 0});
    // The borders lie along the beam's length, on the other axis from the horizontal version. They
    // take 24 px at either end and leave 48 of the 96 px to stretch.
    a.AddSliced("LaserVertical", LaserBeam(true), {0, 24, 0, 24});
    a.Add("LaserCenter", LaserCenter());
    // Gives both the number of sprites, Explosion_0 to Explosion_5, and the divisor for the
    // animation's progress, so it must not drop below 2.
    constexpr int explosionFrames = 6;
    for (int f = 0; f < explosionFrames; ++f)
        a.Add("Explosion_" + std::to_string(f), ExplosionFrame(f, explosionFrames));
    a.Add("Spark", Spark());
    a.Add("ExtraBallPickup", ExtraBallPickup());
    a.Add("RewardBurst", RewardBurst());
    a.Add("StarGlow", StarGlow());
    a.Add("StarPrize", StarShape(140, true));
    a.Add("StarSmall", StarShape(48, true));
    a.Add("StarSmallOff", StarShape(48, false));
    // The border of 14 is the 1 px inset plus the corner radius of 13. The background bar needs
    // the same values to keep its ends aligned with the fill.
    a.AddSliced("StarBar", StarBar(true), {14, 0, 14, 0});
    a.AddSliced("StarBarBack", StarBar(false), {14, 0, 14, 0});
    // Interface.
    a.AddSliced("Panel", Panel(), {40, 40, 40, 40});
    a.AddSliced("Button", Button(Hex(0x2f7fe0)), {38, 38, 38, 38});
    a.AddSliced("ButtonGreen", Button(Hex(0x1f9e6a)), {38, 38, 38, 38});
    a.AddSliced("ButtonRed", Button(Hex(0xc8323f)), {38, 38, 38, 38});
    a.AddSliced("ButtonGold", Button(Hex(0xd99a12)), {38, 38, 38, 38});
    a.Add("ButtonRound", RoundButton(Hex(0x2f7fe0)));
    a.Add("ButtonLocked", LockedButton());
    static const std::pair<const char*, Icon> icons[] = {
        {"IconPause", Icon::Pause},
        {"IconMap", Icon::Map},
        {"IconReturnBall", Icon::ReturnBall},
        {"IconBack", Icon::Back},
        {"IconRetry", Icon::Retry},
        {"IconPlay", Icon::Play},
        {"IconHome", Icon::Home},
        {"IconClose", Icon::Close},
        {"IconOptions", Icon::Options},
        {"IconReview", Icon::Review},
        {"IconShare", Icon::Share},
        {"IconPrivacy", Icon::Privacy},
        {"IconAd", Icon::Ad},
        {"IconLock", Icon::Lock},
        {"IconEndless", Icon::Endless},
        {"IconMultiStream", Icon::MultiStream},
        {"IconColourMarks", Icon::ColourMarks},
    };
    for (const auto& [name, icon] : icons) a.Add(name, IconSprite(icon));
    a.Add("RadialFrame", RadialFrame());
    a.Add("RadialBack", Ring(160, 18, 1.0));
    // Has the same pixels as RadialBack, so a partly shown fill lies exactly over the track. Only
    // the name tells them apart here.
    a.Add("RadialFill", Ring(160, 18, 1.0));
    a.AddSliced("MiniMapTarget", MiniMapTarget(), {16, 16, 16, 16});
    // At 256 px PaintAppIcon's scale factor k is 1, so its layout numbers are plain pixels in this
    // sprite.
    a.Add("AppIcon", PaintAppIcon(256));
    a.Add("WhiteSquare", WhiteSquare());
    a.Add("WhiteCircle", WhiteCircle());
    a.Add("SoftDot", Glow(64, Style::White, 1.0));
    return a;
}

}  // namespace Art
