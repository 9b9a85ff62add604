#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "LocalServer.h"
#include "WaitForRequests.h"
#include "net/BrimUrlConnect.h"
#include "platform/system/MainThreadCalls.h"

namespace {

using TDelivery = std::pair<std::string, std::string>;

// Requests against servers on 127.0.0.1, with the time limits cut short; the frame loop's part (running the
// completions) is played by the test.
class BrimUrlConnectTest : public ::testing::Test {
protected:
    // Cuts the send windows and limits so that failing requests end within seconds. Single tests
    // cut them further, and TearDown restores the defaults.
    void SetUp() override {
        PostTimings().SendWindowMs = 200;
        PostTimings().BlockingSendWindowMs = 200;
        PostTimings().SendRetryPauseMs = 10;
        PostTimings().Limits.ConnectTimeoutMs = 2000;
        PostTimings().Limits.StallWindowMs = 3000;
    }
    // Abandons before waiting, so a request still blocked in a handler ends without calling back
    // into this fixture's delivered. Only then are the timings reset and the port setting removed.
    void TearDown() override {
        TBrimConnect::AbandonAll();
        WaitForAll();
        PostTimings() = TPostTimings();
        ::unsetenv("BRIM_HTTP_PORT");
    }

    // The client reads this variable when a request starts, as
    // ABadPortSettingIsRefusedWhenTheRequestStarts shows. The last argument 1 overwrites any value
    // set earlier in the same test.
    static void UsePort(int port) { ::setenv("BRIM_HTTP_PORT", std::to_string(port).c_str(), 1); }

    // The completion lambda captures this, so delivered must outlive the request; TearDown's
    // AbandonAll and WaitForAll keep that true. get selects GET, which sends no body, instead of
    // POST.
    void Start(const std::string& host, const std::string& path, std::vector<std::string> bodyLines, bool get,
               const std::string& success = "onAnswer", const std::string& error = "onError") {
        TBrimConnect::Start(
            [this](const std::string& name, const std::string& text) { delivered.emplace_back(name, text); },
            success, error, host, path, std::move(bodyLines), get);
    }

    NoProxy noProxy;
    LocalServer server;
    // Filled in the order completions run. Tests that start several requests at once either sort
    // it or compare only a prefix whose order the timings fix.
    std::vector<TDelivery> delivered;
};

} // namespace

TEST(PostBodyTest, LinesJoinedWithoutTheLastLineEnd) {
    // Lines are joined with CR LF and no line end follows the last one. A lone empty line still
    // becomes one CR LF, and an embedded zero byte ends its line: the 7 bytes "be\0fore" send only
    // "be".
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{""}, "\r\n"},
        {{"a"}, "a"},
        {{"scrambled"}, "scrambled"},
        {{"one", "two"}, "one\r\ntwo"},
        {{std::string("be\0fore", 7)}, "be"},
    };
    for (const auto& [lines, body] : cases)
        EXPECT_EQ(PostBody(lines), body);
}

TEST(TrimAnswerTest, DropsTheByteOrderMarkAndOneTrailingZero) {
    // A UTF-8 byte order mark is dropped only when it is whole and at the very start, and only one
    // trailing zero byte is dropped: "text\0\0" keeps one zero, and a mark after "a" stays.
    const std::pair<std::string, std::string> cases[] = {
        {"\xEF\xBB\xBFtext", "text"},
        {"\xEF\xBB\xBF", ""},
        {"\xEF\xBB", "\xEF\xBB"},
        {std::string("text\0", 5), "text"},
        {std::string("text\0\0", 6), std::string("text\0", 5)},
        {std::string("\xEF\xBB\xBFtext\0", 8), "text"},
        {"a\xEF\xBB\xBF", "a\xEF\xBB\xBF"},
        {"", ""},
    };
    for (const auto& [answer, trimmed] : cases)
        EXPECT_EQ(TrimAnswer(answer), trimmed);
}

