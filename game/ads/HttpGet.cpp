// HttpGet.cpp — the http provider's GET over libcurl.
#include "HttpGet.h"

#include <curl/curl.h>

#include <mutex>

namespace Ads {

namespace {

void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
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
    GlobalInit();
    HttpAnswer answer;
    CURL* curl = curl_easy_init();
    if (!curl) {
        answer.error = "the HTTP client could not start";
        return answer;
    }
    Transfer t;
    t.stop = &stop;
    t.maxBody = maxBody;
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // worker thread: no signals for time-outs
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, connectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "BrickVolley-ads/1");
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnData);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    CURLcode code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.status);
    curl_easy_cleanup(curl);

    if (t.tooLarge) {
        answer.outcome = HttpAnswer::Outcome::TooLarge;
    } else if (code == CURLE_OPERATION_TIMEDOUT) {
        answer.outcome = HttpAnswer::Outcome::TimedOut;
    } else if (code == CURLE_ABORTED_BY_CALLBACK) {
        answer.outcome = HttpAnswer::Outcome::Cancelled;
    } else if (code != CURLE_OK) {
        answer.error = errorText[0] ? std::string(errorText) : curl_easy_strerror(code);
    } else {
        answer.outcome = HttpAnswer::Outcome::Answered;
        answer.body = std::move(t.body);
    }
    return answer;
}

}  // namespace Ads
