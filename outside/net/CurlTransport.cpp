/*
 * Runs each GET as a blocking libcurl call on its own thread and turns the outcome into an
 * HttpResponse. A Transfer on that thread's stack collects headers and body through the callbacks,
 * which also pass progress to the operation and read its cancel flag. Perform maps curl's code and
 * the HTTP status to a result and hands it over once with Finish. The Impl keeps the threads in a
 * list, so that every one is joined, either when a later Start finds it done or at shutdown.
 */
#include <curl/curl.h>

#include <cctype>
#include <list>
#include <thread>

#include "outside/net/Http.h"

namespace outside::net {
namespace {

struct Transfer {
    std::shared_ptr<HttpOperation> op;
    HttpResponse response;
    bool tooLarge = false;
};

// Curl treats a return value other than the byte count as a write error and ends the transfer.
// With a limit of 10 and 8 bytes held, a chunk of 5 has room for 2: those 2 are kept, tooLarge is
// set and 0 goes back. A body of exactly the limit still passes.
size_t OnWrite(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    size_t limit = t->op->options().maxBytes;
    size_t room = limit > t->response.bytes.size() ? limit - t->response.bytes.size() : 0;
    if (n > room) {
        t->response.bytes.insert(t->response.bytes.end(), data, data + room);
        t->tooLarge = true;
        return 0;  // stops the transfer
    }
    t->response.bytes.insert(t->response.bytes.end(), data, data + n);
    return n;
}

// Called once per header line. "Content-Type: text/html\r\n" is stored as "content-type" with the
// value "text/html", and a repeated name keeps its last value. The full count must be returned,
// even for ignored lines, or curl fails the transfer.
size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    std::string line(data, n);
    auto colon = line.find(':');
    if (colon != std::string::npos) {
        std::string key = line.substr(0, colon);
        for (auto& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        std::string value = line.substr(colon + 1);
        auto b = value.find_first_not_of(" \t");
        auto e = value.find_last_not_of(" \t\r\n");
        value = b == std::string::npos ? std::string() : value.substr(b, e - b + 1);
        t->response.headers[key] = value;
    } else if (line.rfind("HTTP/", 0) == 0) {
        t->response.headers.clear();  // a new answer after a redirect
    }
    return n;
}

// A nonzero return makes curl stop with CURLE_ABORTED_BY_CALLBACK, which is how Cancel reaches a
// running transfer. While the total size is unknown dltotal is 0, and downloadProgress then stays
// at 0.
int OnProgress(void* user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    t->op->SetProgress(static_cast<size_t>(dlnow), static_cast<size_t>(dltotal));
    return t->op->cancelled() ? 1 : 0;
}

void Perform(std::shared_ptr<HttpOperation> op) {
    Transfer t;
    t.op = op;
    CURL* curl = curl_easy_init();
    if (!curl) {
        t.response.result = HttpResult::ConnectionError;
        t.response.error = "HTTP client could not start";
        op->Finish(std::move(t.response));
        return;
    }
    // Curl keeps only pointers to this buffer, the header list and t, so all three must outlive
    // curl_easy_perform.
    char errbuf[CURL_ERROR_SIZE] = {0};
    curl_slist* headers = nullptr;
    for (const auto& [k, v] : op->requestHeaders())
        headers = curl_slist_append(headers, (k + ": " + v).c_str());
    const HttpOptions& o = op->options();
    curl_easy_setopt(curl, CURLOPT_URL, op->url().c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    // Signals are process-wide, so timeouts must not use them when transfers run on several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    // Curl takes whole milliseconds, so 0.5 s becomes 500.
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(o.connectTimeoutSeconds * 1000));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(o.totalTimeoutSeconds * 1000));
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errbuf);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnWrite);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
    CURLcode code = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    t.response.statusCode = status;
    std::string detail = errbuf[0] ? errbuf : curl_easy_strerror(code);
    // Tested before the curl code, because the cut-off in OnWrite also surfaces as a curl error
    // and would otherwise be reported as a connection error.
    if (t.tooLarge) {
        t.response.result = HttpResult::DataProcessingError;
        t.response.error = "Response larger than " + std::to_string(o.maxBytes) + " bytes; cut off";
    } else if (code == CURLE_ABORTED_BY_CALLBACK) {
        t.response.result = HttpResult::Aborted;
        t.response.error = "Request aborted";
    } else if (code == CURLE_OPERATION_TIMEDOUT) {
        t.response.result = HttpResult::ConnectionError;
        t.response.error = "Request timeout: " + detail;
    } else if (code != CURLE_OK) {
        t.response.result = HttpResult::ConnectionError;
        // The status counts only after a complete transfer. A connection lost halfway through a
        // 404 answer is therefore a ConnectionError, though statusCode still holds 404.
        t.response.error = detail;
    } else if (status >= 400) {
        t.response.result = HttpResult::ProtocolError;
        t.response.error = "HTTP/1.1 " + std::to_string(status);
    } else {
        t.response.result = HttpResult::Success;
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    // After a Cancel this response is dropped, since Cancel has already finished the operation as
    // Aborted.
    op->Finish(std::move(t.response));
}

}  // namespace

struct CurlTransport::Impl {
    std::mutex mutex;
    // The weak pointer lets the list watch an operation without keeping it alive; an expired one
    // means that the thread has let go of it too.
    std::list<std::pair<std::weak_ptr<HttpOperation>, std::thread>> running;

    // Joins finished threads, or with all set cancels and joins every one. Entries are moved out
    // under the lock and joined after it is released, so waiting for a thread does not hold the
    // mutex.
    void Reap(bool all) {
        std::list<std::pair<std::weak_ptr<HttpOperation>, std::thread>> done;
        {
            std::lock_guard lock(mutex);
            for (auto it = running.begin(); it != running.end();) {
                auto op = it->first.lock();
                if (all || !op || op->isDone()) {
                    if (all && op) op->Cancel();
                    // The iterator steps on before splice moves its node to the other list;
                    // otherwise the loop would continue in done.
                    done.splice(done.end(), running, it++);
                } else {
                    ++it;
                }
            }
        }
        for (auto& [w, th] : done)
            if (th.joinable()) th.join();
    }
};

CurlTransport::CurlTransport() : impl_(std::make_unique<Impl>()) {
    // The static makes global initialisation run once per process, before the first transfer and
    // however many transports are created.
    static const bool init = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
    (void)init;
}

CurlTransport::~CurlTransport() { impl_->Reap(true); }

void CurlTransport::Start(std::shared_ptr<HttpOperation> op) {
    // Must come before the lock below, because Reap takes the same non-recursive mutex.
    impl_->Reap(false);
    std::lock_guard lock(impl_->mutex);
    impl_->running.emplace_back(op, std::thread(Perform, op));
}

void CurlTransport::Shutdown() { impl_->Reap(true); }

}  // namespace outside::net
