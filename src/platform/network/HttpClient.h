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
    // Once an answer has begun it must keep coming: fewer than MinBytesPerSecond a second over a stall window
    // (bytes going out count too) is a stall, and the exchange ends there.
    uint32_t StallWindowMs = 10000;
    uint32_t MinBytesPerSecond = 1024;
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
    // ... nothing more arrived for a whole stall window ...
    Silent,
    // ... what arrived over a stall window came slower than the least rate ...
    TooSlow,
    // ... the answer was not whole by the exchange's deadline ...
    TimedOut,
    // ... its length (Content-Length) is not a number ...
    BadLength,
    // ... its head is not valid HTTP (a length that is no number at all among others) ...
    BadHead,
    // ... or the connection ended before the answer did.
    Broken,
    // The redirections went on past MaxRedirections.
    TooManyRedirections,
    // A redirection led to an address that is not plain HTTP; RefusedRedirection names it.
    RedirectionRefused,
};

// When an exchange must have reached its stages; both are measured from before the connection is made.
struct TExchangeDeadlines {
    // The connection made, the request sent and the answer's head received.
    std::chrono::steady_clock::time_point AnswerBegins;
    // The whole answer received.
    std::chrono::steady_clock::time_point AnswerEnds;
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
    // Sends the request with the header lines ("Name: value") and the body, and receives the answer under
    // the deadlines and the stall rule of the limits. NoAnswer when no request is open.
    THttpOutcome Send(const std::vector<std::string>& headers, const std::string& body,
                      const TExchangeDeadlines& deadlines);
    // A GET of the address with no headers of its own, answer received under the deadlines and the stall
    // rule; spaces and control codes in its path are percent-encoded. A port the address does not name is
    // defaultPort. NoAnswer when the address is not valid.
    THttpOutcome OpenUrl(const std::string& address, uint16_t defaultPort, const TExchangeDeadlines& deadlines);
    // The body of the last answer; of a cut answer, what arrived.
    const std::string& Answer() const { return FAnswer; }
    // The address of the refused redirection of the last exchange, or empty.
    const std::string& RefusedRedirection() const { return FRefusedRedirection; }
    // Releases the request, the server and the client, in that order.
    void Close();

private:
    struct THandles;
    THttpOutcome Perform(const TExchangeDeadlines& deadlines);
    // The outcome of an exchange that curl ended with this result code.
    THttpOutcome Ended(int result) const;
    static size_t AppendAnswer(char* data, size_t size, size_t count, void* client);
    static size_t NoteHeader(char* data, size_t size, size_t count, void* client);

    THttpLimits FLimits;
    std::stop_token FStop;
    std::unique_ptr<THandles> FHandles;
    std::string FAnswer;
    std::string FRefusedRedirection;
    // Of the exchange in progress: whether an answer began, whether it was cut at the size limit, whether the
    // head of the answer now coming names a length that is not a number, the redirection it names, the bytes
    // that came in, and when bytes last went out or came in.
    bool FAnswerBegan = false;
    bool FTooLong = false;
    bool FBadLength = false;
    std::string FLocation;
    uint64_t FArrivedBytes = 0;
    TClock::time_point FLastTraffic;
};

} // namespace platform
