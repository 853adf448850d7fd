#include "StageDesigner.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <numeric>
#include <string>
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

// ---- layout ideas: a cell is a brick when the idea says so (then thinned by the density) ----

// How much a layout shuts in: open ideas leave lanes everywhere and may open a set; medium ones
// come after the first stages, closed ones (walls, grids, masses) in the second quarter.
enum class Weight { Open, Medium, Closed };

struct Idea {
    const char* name;
    bool mirrored;  // drawn on the left half and mirrored
    Weight weight;
    // r: row from the top of the map, b: row from its bottom (the first to enter), c: column.
    std::function<bool(int r, int b, int c, Engine::Random&)> cell;
};

int Abs(int v) {
    return v < 0 ? -v : v;
}

const std::vector<Idea>& Ideas() {
    using W = Weight;
    using R = Engine::Random;
    static const std::vector<Idea> list = {
        {"Bands", true, W::Open, [](int r, int, int, R&) { return r % 3 != 1; }},
        {"Pyramids", true, W::Open,
         [](int, int b, int c, R&) {
             const int level = b % 7;  // a pyramid every seven rows, point at the top
             return level != 6 && c >= level;
         }},
        {"Lozenges", false, W::Open,
         [](int r, int, int c, R&) { return Abs(r % 6 - 2) + Abs(c % 6 - 2) <= 2; }},
        {"Pillars", true, W::Open, [](int r, int, int c, R&) { return c % 3 != 2 && r % 5 != 4; }},
        {"Chequers", false, W::Open, [](int r, int, int c, R&) { return (r + c) % 2 == 0; }},
        {"Frames", true, W::Medium,
         [](int r, int, int c, R&) {
             const int k = r % 6;
             return k == 0 || k == 4 || (k > 0 && k < 4 && (c == 1 || c == 4));
         }},
        {"Lightning", false, W::Medium,
         [](int r, int, int c, R&) {
             const int phase = r % 8;
             const int x = phase < 4 ? phase * 3 : (8 - phase) * 3;
             return Abs(c - x) <= 1 || c == 11 - x;
         }},
        {"Rings", true, W::Medium,
         [](int r, int, int c, R&) {
             const float dy = float(r % 8) - 3.5f, dx = float(c) - 5.5f;
             const float d = std::sqrt(dx * dx * 0.6f + dy * dy);
             return d > 1.6f && d < 3.4f;
         }},
        {"Waves", false, W::Open,
         [](int r, int, int c, R&) {
             const int crest = int(std::lround(2.f + 1.6f * std::sin(float(c) * 0.9f)));
             return r % 5 == crest || r % 5 == (crest + 1) % 5;
         }},
        {"Scatter", true, W::Open, [](int, int, int, R& rnd) { return rnd.Value() < 0.62f; }},
        {"Stairs", true, W::Medium, [](int r, int, int c, R&) { return (c + r) % 6 < 2 || r % 6 == 5; }},
        {"Gates", true, W::Closed,
         [](int r, int, int c, R&) {
             const int k = r % 4;
             return k < 2 ? c != 5 : (c == 0 || c == 3);
         }},
        {"Arches", true, W::Open,
         [](int, int b, int c, R&) {
             const float dx = float(c) - 2.5f, dy = float(b % 6);
             return std::abs(std::sqrt(dx * dx + dy * dy) - 2.6f) < 0.75f;
         }},
        {"Chevrons", false, W::Open,
         [](int, int b, int c, R&) { return (b + Abs(2 * c - 11) / 2) % 4 == 0; }},
        {"Twin Columns", true, W::Open,
         [](int r, int, int c, R&) { return (c % 4 == 1 || c % 4 == 2) && r % 6 != 5; }},
        {"Lattice", true, W::Closed, [](int r, int, int c, R&) { return r % 3 == 0 || c % 4 == 0; }},
        {"Hourglass", true, W::Medium, [](int r, int, int c, R&) { return 5 - c <= 1 + Abs(r % 7 - 3); }},
        {"Crosses", false, W::Medium,
         [](int r, int, int c, R&) {
             const int y = r % 5, x = c % 5;
             return (y == 2 && Abs(x - 2) <= 1) || (x == 2 && Abs(y - 2) <= 1);
         }},
        {"Ladders", true, W::Medium,
         [](int r, int, int c, R&) { return c == 2 || c == 3 || (r % 3 == 0 && c >= 2 && c <= 5); }},
        {"Islands", false, W::Open,
         [](int r, int, int c, R&) { return r % 4 < 2 && (c + 2 * ((r / 4) % 2)) % 4 < 2; }},
        {"Funnel", true, W::Medium, [](int, int b, int c, R&) { return 5 - c >= 1 + (b % 8) / 2; }},
        {"Ramps", false, W::Medium, [](int, int b, int c, R&) { return (c + b) % 8 < 3; }},
        {"Cells", false, W::Closed,
         [](int r, int, int c, R&) {
             const int k = r % 4;
             if (k == 0) return c % 4 != 0;
             if (k == 2) return (c + 2) % 4 != 0;
             return c % 2 == 0;
         }},
        {"Comb", true, W::Medium,
         [](int, int b, int c, R&) {
             const int k = b % 5;
             return k == 4 ? c >= 1 : (k > 0 && c % 3 == 1);
         }},
        {"Dots", false, W::Open, [](int r, int, int c, R&) { return r % 2 == 0 && c % 2 == r / 2 % 2; }},
        {"Towers", true, W::Medium, [](int, int b, int c, R&) { return b % 8 < 2 + (c * 5) % 6; }},
        {"Arrows", true, W::Open,
         [](int, int b, int c, R&) {
             const int k = b % 6;
             return k < 5 && 2 * Abs(2 * c - 5) <= 2 * (4 - k) + 1;
         }},
        {"Braid", false, W::Medium,
         [](int r, int, int c, R&) {
             const float s = 4.5f * std::sin(float(r) * 0.7f);
             return std::abs(float(c) - 5.5f - s) <= 1.f || std::abs(float(c) - 5.5f + s) <= 1.f;
         }},
        {"Terraces", false, W::Medium, [](int r, int, int c, R&) { return (c / 3 + r / 3) % 2 == 0; }},
        {"Windows", false, W::Closed,
         [](int r, int, int c, R&) {
             const int k = r % 4, m = c % 4;
             return k < 3 && m < 3 && !(k == 1 && m == 1);
         }},
        {"Keep", true, W::Closed,
         [](int r, int, int c, R&) {
             const float dx = std::abs(float(c) - 5.5f) * 0.8f, dy = std::abs(float(r % 8) - 3.5f);
             const float m = std::max(dx, dy);
             return m <= 1.3f || (m >= 2.6f && m <= 3.4f);
         }},
        {"Eyes", true, W::Medium,
         [](int r, int, int c, R&) {
             const float dx = float(c) - 2.5f, dy = float(r % 6) - 2.5f;
             const float d = std::sqrt(dx * dx + dy * dy);
             return d > 1.2f && d < 2.6f;
         }},
        {"Rain", false, W::Open, [](int r, int, int c, R&) { return c % 2 == 0 && (r + c * 3) % 5 < 3; }},
        {"Shelves", false, W::Open,
         [](int r, int, int c, R&) {
             const int k = r % 4;
             return (k == 0 && c % 6 < 4) || (k == 2 && (c + 3) % 6 < 4);
         }},
        {"Tunnels", true, W::Closed, [](int r, int, int c, R&) { return c != 2 && r % 5 != 2; }},
    };
    return list;
}

