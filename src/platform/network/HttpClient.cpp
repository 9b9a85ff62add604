/*
 * Drives one libcurl easy handle through a multi handle, so that each exchange can be watched
 * while it runs. Open makes the handles and sets the options every exchange shares. Connect and
 * OpenPostRequest fill one shared URL object step by step, and Send or OpenUrl hand it to Perform.
 * Perform polls the transfer under the deadlines, the stall rule and the stop token, while the two
 * callbacks append the body, count arrived bytes and note the state of the answer's head. Ended
 * turns curl's result and that state into an outcome, and Close releases and resets every handle
 * so Open can run again.
 */
#include "platform/network/HttpClient.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <mutex>
#include <optional>
#include <string_view>

#include <curl/curl.h>

namespace platform {

// Close frees each member that is set and then resets the whole struct, flags included, so Connect
// and OpenPostRequest must run again after a reopen.
struct THttpClient::THandles {
    // Runs the exchanges, so that they can be watched (deadline, receive time-out, stop) while they run.
    CURLM* Exchanges = nullptr;
    // The one easy handle reused for every exchange of this client.
    CURL* Client = nullptr;
    // Built up in parts: Connect sets scheme, host and port, OpenPostRequest the path and query,
    // and OpenUrl replaces the whole address.
    CURLU* Address = nullptr;
    // The base list, which only removes curl's own headers; Send puts it back on the handle after
    // each exchange.
    curl_slist* Headers = nullptr;
    // Each step refuses to run until the one before it has succeeded: OpenPostRequest needs
    // HasServer, and Send needs HasRequest.
    bool HasServer = false;
    bool HasRequest = false;
};

namespace {

// curl_global_init runs once per process, however many clients are opened and from whatever
// threads.
void StartCurl() {
    static std::once_flag started;
    std::call_once(started, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// An answer growing past this size is given room for the whole answer limit.
constexpr size_t LongAnswerBytes = 1u << 20;

// curl adds these headers of its own unless told to leave them out; the request carries only its own.
const char* const OmittedHeaders[] = {"Accept:", "Expect:"};

// Spaces and control codes cannot stand in a request line; they travel percent-encoded. Everything else,
// including "%" escapes the script wrote itself, is sent as it is.
std::string EncodeBlanks(const std::string& text) {
    // Each such byte becomes '%' and two hex digits, high nibble first: a space (32, 0x20) becomes
    // "%20" and a tab (9) becomes "%09".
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

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// Header names are compared without regard to letter case.
bool SameNameAs(std::string_view name, std::string_view wanted) {
    // The four-iterator form of std::equal also requires equal lengths, so "location" matches
    // "Location" but "Locations" does not.
    return std::equal(name.begin(), name.end(), wanted.begin(), wanted.end(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) ==
                                                  std::tolower(static_cast<unsigned char>(b)); });
}

// A length as HTTP writes it: decimal digits only, within 64 bits.
bool IsLength(std::string_view text) {
    uint64_t length = 0;
    // from_chars stops at the first non-digit and fails on overflow; requiring end to reach the
    // last character rejects "12a", and "18446744073709551616" fails as out of range.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), length);
    return !text.empty() && text.front() != '-' && error == std::errc() && end == text.data() + text.size();
}

} // namespace

THttpClient::THttpClient(const THttpLimits& limits, std::stop_token stop)
    : FLimits(limits), FStop(std::move(stop)), FHandles(std::make_unique<THandles>()) {}

THttpClient::~THttpClient() {
    Close();
}

bool THttpClient::Open(const std::string& userAgent) {
    StartCurl();
    // Reopening starts from fresh handles, and a failure of either handle frees whatever was made.
    Close();
    FHandles->Exchanges = curl_multi_init();
    CURL* client = curl_easy_init();
    FHandles->Client = client;
    if (!client || !FHandles->Exchanges) {
        Close();
        return false;
    }
    curl_easy_setopt(client, CURLOPT_USERAGENT, userAgent.c_str());
    // Keeps curl from using signals, which a library call inside a larger program must not raise.
    curl_easy_setopt(client, CURLOPT_NOSIGNAL, 1L);
    // Plain http only, for the first request and for every redirection; a redirection elsewhere
    // ends with CURLE_UNSUPPORTED_PROTOCOL, which Perform reports as RedirectionRefused.
    curl_easy_setopt(client, CURLOPT_PROTOCOLS_STR, "http");
    curl_easy_setopt(client, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(client, CURLOPT_MAXREDIRS, MaxRedirections);
    curl_easy_setopt(client, CURLOPT_REDIR_PROTOCOLS_STR, "http");
    curl_easy_setopt(client, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(FLimits.ConnectTimeoutMs));
    // Both callbacks get this object as their last argument, which is why the class can be neither
    // copied nor moved.
    curl_easy_setopt(client, CURLOPT_WRITEFUNCTION, &THttpClient::AppendAnswer);
    curl_easy_setopt(client, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(client, CURLOPT_HEADERFUNCTION, &THttpClient::NoteHeader);
    curl_easy_setopt(client, CURLOPT_HEADERDATA, this);
    // A "Name:" entry with no value tells curl to send no header of that name.
    for (const char* header : OmittedHeaders)
        FHandles->Headers = curl_slist_append(FHandles->Headers, header);
    return true;
}

bool THttpClient::Connect(const std::string& host, uint16_t port) {
    if (!FHandles->Client) return false;
    // The URL object is made once and kept; each call overwrites scheme, host and port, and a
    // failing step short-circuits the rest, leaving HasServer false.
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
    // Encoding comes before the split, so the path and the query are encoded alike; "a b?x=1"
    // becomes "a%20b?x=1", giving the path "/a%20b" and the query "x=1".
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
                               const TExchangeDeadlines& deadlines) {
    if (!FHandles->HasRequest) return THttpOutcome::NoAnswer;
    // A fresh list each time, because CURLOPT_HTTPHEADER replaces the whole list; the omissions
    // are added again so they still apply.
    curl_slist* list = nullptr;
    for (const std::string& header : headers)
        list = curl_slist_append(list, header.c_str());
    for (const char* header : OmittedHeaders)
        list = curl_slist_append(list, header);
    CURL* client = FHandles->Client;
    curl_easy_setopt(client, CURLOPT_HTTPHEADER, list);
    // The size is set first so that COPYPOSTFIELDS copies exactly body.size() bytes, zero bytes
    // included, instead of stopping at the first zero; setting post fields also makes the request
    // a POST.
    curl_easy_setopt(client, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(client, CURLOPT_COPYPOSTFIELDS, body.data());
    THttpOutcome outcome = Perform(deadlines);
    // The base list goes back on the handle before the temporary list is freed, so the handle
    // never points at freed memory.
    curl_easy_setopt(client, CURLOPT_HTTPHEADER, FHandles->Headers);
    curl_slist_free_all(list);
    return outcome;
}

THttpOutcome THttpClient::OpenUrl(const std::string& address, uint16_t defaultPort,
                                  const TExchangeDeadlines& deadlines) {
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
    // curl_url_get fails when the address names no port, since no default-port flag is passed;
    // only then is defaultPort filled in.
    if (curl_url_get(parsed, CURLUPART_PORT, &port, 0) == CURLUE_OK)
        curl_free(port);
    else if (curl_url_set(parsed, CURLUPART_PORT, std::to_string(defaultPort).c_str(), 0) != CURLUE_OK)
        return THttpOutcome::NoAnswer;
    CURL* client = FHandles->Client;
    curl_easy_setopt(client, CURLOPT_CURLU, parsed);
    // Turns the handle back to GET after an earlier Send's POST, with only the base header list.
    curl_easy_setopt(client, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(client, CURLOPT_HTTPHEADER, FHandles->Headers);
    return Perform(deadlines);
}

void THttpClient::Close() {
    // Perform detaches the easy handle from the multi handle after each exchange, so each can be
    // cleaned up on its own here.
    if (FHandles->Client) curl_easy_cleanup(FHandles->Client);
    if (FHandles->Exchanges) curl_multi_cleanup(FHandles->Exchanges);
    if (FHandles->Address) curl_url_cleanup(FHandles->Address);
    if (FHandles->Headers) curl_slist_free_all(FHandles->Headers);
    *FHandles = THandles{};
}

THttpOutcome THttpClient::Perform(const TExchangeDeadlines& deadlines) {
    // All per-exchange state is reset here, because the callbacks only add to it.
    FAnswer.clear();
    FRefusedRedirection.clear();
    FAnswerBegan = false;
    FTooLong = false;
    FBadLength = false;
    FLocation.clear();
    FArrivedBytes = 0;
    CURL* client = FHandles->Client;
    CURLM* exchanges = FHandles->Exchanges;
    if (curl_multi_add_handle(exchanges, client) != CURLM_OK) return THttpOutcome::NoAnswer;
    // While Perform runs, a stop request wakes curl_multi_poll at once instead of at its time-out;
    // the callback is unregistered when Perform returns.
    std::stop_callback wake(FStop, [exchanges] { curl_multi_wakeup(exchanges); });
    const auto stallWindow = std::chrono::milliseconds(FLimits.StallWindowMs);
    // With the defaults, 1024 × 10000 / 1000 = 10240 bytes per window. The product is taken in 64
    // bits so that large limits cannot wrap.
    const uint64_t leastBytesPerWindow = uint64_t{FLimits.MinBytesPerSecond} * FLimits.StallWindowMs / 1000;
    FLastTraffic = TClock::now();
    curl_off_t sentBefore = 0;
    // The stall window in progress, counted from the beginning of the answer: when it began and the bytes
    // that had gone out and come in by then.
    bool windowOpen = false;
    TClock::time_point windowStart;
    uint64_t bytesAtWindowStart = 0;
    std::optional<CURLcode> ended;
    std::optional<THttpOutcome> cut;
    for (;;) {
        int running = 0;
        curl_multi_perform(exchanges, &running);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(exchanges, &left))
            if (message->msg == CURLMSG_DONE) ended = message->data.result;
        // If curl stops running without a DONE message, ended stays empty and the exchange is
        // reported as NoAnswer.
        if (ended || running == 0 || FStop.stop_requested()) break;
        TClock::time_point now = TClock::now();
        // Bytes going out count as much as bytes coming in: a long body being sent is no silence.
        curl_off_t sent = 0;
        // Only received bytes pass through the callbacks, so the upload count is polled on each
        // pass.
        curl_easy_getinfo(client, CURLINFO_SIZE_UPLOAD_T, &sent);
        if (sent != sentBefore) {
            sentBefore = sent;
            FLastTraffic = now;
        }
        const uint64_t moved = FArrivedBytes + static_cast<uint64_t>(sent);
        TClock::time_point wakeAt;
        // Before the head arrives, only AnswerBegins applies. Reaching it breaks out without a
        // cut, which is reported as NoAnswer.
        if (!FAnswerBegan) {
            if (now >= deadlines.AnswerBegins) break;
            wakeAt = deadlines.AnswerBegins;
        } else {
            // The first window opens on the first pass after the head began, counted from the
            // bytes moved by then.
            if (!windowOpen) {
                windowOpen = true;
                windowStart = now;
                bytesAtWindowStart = moved;
            }
            if (now >= deadlines.AnswerEnds) {
                cut = THttpOutcome::TimedOut;
                break;
            }
            if (now - FLastTraffic >= stallWindow) {
                cut = THttpOutcome::Silent;
                break;
            }
            if (now - windowStart >= stallWindow) {
                // With a 10 s window and 10240 bytes per window, 8000 bytes moved in it is
                // TooSlow; 20000 bytes starts a new window from now.
                if (moved - bytesAtWindowStart < leastBytesPerWindow) {
                    cut = THttpOutcome::TooSlow;
                    break;
                }
                windowStart = now;
                bytesAtWindowStart = moved;
            }
            // The earliest of the three moments at which a check could end the exchange.
            wakeAt = std::min({deadlines.AnswerEnds, windowStart + stallWindow, FLastTraffic + stallWindow});
        }
        // The extra millisecond wakes the loop just after the moment instead of just before it.
        // The clamp to 1 to 1000 ms makes the loop check at least once a second.
        auto waitMs = std::chrono::duration_cast<std::chrono::milliseconds>(wakeAt - now).count() + 1;
        curl_multi_poll(exchanges, nullptr, 0, static_cast<int>(std::clamp<int64_t>(waitMs, 1, 1000)), nullptr);
    }
    curl_multi_remove_handle(exchanges, client);
    // A stop overrides every other outcome.
    if (FStop.stop_requested()) return THttpOutcome::NoAnswer;
    if (cut) return *cut;
    if (!ended) return THttpOutcome::NoAnswer;
    // A refused redirection shows up as an unsupported protocol after a head with a Location. An
    // https address given to OpenUrl fails the same way before any answer, and is reported as
    // NoAnswer.
    if (*ended == CURLE_UNSUPPORTED_PROTOCOL && FAnswerBegan && !FLocation.empty()) {
        FRefusedRedirection = FLocation;
        return THttpOutcome::RedirectionRefused;
    }
    return Ended(*ended);
}

// The size and length flags are checked first, because curl ends those transfers with a write
// error once a callback takes less than it was offered.
THttpOutcome THttpClient::Ended(int result) const {
    if (result == CURLE_OK) return THttpOutcome::Complete;
    if (FTooLong) return THttpOutcome::TooLong;
    if (FBadLength) return THttpOutcome::BadLength;
    if (result == CURLE_WEIRD_SERVER_REPLY && FAnswerBegan) return THttpOutcome::BadHead;
    if (result == CURLE_TOO_MANY_REDIRECTS) return THttpOutcome::TooManyRedirections;
    if (!FAnswerBegan) return THttpOutcome::NoAnswer;
    return THttpOutcome::Broken;
}

size_t THttpClient::AppendAnswer(char* data, size_t size, size_t count, void* client) {
    auto& self = *static_cast<THttpClient*>(client);
    self.FLastTraffic = TClock::now();
    // Every offered byte counts as traffic for the stall rule, even the bytes cut off by the
    // limit.
    self.FArrivedBytes += size * count;
    // The min keeps room at zero instead of wrapping. With a 32 MiB limit and 100 bytes left, a
    // 16384-byte chunk gives taken = 100.
    size_t room = self.FLimits.MaxAnswerBytes - std::min(self.FLimits.MaxAnswerBytes, self.FAnswer.size());
    size_t taken = std::min(room, size * count);
    // A long answer gets room for the whole limit at once instead of doubling, so it never holds the old and
    // the new buffer together: the system hands out the pages as they are written, and takes the whole block
    // back when the answer is dropped.
    if (self.FAnswer.size() + taken > self.FAnswer.capacity() && self.FAnswer.size() + taken > LongAnswerBytes)
        self.FAnswer.reserve(self.FLimits.MaxAnswerBytes);
    self.FAnswer.append(data, taken);
    // Taking less than offered ends the transfer.
    self.FTooLong = taken < size * count;
    // Returning less than size * count makes curl end the transfer.
    return taken;
}

size_t THttpClient::NoteHeader(char* data, size_t size, size_t count, void* client) {
    auto& self = *static_cast<THttpClient*>(client);
    self.FLastTraffic = TClock::now();
    self.FArrivedBytes += size * count;
    // Any header line, including the status line, means an answer began.
    self.FAnswerBegan = true;
    std::string_view line(data, size * count);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.remove_suffix(1);
    // Each answer of the exchange (a redirection, then its target) brings a head of its own.
    if (line.starts_with("HTTP/")) {
        // The flags describe the head now arriving, so a redirection's Location or bad length does
        // not carry over to its target.
        self.FBadLength = false;
        self.FLocation.clear();
        return size * count;
    }
    size_t colon = line.find(':');
    // The blank line that ends a head and any other line without a colon pass through unchanged.
    if (colon == std::string_view::npos) return size * count;
    std::string_view value = Trimmed(line.substr(colon + 1));
    // When a head holds several Location lines, the last one wins.
    if (SameNameAs(line.substr(0, colon), "Location")) self.FLocation = value;
    if (SameNameAs(line.substr(0, colon), "Content-Length") && !IsLength(value)) {
        // A length that cannot be read leaves no way to tell a whole answer from a cut one.
        self.FBadLength = true;
        // Returning 0 makes curl abort the transfer, and Ended then reports BadLength.
        return 0;
    }
    return size * count;
}

} // namespace platform
