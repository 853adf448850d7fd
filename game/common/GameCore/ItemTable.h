// ItemTable.h — what each stage item id means: its kind, its counts, its laser orientation, its
// sound and the trigger box it gets; shared by the item component and the art generator, which
// draws each item's look to fill that same box.
//
// Contract:
//   - Header-only constexpr data with no dependencies: game/common, game/src, game/scenes and
//     tools/art include it without linking the data core.
//   - Ids run 1..MaxItemId, and MaxItemId is the number of rows: a new id is one row in ItemRows
//     (plus its look in the art generator and its action in ItemControl when its kind is new).
//     ItemById(id) is null outside that range. Item sprites follow id order (index id - 1).
//   - Boxes are in the item's local units, centre offset and size, y up.
#pragma once

#include <cstddef>
#include <cstdint>

#include "GameCore/SoundIndex.h"

namespace GameCore {

// The kinds of item (the item component names them ItemControl::ItemType).
enum class ItemKind {
    ExtraBall = 0,
    PowerBall = 1,
    FireBall = 2,
    BlowUp = 3,
    TemporaryFloorBounce = 4,
    MultiBalls = 5,
    LaserBeam = 6
};
// Number of item kinds (one glow sprite per kind).
inline constexpr int ItemKindCount = 7;
// The kind's name as the code spells it (review sheets, log lines).
constexpr const char* ItemKindName(ItemKind kind) {
    constexpr const char* names[ItemKindCount] = {"ExtraBall",   "PowerBall",  "FireBall", "BlowUp",
                                                  "FloorBounce", "MultiBalls", "LaserBeam"};
    return int(kind) >= 0 && int(kind) < ItemKindCount ? names[int(kind)] : "?";
}

// Laser orientation bits of a laser item (3 = a cross of beams).
namespace ItemOrientationBits {
inline constexpr int None = 0;        // no beam
inline constexpr int Horizontal = 1;  // a beam along the row
inline constexpr int Vertical = 2;    // a beam along the column
}  // namespace ItemOrientationBits

// A trigger box: centre offset and size in item units.
struct ItemBox {
    float offsetX, offsetY, width, height;
};

// The trigger boxes items use; several ids share one.
inline constexpr ItemBox ItemColliderBoxes[] = {
    {-0.003686845f, -0.0005469024f, 0.261177f, 0.2587208f},  // 0: one ball
    {0.0009561926f, -0.000547111f, 0.4933245f, 0.5001546f},  // 1: two balls
    {0.003277719f, -0.002868384f, 0.6093982f, 0.541941f},    // 2: three balls
    {0.003277719f, -0.002868384f, 0.6093982f, 0.541941f},    // 3: four balls
    {0.00559929f, -0.009832844f, 0.6790425f, 0.6765865f},    // 4: five balls
    {-0.1162923f, -0.1073465f, 0.6442165f, 0.5930028f},      // 5: blow-up (low left of the origin)
    {-0.00136511f, -0.002868384f, 0.9065471f, 0.9226629f},   // 6: floor bounce
    {0.0009565055f, -0.0005470216f, 0.827617f, 0.6951578f},  // 7: multi-balls
    {-0.001364887f, -0.002868384f, 0.6929713f, 0.2540777f},  // 8: horizontal laser
    {-0.006007776f, 0.001774475f, 0.2751057f, 0.6905148f},   // 9: vertical laser
    {-0.01297213f, -0.007511377f, 0.437609f, 0.5233681f},    // 10: laser cross
};
// Number of trigger boxes.
inline constexpr int ItemColliderBoxCount = int(sizeof(ItemColliderBoxes) / sizeof(ItemColliderBoxes[0]));

// One item id: kind, balls given (or power-ball charges), laser shots, orientation bits, sound
// index, trigger box, and a short label for review sheets.
struct ItemRow {
    ItemKind kind;
    int numBalls;
    int laserBeamCount;
    int orientation;
    int audioIndex;
    int colliderBox;
    const char* label;
};

// Item ids 1..MaxItemId in order (index id - 1).
inline constexpr ItemRow ItemRows[] = {
    {ItemKind::ExtraBall, 1, 0, 0, SoundIndex::ExtraBalls, 0, "extra 1"},
    {ItemKind::ExtraBall, 2, 0, 0, SoundIndex::ExtraBalls, 1, "extra 2"},
    {ItemKind::ExtraBall, 3, 0, 0, SoundIndex::ExtraBalls, 2, "extra 3"},
    {ItemKind::ExtraBall, 4, 0, 0, SoundIndex::ExtraBalls, 3, "extra 4"},
    {ItemKind::PowerBall, 1, 0, 0, SoundIndex::PowerBall, 0, "power 1"},
    {ItemKind::PowerBall, 2, 0, 0, SoundIndex::PowerBall, 1, "power 2"},
    {ItemKind::PowerBall, 3, 0, 0, SoundIndex::PowerBall, 2, "power 3"},
    {ItemKind::PowerBall, 4, 0, 0, SoundIndex::PowerBall, 3, "power 4"},
    {ItemKind::PowerBall, 5, 0, 0, SoundIndex::PowerBall, 4, "power 5"},
    {ItemKind::FireBall, 0, 0, 0, SoundIndex::FireBall, 0, "fireball"},
    {ItemKind::BlowUp, 0, 0, 0, SoundIndex::BlowUp, 5, "blow-up"},
    {ItemKind::TemporaryFloorBounce, 0, 0, 0, SoundIndex::FloorBounce, 6, "bounce"},
    {ItemKind::MultiBalls, 0, 0, 0, SoundIndex::Button, 7, "multi"},
    {ItemKind::LaserBeam, 0, 5, ItemOrientationBits::Horizontal, SoundIndex::Button, 8, "laser H"},
    {ItemKind::LaserBeam, 0, 5, ItemOrientationBits::Vertical, SoundIndex::Button, 9, "laser V"},
    {ItemKind::LaserBeam, 0, 5, ItemOrientationBits::Horizontal | ItemOrientationBits::Vertical,
     SoundIndex::Button, 10, "laser +"},
    {ItemKind::ExtraBall, 5, 0, 0, SoundIndex::ExtraBalls, 4, "extra 5"},
};

// Highest item id the board knows (ids 1..MaxItemId, one row each).
inline constexpr int32_t MaxItemId = int32_t(sizeof(ItemRows) / sizeof(ItemRows[0]));

// True for the ids 1..MaxItemId.
constexpr bool IsItemId(int id) {
    return id >= 1 && id <= MaxItemId;
}
// The row of an item id (null outside 1..MaxItemId).
constexpr const ItemRow* ItemById(int id) {
    return IsItemId(id) ? &ItemRows[id - 1] : nullptr;
}
// The trigger box of an item row.
constexpr const ItemBox& ColliderBoxOf(const ItemRow& row) {
    return ItemColliderBoxes[row.colliderBox];
}

namespace ItemTableChecks {
constexpr bool BoxesInRange() {
    for (const ItemRow& r : ItemRows)
        if (r.colliderBox < 0 || r.colliderBox >= ItemColliderBoxCount) return false;
    return true;
}
constexpr bool KindsInRange() {
    for (const ItemRow& r : ItemRows)
        if (int(r.kind) < 0 || int(r.kind) >= ItemKindCount) return false;
    return true;
}
constexpr bool SoundsInRange() {
    for (const ItemRow& r : ItemRows)
        if (r.audioIndex < 0 || r.audioIndex >= SoundIndex::Count) return false;
    return true;
}
static_assert(BoxesInRange(), "every item row names an existing trigger box");
static_assert(KindsInRange(), "every item row names an existing kind");
static_assert(SoundsInRange(), "every item row names an existing sound");
}  // namespace ItemTableChecks

}  // namespace GameCore
