// Application services: which links may be opened (and how), reachability, sharing.
#include "io/Application.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <net/if.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

using namespace Engine::Io;

// Each URL goes through both IsOpenableUrl and OpenUrl, so the check and the function acting on it
// have to agree. The recording opener then shows which links got through, unchanged and in table
// order.
TEST(IoApp, OnlyPlainWebAndMailLinksAreOpened) {
    struct Case {
        std::string url;
        bool ok;
    };
    const Case cases[] = {
        {"https://example.com/privacy", true},
        {"http://example.com", true},
        {"HTTPS://Example.com/a?b=c#d", true},
        {"https://user@example.com:8080/x", true},
        {"mailto:someone@example.com", true},
        {"https://example.com/$(touch${IFS}x);`id`&|", true},  // odd but harmless: never seen by a shell
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"data:text/html,hi", false},
        {"ftp://example.com", false},
        {"https://example.com/\nrm -rf", false},
        {"https://example.com/\r", false},
        {"https://exa mple.com", false},
        {" https://example.com", false},
        {"https://", false},
        {"https:///path", false},
        {"https://user@/x", false},
        {"mailto:", false},
        {"https://ex\xC3\xA4mple.com", false},
        {"", false},
    };
    std::vector<std::string> opened;
    SetUrlOpener([&](const std::string& u) {
        opened.push_back(u);
        return true;
    });
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        EXPECT_EQ(IsOpenableUrl(c.url), c.ok) << c.url;
        EXPECT_EQ(OpenUrl(c.url), c.ok) << c.url;
        if (c.ok) expected.push_back(c.url);
    }
    EXPECT_EQ(opened, expected) << "refused links never reach the opener";
    // The lambda refers to the local vector, so it has to be removed before the test returns. The
    // tests below also need the real xdg-open path back.
    SetUrlOpener(nullptr);
}