TEST_F(BrimUrlConnectTest, PostReachesTheServerAsSentAndItsAnswerTheSuccessFunction) {
    server.Server.Post("/scores/post.php", [](const httplib::Request&, httplib::Response& response) {
        // The explicit length of 12 keeps the inner zero and the final 0xFF byte. The zero is not
        // at the end, so TrimAnswer has nothing to drop and all 12 bytes must reach onAnswer.
        response.set_content(std::string("answer\0tail\xFF", 12), "text/plain");
    });
    server.Start();
    UsePort(server.Port);
    // Long enough that a client asking the server to confirm before sending would do so.
    std::string body(3000, 'x');
    // The path has no leading slash and carries a query. The server must see "/scores/post.php"
    // with the query "id=7" split off.
    Start("127.0.0.1", "scores/post.php?id=7", {body}, false);
    WaitForAll();
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0], TDelivery("onAnswer", std::string("answer\0tail\xFF", 12)));
    auto seen = server.Seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].Method, "POST");
    EXPECT_EQ(seen[0].Path, "/scores/post.php");
    EXPECT_EQ(seen[0].Query, "id=7");
    EXPECT_EQ(seen[0].Header("User-Agent"), "DunmarrowClient");
    EXPECT_EQ(seen[0].Header("Content-Type"), "text/plain");
    EXPECT_EQ(seen[0].Header("Expect"), "(none)");
    // Host carries the port taken from BRIM_HTTP_PORT, although the host argument named none.
    EXPECT_EQ(seen[0].Header("Host"), "127.0.0.1:" + std::to_string(server.Port));
    EXPECT_EQ(seen[0].Body, body);
}

TEST_F(BrimUrlConnectTest, AnEmptyBodyIsSentAsALineEnd) {
    server.Server.Post("/empty", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("", "text/plain");
    });
    server.Start();
    UsePort(server.Port);
    // A single empty line is sent as CR LF, following PostBody's first case, so the server
    // receives two bytes rather than none.
    Start("127.0.0.1", "/empty", {""}, false);
    WaitForAll();
    EXPECT_EQ(delivered, std::vector<TDelivery>{TDelivery("onAnswer", "")});
    ASSERT_EQ(server.Seen().size(), 1u);
    EXPECT_EQ(server.Seen()[0].Body, "\r\n");
}

TEST_F(BrimUrlConnectTest, GetFetchesTheAddressWithoutABody) {
    server.Server.Get("/lists/top.txt", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("top list", "text/plain");
    });
    server.Start();
    UsePort(server.Port);
    // For GET the body lines are dropped: the server sees an empty body.
    Start("127.0.0.1", "lists/top.txt", {"ignored"}, true);
    WaitForAll();
    EXPECT_EQ(delivered, std::vector<TDelivery>{TDelivery("onAnswer", "top list")});
    auto seen = server.Seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].Method, "GET");
    EXPECT_EQ(seen[0].Path, "/lists/top.txt");
    EXPECT_EQ(seen[0].Body, "");
    EXPECT_EQ(seen[0].Header("User-Agent"), "DunmarrowClient");
}

TEST_F(BrimUrlConnectTest, GetKeepsAPortTheHostNames) {
    server.Server.Get("/x", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("here", "text/plain");
    });
    server.Start();
    // The environment names a port from ClosedPort, so the answer can only arrive if the port
    // written in the host takes precedence over BRIM_HTTP_PORT.
    UsePort(ClosedPort());
    Start("127.0.0.1:" + std::to_string(server.Port), "x", {""}, true);
    WaitForAll();
    EXPECT_EQ(delivered, std::vector<TDelivery>{TDelivery("onAnswer", "here")});
}

TEST_F(BrimUrlConnectTest, SpacesInThePathTravelEncoded) {
    auto answer = [](const httplib::Request& request, httplib::Response& response) {
        response.set_content(request.path + "|" + request.get_param_value("who"), "text/plain");
    };
    server.Server.Post(".*", answer);
    server.Server.Get(".*", answer);
    server.Start();
    UsePort(server.Port);
    // The spaces in the path and in "Bo Day" must travel encoded, and the server decodes them
    // back. The "%20" that is already encoded is not encoded again, since otherwise the answer
    // would carry "Ann%20Lee".
    Start("127.0.0.1", "high scores/a b.php?who=Ann%20Lee", {""}, false);
    WaitForAll();
    Start("127.0.0.1", "high scores/list.txt?who=Bo Day", {""}, true);
    WaitForAll();
    EXPECT_EQ(delivered, (std::vector<TDelivery>{{"onAnswer", "/high scores/a b.php|Ann Lee"},
                                                 {"onAnswer", "/high scores/list.txt|Bo Day"}}));
}

TEST_F(BrimUrlConnectTest, AnyAnswerStatusIsAnAnswer) {
    server.Server.Post("/missing", [](const httplib::Request&, httplib::Response& response) {
        response.status = 404;
        response.set_content("not here", "text/plain");
    });
    server.Start();
    UsePort(server.Port);
    // The status is not checked: the body of the 404 reaches onAnswer like any other answer.
    Start("127.0.0.1", "missing", {"b"}, false);
    WaitForAll();
    EXPECT_EQ(delivered, std::vector<TDelivery>{TDelivery("onAnswer", "not here")});
}

