// Clips: the one table of every clip the game ships — the game's name for it, its file under the
// resource folder's audio/, what the game plays it for, its loudness class and its recipe — and
// the finishing and checking that turn a recipe's raw render into a shippable clip. The table is
// built once and read-only. The order of the "Audio/" entries is the game's sound index order (the
// loader sorts the folder by name, so each file name starts with its two-digit index); never insert
// a clip in the middle. The game reads the table through GameCore/SoundIndex.h, which the build
// writes from it (SoundIndexHeader), so a new sound is a row here and the line that plays it.
#pragma once

#include <string>
#include <vector>

#include "Analysis.h"
#include "Synth.h"

namespace SoundGen {

// Loudness class of a clip, which fixes its loudness target.
enum class ClipKind {
    Effect,    // gameplay sounds: items, blow-up, laser...
    Jingle,    // longer musical phrases: results, win
    Ui,        // button and menu clicks
    Frequent,  // the brick impact, heard dozens of times a second
};

// One clip of the table.
struct ClipEntry {
    std::string name;    // the game's name of an indexed clip (GameCore::SoundIndex::<name>); "" for Sfx/
    std::string file;    // path under audio/, e.g. "Audio/00_button.wav"
    std::string use;     // when the game plays it
    ClipKind kind;       // loudness class
    double maxSeconds;   // longest the clip may be
    Buffer (*render)();  // the raw recipe, before finishing
};

// Ceiling for any sample, dBFS.
inline constexpr double kPeakCeilingDb = -1.0;
// Largest magnitude the first and last sample may have (about -60 dBFS): more would click.
inline constexpr double kEdgeLimit = 0.001;
// How far a finished clip's loudness may sit from its target, dB.
inline constexpr double kLoudnessToleranceDb = 0.5;

// Loudness target of a class, dB (K-weighted gated RMS).
double LoudnessTarget(ClipKind kind);

// Every clip, "Audio/" entries in index order first, then "Sfx/".
const std::vector<ClipEntry>& AllClips();

// The text of GameCore/SoundIndex.h: one constant per "Audio/" clip, in table order, and Count.
std::string SoundIndexHeader();

// What is wrong with the table itself (empty when it is sound): a file twice, an "Audio/" clip
// without a name or with a prefix that is not its index, a name twice, a named "Sfx/" clip.
std::vector<std::string> TableProblems(const std::vector<ClipEntry>& clips = AllClips());

// Renders a clip and finishes it: DC removal, edge fades to exact zero, loudness normalisation.
Buffer RenderFinished(const ClipEntry& clip);

// What is wrong with a finished clip whose levels are `levels` (empty when it may ship).
std::vector<std::string> Problems(const ClipEntry& clip, const Levels& levels);

}  // namespace SoundGen
