// The piece templates: what the board relies on (one-cell brick collider, tags, layers, the shaped
// outlines from the shapes file), readable numbers, and clear errors for a broken shapes file.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "PiecesTestSupport.h"
#include "pieces/BrickControl.h"
#include "pieces/HitScore.h"
#include "pieces/ItemControl.h"
#include "pieces/LineLimit.h"
#include "pieces/PieceTemplates.h"
#include "pieces/PieceText.h"
#include "platform/Paths.h"

using namespace Engine;

namespace {

// 0.46875 is 15/32, which a float holds exactly, so the collider bounds can be compared with
// EXPECT_EQ instead of a tolerance.
constexpr float Cell = 0.46875f;

class PiecesTemplates : public PiecesWorld {};

TEST_F(PiecesTemplates, SquareBrickIsOneSolidCellOnTheBrickLayer) {
    GameObject& o = Instantiate(MakeBrickTemplate(), Vec3(0, 0, 0));
    EXPECT_EQ(o.Tag(), "brick");
    EXPECT_EQ(o.Layer(), GameCore::PhysicsLayers::Brick);
    auto* box = o.GetComponent<BoxCollider2D>();
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->IsTrigger());
    // The board measures its cell from these bounds: exactly one cell, not approximately.
    EXPECT_EQ(box->GetBounds().size.x, Cell);
    EXPECT_EQ(box->GetBounds().size.y, Cell);
    auto* brick = o.GetComponent<BrickControl>();
    ASSERT_NE(brick, nullptr);
    EXPECT_TRUE(bool(brick->ParticleDestruction));
    EXPECT_TRUE(bool(brick->HitScore));
    EXPECT_EQ(brick->HitCounter(), 1);
    Transform* number = o.GetTransform().Find(BrickTextName);
    ASSERT_NE(number, nullptr);
    // The label must agree with the counter checked above: a brick nobody has set up yet has one
    // hit left and shows "1".
    EXPECT_EQ(number->GetGameObject().GetComponent<PieceText>()->GetText(), "1");
    EXPECT_NEAR(o.GetComponent<SpriteRenderer>()->GetBounds().size.x, Cell, 1e-4f);
}

TEST_F(PiecesTemplates, ShapedBricksFollowTheShapesFile) {
    // Parses the file a second time with pugixml, so the expected values come from the data itself
    // and not from the loader under test.
    std::vector<uint8_t> bytes = Resources::ReadBytes("shapes/BrickPrefabs.xml");
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_buffer(bytes.data(), bytes.size()));
    std::vector<pugi::xml_node> records;
    for (auto t : doc.child("brickPrefabs").children("template")) records.push_back(t);

    std::vector<Template> shaped = LoadShapedBrickTemplates();
    ASSERT_EQ(shaped.size(), 12u);
    // Both sizes are fatal checks because the loop indexes the two lists with the same k; a
    // shorter list would be read past its end.
    ASSERT_EQ(records.size(), 12u);
    const auto& sprites = Resources::LoadAll<Sprite>("BrickAtlas");
    // Template k is compared with record k, so the loader has to keep the order of the file.
    for (size_t k = 0; k < shaped.size(); ++k) {
        SCOPED_TRACE(testing::Message() << "template " << k);
        GameObject& o = Instantiate(shaped[k], Vec3(0, 0, 0));
        EXPECT_EQ(o.Tag(), "brick");
        EXPECT_EQ(o.Layer(), GameCore::PhysicsLayers::Brick);
        auto* poly = o.GetComponent<PolygonCollider2D>();
        ASSERT_NE(poly, nullptr);
        EXPECT_FALSE(poly->IsTrigger());
        std::vector<Vec2> expected;
        for (auto p : records[k].children("point"))
            expected.emplace_back(p.attribute("x").as_float(), p.attribute("y").as_float());
        // Compares the points in order as well as by value: the same outline started from another
        // corner would fail.
        EXPECT_EQ(poly->GetPath(0), expected);
        Bounds b = poly->GetBounds();
        // An upper limit, not an equality as for the square brick: a shaped outline may be smaller
        // than its cell but must not reach into the next one.
        EXPECT_LE(b.size.x, Cell);
        EXPECT_LE(b.size.y, Cell);
        EXPECT_EQ(o.GetComponent<SpriteRenderer>()->GetSprite(),
                  sprites.at(records[k].attribute("sprite").as_uint()));
        Transform* number = o.GetTransform().Find(BrickTextName);
        ASSERT_NE(number, nullptr);
        EXPECT_EQ(number->LocalPosition(), Vec3(records[k].attribute("labelX").as_float(),
                                                records[k].attribute("labelY").as_float(), 0));
        // Smaller numbers on shaped bricks: they fit the label circle.
        auto* text = number->GetGameObject().GetComponent<PieceText>();
        // The file gives a radius, so the width limit is the diameter: a labelRadius of 0.1 allows
        // a number up to 0.2 units wide.
        EXPECT_LE(text->MaxWidth(), 2 * records[k].attribute("labelRadius").as_float());
        ASSERT_NE(o.GetComponent<BrickControl>(), nullptr);
        Destroy(&o);
    }
}

