// AdHttpProviderTest.cpp — the http provider against a loopback ad server started inside the
// test on 127.0.0.1 with an ephemeral port: fill, no fill, an answer slower than the time-out,
// malformed answers, a server that hangs up or is gone — and what the request carries.
#include <arpa/inet.h>
#include <dlfcn.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "AdsTestSupport.h"
#include "HttpProvider.h"
#include "LoopbackListen.h"

namespace {

// A one-thread HTTP server that answers every request the same way.
class LoopbackServer {
public:
    // The test cases fill this by position, so the order of the fields matters: {200, FillBody,
    // 1500} sets a delay of 1500 ms, and {200, "", 0, true} hangs up at once.
    struct Answer {
        int status = 200;
        std::string body;
        int delayMs = 0;      // wait before answering
        bool hangUp = false;  // close the connection without an answer
    };
    // The socket is already listening when the thread starts, so a client may connect as soon as
    // the constructor returns: its connection waits in the queue until the thread accepts it.
    explicit LoopbackServer(Answer answer) : _answer(std::move(answer)) {
        const LoopbackListener l = ListenOnLoopback(8, "loopback server");
        _listen = l.fd;
        _port = l.port;
        _thread = std::thread([this] { Serve(); });
    }
    ~LoopbackServer() { Stop(); }
    // The thread is joined before the socket is closed, so it cannot poll a descriptor number that
    // has been given to something else. A second call, such as the destructor's after a call by a
    // test, does nothing, because the thread is no longer joinable and the descriptor is -1.
    void Stop() {
        _stop = true;
        if (_thread.joinable()) _thread.join();
        if (_listen >= 0) ::close(_listen);
        _listen = -1;
    }
    std::string Address() const { return "http://127.0.0.1:" + std::to_string(_port) + "/ads"; }
    // Gives a copy made under the lock, since the server's thread may add a request at any moment.
    std::vector<std::string> Requests() {
        std::lock_guard lock(_mutex);
        return _requests;
    }

private:
    // Handles one connection at a time, from accept to close. A second client waits in the
    // socket's queue until the first has had its answer, including any delay.
    void Serve() {
        while (!_stop) {
            pollfd p{_listen, POLLIN, 0};
            // Waiting at most 20 ms at a time lets the loop notice a stop soon even when no client
            // comes. A time-out or a failed poll simply goes round again.
            if (::poll(&p, 1, 20) <= 0) continue;
            int c = ::accept(_listen, nullptr, nullptr);
            if (c < 0) continue;
            std::string head;
            char buf[1024];
            // The request may arrive in pieces, so the blank line that ends it is looked for in
            // all that has come so far, not just in the last piece. A client that stays silent for
            // a second or hangs up ends the reading, and what came until then is still recorded.
            while (head.find("\r\n\r\n") == std::string::npos) {
                pollfd q{c, POLLIN, 0};
                if (::poll(&q, 1, 1000) <= 0) break;
                ssize_t n = ::recv(c, buf, sizeof buf, 0);
                if (n <= 0) break;
                head.append(buf, size_t(n));
            }
            {
                // The request is recorded before the delay, so a test can see that it has arrived
                // while its answer is still held back. The load that is stopped half way relies on
                // this.
                std::lock_guard lock(_mutex);
                _requests.push_back(head);
            }
            // The wait is cut into 10 ms steps, so stopping the server does not have to sit out a
            // delay of several seconds.
            for (int waited = 0; waited < _answer.delayMs && !_stop; waited += 10)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (!_answer.hangUp) {
                // The length tells the client where the body ends. By now the client may have
                // timed out or been cancelled, so the send asks for no signal: a broken pipe would
                // otherwise end the whole test program.
                std::string reply = "HTTP/1.1 " + std::to_string(_answer.status) +
                                    " X\r\nContent-Length: " + std::to_string(_answer.body.size()) +
                                    "\r\nConnection: close\r\n\r\n" + _answer.body;
                ::send(c, reply.data(), reply.size(), MSG_NOSIGNAL);
            }
            ::close(c);
        }
    }

