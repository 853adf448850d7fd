// ContactSheet.cpp — labelled atlas grids, palette rows and the board mock-up.
#include "ContactSheet.h"

#include "GameCore/ItemTable.h"
#include "GameCore/PlayLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <stdexcept>

namespace Art {

namespace {

// Renders PNG sheets for looking over the generated art, plus a still picture of a game board
// built from the same sprites. A sheet is a list of Section values: AtlasSection fills one with
// grid cells, while the palette and marks sections supply a custom drawing function instead.
// RenderSheet measures the sections first, allocates a surface of that height, then draws them top
// to bottom. The board picture takes another path, placing sprites in world units through Put and
// PutSliced. Cells and custom functions point into the atlases, so the ArtSet must outlive the
// sections built from it.
const Rgb SheetBack = Hex(0x0c0f24);
const Rgb CellBack = Style::Board;
const Rgb LabelInk = Hex(0xc8d0f0);
const Rgb TitleInk = Style::White;

// One cell of a grid: an image, a label above it and an optional caption below.
struct Cell {
    // Borrowed, not owned: it points at a Surface inside an atlas and must stay valid until the
    // sheet is drawn. When null, the cell shows only its background and texts, and the overlay is
    // skipped.
    const Surface* image = nullptr;
    std::string label;
    std::string caption;
    // Receives the top-left pixel of the image as placed in its cell and the scale used, so an
    // image pixel p lands at x + p.x * scale, y + p.y * scale.
    std::function<void(cairo_t*, double x, double y, double scale)> overlay;  // drawn over the image
};

// A titled block of a sheet, drawn at a given top; returns its height.
struct Section {
    std::string title;
    std::vector<std::string> notes;
    std::vector<Cell> cells;
    // Size of the image area only; the label strip, the caption strip and the 8 px gaps come on
    // top of it.
    int cellW = 120, cellH = 120;
    // An upper limit on the image scale. Larger images are shrunk further to fit the cell; a value
    // above 1 lets small sprites be enlarged.
    double maxScale = 1.0;
    // When set, it replaces the grid and the cells are ignored. A negative top means "measure
    // only": it must return its height without drawing. Real tops are positive, since the first
    // section starts at 50. The height returned has to be the same in both modes, or the following
    // sections would overlap or run off the sheet.
    std::function<int(cairo_t*, int top, int width)> custom;  // for non-grid blocks
};

// These sizes feed both SectionHeight and DrawSection, so the measured and the drawn layout move
// together when one is changed.
constexpr int Margin = 16;
constexpr int TitleH = 30;
constexpr int NoteH = 16;
constexpr int LabelH = 16;

// Counts how many cells plus their 8 px gap fit between the margins. At width 1100 a 96 px cell
// gives 1068 / 104 = 10 columns. The minimum of 1 keeps the divisions by the column count valid
// when a cell is wider than the sheet.
int GridColumns(const Section& s, int width) {
    return std::max(1, (width - 2 * Margin) / (s.cellW + 8));
}

// Must mirror the vertical steps of DrawSection, because RenderSheet sizes the surface and
// advances from section to section by this result. A change to the spacing in one needs the same
// change in the other.
int SectionHeight(const Section& s, int width, cairo_t* cr) {
    int h = TitleH + static_cast<int>(s.notes.size()) * NoteH + 6;
    // The -1 asks the custom block for its height alone; the context passed along may belong to
    // the tiny probe surface.
    if (s.custom) return h + s.custom(cr, -1, width);
    int cols = GridColumns(s, width);
    // Rounds up, so a partly filled last row gets its full height: 62 cells in 10 columns give (62
    // + 9) / 10 = 7 rows. No cells give 0 rows.
    int rows = (static_cast<int>(s.cells.size()) + cols - 1) / cols;
    // One caption anywhere in the section reserves the caption strip in all its rows, which keeps
    // the row height uniform.
    bool captions =
        std::any_of(s.cells.begin(), s.cells.end(), [](const Cell& c) { return !c.caption.empty(); });
    return h + rows * (s.cellH + LabelH + (captions ? LabelH : 0) + 8) + 8;
}

// Draws the title, then the notes, then either the custom block or the grid, with top as the
// section's upper edge in pixels. Text y values are baselines, hence the offsets of 22 and 12 from
// the top of their strips.
void DrawSection(cairo_t* cr, const Section& s, int top, int width) {
    PlainText(cr, s.title, Margin, top + 22, 18, TitleInk, true);
    int y = top + TitleH;
    for (const std::string& n : s.notes) {
        PlainText(cr, n, Margin, y + 12, 12, LabelInk);
        y += NoteH;
    }
    // Matches the 6 px that SectionHeight adds after the notes.
    y += 6;
    if (s.custom) {
        s.custom(cr, y, width);
        return;
    }
    int cols = GridColumns(s, width);
    bool captions =
        std::any_of(s.cells.begin(), s.cells.end(), [](const Cell& c) { return !c.caption.empty(); });
    int rowH = s.cellH + LabelH + (captions ? LabelH : 0) + 8;
    for (size_t i = 0; i < s.cells.size(); ++i) {
        const Cell& c = s.cells[i];
        // Cells fill left to right, then down: with 10 columns, cell 23 lands in column 3 of row
        // 2, counting from 0.
        int cx = Margin + static_cast<int>(i % cols) * (s.cellW + 8);
        int cy = y + static_cast<int>(i / cols) * rowH;
        PlainText(cr, c.label, cx + 2, cy + 12, 12, Style::Gold, true);
        int iy = cy + LabelH;
        cairo_rectangle(cr, cx, iy, s.cellW, s.cellH);
        SetColour(cr, CellBack);
        cairo_fill(cr);
        if (c.image) {
            // Fits the whole image while keeping its aspect ratio and at least 2 px of background
            // on each side. A 232 px square image in a 120 px cell with maxScale 0.6 gets min(0.6,
            // 116 / 232) = 0.5.
            double scale = std::min({s.maxScale, static_cast<double>(s.cellW - 4) / c.image->Width(),
                                     static_cast<double>(s.cellH - 4) / c.image->Height()});
            double w = c.image->Width() * scale, h = c.image->Height() * scale;
            // Centres the scaled image in its cell. The same corner goes to the overlay, which
            // keeps outlines registered with the pixels beneath them.
            double ix = cx + (s.cellW - w) / 2, iy2 = iy + (s.cellH - h) / 2;
            Blit(cr, *c.image, ix, iy2, scale);
            if (c.overlay) c.overlay(cr, ix, iy2, scale);
        }
        if (!c.caption.empty()) PlainText(cr, c.caption, cx + 2, iy + s.cellH + 12, 11, LabelInk);
    }
}

// Works in two passes because the surface needs its height before anything can be drawn on it.
// Both passes call SectionHeight with the same width, so the last section ends where the measured
// height says.
Surface RenderSheet(const std::string& heading, const std::vector<Section>& sections, int width) {
    // Measuring needs a cairo context, as custom blocks take one, but nothing is painted here, so
    // 8 by 8 pixels are enough.
    Surface probe(8, 8);
    // The first 50 px hold the heading; the drawing pass starts from the same value.
    int height = 50;
    {
        Pen pen(probe);
        for (const Section& s : sections) height += SectionHeight(s, width, *pen) + 10;
    }
    Surface sheet(width, height);
    Pen pen(sheet);
    SetColour(*pen, SheetBack);
    cairo_paint(*pen);
    PlainText(*pen, heading, Margin, 32, 22, TitleInk, true);
    int top = 50;
    for (const Section& s : sections) {
        DrawSection(*pen, s, top, width);
        top += SectionHeight(s, width, *pen) + 10;
    }
    return sheet;
}

// Turns an atlas into a grid with one square cell per sprite, labelled with its index. The caption
// function is optional and gets that index. The cells keep pointers to the sprite images, so the
// atlas must not be destroyed or gain sprites before the section is drawn.
Section AtlasSection(const Atlas& a, const std::string& title, int cell, double maxScale,
                     const std::function<std::string(size_t)>& caption = {}) {
    Section s;
    char note[160];
    std::snprintf(note, sizeof note, "atlas \"%s\": %zu sprites, %.4g px per unit", a.Name().c_str(),
                  a.Sprites().size(), a.PixelsPerUnit());
    s.title = title;
    s.notes.push_back(note);
    s.cellW = s.cellH = cell;
    s.maxScale = maxScale;
    for (size_t i = 0; i < a.Sprites().size(); ++i) {
        Cell c;
        c.image = &a.Sprites()[i].image;
        c.label = std::to_string(i);
        // An empty std::function tests false; calling it would throw std::bad_function_call.
        if (caption) c.caption = caption(i);
        s.cells.push_back(std::move(c));
    }
    return s;
}

// Strokes a dashed outline over a sprite already drawn at (x, y). OutlinePixels gives positions in
// the sprite's own pixels, which are scaled here by hand rather than through the context, so the
// line stays 1 px wide and the dashes 3 px long at any sprite scale.
void OutlineOverlay(cairo_t* cr, const std::vector<Point>& outline, double x, double y, double scale) {
    std::vector<Point> px = OutlinePixels(outline);
    // Drops any path left in the context, which would otherwise be stroked together with the
    // outline.
    cairo_new_path(cr);
    for (size_t i = 0; i < px.size(); ++i) {
        double X = x + px[i].x * scale, Y = y + px[i].y * scale;
        if (i == 0)
            cairo_move_to(cr, X, Y);
        else
            cairo_line_to(cr, X, Y);
    }
    cairo_close_path(cr);
    SetColour(cr, WithAlpha(Style::White, 0.9));
    cairo_set_line_width(cr, 1);
    double dash[2] = {3, 3};
    cairo_set_dash(cr, dash, 2, 0);
    cairo_stroke(cr);
    // Dashing is context state that outlasts the stroke; clearing it keeps later lines solid.
    cairo_set_dash(cr, nullptr, 0, 0);
}

Section PaletteSection() {
    Section s;
    s.title = "Brick colours under colour-vision simulations (Machado 2009, severity 1)";
    s.notes.push_back(
        "Each row: values 1-10 as seen with that vision, with the number drawn as the game draws it.");
    s.custom = [](cairo_t* cr, int top, int width) {
        constexpr int sw = 70, rowH = 62;
        int rows = static_cast<int>(AllVisions.size());
        // Measuring call: returns before any drawing, with the same height as the final return.
        if (top < 0) return rows * rowH + 4;
        (void)width;
        for (int r = 0; r < rows; ++r) {
            Vision v = AllVisions[r];
            int y = top + r * rowH;
            // Finds the two brick colours that are hardest to tell apart under this vision. The
            // result holds palette indices, so 1 is added below to print them as brick values.
            PairDistance d = MinPairwiseDistance(BrickColours(), v);
            char label[120];
            std::snprintf(label, sizeof label, "%s", VisionName(v));
            PlainText(cr, label, Margin, y + 26, 13, TitleInk, true);
            std::snprintf(label, sizeof label, "min dE2000 %.1f (%d/%d)", d.deltaE2000, d.first + 1,
                          d.second + 1);
            PlainText(cr, label, Margin, y + 44, 11, LabelInk);
            for (int i = 0; i < 10; ++i) {
                Rgb c = Simulate(BrickColours()[i], v);
                // The first 150 px after the margin hold the row's name and distance. The ten
                // swatches then step by 76 px, the last one ending at 166 + 684 + 70 = 920, so the
                // sheet has to be at least that wide.
                int x = Margin + 150 + i * (sw + 6);
                RoundedRect(cr, x, y + 4, sw, 50, 6);
                SetColour(cr, c);
                cairo_fill(cr);
                OutlinedText(cr, std::to_string(i + 1), x + sw / 2.0, y + 29, 22, Style::White, Style::Ink,
                             2.2);
            }
        }
        return rows * rowH + 4;
    };
    return s;
}

// The thirteen brick colours (ten squares, three shaped groups) under every simulated vision,
// each with its colour-blind mark where the game puts it and its number, at twice the board size.
Section MarksSection(const Atlas& marks) {
    Section s;
    s.title = "Colour-blind marks on the brick colours, under the same simulations";
    s.notes.push_back(
        "Each row: values 1-10, then the spike, fan and wedge colours, with the mark the option adds.");
    // Captures the atlas by reference, so it must still exist when the section is drawn, not only
    // when it is built.
    s.custom = [&marks](cairo_t* cr, int top, int width) {
        constexpr int sw = 62, rowH = 74;
        const int rows = static_cast<int>(AllVisions.size());
        // Measuring call, answered before the atlas or the context is touched.
        if (top < 0) return rows * rowH + 4;
        (void)width;
        for (int r = 0; r < rows; ++r) {
            const Vision v = AllVisions[r];
            const int y = top + r * rowH;
            PlainText(cr, VisionName(v), Margin, y + 34, 13, TitleInk, true);
            for (int i = 0; i < 13; ++i) {
                // Columns 0-9 take the square colours and 10-12 the three shape colours, in the
                // order the letters S, F and W are printed below. The marks atlas needs at least
                // 13 sprites in this same order, as the index is not checked.
                const Rgb c = Simulate(i < 10 ? BrickColours()[i] : ShapeColours()[i - 10], v);
                const int x = Margin + 150 + i * (sw + 6);
                RoundedRect(cr, x, y + 4, sw, sw, 6);
                SetColour(cr, c);
                cairo_fill(cr);
                // The mark sits in the lower left corner below the number, as on a square brick
                // (0.171 of a unit off the centre of a 0.469-unit cell, at 0.765 of its art's size),
                // where a number of four digits never meets it.
                const Surface& m = marks.Sprites()[size_t(i)].image;
                // Sheet pixels per mark pixel. The swatch stands for one cell, so sw / CellUnits
                // is about 62 / 0.469 = 132 px per world unit; dividing by the atlas density
                // converts from sprite pixels. At 192 px per unit that makes 0.765 * 132 / 192, or
                // about 0.53.
                const double k = 0.765 * sw / (CellUnits * marks.PixelsPerUnit());
                // Centre of the mark: about 0.171 * 132 = 23 px left of and below the swatch
                // centre. Adding to y moves down, as image y grows downwards.
                const double mx = x + sw / 2.0 - 0.171 * sw / CellUnits,
                             my = y + 4 + sw / 2.0 + 0.171 * sw / CellUnits;
                Blit(cr, m, mx - m.Width() * k / 2, my - m.Height() * k / 2, k);
                OutlinedText(cr,
                             i < 10 ? std::to_string(i + 1)
                                    : std::string(i == 10   ? "S"
                                                  : i == 11 ? "F"
                                                            : "W"),
                             x + sw / 2.0, y + 4 + sw / 2.0, 20, Style::White, Style::Ink, 2.0);
            }
        }
        return rows * rowH + 4;
    };
    return s;
}

// ---- Board mock-up -------------------------------------------------------------------------

constexpr int MockW = 540, MockH = 960;
// The 960 px height therefore covers 10 world units, from y = 5 at the top to y = -5 at the
// bottom.
constexpr double MockPpu = 96.0;  // 1x: 540 px for 5.625 units
constexpr double Cu = CellUnits;  // one board cell, world units
constexpr double FloorTop = GamePlayLayout::FloorTop;

// World x to picture x: the left edge of the view maps to pixel 0.
double Px(double x) {
    return (x + GamePlayLayout::ViewHalfWidth) * MockPpu;
}
// World y points up and picture y down, so the axis is flipped about the top edge: y = 5 gives 0
// and y = -5 gives 960.
double Py(double y) {
    return (5.0 - y) * MockPpu;
}
// Centre of column c in world units, counted from 0 at the left edge.
double ColX(int c) {
    return -GamePlayLayout::ViewHalfWidth + (c + 0.5) * Cu;
}
// Centre of row slot k in world units; slot 0 rests on the floor and higher slots lie further up.
double SlotY(int k) {
    return FloorTop + (k + 0.5) * Cu;
}

// Draws a sprite at a world position with its pivot, at the atlas density and an object scale.
void Put(cairo_t* cr, const Atlas& a, const Sprite& s, double x, double y, double scale = 1.0,
         double alpha = 1.0, double rotateDeg = 0) {
    // Atlases may differ in density; dividing by it gives a sprite the same world size whatever
    // its resolution. A 192 px per unit atlas is drawn at 96 / 192 = 0.5.
    double k = MockPpu / a.PixelsPerUnit() * scale;
    cairo_save(cr);
    cairo_translate(cr, Px(x), Py(y));
    // Positive angles in cairo turn clockwise on a y-down surface, so the sign is flipped to make
    // positive degrees counter-clockwise, as in the y-up world.
    cairo_rotate(cr, -rotateDeg * 3.14159265358979 / 180.0);
    double w = s.image.Width() * k, h = s.image.Height() * k;
    // The origin is now the pivot, so the image is moved back by the pivot's distance from its
    // top-left corner. pivotY counts from the bottom, hence 1 - pivotY: with pivotY = 0 the image
    // stands entirely above the point.
    Blit(cr, s.image, -s.pivotX * w, -(1 - s.pivotY) * h, k, alpha);
    cairo_restore(cr);
}

// Draws a 9-slice sprite stretched to a world-size box centred at (x, y).
void PutSliced(cairo_t* cr, const Atlas& a, const Sprite& s, double x, double y, double wUnits,
               double hUnits) {
    // Scale for the borders only. Corners keep the atlas density, the edges stretch along one axis
    // and the middle along both. The sprite's pivot is not used; (x, y) is the centre of the box.
    double k = MockPpu / a.PixelsPerUnit();
    double W = wUnits * MockPpu, H = hUnits * MockPpu;
    double X = Px(x) - W / 2, Y = Py(y) - H / 2;
    int iw = s.image.Width(), ih = s.image.Height();
    int l = s.border[0], b = s.border[1], r = s.border[2], t = s.border[3];
    // Cut positions in the source image (sx, sy) and in the picture (dx, dy). For a 96 px wide
    // sprite with 20 px side borders at k = 0.5 and a 96 px box, the source cuts 0, 20, 76, 96 map
    // to 0, 10, 86, 96, so the 56 px middle is stretched to 76.
    double sx[4] = {0, static_cast<double>(l), static_cast<double>(iw - r), static_cast<double>(iw)};
    // The border is stored left, bottom, right, top, but image rows run downwards, so the top
    // inset comes first here.
    double sy[4] = {0, static_cast<double>(t), static_cast<double>(ih - b), static_cast<double>(ih)};
    double dx[4] = {X, X + l * k, X + W - r * k, X + W};
    double dy[4] = {Y, Y + t * k, Y + H - b * k, Y + H};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double sw = sx[i + 1] - sx[i], sh = sy[j + 1] - sy[j];
            double dw = dx[i + 1] - dx[i], dh = dy[j + 1] - dy[j];
            // Skips patches without area: a border of 0 has no edge patch, and a box smaller than
            // its two borders has no middle. This also avoids dividing by zero in the scale below.
            if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) continue;
            cairo_save(cr);
            // cairo_paint fills the whole clip, so the clip is what limits each paint to its own
            // patch. It is set before the scaling, while coordinates are still picture pixels.
            cairo_rectangle(cr, dx[i], dy[j], dw, dh);
            cairo_clip(cr);
            cairo_translate(cr, dx[i], dy[j]);
            cairo_scale(cr, dw / sw, dh / sh);
            // Shifts the image so that this patch's top-left source pixel falls on the origin,
            // which was just moved to the patch's place in the picture.
            cairo_set_source_surface(cr, s.image.Raw(), -sx[i], -sy[j]);
            // Filter and extend belong to the source pattern, and setting a source creates a new
            // one, so both must be set after it and again for every patch. Padding repeats the
            // border pixels, so stretched patches do not fade to transparent at the image's outer
            // edge.
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
            cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
            cairo_paint(cr);
            cairo_restore(cr);
        }
}

