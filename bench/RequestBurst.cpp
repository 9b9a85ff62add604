#include "net/BrimUrlConnect.h"
#include "platform/system/MainThreadCalls.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A server on 127.0.0.1 that takes every connection and never answers, holding the connections open until it
// ends.
class StalledServer {
public:
    StalledServer() {
        FSocket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(FSocket, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(FSocket, 4096);
        socklen_t size = sizeof address;
        ::getsockname(FSocket, reinterpret_cast<sockaddr*>(&address), &size);
        Port = ntohs(address.sin_port);
        FThread = std::thread([this] {
            for (;;) {
                int connection = ::accept(FSocket, nullptr, nullptr);
                if (connection < 0) return;
                FConnections.push_back(connection);
            }
        });
    }
    ~StalledServer() {
        ::shutdown(FSocket, SHUT_RDWR);
        ::close(FSocket);
        FThread.join();
        for (int connection : FConnections)
            ::close(connection);
    }

    int Port = 0;

private:
    int FSocket = -1;
    std::thread FThread;
    std::vector<int> FConnections;
};

size_t ThreadCount() {
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
        ++count;
    return count;
}

// The process's virtual memory, in MiB.
double VirtualMemoryMiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmSize:", 0) == 0) return std::stod(line.substr(7)) / 1024.0;
    return 0;
}

// A game that posts every frame to a server that has stopped answering: one PostUrl and one turn of the
// completions per frame. Reports the threads and the virtual memory the requests added at their peak, and
// threads per 100 requests started.
void PostEveryFrameToAStalledServer(benchmark::State& state) {
    StalledServer server;
    ::setenv("BRIM_HTTP_PORT", std::to_string(server.Port).c_str(), 1);
    const size_t threadsBefore = ThreadCount();
    const double memoryBefore = VirtualMemoryMiB();
    size_t mostThreads = threadsBefore;
    double mostMemory = memoryBefore;
    int64_t frame = 0;
    for (auto _ : state) {
        TBrimConnect::Start([](const std::string&, const std::string&) {}, "onAnswer", "onError", "127.0.0.1",
                            "scores/post.php", {"name=Ann;score=120"}, false);
        platform::RunPendingCompletions();
        if (++frame % 20 == 0) {
            state.PauseTiming();
            mostThreads = std::max(mostThreads, ThreadCount());
            mostMemory = std::max(mostMemory, VirtualMemoryMiB());
            state.ResumeTiming();
        }
    }
    // Requests started last need a moment to reach the server.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    mostThreads = std::max(mostThreads, ThreadCount());
    mostMemory = std::max(mostMemory, VirtualMemoryMiB());
    state.counters["added_threads"] = static_cast<double>(mostThreads - threadsBefore);
    state.counters["threads_per_100_requests"] =
        100.0 * static_cast<double>(mostThreads - threadsBefore) / static_cast<double>(state.iterations());
    state.counters["added_virtual_MiB"] = mostMemory - memoryBefore;
    TBrimConnect::AbandonAll();
    while (TBrimConnect::RunningCount() > 0) {
        platform::RunPendingCompletions();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ::unsetenv("BRIM_HTTP_PORT");
}
BENCHMARK(PostEveryFrameToAStalledServer)->Iterations(1000)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace
