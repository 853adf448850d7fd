// StageGrid.h — the stage select's rules as plain functions: which stage each cell shows, which
// path piece it carries, and where the view starts.
//
// Contract:
//   - Cells run five to a row, rows from the bottom up; even rows (0, 2, ...) show their stages in
//     increasing order from left to right, odd rows in decreasing order, so that the path snakes.
//   - StageOrder(n) holds whole rows: it may name stages past n − 1 when the last row is odd and
//     not full (FirstMisnamedCell says where; the grid refuses such cells).
//   - PathPiece(c, n) is the index into GridMenuStreaks of cell c among n stages:
//     0 right, 1 left-right, 2 left, 3 left-up, 4 right-up, 5 left-down, 6 right-down. The last
//     stage of an increasing row is always 2, so that the path never runs on past it.
//   - InitialScrollOffset(H, n, last) is the content's starting offset: H for a new player (the
//     first row in view), moving up by H ÷ R for each completed row of five, where
//     R = n div 5 − 6, and 0 once the last six rows are in view. With R = 0 (30 to 34 stages) the
//     view stays at H until the first row is complete, then shows the last rows; no division by 0.
#pragma once

#include <vector>

inline constexpr int ItemsPerRow = 5;
inline constexpr int LastPageTotalRows = 6;

// Stage index (0-based) of every cell, whole rows.
std::vector<int> StageOrder(int stageCount);
// The first cell c < n whose order names a stage ≥ n, or −1 when every cell names a real stage.
int FirstMisnamedCell(int stageCount);
// Path piece index of cell c among n stages.
int PathPiece(int cell, int stageCount);
// Starting vertical offset of the content (see the contract).
float InitialScrollOffset(float height, int stageCount, int lastStage);
