// HttpGet.h — the one GET the http provider makes, over the platform's HTTP client: libcurl on the
// desktop (HttpGet.cpp), the browser's own request in a page (HttpGetWeb.cpp).
//
// Contract:
//   - Only http and https; redirects are not followed; https peers are verified; a fixed user
//     agent where the platform lets the program choose one, no cookies.
//   - The body is kept up to maxBody bytes; a longer one ends the transfer as TooLarge.
//   - cancel, set from another thread, ends a transfer in progress as Cancelled within about a
//     tenth of a second (where the platform's client can be interrupted).
#pragma once

#include <atomic>
#include <cstddef>
#include <string>

namespace Ads {

struct HttpAnswer {
    enum class Outcome { Answered, TimedOut, Cancelled, TooLarge, Failed };
    Outcome outcome = Outcome::Failed;
    long status = 0;    // the HTTP status when Answered
    std::string body;   // when Answered
    std::string error;  // when Failed: what went wrong
};

// Makes the request; never throws for a network fault.
HttpAnswer HttpGet(const std::string& url, long connectTimeoutMs, long timeoutMs, size_t maxBody,
                   const std::atomic<bool>& cancel);

}  // namespace Ads
