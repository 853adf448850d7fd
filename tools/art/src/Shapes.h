// Shapes.h — the 12 shaped-brick templates: outlines, orientations and the BrickPrefabs file.
//
// Contract: pure geometry, no drawing. Three shapes (spike, fan, wedge), each in four
// orientations. Outlines are convex polygons in world units, counter-clockwise, centred on the
// cell centre, y up; a brick sprite's opaque area is exactly its outline (the generator draws the
// sprite from the outline and checks the two against each other).
//
// Orientation rule, shared with the break-effect textures and the mini map: each shape has a
// base outline (the orientation its break-effect texture is drawn in). Template k is the base
// outline turned clockwise by ParticleRotation[k] degrees, so a particle shader that rotates its
// texture coordinates counter-clockwise by that angle ("_RotateUvAmount") shows the fragments in
// the brick's orientation. The mini-map sprite of a shape is the base outline turned by 180
// degrees; turned counter-clockwise by MiniMapRotation[k] = 180 - ParticleRotation[k] (the cell's
// z rotation) it matches template k again.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "GameCore/PlayLayout.h"

namespace Art {

// A 2D point in world units (or pixels, as a function says).
struct Point {
    double x = 0, y = 0;
};

// The three shapes of the shaped bricks.
enum class ShapeKind {
    Spike = 0,  // isosceles triangle: base on one cell edge, apex at the middle of the opposite edge
    Fan = 1,    // quarter disc centred on one cell corner, radius one cell (arc as 6 straight pieces)
    Wedge = 2,  // right triangle: half of the cell cut along a diagonal
};

// World size of one board cell (square brick), in world units.
inline constexpr double CellUnits = GamePlayLayout::Cell;
// Pixels per world unit of the board art (2x the 540x960 window).
inline constexpr double BoardPixelsPerUnit = 192.0;
// One board cell in pixels (90).
inline constexpr int CellPixels = 90;
// Transparent margin between a brick's drawn shape and its cell edge, in pixels.
inline constexpr int BrickInsetPixels = 2;

// Break-effect texture rotation, degrees, of templates 0..11 (brick values 11..22).
inline constexpr std::array<int, 12> ParticleRotation{180, 0, 270, 90, 180, 0, 270, 90, 180, 270, 90, 0};
// Mini-map cell rotation, degrees counter-clockwise, of templates 0..11.
inline constexpr std::array<int, 12> MiniMapRotation{0, 180, 270, 90, 0, 180, 270, 90, 0, 270, 90, 180};

// One shaped-brick template.
struct BrickTemplate {
    int index = 0;               // 0..11, the BrickPrefabs order
    ShapeKind kind{};            // its shape
    int value = 0;               // the stage brick value that uses it by default (11..22)
    int sprite = 0;              // default BrickAtlas index (value - 1)
    int material = 0;            // break-effect material index (10, 11 or 12)
    int particleRotation = 0;    // ParticleRotation[index]
    int miniMapRotation = 0;     // MiniMapRotation[index]
    std::string facing;          // where the shape's point or corner lies: "up", "down", ...
    std::vector<Point> outline;  // convex, counter-clockwise, world units, centred on the cell
    Point label;                 // centre of the largest circle inside the outline (for the number)
    double labelRadius = 0;      // radius of that circle, world units
};

// The base outline of a shape on the unit cell [-0.5, 0.5]^2, counter-clockwise.
std::vector<Point> BaseOutline(ShapeKind kind);
// The points turned counter-clockwise by a multiple of 90 degrees about the origin (exact).
std::vector<Point> TurnCcw(const std::vector<Point>& pts, int degrees);
// The points scaled about the origin.
std::vector<Point> Scaled(const std::vector<Point>& pts, double s);
// The 12 templates in BrickPrefabs order.
std::vector<BrickTemplate> BrickTemplates();
// True when the polygon is strictly convex and counter-clockwise (y up).
bool IsConvexCcw(const std::vector<Point>& pts);
// Signed distance from p to the polygon's boundary: positive inside (convex CCW polygon).
double InsideDistance(const std::vector<Point>& poly, Point p);
// Name of a shape ("spike", "fan", "wedge").
const char* ShapeName(ShapeKind kind);
// The BrickPrefabs.xml text for the templates.
std::string BrickPrefabsXml(const std::vector<BrickTemplate>& templates);
// The outline in sprite pixels of a CellPixels x CellPixels brick sprite (y down, origin top left).
std::vector<Point> OutlinePixels(const std::vector<Point>& outlineWorld);

}  // namespace Art
