/*
 * Draws a set of stages into one PNG: a caption, then a grid of equally sized tiles, each with a
 * heading, an optional title and a small map of the stage. WriteStageSheet() sizes the image from
 * the tallest stage, then draws tile by tile, cell by cell. The helpers above it turn a brick
 * value into a colour and an outline, and an item id into a dot colour. Outlines are only added to
 * cairo's current path, so each needs a fill before the next shape begins.
 */
#include "StageSheet.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

using GameCore::Stage;

namespace StageDesign {

namespace {

// Channels run 0..1, as cairo takes them.
struct Rgb {
    double r, g, b;
};

// The ten brick colours, close to the board's art.
const Rgb BrickColours[10] = {{0.94, 0.33, 0.31}, {0.98, 0.60, 0.20}, {0.98, 0.85, 0.25}, {0.55, 0.80, 0.30},
                              {0.20, 0.70, 0.45}, {0.20, 0.75, 0.80}, {0.25, 0.50, 0.90}, {0.50, 0.35, 0.85},
                              {0.85, 0.35, 0.75}, {0.65, 0.65, 0.70}};

Rgb ItemColour(int id) {
    if ((id >= 1 && id <= 4) || id == 17) return {1, 1, 1};  // extra balls
    if (id >= 5 && id <= 9) return {1.0, 0.85, 0.1};         // power ball
    if (id == 10) return {1.0, 0.35, 0.05};                  // fireball
    if (id == 11) return {0.1, 0.1, 0.1};                    // blow-up
    if (id == 12) return {0.3, 1.0, 0.5};                    // floor bounce
    if (id == 13) return {0.3, 0.8, 1.0};                    // multi-balls
    // Ids 14 to 16 end here, and so does any id the tests above do not name.
    return {1.0, 0.2, 0.6};                                  // lasers
}

// Gives an index into BrickColours. Values 1..10 map straight to 0..9, and from 23 on each run of
// four shares a colour: 23..26 give 0, 30 gives (30 - 23) / 4 = 1, 62 gives 9. Values 11..22 have
// no colour of their own and take the last one, grey.
int ColourOf(int v) {
    if (v <= 10) return v - 1;
    if (v >= 23) return (v - 23) / 4;
    return 9;
}

// The cell's outline as a polygon in a unit square (x right, y down).
void ShapePath(cairo_t* cr, int v, double x, double y, double w) {
    // Corners come as fractions of the cell, which x, y and w turn into pixels.
    auto tri = [&](double ax, double ay, double bx, double by, double cx, double cy) {
        cairo_move_to(cr, x + ax * w, y + ay * w);
        cairo_line_to(cr, x + bx * w, y + by * w);
        cairo_line_to(cr, x + cx * w, y + cy * w);
        cairo_close_path(cr);
    };
    if (v <= 10) {
        cairo_rectangle(cr, x, y, w, w);
        return;
    }
    if (v >= 11 && v <= 14) {  // spikes: a triangle from one side to the middle of the other
        static constexpr double spikes[4][6] = {
            {0, 0, 1, 0, 0.5, 1},  // down
            {0, 1, 1, 1, 0.5, 0},  // up
            {1, 0, 1, 1, 0, 0.5},  // left
            {0, 0, 0, 1, 1, 0.5},  // right
        };
        const double* t = spikes[v - 11];
        tri(t[0], t[1], t[2], t[3], t[4], t[5]);
        return;
    }
    if (v >= 15 && v <= 18) {  // fans: a quarter disc centred on a corner
        // The centre corner and the start angle must match, or the disc would leave the cell.
        // Cairo's angles grow from right towards down, so 15, centred top-right, sweeps from down
        // (1.5708) to left (3.1416).
        double cx = (v == 15 || v == 17) ? 1 : 0, cy = (v == 15 || v == 18) ? 0 : 1;
        double a0 = (v == 15) ? 1.5708 : (v == 16) ? -1.5708 : (v == 17) ? 3.1416 : 0;
        cairo_move_to(cr, x + cx * w, y + cy * w);
        cairo_arc(cr, x + cx * w, y + cy * w, w, a0, a0 + 1.5708);
        cairo_close_path(cr);
        return;
    }
    // The corner follows from the same groups of four as the colour, because 19 and 23 differ by
    // four: 30 gives 11 % 4 = 3, bottom-left.
    int k = (v - 19) % 4;  // right angle: 0 top-right, 1 bottom-right, 2 top-left, 3 bottom-left
    if (k == 0) tri(0, 0, 1, 0, 1, 1);
    if (k == 1) tri(1, 0, 1, 1, 0, 1);
    if (k == 2) tri(0, 0, 1, 0, 0, 1);
    if (k == 3) tri(0, 0, 0, 1, 1, 1);
}

}  // namespace

void WriteStageSheet(const std::vector<Stage>& stages, const std::vector<std::string>& titles,
                     const std::vector<float>& rates, const std::string& caption,
                     const std::filesystem::path& png) {
    constexpr int PerRow = 10;
    constexpr double Cell = 9, Pad = 14, Label = 26;
    // Starting at 7 leaves room for the start board even when every stage is shorter or the set is
    // empty.
    int maxRows = 7;
    for (const auto& s : stages) maxRows = std::max(maxRows, s.height);
    const double tileW = 12 * Cell + Pad, tileH = maxRows * Cell + Pad + Label;
    // Rounds up, so 41 stages take five rows.
    const int rows = (int(stages.size()) + PerRow - 1) / PerRow;
    const int width = int(PerRow * tileW + Pad), height = int(rows * tileH + Pad + 24);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0.10, 0.11, 0.16);
    cairo_paint(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 14);
    cairo_set_source_rgb(cr, 0.9, 0.9, 0.95);
    cairo_move_to(cr, Pad, 18);
    cairo_show_text(cr, caption.c_str());
    cairo_set_font_size(cr, 10);
    for (size_t i = 0; i < stages.size(); ++i) {
        const Stage& s = stages[i];
        // Starts at 1 so that the shading below never divides by zero.
        int maxHit = 1;
        for (int r = 0; r < s.height; ++r)
            for (int c = 0; c < s.width; ++c) maxHit = std::max(maxHit, s.hit(r, c));
        // Index 12 lands in column 2 of the second row, with ox = 14 + 2 * 122 = 258.
        const double ox = Pad + double(i % PerRow) * tileW, oy = 24 + Pad + double(i / PerRow) * tileH;
        cairo_set_source_rgb(cr, 0.8, 0.8, 0.85);
        cairo_move_to(cr, ox, oy + 9);
        std::string head = std::to_string(i + 1) + "  (" + std::to_string(s.height) + " rows)";
        if (i < rates.size() && rates[i] >= 0)
            head += "  " + std::to_string(int(std::lround(100.0 * double(rates[i])))) + " %";
        cairo_show_text(cr, head.c_str());
        if (i < titles.size()) {
            // The layout idea, cut to the tile's width.
            std::string name = titles[i];
            cairo_text_extents_t ext;
            cairo_text_extents(cr, name.c_str(), &ext);
            // Drops one byte at a time until the text fits the 108 pixels of the map, and keeps at
            // least one.
            while (name.size() > 1 && ext.x_advance > 12 * Cell) {
                name.pop_back();
                cairo_text_extents(cr, name.c_str(), &ext);
            }
            cairo_set_source_rgb(cr, 0.65, 0.8, 1.0);
            cairo_move_to(cr, ox, oy + 21);
            cairo_show_text(cr, name.c_str());
        }
        // With a tallest stage of 12 rows, a 7-row stage starts 5 * 9 = 45 pixels lower.
        const double top = oy + Label + double(maxRows - s.height) * Cell;  // the bottoms line up
        cairo_set_source_rgb(cr, 0.16, 0.17, 0.24);
        cairo_rectangle(cr, ox, oy + Label, 12 * Cell, maxRows * Cell);
        // The fill also clears the path and the current point that the text left behind.
        cairo_fill(cr);
        for (int r = 0; r < s.height; ++r) {
            for (int c = 0; c < s.width; ++c) {
                const double x = ox + c * Cell, y = top + r * Cell;
                // Zero means no brick, and only then is the cell's item looked up.
                if (int v = s.brick(r, c)) {
                    Rgb col = BrickColours[std::clamp(ColourOf(v), 0, 9)];
                    // The hardest bricks of the stage darker, the weakest lighter.
                    double k = 1.15 - 0.5 * double(s.hit(r, c)) / double(maxHit);
                    // The factor k is 0.65 for the hardest brick and 1.025 for one with a quarter
                    // of its hits; the cap keeps lightened channels within 1.
                    cairo_set_source_rgb(cr, std::min(1.0, col.r * k), std::min(1.0, col.g * k),
                                         std::min(1.0, col.b * k));
                    // Half a pixel of inset on each side leaves a one-pixel gap between
                    // neighbouring bricks.
                    ShapePath(cr, v, x + 0.5, y + 0.5, Cell - 1);
                    cairo_fill(cr);
                } else if (int id = s.item(r, c)) {
                    Rgb col = ItemColour(id);
                    cairo_set_source_rgb(cr, col.r, col.g, col.b);
                    cairo_arc(cr, x + Cell / 2, y + Cell / 2, Cell * 0.32, 0, 6.2832);
                    cairo_fill(cr);
                }
            }
        }
        // The start board: the bottom seven rows.
        cairo_set_source_rgba(cr, 1, 1, 1, 0.25);
        cairo_set_line_width(cr, 1);
        // As the bottoms line up, this line sits at the same height in every tile.
        cairo_move_to(cr, ox, top + (s.height - 7) * Cell);
        cairo_line_to(cr, ox + 12 * Cell, top + (s.height - 7) * Cell);
        cairo_stroke(cr);
    }
    cairo_destroy(cr);
    std::filesystem::create_directories(png.parent_path());
    // The status is kept so that the surface can be released before the throw.
    cairo_status_t st = cairo_surface_write_to_png(surface, png.c_str());
    cairo_surface_destroy(surface);
    if (st != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error(png.string() + ": cannot write the contact sheet");
}

}  // namespace StageDesign
