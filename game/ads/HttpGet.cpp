// HttpGet.cpp — the http provider's GET over libcurl.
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
    decltype(&curl_easy_perform) easy_perform = nullptr;
    decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&curl_easy_strerror) easy_strerror = nullptr;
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
        auto find = [&](auto& fn, const char* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
            if (!fn && c.error.empty()) c.error = std::string("libcurl.so.4 has no ") + name;
        };
        decltype(&curl_global_init) globalInit = nullptr;
        find(globalInit, "curl_global_init");
        find(c.easy_init, "curl_easy_init");
        find(c.easy_setopt, "curl_easy_setopt");
        find(c.easy_perform, "curl_easy_perform");
        find(c.easy_getinfo, "curl_easy_getinfo");
        find(c.easy_cleanup, "curl_easy_cleanup");
        find(c.easy_strerror, "curl_easy_strerror");
        if (c.error.empty()) globalInit(CURL_GLOBAL_DEFAULT);
        return c;
    }();
    return curl;
}

struct Transfer {
    std::string body;
    size_t maxBody = 0;
    bool tooLarge = false;
    const std::function<bool()>* stop = nullptr;
};

size_t OnData(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    if (t->body.size() + n > t->maxBody) {
        t->tooLarge = true;
        return 0;  // aborts the transfer
    }
    t->body.append(data, n);
    return n;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    return (*t->stop)() ? 1 : 0;
}

}  // namespace

HttpAnswer HttpGet(const std::string& url, long connectTimeoutMs, long timeoutMs, size_t maxBody,
                   const std::function<bool()>& stop) {
    HttpAnswer answer;
    const Curl& lib = TheCurl();
    if (!lib.error.empty()) {
        answer.error = "the HTTP client could not start: " + lib.error;
        return answer;
    }
    const auto setopt = lib.easy_setopt;
    CURL* curl = lib.easy_init();
    if (!curl) {
        answer.error = "the HTTP client could not start";
        return answer;
    }
    Transfer t;
    t.stop = &stop;
    t.maxBody = maxBody;
    char errorText[CURL_ERROR_SIZE] = {};
    setopt(curl, CURLOPT_URL, url.c_str());
    setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    setopt(curl, CURLOPT_NOSIGNAL, 1L);  // worker thread: no signals for time-outs
    setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, connectTimeoutMs);
    setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
    setopt(curl, CURLOPT_USERAGENT, "BrickVolley-ads/1");
    setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    setopt(curl, CURLOPT_WRITEFUNCTION, OnData);
    setopt(curl, CURLOPT_WRITEDATA, &t);
    setopt(curl, CURLOPT_NOPROGRESS, 0L);
    setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    setopt(curl, CURLOPT_XFERINFODATA, &t);
    setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    CURLcode code = lib.easy_perform(curl);
    lib.easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.status);
    lib.easy_cleanup(curl);

    if (t.tooLarge) {
        answer.outcome = HttpAnswer::Outcome::TooLarge;
    } else if (code == CURLE_OPERATION_TIMEDOUT) {
        answer.outcome = HttpAnswer::Outcome::TimedOut;
    } else if (code == CURLE_ABORTED_BY_CALLBACK) {
        answer.outcome = HttpAnswer::Outcome::Cancelled;
    } else if (code != CURLE_OK) {
        answer.error = errorText[0] ? std::string(errorText) : lib.easy_strerror(code);
    } else {
        answer.outcome = HttpAnswer::Outcome::Answered;
        answer.body = std::move(t.body);
    }
    return answer;
}

}  // namespace Ads
