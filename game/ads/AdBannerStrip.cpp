// AdBannerStrip.cpp — the banner strip's layout and its tap.
#include "AdBannerStrip.h"

#include <algorithm>

#include "AdOverlay.h"

namespace Ads {

using Engine::Vec2;

void AdBannerStrip::Build(const AdContent& ad, Engine::SpritePtr art, float heightUnits) {
    _ad = ad;
    _height = heightUnits;
    auto& rt = GetGameObject().AddComponent<Engine::UI::RectTransform>();
    rt.SetAnchors({0, 1}, {1, 1});
    rt.SetPivot({0.5f, 1});
    rt.SetSizeDelta({0, heightUnits});
    rt.SetAnchoredPosition({0, 0});
    auto& image = GetGameObject().AddComponent<Engine::UI::Image>();
    image.SetSprite(std::move(art));
    GetGameObject().AddComponent<Engine::UI::Button>().OnClick().AddListener([this] { Tap(); });
    // Headline in one line over the right part of the art (the left part carries the art's own
    // emblem), in the band between the strip's rim and its row of squares, clear of the "Ad"
    // badge in the top right corner. It shrinks to fit; below a readable size it is cut at a word
    // with an ellipsis instead.
    auto& title = detail::MakeRect("AdTitle", GetTransform(), {TitleLeft, TitleBottom},
                                   {TitleRight, TitleTop}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto& text = title.GetGameObject().AddComponent<Engine::UI::Text>();
    const Vec2 box{(TitleRight - TitleLeft) * Engine::UI::Canvas::ReferenceResolution.x,
                   (TitleTop - TitleBottom) * heightUnits};
    const float size = std::min(heightUnits * 0.36f, box.y / detail::LineHeight);
    const float smallest = std::min(size, heightUnits * MinTitleShare);
    detail::FitWords(text, detail::CutToWords(ad.title, detail::CharsThatFit(box.x, smallest)), box, size, 1);
    text.SetAlignment(Engine::UI::TextAnchor::MiddleLeft);
    text.SetRaycastTarget(false);
    // The badge's word is longer in some languages ("Anuncio"): it shrinks to its corner.
    auto& badge = detail::MakeLabel("AdBadge", GetTransform(), {1, 1}, {1, 1}, {90, 36}, {-6, -4}, 26,
                                    CurrentAdWords().badge);
    badge.SetColor({1, 0.85f, 0.3f, 1});
    badge.SetAlignment(Engine::UI::TextAnchor::MiddleRight);
    badge.SetBestFit(true);
    badge.SetBestFitMinSize(14);
}

void AdBannerStrip::Tap() {
    detail::OpenAdLink(_ad);
}

}  // namespace Ads
