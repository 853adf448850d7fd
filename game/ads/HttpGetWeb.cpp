// HttpGetWeb.cpp — the http provider's GET in a page, through the browser's own request object.
// A page has no threads, so the request is a synchronous one on the main loop: the page waits for
// the answer (a time-out cannot be set on such a request in a page; the browser's own applies). The
// browser chooses the user agent and follows no redirect across origins without the server's
// consent; cookies are not sent (no credentials).
#include <emscripten/emscripten.h>

#include <cstdlib>

#include "HttpGet.h"

namespace Ads {

namespace {

// Returns the status (0 when the request failed) and sets *body to a malloc'd copy of the body
// (*length bytes), or to nothing.
// clang-format off
EM_JS(int, BvHttpGet, (const char* url, char** body, int* length), {
    try {
        var request = new XMLHttpRequest();
        request.open('GET', UTF8ToString(url), false);
        request.withCredentials = false;
        request.send(null);
        var text = request.responseText || String();
        var size = lengthBytesUTF8(text);
        var copy = _malloc(size + 1);
        stringToUTF8(text, copy, size + 1);
        HEAP32[body >> 2] = copy;
        HEAP32[length >> 2] = size;
        return request.status;
    } catch (e) {
        HEAP32[body >> 2] = 0;
        HEAP32[length >> 2] = 0;
        return 0;
    }
});
// clang-format on

}  // namespace

HttpAnswer HttpGet(const std::string& url, long, long, size_t maxBody, const std::function<bool()>& stop) {
    HttpAnswer answer;
    if (stop()) {
        answer.outcome = HttpAnswer::Outcome::Cancelled;
        return answer;
    }
    if (!(url.starts_with("http://") || url.starts_with("https://"))) {
        answer.error = "only http and https are fetched";
        return answer;
    }
    char* body = nullptr;
    int length = 0;
    const int status = BvHttpGet(url.c_str(), &body, &length);
    if (status == 0) {
        answer.error = "the request failed (no answer, or refused by the browser)";
    } else if (size_t(length) > maxBody) {
        answer.outcome = HttpAnswer::Outcome::TooLarge;
    } else {
        answer.outcome = HttpAnswer::Outcome::Answered;
        answer.status = status;
        answer.body.assign(body ? body : "", size_t(length));
    }
    std::free(body);
    return answer;
}

}  // namespace Ads
