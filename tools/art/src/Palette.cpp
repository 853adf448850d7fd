// Palette.cpp — colour arithmetic, colour-vision simulation and the brick palette.
#include "Palette.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Art {

namespace {

constexpr double Pi = 3.14159265358979323846;

// Undoes the sRGB transfer curve, since the simulation matrices and the XYZ conversion both need
// linear light.
double ToLinear(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
double ToGamma(double c) {
    // A simulated colour can leave the displayable range because the matrices have negative
    // entries, so it is clipped before encoding.
    c = std::clamp(c, 0.0, 1.0);
    return c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055;
}

using Matrix = std::array<std::array<double, 3>, 3>;

// Machado, Oliveira, Fernandes 2009, "A physiologically-based model for simulation of color vision
// deficiency", severity 1.0, for linear RGB.
constexpr Matrix Protan{
    {{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}};
constexpr Matrix Deutan{
    {{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}};
constexpr Matrix Tritan{
    {{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}};

// The straight segment near zero replaces the cube root where its slope would grow without bound;
// the two meet with the same value and slope.
double LabF(double t) {
    constexpr double d = 6.0 / 29.0;
    return t > d * d * d ? std::cbrt(t) : t / (3 * d * d) + 4.0 / 29.0;
}

}  // namespace

// Bits above the lowest 24 are ignored. 0xff8a2b gives r = 1, g = 138 / 255 and b = 43 / 255.
Rgb Hex(unsigned rgb, double alpha) {
    return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0, alpha};
}

// t is not clamped, so values outside 0..1 extrapolate and can leave the channel range.
Rgb Mix(const Rgb& a, const Rgb& b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Rgb Shade(const Rgb& c, double f) {
    if (f <= 1.0) return {c.r * f, c.g * f, c.b * f, c.a};
    // The part of f above 1 is the share of the way to white: f = 1.45 takes a channel of 0.2 to
    // 0.2 + 0.8 * 0.45 = 0.56. From f = 2 on the result is plain white.
    double t = std::min(f - 1.0, 1.0);
    return {c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t, c.a};
}

Rgb WithAlpha(const Rgb& c, double alpha) {
    return {c.r, c.g, c.b, alpha};
}

const char* VisionName(Vision v) {
    switch (v) {
        case Vision::Normal:
            return "normal";
        case Vision::Protanopia:
            return "protanopia";
        case Vision::Deuteranopia:
            return "deuteranopia";
        case Vision::Tritanopia:
            return "tritanopia";
    }
    // Reached only by a value outside the enum, such as one made by a cast.
    return "?";
}

Rgb Simulate(const Rgb& c, Vision v) {
    // Returning early keeps the colour exact, without a round trip through the transfer curve or
    // clipping.
    if (v == Vision::Normal) return c;
    const Matrix& m = v == Vision::Protanopia ? Protan : v == Vision::Deuteranopia ? Deutan : Tritan;
    double lin[3] = {ToLinear(c.r), ToLinear(c.g), ToLinear(c.b)};
    double out[3];
    // Each matrix row sums to about 1, so greys keep their colour under every condition.
    for (int i = 0; i < 3; ++i) out[i] = m[i][0] * lin[0] + m[i][1] * lin[1] + m[i][2] * lin[2];
    return {ToGamma(out[0]), ToGamma(out[1]), ToGamma(out[2]), c.a};
}

Lab ToLab(const Rgb& c) {
    double r = ToLinear(c.r), g = ToLinear(c.g), b = ToLinear(c.b);
    double x = 0.4124564 * r + 0.3575761 * g + 0.1804375 * b;
    double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
    double z = 0.0193339 * r + 0.1191920 * g + 0.9503041 * b;
    // Dividing by the D65 white point makes sRGB white come out as L = 100 with a and b close to
    // 0.
    double fx = LabF(x / 0.95047), fy = LabF(y / 1.0), fz = LabF(z / 1.08883);
    return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

double DeltaE76(const Lab& x, const Lab& y) {
    return std::sqrt((x.L - y.L) * (x.L - y.L) + (x.a - y.a) * (x.a - y.a) + (x.b - y.b) * (x.b - y.b));
}

double DeltaE2000(const Lab& x, const Lab& y) {
    // Sharma, Wu, Dalal (2005), "The CIEDE2000 color-difference formula: implementation notes".
    auto deg = [](double r) { return r * 180.0 / Pi; };
    auto rad = [](double d) { return d * Pi / 180.0; };
    double c1 = std::hypot(x.a, x.b), c2 = std::hypot(y.a, y.b);
    double cm = (c1 + c2) / 2;
    double cm7 = std::pow(cm, 7);
    // Stretches the a axis for weakly coloured pairs: g approaches 0.5 as the mean chroma goes to
    // zero and vanishes for vivid colours.
    double g = 0.5 * (1 - std::sqrt(cm7 / (cm7 + std::pow(25.0, 7))));
    double a1 = (1 + g) * x.a, a2 = (1 + g) * y.a;
    double cp1 = std::hypot(a1, x.b), cp2 = std::hypot(a2, y.b);
    auto hue = [&](double b, double a) {
        // A neutral colour has no hue; 0 is used so that the mean hue below can simply add it.
        if (a == 0 && b == 0) return 0.0;
        double h = deg(std::atan2(b, a));
        return h < 0 ? h + 360 : h;
    };
    double h1 = hue(x.b, a1), h2 = hue(y.b, a2);
    double dL = y.L - x.L, dC = cp2 - cp1;
    double dh = 0;
    if (cp1 * cp2 != 0) {
        // Takes the short way round the hue circle: from 350 to 10 degrees the raw difference is
        // -340, which becomes +20.
        dh = h2 - h1;
        if (dh > 180)
            dh -= 360;
        else if (dh < -180)
            dh += 360;
    }
    double dH = 2 * std::sqrt(cp1 * cp2) * std::sin(rad(dh / 2));
    double lm = (x.L + y.L) / 2, cpm = (cp1 + cp2) / 2;
    // If either colour is neutral the sum stands as the mean, which is then just the hue of the
    // other colour.
    double hm = h1 + h2;
    if (cp1 * cp2 != 0) {
        // A plain average is wrong across the 0 / 360 seam: 350 and 10 would average to 180,
        // whereas the last branch gives (360 - 360) / 2 = 0.
        if (std::fabs(h1 - h2) <= 180)
            hm = (h1 + h2) / 2;
        else if (h1 + h2 < 360)
            hm = (h1 + h2 + 360) / 2;
        else
            hm = (h1 + h2 - 360) / 2;
    }
    double t = 1 - 0.17 * std::cos(rad(hm - 30)) + 0.24 * std::cos(rad(2 * hm)) +
               0.32 * std::cos(rad(3 * hm + 6)) - 0.20 * std::cos(rad(4 * hm - 63));
    // A bell curve centred on hue 275, so the rotation term built from it matters only for blues.
    double dTheta = 30 * std::exp(-((hm - 275) / 25) * ((hm - 275) / 25));
    double cpm7 = std::pow(cpm, 7);
    double rc = 2 * std::sqrt(cpm7 / (cpm7 + std::pow(25.0, 7)));
    double sl = 1 + 0.015 * (lm - 50) * (lm - 50) / std::sqrt(20 + (lm - 50) * (lm - 50));
    double sc = 1 + 0.045 * cpm;
    double sh = 1 + 0.015 * cpm * t;
    double rt = -std::sin(rad(2 * dTheta)) * rc;
    double tl = dL / sl, tc = dC / sc, th = dH / sh;
    // The last term couples chroma and hue differences and may be negative, which is why signed dC
    // and dH are kept until here.
    return std::sqrt(tl * tl + tc * tc + th * th + rt * tc * th);
}

PairDistance MinPairwiseDistance(const std::vector<Rgb>& colours, Vision v) {
    std::vector<Lab> labs;
    labs.reserve(colours.size());
    for (const Rgb& c : colours) labs.push_back(ToLab(Simulate(c, v)));
    // With fewer than two colours the loops compare nothing, and these huge distances and -1
    // indices are returned as they are.
    PairDistance best{1e9, 1e9, -1, -1};
    for (size_t i = 0; i < labs.size(); ++i) {
        for (size_t j = i + 1; j < labs.size(); ++j) {
            double d00 = DeltaE2000(labs[i], labs[j]);
            // The strict comparison keeps the earliest pair on a tie.
            if (d00 < best.deltaE2000) {
                best.deltaE2000 = d00;
                best.first = static_cast<int>(i);
                best.second = static_cast<int>(j);
            }
            // Tracked independently of the indices, so the smallest CIE76 value may come from a
            // different pair than first and second.
            best.deltaE76 = std::min(best.deltaE76, DeltaE76(labs[i], labs[j]));
        }
    }
    return best;
}

const std::vector<Rgb>& BrickColours() {
    // Lightness takes three levels (about 34, 54 and 74 L*) and hue runs round the wheel, so that
    // colours that a deficiency folds onto one hue line still differ in lightness. Found by a
    // search that maximised the smallest CIEDE2000 pair over the four conditions, then nudged
    // towards livelier pinks and purples.
    static const std::vector<Rgb> colours{
        Hex(0x796efd),  // 1 periwinkle
        Hex(0x39cba6),  // 2 mint
        Hex(0x1e9266),  // 3 green
        Hex(0xecaa07),  // 4 amber
        Hex(0xe92001),  // 5 vermilion
        Hex(0xa01028),  // 6 crimson
        Hex(0xd0589c),  // 7 pink
        Hex(0x7c2f78),  // 8 plum
        Hex(0x5206ed),  // 9 indigo
        Hex(0xb9acf6),  // 10 lavender
    };
    return colours;
}

// These colours take no part in CheckBrickPalette, which measures only the ten from BrickColours.
const std::vector<Rgb>& ShapeColours() {
    static const std::vector<Rgb> colours{
        Hex(0x2aa4e8),  // values 11-14: sky
        Hex(0x8fc21a),  // values 15-18: lime
        Hex(0xf2665a),  // values 19-22: coral
    };
    return colours;
}

// The order must match BrickColours, as the two lists are tied together only by index.
const std::vector<std::string>& BrickColourNames() {
    static const std::vector<std::string> names{"periwinkle", "mint", "green", "amber",  "vermilion",
                                                "crimson",    "pink", "plum",  "indigo", "lavender"};
    return names;
}

bool CheckBrickPalette(std::string& report) {
    bool ok = true;
    report.clear();
    // The loop goes on after a failure, so the report covers all the conditions.
    for (Vision v : AllVisions) {
        PairDistance d = MinPairwiseDistance(BrickColours(), v);
        char line[200];
        // Adding 1 turns the indices into brick values. Distances are rounded to one decimal, so
        // 13.96 prints as 14.0 yet still carries the floor mark.
        std::snprintf(line, sizeof line, "%-13s min dE2000 %5.1f (colours %d and %d), min dE76 %5.1f%s\n",
                      VisionName(v), d.deltaE2000, d.first + 1, d.second + 1, d.deltaE76,
                      d.deltaE2000 < MinBrickDeltaE ? "  << below the floor" : "");
        report += line;
        // A distance of exactly MinBrickDeltaE passes.
        if (d.deltaE2000 < MinBrickDeltaE) ok = false;
    }
    return ok;
}

}  // namespace Art
