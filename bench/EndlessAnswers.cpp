// Memory of background requests whose answers never end: 8 at once against a server that sends a chunked
// answer for ever, each cut at the answer limit on every one of its 7 attempts. Reports the resident memory
// before, at the peak and after every request has ended, against the reference of one limit's worth per
// running request.

#include "../tests/net/LocalServer.h"
#include "net/BrimUrlConnect.h"
#include "platform/system/MainThreadCalls.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

namespace {

// A figure of /proc/self/status in MB ("VmRSS", "VmHWM").
double StatusMegabytes(const std::string& name) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(name + ":", 0) == 0) return std::stod(line.substr(name.size() + 1)) / 1024.0;
    return 0;
}

void BM_EightEndlessAnswers(benchmark::State& state) {
    LocalServer server;
    server.Server.new_task_queue = [] { return new httplib::ThreadPool(16); };
    const std::string piece(64 << 10, 'e');
    server.Server.Post("/endless", [&](const httplib::Request&, httplib::Response& response) {
        response.set_chunked_content_provider("text/plain", [&](size_t, httplib::DataSink& sink) {
            return server.Server.is_running() && sink.is_writable() && sink.write(piece.data(), piece.size());
        });
    });
    server.Start();
    ::setenv("BRIM_HTTP_PORT", std::to_string(server.Port).c_str(), 1);
    std::atomic<int> errors{0};
    double before = 0, peak = 0, after = 0;
    for (auto _ : state) {
        before = StatusMegabytes("VmRSS");
        for (size_t i = 0; i < MaxRunningRequests; ++i)
            TBrimConnect::Start([&](const std::string& name, const std::string&) { errors += name == "onError"; },
                                "onAnswer", "onError", "127.0.0.1", "endless", {""}, false);
        while (TBrimConnect::RunningCount() > 0) {
            platform::RunPendingCompletions();
            peak = std::max(peak, StatusMegabytes("VmRSS"));
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        after = StatusMegabytes("VmRSS");
    }
    state.counters["rss_before_MB"] = before;
    state.counters["rss_peak_MB"] = peak;
    state.counters["rss_after_MB"] = after;
    state.counters["reference_MB"] = before + MaxRunningRequests * (PostTimings().Limits.MaxAnswerBytes >> 20);
    state.counters["errors"] = errors.load();
}
BENCHMARK(BM_EightEndlessAnswers)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
