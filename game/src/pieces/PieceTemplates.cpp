#include "pieces/PieceTemplates.h"

#include <pugixml.hpp>
#include "GameCore/PlayLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "pieces/BrickControl.h"
#include "pieces/HitScore.h"
#include "pieces/ItemControl.h"
#include "pieces/LineLimit.h"
#include "pieces/PieceText.h"
#include "pieces/PowerTemplates.h"
#include "play/TemplateParts.h"

using namespace Engine;
using TemplateParts::AddSprite;

namespace {

constexpr float Cell = GamePlayLayout::Cell;
const char* const ShapesFile = "shapes/BrickPrefabs.xml";

// Bold white digits with a dark navy outline, as on the rest of the board.
void StyleNumber(PieceText& text, float size, float maxWidth) {
    text.SetCharacterSize(size);
    text.SetMaxWidth(maxWidth);
    text.SetColor(Color(1, 1, 1, 1));
    text.SetOutlineColor(Color(0.04f, 0.05f, 0.14f, 0.85f));
    text.SetOutlineWidth(0.011f);
}

// Where a brick's colour-blind mark goes and how large it is, brick-local units.
struct MarkPlace {
    Vec2 at;
    float size = 0;
};

// The mark's art is 36 px at 192 px a unit; its glyph, outline included, fills the middle 0.72
// of it (the rest is clear).
constexpr float MarkArtSize = 36.f / 192.f, MarkGlyphShare = 0.72f;

// The signed distance of p inside the convex outline (negative outside).
float InsideBy(const std::vector<Vec2>& outline, Vec2 p) {
    float area = 0;
    for (size_t i = 0; i < outline.size(); ++i) {
        const Vec2 a = outline[i], b = outline[(i + 1) % outline.size()];
        area += a.x * b.y - b.x * a.y;
    }
    const float turn = area >= 0 ? 1.f : -1.f;
    float inside = 1e9f;
    for (size_t i = 0; i < outline.size(); ++i) {
        const Vec2 a = outline[i], b = outline[(i + 1) % outline.size()];
        const Vec2 e{b.x - a.x, b.y - a.y};
        const float length = std::sqrt(e.x * e.x + e.y * e.y);
        if (length <= 0) continue;
        inside = std::min(inside, turn * (e.x * (p.y - a.y) - e.y * (p.x - a.x)) / length);
    }
    return inside;
}

// The largest mark whose glyph stands inside the outline and clear of the number's box at any number
// width up to the text's maximum (the box of `textWidth` × the digits' height around `label`),
// as far from the number as it can be. The digits stand 0.74 of the character size tall (the
// font's 0.73), their outline adds its width on each side.
MarkPlace PlaceMark(const std::vector<Vec2>& outline, Vec2 label, float textSize, float textWidth) {
    constexpr float Rim = 0.012f, Gap = 0.01f;  // from the outline's edge (its bevel), from the number
    const float halfW = textWidth / 2 + Gap, halfH = textSize * 0.74f / 2 + 0.016f + Gap;
    Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
    for (Vec2 p : outline) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    constexpr float Step = 0.004f;
    for (float size = MarkArtSize; size >= 0.05f; size -= Step) {
        const float h = size * MarkGlyphShare / 2;
        MarkPlace best;
        float bestClear = -1;
        // Of places about as clear, the first found is taken (on a square, the lower left corner).
        for (float y = hi.y - h; y >= lo.y + h; y -= Step)
            for (float x = lo.x + h; x <= hi.x - h; x += Step) {
                // Apart from the number's box along one axis at least.
                const float clearX = std::abs(x - label.x) - (halfW + h);
                const float clearY = std::abs(y - label.y) - (halfH + h);
                const float clear = std::max(clearX, clearY);
                if (clear < 0) continue;
                bool inside = true;
                for (Vec2 c :
                     {Vec2{x - h, y - h}, Vec2{x + h, y - h}, Vec2{x + h, y + h}, Vec2{x - h, y + h}})
                    inside = inside && InsideBy(outline, c) >= Rim;
                if (inside && clear > bestClear + 0.01f) {
                    bestClear = clear;
                    best = {Vec2{x, y}, size};
                }
            }
        if (bestClear >= 0) return best;
    }
    return {label, 0};  // no room: the mark stays off this shape (never on the number)
}

// The parts every brick shares: tag, layer, sprite with the hit-flash material, BrickControl and
// the number child at `label` (brick-local) and the colour-blind mark in the room the number
// leaves inside `outline`.
void BuildBrickCommon(GameObject& o, int spriteIndex, Vec2 label, float textSize, float textWidth,
                      const MarkPlace& markPlace) {
    o.SetTag("brick");
    o.SetLayer(BrickLayer);
    auto& sr = o.AddComponent<SpriteRenderer>();
    const auto& sprites = Resources::LoadAll<Sprite>("BrickAtlas");
    if (spriteIndex >= 0 && size_t(spriteIndex) < sprites.size()) sr.SetSprite(sprites[size_t(spriteIndex)]);
    sr.SetSortingOrder(PieceSorting::Brick);
    sr.GetMaterial().SetColor("_HitEffectColor", Color(1, 1, 1, 1));
    sr.GetMaterial().SetFloat("_HitEffectBlend", 0);

    GameObject& number = CreateObject(BrickTextName, &o.GetTransform());
    number.GetTransform().SetLocalPosition(Vec3(label.x, label.y, 0));
    auto& text = number.AddComponent<PieceText>();
    StyleNumber(text, textSize, textWidth);
    text.SetSortingOrder(PieceSorting::BrickText);

    // The colour-blind mark, where it never meets the number. BrickControl::ShowMark sets it.
    GameObject& mark = CreateObject(BrickMarkName, &o.GetTransform());
    mark.GetTransform().SetLocalPosition(Vec3(markPlace.at.x, markPlace.at.y, 0));
    const float scale = markPlace.size / MarkArtSize;
    mark.GetTransform().SetLocalScale(Vec3(scale, scale, 1));
    auto& markRenderer = mark.AddComponent<SpriteRenderer>();
    markRenderer.SetSortingOrder(PieceSorting::BrickText);
    markRenderer.SetEnabled(false);
}

void AddBrickControl(GameObject& o) {
    auto& brick = o.AddComponent<BrickControl>();
    brick.ParticleDestruction = MakeBrickBurstTemplate();
    brick.HitScore = MakeHitScoreTemplate();
}

// A required attribute of an element, or a ResourceError naming the file, the element and the name.
float RequiredFloat(const pugi::xml_node& node, const char* name, const std::string& where) {
    pugi::xml_attribute a = node.attribute(name);
    if (!a)
        throw ResourceError(std::string(ShapesFile) + ": " + where + ": missing attribute '" + name + "'");
    const char* text = a.value();
    char* end = nullptr;
    float v = std::strtof(text, &end);
    if (end == text || *end != '\0')
        throw ResourceError(std::string(ShapesFile) + ": " + where + ": attribute '" + name +
                            "' is not a number: '" + text + "'");
    return v;
}

// One shaped template as read from the file.
struct ShapeRecord {
    int index = 0;
    int sprite = 0;
    Vec2 label;
    float labelRadius = 0;
    std::vector<Vec2> points;
};

std::vector<ShapeRecord> ReadShapes() {
    std::vector<uint8_t> bytes = Resources::ReadBytes(ShapesFile);
    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_buffer(bytes.data(), bytes.size());
    if (!parsed)
        throw ResourceError(std::string(ShapesFile) + ": XML error at byte " + std::to_string(parsed.offset) +
                            ": " + parsed.description());
    pugi::xml_node root = doc.child("brickPrefabs");
    if (!root) throw ResourceError(std::string(ShapesFile) + ": no <brickPrefabs> root element");

    std::vector<ShapeRecord> shapes;
    for (pugi::xml_node t : root.children("template")) {
        std::string where = "template " + std::to_string(shapes.size());
        ShapeRecord r;
        r.index = int(RequiredFloat(t, "index", where));
        r.sprite = int(RequiredFloat(t, "sprite", where));
        r.label = Vec2(RequiredFloat(t, "labelX", where), RequiredFloat(t, "labelY", where));
        r.labelRadius = RequiredFloat(t, "labelRadius", where);
        for (pugi::xml_node p : t.children("point"))
            r.points.emplace_back(RequiredFloat(p, "x", where + " point"),
                                  RequiredFloat(p, "y", where + " point"));
        if (r.points.size() < 3)
            throw ResourceError(std::string(ShapesFile) + ": " + where +
                                ": an outline needs at least 3 points, found " +
                                std::to_string(r.points.size()));
        if (r.index != int(shapes.size()))
            throw ResourceError(std::string(ShapesFile) + ": " + where + ": index " +
                                std::to_string(r.index) + " out of order");
        shapes.push_back(std::move(r));
    }
    if (shapes.size() != 12)
        throw ResourceError(std::string(ShapesFile) + ": expected 12 shaped-brick templates, found " +
                            std::to_string(shapes.size()));
    return shapes;
}

}  // namespace