// An open idea's ease in MultiStream: a stream of thirty balls finds its lanes, climbs above the
// bricks and rattles there, so such a layout at a stage's hits was won by nearly everyone (the
// human policy won MultiStream Rain, Dots, Crosses, Braid and Keep 97-100 % of the time, some
// with every brick at the stage's number). The stage holds that many times the rows and the
// density instead: more bricks to break with the same balls, the numbers unchanged (rows alone
// left Rain and Dots won every time). 1 for the others and in OneBall, where a single ball gets
// no such help.
float StreamRows(const std::string& idea) {
    static const std::map<std::string, float> ease = {{"Rain", 2.0f},      {"Dots", 2.3f},
                                                      {"Crosses", 1.5f},   {"Braid", 1.25f},
                                                      {"Lightning", 1.3f}, {"Keep", 1.15f}};
    auto it = ease.find(idea);
    return it == ease.end() ? 1.f : it->second;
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

// Cells an empty path from below the map reaches (4-neighbours; items do not block).
std::vector<char> Reachable(const Stage& s) {
    std::vector<char> seen(size_t(s.height * s.width), 0);
    std::vector<std::pair<int, int>> todo;
    for (int c = 0; c < s.width; ++c)
        if (!s.brick(s.height - 1, c)) todo.emplace_back(s.height - 1, c);
    for (auto [r, c] : todo) seen[size_t(r * s.width + c)] = 1;
    while (!todo.empty()) {
        auto [r, c] = todo.back();
        todo.pop_back();
        const int next[4][2] = {{r + 1, c}, {r - 1, c}, {r, c + 1}, {r, c - 1}};
        for (const auto& n : next) {
            if (n[0] < 0 || n[0] >= s.height || n[1] < 0 || n[1] >= s.width) continue;
            char& v = seen[size_t(n[0] * s.width + n[1])];
            if (v || s.brick(n[0], n[1])) continue;
            v = 1;
            todo.emplace_back(n[0], n[1]);
        }
    }
    return seen;
}

// The fitted scales: a stage that played off the curve with the human policy gets softer or
// harder bricks, never by more than MinScale..MaxScale (1 when absent). Rewritten by
// scripts/calibrate.sh (FIT=1).
const std::map<int, float>& Scales(StageSetKind set) {
    // BEGIN STAGE SCALES
    static const std::map<int, float> oneBall = {
        {2, 0.60f},  {3, 0.70f},  {4, 0.71f},  {5, 0.77f},  {6, 1.12f},  {7, 0.79f},  {8, 1.60f},
        {9, 1.29f},  {11, 1.02f}, {12, 1.60f}, {13, 0.64f}, {14, 1.60f}, {15, 1.06f}, {16, 0.63f},
        {17, 0.65f}, {18, 1.21f}, {19, 1.11f}, {20, 1.07f}, {21, 0.84f}, {22, 0.87f}, {23, 0.94f},
        {24, 1.24f}, {25, 0.60f}, {26, 1.17f}, {27, 0.76f}, {28, 1.40f}, {29, 1.07f}, {30, 1.51f},
        {31, 1.43f}, {32, 0.94f}, {33, 0.89f}, {34, 0.84f}, {35, 0.87f}, {36, 1.60f}, {37, 0.61f},
        {38, 0.84f}, {39, 0.67f}, {40, 0.80f}, {41, 0.70f}, {42, 1.03f}, {43, 0.69f}, {44, 1.59f},
        {45, 0.60f}, {46, 1.10f}, {47, 1.21f}, {49, 1.35f}, {50, 1.60f}, {51, 0.77f}, {52, 1.36f},
        {53, 0.97f}, {54, 1.60f}, {55, 0.81f}, {56, 1.18f}, {57, 0.60f}, {58, 0.88f}, {59, 1.14f},
        {60, 1.60f}, {61, 0.60f}, {62, 1.21f}, {63, 0.97f}, {64, 1.35f}, {65, 1.48f}, {66, 1.60f},
        {67, 0.85f}, {68, 0.85f}, {69, 1.18f}, {70, 0.94f}, {71, 1.34f}, {72, 0.81f}, {73, 0.78f},
        {74, 1.04f}, {75, 0.68f}, {76, 1.34f}, {77, 0.60f}, {78, 0.60f}, {79, 0.60f}, {80, 0.60f},
        {81, 0.97f}, {82, 1.60f}, {83, 1.22f}, {84, 1.01f}, {85, 0.90f}, {86, 1.11f}, {87, 0.75f},
        {88, 0.93f}, {89, 0.92f}, {90, 0.60f}, {92, 0.91f}, {93, 1.15f}, {94, 0.83f}, {95, 0.60f},
        {96, 0.66f}, {97, 0.97f}, {98, 0.73f}, {99, 1.34f}, {100, 1.60f}};
    static const std::map<int, float> multi = {
        {2, 0.99f},  {4, 0.97f},  {5, 1.19f},  {6, 0.98f},  {7, 1.08f},  {8, 1.10f},  {9, 0.65f},
        {10, 1.53f}, {11, 1.60f}, {12, 0.95f}, {13, 1.13f}, {14, 1.10f}, {15, 1.60f}, {16, 0.98f},
        {17, 0.85f}, {18, 1.32f}, {19, 0.93f}, {20, 1.49f}, {21, 1.36f}, {22, 0.81f}, {23, 1.27f},
        {24, 1.07f}, {25, 0.96f}, {26, 1.21f}, {27, 1.16f}, {28, 1.06f}, {29, 1.11f}, {30, 1.09f},
        {31, 0.92f}, {32, 1.09f}, {33, 1.07f}, {34, 1.47f}, {35, 1.18f}, {36, 1.02f}, {37, 0.81f},
        {38, 1.22f}, {39, 0.89f}, {40, 0.87f}};
    // END STAGE SCALES
    return set == StageSetKind::OneBall ? oneBall : multi;
}

// Stages drawn again: a layout that played far off the curve even at the scale's limit is
// replaced by another draw (another idea, another thinning), the number of draws here (0 when
// absent). Kept from the rounds that drew them: the fit no longer redraws (a redrawn stage landed
// anywhere from 10 to 100 %), it reworks counts.
int Redraws(StageSetKind set, int number) {
    // BEGIN STAGE REDRAWS
    static const std::map<int, int> oneBall = {
        {4, 1},  {15, 1}, {25, 2}, {42, 2}, {43, 1}, {48, 1}, {49, 1}, {50, 2}, {51, 1}, {52, 2},
        {54, 1}, {58, 1}, {59, 1}, {61, 3}, {62, 1}, {66, 2}, {67, 1}, {72, 2}, {74, 2}, {76, 1},
        {77, 1}, {78, 2}, {82, 1}, {91, 1}, {93, 1}, {94, 1}, {95, 3}, {96, 1}, {97, 2}, {100, 1}};
    static const std::map<int, int> multi = {{2, 1},  {6, 1},  {12, 1}, {16, 1}, {17, 2}, {20, 1}, {21, 1},
                                             {22, 3}, {24, 1}, {25, 1}, {27, 3}, {28, 1}, {29, 3}, {30, 2},
                                             {32, 1}, {33, 2}, {34, 3}, {35, 2}, {36, 3}, {37, 3}, {40, 2}};
    // END STAGE REDRAWS
    const auto& table = set == StageSetKind::OneBall ? oneBall : multi;
    auto it = table.find(number);
    return it == table.end() ? 0 : it->second;
}

}  // namespace

