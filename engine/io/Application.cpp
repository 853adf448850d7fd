// Application.cpp — reachability, links, sharing and the quit flag.
//
// Sections: reachability · links · sharing · quit.
#include "io/Application.h"

#include <SDL.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#else
#include <linux/close_range.h>
#endif

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/AppIdentity.h"
#include "platform/Log.h"

namespace Engine::Io {

namespace {

// Answers three kinds of request from the host: how the machine is connected, opening a link or
// sharing text, and whether to quit. Reachability is decided in steps, from a pinned value to an
// environment variable to a scan of the network interfaces. Links pass a text check before a
// replaceable opener or a detached child process gets them. Handlers, the override and the quit
// flag are file-level state, so a setter affects later calls throughout the process.
void Log(const std::string& message) {
    Engine::Log("app: " + message);
}

std::string Lower(std::string_view s) {
    std::string out(s);
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold for non-ASCII bytes.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

std::optional<Reachability> g_override;
std::function<bool(const std::string&)> g_urlOpener;
std::function<void(std::string)> g_noticeHandler;
// Atomic because quit requests may come from another thread; the other globals here have no such
// protection.
std::atomic<bool> g_quit{false};

}  // namespace

// ---- reachability

std::optional<Reachability> ParseReachability(std::string_view text) {
    std::string t = Lower(text);
    if (t == "none") return Reachability::NotReachable;
    if (t == "carrier") return Reachability::ReachableViaCarrierDataNetwork;
    if (t == "lan") return Reachability::ReachableViaLocalAreaNetwork;
    return std::nullopt;
}

// One pass that can stop early. With rmnet0 and then eth0 both usable, the first only sets the
// carrier flag and the second returns LAN, so list order does not change the answer. An empty list
// gives NotReachable.
Reachability ClassifyInterfaces(std::span<const NetInterface> interfaces) {
    static constexpr std::string_view CarrierPrefixes[] = {"wwan", "rmnet", "ppp", "wwp"};
    bool carrier = false;
    for (const NetInterface& i : interfaces) {
        // Up and running (it has a carrier), not loopback, and an address to talk from.
        bool usable =
            (i.flags & IFF_UP) && (i.flags & IFF_RUNNING) && !(i.flags & IFF_LOOPBACK) && i.hasAddress;
        if (!usable) continue;
        bool isCarrier = std::any_of(std::begin(CarrierPrefixes), std::end(CarrierPrefixes),
                                     [&](std::string_view p) { return i.name.starts_with(p); });
        if (!isCarrier) return Reachability::ReachableViaLocalAreaNetwork;  // a LAN link wins
        carrier = true;
    }
    return carrier ? Reachability::ReachableViaCarrierDataNetwork : Reachability::NotReachable;
}

std::vector<NetInterface> ListInterfaces() {
    std::vector<NetInterface> out;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        Log(std::string("getifaddrs failed: ") + std::strerror(errno));
        return out;
    }
    // getifaddrs yields a separate entry per address, so this maps each name to its position in
    // the result. For lo, eth0, lo the positions are 0, 1, 0, and the third entry merges into the
    // first.
    std::map<std::string, size_t> index;
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        if (!a->ifa_name) continue;
        auto [it, fresh] = index.try_emplace(a->ifa_name, out.size());
        if (fresh) out.push_back({a->ifa_name, 0, false});
        // Taken after the push_back, which may move the vector's storage; do not hold this
        // reference across another insertion.
        NetInterface& n = out[it->second];
        n.flags |= a->ifa_flags;
        // An interface can be listed without an address. Its flags are already merged by now, so
        // only the address test is skipped.
        if (!a->ifa_addr) continue;
        if (a->ifa_addr->sa_family == AF_INET) {
            n.hasAddress = true;
        } else if (a->ifa_addr->sa_family == AF_INET6) {
            const in6_addr& ip = reinterpret_cast<const sockaddr_in6*>(a->ifa_addr)->sin6_addr;
            if (!IN6_IS_ADDR_LINKLOCAL(&ip) && !IN6_IS_ADDR_LOOPBACK(&ip)) n.hasAddress = true;
        }
    }
    freeifaddrs(list);
    return out;
}

void SetReachabilityOverride(std::optional<Reachability> value) {
    g_override = value;
}

