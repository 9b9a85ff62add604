#pragma once

// Bursts of requests connect at once; with a short queue of waiting connections the system drops some and
// their clients try again a second later.
#define CPPHTTPLIB_LISTEN_BACKLOG 128
#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// Servers for the request tests, all on 127.0.0.1 at a port the system picks.

// A request as the server saw it.
struct TSeenRequest {
    std::string Method;
    std::string Path;
    std::string Query;
    httplib::Headers Headers;
    std::string Body;

    std::string Header(const std::string& name) const {
        auto found = Headers.find(name);
        return found == Headers.end() ? std::string("(none)") : found->second;
    }
};

// Holds handlers that must stall until it opens.
class Gate {
public:
    void Wait() {
        std::unique_lock<std::mutex> lock(FMutex);
        FOpened.wait(lock, [this] { return FOpen; });
    }
    void Open() {
        {
            std::lock_guard<std::mutex> lock(FMutex);
            FOpen = true;
        }
        FOpened.notify_all();
    }

private:
    std::mutex FMutex;
    std::condition_variable FOpened;
    bool FOpen = false;
};

// A web server run on a thread of its own; the test adds its routes before Start and reads what it saw.
class LocalServer {
public:
    ~LocalServer() {
        if (FThread.joinable()) {
            // The server waits for its handlers as it stops, and a request its client has given up on can
            // still reach its handler after the test has ended.
            Stall.Open();
            Server.stop();
            FThread.join();
        }
    }

    void Start() {
        // Recorded before the answer is written, so a client that has its answer finds its request here.
        Server.set_post_routing_handler([this](const httplib::Request& request, httplib::Response&) {
            std::lock_guard<std::mutex> lock(FMutex);
            std::string query;
            for (const auto& [name, value] : request.params)
                query += (query.empty() ? "" : "&") + name + "=" + value;
            FSeen.push_back({request.method, request.path, query, request.headers, request.body});
        });
        Port = Server.bind_to_any_port("127.0.0.1");
        if (Port <= 0) throw std::runtime_error("The local server found no port");
        FThread = std::thread([this] { Server.listen_after_bind(); });
        // A stop asked before the server runs is lost, and the server would then never end.
        while (!Server.is_running())
            std::this_thread::yield();
    }

    std::vector<TSeenRequest> Seen() {
        std::lock_guard<std::mutex> lock(FMutex);
        return FSeen;
    }

    httplib::Server Server;
    int Port = 0;
    // Handlers that must stall wait on this; it opens when the server stops.
    Gate Stall;

private:
    std::mutex FMutex;
    std::vector<TSeenRequest> FSeen;
    std::thread FThread;
};

// A port on 127.0.0.1 where nothing listens: connections are refused.
inline int ClosedPort() {
    int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t size = sizeof address;
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size);
    ::close(probe);
    return ntohs(address.sin_port);
}

// A whole "200" answer holding the text, for SilentCloser.
inline std::string PlainAnswer(const std::string& text) {
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(text.size()) + "\r\nConnection: close\r\n\r\n" +
           text;
}

// Accepts connections and closes each at once without a word, counting them; after closeFirst connections
// it reads each request's head and writes the response bytes (an answer as the server sends it) instead.
class SilentCloser {
public:
    explicit SilentCloser(int closeFirst = 1 << 30, std::string response = "") : FResponse(std::move(response)) {
        FSocket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(FSocket, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(FSocket, 64);
        socklen_t size = sizeof address;
        ::getsockname(FSocket, reinterpret_cast<sockaddr*>(&address), &size);
        Port = ntohs(address.sin_port);
        FThread = std::thread([this, closeFirst] {
            for (;;) {
                int connection = ::accept(FSocket, nullptr, nullptr);
                if (connection < 0) return;
                if (++Connections > closeFirst) Answer(connection);
                ::close(connection);
            }
        });
    }
    ~SilentCloser() {
        ::shutdown(FSocket, SHUT_RDWR);
        ::close(FSocket);
        FThread.join();
    }

    int Port = 0;
    std::atomic<int> Connections{0};

private:
    // Reads the request head, then answers.
    void Answer(int connection) {
        std::string request;
        char buffer[4096];
        while (request.find("\r\n\r\n") == std::string::npos) {
            ssize_t got = ::read(connection, buffer, sizeof buffer);
            if (got <= 0) return;
            request.append(buffer, static_cast<size_t>(got));
        }
        ::write(connection, FResponse.data(), FResponse.size());
    }

    std::string FResponse;
    int FSocket = -1;
    std::thread FThread;
};

// Clears the proxy variables for the test and puts them back after, so requests go straight to 127.0.0.1.
class NoProxy {
public:
    NoProxy() {
        for (const char* name : Names) {
            const char* value = std::getenv(name);
            FSaved.push_back(value ? std::optional<std::string>(value) : std::nullopt);
            ::unsetenv(name);
        }
    }
    ~NoProxy() {
        for (size_t i = 0; i < std::size(Names); ++i)
            if (FSaved[i])
                ::setenv(Names[i], FSaved[i]->c_str(), 1);
            else
                ::unsetenv(Names[i]);
    }

    static constexpr const char* Names[] = {"http_proxy", "HTTP_PROXY", "all_proxy",
                                            "ALL_PROXY",  "no_proxy",   "NO_PROXY"};

private:
    std::vector<std::optional<std::string>> FSaved;
};
