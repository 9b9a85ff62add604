/*
 * Runs script HTTP requests on a shared pool of worker threads and delivers each result to the
 * script's success or error function. Start builds a TBrimConnect and queues its Execute in the
 * pool with a deadline for getting a thread; Execute repeats GetAttempt or PostAttempt until one
 * succeeds or the attempt limit is reached, then hands Complete to the main thread. Each attempt
 * makes a fresh client in FClient and leaves its result in FErrorText and FAnswer, which Complete
 * reads. BlockingPost uses the same timings, body and error texts on the calling thread, outside
 * the pool.
 */
#include "net/BrimUrlConnect.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>

#include "foundation/EngineSettings.h"
#include "foundation/Shutdown.h"
#include "net/RequestPool.h"
#include "platform/system/MainThreadCalls.h"

namespace {

// Lives to the end of the process: its threads may still be ending while static objects are destroyed.
TRequestPool& Requests() {
    // The pool is sized by MaxRunningRequests, the same count the no-turn error text in Start
    // quotes.
    static TRequestPool* pool = new TRequestPool(MaxRunningRequests);
    return *pool;
}

// Waits the pause between failed sends; a stop request ends the wait at once.
void PauseBeforeResend(uint32_t pauseMs, std::stop_token stop) {
    std::mutex mutex;
    std::condition_variable_any wake;
    std::unique_lock<std::mutex> lock(mutex);
    // The predicate is always false, so the wait ends only at the timeout or at a stop request;
    // nothing else notifies this local variable.
    wake.wait_for(lock, stop, std::chrono::milliseconds(pauseMs), [] { return false; });
}

using TClock = platform::THttpClient::TClock;

// The deadlines of an attempt that begins now: its answer begins within the window and is whole by the
// attempt deadline.
platform::TExchangeDeadlines AttemptDeadlines(uint32_t windowMs, const TPostTimings& timings) {
    TClock::time_point now = TClock::now();
    TClock::time_point ends = now + std::chrono::milliseconds(timings.AttemptDeadlineMs);
    // The answer must begin by the earlier of the window's end and the attempt's end: a 2000 ms
    // window with a 10000 ms attempt deadline gives now + 2000 and now + 10000, and a longer
    // window is cut to the attempt deadline.
    return {std::min(now + std::chrono::milliseconds(windowMs), ends), ends};
}

// Sends the POST again and again until an answer begins or the send window has closed; the outcome of the
// last send. The window holds the connection, the request and the beginning of the answer; the rest of the
// answer is read under the stall rule, and all of it by the attempt deadline.
platform::THttpOutcome SendWithinWindow(platform::THttpClient& client, const std::string& body,
                                        uint32_t windowMs, const TPostTimings& timings, std::stop_token stop) {
    // The deadlines are fixed once before the loop, so every resend shares one window instead of
    // getting a fresh one.
    const platform::TExchangeDeadlines deadlines = AttemptDeadlines(windowMs, timings);
    for (;;) {
        platform::THttpOutcome outcome = client.Send({PostHeader}, body, deadlines);
        // Only NoAnswer is sent again; any other outcome, a stop request or a closed window
        // returns at once.
        if (outcome != platform::THttpOutcome::NoAnswer || stop.stop_requested() ||
            TClock::now() >= deadlines.AnswerBegins)
            return outcome;
        PauseBeforeResend(timings.SendRetryPauseMs, stop);
    }
}

} // namespace

// One object, created on first use and shared by every caller; requests made by Start and
// BlockingPost take their timings from it.
TPostTimings& PostTimings() {
    static TPostTimings timings;
    return timings;
}

uint16_t HttpPort() {
    std::string text = EngineSetting("http_port", "80");
    unsigned port = 0;
    // "8080" gives 8080; "80x", "", "0" or "70000" throw, since the whole text must parse and lie
    // in 1 to 65535.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
    if (error != std::errc() || end != text.data() + text.size() || port < 1 || port > 65535)
        throw std::runtime_error("The engine setting http_port is not a port number: " + text);
    return static_cast<uint16_t>(port);
}

// Joins the lines with CR LF between them: ["a", "b"] gives "a\r\nb".
std::string PostBody(const std::vector<std::string>& bodyLines) {
    std::string body;
    for (const std::string& line : bodyLines)
        body += line + "\r\n";
    // Removes the CR LF added after the last line.
    if (body.size() > 2) body.resize(body.size() - 2);
    // The body ends at its first zero byte; with none, find gives npos and substr keeps all of it.
    return body.substr(0, body.find('\0'));
}