TEST_F(PiecesTemplates, ItemMarkersBurstAndScoreCarryTheirTags) {
    GameObject& item = Instantiate(MakeItemTemplate(), Vec3(0, 0, 0));
    EXPECT_EQ(item.Tag(), "item");
    EXPECT_EQ(item.Layer(), GameCore::PhysicsLayers::Item);
    EXPECT_EQ(item.GetTransform().LocalScale(), Vec3(0.5f, 0.5f, 1));
    EXPECT_TRUE(item.GetComponent<BoxCollider2D>()->IsTrigger());
    EXPECT_NE(item.GetComponent<ItemControl>(), nullptr);
    EXPECT_EQ(Instantiate(MakeWarningSignTemplate(), Vec3()).Tag(), "warning");
    EXPECT_EQ(Instantiate(MakeWarningGlowTemplate(), Vec3()).Tag(), "warning");
    GameObject& burst = Instantiate(MakeBrickBurstTemplate(), Vec3());
    EXPECT_EQ(burst.Tag(), "brickexplosion");
    EXPECT_TRUE(burst.GetComponent<ParticleBurst>()->AutoDestroy());
    GameObject& score = Instantiate(MakeHitScoreTemplate(), Vec3());
    EXPECT_EQ(score.GetComponent<PieceText>()->SortingOrder(), GameCore::SortingOrders::HitScore);
    EXPECT_NE(score.GetComponent<HitScore>(), nullptr);
}

TEST_F(PiecesTemplates, LineSpritesSpanTheBoardFromTheSensor) {
    for (bool end : {false, true}) {
        GameObject& line = CreateObject(end ? "LineEnd" : "LineAlert");
        // The object stands at the left edge of the board, not at its middle. A sprite 5.625 wide
        // that starts at -2.8125 ends at +2.8125, so the checks below fail if the sprite is
        // centred on the object in x.
        line.GetTransform().SetPosition({-2.8125f, end ? -3.328125f : -2.859375f, 0});
        AddLineLimit(line, end);
        EXPECT_NE(line.GetComponent<LineLimit>(), nullptr);
        Bounds b = line.GetComponent<SpriteRenderer>()->GetBounds();
        EXPECT_NEAR(b.Min().x, -2.8125f, 1e-4f);
        EXPECT_NEAR(b.size.x, 5.625f, 1e-3f);
        EXPECT_NEAR(b.center.y, line.GetTransform().Position().y, 1e-4f);
    }
}

TEST_F(PiecesTemplates, FloatingScoreRisesThenHidesAndGoes) {
    GameObject& o = Instantiate(MakeHitScoreTemplate(), Vec3(0.5f, 1, 0));
    // The Ref turns false once the object is gone, so the end of the test can ask about it without
    // touching the plain reference o.
    Ref<GameObject> ref = &o;
    // 30 is the number shown and 0.2 the height to rise: from y = 1 the text may climb to 1.2 and
    // no further.
    o.GetComponent<HitScore>()->SetData(30, 0.2f);
    auto* text = o.GetComponent<PieceText>();
    EXPECT_EQ(text->GetText(), "30");
    float lastY = 1;
    // 15 frames of 0.02 s cover the first 0.3 s. The text may pause but must not sink, and the
    // 1e-5 only absorbs float rounding.
    for (int i = 0; i < 15; ++i) {
        Frames(1);
        float y = o.GetTransform().Position().y;
        EXPECT_GE(y, lastY);
        EXPECT_LE(y, 1.2f + 1e-5f);
        lastY = y;
    }
    // After 0.3 s more than three quarters of the way is done (0.15 of 0.2).
    EXPECT_GT(lastY, 1.15f);
    // At 17 frames (0.34 s) the text is hidden while its object still exists; four frames later
    // (0.42 s) the object must be gone too. Keep the two steps apart, since text can't be read
    // after the second.
    Frames(2);
    EXPECT_FALSE(text->Enabled());
    Frames(4);
    EXPECT_FALSE(ref);
}

