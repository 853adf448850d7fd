// Palette.h — the colours of the art and the colour-vision check of the ten brick colours.
//
// Contract: plain value types and pure functions, no drawing. The ten square-brick colours are
// chosen so that they stay apart for viewers with protanopia, deuteranopia and tritanopia: the
// generator simulates each deficiency with the Machado, Oliveira and Fernandes (2009) matrices at
// severity 1 (applied to linear RGB) and measures every pair of colours with CIEDE2000.
// Do not edit a brick colour without rerunning the generator: it refuses a palette whose closest
// pair under any simulation falls below MinBrickDeltaE.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace Art {

// An sRGB colour with straight (not premultiplied) alpha, channels in 0..1.
struct Rgb {
    double r = 0, g = 0, b = 0, a = 1;
};

// A CIELAB colour (D65 white).
struct Lab {
    double L = 0, a = 0, b = 0;
};

// Builds a colour from 0xRRGGBB.
Rgb Hex(unsigned rgb, double alpha = 1.0);
// Mixes a and b: t = 0 gives a, t = 1 gives b (alpha mixed too).
Rgb Mix(const Rgb& a, const Rgb& b, double t);
// Scales the colour towards black (f < 1) or white (f > 1) in sRGB; alpha unchanged.
Rgb Shade(const Rgb& c, double f);
// Same colour, other alpha.
Rgb WithAlpha(const Rgb& c, double alpha);

// The colour-vision conditions the palette is checked under.
enum class Vision { Normal = 0, Protanopia = 1, Deuteranopia = 2, Tritanopia = 3 };
// All four conditions, in enum order.
inline constexpr std::array<Vision, 4> AllVisions{Vision::Normal, Vision::Protanopia, Vision::Deuteranopia,
                                                  Vision::Tritanopia};
// Human-readable name of a condition ("normal", "protanopia", ...).
const char* VisionName(Vision v);

// The colour as seen under the condition (Machado 2009, severity 1; sRGB in and out, clamped).
Rgb Simulate(const Rgb& c, Vision v);
// sRGB to CIELAB (D65).
Lab ToLab(const Rgb& c);
// CIE76 colour difference (Euclidean distance in CIELAB).
double DeltaE76(const Lab& x, const Lab& y);
// CIEDE2000 colour difference (kL = kC = kH = 1).
double DeltaE2000(const Lab& x, const Lab& y);

// The closest pair of a set of colours under one condition.
struct PairDistance {
    double deltaE2000 = 0;  // smallest CIEDE2000 difference over all pairs
    double deltaE76 = 0;    // smallest CIE76 difference over all pairs
    int first = -1;         // indices of the closest pair by CIEDE2000
    int second = -1;
};
// Smallest pairwise differences of the colours seen under the condition (needs two colours or more).
PairDistance MinPairwiseDistance(const std::vector<Rgb>& colours, Vision v);

// Floor of the CIEDE2000 distance between any two brick colours under any condition.
inline constexpr double MinBrickDeltaE = 14.0;

// The ten square-brick colours, brick values 1 to 10 (index = value - 1).
const std::vector<Rgb>& BrickColours();
// Colours of the three single-colour shaped groups: [0] values 11-14, [1] 15-18, [2] 19-22.
const std::vector<Rgb>& ShapeColours();
// Short names of the ten brick colours, for the contact sheet.
const std::vector<std::string>& BrickColourNames();

// Checks the ten brick colours under every condition; fills report with one line per condition
// and returns false when any closest pair is below MinBrickDeltaE.
bool CheckBrickPalette(std::string& report);

// Shared style colours of the board and the interface.
namespace Style {
inline const Rgb Board = Hex(0x10142e);      // board background, dark indigo
inline const Rgb BoardDeep = Hex(0x0a0c1f);  // darkest shade for panels' shadows
inline const Rgb Navy = Hex(0x1b2150);       // panel fill
inline const Rgb NavyLight = Hex(0x2b3470);  // panel rim, locked buttons
inline const Rgb Cyan = Hex(0x4fe3ff);       // main accent: walls' glow, aim, primary buttons
inline const Rgb Teal = Hex(0x2bd4b0);       // floor rim, floor bounce
inline const Rgb Gold = Hex(0xffc53d);       // stars, rewards, power ball
inline const Rgb Orange = Hex(0xff8a2b);     // fire
inline const Rgb Red = Hex(0xff4d5e);        // danger: end line, warnings, blow-up
inline const Rgb Violet = Hex(0xb06bff);     // multi-balls
inline const Rgb Pink = Hex(0xff5fd2);       // laser
inline const Rgb Green = Hex(0x5ef08a);      // extra balls
inline const Rgb White = Hex(0xffffff);      // white
inline const Rgb Ink = Hex(0x0b0d1c);        // dark outline of numbers
}  // namespace Style

}  // namespace Art
