// ArtBricks.cpp — square and shaped bricks, mini-map cells, break-effect textures and the
// colour-blind marks.
//
// Look: flat colour with a soft light rim inside the edge and a faint top sheen; the middle stays
// plain so the game's bold white number (dark outline) reads on every colour.
#include <cmath>
#include <functional>

#include "Art.h"
#include "GameCore/BrickMarks.h"

namespace Art {

namespace {

using PathFn = std::function<void(cairo_t*)>;

void PolygonPath(cairo_t* cr, const std::vector<Point>& px) {
    cairo_new_sub_path(cr);
    for (size_t i = 0; i < px.size(); ++i) {
        if (i == 0)
            cairo_move_to(cr, px[i].x, px[i].y);
        else
            cairo_line_to(cr, px[i].x, px[i].y);
    }
    cairo_close_path(cr);
}

// Paints a brick body inside `path` on a size x size surface; nothing leaves the path.
void PaintBody(Surface& s, const PathFn& path, const Rgb& c, double rim, bool sheen) {
    Pen pen(s);
    cairo_t* cr = *pen;
    double h = s.Height();
    path(cr);
    cairo_clip(cr);
    SetLinearGradient(cr, 0, 0, 0, h, {{0.0, Shade(c, 1.16)}, {0.55, c}, {1.0, Shade(c, 0.82)}});
    cairo_paint(cr);
    if (sheen) {
        SetLinearGradient(cr, 0, 0, 0, h * 0.5,
                          {{0.0, WithAlpha(Style::White, 0.16)}, {1.0, WithAlpha(Style::White, 0.0)}});
        cairo_paint(cr);
    }
    // Soft light rim: a wide faint stroke and a narrow bright one, both clipped to the inside.
    path(cr);
    SetColour(cr, WithAlpha(Shade(c, 1.6), 0.35));
    cairo_set_line_width(cr, rim * 3.2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    cairo_stroke(cr);
    path(cr);
    SetColour(cr, WithAlpha(Shade(c, 1.75), 0.9));
    cairo_set_line_width(cr, rim);
    cairo_stroke(cr);
}

Surface SquareBrick(int size, double inset, double radius, const Rgb& c, double rim, bool sheen) {
    Surface s(size, size);
    PaintBody(
        s, [&](cairo_t* cr) { RoundedRect(cr, inset, inset, size - 2 * inset, size - 2 * inset, radius); }, c,
        rim, sheen);
    return s;
}

// The unit-cell outline (y up, [-0.5, 0.5]) as pixels of a size x size sprite with an inset.
std::vector<Point> UnitToPixels(const std::vector<Point>& unit, int size, double inset) {
    std::vector<Point> px;
    double span = size - 2 * inset;
    for (const Point& p : unit) px.push_back({size / 2.0 + p.x * span, size / 2.0 - p.y * span});
    return px;
}

Surface ShapedBrick(int size, const std::vector<Point>& px, const Rgb& c, double rim, bool sheen) {
    Surface s(size, size);
    PaintBody(
        s, [&](cairo_t* cr) { PolygonPath(cr, px); }, c, rim, sheen);
    return s;
}

}  // namespace

Rgb BrickSpriteColour(int sprite) {
    if (sprite < 10) return BrickColours()[sprite];
    if (sprite < 22) return ShapeColours()[(sprite - 10) / 4];
    return BrickColours()[(sprite - 22) / 4];
}

int BrickSpriteTemplate(int sprite) {
    if (sprite < 10) return -1;
    if (sprite < 22) return sprite - 10;
    return 8 + (sprite - 22) % 4;
}

Atlas BuildBrickAtlas(const std::vector<BrickTemplate>& templates) {
    Atlas atlas("BrickAtlas", BoardPixelsPerUnit);
    for (int i = 0; i < 62; ++i) {
        Rgb c = BrickSpriteColour(i);
        int t = BrickSpriteTemplate(i);
        if (t < 0)
            atlas.AddIndexed(SquareBrick(CellPixels, BrickInsetPixels, 7, c, 4, true));
        else
            atlas.AddIndexed(ShapedBrick(CellPixels, OutlinePixels(templates[t].outline), c, 4, true));
    }
    return atlas;
}

Atlas BuildMiniBrick() {
    // Pixel density chosen so that one cell is exactly MiniCellUnits wide.
    Atlas atlas("MiniBrick", MiniCellPixels / MiniCellUnits);
    auto shapeColour = [](int i) {
        return i < 10 ? BrickColours()[i] : i < 13 ? ShapeColours()[i - 10] : BrickColours()[i - 13];
    };
    for (int i = 0; i < 23; ++i) {
        Rgb c = shapeColour(i);
        if (i < 10) {
            atlas.AddIndexed(SquareBrick(MiniCellPixels, 1, 3, c, 2, false));
        } else {
            ShapeKind kind = i == 10 ? ShapeKind::Spike : i == 11 ? ShapeKind::Fan : ShapeKind::Wedge;
            // Mini-map sprites are the base outline turned by 180 degrees (see Shapes.h).
            auto px = UnitToPixels(TurnCcw(BaseOutline(kind), 180), MiniCellPixels, 1);
            atlas.AddIndexed(ShapedBrick(MiniCellPixels, px, c, 2, false));
        }
    }
    return atlas;
}

Atlas BuildBrickParticles() {
    // Break-effect textures: the brick's base shape and colour, small, with a bright rim that
    // reads on a tumbling fragment. Index = material index of the brick-value table.
    constexpr int size = 64;
    Atlas atlas("BrickParticlesMaterial", BoardPixelsPerUnit);
    for (int i = 0; i < 23; ++i) {
        if (i < 10) {
            atlas.AddIndexed(SquareBrick(size, 2, 6, BrickColours()[i], 4, true));
            continue;
        }
        ShapeKind kind = i == 10 ? ShapeKind::Spike : i == 11 ? ShapeKind::Fan : ShapeKind::Wedge;
        Rgb c = i < 13 ? ShapeColours()[i - 10] : BrickColours()[i - 13];
        atlas.AddIndexed(ShapedBrick(size, UnitToPixels(BaseOutline(kind), size, 2), c, 4, true));
    }
    return atlas;
}

}  // namespace Art

namespace Art {

namespace {

// One colour-blind mark: a white glyph with a dark outline, so it reads on every brick colour.
// Shapes differ by outline, not by size or colour: dot, ring, bar, pillar, plus, cross, triangle
// up and down, square, diamond, two dots, three dots, star (GameCore/BrickMarks.h order).
Surface BrickMark(int index, int size) {
    Surface s(size, size);
    Pen pen(s);
    cairo_t* cr = *pen;
    const double c = size / 2.0, r = size * 0.3, w = size * 0.13;
    auto poly = [&](std::initializer_list<Point> pts) {
        bool first = true;
        for (const Point& p : pts) {
            if (first)
                cairo_move_to(cr, c + p.x * r, c - p.y * r);
            else
                cairo_line_to(cr, c + p.x * r, c - p.y * r);
            first = false;
        }
        cairo_close_path(cr);
    };
    auto bar = [&](double angle) {
        cairo_save(cr);
        cairo_translate(cr, c, c);
        cairo_rotate(cr, angle);
        cairo_rectangle(cr, -r, -w / 2, 2 * r, w);
        cairo_restore(cr);
    };
    switch (index) {
        case 0:
            Circle(cr, c, c, r * 0.55);
            break;
        case 1:
            Circle(cr, c, c, r * 0.85);
            cairo_new_sub_path(cr);
            cairo_arc_negative(cr, c, c, r * 0.85 - w, 0, -2 * 3.14159265358979);
            break;
        case 2:
            bar(0);
            break;
        case 3:
            bar(3.14159265358979 / 2);
            break;
        case 4:
            bar(0), bar(3.14159265358979 / 2);
            break;
        case 5:
            bar(3.14159265358979 / 4), bar(-3.14159265358979 / 4);
            break;
        case 6:
            poly({{0, 0.9}, {0.85, -0.7}, {-0.85, -0.7}});
            break;
        case 7:
            poly({{0, -0.9}, {-0.85, 0.7}, {0.85, 0.7}});
            break;
        case 8:
            poly({{-0.7, -0.7}, {0.7, -0.7}, {0.7, 0.7}, {-0.7, 0.7}});
            break;
        case 9:
            poly({{0, 1}, {0.75, 0}, {0, -1}, {-0.75, 0}});
            break;
        case 10:
            Circle(cr, c - r * 0.5, c, r * 0.36);
            cairo_new_sub_path(cr);
            Circle(cr, c + r * 0.5, c, r * 0.36);
            break;
        case 11:
            for (int k = 0; k < 3; ++k) {
                const double a = 3.14159265358979 * (0.5 + 2.0 * k / 3);
                cairo_new_sub_path(cr);
                Circle(cr, c + std::cos(a) * r * 0.58, c - std::sin(a) * r * 0.58, r * 0.32);
            }
            break;
        default:
            StarPath(cr, c, c, r, r * 0.45, 5);
            break;
    }
    // The ring's hole is its inner circle; crossed bars fill where they overlap.
    cairo_set_fill_rule(cr, index == 1 ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    SetColour(cr, Style::Ink);
    cairo_set_line_width(cr, size * 0.09);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
    SetColour(cr, Style::White);
    cairo_fill(cr);
    return s;
}

}  // namespace

Atlas BuildBrickMarks() {
    // A third of a cell: large enough to tell the shapes apart at the board's size, small enough
    // to leave the hit number alone.
    Atlas atlas("BrickMarks", BoardPixelsPerUnit);
    for (int i = 0; i < GameCore::BrickMarkCount; ++i) atlas.AddIndexed(BrickMark(i, 36));
    return atlas;
}

}  // namespace Art
