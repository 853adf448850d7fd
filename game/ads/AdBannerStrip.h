// AdBannerStrip.h — the banner view: a strip across the top of the screen showing the advert's
// art and headline; a tap opens the advert's link.
#pragma once

#include "AdProvider.h"
#include "core/Engine.h"
#include "ui/UI.h"

namespace Ads {

// The banner strip component (on the strip's root object, built by Build()).
class AdBannerStrip : public Engine::Component {
public:
    // Where the headline stands, fractions of the strip: between the art's rim and its row of
    // squares, right of its emblem, left of the "Ad" badge.
    static constexpr float TitleLeft = 0.28f, TitleRight = 0.91f, TitleBottom = 0.28f, TitleTop = 0.9f;
    // The smallest headline size before it is cut with an ellipsis, a share of the strip's height.
    static constexpr float MinTitleShare = 0.16f;

    // Lays the strip out under the advert canvas: art, headline, the "Ad" badge.
    void Build(const AdContent& ad, Engine::SpritePtr art, float heightUnits);
    // The advert shown.
    const AdContent& Content() const { return _ad; }
    // Height of the strip in canvas units.
    float Height() const { return _height; }
    // Simulates a tap (tests).
    void Tap();

private:
    AdContent _ad;
    float _height = 0;
};

}  // namespace Ads