TEST_F(BrimUrlConnectTest, RedirectionsAreFollowed) {
    server.Server.Get(
        "/old", [](const httplib::Request&, httplib::Response& response) { response.set_redirect("/new"); });
    server.Server.Get("/new", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("moved", "text/plain");
    });
    server.Start();
    UsePort(server.Port);
    // The server answers /old with a redirection to /new, and the client fetches /new on its own,
    // so only the final body is delivered.
    Start("127.0.0.1", "old", {""}, true);
    WaitForAll();
    EXPECT_EQ(delivered, std::vector<TDelivery>{TDelivery("onAnswer", "moved")});
}

TEST_F(BrimUrlConnectTest, ARefusedPostGivesTheSendingErrorAfterSevenAttempts) {
    UsePort(ClosedPort());
    auto started = std::chrono::steady_clock::now();
    // For POST, a port where nothing listens ends as a sending error. A server that accepts and
    // then closes, as in the next test, ends instead as a connect error.
    Start("127.0.0.1", "post.php", {"data"}, false);
    WaitForAll();
    EXPECT_EQ(delivered, std::vector<TDelivery>{TDelivery("onError", "Error with sending request")});
    // Seven send windows have passed.
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(7 * 200));
}

TEST_F(BrimUrlConnectTest, EachFailedAttemptIsRetriedUpToSevenTimes) {
    // Used as here, it accepts and closes each connection and counts them: seven attempts make
    // seven connections.
    SilentCloser closer;
    UsePort(closer.Port);
    Start("127.0.0.1", "list", {""}, true);
    WaitForAll();
    EXPECT_EQ(delivered, std::vector<TDelivery>{TDelivery("onError", "Error with creating connect")});
    EXPECT_EQ(closer.Connections, 7);
}

TEST_F(BrimUrlConnectTest, AnAttemptThatSucceedsEndsTheRetries) {
    // The first three connections are closed without an answer and the fourth answers. The retries
    // stop at that success, so four connections are made, not seven.
    SilentCloser flaky(3, PlainAnswer("at last"));
    UsePort(flaky.Port);
    Start("127.0.0.1", "list", {""}, true);
    WaitForAll();
    EXPECT_EQ(delivered, std::vector<TDelivery>{TDelivery("onAnswer", "at last")});
    EXPECT_EQ(flaky.Connections, 4);
}

TEST_F(BrimUrlConnectTest, AnInvalidHostNameFailsToConnect) {
    UsePort(80);
    // The space and control byte make the host unusable. POST and GET alike fail before any
    // connection, so port 80 is never reached.
    Start("bad host\x01name", "post.php", {"data"}, false);
    Start("bad host\x01name", "list", {""}, true);
    WaitForAll();
    EXPECT_EQ(delivered, (std::vector<TDelivery>{{"onError", "Error with creating connect"},
                                                 {"onError", "Error with creating connect"}}));
}

TEST_F(BrimUrlConnectTest, AStalledServerCostsOnlyTheTimeOut) {
    server.Server.Post("/stall", [this](const httplib::Request&, httplib::Response& response) {
        // The handler blocks on the server's Stall and sends nothing, so every attempt outlasts
        // the stall window.
        server.Stall.Wait();
        response.set_content("late", "text/plain");
    });
    server.Start();
    UsePort(server.Port);
    // A 100 ms stall window and a 50 ms send window keep the seven failing attempts short.
    PostTimings().Limits.StallWindowMs = 100;
    PostTimings().SendWindowMs = 50;
    Start("127.0.0.1", "stall", {"data"}, false);
    WaitForAll();
    EXPECT_EQ(delivered, std::vector<TDelivery>{TDelivery("onError", "Error with sending request")});
}

TEST_F(BrimUrlConnectTest, AnAnswerPastTheLimitIsCutAndAnError) {
    // 4 << 20 is 4194304 bytes. The first request shows that the default limit lets this much
    // through whole.
    std::string huge(4 << 20, 'h');
    server.Server.Post("/huge", [&](const httplib::Request&, httplib::Response& response) {
        response.set_content(huge, "text/plain");
    });
    server.Start();
    UsePort(server.Port);
    Start("127.0.0.1", "huge", {""}, false);
    WaitForAll();
    // Set after the first request has ended, so only the second request sees the 1000-byte limit.
    PostTimings().Limits.MaxAnswerBytes = 1000;
    Start("127.0.0.1", "huge", {""}, false);
    WaitForAll();
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_EQ(delivered[0], TDelivery("onAnswer", huge));
    EXPECT_EQ(delivered[1], TDelivery("onError", "Error with reading answer: longer than 1000 bytes"));
}