// Extra-ball pickups a stage holds beyond the rule's (fewer when negative, 0 when absent): a stage
// still far off the curve with its scale at the limit gets a pickup more or less a round (with
// one ball, a pickup is a turn's worth of hits), its layout and numbers unchanged. Rewritten by
// scripts/calibrate.sh (FIT=1) with the scales.
int ExtraPickups(StageSetKind set, int number) {
    // BEGIN STAGE PICKUPS
    static const std::map<int, int> oneBall = {{12, -1}, {37, 1}, {45, 1},  {52, -1}, {54, -2},
                                               {60, 1},  {61, 1}, {65, -1}, {66, -1}, {77, 2},
                                               {78, 2},  {79, 2}, {82, -1}, {95, 1},  {100, -1}};
    static const std::map<int, int> multi = {{11, -2}, {15, -1}};
    // END STAGE PICKUPS
    const auto& table = set == StageSetKind::OneBall ? oneBall : multi;
    auto it = table.find(number);
    return it == table.end() ? 0 : it->second;
}

int SetSize(StageSetKind set) {
    return set == StageSetKind::OneBall ? 100 : 40;
}

std::vector<std::string> LayoutIdeas() {
    std::vector<std::string> out;
    for (const Idea& i : Ideas()) out.emplace_back(i.name);
    return out;
}

