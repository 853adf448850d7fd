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
#include <string>
#include <string_view>

#include "AdProvider.h"
#include "core/Engine.h"
#include "ui/UI.h"

namespace Ads {

// The overlay presentation of an advert.
// An advert's art by its catalogue name. The game's own adverts each have an atlas of their own
// ("AdHouse/banner_rate" is sprites/AdHouse/banner_rate.atlas, holding the sprite "banner_rate"),
// so that only the adverts shown are ever decoded; any other name is a sprite of a shared atlas
// (Resources::LoadSprite). Throws ResourceError naming what is missing.
Engine::SpritePtr LoadAdArt(const std::string& image);
// Starts decoding an advert's own image on a worker thread (any thread may call it), so that
// LoadAdArt, when the advert shows, finds its pixels ready instead of decoding them in that
// frame. Does nothing for art in a shared atlas (decoded with the rest of the art).
void PrepareAdArt(const std::string& image);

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
// The art of the close button: the game's round button and its close icon.
inline constexpr const char* CloseButtonFace = "Scene/ButtonRound";
inline constexpr const char* CloseButtonIcon = "Scene/IconClose";
// The close button: the game's round button with the close icon, in the top-right corner.
Engine::UI::Button& BuildCloseButton(Engine::Component& view, Engine::Vec2 size, const char* label,
                                     float fontSize);
// Puts an advert's words into `label` so that they never leave its box (`box`, canvas units):
// they are broken at blanks into the number of lines (up to `maxLines`) that lets them be
// largest, those lines are kept as they are (no wrapping), and best fit measures them and
// shrinks them below `size` until they fit. A word too long for a line makes its line smaller.
void FitWords(Engine::UI::Text& label, std::string_view words, Engine::Vec2 box, float size, int maxLines);
// A line's height for its font size, as the views' fonts draw it.
inline constexpr float LineHeight = 1.17f;
// How many characters surely fit in one line `width` canvas units wide at font size `size` (of
// letters as wide as the widest common ones, so real words take less).
size_t CharsThatFit(float width, float size);
// `words` when they have at most `maxChars` characters; else as many whole words as fit in
// maxChars − 1 characters (the first word cut when it alone is longer), ending in "…".
std::string CutToWords(std::string_view words, size_t maxChars);
// `words` broken at blanks into `lines` lines of about the same number of characters (fewer when
// there are not enough words); blanks at the breaks are dropped.
std::string BreakIntoLines(std::string_view words, int lines);
// Opens the advert's link (refused links are logged by the opener).
void OpenAdLink(const AdContent& ad);
}  // namespace detail

}  // namespace Ads
