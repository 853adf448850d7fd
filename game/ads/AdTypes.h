// AdTypes.h — the value types shared by the advert client, its providers and the AdManager:
// formats, requests, load results, one advert's content, and the anchored adaptive banner size.
//
// Contract:
//   - Plain values, safe to copy between threads.
//   - An AdRequest carries only the ad unit id and the format: nothing about the player or the
//     device ever goes into a request.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace Ads {

// The three advert formats.
enum class AdFormat { Banner, Interstitial, Rewarded };

// "banner", "interstitial" or "rewarded" (the word used in catalogues and requests).
std::string_view FormatName(AdFormat format);
// Parses FormatName's words; nullopt for anything else.
std::optional<AdFormat> ParseFormat(std::string_view word);

// What a load asks for.
struct AdRequest {
    std::string adUnitId;
    AdFormat format = AdFormat::Banner;
};

// Why a load or a show failed.
struct AdError {
    std::string message;
};

// The longest headline and body line an advert may carry, in characters (code points): the
// views lay out texts of these lengths inside their boxes, and nothing longer is ever measured.
inline constexpr size_t MaxTitleChars = 80;
inline constexpr size_t MaxTextChars = 200;

// `text` cut to at most `maxChars` UTF-8 characters: a longer one keeps maxChars − 1 of them,
// cut at a character boundary, and ends in "…" (trailing blanks before it dropped).
std::string CapText(std::string_view text, size_t maxChars);

// One advert as a provider delivers it.
struct AdContent {
    std::string id;  // catalogue id ("promo_endless")
    AdFormat format = AdFormat::Banner;
    std::string title;     // headline
    std::string text;      // body line
    std::string image;     // sprite name in the packaged art ("AdHouse/promo_endless")
    std::string link;      // opened when the player taps the advert (http, https or mailto)
    double reward = 0;     // rewarded adverts: the amount paid when watched to the end
    float seconds = 0;     // interstitial: wait before the close button; rewarded: watch time
    std::string promotes;  // the part of the game the advert promotes ("endless"), or empty
    // The headline and body line in other languages, by the game's language name ("espanol").
    struct Words {
        std::string title, text;
    };
    std::map<std::string, Words, std::less<>> translations;

    // This advert with its headline and body line in `language` where it has them.
    AdContent In(std::string_view language) const;
};

// The words the advert views show around an advert, in the player's language: the game sets them
// from its text table (English until then). `rewardIn` holds "xx" where the seconds go. Any
// thread may read them (a provider localises what it delivers).
struct AdWords {
    std::string language = "english";
    std::string badge = "Ad";
    std::string rewardIn = "Reward in xx s";
    std::string rewardEarned = "Reward earned!";
};
void SetAdWords(AdWords words);
AdWords CurrentAdWords();

// What the player is playing now, named as an advert's `promotes` names it ("endless"), or empty:
// the house adverts skip an advert of what is being played. The AdManager sets it on the main
// thread before every load and show; any thread may read it. It never goes into a request.
void SetPlayingNow(std::string what);
std::string PlayingNow();
// True when `ad` advertises what is being played now.
bool PromotesWhatIsPlaying(const AdContent& ad);

// The answer of one load: an advert, an error, or (from a broken provider) both or neither.
struct LoadResult {
    std::optional<AdContent> ad;
    std::optional<AdError> error;
    int delayFrames = 0;       // deterministic providers: frames the answer takes to arrive
    bool interrupted = false;  // the load stopped early when asked to (no advert, no error)
    bool pending = false;      // the load is under way: Load() again for its answer (no advert, no error)
};

// A banner size in density-independent units (1.5 screen pixels each on the reference phone).
struct AdSize {
    int width = 0;
    int height = 0;
    bool operator==(const AdSize&) const = default;
};

// Screen pixels per density-independent unit on the reference phone.
inline constexpr float ScreenPixelsPerUnit = 1.5f;

// The anchored adaptive banner size for portrait orientation at `width` units: the full width,
// and a height of 15% of it kept between 50 and 90 units (a phone strip, never a billboard).
AdSize AnchoredAdaptiveBannerSize(int width);

}  // namespace Ads
