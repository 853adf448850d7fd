// ArtAds.cpp — "AdHouse/<name>": the art of the game's own adverts (data/ads/catalogue.xml names
// these sprites): 1080 x 135 banner strips and 750 x 1000 full-screen cards, one per catalogue
// advert, each an atlas of its own in sprites/AdHouse/.
//
// The pictures carry no words: headlines come from the catalogue and are drawn by the game, so
// an advert can be reworded without new art.
#include <cmath>

#include "Art.h"

namespace Art {

namespace {

constexpr double Pi = 3.14159265358979323846;
// Changing these sizes moves the emblems and glows, which are placed by fractions of them, but the
// brick rows use fixed pixel cells and counts that would need retuning by hand.
constexpr int BannerW = 1080, BannerH = 135;
constexpr int CardW = 750, CardH = 1000;

enum class Emblem { Endless, Stream, Stars, Shield, Balls };

void Backdrop(cairo_t* cr, int w, int h, const Rgb& top, const Rgb& bottom, double radius) {
    RoundedRect(cr, 0, 0, w, h, radius);
    SetLinearGradient(cr, 0, 0, 0, h, {{0.0, top}, {1.0, bottom}});
    cairo_fill_preserve(cr);
    SetColour(cr, WithAlpha(Style::Cyan, 0.55));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
}

// A row of small glowing bricks, the game's signature.
void BrickRow(cairo_t* cr, double x, double y, double cell, int count, double alpha) {
    const Rgb colours[] = {Style::Red,  Style::Orange, Style::Gold, Style::Green,
                           Style::Cyan, Style::Violet, Style::Pink};
    for (int i = 0; i < count; ++i) {
        // Each brick is inset 3 pixels in its cell, leaving 6 between neighbours: a 30 pixel cell
        // holds a 24 pixel brick.
        RoundedRect(cr, x + i * cell + 3, y + 3, cell - 6, cell - 6, cell * 0.16);
        SetColour(cr, WithAlpha(colours[i % 7], alpha));
        cairo_fill(cr);
    }
}

// Offsets and line widths are all multiples of r, so one drawing serves the banner (r = 48.6) and
// the card (r = 225). y grows downwards.
void DrawEmblem(cairo_t* cr, Emblem e, double cx, double cy, double r) {
    switch (e) {
        case Emblem::Endless: {
            cairo_set_line_width(cr, r * 0.22);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            for (int i = 0; i <= 200; ++i) {
                double t = 2 * Pi * i / 200;
                // A figure of eight on its side: t = 0 gives the right tip (cx + r, cy), a quarter
                // turn gives the centre, a half turn the left tip. Step 200 returns to the start,
                // so the loop needs no closing call.
                double d = 1 + std::sin(t) * std::sin(t);
                double x = cx + r * std::cos(t) / d, y = cy + r * std::sin(t) * std::cos(t) / d;
                if (i == 0)
                    cairo_move_to(cr, x, y);
                else
                    cairo_line_to(cr, x, y);
            }
            SetColour(cr, Style::Cyan);
            cairo_stroke(cr);
            break;
        }
        case Emblem::Stream:
            for (int i = 0; i < 9; ++i) {
                // t runs from 0 to 1, left to right. The height eases out: 0.6r below the centre
                // at t = 0, 0.3r above it at 0.5 and 0.6r above at 1.
                double t = i / 8.0;
                DrawBall(cr, cx - r + 2 * r * t, cy + r * 0.6 - r * 1.2 * t * (2 - t), r * 0.16, Style::White,
                         Style::Cyan);
            }
            break;
        case Emblem::Stars:
            for (int i = 0; i < 5; ++i) {
                StarPath(cr, cx + (i - 2) * r * 0.46, cy, r * 0.22, r * 0.1, 5, 0);
                SetColour(cr, Style::Gold);
                cairo_fill(cr);
            }
            break;
        case Emblem::Shield:
            // Clockwise from the top point; the left half mirrors the right, so change both
            // together.
            cairo_move_to(cr, cx, cy - r);
            cairo_curve_to(cr, cx + r * 0.5, cy - r * 0.8, cx + r * 0.8, cy - r * 0.8, cx + r * 0.8,
                           cy - r * 0.6);
            cairo_curve_to(cr, cx + r * 0.8, cy + r * 0.2, cx + r * 0.4, cy + r * 0.7, cx, cy + r);
            cairo_curve_to(cr, cx - r * 0.4, cy + r * 0.7, cx - r * 0.8, cy + r * 0.2, cx - r * 0.8,
                           cy - r * 0.6);
            cairo_curve_to(cr, cx - r * 0.8, cy - r * 0.8, cx - r * 0.5, cy - r * 0.8, cx, cy - r);
            cairo_close_path(cr);
            SetColour(cr, Style::Teal);
            cairo_fill_preserve(cr);
            SetColour(cr, Style::White);
            cairo_set_line_width(cr, r * 0.07);
            cairo_stroke(cr);
            // The tick. The stroke above cleared the outline, so this starts a fresh path, still
            // in white.
            cairo_move_to(cr, cx - r * 0.35, cy);
            cairo_line_to(cr, cx - r * 0.05, cy + r * 0.3);
            cairo_line_to(cr, cx + r * 0.4, cy - r * 0.3);
            cairo_set_line_width(cr, r * 0.12);
            cairo_stroke(cr);
            break;
        case Emblem::Balls:
            // The middle ball sits 0.35r higher than the outer two, which puts neighbouring
            // centres about 0.65r apart, just over two radii, so the balls don't overlap.
            for (int i = 0; i < 3; ++i)
                DrawBall(cr, cx + (i - 1) * r * 0.55, cy + (i == 1 ? -r * 0.25 : r * 0.1), r * 0.3,
                         Style::Gold, Style::Orange);
            cairo_set_line_width(cr, r * 0.1);
            SetColour(cr, Style::Green);
            cairo_move_to(cr, cx, cy + r * 0.55);
            cairo_line_to(cr, cx, cy + r * 0.95);
            cairo_move_to(cr, cx - r * 0.2, cy + r * 0.75);
            cairo_line_to(cr, cx + r * 0.2, cy + r * 0.75);
            cairo_stroke(cr);
            break;
    }
}

// A banner: emblem on the left quarter, a brick row faint behind the headline area.
Surface Banner(Emblem e, const Rgb& top, const Rgb& bottom) {
    Surface s(BannerW, BannerH);
    Pen pen(s);
    Backdrop(*pen, BannerW, BannerH, top, bottom, 18);
    // 24 cells of 30 pixels run from x = 324 to 1044, inside the 1080 pixel width.
    BrickRow(*pen, BannerW * 0.3, BannerH - 34, 30, 24, 0.22);
    // The glow goes down before the emblem so that it lies behind it. Its radius, 94.5, exceeds
    // half the banner's height, so the top and bottom edges cut it off.
    RadialGlow(*pen, BannerH * 1.1, BannerH / 2.0, BannerH * 0.7, Style::Cyan, 0.25);
    DrawEmblem(*pen, e, BannerH * 1.1, BannerH / 2.0, BannerH * 0.36);
    return s;
}

// A full-screen card: bricks on top, the emblem big in the middle, a ball stream below.
Surface Card(Emblem e, const Rgb& top, const Rgb& bottom) {
    Surface s(CardW, CardH);
    Pen pen(s);
    Backdrop(*pen, CardW, CardH, top, bottom, 36);
    // Odd rows shift 30 pixels right for a staggered bond, and opacity falls from 0.85 to 0.65 to
    // 0.45. Rows step by 62, not the 66 pixel cell, which narrows the vertical gap to 2 pixels.
    for (int row = 0; row < 3; ++row)
        BrickRow(*pen, 45 + (row % 2) * 30, 50 + row * 62, 66, 9, 0.85 - row * 0.2);
    RadialGlow(*pen, CardW / 2.0, CardH * 0.52, CardW * 0.42, Style::Cyan, 0.3);
    DrawEmblem(*pen, e, CardW / 2.0, CardH * 0.52, CardW * 0.3);
    // Climbs gently from (150, 900) to about (604, 834), staying below the emblem, whose centre is
    // at y = 520 with r = 225.
    for (int i = 0; i < 12; ++i)
        DrawBall(*pen, CardW * 0.2 + i * CardW * 0.055, CardH * 0.9 - i * 6.0, 11, Style::White, Style::Cyan);
    return s;
}

}  // namespace

std::vector<Atlas> BuildAdHouse() {
    // Interface density, like the menu art: 1 px = 1 canvas unit. One atlas per advert, so that
    // the game decodes only the adverts it shows (all of them in one image were 17 MB of pixels).
    const Rgb deep = Style::BoardDeep, navy = Style::Navy;
    std::vector<Atlas> ads;
    auto add = [&](const std::string& name, Surface art) {
        Atlas& a = ads.emplace_back(std::string(AdHouseFolder) + "/" + name, BoardPixelsPerUnit);
        a.Add(name, std::move(art));
    };
    add("banner_endless", Banner(Emblem::Endless, Style::NavyLight, deep));
    add("banner_rate", Banner(Emblem::Stars, navy, deep));
    add("banner_multistream", Banner(Emblem::Stream, Style::NavyLight, navy));
    add("interstitial_endless", Card(Emblem::Endless, Style::NavyLight, deep));
    add("interstitial_multistream", Card(Emblem::Stream, navy, deep));
    add("interstitial_privacy", Card(Emblem::Shield, navy, Style::Board));
    add("interstitial_rate", Card(Emblem::Stars, Style::NavyLight, Style::Board));
    add("rewarded_balls", Card(Emblem::Balls, Style::NavyLight, deep));
    return ads;
}

}  // namespace Art
