// StageDesigner.h — generates the stages of a set along a difficulty curve.
//
// Contract:
//   - Design(set, n, recent) is stage n (1-based) of the set: the same set, number and recent
//     ideas give the same stage on every machine (its own seeded source, never the clock).
//     `recent` names the layout ideas of the nine stages before it (hand maps included): the
//     stage takes an idea none of them used, so no idea comes back within ten stages.
//   - The curve: the hardest brick of a stage (BaseHits times the layout's load: a sparse layout
//     hits harder, a dense one softer) rises with the stage; the other bricks' hits follow the
//     rows (later rows harder) and StageScale(), the only per-stage fit, within 0.6..1.6, never
//     above the hardest brick. A MultiStream stage drawn with an open idea (lanes a stream
//     climbs through) holds more rows, the idea's ease. A stage the scale could not bring onto
//     the curve holds an extra-ball pickup or more (or fewer) than the rule's, also fitted.
//     Item kinds and shaped bricks come in one at a time (a stage that brings a kind in features
//     it alone); items sit where an empty path from below reaches them; a OneBall stage has at
//     most two full-width rows.
//   - Every stage passes CheckStage() (TmxMap.h).
#pragma once

#include <string>
#include <vector>

#include "GameCore/Stage.h"

namespace StageDesign {

enum class StageSetKind { OneBall, MultiStream };

struct DesignedStage {
    GameCore::Stage stage{1, 12, 7, 0, 0, 0};
    std::string title;  // the layout idea, and a numeral when it came before
    std::string idea;   // the layout idea's name
};

// Number of stages of a set: 100 OneBall, 40 MultiStream.
int SetSize(StageSetKind set);
DesignedStage Design(StageSetKind set, int number, const std::vector<std::string>& recent = {});
// The same stage holding `pickups` extra-ball pickups more than the rule's (fewer when negative,
// never fewer than one): its bricks and hits are the stage's own, only its items differ.
DesignedStage Design(StageSetKind set, int number, const std::vector<std::string>& recent, int pickups);
// Every layout idea the tool can draw, by name.
std::vector<std::string> LayoutIdeas();
// The idea a title names: the title without a trailing numeral (" II", " III"...).
std::string IdeaOfTitle(const std::string& title);

// The hardest brick's hits the curve gives stage n before the stage's scale.
float BaseHits(StageSetKind set, int number);
// The stage's fitted scale of every hit (1 when absent), within MinScale..MaxScale.
inline constexpr float MinScale = 0.6f, MaxScale = 1.6f;
float StageScale(StageSetKind set, int number);
// The stage's fitted pickups beyond the rule's (0 when absent): what Design() gives it.
int ExtraPickups(StageSetKind set, int number);
// A hand map in the set takes the stage's scale on its hits, except the maps the end-to-end
// tests clear with scripted touches (their hits are the script's) and the README pictures'.
bool KeepsItsHits(StageSetKind set, int number);
GameCore::Stage ScaledHandMap(StageSetKind set, int number, const GameCore::Stage& map);

// ---- what the layout figures measure ----
// Items in cells that no path of empty cells (items count as empty) reaches from below the map.
int PocketedItems(const GameCore::Stage& stage);
int ItemCount(const GameCore::Stage& stage);
// Rows whose every cell holds a brick.
int FullWidthRows(const GameCore::Stage& stage);
int HighestHits(const GameCore::Stage& stage);
// Spearman's rank correlation of two equally long series (ties share their mean rank).
double RankCorrelation(const std::vector<double>& a, const std::vector<double>& b);

// Provisional star thresholds for a stage (until the bot's calibration): first, second.
void ProvisionalThresholds(StageSetKind set, const GameCore::Stage& stage, int& score1, int& score2);

}  // namespace StageDesign
