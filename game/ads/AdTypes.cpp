// AdTypes.cpp — format words and the adaptive banner size rule.
#include "AdTypes.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace Ads {

namespace {
// Holds the shared advert words and the small rules on formats, translations and banner sizes.
// SetAdWords and CurrentAdWords pass the words by value under this mutex, so a reader on another
// thread keeps a whole copy while the game replaces them.
std::mutex g_wordsMutex;
AdWords& Words() {
    static AdWords words;
    return words;
}
}  // namespace

AdContent AdContent::In(std::string_view language) const {
    // Works on a copy; without a translation, the default title and text stay.
    AdContent local = *this;
    if (auto it = translations.find(language); it != translations.end()) {
        local.title = it->second.title;
        local.text = it->second.text;
    }
    return local;
}

void SetAdWords(AdWords words) {
    std::lock_guard lock(g_wordsMutex);
    Words() = std::move(words);
}

AdWords CurrentAdWords() {
    std::lock_guard lock(g_wordsMutex);
    return Words();
}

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
    // Compares against FormatName's own words, so parsing and naming cannot drift apart.
    for (AdFormat f : {AdFormat::Banner, AdFormat::Interstitial, AdFormat::Rewarded})
        if (word == FormatName(f)) return f;
    return std::nullopt;
}

AdSize AnchoredAdaptiveBannerSize(int width) {
    if (width <= 0) return {0, 0};
    // Width 360 gives 54; 320 gives 48, raised to 50; 800 gives 120, cut to 90.
    int height = int(std::lround(width * 0.15));
    return {width, std::clamp(height, 50, 90)};
}

}  // namespace Ads