TEST_F(BrimUrlConnectTest, AnAnswerLongerInComingThanTheSendWindowIsReadWhole) {
    // The head comes at once, the body in pieces over four send windows.
    server.Server.Post("/slow", [](const httplib::Request&, httplib::Response& response) {
        response.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
            // Each piece after the first waits 100 ms, so the body takes about 700 ms, well past
            // the 200 ms send window set in SetUp.
            if (offset > 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
            // offset counts the bytes written so far: after eight 5-byte pieces it is 40, and that
            // call ends the answer.
            if (offset == 8 * 5) {
                sink.done();
                return true;
            }
            sink.write("piece", 5);
            return true;
        });
    });
    server.Start();
    UsePort(server.Port);
    Start("127.0.0.1", "slow", {""}, false);
    WaitForAll();
    std::string whole;
    for (int i = 0; i < 8; ++i)
        whole += "piece";
    EXPECT_EQ(delivered, std::vector<TDelivery>{TDelivery("onAnswer", whole)});
    // One request reached the server: the slow answer caused no retry.
    EXPECT_EQ(server.Seen().size(), 1u);
}

TEST_F(BrimUrlConnectTest, AnAnswerCutByTheReceiveTimeOutIsAnError) {
    // A pool of 16 threads lets both blocked handlers run at the same time.
    server.Server.new_task_queue = [] { return new httplib::ThreadPool(16); };
    auto firstPieceThenSilence = [this](const httplib::Request&, httplib::Response& response) {
        response.set_chunked_content_provider("text/plain", [this](size_t offset, httplib::DataSink& sink) {
            // After the first piece the provider blocks on Stall and then fails, so the answer
            // never ends and nothing more arrives.
            if (offset > 0) {
                server.Stall.Wait();
                return false;
            }
            sink.write("first piece", 11);
            return true;
        });
    };
    server.Server.Post("/cut", firstPieceThenSilence);
    server.Server.Get("/cut", firstPieceThenSilence);
    server.Start();
    UsePort(server.Port);
    PostTimings().Limits.StallWindowMs = 300;
    // Only silence is at stake here, not the rate of what came before it.
    PostTimings().Limits.MinBytesPerSecond = 0;
    Start("127.0.0.1", "cut", {""}, false);
    // POST and GET are started together and run side by side. Each hits the 300 ms silence limit
    // on its own.
    Start("127.0.0.1", "cut", {""}, true);
    WaitForAll();
    EXPECT_EQ(delivered,
              (std::vector<TDelivery>{{"onError", "Error with reading answer: nothing arrived for 300 ms"},
                                      {"onError", "Error with reading answer: nothing arrived for 300 ms"}}));
}

TEST_F(BrimUrlConnectTest, AnswersThatAreNoWholeAnswerGoToTheErrorFunction) {
    // A redirection to itself never ends. The client stops after 10 redirections and reports it.
    server.Server.Get("/loop", [](const httplib::Request&, httplib::Response& response) {
        response.set_redirect("/loop");
    });
    server.Server.Post("/short", [](const httplib::Request&, httplib::Response& response) {
        // Promises 100 bytes, sends 10 and closes.
        response.set_content_provider(100, "text/plain", [](size_t, size_t, httplib::DataSink& sink) {
            sink.write("0123456789", 10);
            // Returning false after 10 of the 100 promised bytes ends the connection early.
            return false;
        });
    });
    server.Start();
    UsePort(server.Port);
    Start("127.0.0.1", "loop", {""}, true);
    WaitForAll();
    Start("127.0.0.1", "short", {""}, false);
    WaitForAll();
    EXPECT_EQ(delivered, (std::vector<TDelivery>{
                             {"onError", "Error with following redirections: more than 10"},
                             {"onError", "Error with reading answer: the connection ended before the "
                                         "answer did"}}));
}

namespace {

// The threads of this process.
size_t ThreadCount() {
    // Each entry of /proc/self/task is one thread. The count is only a snapshot and can change as
    // soon as it is taken.
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
        ++count;
    return count;
}

} // namespace

