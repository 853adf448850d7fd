// AdCatalogue.h — the list of adverts a house or http provider can serve, read from XML:
//
//     <adCatalogue>
//       <ad id="promo_endless" format="interstitial" title="Endless mode" text="How far can you go?"
//           image="AdHouse/promo_endless" link="https://..." seconds="3"/>
//       <ad id="reward_balls" format="rewarded" ... seconds="5" reward="1"/>
//     </adCatalogue>
//
// Contract:
//   - Parse() checks every advert (unique id, known format, a title, an image name, a link the safe
//     link opener accepts, seconds within 1..30, rewarded adverts with a reward within 1..1000) and
//     throws CatalogueError naming the source and the advert at the first fault: a catalogue is
//     used whole or not at all. Titles longer than MaxTitleChars and texts longer than
//     MaxTextChars (in every language) are cut to those lengths with an ellipsis (CapText).
//   - An advert may name what it promotes (promotes="endless"); Next() skips it while that is what
//     is being played (PlayingNow()).
//   - Next() rotates through the adverts of a format in catalogue order; thread-safe.
#pragma once

#include <mutex>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "AdTypes.h"

namespace Ads {

// A catalogue that cannot be used; the message names the source and the place.
struct CatalogueError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The catalogue.
class AdCatalogue {
public:
    AdCatalogue() = default;
    explicit AdCatalogue(std::vector<AdContent> ads) : _ads(std::move(ads)) {}
    AdCatalogue(const AdCatalogue& o) : _ads(o._ads) {}
    AdCatalogue& operator=(const AdCatalogue& o) {
        _ads = o._ads;
        return *this;
    }

    // Parses catalogue XML; `source` names it in errors ("ads/catalogue.xml"). Throws CatalogueError.
    static AdCatalogue Parse(std::string_view xml, std::string_view source);
    // The packaged catalogue's path under the resource folder.
    static constexpr const char* PackagedPath = "ads/catalogue.xml";

    // Every advert, in catalogue order.
    const std::vector<AdContent>& All() const { return _ads; }
    // The next advert of `format` in rotation, or nullopt when the catalogue has none.
    std::optional<AdContent> Next(AdFormat format);

private:
    std::vector<AdContent> _ads;
    std::mutex _mutex;
    size_t _turn[3] = {0, 0, 0};
};

}  // namespace Ads
