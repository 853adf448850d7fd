// AdTextFitTest.cpp — the words of an advert stay inside their boxes: a headline and a body line of
// any length, read through the catalogue as a server's answer is, drawn by each of the three
// advert views (software rendering, 540 × 960). Every pixel the words change lies inside the
// boxes of the headline and the body line.
#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <vector>

#include "AdBannerStrip.h"
#include "AdCatalogue.h"
#include "AdOverlay.h"
#include "AdsTestSupport.h"
#include "core/Runtime.h"
#include "platform/Paths.h"
#include "render/Render.h"
#include "ui/UI.h"

namespace {

std::string Repeat(const std::string& unit, size_t n) {
    std::string out;
    for (size_t i = 0; i < n; ++i) out += unit;
    return out;
}

// One advert of `format` through the catalogue reader, with the given words.
Ads::AdContent ReadAdvert(Ads::AdFormat format, const std::string& title, const std::string& text) {
    const std::string xml = "<adCatalogue><ad id='a' format='" + std::string(Ads::FormatName(format)) +
                            "' title='" + title + "' text='" + text +
                            "' image='AdHouse/rewarded_balls' link='https://a.example/' seconds='5' "
                            "reward='1'/></adCatalogue>";
    return Ads::AdCatalogue::Parse(xml, "a server's answer").All().at(0);
}

struct Box {
    float x0, y0, x1, y1;  // pixels, y down
    bool Holds(int x, int y) const { return x >= x0 - 1 && x <= x1 + 1 && y >= y0 - 1 && y <= y1 + 1; }
};

}  // namespace

class AdTextFit : public AdsFixture {
protected:
    static constexpr int W = 540, H = 960;

    void SetUp() override {
        _runtime = std::make_unique<Engine::Runtime>(Engine::RuntimeOptions{.seed = 7});
        Engine::RegisterScene("AdsText", [](Engine::Scene&) {
            Engine::CreateObject("Main Camera").AddComponent<Engine::Camera>();
        });
        _runtime->LoadSceneNow("AdsText");
        _renderer = Engine::Render::Renderer::Offscreen(W, H);
        _renderer->SetFontFolder(Engine::ResourceRoot() / "fonts");
    }

    // Shows the advert, draws one frame and returns its pixels; `boxes` gets the word boxes.
    std::vector<Engine::Color> Draw(const Ads::AdContent& ad, std::vector<Box>* boxes = nullptr) {
        Ads::AdSize size = Ads::AnchoredAdaptiveBannerSize(int(W / Ads::ScreenPixelsPerUnit));
        auto shown = Ads::PresentOverlay(ad, size, {});
        shown->SetVisible(true);
        _runtime->Input().BeginFrame();
        _runtime->Frame(FrameSeconds, _renderer.get());
        std::vector<Engine::Color> pixels;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) pixels.push_back(_renderer->ReadPixel(x, y));
        if (boxes) {
            const Engine::Render::Camera2D camera = Engine::Camera::Main()->ToCamera2D();
            for (const char* name : {"AdTitle", "AdText"}) {
                Engine::GameObject* o = Engine::Find(name);
                if (!o) continue;
                auto corners = o->GetComponent<Engine::UI::RectTransform>()->ScreenCorners(camera);
                Box b{1e9f, 1e9f, -1e9f, -1e9f};
                for (Engine::Vec2 c : corners) {
                    b.x0 = std::min(b.x0, c.x);
                    b.x1 = std::max(b.x1, c.x);
                    b.y0 = std::min(b.y0, float(H) - c.y);
                    b.y1 = std::max(b.y1, float(H) - c.y);
                }
                boxes->push_back(b);
            }
        }
        shown->Dismiss();
        Frames(1);
        return pixels;
    }

    std::unique_ptr<Engine::Render::Renderer> _renderer;
};

TEST_F(AdTextFit, WordsOfAnyLengthStayInsideTheirBoxes) {
    struct Case {
        const char* name;
        std::string title, text;
    } cases[] = {
        // The widest letter, with no blank to break at.
        {"60,000 wide letters", Repeat("W", 60000), Repeat("W", 60000)},
        {"wide words", Repeat("WWWWWWW ", 500), Repeat("MMMMMM ", 500)},
        {"at the limits", Repeat("W", Ads::MaxTitleChars), Repeat("W", Ads::MaxTextChars)},
    };
    for (Ads::AdFormat format :
         {Ads::AdFormat::Banner, Ads::AdFormat::Interstitial, Ads::AdFormat::Rewarded}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(Ads::FormatName(format)) + ", " + c.name);
            const Ads::AdContent ad = ReadAdvert(format, c.title, c.text);
            Ads::AdContent wordless = ad;
            wordless.title.clear();
            wordless.text.clear();
            const std::vector<Engine::Color> bare = Draw(wordless);
            std::vector<Box> boxes;
            const std::vector<Engine::Color> worded = Draw(ad, &boxes);
            ASSERT_FALSE(boxes.empty());
            int changed = 0, outside = 0, firstX = -1, firstY = -1;
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) {
                    const Engine::Color a = bare[size_t(y * W + x)], b = worded[size_t(y * W + x)];
                    if (a.r == b.r && a.g == b.g && a.b == b.b) continue;
                    ++changed;
                    if (std::none_of(boxes.begin(), boxes.end(),
                                     [&](const Box& box) { return box.Holds(x, y); })) {
                        if (outside++ == 0) firstX = x, firstY = y;
                    }
                }
            EXPECT_GT(changed, 0) << "the words are drawn";
            EXPECT_EQ(outside, 0) << "first stray pixel at (" << firstX << ", " << firstY << ")";
        }
    }
}

