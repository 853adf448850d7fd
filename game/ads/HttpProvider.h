// HttpProvider.h — adverts fetched from an ad server over HTTP (libcurl), shown by the advert
// overlay views.
//
// Contract:
//   - One GET per load: <server>?unit=<ad unit id>&format=<banner|interstitial|rewarded>. Nothing
//     else about the player or the device is sent (no cookies, a fixed user agent, no referrer).
//   - 200 with a catalogue document (AdCatalogue.h) holding an advert of the format: fill;
//     204: no fill; anything else, a time-out, a refused connection, a body over 64 KiB or a
//     malformed document: a load error whose message says which.
//   - CheckDependencies() is UnavailableInvalid unless the server address is well-formed
//     (IsWellFormedServerAddress); loads then fail without a request.
//   - Only http and https; redirects are not followed; https peers are verified.
//   - Cancel() aborts a transfer in progress within about a tenth of a second; so does the load's
//     LoadStop, which makes the load return `interrupted`.
#pragma once

#include <atomic>
#include <string>
#include <string_view>

#include "AdProvider.h"

namespace Ads {

// True for http(s)://host[:port][/path] with no query, fragment, user part, spaces or controls.
bool IsWellFormedServerAddress(std::string_view address);

// The "http" provider.
class HttpProvider : public AdProvider {
public:
    struct Options {
        std::string server;            // the ad server's address
        long connectTimeoutMs = 2000;  // giving up on a connection
        long timeoutMs = 4000;         // giving up on the whole answer
    };
    explicit HttpProvider(Options options);

    std::string Name() const override { return "http"; }
    DependencyStatus CheckDependencies() override;
    LoadResult Load(const AdRequest& request, const LoadStop& stop) override;
    void Cancel() override { _cancel = true; }
    std::shared_ptr<AdPresentation> Present(const AdContent& ad, AdSize bannerSize,
                                            PresentCallbacks callbacks) override;

    // The request address for a load (exposed for tests: it must carry nothing but unit and format).
    std::string RequestUrl(const AdRequest& request) const;

private:
    Options _options;
    std::atomic<bool> _cancel{false};
};

}  // namespace Ads
