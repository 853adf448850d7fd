// Application.h — application services the game asks of the device: internet reachability,
// opening a web link, the share sheet (a clipboard stand-in on the desktop) and quitting.
//
// Contract:
//   - Main thread only, except RequestQuit()/QuitRequested(), which are safe from anywhere.
//   - OpenUrl never runs a shell: only http://, https:// and mailto: links without spaces or control
//     characters are accepted, and the link is handed to xdg-open as one argument (fork + execvp);
//     a watcher child reports, within a grace time, whether xdg-open gave up (PollLinkOpeners).
//     Headless hosts replace the opener (SetUrlOpener) with one that only logs.
//   - InternetReachability() is read from the machine's network interfaces each call (cheap);
//     SetReachabilityOverride() or <PREFIX>REACHABILITY=none|carrier|lan pin the answer
//     (the override wins over the variable).
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::Io {

// How the device reaches the internet.
enum class Reachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

// One network interface as the classifier sees it.
struct NetInterface {
    std::string name;         // "eth0", "wlan0", "wwan0", "lo"
    unsigned flags = 0;       // IFF_* bits of <net/if.h> (IFF_UP, IFF_RUNNING, IFF_LOOPBACK)
    bool hasAddress = false;  // has an IPv4 or a non-link-local IPv6 address
};

// The current reachability: the override, else the environment variable, else the interfaces.
Reachability InternetReachability();
// Pins (or with nullopt releases) the answer of InternetReachability(); for tests and hosts.
void SetReachabilityOverride(std::optional<Reachability> value);
// Pure rule: an interface counts when up, running, not loopback and with an address; any LAN one
// (wired, wi-fi, anything not carrier) gives LAN, else any carrier one (wwan*, rmnet*, ppp*, wwp*) gives
// carrier data, else not reachable.
Reachability ClassifyInterfaces(std::span<const NetInterface> interfaces);
// The machine's interfaces (getifaddrs), one entry per name.
std::vector<NetInterface> ListInterfaces();
// Parses "none" / "carrier" / "lan" (case-insensitive); nullopt for anything else.
std::optional<Reachability> ParseReachability(std::string_view text);

// True for a link OpenUrl would hand on: http(s) with a host, or mailto:, no spaces/control chars.
bool IsOpenableUrl(std::string_view url);
// How long after starting xdg-open its failure still counts as the link's (seconds): it gives up
// at once when it finds no program for the link; one still running then has opened a browser.
inline constexpr double OpenerGraceSeconds = 5.0;
// Opens a link in the user's browser/mail program. Returns false when the link is refused or the
// opener could not be started (xdg-open missing). When xdg-open started but exits with an error
// within OpenerGraceSeconds (no browser, a broken desktop setup), onFailed runs later, on the main
// thread, from PollLinkOpeners. A replaced opener (SetUrlOpener) answers at once and never calls it.
bool OpenUrl(const std::string& url, std::function<void()> onFailed = nullptr);
// Reads what the started openers reported, runs the handlers of those that failed and reaps their
// watchers; returns how many are still being watched. The runtime calls it every frame.
size_t PollLinkOpeners();
// Replaces the opener (nullptr restores xdg-open); it only ever receives links IsOpenableUrl accepts.
void SetUrlOpener(std::function<bool(const std::string&)> opener);

// Puts text on the clipboard; false (and logged why) without a video subsystem or when refused.
bool CopyToClipboard(const std::string& text);
// Desktop stand-in for the phone's share sheet: puts text on the clipboard and raises a notice
// ("Copied to the clipboard") through the notice handler, or logs it when there is no handler.
// Returns false (and logs why) when the clipboard is not available (no video subsystem, headless).
bool ShareText(const std::string& text);
// Receives the short notices the UI should show to the player (nullptr: log them instead).
void SetNoticeHandler(std::function<void(std::string)> handler);
// The notice text ShareText raises on success.
inline constexpr const char* ClipboardNotice = "Copied to the clipboard";

// False where the program cannot end itself (in a page): nothing should offer to quit there.
bool CanQuit();
// Asks the host to end the main loop after the current frame (also set by SDL_QUIT in the hosts).
void RequestQuit();
// True once a quit was requested.
bool QuitRequested();
// Clears a quit request (tests, or a host that runs again).
void ResetQuitRequest();

}  // namespace Engine::Io