Template MakeBrickTemplate() {
    return {"Brick", [](GameObject& o) {
                const float h = Cell / 2;
                static const MarkPlace mark =
                    PlaceMark({{-h, -h}, {h, -h}, {h, h}, {-h, h}}, Vec2(0, 0), 0.25f, 0.40f);
                BuildBrickCommon(o, 0, Vec2(0, 0), 0.25f, 0.40f, mark);
                // Exactly one cell: the board measures its cell from these bounds.
                o.AddComponent<BoxCollider2D>().SetSize(Vec2(Cell, Cell));
                AddBrickControl(o);
            }};
}

std::vector<Template> LoadShapedBrickTemplates() {
    std::vector<Template> out;
    for (ShapeRecord& r : ReadShapes()) {
        Template t;
        t.name = "BrickPrefab" + std::to_string(r.index);
        // The number sits in the largest circle inside the outline, so it is smaller than on squares.
        float width = 2 * r.labelRadius * 0.95f;
        float size = std::min(0.19f, width * 0.75f);
        const MarkPlace mark = PlaceMark(r.points, r.label, size, width);
        t.build = [r, size, width, mark](GameObject& o) {
            BuildBrickCommon(o, r.sprite, r.label, size, width, mark);
            o.AddComponent<PolygonCollider2D>().SetPoints(r.points);
            AddBrickControl(o);
        };
        out.push_back(std::move(t));
    }
    return out;
}