TEST_F(BrimUrlConnectTest, ABurstAgainstAStalledServerRunsABoundedNumberOfRequestsAtOnce) {
    // Room on the server for every request of the burst, so only the client can hold them back.
    server.Server.new_task_queue = [] { return new httplib::ThreadPool(64); };
    // Shared with the handlers, which a request cut by the end of the test may still reach.
    auto inHandler = std::make_shared<std::atomic<int>>(0);
    // Counts handlers entered before blocking. The counter is shared, so it stays valid even if a
    // handler outlives the test body.
    server.Server.Post("/stall", [this, inHandler](const httplib::Request&, httplib::Response&) {
        ++*inHandler;
        server.Stall.Wait();
    });
    server.Server.Post("/ready", [](const httplib::Request&, httplib::Response&) {});
    server.Start();
    UsePort(server.Port);
    // Once the server has answered, its threads are all there.
    ASSERT_EQ(BlockingPost("127.0.0.1", "ready", {""}).ErrorText, "");
    // A 20 s send window stops the stalled requests from retrying while the threads are being
    // counted.
    PostTimings().SendWindowMs = 20000;
    // Taken after the server's pool has started, so any later growth comes from the client.
    const size_t before = ThreadCount();
    constexpr int Burst = 40;
    for (int i = 0; i < Burst; ++i)
        Start("127.0.0.1", "stall", {"data"}, false);
    size_t most = ThreadCount();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Samples the thread count until MaxRunningRequests handlers have been entered or 10 s have
    // passed.
    while (*inHandler < static_cast<int>(MaxRunningRequests) && std::chrono::steady_clock::now() < deadline) {
        most = std::max(most, ThreadCount());
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // A further 250 ms (50 steps of 5 ms) gives any request beyond the bound time to reach a
    // handler, which the equality below would then catch.
    for (int i = 0; i < 50; ++i) {
        most = std::max(most, ThreadCount());
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(*inHandler, static_cast<int>(MaxRunningRequests));
    // The client may add at most one thread for each request running at once.
    EXPECT_LE(most, before + MaxRunningRequests);
    // All 40 count as running, the ones waiting for a turn as well as the ones in handlers.
    EXPECT_EQ(TBrimConnect::RunningCount(), static_cast<size_t>(Burst));
    TBrimConnect::AbandonAll();
    WaitForAll();
    // Abandoned requests, whether running or waiting, deliver nothing.
    EXPECT_TRUE(delivered.empty());
    // The pool's threads end once no request is left.
    deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (ThreadCount() > before && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(ThreadCount(), before);
}

TEST_F(BrimUrlConnectTest, WaitingRequestsStartInOrderAsRunningOnesEnd) {
    server.Server.new_task_queue = [] { return new httplib::ThreadPool(32); };
    struct TEvents {
        std::mutex Mutex;
        std::vector<std::string> List;
    };
    auto events = std::make_shared<TEvents>();
    auto note = [events](const std::string& event) {
        std::lock_guard<std::mutex> lock(events->Mutex);
        events->List.push_back(event);
    };
    // The running requests end one by one, 200 ms apart.
    server.Server.Post(R"(/slow/(\d+))",
                       [note](const httplib::Request& request, httplib::Response& response) {
                           int n = std::stoi(request.matches[1].str());
                           // Slow request n ends after 300 + 200·n ms: 300 ms for n = 0 and 500 ms
                           // for n = 1. That leaves 200 ms for the three waiting requests to run
                           // in between.
                           std::this_thread::sleep_for(std::chrono::milliseconds(300 + 200 * n));
                           note("end slow " + std::to_string(n));
                           response.set_content("slow " + std::to_string(n), "text/plain");
                       });
    server.Server.Post(R"(/waiting/(\d+))",
                       [note](const httplib::Request& request, httplib::Response& response) {
                           note("start waiting " + request.matches[1].str());
                           response.set_content("waiting " + request.matches[1].str(), "text/plain");
                       });
    server.Start();
    UsePort(server.Port);
    // The 5 s send window outlasts the slowest request, so none is retried while waiting.
    PostTimings().SendWindowMs = 5000;
    // These fill every running slot. Distinct success names tell the answers apart in delivered,
    // and the three waiting requests queue behind them.
    for (size_t i = 0; i < MaxRunningRequests; ++i)
        Start("127.0.0.1", "slow/" + std::to_string(i), {""}, false, "onSlow" + std::to_string(i));
    for (int i = 0; i < 3; ++i)
        Start("127.0.0.1", "waiting/" + std::to_string(i), {""}, false, "onWaiting" + std::to_string(i));
    WaitForAll();
    // The first request to end frees a thread, which then runs the waiting ones in turn.
    std::vector<std::string> seen = events->List;
    ASSERT_GE(seen.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(seen.begin(), seen.begin() + 5),
              (std::vector<std::string>{"end slow 0", "start waiting 0", "start waiting 1", "start waiting 2",
                                        "end slow 1"}));
    // Each answer reaches its own function: the waiting ones right after the first to end, the other running
    // ones after them (200 ms apart, which a loaded machine may turn round).
    std::vector<TDelivery> expected{{"onSlow0", "slow 0"},
                                    {"onWaiting0", "waiting 0"},
                                    {"onWaiting1", "waiting 1"},
                                    {"onWaiting2", "waiting 2"}};
    // One delivery per request: the three waiting ones plus every slow one.
    ASSERT_EQ(delivered.size(), expected.size() + MaxRunningRequests - 1);
    EXPECT_EQ(std::vector<TDelivery>(delivered.begin(), delivered.begin() + 4), expected);
    // The remaining slow answers are compared as a set, because their 200 ms gaps may swap under
    // load.
    std::vector<TDelivery> later(delivered.begin() + 4, delivered.end());
    std::sort(later.begin(), later.end());
    std::vector<TDelivery> expectedLater;
    for (size_t i = 1; i < MaxRunningRequests; ++i)
        expectedLater.emplace_back("onSlow" + std::to_string(i), "slow " + std::to_string(i));
    EXPECT_EQ(later, expectedLater);
}

TEST_F(BrimUrlConnectTest, SeveralRequestsAtOnceEachReachTheirOwnFunction) {
    server.Server.Post(R"(/echo/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
        response.set_content("answer " + request.matches[1].str() + " to " + request.body, "text/plain");
    });
    server.Start();
    UsePort(server.Port);
    constexpr int Count = 6;
    for (int i = 0; i < Count; ++i)
        Start("127.0.0.1", "echo/" + std::to_string(i), {"body" + std::to_string(i)}, false,
              "onAnswer" + std::to_string(i));
    WaitForAll();
    ASSERT_EQ(delivered.size(), static_cast<size_t>(Count));
    // The completions arrive in any order. Sorting by function name, onAnswer0 to onAnswer5, lines
    // each one up with its index i.
    std::sort(delivered.begin(), delivered.end());
    for (int i = 0; i < Count; ++i) {
        std::string n = std::to_string(i);
        EXPECT_EQ(delivered[i], TDelivery("onAnswer" + n, "answer " + n + " to body" + n));
    }
}

TEST_F(BrimUrlConnectTest, AbandonedRequestsEndWithoutCompletion) {
    server.Server.Post("/stall",
                       [this](const httplib::Request&, httplib::Response&) { server.Stall.Wait(); });
    server.Start();
    UsePort(server.Port);
    Start("127.0.0.1", "stall", {"data"}, false);
    Start("127.0.0.1", "stall", {"data"}, false);
    // Both are counted while their handlers block.
    EXPECT_EQ(TBrimConnect::RunningCount(), 2u);
    TBrimConnect::AbandonAll();
    WaitForAll();
    EXPECT_TRUE(delivered.empty());
}

TEST_F(BrimUrlConnectTest, TheSystemProxyIsUsed) {
    server.Server.Post(".*", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("via proxy", "text/plain");
    });
    server.Start();
    ::setenv("http_proxy", ("http://127.0.0.1:" + std::to_string(server.Port)).c_str(), 1);
    UsePort(80);
    Start("game.invalid", "scores", {"data"}, false);
    WaitForAll();
    EXPECT_EQ(delivered, std::vector<TDelivery>{TDelivery("onAnswer", "via proxy")});
    ASSERT_EQ(server.Seen().size(), 1u);
    // Host names the target host, not the proxy, and carries no port because the port setting is
    // 80.
    EXPECT_EQ(server.Seen()[0].Header("Host"), "game.invalid");
}

TEST_F(BrimUrlConnectTest, BlockingPostAnswersOnTheCallingThread) {
    server.Server.Post("/now", [](const httplib::Request& request, httplib::Response& response) {
        response.set_content("got " + request.body, "text/plain");
    });
    server.Start();
    UsePort(server.Port);
    auto answerOf = [](const std::string& host) {
        TBlockingAnswer answer = BlockingPost(host, "now", {"it"});
        return std::make_pair(answer.Answer, answer.ErrorText);
    };
    using TAnswer = std::pair<std::string, std::string>;
    EXPECT_EQ(answerOf("127.0.0.1"), TAnswer("got it", ""));
    // An unusable host gives the answer text "Error" with an empty error text. The refused port
    // below gives the reverse: an empty answer and the sending error.
    EXPECT_EQ(answerOf("bad host\x01name"), TAnswer("Error", ""));
    UsePort(ClosedPort());
    EXPECT_EQ(answerOf("127.0.0.1"), TAnswer("", "Error with sending request"));
}

TEST_F(BrimUrlConnectTest, ABadPortSettingIsRefusedWhenTheRequestStarts) {
    // Zero, a value above 65535, text that is no number, a number followed by text, and an empty
    // value are each refused with runtime_error at Start. None of them is counted as running.
    for (const char* text : {"0", "65536", "eighty", "80x", ""}) {
        ::setenv("BRIM_HTTP_PORT", text, 1);
        EXPECT_THROW(Start("127.0.0.1", "x", {""}, false), std::runtime_error) << text;
    }
    EXPECT_EQ(TBrimConnect::RunningCount(), 0u);
}

namespace {

// An answer whose head comes at once and whose body then comes a piece at a time, `every` apart, for at most
// five seconds (a server that would go on for ever, as far as the tests can tell). It stops when its client
// has gone or the server stops.
httplib::Server::Handler Drip(httplib::Server& server, std::string piece, std::chrono::milliseconds every) {
    // Captures the server by reference, so the handler must not outlive it.
    return [&server, piece, every](const httplib::Request&, httplib::Response& response) {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        response.set_chunked_content_provider("text/plain", [=, &server](size_t offset, httplib::DataSink& sink) {
            // The first piece goes at once. Each later one waits `every`, sleeping in 5 ms steps,
            // so a stopping server cuts the wait short within about 5 ms.
            auto next = std::chrono::steady_clock::now() + (offset > 0 ? every : std::chrono::milliseconds(0));
            while (std::chrono::steady_clock::now() < next && server.is_running())
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            // Returning false ends the answer without its closing chunk, so the client never sees
            // it whole.
            if (!sink.is_writable() || !server.is_running()) return false;
            if (std::chrono::steady_clock::now() > until) {
                sink.done();
                return true;
            }
            sink.write(piece.data(), piece.size());
            return true;
        });
    };
}

} // namespace

TEST_F(BrimUrlConnectTest, ASlowOrEndlessAnswerEndsTheBlockingPostWithinTheAttemptDeadline) {
    server.Server.new_task_queue = [] { return new httplib::ThreadPool(8); };
    // A byte every 20 ms is 50 bytes a second; 200 bytes every 10 ms is 20 KB a second, but never ends.
    server.Server.Post("/drip", Drip(server.Server, "x", std::chrono::milliseconds(20)));
    server.Server.Post("/endless", Drip(server.Server, std::string(200, 'y'), std::chrono::milliseconds(10)));
    server.Server.Post("/silent", Drip(server.Server, "z", std::chrono::seconds(10)));
    server.Start();
    UsePort(server.Port);
    PostTimings().Limits.StallWindowMs = 300;
    PostTimings().AttemptDeadlineMs = 800;
    // With a 300 ms stall window and an 800 ms deadline, each case trips a different limit. drip
    // sends 50 bytes a second, below the 1024 minimum. endless is fast enough but has no end, so
    // the deadline cuts it. silent sends one byte and then waits 10 s, so the silence limit fires
    // first.
    const std::pair<std::string, std::string> cases[] = {
        {"drip", "Error with reading answer: slower than 1024 bytes a second for 300 ms"},
        {"endless", "Error with reading answer: not whole after 800 ms"},
        {"silent", "Error with reading answer: nothing arrived for 300 ms"},
    };
    for (const auto& [path, error] : cases) {
        auto started = std::chrono::steady_clock::now();
        TBlockingAnswer answer = BlockingPost("127.0.0.1", path, {""});
        auto waited = std::chrono::steady_clock::now() - started;
        EXPECT_EQ(answer.ErrorText, error) << path;
        EXPECT_EQ(answer.Answer, "") << path;
        // The bound of the blocking form: the attempt deadline, with room for a loaded machine.
        EXPECT_LT(waited, std::chrono::milliseconds(800 + 700)) << path;
    }
}

TEST_F(BrimUrlConnectTest, DrippingBackgroundRequestsFreeTheirThreadsForLaterOnes) {
    server.Server.new_task_queue = [] { return new httplib::ThreadPool(32); };
    server.Server.Post("/drip", Drip(server.Server, "x", std::chrono::milliseconds(20)));
    server.Server.Get("/drip", Drip(server.Server, "x", std::chrono::milliseconds(20)));
    server.Server.Post("/good", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("sent", "text/plain");
    });
    server.Start();
    UsePort(server.Port);
    PostTimings().Limits.StallWindowMs = 100;
    PostTimings().AttemptDeadlineMs = 150;
    // Every running slot is taken by a dripping request, alternating POST and GET. Each one fails
    // the 1024 bytes a second rate within 100 ms.
    for (size_t i = 0; i < MaxRunningRequests; ++i)
        Start("127.0.0.1", "drip", {""}, i % 2 == 1);
    WaitForAll();
    // Started only after all of them have failed, so it can get a thread only if the failed
    // requests gave theirs back.
    Start("127.0.0.1", "good", {""}, false);
    WaitForAll();
    ASSERT_EQ(delivered.size(), MaxRunningRequests + 1);
    // All the errors come first, because WaitForAll returned before the good request started.
    for (size_t i = 0; i < MaxRunningRequests; ++i)
        EXPECT_EQ(delivered[i], TDelivery("onError", "Error with reading answer: slower than 1024 bytes a "
                                                     "second for 100 ms"));
    EXPECT_EQ(delivered.back(), TDelivery("onAnswer", "sent"));
}