void Number(cairo_t* cr, int n, double x, double y, double sizeUnits) {
    OutlinedText(cr, std::to_string(n), Px(x), Py(y), sizeUnits * MockPpu, Style::White, Style::Ink,
                 std::max(1.5, sizeUnits * MockPpu * 0.12));
}

}  // namespace

// Paints back to front, so the order of the blocks is the stacking order: background, bricks and
// items, warning lines, walls and floor, HUD, aim, balls. Positions are world units, except for
// text placed by hand in pixels.
Surface PaintBoardMockup(const ArtSet& art) {
    Surface s(MockW, MockH);
    Pen pen(s);
    cairo_t* cr = *pen;
    const Atlas& scene = art.Get("Scene");
    const Atlas& bricks = art.Get("BrickAtlas");
    const Atlas& items = art.Get("ItemAtlas");
    const Atlas& glows = art.Get("ItemBallGlowAtlas");
    const Atlas& fx = art.Get("ItemFx");
    // Looks scene sprites up by name; a missing name throws, which stops the picture instead of
    // leaving a gap.
    auto sc = [&](const char* n) -> const Sprite& { return scene.Find(n); };

    SetLinearGradient(cr, 0, 0, 0, MockH, {{0, Hex(0x151a3c)}, {1, Style::Board}});
    cairo_paint(cr);

    // Stage rows (slot, then one entry per column): value, hits; items as negative ids.
    struct C {
        int v, hits;
    };
    // A value of 0 leaves the cell empty. Together the rows show brick values 1-62 and item ids
    // 1-17 at least once; keep that when editing, so that every one of them can be checked in
    // place.
    const C rows[][12] = {
        {{1, 12},
         {2, 7},
         {3, 33},
         {4, 5},
         {5, 18},
         {6, 2},
         {7, 41},
         {8, 9},
         {9, 27},
         {10, 3},
         {0, 0},
         {11, 14}},
        {{12, 8},
         {13, 21},
         {14, 6},
         {0, 0},
         {15, 11},
         {16, 4},
         {17, 30},
         {18, 16},
         {-1, 0},
         {19, 9},
         {20, 12},
         {21, 5}},
        {{22, 7},
         {-5, 0},
         {23, 19},
         {24, 22},
         {25, 8},
         {26, 13},
         {0, 0},
         {-10, 0},
         {27, 6},
         {28, 25},
         {29, 3},
         {30, 17}},
        {{-13, 0},
         {31, 10},
         {32, 4},
         {33, 28},
         {34, 15},
         {-11, 0},
         {35, 9},
         {36, 2},
         {37, 37},
         {38, 11},
         {-2, 0},
         {39, 6}},
        {{40, 21},
         {41, 8},
         {42, 14},
         {-14, 0},
         {43, 5},
         {44, 26},
         {45, 12},
         {46, 3},
         {-12, 0},
         {47, 19},
         {48, 7},
         {49, 31}},
        {{50, 6},
         {51, 18},
         {0, 0},
         {52, 9},
         {53, 24},
         {54, 13},
         {-15, 0},
         {55, 4},
         {56, 20},
         {0, 0},
         {57, 11},
         {58, 8}},
        {{59, 16},
         {-16, 0},
         {60, 5},
         {61, 29},
         {62, 10},
         {-7, 0},
         {1, 3},
         {-17, 0},
         {2, 14},
         {-4, 0},
         {3, 22},
         {4, 7}},
        {{5, 9},
         {6, 13},
         {0, 0},
         {-3, 0},
         {7, 6},
         {8, 11},
         {-9, 0},
         {9, 4},
         {10, 19},
         {-6, 0},
         {-8, 0},
         {1, 2}},
    };
    // The first row goes into slot 14 and the eighth into slot 7. The upper edge of slot 14 is
    // FloorTop + 15 cells, where the top wall begins further down.
    const int firstSlot = 14;
    for (int r = 0; r < 8; ++r) {
        int slot = firstSlot - r;
        for (int c = 0; c < 12; ++c) {
            C cell = rows[r][c];
            double x = ColX(c), y = SlotY(slot);
            if (cell.v > 0) {
                Put(cr, bricks, bricks.Sprites()[cell.v - 1], x, y);
                // Negative for the square bricks, which carry their number in the centre. The
                // others take label position and size from their template.
                int t = BrickSpriteTemplate(cell.v - 1);
                if (t < 0) {
                    Number(cr, cell.hits, x, y, 0.2);
                } else {
                    const BrickTemplate& bt = art.templates[t];
                    // Sizes the number to the room the shape leaves: a label radius of 0.1 gives
                    // 0.125 units. The clamp keeps it readable on narrow shapes and no larger than
                    // on a square brick.
                    double size = std::clamp(bt.labelRadius * 1.25, 0.11, 0.2);
                    Number(cr, cell.hits, x + bt.label.x, y + bt.label.y, size);
                }
            } else if (cell.v < 0) {
                int id = -cell.v;
                double scale = ItemTemplateScale;
                // Only these three ids have a glow sprite, at index 0, 1 and 2. It is drawn before
                // the item so that it lies behind it.
                if (id == 1 || id == 5 || id == 10) {
                    int type = id == 1 ? 0 : id == 5 ? 1 : 2;
                    Put(cr, glows, glows.Sprites()[type], x, y, scale);
                }
                Put(cr, items, items.Sprites()[id - 1], x, y, scale);
                if (id == 11) Put(cr, fx, fx.Find("BombSpark_1"), x, y, scale);
                if (id == 12) Put(cr, fx, fx.Find("BounceBall"), x, y + 0.06, scale);
            }
        }
    }
    // A row at the alert line with its warning markers, and the end line below it.
    for (int c = 0; c < 12; ++c) Put(cr, scene, sc("WarningGlow"), ColX(c), SlotY(0), 1.0, 0.9);
    // Two bricks one slot above the warning row, of value 6 with 4 hits and value 9 with 1 hit,
    // each with a sign in the cell below.
    for (int c : {3, 8}) {
        Put(cr, bricks, bricks.Sprites()[c == 3 ? 5 : 8], ColX(c), SlotY(1));
        Number(cr, c == 3 ? 4 : 1, ColX(c), SlotY(1), 0.2);
        Put(cr, scene, sc("WarningSign"), ColX(c), SlotY(0));
    }
    Put(cr, scene, sc("LineAlert"), -GamePlayLayout::ViewHalfWidth, SlotY(1));
    Put(cr, scene, sc("LineEnd"), -2.8125, SlotY(0));

    // Walls and floor.
    double wallTopLow = FloorTop + 15 * Cu;
    PutSliced(cr, scene, sc("WallTop"), 0, (wallTopLow + 5.0) / 2, 5.625, 5.0 - wallTopLow);
    PutSliced(cr, scene, sc("WallSide"), -2.8125 + 0.03, (FloorTop + wallTopLow) / 2, 0.0625,
              wallTopLow - FloorTop);
    // Mirrors the picture about its vertical centre line, so pixel X lands at 540 - X. The left
    // wall's coordinates then draw the right wall, with the sprite flipped as well.
    cairo_save(cr);
    cairo_translate(cr, MockW, 0);
    cairo_scale(cr, -1, 1);
    PutSliced(cr, scene, sc("WallSide"), -2.8125 + 0.03, (FloorTop + wallTopLow) / 2, 0.0625,
              wallTopLow - FloorTop);
    cairo_restore(cr);
    Put(cr, scene, sc("Floor"), 0, -5.0 + 1.4375 / 2);

    // HUD in the top band.
    PlainText(cr, "STAGE 12", 14, 40, 20, Style::White, true);
    PlainText(cr, "1250", 14, 72, 26, Style::Gold, true);
    for (int i = 0; i < 3; ++i) {
        double bx = 0.15 + i * 0.74;
        PutSliced(cr, scene, sc("StarBarBack"), bx, 4.3, 0.62, 0.09);
        cairo_save(cr);
        // A bar clipped from the right: the first full, the second 40 %, the third empty.
        double fill = i == 0 ? 1.0 : i == 1 ? 0.4 : 0.0;
        // Clips the full-width bar instead of drawing a narrower one, so its 9-slice ends keep
        // their shape. At 40 % the visible part is 0.248 units, or about 24 px; a fill of 0 clips
        // everything away.
        cairo_rectangle(cr, Px(bx - 0.31), 0, 0.62 * fill * MockPpu, MockH);
        cairo_clip(cr);
        PutSliced(cr, scene, sc("StarBar"), bx, 4.3, 0.62, 0.09);
        cairo_restore(cr);
        Put(cr, scene, sc(i < 2 ? "StarSmall" : "StarSmallOff"), bx + 0.31, 4.3, 0.7);
    }
    Put(cr, scene, sc("ButtonRound"), 2.45, 4.55, 0.45);
    Put(cr, scene, sc("IconPause"), 2.45, 4.55, 0.5);
    Put(cr, scene, sc("ButtonRound"), 2.45, 3.95, 0.45);
    Put(cr, scene, sc("IconMap"), 2.45, 3.95, 0.5);

    // Aim: launcher, preview with one reflection off the right wall, markers.
    double lx = -0.9, ly = FloorTop + 0.1;
    double ang = 58 * 3.14159265358979 / 180;
    double hx = 2.8125 - 0.0;
    // Distance along the aim to the right edge of the view: 3.7125 / cos 58° is about 7.0 units,
    // which puts the hit point about 5.9 units above the launcher.
    double t = (hx - lx) / std::cos(ang);
    double hy = ly + t * std::sin(ang);
    const Sprite& dots = sc("AimDots");
    // Lays copies of the dot strip along a segment at half scale. The step is half the sprite's
    // width in world units, so neighbouring copies touch without overlapping. They start one step
    // in and stop 0.05 units short of the end; a segment too short for that draws nothing.
    auto dotted = [&](double x0, double y0, double x1, double y1) {
        double len = std::hypot(x1 - x0, y1 - y0), step = dots.image.Width() * 0.5 / scene.PixelsPerUnit();
        for (double d = step; d < len - 0.05; d += step)
            Put(cr, scene, dots, x0 + (x1 - x0) * d / len, y0 + (y1 - y0) * d / len, 0.5);
    };
    dotted(lx, ly, hx - 0.09, hy);
    // The reflection keeps the vertical direction and reverses the horizontal one, and is followed
    // for 1.2 units.
    dotted(hx - 0.09, hy, hx - 0.09 - 1.2 * std::cos(ang), hy + 1.2 * std::sin(ang));
    Put(cr, scene, sc("SpotHit"), hx - 0.09, hy);
    Put(cr, scene, sc("Launcher"), lx, ly);
    Put(cr, scene, sc("SpotLaunch"), lx, ly);
    PutSliced(cr, scene, sc("LauncherPlate"), lx, ly - 0.3, 0.5, 0.2);
    PlainText(cr, "x30", Px(lx) - 11, Py(ly - 0.3) + 5, 13, Style::White, true);

    // Balls in flight, a multi-ball, a fireball with its halo, a power ball, an extra-ball pickup.
    for (int i = 0; i < 5; ++i) {
        // Spaces five balls along the aim direction, from 0.6 to 2.8 units from the launcher.
        double d = 0.6 + i * 0.55;
        Put(cr, scene, sc("Ball"), lx + d * std::cos(ang), ly + d * std::sin(ang));
    }
    Put(cr, scene, sc("PowerBall"), 1.6, -0.3);
    Put(cr, scene, sc("MultiBall"), -2.1, -1.2);
    Put(cr, scene, sc("MultiBall"), -1.7, -0.9);
    // The halo goes first so that the fireball covers its centre.
    Put(cr, scene, sc("FireBallShadow"), 0.4, -1.6);
    Put(cr, scene, sc("FireBall"), 0.4, -1.6);
    Put(cr, scene, sc("ExtraBallPickup"), 0.75, FloorTop + 0.14);
    PlainText(cr, "+2", Px(0.75) + 10, Py(FloorTop + 0.14) - 8, 13, Style::Green, true);
    // The ball counter in the HUD under the floor line.
    Put(cr, art.Get("ball"), art.Get("ball").Sprites()[0], -2.5, -4.55, 1.2);
    PlainText(cr, "x30", Px(-2.5) + 16, Py(-4.55) + 7, 18, Style::White, true);
    Put(cr, scene, sc("ButtonRound"), 2.4, -4.55, 0.5);
    Put(cr, scene, sc("IconReturnBall"), 2.4, -4.55, 0.55);
    return s;
}