Reachability InternetReachability() {
    if (g_override) return *g_override;
    if (const char* env = AppEnv("REACHABILITY"); env && *env) {
        if (auto r = ParseReachability(env)) return *r;
        static bool told = false;
        if (!told) Log(AppEnvName("REACHABILITY") + "=" + env + " is not none, carrier or lan; ignored");
        told = true;
    }
#ifdef __EMSCRIPTEN__
    // A page sees no interfaces: the browser's own answer, online or not, as a local network.
    const bool online = EM_ASM_INT({ return navigator.onLine ? 1 : 0; });
    return online ? Reachability::ReachableViaLocalAreaNetwork : Reachability::NotReachable;
#else
    auto interfaces = ListInterfaces();
    return ClassifyInterfaces(interfaces);
#endif
}

// ---- links

bool IsOpenableUrl(std::string_view url) {
    if (url.empty() || url.size() > 4096) return false;
    // Printable ASCII only: no spaces, no control characters (newlines), nothing for a shell to eat.
    for (unsigned char c : url)
        if (c <= 0x20 || c >= 0x7f) return false;
    std::string lower = Lower(url);
    // The prefix itself is 7 characters, so a bare "mailto:" with no recipient is refused.
    if (lower.starts_with("mailto:")) return url.size() > 7;
    std::string_view rest;
    if (lower.starts_with("https://"))
        rest = url.substr(8);
    else if (lower.starts_with("http://"))
        rest = url.substr(7);
    else
        return false;
    // Cuts the text down to the host: "user@host:8080/path" becomes "user@host:8080", then
    // "host:8080", then "host". A bracketed IPv6 literal skips the cut at the colon, since it
    // contains colons itself. With ":80/" nothing is left, so the link is refused.
    std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    if (size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
    std::string_view host = authority.starts_with('[') ? authority : authority.substr(0, authority.find(':'));
    return !host.empty();
}

namespace {

#ifdef __EMSCRIPTEN__
// In a page a link opens in a new tab, never in place of the game (and without a way back to it).
bool OpenInBrowser(const std::string& url, std::function<void()>) {
    return EM_ASM_INT(
               {
                   window.open(UTF8ToString($0), '_blank', 'noopener,noreferrer');
                   return 1;
               },
               url.c_str()) != 0;
}
#else
// An xdg-open that started: its watcher (our child) says within the grace time whether it gave up.
struct Watched {
    pid_t watcher;
    int fd;  // the watcher's report: xdg-open's wait status, or end of file when none came in time
    std::string url;
    std::function<void()> onFailed;
};
std::vector<Watched> g_watched;

// Runs "xdg-open <url>" in its own session, never through a shell: a watcher child starts it and
// waits for it up to OpenerGraceSeconds, reporting its exit status when it ended in that time (then the
// watcher leaves; an xdg-open still running is reaped by init). Returns false when xdg-open could
// not be started; otherwise the watcher's report is read later by PollLinkOpeners.
bool XdgOpen(const std::string& url, std::function<void()> onFailed) {
    int exec[2], report[2];
    if (pipe2(exec, O_CLOEXEC) != 0) return false;
    if (pipe2(report, O_CLOEXEC) != 0) {
        close(exec[0]);
        close(exec[1]);
        return false;
    }
    // Everything the children need is prepared before fork: only async-signal-safe calls follow.
    std::string program = "xdg-open";
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    constexpr long StepNs = 20'000'000;
    constexpr long Steps = long(OpenerGraceSeconds * 1e9 / double(StepNs));
    pid_t watcher = fork();
    if (watcher < 0) {
        for (int fd : {exec[0], exec[1], report[0], report[1]}) close(fd);
        return false;
    }
    if (watcher == 0) {
        close(exec[0]);
        close(report[0]);
        setsid();
        pid_t opener = fork();
        if (opener == 0) {
            close(report[1]);
            int devnull = open("/dev/null", O_RDWR);
            if (devnull >= 0) {
                dup2(devnull, STDIN_FILENO);
                dup2(devnull, STDOUT_FILENO);
            }
            close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);  // no inherited descriptors reach the browser
            execvp(argv[0], argv);
            int err = errno;
            ssize_t ignored = write(exec[1], &err, sizeof err);
            (void)ignored;
            _exit(127);
        }
        close(exec[1]);
        if (opener < 0) {  // nothing was opened: as if xdg-open had failed
            int status = W_EXITCODE(1, 0);
            ssize_t ignored = write(report[1], &status, sizeof status);
            (void)ignored;
            _exit(1);
        }
        const timespec step{0, StepNs};
        for (long i = 0; i < Steps; ++i) {
            int status = 0;
            if (waitpid(opener, &status, WNOHANG) == opener) {
                ssize_t ignored = write(report[1], &status, sizeof status);
                (void)ignored;
                _exit(0);
            }
            nanosleep(&step, nullptr);
        }
        _exit(0);  // still running: taken for a browser that opened
    }
    close(exec[1]);
    close(report[1]);
    int err = 0;
    ssize_t n;
    do {
        n = read(exec[0], &err, sizeof err);  // end of file once the exec went through
    } while (n < 0 && errno == EINTR);
    close(exec[0]);
    if (n != 0) {
        while (waitpid(watcher, nullptr, 0) < 0 && errno == EINTR) {
        }
        close(report[0]);  // after the watcher is gone: its report never meets a closed pipe
        Log(n > 0 ? "cannot run xdg-open: " + std::string(std::strerror(err)) : "cannot run xdg-open");
        return false;
    }
    fcntl(report[0], F_SETFL, O_NONBLOCK);
    g_watched.push_back({watcher, report[0], url, std::move(onFailed)});
    return true;
}

bool OpenInBrowser(const std::string& url, std::function<void()> onFailed) {
    return XdgOpen(url, std::move(onFailed));
}
#endif

}  // namespace