TEST_F(BrimUrlConnectTest, ARequestThatWaitsForAThreadLongerThanAnAttemptMayTakeFails) {
    server.Server.new_task_queue = [] { return new httplib::ThreadPool(32); };
    server.Server.Post("/stall",
                       [this](const httplib::Request&, httplib::Response&) { server.Stall.Wait(); });
    server.Server.Post("/good", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("sent", "text/plain");
    });
    server.Start();
    UsePort(server.Port);
    // The stalled requests keep their threads for seven attempts of a second each.
    PostTimings().SendWindowMs = 1000;
    PostTimings().AttemptDeadlineMs = 1000;
    // Fills every slot with requests whose handlers never answer.
    for (size_t i = 0; i < MaxRunningRequests; ++i)
        Start("127.0.0.1", "stall", {""}, false, "onStalled", "onStalledError");
    auto started = std::chrono::steady_clock::now();
    // This request must wait for a slot. With a 1000 ms attempt deadline it gives up after about a
    // second, without ever reaching the server.
    Start("127.0.0.1", "good", {""}, false, "onGood", "onGoodError");
    // Runs the completions by hand for at most 5 s and stops at the first delivery, so the stalled
    // requests need not end first.
    while (delivered.empty() && std::chrono::steady_clock::now() - started < std::chrono::seconds(5)) {
        platform::RunPendingCompletions();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    auto waited = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(delivered, std::vector<TDelivery>{TDelivery(
                             "onGoodError", "Error with sending request: no turn after 1000 ms behind 8 "
                                            "running requests")});
    // At least the 1000 ms deadline, with room for a loaded machine up to 2500 ms.
    EXPECT_GE(waited, std::chrono::milliseconds(1000));
    EXPECT_LT(waited, std::chrono::milliseconds(2500));
    // The stalled requests are still running here; TearDown abandons them.
    EXPECT_EQ(TBrimConnect::RunningCount(), MaxRunningRequests);
    for (const TSeenRequest& seen : server.Seen())
        EXPECT_NE(seen.Path, "/good");
}