Template MakeItemTemplate() {
    Template t;
    t.name = "Item";
    // Item art is drawn at 384 px per unit, twice the board's density.
    t.scale = Vec3(0.5f, 0.5f, 1);
    // The effects' recipes are made once per item template and shared by its clones.
    auto power = std::make_shared<const PowerTemplates>(MakePowerTemplates());
    t.build = [power](GameObject& o) {
        o.SetTag("item");
        o.SetLayer(ItemLayer);
        AddSprite(o, "ItemAtlas", PieceSorting::Item);
        auto& box = o.AddComponent<BoxCollider2D>();
        box.SetIsTrigger(true);
        box.SetSize(Vec2(0.5f, 0.5f));
        auto& ic = o.AddComponent<ItemControl>();
        ic.Power = *power;
        ic.SpritePowerBall = Resources::Load<Sprite>("Scene/PowerBall");
    };
    return t;
}

namespace {

// The sign and the glow of a warning: both tagged "warning", removed together.
Template WarningTemplate(const std::string& name, int order) {
    return {name, [sprite = "Scene/" + name, order](GameObject& o) {
                o.SetTag("warning");
                AddSprite(o, sprite, order);
            }};
}

}  // namespace

Template MakeWarningSignTemplate() {
    return WarningTemplate("WarningSign", PieceSorting::WarningSign);
}

Template MakeWarningGlowTemplate() {
    return WarningTemplate("WarningGlow", PieceSorting::WarningGlow);
}

Template MakeBrickBurstTemplate() {
    return {"BrickExplosion", [](GameObject& o) {
                o.SetTag("brickexplosion");
                auto& burst = o.AddComponent<ParticleBurst>();
                ParticleSettings& s = burst.Settings();
                s.count = 14;
                s.minSpeed = 1.2f;
                s.maxSpeed = 3.4f;
                s.lifetime = 0.45f;
                s.gravity = -7.f;
                s.startSize = 0.13f;
                s.endSize = 0.03f;
                burst.SetSortingOrder(PieceSorting::Burst);
                // The burst removes itself once its last particle has faded: no code destroys it.
                burst.SetAutoDestroy(true);
            }};
}

Template MakeHitScoreTemplate() {
    return {"HitScore", [](GameObject& o) {
                auto& text = o.AddComponent<PieceText>();
                StyleNumber(text, 0.2f, 0.6f);
                text.SetColor(Color(1, 0.92f, 0.55f, 1));
                text.SetSortingOrder(PieceSorting::HitScore);
                o.AddComponent<HitScore>();
            }};
}

void AddLineLimit(GameObject& line, bool isEndLine) {
    // Pivot at the left end, 5.625 units long: from the sensor's position across the board.
    AddSprite(line, isEndLine ? "Scene/LineEnd" : "Scene/LineAlert", PieceSorting::Line);
    line.AddComponent<LineLimit>();
}
