// PlayLayout.h — the play scene's layout numbers: the board in world units (camera half-height 5,
// view 5.625 × 10), the mini map's cell grid, and where the play panels park on the canvas.
//
// Contract:
//   - Header-only, no dependencies: the scene builder, the play components and the tools read the
//     board's geometry from here instead of repeating it.
//   - World units, y up; row slot 0 is the one just above the floor, rows enter at slot 15.
//   - Canvas positions are in canvas units (1080 × 1920 reference), x of the panel's centre.
#pragma once

namespace GamePlayLayout {

inline constexpr float ViewHalfWidth = 2.8125f;  // the board spans the view's width
inline constexpr float ViewWidth = 2 * ViewHalfWidth;
inline constexpr float Cell = 0.46875f;        // brick cell width and height
inline constexpr int Columns = 12;             // cells across the board
inline constexpr int TopSlot = 14;             // the highest row slot on the board
inline constexpr float FloorBottom = -5.f;     // the view's bottom edge
inline constexpr float FloorHeight = 1.4375f;  // F: rows stand on the floor's top
inline constexpr float FloorTop = FloorBottom + FloorHeight;
inline constexpr float FloorLimit = FloorBottom - FloorHeight;              // below it a ball is out
inline constexpr float WallTopLowerEdge = FloorTop + (TopSlot + 1) * Cell;  // the top of slot 14
inline constexpr float TouchBandBottom = -4.2f;                             // below: the HUD
// Canvas units per world unit: the screen canvas is 1920 units tall over the view's 10.
inline constexpr float CanvasUnitsPerWorldUnit = 192.f;
// Canvas units the advert banner takes at the top of a 9:16 view (81 px of 960); the HUD's top
// strip starts below it.
inline constexpr float BannerHeight = 162.f;

// Centre y of row slot k (0 just above the floor, 14 the top, rows enter at 15).
constexpr float SlotY(int k) {
    return FloorTop + (float(k) + 0.5f) * Cell;
}
// Centre x of column c (0..11).
constexpr float ColumnX(int c) {
    return -ViewHalfWidth + (float(c) + 0.5f) * Cell;
}

// The mini map: world positions of its cell grid, drawn over the paused board.
namespace MiniMap {
inline constexpr float LeftX = -0.983f;   // centre x of the map's first column
inline constexpr float BaseY = -1.511f;   // centre y of the map's bottom row before scrolling
inline constexpr float BaseRows = 8;      // rows of the map below its bottom row's base line
inline constexpr int RowsShown = 15;      // rows of a tall stage the map shows at once
inline constexpr float ItemScale = 0.2f;  // an item's sprite scaled down to a map cell
inline constexpr float TargetY = -0.26f;  // the marker of the board's visible part
// Board slots the map's cells can stand for: a row's map cell moves down with its row, so the
// lowest is the floor's slot 0 and the highest the row RowsShown − 1 above the stage's first
// bottom slot (the stage starts with its bottom row at slot TopSlot − 6).
inline constexpr int LowestSlot = 0;
inline constexpr int HighestSlot = TopSlot - 6 + RowsShown - 1;
inline constexpr float FramePadding = 0.08f;  // world units between the outer cells and the frame
}  // namespace MiniMap

// Where each play panel sits on the canvas: shown near x = 0, parked to the left when hidden.
namespace PanelX {
inline constexpr float Shown = 3.051758e-5f;  // the panels' authored place, a hair right of centre
inline constexpr float ShownExact = 0.f;      // the mini map and all-clear panels open exactly centred
inline constexpr float PauseHidden = -1549.f;
inline constexpr float MessageHidden = -2900.1f;
inline constexpr float MiniMapHidden = -4209.4f;
inline constexpr float AllStagesClearHidden = -5539.8f;
}  // namespace PanelX

}  // namespace GamePlayLayout
