#include "StageDesigner.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <vector>

#include "platform/Random.h"

using GameCore::Stage;

namespace StageDesign {

namespace {

constexpr int Cols = 12;

struct Intro {
    int stage;
    std::vector<int> ids;
};

// When each item kind first appears (stage item ids; see the item tile set).
const std::vector<Intro>& ItemIntros(StageSetKind set) {
    static const std::vector<Intro> oneBall = {{1, {1, 2}},     {6, {3}},       {7, {5, 6}}, {14, {12}},
                                               {18, {11}},      {22, {14, 15}}, {23, {16}},  {26, {4}},
                                               {28, {7, 8, 9}}, {30, {10}},     {34, {13}},  {42, {17}}};
    static const std::vector<Intro> multi = {{1, {1, 2}},   {3, {3, 5, 6}}, {4, {4, 12}},   {6, {14, 15}},
                                             {8, {11, 13}}, {10, {7, 10}},  {11, {16, 17}}, {13, {8, 9}}};
    return set == StageSetKind::OneBall ? oneBall : multi;
}

// When each family of shaped bricks first appears: spikes, wedges, fans, coloured wedges.
struct ShapeIntros {
    int spikes, wedges, fans, colouredWedges;
};
ShapeIntros Shapes(StageSetKind set) {
    return set == StageSetKind::OneBall ? ShapeIntros{5, 9, 12, 30} : ShapeIntros{2, 5, 4, 9};
}

bool IsExtraBall(int id) {
    return (id >= 1 && id <= 4) || id == 17;
}

// ---- patterns: a cell is a brick when the pattern says so (then thinned by the density) ----

struct Pattern {
    const char* name;
    bool mirrored;  // drawn on the left half and mirrored
    std::function<bool(int r, int c, int h, Engine::Random&)> cell;
};

const std::vector<Pattern>& Patterns() {
    static const std::vector<Pattern> list = {
        {"Bands", true, [](int r, int, int, Engine::Random&) { return r % 3 != 1; }},
        {"Pyramid", true,
         [](int r, int c, int h, Engine::Random&) {
             int level = (h - 1 - r) % 7;  // a pyramid every seven rows, point at the top
             return c >= 5 - (6 - level) && level != 6;
         }},
        {"Diamonds", false,
         [](int r, int c, int, Engine::Random&) {
             int cr = r % 6, cc = c % 6;
             return std::abs(cr - 2) + std::abs(cc - 2) <= 2;
         }},
        {"Pillars", true, [](int r, int c, int, Engine::Random&) { return c % 3 != 2 && r % 5 != 4; }},
        {"Checkers", false, [](int r, int c, int, Engine::Random&) { return (r + c) % 2 == 0; }},
        {"Frames", true,
         [](int r, int c, int, Engine::Random&) {
             int rr = r % 6;
             return rr == 0 || rr == 4 || (rr > 0 && rr < 4 && (c == 1 || c == 4));
         }},
        {"Zigzag", false,
         [](int r, int c, int, Engine::Random&) {
             int phase = r % 8;
             int x = phase < 4 ? phase * 3 : (8 - phase) * 3;
             return std::abs(c - x) <= 1 || std::abs(c - (11 - x)) <= 0;
         }},
        {"Rings", true,
         [](int r, int c, int, Engine::Random&) {
             float dy = float(r % 8) - 3.5f, dx = float(c) - 5.5f;
             float d = std::sqrt(dx * dx * 0.6f + dy * dy);
             return d > 1.6f && d < 3.4f;
         }},
        {"Waves", false,
         [](int r, int c, int, Engine::Random&) {
             int crest = int(std::lround(2.f + 1.6f * std::sin(float(c) * 0.9f)));
             return (r % 5) == crest || (r % 5) == (crest + 1) % 5;
         }},
        {"Clusters", true,
         [](int r, int c, int, Engine::Random& rnd) {
             (void)r;
             (void)c;
             return rnd.Value() < 0.62f;
         }},
        {"Stairs", true, [](int r, int c, int, Engine::Random&) { return (c + r) % 6 < 2 || r % 6 == 5; }},
        {"Gates", true,
         [](int r, int c, int, Engine::Random&) {
             int rr = r % 4;
             return rr < 2 ? c != 5 : (c == 0 || c == 3);
         }},
    };
    return list;
}

const char* Numeral(int i) {
    static const char* n[] = {"",     " II",   " III", " IV", " V",  " VI",
                              " VII", " VIII", " IX",  " X",  " XI", " XII"};
    return n[std::clamp(i, 0, 11)];
}

int MirrorShape(int v) {
    if (v == 13) return 14;
    if (v == 14) return 13;
    if (v >= 15 && v <= 18) return std::array{18, 17, 16, 15}[size_t(v - 15)];
    if (v >= 19) {
        int k = (v - 19) % 4;
        int base = v - k;
        return base + std::array{2, 3, 0, 1}[size_t(k)];
    }
    return v;
}

// Stages whose turn of the pattern order played too hard for the bot at any hit count take
// another pattern (an index into Patterns()): a wall of full rows leaves one ball no way up.
int PatternOf(StageSetKind set, int number) {
    static const std::map<int, int> oneBall = {{21, 5}, {65, 2}, {89, 2}};
    const int turn = (number * 5 + (set == StageSetKind::OneBall ? 0 : 3)) % int(Patterns().size());
    if (set != StageSetKind::OneBall) return turn;
    auto it = oneBall.find(number);
    return it == oneBall.end() ? turn : it->second;
}

// Hits scale of single stages, found by the bot's calibration: a stage whose pattern plays
// harder than its place on the curve gets softer bricks, an easy one harder ones (1 when absent).
float HitScale(StageSetKind set, int number) {
    // BEGIN HIT SCALES
    static const std::map<int, float> oneBall = {
        {9, 0.51f},  {17, 0.60f}, {21, 0.60f}, {23, 0.64f}, {25, 0.64f}, {29, 0.80f}, {30, 2.50f},
        {31, 1.44f}, {32, 0.51f}, {34, 1.73f}, {35, 0.64f}, {39, 2.07f}, {41, 0.80f}, {42, 2.50f},
        {43, 1.20f}, {44, 0.61f}, {45, 1.44f}, {47, 2.49f}, {49, 0.80f}, {51, 1.73f}, {52, 2.50f},
        {53, 0.80f}, {54, 2.50f}, {56, 1.44f}, {57, 0.96f}, {58, 1.11f}, {59, 2.07f}, {60, 0.36f},
        {62, 1.06f}, {63, 0.96f}, {64, 2.49f}, {65, 0.60f}, {66, 2.50f}, {67, 1.73f}, {68, 0.80f},
        {69, 2.50f}, {71, 2.50f}, {72, 0.27f}, {74, 1.73f}, {75, 2.50f}, {76, 1.20f}, {77, 0.18f},
        {78, 2.50f}, {79, 0.96f}, {80, 0.80f}, {81, 1.33f}, {82, 1.73f}, {84, 0.45f}, {85, 0.38f},
        {86, 1.44f}, {87, 1.99f}, {88, 0.70f}, {89, 0.60f}, {90, 4.00f}, {91, 0.80f}, {94, 1.73f},
        {95, 1.15f}, {96, 0.38f}, {98, 0.72f}, {99, 2.50f}, {100, 0.60f}};
    static const std::map<int, float> multi = {
        {13, 2.49f}, {16, 1.44f}, {17, 2.39f}, {18, 2.07f}, {20, 2.50f}, {21, 1.11f},
        {22, 2.07f}, {23, 1.38f}, {25, 1.73f}, {26, 0.92f}, {27, 2.49f}, {28, 1.20f},
        {29, 1.20f}, {30, 0.80f}, {31, 1.38f}, {32, 1.73f}, {33, 0.88f}, {34, 1.20f},
        {35, 1.73f}, {36, 1.20f}, {37, 1.38f}, {38, 0.60f}, {39, 1.99f}, {40, 0.64f}};
    // END HIT SCALES
    const auto& table = set == StageSetKind::OneBall ? oneBall : multi;
    auto it = table.find(number);
    return it == table.end() ? 1.f : it->second;
}

}  // namespace

int SetSize(StageSetKind set) {
    return set == StageSetKind::OneBall ? 100 : 40;
}

DesignedStage Design(StageSetKind set, int number) {
    const bool one = set == StageSetKind::OneBall;
    const int total = SetSize(set);
    const float t = float(number - 1) / float(total - 1);
    Engine::Random rnd(uint64_t(number) * 7919u + (one ? 11u : 4099u));

    const int height = one ? 8 + int(std::lround(t * 14.f)) + rnd.Range(0, 2)
                           : 8 + int(std::lround(t * 12.f)) + rnd.Range(0, 2);
    // Tuned by the bot's calibration (docs/stages/calibration.md): a brick the balls of a stage
    // cannot break in the turns the board gives is no challenge, only a loss.
    const float density = one ? 0.60f + 0.22f * t : 0.64f + 0.22f * t;
    const float hi =
        (one ? 2.f + 0.12f * float(number - 1) : 10.f + 1.0f * float(number - 1)) * HitScale(set, number);
    const float lo = std::max(1.f, hi * (one ? 0.35f : 0.4f));

    // Patterns turn in a fixed order shifted per set, so that neighbours always differ.
    const auto& patterns = Patterns();
    const size_t pi = size_t(PatternOf(set, number));
    const Pattern& pattern = patterns[pi];
    DesignedStage out;
    out.title = std::string(pattern.name) + Numeral(int((number - 1) / int(patterns.size())));
    Stage s(number, Cols, height, 0, 0, 0);

    // Bricks from the pattern, thinned by the density (with the mirror, thinned symmetrically).
    for (int r = 0; r < height; ++r) {
        const int half = pattern.mirrored ? Cols / 2 : Cols;
        for (int c = 0; c < half; ++c) {
            if (!pattern.cell(r, c, height, rnd) || rnd.Value() > density) continue;
            s.brick(r, c) = 1;
            if (pattern.mirrored) s.brick(r, Cols - 1 - c) = 1;
        }
    }
    // A row that a stage opens with is never bare: the first seven rows on the board hold bricks.
    int startBricks = 0;
    for (int r = height - 7; r < height; ++r)
        for (int c = 0; c < Cols; ++c) startBricks += s.brick(r, c) ? 1 : 0;
    if (startBricks < 6)
        for (int c = 2; c < 10; ++c) s.brick(height - 3, c) = 1;

    // Colours: one per band of rows, turning along the stage.
    const int colourShift = rnd.Range(0, 10);
    const int band = 2 + rnd.Range(0, 2);
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < Cols; ++c)
            if (s.brick(r, c)) s.brick(r, c) = 1 + (r / band + colourShift) % 10;

