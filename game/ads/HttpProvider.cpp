// HttpProvider.cpp — the libcurl request, the answer's checks and the overlay presentation.
#include "HttpProvider.h"

#include <curl/curl.h>

#include <cctype>
#include <mutex>

#include "AdCatalogue.h"
#include "AdOverlay.h"

namespace Ads {

namespace {

constexpr size_t MaxBody = 64 * 1024;

void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string Escape(std::string_view s) {
    static const char* Hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : s) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += char(c);
        } else {
            out += '%';
            out += Hex[c >> 4];
            out += Hex[c & 15];
        }
    }
    return out;
}

struct Transfer {
    std::string body;
    bool tooLarge = false;
    const std::atomic<bool>* cancel = nullptr;
    const LoadStop* stop = nullptr;
};

size_t OnData(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    if (t->body.size() + n > MaxBody) {
        t->tooLarge = true;
        return 0;  // aborts the transfer
    }
    t->body.append(data, n);
    return n;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    return t->cancel->load() || t->stop->Requested() ? 1 : 0;
}

LoadResult Interrupted() {
    LoadResult r;
    r.interrupted = true;
    return r;
}

}  // namespace

bool IsWellFormedServerAddress(std::string_view a) {
    if (a.empty() || a.size() > 2048) return false;
    for (unsigned char c : a)
        if (c <= 0x20 || c >= 0x7f || c == '?' || c == '#' || c == '@' || c == '\\' || c == '"') return false;
    std::string_view rest;
    if (a.starts_with("https://"))
        rest = a.substr(8);
    else if (a.starts_with("http://"))
        rest = a.substr(7);
    else
        return false;
    std::string_view authority = rest.substr(0, rest.find('/'));
    std::string_view host = authority.substr(0, authority.rfind(':'));
    if (authority.find(':') != std::string_view::npos) {
        std::string_view port = authority.substr(authority.rfind(':') + 1);
        if (port.empty() || port.size() > 5) return false;
        for (char c : port)
            if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        if (std::stoi(std::string(port)) == 0 || std::stoi(std::string(port)) > 65535) return false;
    } else {
        host = authority;
    }
    if (host.empty()) return false;
    for (char c : host)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-')) return false;
    return true;
}

HttpProvider::HttpProvider(Options options) : _options(std::move(options)) {
    GlobalInit();
}

DependencyStatus HttpProvider::CheckDependencies() {
    return IsWellFormedServerAddress(_options.server) ? DependencyStatus::Available
                                                      : DependencyStatus::UnavailableInvalid;
}

std::string HttpProvider::RequestUrl(const AdRequest& request) const {
    return _options.server + "?unit=" + Escape(request.adUnitId) +
           "&format=" + std::string(FormatName(request.format));
}

LoadResult HttpProvider::Load(const AdRequest& request, const LoadStop& stop) {
    if (!IsWellFormedServerAddress(_options.server))
        return {std::nullopt, AdError{"the ad server address '" + _options.server + "' is not well-formed"}};
    if (_cancel) return {std::nullopt, AdError{"cancelled"}};
    if (stop.Requested()) return Interrupted();
    CURL* curl = curl_easy_init();
    if (!curl) return {std::nullopt, AdError{"the HTTP client could not start"}};
    Transfer t;
    t.cancel = &_cancel;
    t.stop = &stop;
    char errorText[CURL_ERROR_SIZE] = {};
    std::string url = RequestUrl(request);
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // worker thread: no signals for time-outs
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, _options.connectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, _options.timeoutMs);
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
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);

    const std::string where = "ad server " + _options.server + ": ";
    if (t.tooLarge) return {std::nullopt, AdError{where + "the answer is larger than 64 KiB"}};
    if (code == CURLE_OPERATION_TIMEDOUT) return {std::nullopt, AdError{where + "no answer in time"}};
    if (code == CURLE_ABORTED_BY_CALLBACK)
        return _cancel ? LoadResult{std::nullopt, AdError{"cancelled"}} : Interrupted();
    if (code != CURLE_OK)
        return {std::nullopt,
                AdError{where + (errorText[0] ? std::string(errorText) : curl_easy_strerror(code))}};
    if (status == 204) return {std::nullopt, AdError{where + "no fill"}};
    if (status != 200) return {std::nullopt, AdError{where + "answered HTTP " + std::to_string(status)}};
    try {
        AdCatalogue answer = AdCatalogue::Parse(t.body, "from " + _options.server);
        auto ad = answer.Next(request.format);
        if (!ad)
            return {std::nullopt, AdError{where + "the answer holds no " +
                                          std::string(FormatName(request.format)) + " advert"}};
        return {std::move(ad), std::nullopt};
    } catch (const CatalogueError& e) {
        return {std::nullopt, AdError{e.what()}};
    }
}

std::shared_ptr<AdPresentation> HttpProvider::Present(const AdContent& ad, AdSize bannerSize,
                                                      PresentCallbacks callbacks) {
    return PresentOverlay(ad, bannerSize, std::move(callbacks));
}

}  // namespace Ads
