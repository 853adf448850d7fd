// HttpGet.cpp — the http provider's GET over libcurl's multi interface: one easy handle driven
// by polls, each waiting on the connection for at most the time it is given.
#include "HttpGet.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <type_traits>

namespace Ads {

namespace {

// libcurl, opened by the first request: a game that never asks an advert server for anything
// (house adverts, adverts off) maps none of it nor the thirty-odd libraries it brings (its TLS,
// name and authentication stacks), which would otherwise stay resident for the whole run.
struct Curl {
    decltype(&curl_easy_init) easy_init = nullptr;
    decltype(&curl_easy_setopt) easy_setopt = nullptr;
    decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&curl_easy_strerror) easy_strerror = nullptr;
    decltype(&curl_multi_init) multi_init = nullptr;
    decltype(&curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&curl_multi_cleanup) multi_cleanup = nullptr;
    decltype(&curl_multi_perform) multi_perform = nullptr;
    decltype(&curl_multi_info_read) multi_info_read = nullptr;
    decltype(&curl_multi_poll) multi_poll = nullptr;
    decltype(&curl_multi_strerror) multi_strerror = nullptr;
    std::string error;  // why it could not be opened (empty when it was)
};

const Curl& TheCurl() {
    // Thread-safe once: the first request opens it and initialises it globally.
    static const Curl curl = [] {
        Curl c;
        void* lib = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!lib) {
            const char* why = dlerror();
            c.error = why ? why : "libcurl.so.4 cannot be opened";
            return c;
        }
        const char* missing = nullptr;  // the first function the library lacks
        auto find = [&](auto& fn, const char* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
            if (!fn && !missing) missing = name;
        };
        decltype(&curl_global_init) globalInit = nullptr;
        find(globalInit, "curl_global_init");
        find(c.easy_init, "curl_easy_init");
        find(c.easy_setopt, "curl_easy_setopt");
        find(c.easy_getinfo, "curl_easy_getinfo");
        find(c.easy_cleanup, "curl_easy_cleanup");
        find(c.easy_strerror, "curl_easy_strerror");
        find(c.multi_init, "curl_multi_init");
        find(c.multi_add_handle, "curl_multi_add_handle");
        find(c.multi_remove_handle, "curl_multi_remove_handle");
        find(c.multi_cleanup, "curl_multi_cleanup");
        find(c.multi_perform, "curl_multi_perform");
        find(c.multi_info_read, "curl_multi_info_read");
        find(c.multi_poll, "curl_multi_poll");
        find(c.multi_strerror, "curl_multi_strerror");
        if (missing) {
            c.error = "libcurl.so.4 has no ";
            c.error += missing;
        } else {
            globalInit(CURL_GLOBAL_DEFAULT);
        }
        return c;
    }();
    return curl;
}

struct Sink {
    std::string body;
    size_t maxBody = 0;
    bool tooLarge = false;
};

size_t OnData(char* data, size_t size, size_t count, void* user) {
    auto* s = static_cast<Sink*>(user);
    size_t n = size * count;
    if (s->body.size() + n > s->maxBody) {
        s->tooLarge = true;
        return 0;  // aborts the transfer
    }
    s->body.append(data, n);
    return n;
}

}  // namespace

struct HttpTransfer::State {
    const Curl& lib = TheCurl();
    CURLM* multi = nullptr;
    CURL* easy = nullptr;
    bool added = false;
    Sink sink;
    char errorText[CURL_ERROR_SIZE] = {};
    std::optional<HttpAnswer> answer;

    void Fail(std::string why) {
        answer = HttpAnswer{};
        answer->error = std::move(why);
    }

    // The answer of a finished transfer, from its result code.
    HttpAnswer Finish(CURLcode code) {
        HttpAnswer a;
        lib.easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &a.status);
        if (sink.tooLarge) {
            a.outcome = HttpAnswer::Outcome::TooLarge;
        } else if (code == CURLE_OPERATION_TIMEDOUT) {
            a.outcome = HttpAnswer::Outcome::TimedOut;
        } else if (code != CURLE_OK) {
            a.error = errorText[0] ? std::string(errorText) : lib.easy_strerror(code);
        } else {
            a.outcome = HttpAnswer::Outcome::Answered;
            a.body = std::move(sink.body);
        }
        return a;
    }
    // Runs what the connection allows now; true once the transfer has ended.
    bool Step() {
        int running = 0;
        if (CURLMcode m = lib.multi_perform(multi, &running); m != CURLM_OK) {
            Fail(lib.multi_strerror(m));
            return true;
        }
        int left = 0;
        while (CURLMsg* msg = lib.multi_info_read(multi, &left)) {
            if (msg->msg == CURLMSG_DONE && msg->easy_handle == easy) {
                answer = Finish(msg->data.result);
                return true;
            }
        }
        return false;
    }
};

HttpTransfer::HttpTransfer(const std::string& url, long connectTimeoutMs, long timeoutMs, size_t maxBody)
    : _state(std::make_unique<State>()) {
    State& s = *_state;
    const Curl& lib = s.lib;
    if (!lib.error.empty()) {
        s.Fail("the HTTP client could not start: " + lib.error);
        return;
    }
    s.sink.maxBody = maxBody;
    s.multi = lib.multi_init();
    s.easy = lib.easy_init();
    if (!s.multi || !s.easy) {
        s.Fail("the HTTP client could not start");
        return;
    }
    const auto setopt = lib.easy_setopt;
    setopt(s.easy, CURLOPT_URL, url.c_str());
    setopt(s.easy, CURLOPT_PROTOCOLS_STR, "http,https");
    setopt(s.easy, CURLOPT_FOLLOWLOCATION, 0L);
    setopt(s.easy, CURLOPT_NOSIGNAL, 1L);  // worker thread: no signals for time-outs
    setopt(s.easy, CURLOPT_CONNECTTIMEOUT_MS, connectTimeoutMs);
    setopt(s.easy, CURLOPT_TIMEOUT_MS, timeoutMs);
    setopt(s.easy, CURLOPT_USERAGENT, "BrickVolley-ads/1");
    setopt(s.easy, CURLOPT_SSL_VERIFYPEER, 1L);
    setopt(s.easy, CURLOPT_SSL_VERIFYHOST, 2L);
    setopt(s.easy, CURLOPT_WRITEFUNCTION, OnData);
    setopt(s.easy, CURLOPT_WRITEDATA, &s.sink);
    setopt(s.easy, CURLOPT_ERRORBUFFER, s.errorText);
    s.added = lib.multi_add_handle(s.multi, s.easy) == CURLM_OK;
    if (!s.added) s.Fail("the HTTP client could not start the request");
}

HttpTransfer::~HttpTransfer() {
    State& s = *_state;
    if (!s.lib.error.empty()) return;
    if (s.added) s.lib.multi_remove_handle(s.multi, s.easy);
    if (s.easy) s.lib.easy_cleanup(s.easy);
    if (s.multi) s.lib.multi_cleanup(s.multi);
}

std::optional<HttpAnswer> HttpTransfer::Poll(int waitMs) {
    State& s = *_state;
    if (s.answer || s.Step()) return s.answer;
    if (waitMs > 0) {
        s.lib.multi_poll(s.multi, nullptr, 0, waitMs, nullptr);
        if (s.Step()) return s.answer;
    }
    return std::nullopt;
}

}  // namespace Ads
