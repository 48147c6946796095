/*
 * Takes a GET from the call to its completion on the main thread. Http::Get builds an
 * HttpOperation with a copy of the current options and passes it to the chosen transport.
 * Whichever thread ends the request calls Finish, which stores the first response and posts
 * Deliver to the main thread, where the completion runs. Options and transport sit in one
 * mutex-guarded State, are read from the settings on first use and are kept until replaced or
 * Reset.
 */
#include "outside/net/Http.h"

#include <algorithm>
#include <cctype>

#include "engine/log/Log.h"
#include "outside/common/Dispatch.h"
#include "outside/common/Recorder.h"
#include "outside/common/Settings.h"

namespace outside::net {
namespace {

struct State {
    std::mutex mutex;
    std::shared_ptr<HttpTransport> transport;
    bool haveOptions = false;
    HttpOptions options;
};

// Never destroyed: request threads may still finish while the process exits.
State& state() {
    static State* s = new State;
    return *s;
}

const bool g_registered = [] {
    RegisterReset([] { Http::Reset(); });
    return true;
}();

const char* ResultName(HttpResult r) {
    switch (r) {
        case HttpResult::InProgress:
            return "InProgress";
        case HttpResult::Success:
            return "Success";
        case HttpResult::ConnectionError:
            return "ConnectionError";
        case HttpResult::ProtocolError:
            return "ProtocolError";
        case HttpResult::DataProcessingError:
            return "DataProcessingError";
        case HttpResult::Aborted:
            return "Aborted";
    }
    return "?";
}

}  // namespace

HttpOperation::HttpOperation(std::string url, Headers headers, HttpOptions options, HttpCompletion done)
    : url_(std::move(url)), headers_(std::move(headers)), options_(options), done_(std::move(done)) {}

// A delivered request reports 1 even if it failed. Before that, 512 of 2048 bytes gives 0.25, and
// an unknown size gives 0. The min is needed because the received count can exceed the announced
// size.
float HttpOperation::downloadProgress() const {
    if (delivered_.load()) return 1.0f;
    std::size_t expected = expected_.load();
    if (expected == 0) return 0.0f;
    return std::min(1.0f, static_cast<float>(downloaded_.load()) / static_cast<float>(expected));
}

// The flag tells the transport to stop, while Finish settles the outcome at once without waiting
// for it. If a response is already stored, Finish ignores this one and the original result stands.
void HttpOperation::Cancel() {
    cancelled_.store(true);
    HttpResponse r;
    r.result = HttpResult::Aborted;
    r.error = "Request aborted";
    Finish(std::move(r));
}

void HttpOperation::SetProgress(std::size_t downloaded, std::size_t expected) {
    downloaded_.store(downloaded);
    expected_.store(expected);
}

// The operation must be owned by a shared_ptr, since shared_from_this keeps it alive until Deliver
// has run.
void HttpOperation::Finish(HttpResponse response) {
    {
        std::lock_guard lock(mutex_);
        if (finished_) return;
        finished_ = true;
        // A response whose result was never set would look unfinished to the completion, so it
        // counts as a connection error.
        if (response.result == HttpResult::InProgress) response.result = HttpResult::ConnectionError;
        pending_ = std::move(response);
    }
    // Posted after the lock is released, because Deliver takes the same mutex.
    PostToMain([self = shared_from_this()] { self->Deliver(); });
}

void HttpOperation::Deliver() {
    {
        std::lock_guard lock(mutex_);
        response_ = std::move(pending_);
    }
    downloaded_.store(response_.bytes.size());
    // Set after response_ is filled and before the completion runs, so code inside the completion
    // already sees isDone as true and can read the response.
    delivered_.store(true);
    Recorder::Record("net", "Complete",
                     {{"url", url_},
                      {"result", ResultName(response_.result)},
                      {"status", response_.statusCode},
                      {"bytes", response_.bytes.size()},
                      {"error", response_.error}});
    if (!done_) return;
    // Moving the completion out frees whatever it captured when this method ends. A completion
    // that holds its own operation would otherwise keep both alive.
    HttpCompletion done = std::move(done_);
    try {
        // An exception from the completion is logged and goes no further, so it does not reach the
        // code that runs posted calls.
        done(*this);
    } catch (...) {
        engine::Log::CurrentException("HTTP completion of " + url_);
    }
}

bool Http::IsSupportedUrl(const std::string& url) {
    std::string head = url.substr(0, 8);
    std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return std::tolower(c); });
    return (head.rfind("http://", 0) == 0 && url.size() > 7) || (head == "https://" && url.size() > 8);
}

HttpOptions Http::options() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (!s.haveOptions) {
        nlohmann::json sec = Settings::Section("net");
        s.options.connectTimeoutSeconds = GetSeconds(sec, "net", "connect_timeout_s", 10);
        s.options.totalTimeoutSeconds = GetSeconds(sec, "net", "total_timeout_s", 30);
        s.options.maxBytes = static_cast<std::size_t>(GetInt(sec, "net", "max_bytes", 16 * 1024 * 1024, 0, 1LL << 31));
        s.haveOptions = true;
    }
    return s.options;
}

void Http::SetOptions(HttpOptions options) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.options = options;
    s.haveOptions = true;
}

// The old transport is shut down outside the lock, since CurlTransport waits there for its
// threads. Requests still running on it complete as Aborted.
void Http::SetTransport(std::shared_ptr<HttpTransport> transport) {
    State& s = state();
    std::shared_ptr<HttpTransport> old;
    {
        std::lock_guard lock(s.mutex);
        old = std::move(s.transport);
        s.transport = std::move(transport);
    }
    if (old) old->Shutdown();
}

// The lock is held while the transport is built, so simultaneous first callers get the same
// instance.
std::shared_ptr<HttpTransport> Http::transport() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (!s.transport) {
        nlohmann::json sec = Settings::Section("net");
        std::string kind = GetString(sec, "net", "transport", "curl");
        if (kind == "table") {
            s.transport = TableTransport::FromSettings();
        } else {
            if (kind != "curl")
                engine::Log::Warning("OutsideSettings: net.transport \"" + kind +
                                     "\" is unknown; using curl");
            s.transport = std::make_shared<CurlTransport>();
        }
    }
    return s.transport;
}

std::shared_ptr<HttpOperation> Http::Get(std::string url, Headers headers, HttpCompletion done) {
    Recorder::Record("net", "Get", {{"url", url}, {"headers", headers}});
    // The options are copied into the operation, so a later SetOptions affects only new requests.
    auto op = std::make_shared<HttpOperation>(std::move(url), std::move(headers), options(), std::move(done));
    if (!IsSupportedUrl(op->url())) {
        HttpResponse r;
        r.result = HttpResult::ConnectionError;
        r.error = "Unsupported URL: only http and https addresses can be fetched";
        // A refused address also goes through Finish, so the completion never runs inside Get and
        // the caller always receives an operation.
        op->Finish(std::move(r));
        return op;
    }
    try {
        // Both creating the transport and starting a thread can throw; the catch turns that into a
        // response for the completion.
        transport()->Start(op);
    } catch (const std::exception& e) {
        HttpResponse r;
        r.result = HttpResult::ConnectionError;
        r.error = std::string("Request could not start: ") + e.what();
        op->Finish(std::move(r));
    }
    return op;
}

// Clearing haveOptions and the transport makes the next request read the settings again.
void Http::Reset() {
    State& s = state();
    std::shared_ptr<HttpTransport> old;
    {
        std::lock_guard lock(s.mutex);
        old = std::move(s.transport);
        s.haveOptions = false;
        s.options = HttpOptions{};
    }
    if (old) old->Shutdown();
}

}  // namespace outside::net