TEST_F(BrimUrlConnectTest, BrokenAnswersAndRefusedRedirectionsAreNamed) {
    server.Server.Get("/elsewhere", [](const httplib::Request&, httplib::Response& response) {
        // The redirection points to an https address, which the client refuses to follow. The
        // error names the refused target.
        response.set_redirect("https://127.0.0.1:1/secure");
    });
    server.Start();
    UsePort(server.Port);
    Start("127.0.0.1", "elsewhere", {""}, true);
    WaitForAll();
    // Answers whose length cannot be read: what arrived is not known to be the whole answer.
    const std::pair<std::string, std::string> lengths[] = {
        {"11abc", "Error with reading answer: its Content-Length is not a number"},
        {"99999999999999999999999", "Error with reading answer: its Content-Length is not a number"},
        {"abc", "Error with reading answer: its head is not valid HTTP"},
        {"-5", "Error with reading answer: its head is not valid HTTP"},
    };
    std::vector<TDelivery> expected{{"onError", "Error with following redirections: refused to follow "
                                                "https://127.0.0.1:1/secure (only plain HTTP is followed)"}};
    for (const auto& [length, error] : lengths) {
        // Each connection gets this raw head with the length text exactly as written, followed by
        // a short body.
        SilentCloser badLength(0, "HTTP/1.1 200 OK\r\nContent-Length: " + length +
                                      "\r\nConnection: close\r\n\r\nsome answer");
        UsePort(badLength.Port);
        Start("127.0.0.1", "scores", {""}, false);
        WaitForAll();
        expected.emplace_back("onError", error);
    }
    EXPECT_EQ(delivered, expected);
}