// Renders one brick into an offscreen 540 × 960 view and returns the box of the pixels that its
// number changed, in view pixels (x from the left, y from the top).
struct Box {
    // The box starts inside out so that the first changed pixel sets all four edges through min
    // and max. If nothing changed, x1 stays -1, which the tests check before they trust the other
    // edges.
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    int whitePixels = 0;
};

// Finds the number by comparison: the same brick is rendered with and without its text, and the
// pixels that differ belong to the number. Render and Diff share one pixel window, so its origin
// (210, 420) and width 120 must change in both together.
class PiecesNumberLook : public PiecesWorld {
protected:
    std::vector<Color> Render(const Template& t, const std::string& number) {
        // Renderer and camera are made once, at the first call in a test, and reused, so that
        // every picture of the test is taken from the same view.
        if (!_renderer) {
            _renderer = Render::Renderer::Offscreen(540, 960);
            _renderer->SetFontFolder(ResourceRoot() / "fonts");
            CreateObject("Main Camera").AddComponent<Camera>();
        }
        GameObject& o = Instantiate(t, Vec3(0, 0, 0));
        o.GetTransform().Find(BrickTextName)->GetGameObject().GetComponent<PieceText>()->SetText(number);
        // Calls the runtime directly because Frames passes no renderer and would draw nothing.
        Runtime().Frame(0.02f, _renderer.get());
        std::vector<Color> pixels;
        // Reads 120 × 120 pixels around the view centre (270, 480), row by row; Diff turns an
        // index back into a position from this order.
        for (int y = 420; y < 540; ++y)
            for (int x = 210; x < 330; ++x) pixels.push_back(_renderer->ReadPixel(x, y));
        Destroy(&o);
        // Lets the destroyed brick leave the scene; otherwise it could still be drawn under the
        // next one, which is placed at the same point.
        Frames(1);
        return pixels;
    }
    // Both pictures must have the same size, since only that of a bounds the loop. The one with
    // the number goes first: white pixels are counted in a.
    static Box Diff(const std::vector<Color>& a, const std::vector<Color>& b) {
        Box box;
        for (int i = 0; i < int(a.size()); ++i) {
            const Color &p = a[size_t(i)], &q = b[size_t(i)];
            float d = std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
            // Ignores faint differences, summed over the three channels: 0.04 in each gives 0.12
            // and is skipped, 0.06 gives 0.18 and counts.
            if (d < 0.15f) continue;
            // Index 7260, for example, is column 60 of row 60, which is the view pixel (270, 480).
            int x = 210 + i % 120, y = 420 + i / 120;
            box.x0 = std::min(box.x0, x), box.x1 = std::max(box.x1, x);
            box.y0 = std::min(box.y0, y), box.y1 = std::max(box.y1, y);
            if (p.r > 0.9f && p.g > 0.9f && p.b > 0.9f) ++box.whitePixels;
        }
        return box;
    }
    std::unique_ptr<Render::Renderer> _renderer;
};

TEST_F(PiecesNumberLook, NumbersUpToThreeDigitsFitInsideTheBrick) {
    // The brick spans 45 px at 540 × 960 (0.46875 units × 96 px per unit), centred on (270, 480).
    const int half = 22;
    std::vector<Color> plain = Render(MakeBrickTemplate(), "");
    for (const char* number : {"7", "42", "999"}) {
        SCOPED_TRACE(number);
        Box box = Diff(Render(MakeBrickTemplate(), number), plain);
        ASSERT_GE(box.x1, 0) << "nothing drawn";
        // 22 px to either side of the centre pixel gives columns 248 to 292, the 45 px of the
        // brick.
        EXPECT_GE(box.x0, 270 - half);
        EXPECT_LE(box.x1, 270 + half);
        EXPECT_GE(box.y0, 480 - half);
        EXPECT_LE(box.y1, 480 + half);
        // Readable: at least 12 px tall, white fill inside the outline.
        EXPECT_GE(box.y1 - box.y0, 12);
        EXPECT_GT(box.whitePixels, 20);
    }
}

TEST_F(PiecesNumberLook, ShapedNumbersStayInTheirCell) {
    std::vector<Template> shaped = LoadShapedBrickTemplates();
    for (size_t k : {size_t(0), size_t(4), size_t(8)}) {
        SCOPED_TRACE(k);
        // Each shape needs its own empty picture, as the outlines differ. C++ leaves open which
        // Render runs first; that does no harm because each call removes its brick before it
        // returns.
        Box box = Diff(Render(shaped[k], "99"), Render(shaped[k], ""));
        ASSERT_GE(box.x1, 0);
        EXPECT_GE(box.x0, 270 - 22);
        EXPECT_LE(box.x1, 270 + 22);
        EXPECT_GE(box.y0, 480 - 22);
        EXPECT_LE(box.y1, 480 + 22);
        EXPECT_GE(box.y1 - box.y0, 9);
    }
}

