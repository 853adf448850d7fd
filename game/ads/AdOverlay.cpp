// AdOverlay.cpp — the overlay presentation (a view object on the advert canvas), the failed
// presentation, and the layout helpers the views share.
#include "AdOverlay.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <set>
#include <vector>

#include "AdBannerStrip.h"
#include "AdInterstitialView.h"
#include "AdPump.h"
#include "AdRewardedView.h"
#include "core/Resources.h"
#include "core/Runtime.h"
#include "io/Application.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/ResourceFiles.h"
#include "render/Render.h"

namespace Ads {

using Engine::Vec2;

namespace {

// A view object on the advert canvas.
class OverlayPresentation : public AdPresentation {
public:
    OverlayPresentation(Engine::GameObject& object, bool banner) : _object(&object), _banner(banner) {}
    // Dropping the last pointer to the presentation also removes its view. Within a destructor the
    // call resolves to this class's own Dismiss().
    ~OverlayPresentation() override { Dismiss(); }
    void SetVisible(bool visible) override {
        // Full-screen views ignore this; they stay up until they are dismissed.
        if (_banner && _object) _object->SetActive(visible);
    }
    void Dismiss() override {
        if (_object) {
            // Deactivating first takes the view off screen at once, whenever the engine carries
            // out the destruction.
            _object->SetActive(false);
            Engine::Destroy(_object.Get());
        }
        // With the reference empty, a second Dismiss(), such as the one from the destructor, does
        // nothing.
        _object.Reset();
    }
    bool Visible() const override { return _object && _object->ActiveInHierarchy(); }

private:
    Engine::Ref<Engine::GameObject> _object;
    bool _banner;
};

// An advert that cannot be shown: it says why on the next frame, once.
class FailedPresentation : public AdPresentation {
public:
    FailedPresentation(std::string reason, PresentCallbacks callbacks)
        : _reason(std::move(reason)), _callbacks(std::move(callbacks)) {}
    void SetVisible(bool) override {}
    // Dismissing before the first Tick() also cancels the pending failure report, as the interface
    // allows no callbacks after a dismissal.
    void Dismiss() override { _done = true; }
    bool Visible() const override { return false; }
    void Tick() override {
        if (_done) return;
        // Set before the callback, so the failure is reported once even if the callback leads back
        // into Tick().
        _done = true;
        if (_callbacks.failedToShow) _callbacks.failedToShow(AdError{_reason});
    }

private:
    std::string _reason;
    PresentCallbacks _callbacks;
    bool _done = false;
};

}  // namespace

float BannerHeightCanvasUnits(AdSize size, float viewHeightPixels) {
    // A view without height would make the division below meaningless, so the strip gets no
    // height.
    if (viewHeightPixels <= 0) return 0;
    // Units become pixels, then the same share of the canvas reference height. A strip that takes
    // a tenth of the view's height comes out as a tenth of ReferenceResolution.y.
    return float(size.height) * ScreenPixelsPerUnit * Engine::UI::Canvas::ReferenceResolution.y /
           viewHeightPixels;
}

namespace {
// The adverts' own atlases loaded so far: the resources keep them, so their images are not
// decoded ahead again (a decoded image nobody takes would stay in memory).
struct LoadedArt {
    std::mutex mutex;
    std::set<std::string> images;
};
LoadedArt& TheLoadedArt() {
    static LoadedArt art;
    return art;
}
}  // namespace

Engine::SpritePtr LoadAdArt(const std::string& image) {
    if (!Engine::ResourceExists("sprites/" + image + ".atlas")) return Engine::Resources::LoadSprite(image);
    {
        LoadedArt& loaded = TheLoadedArt();
        std::lock_guard lock(loaded.mutex);
        loaded.images.insert(image);
    }
    const std::string name = image.substr(image.rfind('/') + 1);
    for (const Engine::SpritePtr& s : Engine::Resources::LoadAllSprites(image))
        if (s->name == name) return s;
    throw Engine::ResourceError("missing sprite '" + name + "' in atlas '" + image + "'");
}

void PrepareAdArt(const std::string& image) {
    {
        LoadedArt& loaded = TheLoadedArt();
        std::lock_guard lock(loaded.mutex);
        if (loaded.images.count(image)) return;
    }
    const std::string base = "sprites/" + image;
    if (!Engine::ResourceExists(base + ".atlas") || !Engine::ResourceExists(base + ".png")) return;
    Engine::Render::PreloadImages({Engine::ResourceRoot() / (base + ".png")}, 1, /*unpack=*/true);
}

std::shared_ptr<AdPresentation> PresentOverlay(const AdContent& ad, AdSize bannerSize,
                                               PresentCallbacks callbacks) {
    Engine::Transform* root = AdOverlayRoot();
    if (!root)
        return std::make_shared<FailedPresentation>("advert '" + ad.id + "': no screen to show it on",
                                                    callbacks);
    Engine::SpritePtr art;
    try {
        art = LoadAdArt(ad.image);
    } catch (const std::exception& e) {
        return std::make_shared<FailedPresentation>(
            "advert '" + ad.id + "' has no image '" + ad.image + "': " + e.what(), callbacks);
    }
    switch (ad.format) {
        case AdFormat::Banner: {
            Engine::GameObject& object = Engine::CreateObject("AdBanner", root);
            float height = BannerHeightCanvasUnits(bannerSize, Engine::Runtime::Current().ViewSize().y);
            object.AddComponent<AdBannerStrip>().Build(ad, art, height);
            object.SetActive(false);
            return std::make_shared<OverlayPresentation>(object, true);
        }
        case AdFormat::Interstitial: {
            Engine::GameObject& object = Engine::CreateObject("AdInterstitial", root);
            object.AddComponent<AdInterstitialView>().Build(ad, art, std::move(callbacks));
            return std::make_shared<OverlayPresentation>(object, false);
        }
        case AdFormat::Rewarded: {
            Engine::GameObject& object = Engine::CreateObject("AdRewarded", root);
            object.AddComponent<AdRewardedView>().Build(ad, art, std::move(callbacks));
            return std::make_shared<OverlayPresentation>(object, false);
        }
    }
    return nullptr;
}

namespace detail {

Engine::UI::RectTransform& MakeRect(const char* name, Engine::Transform& parent, Vec2 anchorMin,
                                    Vec2 anchorMax, Vec2 pivot, Vec2 sizeDelta, Vec2 position) {
    Engine::GameObject& o = Engine::CreateObject(name, &parent);
    auto& rt = o.AddComponent<Engine::UI::RectTransform>();
    rt.SetAnchors(anchorMin, anchorMax);
    rt.SetPivot(pivot);
    rt.SetSizeDelta(sizeDelta);
    // The position is the offset of the pivot from the anchor, so the same numbers mean a
    // different place when either one changes.
    rt.SetAnchoredPosition(position);
    return rt;
}

Engine::UI::Text& MakeLabel(const char* name, Engine::Transform& parent, Vec2 anchor, Vec2 pivot, Vec2 size,
                            Vec2 position, float fontSize, std::string text) {
    // The same point serves as both anchors, so the rectangle does not stretch with its parent and
    // `size` is its actual size.
    auto& rt = MakeRect(name, parent, anchor, anchor, pivot, size, position);
    auto& label = rt.GetGameObject().AddComponent<Engine::UI::Text>();
    label.SetFontSize(fontSize);
    label.SetText(std::move(text));
    // Labels let touches through to what lies beneath; otherwise the text on the close button
    // could take the tap meant for the button.
    label.SetRaycastTarget(false);
    return label;
}

// The full-screen frame both full-screen views share: the dimmed backdrop that takes every
// touch, the advert's art (a tap opens the link), its headline and text, the "Ad" badge.
void BuildFullScreenFrame(Engine::Component& view, const AdContent& ad, Engine::SpritePtr art) {
    Engine::GameObject& root = view.GetGameObject();
    auto& rt = root.AddComponent<Engine::UI::RectTransform>();
    rt.SetAnchors({0, 0}, {1, 1});
    rt.SetSizeDelta({0, 0});
    rt.SetAnchoredPosition({0, 0});
    root.AddComponent<Engine::UI::Image>().SetColor({0.03f, 0.04f, 0.1f, 0.94f});
    auto& card = MakeRect("AdArt", view.GetTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {900, 1200},
                          {0, 140});
    auto& image = card.GetGameObject().AddComponent<Engine::UI::Image>();
    image.SetSprite(std::move(art));
    image.SetPreserveAspect(true);
    card.GetGameObject().AddComponent<Engine::UI::Button>().OnClick().AddListener([ad] { OpenAdLink(ad); });
    // Both lines stay in their boxes, whatever their length.
    auto& title =
        MakeLabel("AdTitle", view.GetTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {960, 110}, {0, -560}, 66, "");
    FitWords(title, ad.title, {960, 110}, 66, 3);
    auto& text =
        MakeLabel("AdText", view.GetTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {960, 100}, {0, -670}, 44, "");
    text.SetFont("DejaVuSans");
    FitWords(text, ad.text, {960, 100}, 44, 4);
    text.SetColor({0.85f, 0.88f, 1, 1});
    auto& badge = MakeLabel("AdBadge", view.GetTransform(), {0, 1}, {0, 1}, {240, 60}, {30, -30}, 40,
                            CurrentAdWords().badge);
    badge.SetColor({1, 0.85f, 0.3f, 1});
    badge.SetAlignment(Engine::UI::TextAnchor::MiddleLeft);
}

// The close button: the game's own round button with its close icon, in the top-right corner, so
// that it reads as one of the game's buttons. `label` stands in for the icon only when the game's
// art is not there (an advert test without the scene atlas).
Engine::UI::Button& BuildCloseButton(Engine::Component& view, Vec2 size, const char* label, float fontSize) {
    auto& rt = MakeRect("AdClose", view.GetTransform(), {1, 1}, {1, 1}, {1, 1}, size, {-30, -30});
    auto& image = rt.GetGameObject().AddComponent<Engine::UI::Image>();
    auto& button = rt.GetGameObject().AddComponent<Engine::UI::Button>();
    Engine::SpritePtr face, icon;
    try {
        face = Engine::Resources::LoadSprite(CloseButtonFace);
        icon = Engine::Resources::LoadSprite(CloseButtonIcon);
    } catch (const std::exception& e) {
        Engine::LogWarning(std::string("advert close button without the game's art: ") + e.what());
    }
    if (face && icon) {
        image.SetSprite(std::move(face));
        image.SetPreserveAspect(true);
        auto& mark = MakeRect("Icon", rt.GetTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f},
                              size * 0.55f, {0, 0});
        auto& iconImage = mark.GetGameObject().AddComponent<Engine::UI::Image>();
        iconImage.SetSprite(std::move(icon));
        iconImage.SetRaycastTarget(false);
        return button;
    }
    image.SetColor({0.18f, 0.5f, 0.88f, 1});
    MakeLabel("Text", rt.GetTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, size, {0, 0}, fontSize, label);
    return button;
}

namespace {

size_t CharCount(std::string_view s) {
    size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

}  // namespace

std::string BreakIntoLines(std::string_view words, int lines) {
    std::vector<std::string_view> parts;
    for (size_t at = 0; at <= words.size();) {
        size_t blank = words.find(' ', at);
        if (blank == std::string_view::npos) blank = words.size();
        if (blank > at) parts.push_back(words.substr(at, blank - at));
        at = blank + 1;
    }
    size_t total = 0;
    for (std::string_view w : parts) total += CharCount(w) + 1;
    lines = std::max(lines, 1);
    const double target = double(total) / lines;
    // A word longer than a line's share is cut into pieces of that share (at character starts),
    // which join without a blank.
    struct Piece {
        std::string_view text;
        bool glued;  // continues the word before it
    };
    const size_t share = std::max<size_t>(1, size_t(std::ceil(target)));
    std::vector<Piece> pieces;
    for (std::string_view w : parts) {
        bool glued = false;
        while (CharCount(w) > share && lines > 1) {
            size_t at = 0, chars = 0;
            while (at < w.size() && chars <= share) {
                if ((static_cast<unsigned char>(w[at]) & 0xC0) != 0x80 && chars++ == share) break;
                ++at;
            }
            pieces.push_back({w.substr(0, at), glued});
            w.remove_prefix(at);
            glued = true;
        }
        pieces.push_back({w, glued});
    }
    std::string out;
    size_t line = 0;  // characters on the current line
    int breaks = 0;
    for (const Piece& p : pieces) {
        const size_t n = CharCount(p.text);
        // A new line when this piece would reach further past the line's share than stopping short.
        if (line > 0 && breaks < lines - 1 && double(line) + double(n) / 2 > target) {
            out += '\n';
            line = 0;
            ++breaks;
        } else if (line > 0 && !p.glued) {
            out += ' ';
            ++line;
        }
        out += p.text;
        line += n;
    }
    return out;
}

size_t CharsThatFit(float width, float size) {
    constexpr float WideLetter = 0.62f;
    if (size <= 0) return MaxTitleChars;
    return size_t(std::max(1.f, std::floor(width / (size * WideLetter))));
}

std::string CutToWords(std::string_view words, size_t maxChars) {
    if (CharCount(words) <= maxChars) return std::string(words);
    // The byte where the (maxChars - 1)th character ends.
    const size_t keep = maxChars > 1 ? maxChars - 1 : 0;
    size_t end = 0, chars = 0;
    while (end < words.size() && chars < keep) {
        ++end;
        while (end < words.size() && (static_cast<unsigned char>(words[end]) & 0xC0) == 0x80) ++end;
        ++chars;
    }
    // Back to the last blank when the cut falls inside a word (and a whole word stays).
    if (end < words.size() && words[end] != ' ') {
        const size_t blank = words.substr(0, end).rfind(' ');
        if (blank != std::string_view::npos && blank > 0) end = blank;
    }
    std::string out(words.substr(0, end));
    while (!out.empty() && (out.back() == ' ' || out.back() == ',' || out.back() == ':')) out.pop_back();
    return out + "\u2026";
}

void FitWords(Engine::UI::Text& label, std::string_view words, Vec2 box, float size, int maxLines) {
    // Rough letter shapes, only to choose the number of lines: best fit then measures for real.
    constexpr float LetterWidth = 0.55f;
    // Fewer lines read better: more are taken only for clearly larger words.
    constexpr float MoreLinesGain = 1.1f;
    std::string best(words);
    float bestSize = 0;
    for (int lines = 1; lines <= std::max(maxLines, 1); ++lines) {
        std::string broken = BreakIntoLines(words, lines);
        size_t longest = 0, count = 1;
        size_t start = 0;
        for (size_t end; (end = broken.find('\n', start)) != std::string::npos; start = end + 1, ++count)
            longest = std::max(longest, CharCount(std::string_view(broken).substr(start, end - start)));
        longest = std::max(longest, CharCount(std::string_view(broken).substr(start)));
        const float fit = std::min({size, box.y / (float(count) * LineHeight),
                                    box.x / (float(std::max<size_t>(longest, 1)) * LetterWidth)});
        if (fit > bestSize * MoreLinesGain) {
            bestSize = fit;
            best = std::move(broken);
        }
    }
    label.SetText(std::move(best));
    label.SetFontSize(size);
    label.SetWrap(false);
    label.SetBestFit(true);
    label.SetBestFitMinSize(1);
}

void OpenAdLink(const AdContent& ad) {
    // A link that fails to open is only logged; the showing advert and its callbacks are
    // unaffected.
    if (!Engine::Io::OpenUrl(ad.link))
        Engine::LogWarning("adverts: could not open the link of '" + ad.id + "'");
}

}  // namespace detail

}  // namespace Ads