    // Shaped bricks on edges (an open side), oriented to face the open side.
    const ShapeIntros shapes = Shapes(set);
    std::vector<int> families;
    if (number >= shapes.spikes) families.push_back(0);
    if (number >= shapes.wedges) families.push_back(1);
    if (number >= shapes.fans) families.push_back(2);
    if (number >= shapes.colouredWedges) families.push_back(3);
    auto open = [&](int r, int c) {
        return r < 0 || r >= height || c < 0 || c >= Cols || s.brick(r, c) == 0;
    };
    if (!families.empty()) {
        // A family just brought in is the stage's only one.
        int newest = -1;
        const int intro[] = {shapes.spikes, shapes.wedges, shapes.fans, shapes.colouredWedges};
        for (int f = 0; f < 4; ++f)
            if (intro[f] == number) newest = f;
        const float share = newest >= 0 ? 0.35f : 0.10f + 0.20f * t;
        const int half = Cols / 2;
        std::vector<std::array<int, 3>> shaped;  // row, column, value
        for (int r = 0; r < height; ++r) {
            for (int c = 0; c < half; ++c) {
                if (!s.brick(r, c) || rnd.Value() > share) continue;
                bool below = open(r + 1, c), above = open(r - 1, c), left = open(r, c - 1),
                     right = open(r, c + 1);
                if (!(below || above || left || right)) continue;
                int fam = newest >= 0 ? newest : families[size_t(rnd.Range(0, int(families.size())))];
                int v = 0;
                if (fam == 0) {
                    v = below ? 11 : above ? 12 : left ? 13 : 14;
                } else {
                    // Corner of the right angle: 0 top-right, 1 bottom-right, 2 top-left, 3 bottom-left.
                    int k = below ? (left ? 0 : 2) : (left ? 1 : 3);
                    if (fam == 1) v = 19 + k;
                    if (fam == 2) v = std::array{15, 17, 18, 16}[size_t(k)];
                    if (fam == 3) v = 23 + 4 * ((s.brick(r, c) - 1) % 10) + k;
                }
                shaped.push_back({r, c, v});
            }
        }
        for (auto [r, c, v] : shaped) {
            s.brick(r, c) = v;
            // The mirrored cell (when there is a brick) takes the mirrored shape.
            if (s.brick(r, Cols - 1 - c)) s.brick(r, Cols - 1 - c) = MirrorShape(v);
        }
    }

