// HttpGet.cpp — the http provider's GET over libcurl's multi interface: one easy handle driven
// by polls, each waiting on the connection for at most the time it is given.
#include "HttpGet.h"

#include <curl/curl.h>

#include <mutex>

namespace Ads {

namespace {

void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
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
    CURLM* multi = nullptr;
    CURL* easy = nullptr;
    bool added = false;
    Sink sink;
    char errorText[CURL_ERROR_SIZE] = {};
    std::optional<HttpAnswer> answer;

    // The answer of a finished transfer, from its result code.
    HttpAnswer Finish(CURLcode code) {
        HttpAnswer a;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &a.status);
        if (sink.tooLarge) {
            a.outcome = HttpAnswer::Outcome::TooLarge;
        } else if (code == CURLE_OPERATION_TIMEDOUT) {
            a.outcome = HttpAnswer::Outcome::TimedOut;
        } else if (code != CURLE_OK) {
            a.error = errorText[0] ? std::string(errorText) : curl_easy_strerror(code);
        } else {
            a.outcome = HttpAnswer::Outcome::Answered;
            a.body = std::move(sink.body);
        }
        return a;
    }
    // Runs what the connection allows now; true once the transfer has ended.
    bool Step() {
        int running = 0;
        if (CURLMcode m = curl_multi_perform(multi, &running); m != CURLM_OK) {
            answer = HttpAnswer{};
            answer->error = curl_multi_strerror(m);
            return true;
        }
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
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
    GlobalInit();
    State& s = *_state;
    s.sink.maxBody = maxBody;
    s.multi = curl_multi_init();
    s.easy = curl_easy_init();
    if (!s.multi || !s.easy) {
        s.answer = HttpAnswer{};
        s.answer->error = "the HTTP client could not start";
        return;
    }
    curl_easy_setopt(s.easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(s.easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(s.easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(s.easy, CURLOPT_NOSIGNAL, 1L);  // worker thread: no signals for time-outs
    curl_easy_setopt(s.easy, CURLOPT_CONNECTTIMEOUT_MS, connectTimeoutMs);
    curl_easy_setopt(s.easy, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(s.easy, CURLOPT_USERAGENT, "BrickVolley-ads/1");
    curl_easy_setopt(s.easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(s.easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(s.easy, CURLOPT_WRITEFUNCTION, OnData);
    curl_easy_setopt(s.easy, CURLOPT_WRITEDATA, &s.sink);
    curl_easy_setopt(s.easy, CURLOPT_ERRORBUFFER, s.errorText);
    s.added = curl_multi_add_handle(s.multi, s.easy) == CURLM_OK;
    if (!s.added) {
        s.answer = HttpAnswer{};
        s.answer->error = "the HTTP client could not start the request";
    }
}

HttpTransfer::~HttpTransfer() {
    State& s = *_state;
    if (s.added) curl_multi_remove_handle(s.multi, s.easy);
    if (s.easy) curl_easy_cleanup(s.easy);
    if (s.multi) curl_multi_cleanup(s.multi);
}

std::optional<HttpAnswer> HttpTransfer::Poll(int waitMs) {
    State& s = *_state;
    if (s.answer || s.Step()) return s.answer;
    if (waitMs > 0) {
        curl_multi_poll(s.multi, nullptr, 0, waitMs, nullptr);
        if (s.Step()) return s.answer;
    }
    return std::nullopt;
}

}  // namespace Ads