// Creates dir if needed, writes the sheets and then the board picture, and returns the paths in
// the order written. Existing files of the same names are replaced. A failed write throws, leaving
// the files already written in place.
std::vector<std::string> WriteContactSheets(const ArtSet& art, const std::string& dir) {
    namespace fs = std::filesystem;
    fs::create_directories(dir);
    std::vector<std::string> written;
    auto save = [&](const Surface& s, const std::string& file) {
        std::string path = (fs::path(dir) / file).string();
        if (!s.WritePng(path)) throw std::runtime_error("cannot write " + path);
        written.push_back(path);
    };
    constexpr int width = 1100;

    // Bricks: the brick atlas with outlines, the palette rows, mini-map cells, break textures.
    {
        std::vector<Section> sections;
        Section bricks = AtlasSection(
            art.Get("BrickAtlas"), "BrickAtlas: index = brick value - 1", 96, 1.0, [&](size_t i) {
                // Squares have no template and are captioned by value alone; index 13 with
                // template 3 becomes "T3 v14".
                int t = BrickSpriteTemplate(static_cast<int>(i));
                if (t < 0) return std::string("square v") + std::to_string(i + 1);
                return std::string("T") + std::to_string(t) + " v" + std::to_string(i + 1);
            });
        bricks.notes.push_back(
            "0-9 squares; 10-13 spike (templates 0-3), 14-17 fan (4-7), 18-21 wedge (8-11);");
        bricks.notes.push_back(
            "22-61 the wedge in the ten square colours, 4 per colour. Dashed: BrickPrefabs outline.");
        // Starts at 10 because the ten squares have no template, and their negative result must
        // not index art.templates.
        for (size_t i = 10; i < bricks.cells.size(); ++i) {
            const std::vector<Point>& outline =
                art.templates[BrickSpriteTemplate(static_cast<int>(i))].outline;
            // Captures a copy of the outline, so the overlay stays valid on its own when the
            // section is moved into the list.
            bricks.cells[i].overlay = [outline](cairo_t* cr, double x, double y, double scale) {
                OutlineOverlay(cr, outline, x, y, scale);
            };
        }
        sections.push_back(std::move(bricks));
        sections.push_back(PaletteSection());
        sections.push_back(MarksSection(art.Get("BrickMarks")));
        // The 1.5 limit enlarges these small sprites; one of up to 37 px gets it in full within
        // the 56 px available. Indices from 13 on are captioned "wedge c1" upwards.
        Section mini = AtlasSection(art.Get("MiniBrick"), "MiniBrick: mini-map cells", 60, 1.5, [](size_t i) {
            return i < 10    ? "v" + std::to_string(i + 1)
                   : i == 10 ? std::string("spike")
                   : i == 11 ? "fan"
                   : i == 12 ? "wedge"
                             : "wedge c" + std::to_string(i - 12);
        });
        mini.notes.push_back(
            "Shapes drawn turned 180 degrees from their base; the game turns each cell by its table.");
        sections.push_back(std::move(mini));
        Section parts =
            AtlasSection(art.Get("BrickParticlesMaterial"), "BrickParticlesMaterial: break-effect textures",
                         76, 1.0, [](size_t i) { return "mat " + std::to_string(i); });
        parts.notes.push_back(
            "0-9 squares, 10 spike, 11 fan, 12 wedge, 13-22 wedge in colours 1-10 (base orientation).");
        sections.push_back(std::move(parts));
        save(RenderSheet("Brick Volley art: bricks", sections, width), "sheet_bricks.png");
        // The marks alone, for the players' page.
        save(RenderSheet("Colour-blind marks", {MarksSection(art.Get("BrickMarks"))}, width),
             "colour_marks.png");
    }
    // Items.
    {
        std::vector<Section> sections;
        Section items =
            AtlasSection(art.Get("ItemAtlas"), "ItemAtlas: index = item id - 1", 120, 0.6, [](size_t i) {
                // Item ids start at 1 and sprite indices at 0. The lookup may give null for an id
                // without a row, which is then shown as "?".
                const GameCore::ItemRow* row = GameCore::ItemById(int(i) + 1);
                return "id " + std::to_string(i + 1) + " " + (row ? row->label : "?");
            });
        items.notes.push_back(
            "Item units at 384 px/unit (item template scale 0.5). Power-ball item with n charges = "
            "sprite n + 3.");
        sections.push_back(std::move(items));
        sections.push_back(AtlasSection(
            art.Get("ItemBallGlowAtlas"), "ItemBallGlowAtlas: index = ItemType", 110, 0.6,
            [](size_t i) { return std::string(GameCore::ItemKindName(GameCore::ItemKind(i))); }));
        const Atlas& fx = art.Get("ItemFx");
        sections.push_back(AtlasSection(fx, "ItemFx: decorations on items (item units)", 110, 0.8,
                                        [&](size_t i) { return fx.Sprites()[i].name; }));
        save(RenderSheet("Brick Volley art: items", sections, width), "sheet_items.png");
    }
    // Menus and single sprites.
    {
        std::vector<Section> sections;
        // Captions by sprite index, so the order must follow the atlas, which may not hold more
        // than seven sprites. Being static lets the lambda below use the array without capturing
        // it.
        static const char* links[7] = {"right",    "left-right", "left",      "left-up",
                                       "right-up", "left-down",  "right-down"};
        Section streak = AtlasSection(art.Get("GridMenuStreak"), "GridMenuStreak: stage-select path pieces",
                                      120, 0.6, [](size_t i) { return std::string(links[i]); });
        streak.notes.push_back("Up = towards the next row of five (rows stack upwards from stage 1).");
        sections.push_back(std::move(streak));
        sections.push_back(
            AtlasSection(art.Get("GridMenuStar"), "GridMenuStar: index = stars earned", 190, 1.0));
        // Built by hand, since each cell shows the first sprite of a different atlas. maxScale
        // stays at its default of 1, so these images are never enlarged.
        Section singles;
        singles.title = "Single-sprite atlases";
        singles.cellW = singles.cellH = 120;
        for (const char* n :
             {"Star", "StarOff", "Sound1", "SoundOff1", "ButtonMenu", "ExtraBallReward", "ball"}) {
            Cell c;
            c.image = &art.Get(n).Sprites()[0].image;
            c.label = n;
            singles.cells.push_back(std::move(c));
        }
        sections.push_back(std::move(singles));
        save(RenderSheet("Brick Volley art: menus", sections, width), "sheet_menus.png");
    }
    // Scene.
    {
        const Atlas& scene = art.Get("Scene");
        Section s = AtlasSection(scene, "Scene: named sprites (\"Scene/<name>\")", 124, 0.5,
                                 [&](size_t i) { return scene.Sprites()[i].name; });
        s.notes.push_back(
            "Board density 192 px/unit; wide sprites shown reduced. 9-slice sprites carry a border.");
        save(RenderSheet("Brick Volley art: scene", {s}, width), "sheet_scene.png");
    }
    save(PaintBoardMockup(art), "board_mockup.png");
    return written;
}

}  // namespace Art