std::string IdeaOfTitle(const std::string& title) {
    const size_t space = title.rfind(' ');
    if (space == std::string::npos) return title;
    const std::string tail = title.substr(space + 1);
    const bool numeral = !tail.empty() && tail.find_first_not_of("IVX") == std::string::npos;
    return numeral ? title.substr(0, space) : title;
}

float BaseHits(StageSetKind set, int number) {
    return set == StageSetKind::OneBall ? 2.f + 0.06f * float(number - 1) : 30.f + 0.6f * float(number - 1);
}

float StageScale(StageSetKind set, int number) {
    const auto& table = Scales(set);
    auto it = table.find(number);
    return it == table.end() ? 1.f : std::clamp(it->second, MinScale, MaxScale);
}

bool KeepsItsHits(StageSetKind set, int number) {
    // The scripted clears (OneBall 1 and 10, MultiStream 1) and the README's pictures (MultiStream 3).
    return set == StageSetKind::OneBall ? (number == 1 || number == 10) : (number == 1 || number == 3);
}

Stage ScaledHandMap(StageSetKind set, int number, const Stage& map) {
    if (KeepsItsHits(set, number)) return map;
    Stage s = map;
    const float k = StageScale(set, number);
    for (int r = 0; r < s.height; ++r)
        for (int c = 0; c < s.width; ++c)
            if (s.brick(r, c)) s.hit(r, c) = std::clamp(int(std::lround(float(s.hit(r, c)) * k)), 1, 999);
    return s;
}