// The banner's headline is one line in the band of its art between the rim and the row of
// squares: every house banner in each language, and a server's headline at the length limit (cut
// at a word with an ellipsis rather than shrunk past reading). It used to take two lines over the
// squares.
TEST_F(AdTextFit, TheBannerHeadlineIsOneLineClearOfTheArtsSquares) {
    std::ifstream file(Engine::ResourceRoot() / Ads::AdCatalogue::PackagedPath);
    ASSERT_TRUE(file);
    const std::string xml((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<Ads::AdContent> banners;
    const Ads::AdCatalogue packaged = Ads::AdCatalogue::Parse(xml, "catalogue.xml");
    for (const Ads::AdContent& ad : packaged.All()) {
        if (ad.format != Ads::AdFormat::Banner) continue;
        for (const char* language : {"english", "espanol", "portugues"}) banners.push_back(ad.In(language));
    }
    ASSERT_GE(banners.size(), 9u);
    Ads::AdContent longest = ReadAdvert(Ads::AdFormat::Banner, Repeat("Wide words ", 20), "");
    longest.image = banners.front().image;
    banners.push_back(longest);
    for (const Ads::AdContent& ad : banners) {
        SCOPED_TRACE(ad.title);
        Ads::AdContent wordless = ad;
        wordless.title.clear();
        const std::vector<Engine::Color> bare = Draw(wordless);
        Ads::AdSize size = Ads::AnchoredAdaptiveBannerSize(int(W / Ads::ScreenPixelsPerUnit));
        auto shown = Ads::PresentOverlay(ad, size, {});
        shown->SetVisible(true);
        _runtime->Input().BeginFrame();
        _runtime->Frame(FrameSeconds, _renderer.get());
        auto* strip = Engine::FindObjectOfType<Ads::AdBannerStrip>();
        ASSERT_NE(strip, nullptr);
        auto* title = Engine::Find("AdTitle")->GetComponent<Engine::UI::Text>();
        const float pxPerUnit = float(H) / 1920.f;
        const float stripPx = strip->Height() * pxPerUnit;
        const float drawn = title->DrawnFontSize();
        EXPECT_EQ(title->GetText().find('\n'), std::string::npos) << "one line";
        EXPECT_GE(drawn, strip->Height() * Ads::AdBannerStrip::MinTitleShare - 0.5f) << "readable";
        // The art's squares start a quarter of the strip above its bottom.
        const int squaresTop = int(stripPx * 0.75f);
        int top = H, bottom = -1, onSquares = 0, right = -1;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const Engine::Color a = bare[size_t(y * W + x)], b = _renderer->ReadPixel(x, y);
                if (a.r == b.r && a.g == b.g && a.b == b.b) continue;
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                right = std::max(right, x);
                onSquares += y >= squaresTop;
            }
        ASSERT_GE(bottom, 0) << "the headline is drawn";
        EXPECT_EQ(onSquares, 0) << "pixels on the row of squares; the headline ends at " << bottom;
        EXPECT_LE(bottom - top, int(drawn * pxPerUnit * 1.3f) + 2) << "the height of one line";
        EXPECT_LT(right, int(W * Ads::AdBannerStrip::TitleRight) + 2) << "clear of the badge";
        if (ad.title == longest.title) {
            EXPECT_NE(title->GetText().find("\u2026"), std::string::npos) << "cut with an ellipsis";
        }
        shown->Dismiss();
        Frames(1);
    }
}

// Words cut to a number of characters end at a whole word with an ellipsis.
TEST(AdWordsCut, WholeWordsAndAnEllipsis) {
    struct Case {
        const char* in;
        size_t limit;
        const char* out;
    } cases[] = {
        {"Endless mode", 12, "Endless mode"},
        {"Endless mode: how many rows", 20, "Endless mode: how\u2026"},
        {"Endless mode, how many rows", 15, "Endless mode\u2026"},
        {"Supercalifragilistic", 8, "Superca\u2026"},
        {"\u00bfCu\u00e1ntas filas aguantas?", 12, "\u00bfCu\u00e1ntas\u2026"},
    };
    for (const Case& c : cases) EXPECT_EQ(Ads::detail::CutToWords(c.in, c.limit), c.out) << c.in;
}
