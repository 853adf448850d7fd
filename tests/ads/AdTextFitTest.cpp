// AdTextFitTest.cpp — the words of an advert stay inside their boxes: a headline and a body line of
// any length, read through the catalogue as a server's answer is, drawn by each of the three
// advert views (software rendering, 540 × 960). Every pixel the words change lies inside the
// boxes of the headline and the body line.
#include <algorithm>
#include <array>
#include <vector>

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
