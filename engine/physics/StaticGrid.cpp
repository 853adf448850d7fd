// StaticGrid.cpp — the uniform grid a swept body looks static shapes up in.
//
// A shape is placed again whenever its fixture comes or goes, its body changes type or is moved:
// the places are brought up to date just before the balls move, so the grid always holds the
// shapes as they stand in that step. Look-ups give exactly the shapes the tree gives (both are
// filtered by the same bounds test afterwards), in the same order (by slot).
#include <algorithm>
#include <cmath>

#include "physics/internal/WorldImpl.h"

namespace Engine::Physics::Detail {

namespace {

// A shape covering more cells than this across or up is checked by every ball instead.
constexpr int MaxCellsAcross = 4;
// In cell units: a shape lying exactly on its cell stays out of its neighbours in spite of rounding,
// and a look-up reaches this much further so that it still finds a shape just touching its box.
constexpr float ShapeInset = 1e-4f;
constexpr float LookupReach = 1e-2f;
// Columns and rows a grid may have at most (cell lists keep them in 16 bits).
constexpr int MaxCells = 65535;

using Item = StaticGrid::Item;

void InsertSorted(std::vector<Item>& list, const Item& item) {
    auto it = std::lower_bound(list.begin(), list.end(), item.slot,
                               [](const Item& a, uint32_t slot) { return a.slot < slot; });
    list.insert(it, item);
}

void EraseSorted(std::vector<Item>& list, uint32_t slot) {
    auto it = std::lower_bound(list.begin(), list.end(), slot,
                               [](const Item& a, uint32_t s) { return a.slot < s; });
    if (it != list.end() && it->slot == slot) list.erase(it);
}

// A cell coordinate kept within [-1, limit] so that far or non-finite values never overflow.
int CellIndex(float v, int limit) {
    if (!(v > -1.0f)) return -1;  // also NaN
    if (v > float(limit)) return limit;
    return int(std::floor(v));
}

int CellCeilLess(float v, int limit) {  // the largest cell index strictly below v, clamped alike
    if (!(v > -1.0f)) return -2;
    if (v > float(limit)) return limit;
    return int(std::ceil(v)) - 1;
}

// The first and the last cell of the grid a look-up from v0 to v1 (in cell units) covers along one
// axis: max(0, CellIndex(v0)) and min(limit - 1, CellIndex(v1)), without the floor, and written as
// float selects the compiler turns into min and max: where a look-up falls is as unforeseeable as
// where the balls fly, so a branch there is mispredicted often.
int FirstCell(float v0, float limitF) {
    const float low = v0 > 0.0f ? v0 : 0.0f;  // NaN: 0
    return int(low < limitF ? low : limitF);
}

int LastCell(float v1, float limitF) {
    const float low = v1 > 0.0f ? v1 : 0.0f;
    const float top = limitF - 0.5f;
    const int cell = int(low < top ? low : top);
    return v1 >= 0 ? cell : -1;  // NaN: none
}

}  // namespace

void WorldState::SetGrid(b2Vec2 origin, b2Vec2 cell, int columns, int rows) {
    grid = StaticGrid{};
    if (columns <= 0 || rows <= 0 || columns > MaxCells || rows > MaxCells || !(cell.x > 0) || !(cell.y > 0))
        return;
    grid.active = true;
    grid.origin = origin;
    grid.cell = cell;
    grid.inverse = b2Vec2(1.0f / cell.x, 1.0f / cell.y);
    grid.upper = origin + b2Vec2(float(columns) * cell.x, float(rows) * cell.y);
    grid.columns = columns;
    grid.rows = rows;
    grid.limits = b2Vec2(float(columns), float(rows));
    grid.cells.assign(size_t(columns) * size_t(rows), {});
    grid.cellStart.assign(grid.cells.size() + 1, 0);
    for (uint32_t slot = 1; slot < shapes.size(); ++slot) {
        if (shapes[slot].alive && shapes[slot].fixture) grid.dirty.push_back(slot);
    }
}

void WorldState::GridPlaceDirty() {
    if (grid.dirty.empty()) return;
    std::sort(grid.dirty.begin(), grid.dirty.end());
    grid.dirty.erase(std::unique(grid.dirty.begin(), grid.dirty.end()), grid.dirty.end());
    if (grid.entries.size() < shapes.size()) grid.entries.resize(shapes.size());
    for (uint32_t slot : grid.dirty) {
        StaticGrid::Entry& e = grid.entries[slot];
        switch (e.place) {
            case StaticGrid::Place::Wide:
                EraseSorted(grid.wide, slot);
                [[fallthrough]];
            case StaticGrid::Place::Cells:
                for (int y = e.y0; y <= e.y1; ++y) {
                    for (int x = e.x0; x <= e.x1; ++x)
                        EraseSorted(grid.cells[size_t(y * grid.columns + x)], slot);
                }
                grid.flatDirty = true;
                break;
            case StaticGrid::Place::Tree:
                --grid.inTree;
                break;
            case StaticGrid::Place::None:
                break;
        }
        e = StaticGrid::Entry{};
        const ShapeRec& s = shapes[slot];
        if (!s.alive || !s.fixture) continue;
        if (bodies[s.body].type != BodyType::Static) {
            e.place = StaticGrid::Place::Tree;
            ++grid.inTree;
            continue;
        }
        const BodyRec& body = bodies[s.body];
        Item item;
        item.bounds = GeomBounds(WorldGeom(slot));
        item.slot = slot;
        item.layerBit = body.enabled ? 1u << body.layer : 0u;
        item.trigger = s.def.isTrigger;
        const b2AABB& bounds = item.bounds;
        const b2Vec2 lo((bounds.lowerBound.x - grid.origin.x) * grid.inverse.x,
                        (bounds.lowerBound.y - grid.origin.y) * grid.inverse.y);
        const b2Vec2 hi((bounds.upperBound.x - grid.origin.x) * grid.inverse.x,
                        (bounds.upperBound.y - grid.origin.y) * grid.inverse.y);
        const int x0 = CellIndex(lo.x + ShapeInset, grid.columns),
                  y0 = CellIndex(lo.y + ShapeInset, grid.rows);
        const int x1 = std::max(x0, CellCeilLess(hi.x - ShapeInset, grid.columns));
        const int y1 = std::max(y0, CellCeilLess(hi.y - ShapeInset, grid.rows));
        const bool onGrid = x0 >= 0 && y0 >= 0 && x1 < grid.columns && y1 < grid.rows &&
                            x1 - x0 < MaxCellsAcross && y1 - y0 < MaxCellsAcross;
        if (onGrid) {
            e.place = StaticGrid::Place::Cells;
            e.x0 = x0, e.y0 = y0, e.x1 = x1, e.y1 = y1;
        } else {
            // Listed for look-ups reaching off the grid, and copied into every cell it reaches (by
            // the look-up's own reach, so a look-up on the grid that meets it visits one of them).
            e.place = StaticGrid::Place::Wide;
            InsertSorted(grid.wide, item);
            e.x0 = std::max(0, CellIndex(lo.x - LookupReach, grid.columns));
            e.x1 = std::min(grid.columns - 1, CellIndex(hi.x + LookupReach, grid.columns));
            e.y0 = std::max(0, CellIndex(lo.y - LookupReach, grid.rows));
            e.y1 = std::min(grid.rows - 1, CellIndex(hi.y + LookupReach, grid.rows));
            item.wide = true;
        }
        for (int y = e.y0; y <= e.y1; ++y) {
            for (int x = e.x0; x <= e.x1; ++x) {
                item.column = uint16_t(x);
                item.left = uint16_t(x - e.x0);
                item.below = uint16_t(y - e.y0);
                item.shared = item.left || item.below || item.wide;
                InsertSorted(grid.cells[size_t(y * grid.columns + x)], item);
            }
        }
        grid.flatDirty = true;
    }
    grid.dirty.clear();
    if (grid.flatDirty) {
        grid.flatDirty = false;
        grid.flat.clear();
        grid.cellStart.resize(grid.cells.size() + 1);
        for (size_t i = 0; i < grid.cells.size(); ++i) {
            grid.cellStart[i] = uint32_t(grid.flat.size());
            grid.flat.insert(grid.flat.end(), grid.cells[i].begin(), grid.cells[i].end());
        }
        grid.cellStart[grid.cells.size()] = uint32_t(grid.flat.size());
    }
}

void WorldState::GridGather(const b2AABB& box, uint32_t mask) {
    // Read once: the look-up's own writes cannot move any of these.
    const Item* const flat = grid.flat.data();
    const float bx0 = box.lowerBound.x, by0 = box.lowerBound.y, bx1 = box.upperBound.x,
                by1 = box.upperBound.y;
    const float qx0 = (bx0 - grid.origin.x) * grid.inverse.x - LookupReach;
    const float qx1 = (bx1 - grid.origin.x) * grid.inverse.x + LookupReach;
    const float qy0 = (by0 - grid.origin.y) * grid.inverse.y - LookupReach;
    const float qy1 = (by1 - grid.origin.y) * grid.inverse.y + LookupReach;
    const int x0 = FirstCell(qx0, grid.limits.x), x1 = LastCell(qx1, grid.limits.x);
    const int y0 = FirstCell(qy0, grid.limits.y), y1 = LastCell(qy1, grid.limits.y);
    // A look-up within the grid meets the wide shapes in its cells; one reaching off it, in `wide`.
    const bool onGrid =
        (bx0 >= grid.origin.x) & (by0 >= grid.origin.y) & (bx1 <= grid.upper.x) & (by1 <= grid.upper.y);
    // Whether this look-up takes an entry is worked out without a branch, for the same reason as
    // the cells above; the entries taken are noted first and made candidates after.
    if (grid.taken.size() < grid.flat.size() + grid.wide.size())
        grid.taken.resize(grid.flat.size() + grid.wide.size());
    const Item** const taken = grid.taken.data();
    size_t count = 0;
    auto consider = [&](const Item* item, bool skip) {
        const b2AABB& b = item->bounds;  // b2TestOverlap's test, compared directly
        const bool take = !skip & ((mask & item->layerBit) != 0) & !(bx0 > b.upperBound.x) &
                          !(by0 > b.upperBound.y) & !(b.lowerBound.x > bx1) & !(b.lowerBound.y > by1);
        taken[count] = item;
        count += take;
    };
    if (x0 <= x1) {
        const uint32_t* row = grid.cellStart.data() + size_t(y0) * size_t(grid.columns);
        for (int y = y0; y <= y1; ++y, row += grid.columns) {
            // The row's cells x0..x1 are one run of the flat list.
            const Item* const end = flat + row[x1 + 1];
            for (const Item* item = flat + row[x0]; item != end; ++item) {
                // A shape over several cells is taken in the first of them this look-up covers.
                const bool skip = item->shared & (((item->left != 0) & (item->column != x0)) |
                                                  ((item->below != 0) & (y != y0)) | (item->wide & !onGrid));
                consider(item, skip);
            }
        }
    }
    if (!onGrid) {
        for (const Item& item : grid.wide) consider(&item, false);
    }
    // The cached world geometry is current: every change to it places the shape again.
    const ShapeRec* const shapeRecs = shapes.data();
    for (size_t i = 0; i < count; ++i) {
        const Item& item = *taken[i];
        AddCandidate(item.bounds, &shapeRecs[item.slot].geom, item.slot, item.trigger);
    }
}

}  // namespace Engine::Physics::Detail