    // Hits: rows that enter later (higher in the map) are harder; a little noise per cell, equal
    // across the mirror so the stage reads symmetric.
    for (int r = 0; r < height; ++r) {
        const float f = height > 1 ? 1.f - float(r) / float(height - 1) : 0.f;
        for (int c = 0; c < Cols; ++c) {
            if (!s.brick(r, c)) continue;
            int m = Cols - 1 - c;
            if (m < c && s.brick(r, m)) {
                s.hit(r, c) = s.hit(r, m);
                continue;
            }
            float h = (lo + (hi - lo) * (0.25f + 0.75f * f)) * rnd.Range(0.8f, 1.2f);
            s.hit(r, c) = std::clamp(int(std::lround(h)), 1, 999);
        }
    }

    // Items: the unlocked kinds (a kind just brought in is the stage's only non-extra-ball kind).
    std::vector<int> unlocked, fresh;
    for (const Intro& in : ItemIntros(set)) {
        if (in.stage > number) continue;
        for (int id : in.ids) (in.stage == number ? fresh : unlocked).push_back(id);
    }
    std::vector<int> extra, power;
    for (int id : unlocked) (IsExtraBall(id) ? extra : power).push_back(id);
    for (int id : fresh) (IsExtraBall(id) ? extra : power).push_back(id);
    const int extraCount = one ? 1 + height / 3 : 1 + height / 6;
    const int powerCount = power.empty() ? 0 : (one ? 1 + int(t * 5.f) : 2 + int(t * 5.f));
    std::vector<std::pair<int, int>> free;  // empty cells next to a brick
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < Cols; ++c)
            if (!s.brick(r, c) && (!open(r + 1, c) || !open(r - 1, c) || !open(r, c - 1) || !open(r, c + 1)))
                free.emplace_back(r, c);
    auto place = [&](int id) {
        if (free.empty()) return;
        size_t k = size_t(rnd.Range(0, int(free.size())));
        auto [r, c] = free[k];
        free.erase(free.begin() + long(k));
        s.item(r, c) = id;
    };
    for (int i = 0; i < extraCount && !extra.empty(); ++i) {
        // Bigger bundles get likelier along the set.
        int pick =
            std::min(int(extra.size()) - 1, int(rnd.Range(0.f, float(extra.size()) * (0.5f + 0.5f * t))));
        place(extra[size_t(std::clamp(pick, 0, int(extra.size()) - 1))]);
    }
    const bool onlyFresh =
        !fresh.empty() && std::any_of(fresh.begin(), fresh.end(), [](int id) { return !IsExtraBall(id); });
    for (int i = 0; i < powerCount; ++i) {
        std::vector<int> from;
        if (onlyFresh) {
            for (int id : fresh)
                if (!IsExtraBall(id)) from.push_back(id);
        } else {
            from = power;
        }
        place(from[size_t(rnd.Range(0, int(from.size())))]);
    }
    out.stage = s;
    return out;
}

void ProvisionalThresholds(StageSetKind set, const Stage& stage, int& score1, int& score2) {
    int bricks = 0;
    for (int r = 0; r < stage.height; ++r)
        for (int c = 0; c < stage.width; ++c) bricks += stage.brick(r, c) ? 1 : 0;
    // Points grow with the bricks broken in one turn (10 × k for the k-th), so streams score more.
    const int perBrick = set == StageSetKind::OneBall ? 15 : 40;
    score1 = std::max(100, (bricks * perBrick + 5) / 10 * 10);
    score2 = std::max(50, (score1 * 3 / 4 + 5) / 10 * 10);
}

}  // namespace StageDesign
