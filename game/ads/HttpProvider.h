// HttpProvider.h — adverts fetched from an ad server over HTTP (HttpGet.h: libcurl on the
// desktop, the browser's fetch in a page), shown by the advert overlay views.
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
//   - A load answers `pending` while its request is in flight (each call waits on it up to 50 ms
//     where the platform can wait, not at all in a page); the worker calls it again until it has
//     the answer. Only one request is in flight at a time: the worker runs one load at a time.
//   - Cancel() ends a transfer in progress at the load's next call (within about a tenth of a
//     second on the desktop); so does the load's LoadStop, which makes the load return
//     `interrupted`. Either closes the connection.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <string_view>

#include "AdProvider.h"
#include "HttpGet.h"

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
    std::unique_ptr<HttpTransfer> _transfer;  // the request in flight (worker only)
    std::string _transferUrl;                 // its address
};

}  // namespace Ads
