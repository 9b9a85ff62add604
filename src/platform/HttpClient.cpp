/*
 * Wraps one libcurl easy handle and one URL handle, both held in THandles, behind the steps of the
 * post protocol. Open sets the limits and callbacks, Connect puts scheme, host and port into the
 * URL, OpenPostRequest adds path and query, and Send posts through Perform. OpenUrl replaces the
 * whole URL and does a GET. Each step checks what the previous one set, so calls made out of order
 * return false. Answer bytes reach FAnswer through AppendAnswer, and CheckStop aborts on a stop
 * request.
 */
#include "platform/HttpClient.h"

#include <algorithm>
#include <mutex>

#include <curl/curl.h>

namespace platform {

// HasServer and HasRequest record that Connect and OpenPostRequest succeeded; Close resets every
// member to its default.
struct THttpClient::THandles {
    CURL* Client = nullptr;
    CURLU* Address = nullptr;
    curl_slist* Headers = nullptr;
    bool HasServer = false;
    bool HasRequest = false;
};

namespace {

void StartCurl() {
    static std::once_flag started;
    // curl_global_init must run before any handle exists and is not thread-safe, so it runs once
    // per process, on the first Open.
    std::call_once(started, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// curl adds these headers of its own unless told to leave them out; the request carries only its own.
const char* const OmittedHeaders[] = {"Accept:", "Expect:"};

// Spaces and control codes cannot stand in a request line; they travel percent-encoded. Everything else,
// including "%" escapes the script wrote itself, is sent as it is.
std::string EncodeBlanks(const std::string& text) {
    static const char Digits[] = "0123456789ABCDEF";
    std::string encoded;
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        if (byte <= 32 || byte == 127) {
            encoded += '%';
            encoded += Digits[byte >> 4];
            encoded += Digits[byte & 15];
        } else {
            encoded += c;
        }
    }
    return encoded;
}

} // namespace

THttpClient::THttpClient(const THttpLimits& limits, std::stop_token stop)
    : FLimits(limits), FStop(std::move(stop)), FHandles(std::make_unique<THandles>()) {}

THttpClient::~THttpClient() {
    Close();
}

bool THttpClient::Open(const std::string& userAgent) {
    StartCurl();
    Close();
    CURL* client = curl_easy_init();
    if (!client) return false;
    FHandles->Client = client;
    curl_easy_setopt(client, CURLOPT_USERAGENT, userAgent.c_str());
    curl_easy_setopt(client, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(client, CURLOPT_PROTOCOLS_STR, "http");
    curl_easy_setopt(client, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(client, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(client, CURLOPT_REDIR_PROTOCOLS_STR, "http");
    curl_easy_setopt(client, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(FLimits.ConnectTimeoutMs));
    curl_easy_setopt(client, CURLOPT_TIMEOUT_MS, static_cast<long>(FLimits.TransferTimeoutMs));
    curl_easy_setopt(client, CURLOPT_WRITEFUNCTION, &THttpClient::AppendAnswer);
    curl_easy_setopt(client, CURLOPT_WRITEDATA, this);
    // libcurl calls the progress callback, which polls the stop token, only when NOPROGRESS is
    // off.
    curl_easy_setopt(client, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(client, CURLOPT_XFERINFOFUNCTION, &THttpClient::CheckStop);
    curl_easy_setopt(client, CURLOPT_XFERINFODATA, this);
    for (const char* header : OmittedHeaders)
        FHandles->Headers = curl_slist_append(FHandles->Headers, header);
    return true;
}

bool THttpClient::Connect(const std::string& host, uint16_t port) {
    if (!FHandles->Client) return false;
    // The URL handle is made once and reused, so a second Connect overwrites scheme, host and port
    // in place.
    if (!FHandles->Address) FHandles->Address = curl_url();
    CURLU* address = FHandles->Address;
    FHandles->HasServer = address && !host.empty() &&
                          curl_url_set(address, CURLUPART_SCHEME, "http", 0) == CURLUE_OK &&
                          curl_url_set(address, CURLUPART_HOST, host.c_str(), 0) == CURLUE_OK &&
                          curl_url_set(address, CURLUPART_PORT, std::to_string(port).c_str(), 0) == CURLUE_OK;
    return FHandles->HasServer;
}

bool THttpClient::OpenPostRequest(const std::string& path) {
    if (!FHandles->HasServer) return false;
    std::string target = EncodeBlanks(path);
    size_t question = target.find('?');
    std::string file = target.substr(0, question);
    // Example: "post.php?a=1" gives path "/post.php" and query "a=1". Without "?", null is passed,
    // which clears the query.
    if (file.empty() || file.front() != '/') file = "/" + file;
    CURLU* address = FHandles->Address;
    FHandles->HasRequest =
        curl_url_set(address, CURLUPART_PATH, file.c_str(), 0) == CURLUE_OK &&
        curl_url_set(address, CURLUPART_QUERY,
                     question == std::string::npos ? nullptr : target.c_str() + question + 1,
                     0) == CURLUE_OK &&
        curl_easy_setopt(FHandles->Client, CURLOPT_CURLU, address) == CURLE_OK;
    return FHandles->HasRequest;
}

bool THttpClient::Send(const std::vector<std::string>& headers, const std::string& body) {
    if (!FHandles->HasRequest) return false;
    curl_slist* list = nullptr;
    for (const std::string& header : headers)
        list = curl_slist_append(list, header.c_str());
    for (const char* header : OmittedHeaders)
        list = curl_slist_append(list, header);
    CURL* client = FHandles->Client;
    curl_easy_setopt(client, CURLOPT_HTTPHEADER, list);
    curl_easy_setopt(client, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    // COPYPOSTFIELDS makes libcurl copy the body, and the size set just before tells it how many
    // bytes to copy, zero bytes included.
    curl_easy_setopt(client, CURLOPT_COPYPOSTFIELDS, body.data());
    bool answered = Perform();
    // The handle is pointed back at the default list before the per-request list is freed, since
    // the handle refers to the list it was given.
    curl_easy_setopt(client, CURLOPT_HTTPHEADER, FHandles->Headers);
    curl_slist_free_all(list);
    return answered;
}

bool THttpClient::OpenUrl(const std::string& address, uint16_t defaultPort) {
    if (!FHandles->Client) return false;
    if (!FHandles->Address) FHandles->Address = curl_url();
    CURLU* parsed = FHandles->Address;
    // Only the path and query are encoded; a host with blanks stays invalid.
    size_t scheme = address.find("://");
    size_t path = address.find('/', scheme == std::string::npos ? 0 : scheme + 3);
    std::string encoded =
        path == std::string::npos ? address : address.substr(0, path) + EncodeBlanks(address.substr(path));
    if (!parsed || curl_url_set(parsed, CURLUPART_URL, encoded.c_str(), 0) != CURLUE_OK) return false;
    char* port = nullptr;
    if (curl_url_get(parsed, CURLUPART_PORT, &port, 0) == CURLUE_OK)
        curl_free(port);
    else if (curl_url_set(parsed, CURLUPART_PORT, std::to_string(defaultPort).c_str(), 0) != CURLUE_OK)
        return false;
    CURL* client = FHandles->Client;
    curl_easy_setopt(client, CURLOPT_CURLU, parsed);
    curl_easy_setopt(client, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(client, CURLOPT_HTTPHEADER, FHandles->Headers);
    return Perform();
}

void THttpClient::Close() {
    if (FHandles->Client) curl_easy_cleanup(FHandles->Client);
    if (FHandles->Address) curl_url_cleanup(FHandles->Address);
    if (FHandles->Headers) curl_slist_free_all(FHandles->Headers);
    *FHandles = THandles{};
}

bool THttpClient::Perform() {
    FAnswer.clear();
    CURLcode result = curl_easy_perform(FHandles->Client);
    long status = 0;
    // The status is read even after an error. A non-zero status means headers arrived, so a
    // transfer cut short by a time-out or the size limit still counts as answered.
    curl_easy_getinfo(FHandles->Client, CURLINFO_RESPONSE_CODE, &status);
    // A stop request overrides any answer that arrived.
    if (FStop.stop_requested()) return false;
    return result == CURLE_OK || status != 0;
}

size_t THttpClient::AppendAnswer(char* data, size_t size, size_t count, void* client) {
    auto& self = *static_cast<THttpClient*>(client);
    // room is MaxAnswerBytes minus the bytes already held, never below zero. Example: with 10
    // bytes of room and 16 offered, 10 are kept and libcurl aborts with a write error.
    size_t room = self.FLimits.MaxAnswerBytes - std::min(self.FLimits.MaxAnswerBytes, self.FAnswer.size());
    size_t taken = std::min(room, size * count);
    self.FAnswer.append(data, taken);
    // Taking less than offered ends the transfer.
    return taken;
}

int THttpClient::CheckStop(void* client, int64_t, int64_t, int64_t, int64_t) {
    return static_cast<THttpClient*>(client)->FStop.stop_requested() ? 1 : 0;
}

} // namespace platform