// The real opener: xdg-open receives the link as its one argument, and nothing in the link runs.
TEST(IoApp, OpenUrlRunsXdgOpenWithOneArgumentAndNoShell) {
    namespace fs = std::filesystem;
    // The process id in the name keeps test processes running at the same time out of each other's
    // directory.
    fs::path dir = fs::temp_directory_path() / ("bv_io_open_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::path record = dir / "args";
    fs::path fake = dir / "xdg-open";
    {
        // The script writes the argument count and the first argument on two lines of a .tmp file,
        // then renames it. The wait below checks just for existence, so the record must appear
        // under its final name already complete.
        std::ofstream s(fake);
        s << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << record.string() << ".tmp'\nmv '"
          << record.string() << ".tmp' '" << record.string() << "'\n";
    }
    fs::permissions(fake, fs::perms::owner_all);
    std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    // The fake's directory goes in front, so it is found before an installed xdg-open; the old
    // PATH stays behind it because the script needs mv.
    setenv("PATH", (dir.string() + ":" + oldPath).c_str(), 1);

    // Both command substitutions would run if a shell expanded the link, and the first would
    // create the file "pwned". ${IFS} separates its words without a literal space in the URL.
    std::string url = "https://example.com/a?x=1&y=$(touch${IFS}" + (dir / "pwned").string() + ");`true`";
    bool started = OpenUrl(url);
    // PATH is restored before the assertion, since a failing ASSERT leaves the test at once and
    // would pass the changed PATH on to later tests.
    setenv("PATH", oldPath.c_str(), 1);
    ASSERT_TRUE(started);

    // The fake opener runs detached; wait for its record (generous bound, not a timing check).
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!fs::exists(record) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(record);
    std::string count, arg;
    std::getline(in, count);
    std::getline(in, arg);
    // A count of 1 means the link was not split. If the deadline passed without a record, both
    // strings are empty and these checks fail instead of the test hanging.
    EXPECT_EQ(count, "1");
    EXPECT_EQ(arg, url);
    EXPECT_FALSE(fs::exists(dir / "pwned"));
    fs::remove_all(dir);
}

TEST(IoApp, OpenUrlFailsWhenXdgOpenIsMissing) {
    std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    // PATH is replaced, not extended, so an xdg-open installed on the machine cannot be found
    // either.
    setenv("PATH", "/nonexistent_bv_dir", 1);
    bool called = false;
    bool started = OpenUrl("https://example.com", [&] { called = true; });
    setenv("PATH", oldPath.c_str(), 1);
    EXPECT_FALSE(started);
    EXPECT_EQ(PollLinkOpeners(), 0u) << "nothing is watched for a link that never started";
    EXPECT_FALSE(called) << "the caller already knows";
}

// xdg-open that starts but gives up (no browser, a broken desktop setup) is reported through the
// link's failure handler a moment later; one that opens, or is still running (a browser it waits
// for) when the grace time is over, is not. Every watcher is reaped: no child is left behind.
TEST(IoApp, AnOpenerThatGivesUpIsReportedAndOneThatOpensIsNot) {
    namespace fs = std::filesystem;
    struct Case {
        const char* name;
        const char* script;  // the fake xdg-open's body
        bool failed;
    };
    // The last script would exit with 4 after seven seconds, a failure if anyone still waited for
    // it; expecting no report therefore needs a grace time shorter than that. Its redirect lets go
    // of the inherited output streams while it sleeps.
    const Case cases[] = {
        {"opens", "exit 0", false},
        {"no method for the link", "exit 3", true},
        {"killed", "kill -9 $$", true},
        {"still running after the grace time", "exec >/dev/null 2>&1; sleep 7; exit 4", false},
    };
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    // Counters instead of flags, so a handler called twice for one link shows up as 2. They are
    // captured by reference and must outlive the polling loop.
    int calls[std::size(cases)] = {};
    for (size_t i = 0; i < std::size(cases); ++i) {
        // One directory per case, because the earlier scripts may still be running when the next
        // one is written.
        const fs::path dir = fs::temp_directory_path() /
                             ("bv_io_opener_" + std::to_string(::getpid()) + "_" + std::to_string(i));
        fs::create_directories(dir);
        {
            std::ofstream s(dir / "xdg-open");
            s << "#!/bin/sh\n" << cases[i].script << "\n";
        }
        fs::permissions(dir / "xdg-open", fs::perms::owner_all);
        setenv("PATH", (dir.string() + ":" + oldPath).c_str(), 1);
        EXPECT_TRUE(OpenUrl("https://example.com/" + std::to_string(i), [&calls, i] { ++calls[i]; }))
            << cases[i].name;
        setenv("PATH", oldPath.c_str(), 1);
    }
    // All four are watched at once; the last one takes the whole grace time (generous bound).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // PollLinkOpeners has to be called repeatedly: it returns how many links are still being
    // watched, and the loop ends when that reaches 0.
    while (PollLinkOpeners() > 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(PollLinkOpeners(), 0u);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(calls[i], cases[i].failed ? 1 : 0) << cases[i].name;
    // With WNOHANG, waitpid gives 0 for a child still running and its pid for one that has exited
    // but was not reaped; -1 with ECHILD means no children at all. Clearing errno first keeps an
    // older ECHILD from passing the check.
    errno = 0;
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1) << "a watcher was left unreaped";
    EXPECT_EQ(errno, ECHILD);
    for (size_t i = 0; i < std::size(cases); ++i)
        fs::remove_all(fs::temp_directory_path() /
                       ("bv_io_opener_" + std::to_string(::getpid()) + "_" + std::to_string(i)));
}

TEST(IoApp, InterfacesAreClassifiedLanFirstThenCarrier) {
    // An interface needs both flags to count: the "down" case has an addressed eth0 with IFF_UP
    // alone and expects NotReachable.
    const unsigned live = IFF_UP | IFF_RUNNING;
    struct Case {
        const char* name;
        std::vector<NetInterface> interfaces;
        Reachability expected;
    };
    // The last field of each interface says whether it has an address. Order in the list does not
    // decide: rmnet0 comes before wlp2s0, yet the LAN wins.
    const Case cases[] = {
        {"nothing", {}, Reachability::NotReachable},
        {"loopback only", {{"lo", live | IFF_LOOPBACK, true}}, Reachability::NotReachable},
        {"wired",
         {{"lo", live | IFF_LOOPBACK, true}, {"eth0", live, true}},
         Reachability::ReachableViaLocalAreaNetwork},
        {"wi-fi without an address", {{"wlan0", live, false}}, Reachability::NotReachable},
        {"down", {{"eth0", IFF_UP, true}, {"wlan0", 0, true}}, Reachability::NotReachable},
        {"carrier kinds",
         {{"wwan0", live, true},
          {"rmnet_data0", live, true},
          {"ppp0", live, true},
          {"wwp0s20u4", live, true}},
         Reachability::ReachableViaCarrierDataNetwork},
        {"LAN wins over carrier",
         {{"rmnet0", live, true}, {"wlp2s0", live, true}},
         Reachability::ReachableViaLocalAreaNetwork},
        {"carrier down, LAN without address",
         {{"wwan0", IFF_UP, true}, {"eth0", live, false}},
         Reachability::NotReachable},
    };
    for (const Case& c : cases) EXPECT_EQ(ClassifyInterfaces(c.interfaces), c.expected) << c.name;

    // The real list differs between machines, so just the loopback flag is checked, and a system
    // without "lo" passes.
    for (const NetInterface& i : ListInterfaces())
        if (i.name == "lo") {
            EXPECT_TRUE(i.flags & IFF_LOOPBACK);
        }
}

// Precedence runs from the override through the environment variable to the machine's interfaces.
// Each step below removes the stronger source to uncover the next.
TEST(IoApp, ReachabilityOverrideBeatsTheEnvironment) {
    EXPECT_EQ(ParseReachability("LAN"), Reachability::ReachableViaLocalAreaNetwork);
    EXPECT_EQ(ParseReachability("carrier"), Reachability::ReachableViaCarrierDataNetwork);
    EXPECT_EQ(ParseReachability("none"), Reachability::NotReachable);
    EXPECT_EQ(ParseReachability("wifi"), std::nullopt);

    setenv("BRICKVOLLEY_REACHABILITY", "carrier", 1);
    EXPECT_EQ(InternetReachability(), Reachability::ReachableViaCarrierDataNetwork);
    SetReachabilityOverride(Reachability::NotReachable);
    EXPECT_EQ(InternetReachability(), Reachability::NotReachable);
    SetReachabilityOverride(std::nullopt);
    // The variable changes between calls and the new value must show, so the result of an earlier
    // call may not be cached.
    setenv("BRICKVOLLEY_REACHABILITY", "none", 1);
    EXPECT_EQ(InternetReachability(), Reachability::NotReachable);
    unsetenv("BRICKVOLLEY_REACHABILITY");
    auto interfaces = ListInterfaces();
    EXPECT_EQ(InternetReachability(), ClassifyInterfaces(interfaces));
}

TEST(IoApp, ShareTextUsesTheClipboardAndRaisesANotice) {
    std::vector<std::string> notices;
    SetNoticeHandler([&](std::string n) { notices.push_back(std::move(n)); });
    // The first half depends on video being off, so a test that ran earlier in this process must
    // have shut it down.
    ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    EXPECT_FALSE(ShareText("no window yet"));
    EXPECT_TRUE(notices.empty()) << "nothing was copied, so nothing is announced";

    // The final 0 keeps a video driver already chosen in the environment; otherwise the dummy one
    // is used, which needs no display.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    EXPECT_TRUE(ShareText("https://example.com/app"));
    // SDL hands out a copy that the caller has to release with SDL_free.
    char* copied = SDL_GetClipboardText();
    EXPECT_STREQ(copied, "https://example.com/app");
    SDL_free(copied);
    EXPECT_EQ(notices, std::vector<std::string>{ClipboardNotice});
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // The handler refers to the local notices vector, so it is cleared before that goes out of
    // scope.
    SetNoticeHandler(nullptr);
}
