// HttpGet.h — the one GET the http provider makes, over the platform's HTTP client: libcurl on the
// desktop (HttpGet.cpp), the browser's fetch in a page (HttpGetWeb.cpp). A transfer is started,
// then polled until it has its answer, so that a page, which has one thread and must give it back
// to the browser between frames, never waits inside a request.
//
// Contract:
//   - Only http and https; redirects are not followed; https peers are verified; a fixed user
//     agent where the platform lets the program choose one, no cookies, no referrer.
//   - The body is kept up to maxBody bytes; a longer one ends the transfer as TooLarge.
//   - timeoutMs bounds the whole transfer (TimedOut). connectTimeoutMs bounds the connection where
//     the client can tell that part apart (libcurl; a page's fetch cannot, so only the whole
//     time-out applies there).
//   - Poll(waitMs) moves the transfer on and returns its answer once it has one (then again on
//     every later call). It waits up to waitMs for progress where the platform can wait (the
//     desktop, on the advert thread); a page never waits: its fetch runs in the browser meanwhile.
//   - Destroying a transfer that has no answer yet ends it at once (the connection is closed):
//     that is how a stop or a cancel ends a request.
//   - Never throws for a network fault.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

namespace Ads {

struct HttpAnswer {
    enum class Outcome { Answered, TimedOut, TooLarge, Failed };
    Outcome outcome = Outcome::Failed;
    long status = 0;    // the HTTP status when Answered
    std::string body;   // when Answered
    std::string error;  // when Failed: what went wrong
};

// One GET under way.
class HttpTransfer {
public:
    HttpTransfer(const std::string& url, long connectTimeoutMs, long timeoutMs, size_t maxBody);
    ~HttpTransfer();
    HttpTransfer(const HttpTransfer&) = delete;
    HttpTransfer& operator=(const HttpTransfer&) = delete;

    // The answer once the transfer has ended; nullopt while it runs (see the contract).
    std::optional<HttpAnswer> Poll(int waitMs);

private:
    struct State;
    std::unique_ptr<State> _state;
};

}  // namespace Ads
