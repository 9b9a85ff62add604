#include "platform/network/HttpClient.h"

#include <algorithm>
#include <mutex>
#include <optional>

#include <curl/curl.h>

namespace platform {

struct THttpClient::THandles {
    // Runs the exchanges, so that they can be watched (deadline, receive time-out, stop) while they run.
    CURLM* Exchanges = nullptr;
    CURL* Client = nullptr;
    CURLU* Address = nullptr;
    curl_slist* Headers = nullptr;
    bool HasServer = false;
    bool HasRequest = false;
};

namespace {

void StartCurl() {
    static std::once_flag started;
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
    FHandles->Exchanges = curl_multi_init();
    CURL* client = curl_easy_init();
    FHandles->Client = client;
    if (!client || !FHandles->Exchanges) {
        Close();
        return false;
    }
    curl_easy_setopt(client, CURLOPT_USERAGENT, userAgent.c_str());
    curl_easy_setopt(client, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(client, CURLOPT_PROTOCOLS_STR, "http");
    curl_easy_setopt(client, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(client, CURLOPT_MAXREDIRS, MaxRedirections);
    curl_easy_setopt(client, CURLOPT_REDIR_PROTOCOLS_STR, "http");
    curl_easy_setopt(client, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(FLimits.ConnectTimeoutMs));
    curl_easy_setopt(client, CURLOPT_WRITEFUNCTION, &THttpClient::AppendAnswer);
    curl_easy_setopt(client, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(client, CURLOPT_HEADERFUNCTION, &THttpClient::NoteHeader);
    curl_easy_setopt(client, CURLOPT_HEADERDATA, this);
    for (const char* header : OmittedHeaders)
        FHandles->Headers = curl_slist_append(FHandles->Headers, header);
    return true;
}

bool THttpClient::Connect(const std::string& host, uint16_t port) {
    if (!FHandles->Client) return false;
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

THttpOutcome THttpClient::Send(const std::vector<std::string>& headers, const std::string& body,
                               TClock::time_point deadline) {
    if (!FHandles->HasRequest) return THttpOutcome::NoAnswer;
    curl_slist* list = nullptr;
    for (const std::string& header : headers)
        list = curl_slist_append(list, header.c_str());
    for (const char* header : OmittedHeaders)
        list = curl_slist_append(list, header);
    CURL* client = FHandles->Client;
    curl_easy_setopt(client, CURLOPT_HTTPHEADER, list);
    curl_easy_setopt(client, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(client, CURLOPT_COPYPOSTFIELDS, body.data());
    THttpOutcome outcome = Perform(deadline);
    curl_easy_setopt(client, CURLOPT_HTTPHEADER, FHandles->Headers);
    curl_slist_free_all(list);
    return outcome;
}

THttpOutcome THttpClient::OpenUrl(const std::string& address, uint16_t defaultPort) {
    if (!FHandles->Client) return THttpOutcome::NoAnswer;
    if (!FHandles->Address) FHandles->Address = curl_url();
    CURLU* parsed = FHandles->Address;
    // Only the path and query are encoded; a host with blanks stays invalid.
    size_t scheme = address.find("://");
    size_t path = address.find('/', scheme == std::string::npos ? 0 : scheme + 3);
    std::string encoded =
        path == std::string::npos ? address : address.substr(0, path) + EncodeBlanks(address.substr(path));
    if (!parsed || curl_url_set(parsed, CURLUPART_URL, encoded.c_str(), 0) != CURLUE_OK)
        return THttpOutcome::NoAnswer;
    char* port = nullptr;
    if (curl_url_get(parsed, CURLUPART_PORT, &port, 0) == CURLUE_OK)
        curl_free(port);
    else if (curl_url_set(parsed, CURLUPART_PORT, std::to_string(defaultPort).c_str(), 0) != CURLUE_OK)
        return THttpOutcome::NoAnswer;
    CURL* client = FHandles->Client;
    curl_easy_setopt(client, CURLOPT_CURLU, parsed);
    curl_easy_setopt(client, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(client, CURLOPT_HTTPHEADER, FHandles->Headers);
    return Perform(TClock::time_point::max());
}

void THttpClient::Close() {
    if (FHandles->Client) curl_easy_cleanup(FHandles->Client);
    if (FHandles->Exchanges) curl_multi_cleanup(FHandles->Exchanges);
    if (FHandles->Address) curl_url_cleanup(FHandles->Address);
    if (FHandles->Headers) curl_slist_free_all(FHandles->Headers);
    *FHandles = THandles{};
}

THttpOutcome THttpClient::Perform(TClock::time_point deadline) {
    FAnswer.clear();
    FAnswerBegan = false;
    FTooLong = false;
    CURL* client = FHandles->Client;
    CURLM* exchanges = FHandles->Exchanges;
    if (curl_multi_add_handle(exchanges, client) != CURLM_OK) return THttpOutcome::NoAnswer;
    std::stop_callback wake(FStop, [exchanges] { curl_multi_wakeup(exchanges); });
    const auto receiveTimeout = std::chrono::milliseconds(FLimits.ReceiveTimeoutMs);
    FLastTraffic = TClock::now();
    curl_off_t sentBefore = 0;
    std::optional<CURLcode> ended;
    for (;;) {
        int running = 0;
        curl_multi_perform(exchanges, &running);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(exchanges, &left))
            if (message->msg == CURLMSG_DONE) ended = message->data.result;
        if (ended || running == 0 || FStop.stop_requested()) break;
        TClock::time_point now = TClock::now();
        // Bytes going out count as much as bytes coming in: a long body being sent is no silence.
        curl_off_t sent = 0;
        curl_easy_getinfo(client, CURLINFO_SIZE_UPLOAD_T, &sent);
        if (sent != sentBefore) {
            sentBefore = sent;
            FLastTraffic = now;
        }
        TClock::time_point silenceEnds = FLastTraffic + receiveTimeout;
        if (now >= silenceEnds || (!FAnswerBegan && now >= deadline)) break;
        TClock::time_point wakeAt = FAnswerBegan ? silenceEnds : std::min(silenceEnds, deadline);
        auto waitMs = std::chrono::duration_cast<std::chrono::milliseconds>(wakeAt - now).count() + 1;
        curl_multi_poll(exchanges, nullptr, 0, static_cast<int>(std::min<int64_t>(waitMs, 1000)), nullptr);
    }
    curl_multi_remove_handle(exchanges, client);
    if (FStop.stop_requested()) return THttpOutcome::NoAnswer;
    if (!ended) return FAnswerBegan ? THttpOutcome::ReceiveTimedOut : THttpOutcome::NoAnswer;
    if (*ended == CURLE_OK) return THttpOutcome::Complete;
    if (FTooLong) return THttpOutcome::TooLong;
    if (*ended == CURLE_TOO_MANY_REDIRECTS) return THttpOutcome::TooManyRedirections;
    return FAnswerBegan ? THttpOutcome::Broken : THttpOutcome::NoAnswer;
}

size_t THttpClient::AppendAnswer(char* data, size_t size, size_t count, void* client) {
    auto& self = *static_cast<THttpClient*>(client);
    self.FLastTraffic = TClock::now();
    size_t room = self.FLimits.MaxAnswerBytes - std::min(self.FLimits.MaxAnswerBytes, self.FAnswer.size());
    size_t taken = std::min(room, size * count);
    self.FAnswer.append(data, taken);
    // Taking less than offered ends the transfer.
    self.FTooLong = taken < size * count;
    return taken;
}

size_t THttpClient::NoteHeader(char*, size_t size, size_t count, void* client) {
    auto& self = *static_cast<THttpClient*>(client);
    self.FLastTraffic = TClock::now();
    self.FAnswerBegan = true;
    return size * count;
}

} // namespace platform
