// Shapes.cpp — shaped-brick outlines and the BrickPrefabs file.
#include "Shapes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace Art {

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr int FanArcPieces = 6;  // 7 arc points + the corner = 8 vertices, Box2D's polygon limit

std::string Num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6f", std::fabs(v) < 5e-7 ? 0.0 : v);
    return buf;
}

// Where the base outline's point or corner lies, turned by a multiple of 90 degrees.
std::string Facing(ShapeKind kind, int ccw) {
    static const char* sides[4] = {"up", "left", "down", "right"};
    static const char* corners[4] = {"bottom-left", "bottom-right", "top-right", "top-left"};
    int q = ((ccw / 90) % 4 + 4) % 4;
    if (kind == ShapeKind::Spike) return sides[q];
    return std::string("corner ") + corners[q];
}

// Centre and radius of the largest circle inside a convex polygon (grid search, then refinement).
void LargestInscribedCircle(const std::vector<Point>& poly, Point& centre, double& radius) {
    double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
    for (const Point& p : poly) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    Point best{(minX + maxX) / 2, (minY + maxY) / 2};
    double bestD = InsideDistance(poly, best);
    double step = std::max(maxX - minX, maxY - minY) / 40;
    for (double x = minX; x <= maxX; x += step)
        for (double y = minY; y <= maxY; y += step) {
            double d = InsideDistance(poly, {x, y});
            if (d > bestD) bestD = d, best = {x, y};
        }
    for (int round = 0; round < 40; ++round) {
        step *= 0.7;
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy) {
                Point q{best.x + dx * step, best.y + dy * step};
                double d = InsideDistance(poly, q);
                if (d > bestD) bestD = d, best = q;
            }
    }
    centre = best;
    radius = bestD;
}

}  // namespace

std::vector<Point> BaseOutline(ShapeKind kind) {
    switch (kind) {
        case ShapeKind::Spike:
            return {{-0.5, -0.5}, {0.5, -0.5}, {0.0, 0.5}};
        case ShapeKind::Wedge:
            return {{-0.5, -0.5}, {0.5, -0.5}, {-0.5, 0.5}};
        case ShapeKind::Fan: {
            std::vector<Point> pts{{-0.5, -0.5}};
            for (int i = 0; i <= FanArcPieces; ++i) {
                double a = (Pi / 2) * i / FanArcPieces;
                pts.push_back({-0.5 + std::cos(a), -0.5 + std::sin(a)});
            }
            return pts;
        }
    }
    return {};
}

std::vector<Point> TurnCcw(const std::vector<Point>& pts, int degrees) {
    int q = ((degrees / 90) % 4 + 4) % 4;
    std::vector<Point> out;
    for (Point p : pts) {
        for (int i = 0; i < q; ++i) p = {-p.y, p.x};
        out.push_back(p);
    }
    return out;
}

std::vector<Point> Scaled(const std::vector<Point>& pts, double s) {
    std::vector<Point> out;
    for (const Point& p : pts) out.push_back({p.x * s, p.y * s});
    return out;
}

bool IsConvexCcw(const std::vector<Point>& pts) {
    size_t n = pts.size();
    if (n < 3) return false;
    for (size_t i = 0; i < n; ++i) {
        const Point& a = pts[i];
        const Point& b = pts[(i + 1) % n];
        const Point& c = pts[(i + 2) % n];
        double cross = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
        if (cross <= 1e-12) return false;
    }
    return true;
}

double InsideDistance(const std::vector<Point>& poly, Point p) {
    double d = 1e9;
    size_t n = poly.size();
    for (size_t i = 0; i < n; ++i) {
        const Point& a = poly[i];
        const Point& b = poly[(i + 1) % n];
        double ex = b.x - a.x, ey = b.y - a.y;
        double len = std::hypot(ex, ey);
        // Left of a CCW edge is inside.
        double side = (ex * (p.y - a.y) - ey * (p.x - a.x)) / len;
        d = std::min(d, side);
    }
    return d;
}

const char* ShapeName(ShapeKind kind) {
    switch (kind) {
        case ShapeKind::Spike:
            return "spike";
        case ShapeKind::Fan:
            return "fan";
        case ShapeKind::Wedge:
            return "wedge";
    }
    return "?";
}

std::vector<BrickTemplate> BrickTemplates() {
    const double scale = CellUnits * (CellPixels - 2.0 * BrickInsetPixels) / CellPixels;
    std::vector<BrickTemplate> out;
    for (int k = 0; k < 12; ++k) {
        BrickTemplate t;
        t.index = k;
        t.kind = static_cast<ShapeKind>(k / 4);
        t.value = 11 + k;
        t.sprite = 10 + k;
        t.material = 10 + k / 4;
        t.particleRotation = ParticleRotation[k];
        t.miniMapRotation = MiniMapRotation[k];
        // Clockwise by the particle rotation = counter-clockwise by its negative.
        int ccw = -t.particleRotation;
        t.outline = Scaled(TurnCcw(BaseOutline(t.kind), ccw), scale);
        t.facing = Facing(t.kind, ccw);
        LargestInscribedCircle(t.outline, t.label, t.labelRadius);
        out.push_back(std::move(t));
    }
    return out;
}

std::string BrickPrefabsXml(const std::vector<BrickTemplate>& templates) {
    std::ostringstream xml;
    xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    xml << "<!-- Generated by bv_artgen (tools/art); do not edit.\n"
           "     Shaped-brick templates in load order. Outlines: convex polygons, counter-clockwise,\n"
           "     world units, origin at the cell centre, y up; each matches the opaque area of its\n"
           "     BrickAtlas sprite. label: centre and radius of the largest circle inside the outline,\n"
           "     where the hit number fits best. -->\n";
    xml << "<brickPrefabs cellSize=\"" << Num(CellUnits) << "\" count=\"" << templates.size() << "\">\n";
    for (const BrickTemplate& t : templates) {
        xml << "  <template index=\"" << t.index << "\" shape=\"" << ShapeName(t.kind) << "\" facing=\""
            << t.facing << "\" value=\"" << t.value << "\" sprite=\"" << t.sprite << "\" material=\""
            << t.material << "\" particleRotation=\"" << t.particleRotation << "\" miniMapRotation=\""
            << t.miniMapRotation << "\" labelX=\"" << Num(t.label.x) << "\" labelY=\"" << Num(t.label.y)
            << "\" labelRadius=\"" << Num(t.labelRadius) << "\">\n";
        for (const Point& p : t.outline)
            xml << "    <point x=\"" << Num(p.x) << "\" y=\"" << Num(p.y) << "\"/>\n";
        xml << "  </template>\n";
    }
    xml << "</brickPrefabs>\n";
    return xml.str();
}

std::vector<Point> OutlinePixels(const std::vector<Point>& outlineWorld) {
    std::vector<Point> out;
    for (const Point& p : outlineWorld)
        out.push_back({(p.x / CellUnits + 0.5) * CellPixels, (0.5 - p.y / CellUnits) * CellPixels});
    return out;
}

}  // namespace Art
