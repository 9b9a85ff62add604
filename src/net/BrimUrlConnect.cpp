#include "net/BrimUrlConnect.h"

#include <charconv>
#include <chrono>
#include <condition_variable>
#include <list>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "foundation/EngineSettings.h"
#include "foundation/Shutdown.h"
#include "platform/Clock.h"
#include "platform/MainThreadCalls.h"
#include "platform/ThreadPriority.h"

namespace {

std::mutex RequestsMutex;
// One stop source per request whose thread has not ended.
std::list<std::stop_source> RunningRequests;

bool WindowPassed(uint32_t start, uint32_t windowMs) {
    return static_cast<uint32_t>(platform::GetTickCount() - start) > windowMs;
}

// Waits the pause between failed sends; a stop request ends the wait at once.
void PauseBeforeResend(uint32_t pauseMs, std::stop_token stop) {
    std::mutex mutex;
    std::condition_variable_any wake;
    std::unique_lock<std::mutex> lock(mutex);
    wake.wait_for(lock, stop, std::chrono::milliseconds(pauseMs), [] { return false; });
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
    std::unique_ptr<TBrimConnect> request(
        new TBrimConnect(std::move(answerHandler), std::move(successFunction), std::move(errorFunction),
                         std::move(host), std::move(path), std::move(bodyLines), get));
    std::list<std::stop_source>::iterator entry;
    {
        std::lock_guard<std::mutex> lock(RequestsMutex);
        entry = RunningRequests.emplace(RunningRequests.end());
    }
    try {
        std::thread([request = std::move(request), stop = entry->get_token(), entry]() mutable {
            platform::LowerCurrentThreadPriority();
            request->Execute(stop);
            request.reset();
            std::lock_guard<std::mutex> lock(RequestsMutex);
            RunningRequests.erase(entry);
        }).detach();
    } catch (...) {
        std::lock_guard<std::mutex> lock(RequestsMutex);
        RunningRequests.erase(entry);
        throw;
    }
}

size_t TBrimConnect::RunningCount() {
    std::lock_guard<std::mutex> lock(RequestsMutex);
    return RunningRequests.size();
}

void TBrimConnect::AbandonAll() {
    std::lock_guard<std::mutex> lock(RequestsMutex);
    for (std::stop_source& request : RunningRequests)
        request.request_stop();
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
    std::string body = PostBody(FBodyLines);
    uint32_t start = platform::GetTickCount();
    for (;;) {
        bool sent = FClient->Send({PostHeader}, body);
        if (stop.stop_requested()) return;
        if (WindowPassed(start, FTimings.SendWindowMs)) {
            FErrorText = "Error with sending request";
            return;
        }
        if (sent) break;
        PauseBeforeResend(FTimings.SendRetryPauseMs, stop);
    }
    FAnswer = FClient->Answer();
}

void TBrimConnect::GetAttempt(std::stop_token stop) {
    ++FAttemptCount;
    FClient = std::make_unique<platform::THttpClient>(FTimings.Limits, stop);
    if (!FClient->Open(PostUserAgent)) {
        FErrorText = "Error with opening internet";
        return;
    }
    if (!FClient->OpenUrl("http://" + FHost + "/" + FPath, FPort)) {
        FErrorText = "Error with creating connect";
        return;
    }
    FAnswer = FClient->Answer();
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

std::string BlockingPost(const std::string& host, const std::string& path,
                         const std::vector<std::string>& bodyLines) {
    const TPostTimings& timings = PostTimings();
    platform::THttpClient client(timings.Limits, std::stop_token());
    if (!client.Open(PostUserAgent)) return "";
    if (!client.Connect(host, HttpPort())) return "Error";
    if (!client.OpenPostRequest(path)) return "Error";
    std::string body = PostBody(bodyLines);
    uint32_t start = platform::GetTickCount();
    while (!client.Send({PostHeader}, body) && !WindowPassed(start, timings.BlockingSendWindowMs))
        PauseBeforeResend(timings.SendRetryPauseMs, std::stop_token());
    return client.Answer();
}