DesignedStage Design(StageSetKind set, int number, const std::vector<std::string>& recent) {
    return Design(set, number, recent, ExtraPickups(set, number));
}

DesignedStage Design(StageSetKind set, int number, const std::vector<std::string>& recent, int pickups) {
    const bool one = set == StageSetKind::OneBall;
    const int total = SetSize(set);
    const float t = float(number - 1) / float(total - 1);
    Engine::Random rnd(uint64_t(number) * 7919u + (one ? 11u : 4099u) +
                       uint64_t(Redraws(set, number)) * 104729u);

    // The idea: one of those the stage's place allows that none of the nine before used, in a
    // seeded order.
    const auto& ideas = Ideas();
    std::vector<size_t> order(ideas.size());
    std::iota(order.begin(), order.end(), size_t(0));
    for (size_t i = order.size(); i > 1; --i) std::swap(order[i - 1], order[size_t(rnd.Range(0, int(i)))]);
    const Weight allowed = t < 0.08f ? Weight::Open : t < 0.25f ? Weight::Medium : Weight::Closed;
    const Idea* idea = nullptr;
    for (size_t i : order) {
        if (int(ideas[i].weight) > int(allowed)) continue;
        if (std::find(recent.begin(), recent.end(), ideas[i].name) != recent.end()) continue;
        idea = &ideas[i];
        break;
    }
    if (!idea) idea = &ideas[order[0]];

    // Measured with the human policy: a person clears about a dozen rows with the balls a stage
    // gives, so the sets grow in hits (the numbers people read) more than in rows.
    const int rows = 8 + int(std::lround(t * 4.f)) + rnd.Range(0, 2);
    const int height = one ? rows : int(std::lround(float(rows) * StreamRows(idea->name)));
    const float density =
        one ? 0.55f + 0.12f * t : std::min(1.f, (0.62f + 0.12f * t) * StreamRows(idea->name));
    DesignedStage out;
    out.idea = idea->name;
    out.title = idea->name;
    Stage s(number, Cols, height, 0, 0, 0);

    // Bricks from the idea, thinned by the density (with the mirror, thinned symmetrically).
    for (int r = 0; r < height; ++r) {
        const int half = idea->mirrored ? Cols / 2 : Cols;
        for (int c = 0; c < half; ++c) {
            if (!idea->cell(r, height - 1 - r, c, rnd) || rnd.Value() > density) continue;
            s.brick(r, c) = 1;
            if (idea->mirrored) s.brick(r, Cols - 1 - c) = 1;
        }
    }
    // A row that a stage opens with is never bare: the first seven rows on the board hold bricks.
    int startBricks = 0;
    for (int r = height - 7; r < height; ++r)
        for (int c = 0; c < Cols; ++c) startBricks += s.brick(r, c) ? 1 : 0;
    if (startBricks < 6)
        for (int c = 2; c < 10; ++c) s.brick(height - 3, c) = 1;
    // One ball cannot pass a full row: two at most, and those low (the first to enter), the
    // others opened in the middle.
    if (one) {
        int full = 0;
        for (int r = height - 1; r >= 0; --r) {
            bool all = true;
            for (int c = 0; c < Cols; ++c) all = all && s.brick(r, c) != 0;
            if (all && ++full > 2) s.brick(r, 5) = s.brick(r, 6) = 0;
        }
    }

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

    // Hits. The hardest brick follows the curve; the layout's load sets the rest: the same balls
    // break a sparse layout's bricks sooner, so a sparse layout hits harder and a dense one
    // softer (by the square root of the bricks a typical layout of this height holds).
    int bricks = 0;
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < Cols; ++c) bricks += s.brick(r, c) ? 1 : 0;
    const float typical = float(Cols * height) * 0.42f;
    const float load = std::clamp(std::sqrt(typical / float(std::max(1, bricks))), 0.8f, 1.25f);
    // The stage's number, its hardest brick, is its place on the curve; the fitted scale moves the
    // others (never above it), so the numbers keep rising along the set.
    const int top = std::max(1, int(std::lround(BaseHits(set, number) * load)));
    const float hi = std::max(1.f, BaseHits(set, number) * load * StageScale(set, number));
    const float lo = std::max(1.f, hi * (one ? 0.35f : 0.4f));
    int highest = 0;
    for (int r = 0; r < height; ++r) {
        // Rows that enter later (higher in the map) are harder.
        const float f = height > 1 ? 1.f - float(r) / float(height - 1) : 0.f;
        for (int c = 0; c < Cols; ++c) {
            if (!s.brick(r, c)) continue;
            const int m = Cols - 1 - c;
            if (m < c && s.brick(r, m)) {
                s.hit(r, c) = s.hit(r, m);  // equal across the mirror, so the stage reads symmetric
                continue;
            }
            const float h = (lo + (hi - lo) * (0.3f + 0.7f * f)) * rnd.Range(0.85f, 1.05f);
            s.hit(r, c) = std::clamp(int(std::lround(h)), 1, top);
            highest = std::max(highest, s.hit(r, c));
        }
    }
    // The stage's number is its hardest brick's: the topmost row's bricks reach it.
    if (highest < top)
        for (int r = 0; r < height && highest < top; ++r) {
            for (int c = 0; c < Cols; ++c)
                if (s.brick(r, c)) s.hit(r, c) = top;
            for (int c = 0; c < Cols; ++c) highest = std::max(highest, s.hit(r, c));
        }

    // Items: the unlocked kinds (a kind just brought in is the stage's only non-extra-ball kind),
    // in empty cells next to a brick that an empty path from below reaches.
    std::vector<int> unlocked, fresh;
    for (const Intro& in : ItemIntros(set)) {
        if (in.stage > number) continue;
        for (int id : in.ids) (in.stage == number ? fresh : unlocked).push_back(id);
    }
    std::vector<int> extra, power;
    for (int id : unlocked) (IsExtraBall(id) ? extra : power).push_back(id);
    for (int id : fresh) (IsExtraBall(id) ? extra : power).push_back(id);
    int extraCount = std::max(1, (one ? 2 + height / 3 : 1 + height / 6) + pickups);
    const int powerCount = power.empty() ? 0 : (one ? 1 + int(t * 5.f) : 2 + int(t * 5.f));
    const std::vector<char> reach = Reachable(s);
    std::vector<std::pair<int, int>> free, spare;  // reachable: beside a brick, anywhere
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < Cols; ++c) {
            if (s.brick(r, c) || !reach[size_t(r * Cols + c)]) continue;
            const bool beside = !open(r + 1, c) || !open(r - 1, c) || !open(r, c - 1) || !open(r, c + 1);
            (beside ? free : spare).emplace_back(r, c);
        }
    // A crowded stage drops extra balls, never its power items: a fitted pickup more must not
    // take a power item's cell (the extra balls go first).
    const int room = int(free.size() + spare.size());
    extraCount = std::max(1, std::min(extraCount, room - powerCount));
    auto place = [&](int id) {
        auto& from = free.empty() ? spare : free;
        if (from.empty()) return;
        size_t k = size_t(rnd.Range(0, int(from.size())));
        auto [r, c] = from[k];
        from.erase(from.begin() + long(k));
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

int PocketedItems(const Stage& stage) {
    const std::vector<char> reach = Reachable(stage);
    int n = 0;
    for (int r = 0; r < stage.height; ++r)
        for (int c = 0; c < stage.width; ++c)
            if (stage.item(r, c) && !reach[size_t(r * stage.width + c)]) ++n;
    return n;
}

int ItemCount(const Stage& stage) {
    int n = 0;
    for (int r = 0; r < stage.height; ++r)
        for (int c = 0; c < stage.width; ++c) n += stage.item(r, c) ? 1 : 0;
    return n;
}

int FullWidthRows(const Stage& stage) {
    int n = 0;
    for (int r = 0; r < stage.height; ++r) {
        bool all = true;
        for (int c = 0; c < stage.width; ++c) all = all && stage.brick(r, c) != 0;
        n += all ? 1 : 0;
    }
    return n;
}

int HighestHits(const Stage& stage) {
    int n = 0;
    for (int r = 0; r < stage.height; ++r)
        for (int c = 0; c < stage.width; ++c)
            if (stage.brick(r, c)) n = std::max(n, stage.hit(r, c));
    return n;
}

double RankCorrelation(const std::vector<double>& a, const std::vector<double>& b) {
    auto ranks = [](const std::vector<double>& v) {
        std::vector<size_t> idx(v.size());
        std::iota(idx.begin(), idx.end(), size_t(0));
        std::sort(idx.begin(), idx.end(), [&](size_t x, size_t y) { return v[x] < v[y]; });
        std::vector<double> r(v.size());
        for (size_t i = 0; i < idx.size();) {
            size_t j = i;
            while (j + 1 < idx.size() && v[idx[j + 1]] == v[idx[i]]) ++j;
            for (size_t k = i; k <= j; ++k) r[idx[k]] = 0.5 * double(i + j) + 1;
            i = j + 1;
        }
        return r;
    };
    if (a.size() != b.size() || a.size() < 2) return 0;
    const std::vector<double> ra = ranks(a), rb = ranks(b);
    const double n = double(a.size());
    const double ma = std::accumulate(ra.begin(), ra.end(), 0.0) / n;
    const double mb = std::accumulate(rb.begin(), rb.end(), 0.0) / n;
    double sab = 0, saa = 0, sbb = 0;
    for (size_t i = 0; i < ra.size(); ++i) {
        sab += (ra[i] - ma) * (rb[i] - mb);
        saa += (ra[i] - ma) * (ra[i] - ma);
        sbb += (rb[i] - mb) * (rb[i] - mb);
    }
    return saa > 0 && sbb > 0 ? sab / std::sqrt(saa * sbb) : 0;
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
