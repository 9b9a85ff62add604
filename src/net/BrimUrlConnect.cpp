#include "net/BrimUrlConnect.h"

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
    static TRequestPool* pool = new TRequestPool(MaxRunningRequests);
    return *pool;
}

// Waits the pause between failed sends; a stop request ends the wait at once.
void PauseBeforeResend(uint32_t pauseMs, std::stop_token stop) {
    std::mutex mutex;
    std::condition_variable_any wake;
    std::unique_lock<std::mutex> lock(mutex);
    wake.wait_for(lock, stop, std::chrono::milliseconds(pauseMs), [] { return false; });
}

// Sends the POST again and again until an answer begins or the send window has closed; the outcome of the
// last send. The window holds the connection, the request and the beginning of the answer; the rest of the
// answer is read under the receive time-out.
platform::THttpOutcome SendWithinWindow(platform::THttpClient& client, const std::string& body,
                                        uint32_t windowMs, uint32_t pauseMs, std::stop_token stop) {
    using TClock = platform::THttpClient::TClock;
    TClock::time_point deadline = TClock::now() + std::chrono::milliseconds(windowMs);
    for (;;) {
        platform::THttpOutcome outcome = client.Send({PostHeader}, body, deadline);
        if (outcome != platform::THttpOutcome::NoAnswer || stop.stop_requested() || TClock::now() >= deadline)
            return outcome;
        PauseBeforeResend(pauseMs, stop);
    }
}

} // namespace

TPostTimings& PostTimings() {
    static TPostTimings timings;
    return timings;
}

uint16_t HttpPort() {
    std::string text = EngineSetting("http_port", "80");
    unsigned port = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
    if (error != std::errc() || end != text.data() + text.size() || port < 1 || port > 65535)
        throw std::runtime_error("The engine setting http_port is not a port number: " + text);
    return static_cast<uint16_t>(port);
}

std::string PostBody(const std::vector<std::string>& bodyLines) {
    std::string body;
    for (const std::string& line : bodyLines)
        body += line + "\r\n";
    if (body.size() > 2) body.resize(body.size() - 2);
    return body.substr(0, body.find('\0'));
}

std::string AnswerErrorText(platform::THttpOutcome outcome, const platform::THttpLimits& limits) {
    switch (outcome) {
    case platform::THttpOutcome::Complete:
        return "";
    case platform::THttpOutcome::NoAnswer:
        return "Error with sending request";
    case platform::THttpOutcome::TooLong:
        return "Error with reading answer: longer than " + std::to_string(limits.MaxAnswerBytes) + " bytes";
    case platform::THttpOutcome::ReceiveTimedOut:
        return "Error with reading answer: nothing arrived for " + std::to_string(limits.ReceiveTimeoutMs) +
               " ms";
    case platform::THttpOutcome::Broken:
        return "Error with reading answer: the connection ended before the answer did";
    case platform::THttpOutcome::TooManyRedirections:
        return "Error with following redirections: more than " + std::to_string(platform::MaxRedirections);
    }
    return "Error with reading answer";
}

std::string TrimAnswer(std::string answer) {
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
    // Requests still running when the run ends are dropped, so nothing of theirs reaches the scripts then.
    static std::once_flag abandonAtExit;
    std::call_once(abandonAtExit, [] { AddFinalStep(&TBrimConnect::AbandonAll); });
    std::shared_ptr<TBrimConnect> request(
        new TBrimConnect(std::move(answerHandler), std::move(successFunction), std::move(errorFunction),
                         std::move(host), std::move(path), std::move(bodyLines), get));
    Requests().Add([request](std::stop_token stop) { request->Execute(stop); });
}

size_t TBrimConnect::RunningCount() {
    return Requests().Count();
}

void TBrimConnect::AbandonAll() {
    Requests().AbandonAll();
}

void TBrimConnect::Execute(std::stop_token stop) {
    do {
        FErrorText.clear();
        if (FGet)
            GetAttempt(stop);
        else
            PostAttempt(stop);
        CloseHandles();
        if (stop.stop_requested()) return;
    } while (FAttemptCount < MaxPostAttempts && !FErrorText.empty());
    platform::CallOnMainThread([this] { Complete(); }, stop);
}

void TBrimConnect::PostAttempt(std::stop_token stop) {
    ++FAttemptCount;
    FClient = std::make_unique<platform::THttpClient>(FTimings.Limits, stop);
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
    platform::THttpOutcome outcome = SendWithinWindow(*FClient, PostBody(FBodyLines), FTimings.SendWindowMs,
                                                      FTimings.SendRetryPauseMs, stop);
    FErrorText = AnswerErrorText(outcome, FTimings.Limits);
    if (FErrorText.empty()) FAnswer = FClient->Answer();
}

void TBrimConnect::GetAttempt(std::stop_token stop) {
    ++FAttemptCount;
    FClient = std::make_unique<platform::THttpClient>(FTimings.Limits, stop);
    if (!FClient->Open(PostUserAgent)) {
        FErrorText = "Error with opening internet";
        return;
    }
    platform::THttpOutcome outcome = FClient->OpenUrl("http://" + FHost + "/" + FPath, FPort);
    if (outcome == platform::THttpOutcome::NoAnswer) {
        FErrorText = "Error with creating connect";
        return;
    }
    FErrorText = AnswerErrorText(outcome, FTimings.Limits);
    if (FErrorText.empty()) FAnswer = FClient->Answer();
}

void TBrimConnect::CloseHandles() {
    FClient.reset();
}

void TBrimConnect::Complete() {
    if (!FErrorText.empty())
        FAnswerHandler(FErrorFunction, FErrorText);
    else
        FAnswerHandler(FSuccessFunction, FAnswer);
}

TBlockingAnswer BlockingPost(const std::string& host, const std::string& path,
                             const std::vector<std::string>& bodyLines) {
    const TPostTimings& timings = PostTimings();
    platform::THttpClient client(timings.Limits, std::stop_token());
    if (!client.Open(PostUserAgent)) return {};
    if (!client.Connect(host, HttpPort())) return {"Error", ""};
    if (!client.OpenPostRequest(path)) return {"Error", ""};
    platform::THttpOutcome outcome =
        SendWithinWindow(client, PostBody(bodyLines), timings.BlockingSendWindowMs, timings.SendRetryPauseMs,
                         std::stop_token());
    std::string errorText = AnswerErrorText(outcome, timings.Limits);
    if (!errorText.empty()) return {"", errorText};
    return {client.Answer(), ""};
}
