// HttpProvider.cpp — the request, the answer's checks and the overlay presentation.
#include "HttpProvider.h"

#include <cctype>

#include "AdCatalogue.h"
#include "AdOverlay.h"
#include "HttpGet.h"

namespace Ads {

namespace {

// The bound is 64 * 1024 = 65536 bytes; Load's TooLarge message spells out "64 KiB", so the two
// must change together.
constexpr size_t MaxBody = 64 * 1024;
// How long one call of Load() waits on the connection where it can wait (the desktop's thread):
// a stop or a cancel is seen within this.
constexpr int PollWaitMs = 50;

// Percent-encodes everything but ASCII-style letters, digits and - _ . ~, so that a unit id
// holding & or = cannot add a parameter to the query. A space (0x20) becomes %20: the high four
// bits pick the first digit, the low four the second. The bytes are taken as unsigned, because a
// negative char would be invalid for isalnum and would index Hex out of bounds.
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

LoadResult Interrupted() {
    LoadResult r;
    r.interrupted = true;
    return r;
}

}  // namespace

bool IsWellFormedServerAddress(std::string_view a) {
    if (a.empty() || a.size() > 2048) return false;
    // A '?' or '#' has to be refused because RequestUrl appends its own "?unit=" straight after
    // the address.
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
    // The last colon splits host from port. Without this test a missing colon would make rfind
    // return npos, and npos + 1 wraps to 0, so the host itself would be read as the port.
    if (authority.find(':') != std::string_view::npos) {
        std::string_view port = authority.substr(authority.rfind(':') + 1);
        // At most five digits means stoi sees no more than 99999, which cannot overflow an int;
        // the 65535 limit is applied afterwards.
        if (port.empty() || port.size() > 5) return false;
        for (char c : port)
            if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        if (std::stoi(std::string(port)) == 0 || std::stoi(std::string(port)) > 65535) return false;
    } else {
        host = authority;
    }
    if (host.empty()) return false;
    // A second colon ends up here: "a:1:2" gives port 2 and host "a:1", which is refused.
    // Bracketed IPv6 addresses fail the same way.
    for (char c : host)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-')) return false;
    return true;
}

HttpProvider::HttpProvider(Options options) : _options(std::move(options)) {}

// Judges the address text alone; no connection is tried, so Available does not mean that the
// server answers.
DependencyStatus HttpProvider::CheckDependencies() {
    return IsWellFormedServerAddress(_options.server) ? DependencyStatus::Available
                                                      : DependencyStatus::UnavailableInvalid;
}

std::string HttpProvider::RequestUrl(const AdRequest& request) const {
    return _options.server + "?unit=" + Escape(request.adUnitId) +
           "&format=" + std::string(FormatName(request.format));
}

// Runs as a resumable step: the first call starts the transfer, and later calls with the same
// request poll that transfer until it ends. The checks for cancel and stop come before any
// polling, and cancel wins when both are set.
LoadResult HttpProvider::Load(const AdRequest& request, const LoadStop& stop) {
    if (!IsWellFormedServerAddress(_options.server))
        return {std::nullopt, AdError{"the ad server address '" + _options.server + "' is not well-formed"}};
    // A stop or a cancel closes the request in flight.
    if (_cancel) {
        _transfer.reset();
        return {std::nullopt, AdError{"cancelled"}};
    }
    if (stop.Requested()) {
        _transfer.reset();
        return Interrupted();
    }
    const std::string url = RequestUrl(request);
    if (_transfer && _transferUrl != url) _transfer.reset();  // a load that was never resumed
    if (!_transfer) {
        _transfer =
            std::make_unique<HttpTransfer>(url, _options.connectTimeoutMs, _options.timeoutMs, MaxBody);
        _transferUrl = url;
    }
    std::optional<HttpAnswer> polled = _transfer->Poll(PollWaitMs);
    if (!polled) {
        LoadResult r;
        r.pending = true;
        return r;
    }
    // The answer has already been copied out, so the transfer can go. Dropping it before the
    // answer is judged means that each path below leaves the next load to start a fresh request.
    _transfer.reset();
    const HttpAnswer reply = std::move(*polled);

    const std::string where = "ad server " + _options.server + ": ";
    switch (reply.outcome) {
        case HttpAnswer::Outcome::TooLarge:
            return {std::nullopt, AdError{where + "the answer is larger than 64 KiB"}};
        case HttpAnswer::Outcome::TimedOut:
            return {std::nullopt, AdError{where + "no answer in time"}};
        case HttpAnswer::Outcome::Failed:
            return {std::nullopt, AdError{where + reply.error}};
        case HttpAnswer::Outcome::Answered:
            break;
    }
    // 204 is tested first so that an empty stock reads as "no fill" and not as an HTTP error;
    // other statuses but 200, even 2xx ones, fail below.
    if (reply.status == 204) return {std::nullopt, AdError{where + "no fill"}};
    if (reply.status != 200)
        return {std::nullopt, AdError{where + "answered HTTP " + std::to_string(reply.status)}};
    // A CatalogueError thrown in here becomes an ordinary load error and does not leave Load.
    try {
        AdCatalogue answer = AdCatalogue::Parse(reply.body, "from " + _options.server);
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
