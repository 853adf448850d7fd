// ArtItems.cpp — item cells (ItemAtlas), their glows (ItemBallGlowAtlas) and the decorations that
// ride on items (ItemFx).
//
// All three are drawn in the item's own units at ItemPixelsPerUnit: each item sprite's body fills
// the trigger box the game gives that item id (GameCore/ItemTable.h), so on a board item template
// scaled by ItemTemplateScale the largest item fills one cell. Colours by kind: extra balls green,
// power ball gold, fireball orange, blow-up red, floor bounce teal, multi-balls violet, laser pink.
#include <cmath>

#include "Art.h"
#include "GameCore/ItemTable.h"
#include "Local.h"

namespace Art {

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double Ppu = ItemPixelsPerUnit;
constexpr double Margin = 0.07;  // glow room around an item's trigger box, item units

// Trigger box (offset, size) of an item, as the game's item table has it.
struct Box {
    double ox, oy, w, h;
};
Box BoxOf(const GameCore::ItemRow& row) {
    const GameCore::ItemBox& b = GameCore::ColliderBoxOf(row);
    return {b.offsetX, b.offsetY, b.width, b.height};
}

// Ring colour and ball colours of the two counting kinds.
const Rgb ExtraRing = Style::Green;
const Rgb PowerRing = Style::Gold;

LocalCanvas CanvasFor(const Box& b) {
    // Centred on the item origin, large enough for the offset box plus glow room on every side.
    double hx = std::max(std::fabs(b.ox - b.w / 2), std::fabs(b.ox + b.w / 2)) + Margin;
    double hy = std::max(std::fabs(b.oy - b.h / 2), std::fabs(b.oy + b.h / 2)) + Margin;
    return LocalCanvas::Centred(hx, hy, Ppu);
}

void Ring(cairo_t* cr, double cx, double cy, double r, double width, const Rgb& c) {
    Circle(cr, cx, cy, r);
    SetColour(cr, c);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

// A power ball: gold body with a white four-point spark in it.
void PowerBallLook(cairo_t* cr, double cx, double cy, double r) {
    DrawBall(cr, cx, cy, r, Style::Gold, Shade(Style::Orange, 0.8), true);
    StarPath(cr, cx, cy, r * 0.62, r * 0.2, 4, 0);
    SetColour(cr, WithAlpha(Style::White, 0.95));
    cairo_fill(cr);
}

// Positions of n balls inside a ring of radius R; radius of each ball.
void BallLayout(int n, double R, std::vector<Point>& at, double& br) {
    at.clear();
    if (n == 1) {
        at.push_back({0, 0});
        br = R * 0.42;
        return;
    }
    double orbit = R * (n == 2 ? 0.42 : 0.5);
    br = std::min(R * 0.34, orbit * std::sin(Pi / n) * 0.86);
    for (int i = 0; i < n; ++i) {
        double a = Pi / 2 + 2 * Pi * i / n;
        at.push_back({orbit * std::cos(a), orbit * std::sin(a)});
    }
}

// Extra-ball or power-ball item with n balls inside a ring that fits the trigger box.
Surface CountingItem(const Box& b, int n, bool power) {
    // One-ball items have a small trigger (a ball must pass near the centre); their look is drawn
    // a little larger than the trigger so that they read on the board.
    double R = std::max(std::min(b.w, b.h) / 2, 0.21);
    LocalCanvas cv = LocalCanvas::Centred(R + Margin, R + Margin, Ppu);
    double line = std::max(0.022, R * 0.1);
    Rgb ring = power ? PowerRing : ExtraRing;
    WithGlow(cv, ring, 0.045, 1.2, [&](cairo_t* cr) {
        // Dark disc so the ring reads over bricks' glow too.
        Circle(cr, b.ox, b.oy, R - line * 0.5);
        SetColour(cr, WithAlpha(Style::BoardDeep, 0.55));
        cairo_fill(cr);
        Ring(cr, b.ox, b.oy, R - line * 0.5, line, ring);
        if (power) {
            // Power items: a second, inner dashed ring.
            double dash = R * 0.18;
            cairo_set_dash(cr, &dash, 1, 0);
            Ring(cr, b.ox, b.oy, R - line * 2.0, line * 0.45, WithAlpha(Shade(ring, 1.3), 0.85));
            cairo_set_dash(cr, nullptr, 0, 0);
        }
        std::vector<Point> at;
        double br;
        BallLayout(n, R - line * (power ? 2.4 : 1.2), at, br);
        for (const Point& p : at) {
            if (power)
                PowerBallLook(cr, b.ox + p.x, b.oy + p.y, br);
            else
                DrawBall(cr, b.ox + p.x, b.oy + p.y, br, Style::White, Hex(0xb8d8c4), true);
        }
    });
    return std::move(cv.surface);
}

void FlamePath(cairo_t* cr, double cx, double cy, double r, int tongues, double phase) {
    cairo_new_sub_path(cr);
    int steps = tongues * 12;
    for (int i = 0; i <= steps; ++i) {
        double a = 2 * Pi * i / steps;
        double wave = 0.5 + 0.5 * std::cos(tongues * a + phase);
        double rr = r * (0.78 + 0.22 * wave * wave);
        double x = cx + rr * std::cos(a), y = cy + rr * std::sin(a);
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
}

Surface FireBallItem(const Box& b) {
    double R = std::max(std::min(b.w, b.h) / 2, 0.21);  // larger than its trigger, as above
    LocalCanvas cv = LocalCanvas::Centred(R + Margin, R + Margin, Ppu);
    WithGlow(cv, Style::Orange, 0.05, 1.4, [&](cairo_t* cr) {
        FlamePath(cr, b.ox, b.oy, R, 7, 0);
        SetRadialGradient(cr, b.ox, b.oy, 0, b.ox, b.oy, R,
                          {{0.0, Hex(0xfff3c4)}, {0.45, Hex(0xffb23d)}, {1.0, Hex(0xe8401c)}});
        cairo_fill(cr);
        FlamePath(cr, b.ox, b.oy, R * 0.55, 5, 1.0);
        SetColour(cr, WithAlpha(Hex(0xfffbe8), 0.9));
        cairo_fill(cr);
    });
    return std::move(cv.surface);
}

// The bomb: body centred on the trigger box (which sits low left of the origin), fuse up right.
Surface BlowUpItem(const Box& b) {
    LocalCanvas cv = LocalCanvas::Centred(0.47, 0.47, Ppu);
    double R = std::min(b.w, b.h) / 2 * 0.96;
    WithGlow(cv, Style::Red, 0.05, 1.2, [&](cairo_t* cr) {
        // Fuse: from the cap to the spark point, where ItemFx/BombSpark_* draw the spark.
        double capA = Pi / 4;
        Point cap{b.ox + R * 0.95 * std::cos(capA), b.oy + R * 0.95 * std::sin(capA)};
        cairo_move_to(cr, cap.x, cap.y);
        cairo_curve_to(cr, cap.x + 0.05, cap.y + 0.09, 0.16, 0.15, 0.20, 0.23);
        SetColour(cr, Hex(0xd9c7a0));
        cairo_set_line_width(cr, 0.03);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
        DrawBall(cr, b.ox, b.oy, R, Hex(0x3a3f63), Hex(0x14162b), true);
        Circle(cr, b.ox, b.oy, R - 0.012);
        SetColour(cr, WithAlpha(Style::Red, 0.9));
        cairo_set_line_width(cr, 0.024);
        cairo_stroke(cr);
        // Cap.
        cairo_save(cr);
        cairo_translate(cr, cap.x, cap.y);
        cairo_rotate(cr, capA);
        RoundedRect(cr, -0.05, -0.06, 0.1, 0.12, 0.02);
        SetColour(cr, Hex(0x8d93b8));
        cairo_fill(cr);
        cairo_restore(cr);
        // Warning mark: a red star burst on the body.
        StarPath(cr, b.ox - R * 0.05, b.oy - R * 0.05, R * 0.42, R * 0.2, 8, 0);
        SetColour(cr, WithAlpha(Style::Red, 0.95));
        cairo_fill(cr);
        Circle(cr, b.ox - R * 0.05, b.oy - R * 0.05, R * 0.14);
        SetColour(cr, Hex(0xffe2e5));
        cairo_fill(cr);
    });
    return std::move(cv.surface);
}

// Floor bounce: a ring holding a trampoline bar and two chevrons; the ball is a separate
// decoration (ItemFx/BounceBall) that the item animates above the bar.
Surface FloorBounceItem(const Box& b) {
    LocalCanvas cv = CanvasFor(b);
    double R = std::min(b.w, b.h) / 2;
    WithGlow(cv, Style::Teal, 0.05, 1.2, [&](cairo_t* cr) {
        Circle(cr, b.ox, b.oy, R - 0.03);
        SetColour(cr, WithAlpha(Style::BoardDeep, 0.55));
        cairo_fill(cr);
        Ring(cr, b.ox, b.oy, R - 0.03, 0.05, Style::Teal);
        // Trampoline: a curved bar with two legs.
        double y = b.oy - R * 0.42;
        cairo_move_to(cr, b.ox - R * 0.58, y);
        cairo_curve_to(cr, b.ox - R * 0.2, y - R * 0.16, b.ox + R * 0.2, y - R * 0.16, b.ox + R * 0.58, y);
        SetColour(cr, Shade(Style::Teal, 1.4));
        cairo_set_line_width(cr, 0.055);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
        for (int s = -1; s <= 1; s += 2) {
            cairo_move_to(cr, b.ox + s * R * 0.5, y - 0.01);
            cairo_line_to(cr, b.ox + s * R * 0.62, y - R * 0.3);
            cairo_set_line_width(cr, 0.035);
            cairo_stroke(cr);
        }
        // Chevrons pointing up.
        for (int i = 0; i < 2; ++i) {
            double cy = b.oy + R * (0.02 + 0.26 * i);
            cairo_move_to(cr, b.ox - R * 0.3, cy - R * 0.12);
            cairo_line_to(cr, b.ox, cy + R * 0.1);
            cairo_line_to(cr, b.ox + R * 0.3, cy - R * 0.12);
            SetColour(cr, WithAlpha(Style::White, 0.9 - 0.3 * i));
            cairo_set_line_width(cr, 0.045);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            cairo_stroke(cr);
        }
    });
    return std::move(cv.surface);
}

// Multi-balls: a violet oval with a fan of balls bursting out of a centre ball.
Surface MultiBallsItem(const Box& b) {
    LocalCanvas cv = CanvasFor(b);
    WithGlow(cv, Style::Violet, 0.05, 1.2, [&](cairo_t* cr) {
        cairo_save(cr);
        cairo_translate(cr, b.ox, b.oy);
        cairo_scale(cr, b.w / 2 - 0.03, b.h / 2 - 0.03);
        Circle(cr, 0, 0, 1);
        cairo_restore(cr);
        SetColour(cr, WithAlpha(Style::BoardDeep, 0.55));
        cairo_fill_preserve(cr);
        SetColour(cr, Style::Violet);
        cairo_set_line_width(cr, 0.045);
        cairo_stroke(cr);
        double rx = b.w / 2 - 0.13, ry = b.h / 2 - 0.12;
        for (int k = 0; k < 10; ++k) {
            double a = 2 * Pi * k / 10;
            double x = b.ox + rx * std::cos(a), y = b.oy + ry * std::sin(a);
            cairo_move_to(cr, b.ox + 0.09 * std::cos(a), b.oy + 0.09 * std::sin(a));
            cairo_line_to(cr, x, y);
            SetColour(cr, WithAlpha(Shade(Style::Violet, 1.4), 0.55));
            cairo_set_line_width(cr, 0.014);
            cairo_stroke(cr);
            DrawBall(cr, x, y, 0.045, Hex(0xe9dcff), Shade(Style::Violet, 0.8), true);
        }
        DrawBall(cr, b.ox, b.oy, 0.085, Style::White, Hex(0xc9b6ee), true);
    });
    return std::move(cv.surface);
}

// One laser emitter bar along x (horizontal) with arrowheads at both ends.
void LaserBar(cairo_t* cr, double cx, double cy, double len, double thick) {
    RoundedRect(cr, cx - len / 2 + thick * 0.6, cy - thick / 2, len - thick * 1.2, thick, thick / 2);
    SetColour(cr, WithAlpha(Style::BoardDeep, 0.6));
    cairo_fill_preserve(cr);
    SetColour(cr, Style::Pink);
    cairo_set_line_width(cr, thick * 0.16);
    cairo_stroke(cr);
    // Beam core.
    cairo_move_to(cr, cx - len / 2 + thick * 0.9, cy);
    cairo_line_to(cr, cx + len / 2 - thick * 0.9, cy);
    SetColour(cr, Hex(0xffe3f6));
    cairo_set_line_width(cr, thick * 0.2);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    for (int s = -1; s <= 1; s += 2) {
        double tip = cx + s * len / 2;
        cairo_move_to(cr, tip, cy);
        cairo_line_to(cr, tip - s * thick * 0.75, cy + thick * 0.62);
        cairo_line_to(cr, tip - s * thick * 0.75, cy - thick * 0.62);
        cairo_close_path(cr);
        SetColour(cr, Shade(Style::Pink, 1.3));
        cairo_fill(cr);
    }
}

Surface LaserItem(const Box& b, int orientation) {
    LocalCanvas cv = CanvasFor(b);
    WithGlow(cv, Style::Pink, 0.045, 1.3, [&](cairo_t* cr) {
        if (orientation & 1) LaserBar(cr, b.ox, b.oy, b.w - 0.01, std::min(b.h, 0.26) * 0.78);
        if (orientation & 2) {
            cairo_save(cr);
            cairo_translate(cr, b.ox, b.oy);
            cairo_rotate(cr, Pi / 2);
            LaserBar(cr, 0, 0, b.h - 0.01, std::min(b.w, 0.26) * (orientation == 3 ? 0.62 : 0.78));
            cairo_restore(cr);
        }
        if (orientation == 3) {
            Circle(cr, b.ox, b.oy, 0.06);
            SetColour(cr, Style::White);
            cairo_fill(cr);
        }
    });
    return std::move(cv.surface);
}

}  // namespace

Atlas BuildItemAtlas() {
    using GameCore::ItemKind;
    Atlas atlas("ItemAtlas", Ppu);
    for (const GameCore::ItemRow& row : GameCore::ItemRows) {
        const Box b = BoxOf(row);
        Surface s;
        switch (row.kind) {
            case ItemKind::ExtraBall:
                s = CountingItem(b, row.numBalls, false);
                break;
            case ItemKind::PowerBall:
                s = CountingItem(b, row.numBalls, true);
                break;
            case ItemKind::FireBall:
                s = FireBallItem(b);
                break;
            case ItemKind::BlowUp:
                s = BlowUpItem(b);
                break;
            case ItemKind::TemporaryFloorBounce:
                s = FloorBounceItem(b);
                break;
            case ItemKind::MultiBalls:
                s = MultiBallsItem(b);
                break;
            case ItemKind::LaserBeam:
                s = LaserItem(b, row.orientation);
                break;
        }
        atlas.AddIndexed(std::move(s));
    }
    return atlas;
}

Rgb ItemTypeColour(int type) {
    static const Rgb colours[GameCore::ItemKindCount] = {
        Style::Green, Style::Gold, Style::Orange, Style::Red, Style::Teal, Style::Violet, Style::Pink};
    return colours[type];
}

Atlas BuildItemGlow() {
    // One glow per ItemType, sized for the one-ball items it is attached to (and for the burst,
    // which scales it up).
    Atlas atlas("ItemBallGlowAtlas", Ppu);
    for (int type = 0; type < GameCore::ItemKindCount; ++type) {
        LocalCanvas cv = LocalCanvas::Centred(0.3, 0.3, Ppu);
        Pen pen(cv.surface);
        cv.Apply(*pen);
        Rgb c = ItemTypeColour(type);
        RadialGlow(*pen, 0, 0, 0.3, c, 0.85);
        Circle(*pen, 0, 0, 0.16);
        SetColour(*pen, WithAlpha(Shade(c, 1.5), 0.55));
        cairo_set_line_width(*pen, 0.012);
        cairo_stroke(*pen);
        atlas.AddIndexed(std::move(cv.surface));
    }
    return atlas;
}

Atlas BuildItemFx() {
    Atlas atlas("ItemFx", Ppu);
    // Spark frames at the blow-up item's fuse tip (0.20, 0.23); pivot at the item origin.
    for (int f = 0; f < 4; ++f) {
        LocalCanvas cv(-0.04, -0.04, 0.34, 0.34, Ppu);
        {
            Pen pen(cv.surface);
            cv.Apply(*pen);
            double grow = 0.8 + 0.15 * (f % 2) + 0.1 * (f == 2);
            RadialGlow(*pen, 0.2, 0.23, 0.12 * grow, Style::Gold, 0.9);
            cairo_save(*pen);
            cairo_translate(*pen, 0.2, 0.23);
            cairo_rotate(*pen, f * Pi / 9);
            StarPath(*pen, 0, 0, 0.085 * grow, 0.025, f % 2 ? 6 : 4, 0);
            SetColour(*pen, Hex(0xfff6d0));
            cairo_fill(*pen);
            cairo_restore(*pen);
        }
        atlas.Add("BombSpark_" + std::to_string(f), std::move(cv.surface), cv.PivotX(), cv.PivotY());
    }
    {
        LocalCanvas cv = LocalCanvas::Centred(0.1, 0.1, Ppu);
        WithGlow(cv, Style::Teal, 0.025, 1.0,
                 [&](cairo_t* cr) { DrawBall(cr, 0, 0, 0.075, Style::White, Hex(0x9fe8da), true); });
        atlas.Add("BounceBall", std::move(cv.surface));
    }
    {
        // White ring for the item glow burst; the burst tints it with the item's colour.
        LocalCanvas cv = LocalCanvas::Centred(0.32, 0.32, Ppu);
        Surface ring(cv.surface.Width(), cv.surface.Height());
        {
            Pen pen(ring);
            cv.Apply(*pen);
            Circle(*pen, 0, 0, 0.25);
            SetColour(*pen, Style::White);
            cairo_set_line_width(*pen, 0.03);
            cairo_stroke(*pen);
        }
        Surface halo = GlowOf(ring, Style::White, 14, 1.0);
        Pen pen(cv.surface);
        Blit(*pen, halo, 0, 0);
        Blit(*pen, ring, 0, 0);
        atlas.Add("GlowBurstRing", std::move(cv.surface));
    }
    return atlas;
}

}  // namespace Art
