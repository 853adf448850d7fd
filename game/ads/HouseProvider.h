// HouseProvider.h — the game's own cross-promotion adverts (the other modes, rating the game,
// the privacy page) from the packaged catalogue, shown by the advert overlay views.
//
// Contract:
//   - The catalogue is read and checked on the worker by CheckDependencies() (or on the first
//     load); a catalogue that is missing or malformed gives UnavailableMissing and one log line
//     naming the file and the place, and every load then fails with that message.
//   - Each answer arrives after a short realistic delay counted in frames (the Options' range, a
//     fresh draw from the provider's own seeded sequence each time), so a seeded replay with
//     house adverts is the same every time.
#pragma once

#include <mutex>
#include <optional>
#include <random>
#include <string>

#include "AdCatalogue.h"
#include "AdProvider.h"

namespace Ads {

// The "house" provider.
class HouseProvider : public AdProvider {
public:
    struct Options {
        int minDelayFrames = 15;  // an answer arrives after a delay drawn in [min, max] frames
        int maxDelayFrames = 40;  // (0.25 to 0.67 s at 60 frames a second)
        std::optional<std::string> catalogueXml;  // used instead of the packaged file (tests)
    };
    HouseProvider() : HouseProvider(Options{}) {}
    explicit HouseProvider(Options options);

    std::string Name() const override { return "house"; }
    DependencyStatus CheckDependencies() override;
    LoadResult Load(const AdRequest& request, const LoadStop&) override;
    bool Deterministic() const override { return true; }
    std::shared_ptr<AdPresentation> Present(const AdContent& ad, AdSize bannerSize,
                                            PresentCallbacks callbacks) override;

private:
    // Reads the catalogue once; false (with _catalogueError set) when it cannot be used.
    bool EnsureCatalogue();
    Options _options;
    std::mutex _mutex;
    bool _tried = false;
    std::optional<AdCatalogue> _catalogue;
    std::string _catalogueError;
    std::minstd_rand _delays{20260101};
};

}  // namespace Ads
