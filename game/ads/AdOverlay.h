// AdOverlay.h — puts a house or http advert on screen with the advert views (AdBannerStrip,
// AdInterstitialView, AdRewardedView) on the advert canvas (AdPump.h).
//
// Contract:
//   - Main thread only. Without a running engine, or when the advert's image is not in the
//     packaged art, the presentation returned reports a failure to show (one log line with the
//     reason, through the caller) on the next frame instead of showing anything.
//   - A banner strip spans the top of the screen; its height follows the adaptive size:
//     BannerHeightCanvasUnits(). Full-screen views cover the whole screen and take every touch.
//   - Tapping an advert opens its link through the engine's safe link opener.
#pragma once

#include <memory>

#include "AdProvider.h"
#include "core/Engine.h"
#include "ui/UI.h"

namespace Ads {

// The overlay presentation of an advert.
std::shared_ptr<AdPresentation> PresentOverlay(const AdContent& ad, AdSize bannerSize,
                                               PresentCallbacks callbacks);

// Height of a banner strip of `size` on a screen canvas over a view `viewHeightPixels` tall.
float BannerHeightCanvasUnits(AdSize size, float viewHeightPixels);

namespace detail {
// A child rectangle of `parent`.
Engine::UI::RectTransform& MakeRect(const char* name, Engine::Transform& parent, Engine::Vec2 anchorMin,
                                    Engine::Vec2 anchorMax, Engine::Vec2 pivot, Engine::Vec2 sizeDelta,
                                    Engine::Vec2 position);
// A text label child.
Engine::UI::Text& MakeLabel(const char* name, Engine::Transform& parent, Engine::Vec2 anchor,
                            Engine::Vec2 pivot, Engine::Vec2 size, Engine::Vec2 position, float fontSize,
                            std::string text);
// The frame both full-screen views share: the dimmed backdrop that takes every touch, the art
// (a tap opens the link), the headline and text, the "Ad" badge.
void BuildFullScreenFrame(Engine::Component& view, const AdContent& ad, Engine::SpritePtr art);
// The close button: a light square in the top-right corner.
Engine::UI::Button& BuildCloseButton(Engine::Component& view, Engine::Vec2 size, const char* label,
                                     float fontSize);
// Opens the advert's link (refused links are logged by the opener).
void OpenAdLink(const AdContent& ad);
}  // namespace detail

}  // namespace Ads
