#pragma once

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

struct THttpLimits {
    // Longest wait for the connection to the server (or the proxy) to be made.
    uint32_t ConnectTimeoutMs = 10000;
    // Longest time one exchange may take, from the connection to the last byte of the answer.
    uint32_t TransferTimeoutMs = 30000;
    // Reading stops at this many bytes of answer, as if the read had failed there.
    size_t MaxAnswerBytes = 32u << 20;
};

class THttpClient {
public:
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
    // Sends the request with the header lines ("Name: value") and the body, and receives the answer. True
    // when an answer arrived, whatever its status; an answer cut short (time-out, size limit) keeps what
    // arrived. False when none arrived: no connection, no answer in time, or stopped.
    bool Send(const std::vector<std::string>& headers, const std::string& body);
    // A GET of the address with no headers of its own, answer received; spaces and control codes in its path
    // are percent-encoded. A port the address does not name is defaultPort. False when the address is not
    // valid or no answer arrived.
    bool OpenUrl(const std::string& address, uint16_t defaultPort);
    // The body of the last answer.
    const std::string& Answer() const { return FAnswer; }
    // Releases the request, the server and the client, in that order.
    void Close();

private:
    struct THandles;
    bool Perform();
    static size_t AppendAnswer(char* data, size_t size, size_t count, void* client);
    static int CheckStop(void* client, int64_t, int64_t, int64_t, int64_t);

    THttpLimits FLimits;
    std::stop_token FStop;
    std::unique_ptr<THandles> FHandles;
    std::string FAnswer;
};

} // namespace platform