    Answer _answer;
    int _listen = -1;
    int _port = 0;
    // Set by the test's thread and read by the server's, hence atomic.
    std::atomic<bool> _stop{false};
    // Started in the constructor's body, when the members declared after it exist too, and joined
    // by Stop before any of them is destroyed.
    std::thread _thread;
    std::mutex _mutex;
    std::vector<std::string> _requests;
};

// Holds a rewarded advert and nothing else, so a request for another format gets a well-formed
// answer without an advert it can use. The tests recognise the advert by its id and its reward of
// 2.
const std::string FillBody =
    "<adCatalogue><ad id='srv_reward' format='rewarded' title='From the server' "
    "image='AdHouse/rewarded_balls' "
    "link='https://a.example/' seconds='5' reward='2'/></adCatalogue>";

Ads::HttpProvider Provider(const std::string& server, long timeoutMs = 1500) {
    Ads::HttpProvider::Options o;
    o.server = server;
    o.connectTimeoutMs = 500;
    o.timeoutMs = timeoutMs;
    // The provider is built directly in the caller's variable, so it need not be copyable or
    // movable.
    return Ads::HttpProvider(o);
}

// A load as the worker makes it: called again while its request is in flight.
Ads::LoadResult LoadToEnd(Ads::HttpProvider& http, const Ads::AdRequest& request,
                          const Ads::LoadStop& stop = {}) {
    // Calls again at once, without a sleep of its own. It ends when an answer is no longer
    // pending, so it relies on the provider's time-outs to end a request that gets no reply.
    for (;;) {
        Ads::LoadResult r = http.Load(request, stop);
        if (!r.pending) return r;
        EXPECT_FALSE(r.ad || r.error || r.interrupted) << "a load under way answers nothing else";
    }
}

}  // namespace

TEST(HttpProvider, EveryKindOfAnswer) {
    struct Case {
        const char* name;
        LoopbackServer::Answer answer;
        long timeoutMs;
        bool fill;
        // A part of the expected message and not the whole, because the server's port differs from
        // run to run. It is empty for the case that is filled.
        std::string error;
    } cases[] = {
        {"fill", {200, FillBody}, 1500, true, ""},
        {"no fill", {204, ""}, 1500, false, "no fill"},
        {"slower than the time-out", {200, FillBody, 1500}, 250, false, "no answer in time"},
        {"garbage", {200, "\x01\x02 not xml at all"}, 1500, false, "not well-formed XML"},
        {"wrong format",
         {200,
          "<adCatalogue><ad id='b' format='banner' title='T' image='i' "
          "link='https://a.example/'/></adCatalogue>"},
         1500,
         false,
         "holds no rewarded advert"},
        {"bad link",
         {200,
          "<adCatalogue><ad id='b' format='rewarded' title='T' image='i' seconds='5' reward='1' "
          "link='javascript:x'/></adCatalogue>"},
         1500,
         false,
         "is not a plain http(s)"},
        {"server error", {500, "oops"}, 1500, false, "answered HTTP 500"},
        {"too large", {200, std::string(200 * 1024, 'x')}, 1500, false, "larger than 64 KiB"},
        {"hangs up", {200, "", 0, true}, 1500, false, "ad server http://127.0.0.1:"},
    };
    // The limits are passed by a wide margin so that timing does not decide a case: the slow
    // server waits 1500 ms against a time-out of 250 ms, and the large body has 204800 bytes
    // against a limit of 65536.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the provider, so it is destroyed after it and is still there while the
        // provider shuts down.
        LoopbackServer server(c.answer);
        Ads::HttpProvider http = Provider(server.Address(), c.timeoutMs);
        EXPECT_EQ(http.CheckDependencies(), Ads::DependencyStatus::Available);
        Ads::LoadResult r = LoadToEnd(http, {"unit/rewarded-1", Ads::AdFormat::Rewarded});
        // Together these two demand exactly one of advert and error: a filled case must not carry
        // an error, and a failed one must carry one.
        EXPECT_EQ(r.ad.has_value(), c.fill);
        EXPECT_NE(r.error.has_value(), c.fill);
        if (r.error) {
            EXPECT_NE(r.error->message.find(c.error), std::string::npos) << r.error->message;
        }
        if (r.ad) {
            EXPECT_EQ(r.ad->id, "srv_reward");
            EXPECT_EQ(r.ad->reward, 2);
        }
    }
}

