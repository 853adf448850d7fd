// HttpGet.h — the one GET the http provider makes, over the platform's HTTP client: libcurl on the
// desktop (HttpGet.cpp), the browser's own request in a page (HttpGetWeb.cpp).
//
// Contract:
//   - Only http and https; redirects are not followed; https peers are verified; a fixed user
//     agent where the platform lets the program choose one, no cookies.
//   - The body is kept up to maxBody bytes; a longer one ends the transfer as TooLarge.
//   - stop, polled while the transfer runs (from the thread that makes it), ends it as Cancelled
//     once it answers true (where the platform's client can be interrupted; libcurl polls it
//     about once a second on an idle transfer).
#pragma once

#include <cstddef>
#include <functional>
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
                   const std::function<bool()>& stop);

}  // namespace Ads
