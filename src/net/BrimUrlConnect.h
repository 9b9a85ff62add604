#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <vector>

#include "platform/network/HttpClient.h"

// Web requests on behalf of the scripts: a POST of a scrambled body, or a GET, to the script's server. A
// background request runs on a thread of a bounded pool and hands its answer to the main thread; the blocking
// POST runs on the main thread.

inline constexpr const char* PostUserAgent = "DunmarrowClient";
inline constexpr const char* PostHeader = "Content-Type: text/plain";
// A background request gives up after this many attempts.
inline constexpr int MaxPostAttempts = 7;
// Background requests beyond this many at once wait, in the order they were started, for one to end: a game
// that posts every frame to a server that stalls costs a bounded number of threads.
inline constexpr size_t MaxRunningRequests = 8;

// How long the exchanges may take. The defaults are the engine's; tests shorten them.
struct TPostTimings {
    // A background POST attempt fails when no answer has begun this long after its first send: the window
    // holds connecting, sending and the beginning of the answer, and the answer is then read under the
    // stall rule of the limits.
    uint32_t SendWindowMs = 5000;
    // The same window for the blocking POST.
    uint32_t BlockingSendWindowMs = 15000;
    // One attempt, from its first send to the end of the answer, takes at most this long, whatever the
    // windows; so the blocking POST holds the frame at most this long. A background request that has waited
    // this long for a thread of the pool fails without being sent.
    uint32_t AttemptDeadlineMs = 30000;
    // The wait after a failed send before the next, so a server that refuses is not flooded.
    uint32_t SendRetryPauseMs = 100;
    platform::THttpLimits Limits;
};
TPostTimings& PostTimings();

// The engine setting "http_port": the server's port, 80 unless set. Throws std::runtime_error when the
// setting is not a number from 1 to 65535.
uint16_t HttpPort();

// The body of a POST: the lines, each followed by CR LF, without the last CR LF when the whole is longer than
// 2 bytes; it ends at its first zero byte.
std::string PostBody(const std::vector<std::string>& bodyLines);

// The text for the error function when the client's exchange gave no usable answer: "Error with sending
// request" when none began, a text beginning "Error with" naming the fault when the answer was cut, stalled,
// broken or the redirections looped or were refused; empty for a whole answer.
std::string AnswerErrorText(platform::THttpOutcome outcome, const platform::THttpClient& client,
                            const TPostTimings& timings);

// An answer as the server sent it, without a leading UTF-8 byte-order mark and without one trailing zero
// byte.
std::string TrimAnswer(std::string answer);

// Runs on the main thread with the name of the script function to raise and the text to give it.
using TAnswerHandler = std::function<void(const std::string& functionName, const std::string& text)>;

// One background request. It waits for a thread of the request pool, runs its attempts there, touching only
// its own fields, then hands its completion to the main thread (run by platform::RunPendingCompletions) and
// waits for it; then it frees itself.
class TBrimConnect {
public:
    // Starts a request: a GET of "http://" + host + "/" + path when get is true, else a POST of the body
    // lines to the host. The handler later receives (success function, answer) or (error function, the last
    // attempt's error text). The port and the timings are taken now; a bad port setting throws here.
    static void Start(TAnswerHandler answerHandler, std::string successFunction, std::string errorFunction,
                      std::string host, std::string path, std::vector<std::string> bodyLines, bool get);

    // The requests that wait for a thread or run.
    static size_t RunningCount();
    // Asks every running request to stop at once: an exchange in progress is cut, and no completion of
    // theirs runs from then on; waiting requests are dropped. For the end of the run; it does not wait.
    static void AbandonAll();

private:
    TBrimConnect(TAnswerHandler answerHandler, std::string successFunction, std::string errorFunction,
                 std::string host, std::string path, std::vector<std::string> bodyLines, bool get);

    void Execute(std::stop_token stop);
    void PostAttempt(std::stop_token stop);
    void GetAttempt(std::stop_token stop);
    void CloseHandles();
    void Complete();

    int FAttemptCount = 0;
    TAnswerHandler FAnswerHandler;
    std::string FSuccessFunction;
    std::string FErrorFunction;
    std::string FHost;
    std::string FPath;
    std::vector<std::string> FBodyLines;
    std::unique_ptr<platform::THttpClient> FClient;
    std::string FAnswer;
    std::string FErrorText;
    bool FGet;
    // Read on the starting thread: the worker touches no shared state.
    uint16_t FPort;
    TPostTimings FTimings;
};

// What the blocking POST gives: the answer, or an error text for the error function.
struct TBlockingAnswer {
    std::string Answer;
    std::string ErrorText;
};

// The blocking POST on the calling thread: the answer; "Error" when the host or the request cannot be named;
// the empty text when the client cannot be opened. An error text (AnswerErrorText) when no answer began
// within the blocking send window, or the answer was cut, stalled or not whole by the attempt deadline, or
// the redirections failed.
TBlockingAnswer BlockingPost(const std::string& host, const std::string& path,
                             const std::vector<std::string>& bodyLines);
