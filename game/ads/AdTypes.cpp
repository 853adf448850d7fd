// AdTypes.cpp — format words and the adaptive banner size rule.
#include "AdTypes.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace Ads {

namespace {
// Guards the words inside Words(). SetAdWords and CurrentAdWords both hold it for their whole copy
// or move, so a reader never sees half-replaced strings.
std::mutex g_wordsMutex;
// Hands out a reference to the shared object, so the caller must already hold g_wordsMutex.
AdWords& Words() {
    static AdWords words;
    return words;
}
}  // namespace

// Works on a full copy, so the reward, link and other fields carry over. A language without an
// entry keeps the default headline and body line.
AdContent AdContent::In(std::string_view language) const {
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

namespace {
std::mutex g_playingMutex;
std::string g_playing;
}  // namespace

void SetPlayingNow(std::string what) {
    std::lock_guard lock(g_playingMutex);
    g_playing = std::move(what);
}

std::string PlayingNow() {
    std::lock_guard lock(g_playingMutex);
    return g_playing;
}

// The empty check comes first because PlayingNow() may be empty too, and two empty names would
// otherwise count as a match.
bool PromotesWhatIsPlaying(const AdContent& ad) {
    return !ad.promotes.empty() && ad.promotes == PlayingNow();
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
    for (AdFormat f : {AdFormat::Banner, AdFormat::Interstitial, AdFormat::Rewarded})
        if (word == FormatName(f)) return f;
    return std::nullopt;
}

// With maxChars 3, "abcd" gets its cut at index 2, the fourth character ends the scan, and the
// result is "ab…"; "abc" comes back whole.
std::string CapText(std::string_view text, size_t maxChars) {
    // Characters start at every byte that is not a continuation byte (10xxxxxx).
    auto starts = [](unsigned char b) { return (b & 0xC0) != 0x80; };
    size_t chars = 0, cut = text.size();
    for (size_t i = 0; i < text.size(); ++i) {
        if (!starts(static_cast<unsigned char>(text[i]))) continue;
        if (chars == maxChars - 1 && cut == text.size()) cut = i;
        if (++chars > maxChars) break;
    }
    if (chars <= maxChars) return std::string(text);
    // For zero, maxChars - 1 wraps around and no cut is ever set, so this return must come before
    // the substr.
    if (maxChars == 0) return {};
    std::string out(text.substr(0, cut));
    while (!out.empty() && (out.back() == ' ' || out.back() == '\t')) out.pop_back();
    return out + "\u2026";
}

AdSize AnchoredAdaptiveBannerSize(int width) {
    if (width <= 0) return {0, 0};
    // Width 360 gives 54; 320 gives 48, raised to 50; 800 gives 120, lowered to 90.
    int height = int(std::lround(width * 0.15));
    return {width, std::clamp(height, 50, 90)};
}

}  // namespace Ads