// A resource folder holding only a shapes file with the given text.
class PiecesBrokenShapes : public PiecesWorld {
protected:
    // The root and the cache are reset before the folder is deleted, so that later tests in this
    // process don't get the broken shapes file from the cache.
    void TearDown() override {
        SetResourceRoot({});
        Resources::ClearCache();
        std::filesystem::remove_all(_dir);
        PiecesWorld::TearDown();
    }
    void UseShapes(const std::string& xml) {
        // The process id keeps test processes that run at the same time out of each other's
        // folder. Repeated calls in one process reuse the folder and overwrite the file.
        _dir = std::filesystem::temp_directory_path() / ("bv_pieces_shapes_" + std::to_string(::getpid()));
        std::filesystem::create_directories(_dir / "shapes");
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before anything loads it.
        std::ofstream(_dir / "shapes" / "BrickPrefabs.xml") << xml;
        SetResourceRoot(_dir);
        // The path is the same for every case, so a cached copy could otherwise answer with the
        // text of the case before.
        Resources::ClearCache();
    }
    std::filesystem::path _dir;
};

// With the default arguments each template is a valid triangle. The other two arguments alter
// template 0 alone, and an empty firstPoint leaves it two points. The count attribute stays 12
// whatever number of templates is written.
std::string ShapesXml(int templates, const std::string& firstPoint = "<point x=\"0.2\" y=\"0.2\"/>",
                      const std::string& firstLabel = "labelX=\"0\"") {
    std::string s = "<brickPrefabs cellSize=\"0.46875\" count=\"12\">";
    for (int i = 0; i < templates; ++i) {
        s += "<template index=\"" + std::to_string(i) + "\" sprite=\"" + std::to_string(10 + i) + "\" " +
             (i == 0 ? firstLabel : std::string("labelX=\"0\"")) + " labelY=\"0\" labelRadius=\"0.1\">";
        s += i == 0 ? firstPoint : std::string("<point x=\"0.2\" y=\"0.2\"/>");
        s += "<point x=\"-0.2\" y=\"0.2\"/><point x=\"0\" y=\"-0.2\"/></template>";
    }
    return s + "</brickPrefabs>";
}

TEST_F(PiecesBrokenShapes, BrokenShapesFileIsAClearErrorNamingTheFileAndPlace) {
    struct Case {
        const char* what;
        std::string xml;
        const char* mentions;
    };
    // Each case breaks one thing. pugixml's as_float turns "abc" into 0 without complaint, so the
    // bad number is reported only if the loader checks the text itself.
    const std::vector<Case> cases = {
        {"not XML", "<brickPrefabs><template", "XML error"},
        {"wrong root", "<shapes/>", "<brickPrefabs>"},
        {"eleven templates", ShapesXml(11), "found 11"},
        {"bad number", ShapesXml(12, "<point x=\"abc\" y=\"0.2\"/>"), "template 0 point"},
        {"missing label", ShapesXml(12, "<point x=\"0.2\" y=\"0.2\"/>", "labelZ=\"0\""), "labelX"},
        {"two points", ShapesXml(12, ""), "at least 3 points"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UseShapes(c.xml);
        try {
            LoadShapedBrickTemplates();
            // Reached only when the load didn't throw. The failure is not fatal, so the remaining
            // cases still run.
            ADD_FAILURE() << "no error";
        } catch (const ResourceError& e) {
            std::string msg = e.what();
            EXPECT_NE(msg.find("shapes/BrickPrefabs.xml"), std::string::npos) << msg;
            EXPECT_NE(msg.find(c.mentions), std::string::npos) << msg;
        }
    }
    // The counter-check: the unaltered generated file loads, so the errors above come from the
    // altered parts and not from the generator.
    UseShapes(ShapesXml(12));
    EXPECT_EQ(LoadShapedBrickTemplates().size(), 12u);
}

TEST_F(PiecesBrokenShapes, MissingShapesFileIsAResourceError) {
    // Sets _dir by hand because UseShapes would write the file; TearDown still finds the folder
    // through _dir and removes it.
    _dir = std::filesystem::temp_directory_path() / ("bv_pieces_noshapes_" + std::to_string(::getpid()));
    std::filesystem::create_directories(_dir);
    SetResourceRoot(_dir);
    Resources::ClearCache();
    EXPECT_THROW(LoadShapedBrickTemplates(), ResourceError);
}

}  // namespace