bool OpenUrl(const std::string& url, std::function<void()> onFailed) {
    if (!IsOpenableUrl(url)) {
        Log("refused to open a link that is not a plain http(s) or mailto address");
        return false;
    }
    if (g_urlOpener) return g_urlOpener(url);
    return OpenInBrowser(url, std::move(onFailed));
}

size_t PollLinkOpeners() {
#ifndef __EMSCRIPTEN__
    // Reports are taken out of the list before their handlers run: a handler may open a link.
    std::vector<Watched> failed;
    for (size_t i = 0; i < g_watched.size();) {
        Watched& w = g_watched[i];
        int status = 0;
        const ssize_t n = read(w.fd, &status, sizeof status);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            ++i;
            continue;
        }
        close(w.fd);
        while (waitpid(w.watcher, nullptr, 0) < 0 && errno == EINTR) {
        }
        if (n == sizeof status && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
            Log("xdg-open could not open " + w.url +
                (WIFEXITED(status) ? " (exit status " + std::to_string(WEXITSTATUS(status)) + ")"
                                   : std::string(" (killed)")));
            failed.push_back(std::move(w));
        }
        g_watched.erase(g_watched.begin() + std::ptrdiff_t(i));
    }
    for (Watched& w : failed)
        if (w.onFailed) w.onFailed();
    return g_watched.size();
#else
    return 0;
#endif
}

void SetUrlOpener(std::function<bool(const std::string&)> opener) {
    g_urlOpener = std::move(opener);
}

// ---- sharing

namespace {
void Notice(std::string message) {
    if (g_noticeHandler)
        g_noticeHandler(std::move(message));
    else
        Log("notice: " + message);
}
}  // namespace

bool CopyToClipboard(const std::string& text) {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        Log("no clipboard without a window: " + text);
        return false;
    }
    if (SDL_SetClipboardText(text.c_str()) != 0) {
        Log(std::string("the clipboard refused the text (") + SDL_GetError() + "): " + text);
        return false;
    }
    return true;
}

bool ShareText(const std::string& text) {
    if (!CopyToClipboard(text)) return false;
    Notice(ClipboardNotice);
    return true;
}

void SetNoticeHandler(std::function<void(std::string)> handler) {
    g_noticeHandler = std::move(handler);
}

// ---- quit

bool CanQuit() {
#ifdef __EMSCRIPTEN__
    return false;  // a page cannot close itself
#else
    return true;
#endif
}

void RequestQuit() {
    g_quit = true;
}
// Reading does not clear the flag; it stays set until ResetQuitRequest.
bool QuitRequested() {
    return g_quit;
}
void ResetQuitRequest() {
    g_quit = false;
}

}  // namespace Engine::Io
