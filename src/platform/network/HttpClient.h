#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stop_token>
#include <string>
#include <vector>

// Plain HTTP over libcurl, in the steps of the post protocol: open the client, name the host, name the
// request, send (which also receives the answer). The system's proxy variables (http_proxy, all_proxy,
// no_proxy) apply; redirections are followed as a browser follows them. The connection is kept open between
// the sends of one client.
namespace platform {

// Redirections followed at most in one exchange.
inline constexpr long MaxRedirections = 10;

struct THttpLimits {
    // Longest wait for the connection to the server (or the proxy) to be made.
    uint32_t ConnectTimeoutMs = 10000;
    // Longest wait for the next bytes of an exchange, whether going out or coming in.
    uint32_t ReceiveTimeoutMs = 30000;
    // An answer longer than this many bytes is cut there.
    size_t MaxAnswerBytes = 32u << 20;
};

// How an exchange ended.
enum class THttpOutcome {
    // The whole answer arrived, whatever its status.
    Complete,
    // No answer began: no connection, nothing sent, no answer before the deadline or the receive time-out,
    // or stopped.
    NoAnswer,
    // An answer began but was cut: it is longer than the limit (what arrived up to it is kept) ...
    TooLong,
    // ... nothing more arrived within the receive time-out ...
    ReceiveTimedOut,
    // ... or the connection ended before the answer did.
    Broken,
    // The redirections went on past MaxRedirections.
    TooManyRedirections,
};

class THttpClient {
public:
    using TClock = std::chrono::steady_clock;

    // An exchange stops at once when stop is requested; it then reports that no answer arrived.
    THttpClient(const THttpLimits& limits, std::stop_token stop);
    ~THttpClient();
    THttpClient(const THttpClient&) = delete;
    THttpClient& operator=(const THttpClient&) = delete;

    // The client handle, sending the user agent; false when it cannot be made.
    bool Open(const std::string& userAgent);
    // The server: a host name or address (UTF-8, international names allowed) and port, plain HTTP. False
    // when the host is not a valid name or the client is not open.
    bool Connect(const std::string& host, uint16_t port);
    // A POST request for the path, with a query after "?"; a missing leading "/" is added. False when the
    // path is not valid or there is no server.
    bool OpenPostRequest(const std::string& path);
    // Sends the request with the header lines ("Name: value") and the body, and receives the answer. The
    // connection, the request and the beginning of the answer must be done by the deadline; the rest of the
    // answer is read under the receive time-out. NoAnswer when no request is open.
    THttpOutcome Send(const std::vector<std::string>& headers, const std::string& body,
                      TClock::time_point deadline);
    // A GET of the address with no headers of its own, answer received; spaces and control codes in its path
    // are percent-encoded. A port the address does not name is defaultPort. NoAnswer when the address is not
    // valid.
    THttpOutcome OpenUrl(const std::string& address, uint16_t defaultPort);
    // The body of the last answer; of a cut answer, what arrived.
    const std::string& Answer() const { return FAnswer; }
    // Releases the request, the server and the client, in that order.
    void Close();

private:
    struct THandles;
    THttpOutcome Perform(TClock::time_point deadline);
    static size_t AppendAnswer(char* data, size_t size, size_t count, void* client);
    static size_t NoteHeader(char* data, size_t size, size_t count, void* client);

    THttpLimits FLimits;
    std::stop_token FStop;
    std::unique_ptr<THandles> FHandles;
    std::string FAnswer;
    // Of the exchange in progress: whether an answer began, whether it was cut at the size limit, and when
    // bytes last went out or came in.
    bool FAnswerBegan = false;
    bool FTooLong = false;
    TClock::time_point FLastTraffic;
};

} // namespace platform
