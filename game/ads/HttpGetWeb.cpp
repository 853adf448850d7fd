// HttpGetWeb.cpp — the http provider's GET in a page, through the browser's fetch. The fetch runs
// in the browser while the game's frames go on; each poll only looks whether it has ended. The
// page's side keeps the transfers under way in Module.bvFetches, by number.
// The browser chooses the user agent; no cookies (credentials omitted), no referrer, no
// redirect followed (one is a failed request). The ad server must allow the page's origin to
// read its answer (Access-Control-Allow-Origin), as any server a page asks must.
#include <emscripten/emscripten.h>

#include <cstdlib>

#include "HttpGet.h"

namespace Ads {

namespace {

// Outcome numbers shared with the page's side: HttpAnswer::Outcome's order; -1 while it runs.
static_assert(int(HttpAnswer::Outcome::Answered) == 0 && int(HttpAnswer::Outcome::TimedOut) == 1 &&
              int(HttpAnswer::Outcome::TooLarge) == 2 && int(HttpAnswer::Outcome::Failed) == 3);

// Starts a fetch; returns its number.
// clang-format off
EM_JS(int, BvFetchStart, (const char* url, int timeoutMs, int maxBody), {
    var all = Module.bvFetches || (Module.bvFetches = { next: 1 });
    var id = all.next++;
    var t = { outcome: -1, status: 0, bytes: null, error: String(), controller: new AbortController() };
    all[id] = t;
    var finish = function(outcome, status, bytes, error) {
        if (t.outcome !== -1) return;
        clearTimeout(t.timer);
        t.outcome = outcome;
        t.status = status;
        t.bytes = bytes;
        t.error = error || String();
        if (outcome !== 0) t.controller.abort();
    };
    t.timer = setTimeout(function() { finish(1, 0, null, String()); }, timeoutMs);
    fetch(UTF8ToString(url), { method: 'GET', credentials: 'omit', redirect: 'manual', cache: 'no-store',
                               referrerPolicy: 'no-referrer', signal: t.controller.signal })
        .then(function(response) {
            if (response.type === 'opaqueredirect') {
                finish(3, 0, null, 'the server answered with a redirect, which is not followed');
                return;
            }
            var chunks = [];
            var size = 0;
            var reader = response.body ? response.body.getReader() : null;
            var done = function() {
                var bytes = new Uint8Array(size);
                var at = 0;
                chunks.forEach(function(c) { bytes.set(c, at); at += c.length; });
                finish(0, response.status, bytes, String());
            };
            if (!reader) { done(); return; }
            var next = function() {
                return reader.read().then(function(part) {
                    if (part.done) { done(); return; }
                    size += part.value.length;
                    if (size > maxBody) { finish(2, 0, null, String()); return; }
                    chunks.push(part.value);
                    return next();
                });
            };
            return next();
        })
        .catch(function(e) {
            finish(3, 0, null, 'the request failed: ' + ((e && e.message) || String(e)));
        });
    return id;
});

// The outcome of fetch `id` (-1 while it runs). Once it has ended: *status, and *body / *error
// set to malloc'd copies (*length bytes of body), and the page forgets the fetch.
EM_JS(int, BvFetchPoll, (int id, int* status, char** body, int* length, char** error), {
    var all = Module.bvFetches;
    var t = all && all[id];
    if (!t) return 3;
    if (t.outcome === -1) return -1;
    delete all[id];
    HEAP32[status >> 2] = t.status;
    var n = t.bytes ? t.bytes.length : 0;
    var copy = _malloc(n + 1);
    if (n) HEAPU8.set(t.bytes, copy);
    HEAP32[body >> 2] = copy;
    HEAP32[length >> 2] = n;
    var size = lengthBytesUTF8(t.error) + 1;
    var text = _malloc(size);
    stringToUTF8(t.error, text, size);
    HEAP32[error >> 2] = text;
    return t.outcome;
});

// Ends fetch `id` if it still runs (the connection is closed) and forgets it.
EM_JS(void, BvFetchEnd, (int id), {
    var all = Module.bvFetches;
    var t = all && all[id];
    if (!t) return;
    delete all[id];
    clearTimeout(t.timer);
    if (t.outcome === -1) t.controller.abort();
});
// clang-format on

}  // namespace

struct HttpTransfer::State {
    int id = 0;
    std::optional<HttpAnswer> answer;
};

HttpTransfer::HttpTransfer(const std::string& url, long, long timeoutMs, size_t maxBody)
    : _state(std::make_unique<State>()) {
    if (!(url.starts_with("http://") || url.starts_with("https://"))) {
        _state->answer = HttpAnswer{};
        _state->answer->error = "only http and https are fetched";
        return;
    }
    _state->id = BvFetchStart(url.c_str(), int(timeoutMs), int(maxBody));
}

HttpTransfer::~HttpTransfer() {
    if (_state->id) BvFetchEnd(_state->id);
}

std::optional<HttpAnswer> HttpTransfer::Poll(int) {
    State& s = *_state;
    if (s.answer || !s.id) return s.answer;
    int status = 0, length = 0;
    char* body = nullptr;
    char* error = nullptr;
    const int outcome = BvFetchPoll(s.id, &status, &body, &length, &error);
    if (outcome < 0) return std::nullopt;
    s.id = 0;
    HttpAnswer a;
    a.outcome = HttpAnswer::Outcome(outcome);
    a.status = status;
    if (a.outcome == HttpAnswer::Outcome::Answered) a.body.assign(body, size_t(length));
    if (a.outcome == HttpAnswer::Outcome::Failed) a.error = error ? error : "the request failed";
    std::free(body);
    std::free(error);
    s.answer = std::move(a);
    return s.answer;
}

}  // namespace Ads