// Maps an outcome to the text the error function receives; Complete gives the empty string, which
// every caller here takes as success.
std::string AnswerErrorText(platform::THttpOutcome outcome, const platform::THttpClient& client,
                            const TPostTimings& timings) {
    const platform::THttpLimits& limits = timings.Limits;
    switch (outcome) {
    case platform::THttpOutcome::Complete:
        return "";
    case platform::THttpOutcome::NoAnswer:
        return "Error with sending request";
    case platform::THttpOutcome::TooLong:
        return "Error with reading answer: longer than " + std::to_string(limits.MaxAnswerBytes) + " bytes";
    case platform::THttpOutcome::Silent:
        return "Error with reading answer: nothing arrived for " + std::to_string(limits.StallWindowMs) + " ms";
    case platform::THttpOutcome::TooSlow:
        return "Error with reading answer: slower than " + std::to_string(limits.MinBytesPerSecond) +
               " bytes a second for " + std::to_string(limits.StallWindowMs) + " ms";
    case platform::THttpOutcome::TimedOut:
        return "Error with reading answer: not whole after " + std::to_string(timings.AttemptDeadlineMs) +
               " ms";
    case platform::THttpOutcome::BadLength:
        return "Error with reading answer: its Content-Length is not a number";
    case platform::THttpOutcome::BadHead:
        return "Error with reading answer: its head is not valid HTTP";
    case platform::THttpOutcome::Broken:
        return "Error with reading answer: the connection ended before the answer did";
    case platform::THttpOutcome::TooManyRedirections:
        return "Error with following redirections: more than " + std::to_string(platform::MaxRedirections);
    case platform::THttpOutcome::RedirectionRefused:
        return "Error with following redirections: refused to follow " + client.RefusedRedirection() +
               " (only plain HTTP is followed)";
    }
    // Reached only for an outcome value outside the listed cases.
    return "Error with reading answer";
}

std::string TrimAnswer(std::string answer) {
    // Drops that three-byte prefix when the answer starts with it, then one trailing zero byte if
    // present.
    if (answer.size() >= 3 && answer.compare(0, 3, "\xEF\xBB\xBF") == 0) answer.erase(0, 3);
    if (!answer.empty() && answer.back() == '\0') answer.pop_back();
    return answer;
}

TBrimConnect::TBrimConnect(TAnswerHandler answerHandler, std::string successFunction,
                           std::string errorFunction, std::string host, std::string path,
                           std::vector<std::string> bodyLines, bool get)
    : FAnswerHandler(std::move(answerHandler)), FSuccessFunction(std::move(successFunction)),
      FErrorFunction(std::move(errorFunction)), FHost(std::move(host)), FPath(std::move(path)),
      FBodyLines(std::move(bodyLines)), FGet(get), FPort(HttpPort()), FTimings(PostTimings()) {}

void TBrimConnect::Start(TAnswerHandler answerHandler, std::string successFunction, std::string errorFunction,
                         std::string host, std::string path, std::vector<std::string> bodyLines, bool get) {
    // The once_flag makes only the first Start register the final step and the turn check, however
    // many requests follow.
    static std::once_flag started;
    std::call_once(started, [] {
        // Requests still running when the run ends are dropped, so nothing of theirs reaches the scripts then.
        AddFinalStep(&TBrimConnect::AbandonAll);
        // Registered once, like the final step, so the pool is asked about overdue requests at
        // each turn check.
        platform::AddTurnCheck([] { Requests().GiveUpOverdue(); });
    });
    // Both lambdas given to the pool capture this shared_ptr, so the request lives as long as
    // either of them does.
    std::shared_ptr<TBrimConnect> request(
        new TBrimConnect(std::move(answerHandler), std::move(successFunction), std::move(errorFunction),
                         std::move(host), std::move(path), std::move(bodyLines), get));
    // A request that finds every thread taken by requests that do not end waits no longer than one attempt
    // may take, and then fails without being sent.
    const uint32_t waitMs = request->FTimings.AttemptDeadlineMs;
    // The pool gets three things: the work, the latest time it may start, and what to run instead
    // when that time passes without a free thread.
    Requests().Add({[request](std::stop_token stop) { request->Execute(stop); },
                    TRequestPool::TClock::now() + std::chrono::milliseconds(waitMs), [request, waitMs] {
                        // With AttemptDeadlineMs 30000 and MaxRunningRequests 4 this reads "Error
                        // with sending request: no turn after 30000 ms behind 4 running requests".
                        request->FErrorText = "Error with sending request: no turn after " +
                                              std::to_string(waitMs) + " ms behind " +
                                              std::to_string(MaxRunningRequests) + " running requests";
                        request->Complete();
                    }});
}

