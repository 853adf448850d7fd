// AdTypes.cpp — format words and the adaptive banner size rule.
#include "AdTypes.h"

#include <algorithm>
#include <cmath>

namespace Ads {

std::string_view FormatName(AdFormat format) {
    switch (format) {
        case AdFormat::Banner:
            return "banner";
        case AdFormat::Interstitial:
            return "interstitial";
        case AdFormat::Rewarded:
            return "rewarded";
    }
    return "banner";
}

std::optional<AdFormat> ParseFormat(std::string_view word) {
    for (AdFormat f : {AdFormat::Banner, AdFormat::Interstitial, AdFormat::Rewarded})
        if (word == FormatName(f)) return f;
    return std::nullopt;
}

AdSize AnchoredAdaptiveBannerSize(int width) {
    if (width <= 0) return {0, 0};
    int height = int(std::lround(width * 0.15));
    return {width, std::clamp(height, 50, 90)};
}

}  // namespace Ads