TEST(HttpProvider, TheRequestCarriesOnlyTheUnitAndTheFormat) {
    LoopbackServer server({204, ""});
    Ads::HttpProvider http = Provider(server.Address());
    // The unit holds characters with a meaning of their own in a query. Sent as it is, the
    // ampersand would end the unit and start a second parameter x; encoded, it becomes %26 and
    // stays part of the name.
    LoadToEnd(http, {"bv/inter stitial&x=1", Ads::AdFormat::Interstitial});
    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    const std::string& head = requests[0];
    // Searching backwards from position 0 can match at the very start only, so this checks how the
    // request begins, up to the end of its first line.
    EXPECT_EQ(head.rfind("GET /ads?unit=bv%2Finter%20stitial%26x%3D1&format=interstitial HTTP/1.1\r\n", 0),
              0u)
        << head;
    EXPECT_EQ(head.find("Cookie"), std::string::npos);
    EXPECT_EQ(head.find("Referer"), std::string::npos);
}

TEST(HttpProvider, AServerThatIsGoneOrAnAddressThatIsMalformedFailsTheLoad) {
    // Kept outside the block, because the address is needed after the server has been destroyed.
    std::string address;
    {
        LoopbackServer server({200, FillBody});
        address = server.Address();
    }  // the server is gone: nothing listens on its port any more
    Ads::HttpProvider goneProvider = Provider(address);
    Ads::LoadResult gone = LoadToEnd(goneProvider, {"u", Ads::AdFormat::Banner});
    EXPECT_FALSE(gone.ad);
    ASSERT_TRUE(gone.error);
    EXPECT_NE(gone.error->message.find("ad server " + address), std::string::npos) << gone.error->message;

    Ads::HttpProvider bad = Provider("http://ads.example/?track=me");
    // An address that brings its own query is already turned down by the dependency check. A load
    // made all the same must end without an advert, and not stay pending.
    EXPECT_EQ(bad.CheckDependencies(), Ads::DependencyStatus::UnavailableInvalid);
    EXPECT_FALSE(LoadToEnd(bad, {"u", Ads::AdFormat::Banner}).ad);
}