size_t TBrimConnect::RunningCount() {
    return Requests().Count();
}

void TBrimConnect::AbandonAll() {
    Requests().AbandonAll();
}

void TBrimConnect::Execute(std::stop_token stop) {
    // Each pass clears FErrorText so the loop test sees only this attempt's result; with a limit
    // of 3, three failures deliver the third attempt's error text.
    do {
        FErrorText.clear();
        if (FGet)
            GetAttempt(stop);
        else
            PostAttempt(stop);
        // The client is released after every attempt, success or not, so the next attempt starts
        // with a new one.
        CloseHandles();
        // A stopped request returns without calling Complete, so none of its results reaches the
        // scripts.
        if (stop.stop_requested()) return;
    } while (FAttemptCount < MaxPostAttempts && !FErrorText.empty());
    // Complete is passed to the main thread, so the answer handler is called there rather than on
    // a pool thread.
    platform::CallOnMainThread([this] { Complete(); }, stop);
}

void TBrimConnect::PostAttempt(std::stop_token stop) {
    ++FAttemptCount;
    FClient = std::make_unique<platform::THttpClient>(FTimings.Limits, stop);
    // Each failing step records its own text and returns; Execute then tries again while attempts
    // remain.
    if (!FClient->Open(PostUserAgent)) {
        FErrorText = "Error with opening internet";
        return;
    }
    if (!FClient->Connect(FHost, FPort)) {
        FErrorText = "Error with creating connect";
        return;
    }
    if (!FClient->OpenPostRequest(FPath)) {
        FErrorText = "Error with creating request";
        return;
    }
    // The body is rebuilt from FBodyLines on every attempt, and SendWithinWindow may send it
    // several times within one window.
    platform::THttpOutcome outcome =
        SendWithinWindow(*FClient, PostBody(FBodyLines), FTimings.SendWindowMs, FTimings, stop);
    FErrorText = AnswerErrorText(outcome, *FClient, FTimings);
    // FAnswer is set only when the error text is empty, which also ends Execute's loop.
    if (FErrorText.empty()) FAnswer = FClient->Answer();
}

void TBrimConnect::GetAttempt(std::stop_token stop) {
    ++FAttemptCount;
    FClient = std::make_unique<platform::THttpClient>(FTimings.Limits, stop);
    if (!FClient->Open(PostUserAgent)) {
        FErrorText = "Error with opening internet";
        return;
    }
    // A GET has no send window of its own: its answer may begin at any time within the attempt deadline.
    platform::THttpOutcome outcome = FClient->OpenUrl("http://" + FHost + "/" + FPath, FPort,
                                                      AttemptDeadlines(FTimings.AttemptDeadlineMs, FTimings));
    // NoAnswer is reported here as a connect failure, the same text PostAttempt gives when Connect
    // fails.
    if (outcome == platform::THttpOutcome::NoAnswer) {
        FErrorText = "Error with creating connect";
        return;
    }
    FErrorText = AnswerErrorText(outcome, *FClient, FTimings);
    if (FErrorText.empty()) FAnswer = FClient->Answer();
}

void TBrimConnect::CloseHandles() {
    FClient.reset();
}

// Any non-empty FErrorText, including the no-turn text set in Start, goes to the error function;
// otherwise the answer goes to the success function.
void TBrimConnect::Complete() {
    if (!FErrorText.empty())
        FAnswerHandler(FErrorFunction, FErrorText);
    else
        FAnswerHandler(FSuccessFunction, FAnswer);
}

// The result depends on where it stops: a failed Open gives a default TBlockingAnswer, a failed
// Connect or OpenPostRequest gives {"Error", ""}, a failed exchange gives {"", error text}, and
// success gives {answer, ""}.
TBlockingAnswer BlockingPost(const std::string& host, const std::string& path,
                             const std::vector<std::string>& bodyLines) {
    const TPostTimings& timings = PostTimings();
    // A default std::stop_token can never be stopped, so only the deadlines end this exchange.
    platform::THttpClient client(timings.Limits, std::stop_token());
    if (!client.Open(PostUserAgent)) return {};
    if (!client.Connect(host, HttpPort())) return {"Error", ""};
    if (!client.OpenPostRequest(path)) return {"Error", ""};
    platform::THttpOutcome outcome =
        SendWithinWindow(client, PostBody(bodyLines), timings.BlockingSendWindowMs, timings, std::stop_token());
    std::string errorText = AnswerErrorText(outcome, client, timings);
    if (!errorText.empty()) return {"", errorText};
    return {client.Answer(), ""};
}
