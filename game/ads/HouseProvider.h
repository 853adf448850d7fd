// HouseProvider.h — the game's own cross-promotion adverts (the other modes, rating the game,
// the privacy page) from the packaged catalogue, shown by the advert overlay views.
//
// Contract:
//   - The catalogue is read and checked on the worker by CheckDependencies() (or on the first
//     load); a catalogue that is missing or malformed gives UnavailableMissing and one log line
//     naming the file and the place, and every load then fails with that message.
//   - Each load waits a short realistic delay (the Options' range, a fresh draw each time) before
//     it answers; Cancel() ends the wait at once.
#pragma once

#include <condition_variable>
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
        int minDelayMs = 250;  // a load answers after a delay drawn in [min, max]
        int maxDelayMs = 700;
        std::optional<std::string> catalogueXml;  // used instead of the packaged file (tests)
    };
    HouseProvider() : HouseProvider(Options{}) {}
    explicit HouseProvider(Options options);

    std::string Name() const override { return "house"; }
    DependencyStatus CheckDependencies() override;
    LoadResult Load(const AdRequest& request) override;
    void Cancel() override;
    std::shared_ptr<AdPresentation> Present(const AdContent& ad, AdSize bannerSize,
                                            PresentCallbacks callbacks) override;

private:
    // Reads the catalogue once; false (with _catalogueError set) when it cannot be used.
    bool EnsureCatalogue();
    // Sleeps ms unless cancelled; false when cancelled.
    bool Wait(int ms);

    Options _options;
    std::mutex _mutex;
    std::condition_variable _cancelled;
    bool _cancel = false;
    bool _tried = false;
    std::optional<AdCatalogue> _catalogue;
    std::string _catalogueError;
    std::minstd_rand _delays{20260101};
};

}  // namespace Ads