// The HTTP client's library is mapped by the first request, not at start: a game that never asks
// an advert server for anything does not hold it (nor the libraries it brings) in memory.
TEST(HttpProvider, TheHttpClientLibraryIsOpenedByTheFirstRequest) {
    // In a fresh run of this test alone (the "threadsafe" style starts the program again), so that
    // no earlier test's request has opened it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The library is looked for at three moments, and the child exits with 0 only if it appears at
    // the last of them. The printed line has to match as well, so a failure shows which moment was
    // wrong. The child leaves without running destructors, so the server's thread is not joined.
    EXPECT_EXIT(
        {
            auto loaded = [] {
                // With RTLD_NOLOAD the call only asks whether the library is already mapped and
                // does not bring it in. A hit still adds a reference, which the dlclose below
                // gives back.
                void* lib = dlopen("libcurl.so.4", RTLD_LAZY | RTLD_NOLOAD);
                if (lib) dlclose(lib);
                return lib != nullptr;
            };
            const bool atStart = loaded();
            LoopbackServer server({200, FillBody});
            Ads::HttpProvider http = Provider(server.Address());
            const bool made = loaded();
            http.Load({"u", Ads::AdFormat::Banner}, {});
            std::fprintf(stderr, "at start %d, provider made %d, after a request %d\n", atStart, made,
                         loaded());
            std::_Exit(!atStart && !made && loaded() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "at start 0, provider made 0, after a request 1");
}

TEST(HttpProvider, CancelEndsAHangingRequestSoon) {
    // The server answers after 3 seconds and the time-out is 10, so only the cancel can end the
    // load with an error. If it had no effect, the advert would arrive and the check for an error
    // would fail.
    LoopbackServer server({200, FillBody, 3000});
    Ads::HttpProvider http = Provider(server.Address(), 10000);
    std::thread canceller([&] {
        // Gives the load time to send its request, so that the cancel meets one in flight.
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        http.Cancel();
    });
    Ads::LoadResult r = LoadToEnd(http, {"u", Ads::AdFormat::Rewarded});
    canceller.join();
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.error->message, "cancelled");
    // Cuts the server's remaining delay short, as the answer is no longer wanted.
    server.Stop();
}

// A page has one thread: a load must hand it back while the server takes its time, and take the
// answer up on a later call; a stop meanwhile closes that request, and the next load asks anew.
TEST(HttpProvider, ALoadUnderWayGivesItsThreadBackUntilTheAnswerComes) {
    LoopbackServer server({200, FillBody, 400});
    Ads::HttpProvider http = Provider(server.Address(), 10000);
    const Ads::AdRequest request{"u", Ads::AdFormat::Rewarded};
    Ads::LoadResult first = http.Load(request, {});
    EXPECT_TRUE(first.pending) << "the first call waited for the answer";
    int calls = 1;
    Ads::LoadResult r = first;
    while (r.pending) {
        r = http.Load(request, {});
        ++calls;
    }
    // At least three calls: the first, one more that was still pending and the one that brought
    // the advert. With two, the second call could simply have waited for the answer.
    EXPECT_GT(calls, 2);
    ASSERT_TRUE(r.ad) << (r.error ? r.error->message : "no advert");
    EXPECT_EQ(r.ad->id, "srv_reward");
    EXPECT_EQ(server.Requests().size(), 1u) << "one request for all the calls";

    std::atomic<bool> preempted{false}, cancelled{false};
    // The stop object follows the two flags as they change, so setting one later is seen by the
    // next call that is given this object.
    const Ads::LoadStop stop(preempted, cancelled);
    while (server.Requests().size() < 2) ASSERT_TRUE(http.Load(request, stop).pending);
    // The server has just recorded the second request and holds its answer back for 400 ms, so the
    // stop falls while that request is under way.
    preempted = true;
    Ads::LoadResult stopped = http.Load(request, stop);
    EXPECT_TRUE(stopped.interrupted);
    EXPECT_FALSE(stopped.pending);
    // The server is still busy with the dropped request, so the new one first waits its turn and
    // then its own 400 ms. The time-out of 10 seconds leaves ample room for both.
    EXPECT_TRUE(LoadToEnd(http, request).ad) << "the next load asks anew";
    // Three in all: the one that was answered, the one that was stopped and the new one.
    EXPECT_EQ(server.Requests().size(), 3u);
}

TEST_F(AdsFixture, TheManagerOverTheHttpProviderGoesOnWhenTheServerGoesAway) {
    LogCapture log;
    // Held by pointer so that the server can be taken away in the middle of the test.
    auto server = std::make_unique<LoopbackServer>(LoopbackServer::Answer{200, FillBody});
    Ads::HttpProvider::Options o;
    o.server = server->Address();
    o.connectTimeoutMs = 500;
    o.timeoutMs = 1000;
    Ads::AdManager& ads = Start(std::make_shared<Ads::HttpProvider>(o));
    using Status = Ads::AdManager::RewardedStatusType;
    ads.LoadRewarded();
    ASSERT_TRUE(FramesUntil([&] { return ads.RewardedStatus() != Status::None; }));
    EXPECT_EQ(ads.RewardedStatus(), Status::Loaded);
    server.reset();  // gone while the advert is held
    ads.ShowRewarded();
    Frames(60);
    EXPECT_EQ(ads.RewardedStatus(), Status::Show);  // already downloaded: it runs on
    // Loading again replaces the advert on show and puts the status back to None, so the wait
    // below ends on the new answer and not on the old Show.
    ads.LoadRewarded();
    ASSERT_TRUE(FramesUntil([&] { return ads.RewardedStatus() != Status::None; }));
    EXPECT_EQ(ads.RewardedStatus(), Status::FailToLoad);
    // The count is limited to the rewarded format, because the banner and interstitial requests
    // made at start-up get no advert of their kind from this server and may log failures of their
    // own.
    EXPECT_EQ(log.Count("rewarded advert failed to load: ad server"), 1) << log.All();
    EXPECT_FALSE(ads.ClaimReward());
}
