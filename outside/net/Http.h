#pragma once
// HTTP GET of text and bytes, in the background, with the completion delivered
// on the main thread at a frame boundary. Only http and https addresses are
// fetched; failures (bad address, no connection, timeouts, HTTP errors, an
// answer over the size limit, cancelling) are reported in the response, never
// thrown. Every request and completion is recorded (area "net").

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace outside::net {

using Headers = std::map<std::string, std::string>;

enum class HttpResult : int {
    InProgress = 0,
    Success = 1,
    ConnectionError = 2,      // no answer: bad address, refused, timeout, cut off
    ProtocolError = 3,        // an answer with status 400 or above
    DataProcessingError = 4,  // the answer was larger than the limit
    Aborted = 5,              // cancelled by the caller
};

struct HttpResponse {
    HttpResult result = HttpResult::InProgress;
    long statusCode = 0;  // 0 when the server never answered
    std::vector<std::uint8_t> bytes;
    std::string error;  // empty on success
    Headers headers;    // response headers, names lower-case

    bool ok() const { return result == HttpResult::Success; }
    std::string text() const { return std::string(bytes.begin(), bytes.end()); }
};

class HttpOperation;
using HttpCompletion = std::function<void(HttpOperation&)>;

struct HttpOptions {
    double connectTimeoutSeconds = 10;
    double totalTimeoutSeconds = 30;
    std::size_t maxBytes = 16u * 1024u * 1024u;
};

// One request. Shared between the caller, the transport and the completion.
class HttpOperation : public std::enable_shared_from_this<HttpOperation> {
  public:
    HttpOperation(std::string url, Headers headers, HttpOptions options, HttpCompletion done);

    const std::string& url() const { return url_; }
    const Headers& requestHeaders() const { return headers_; }
    const HttpOptions& options() const { return options_; }

    // True on the main thread once the completion has run (or is running).
    bool isDone() const { return delivered_.load(); }
    // Bytes received so far (any thread).
    std::size_t downloadedBytes() const { return downloaded_.load(); }
    float downloadProgress() const;
    // Valid once isDone.
    const HttpResponse& response() const { return response_; }
    std::string text() const { return response_.text(); }
    const std::string& error() const { return response_.error; }
    long statusCode() const { return response_.statusCode; }

    // Stops the request; the completion runs at the next frame with Aborted.
    // Nothing happens once the request has finished.
    void Cancel();
    bool cancelled() const { return cancelled_.load(); }

    // Transport side (any thread): the first call wins; later ones are ignored.
    void Finish(HttpResponse response);
    void SetProgress(std::size_t downloaded, std::size_t expected);

  private:
    void Deliver();

    std::string url_;
    Headers headers_;
    HttpOptions options_;
    HttpCompletion done_;
    std::mutex mutex_;
    bool finished_ = false;
    HttpResponse pending_;
    HttpResponse response_;
    std::atomic<bool> delivered_{false};
    std::atomic<bool> cancelled_{false};
    std::atomic<std::size_t> downloaded_{0};
    std::atomic<std::size_t> expected_{0};
};

// Who performs requests: libcurl by default, a table in tests.
class HttpTransport {
  public:
    virtual ~HttpTransport() = default;
    // Starts the request; must end with op->Finish (from any thread).
    virtual void Start(std::shared_ptr<HttpOperation> op) = 0;
    // Drops or stops what is in flight (tests, shutdown).
    virtual void Shutdown() {}
};

class Http {
  public:
    // Starts a GET. The completion (may be empty) runs on the main thread at the
    // next frame start after the answer.
    static std::shared_ptr<HttpOperation> Get(std::string url, Headers headers = {},
                                              HttpCompletion done = {});

    // True for http:// and https:// addresses (scheme case-insensitive).
    static bool IsSupportedUrl(const std::string& url);

    // Timeouts and the size limit; from settings "net", else 10 s, 30 s, 16 MB.
    static HttpOptions options();
    static void SetOptions(HttpOptions options);

    // Null: back to the transport the settings name ("curl" or "table").
    static void SetTransport(std::shared_ptr<HttpTransport> transport);
    static std::shared_ptr<HttpTransport> transport();

    static void Reset();
};

// libcurl on one background thread per request.
class CurlTransport : public HttpTransport {
  public:
    CurlTransport();
    ~CurlTransport() override;
    void Start(std::shared_ptr<HttpOperation> op) override;
    void Shutdown() override;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Answers from a table of addresses: a body, a file, a status, an error and a
// delay per entry; anything else gets 404. Answers come from the worker thread.
class TableTransport : public HttpTransport {
  public:
    struct Entry {
        long status = 200;
        std::string body;
        std::string file;   // read when body is empty; relative to baseDir
        std::string error;  // a connection error instead of an answer
        double delaySeconds = 0;
        Headers headers;
    };
    explicit TableTransport(std::string baseDir = {});
    void Set(const std::string& url, Entry entry);
    void Remove(const std::string& url);
    std::vector<std::string> requested() const;  // addresses asked for, in order
    void Start(std::shared_ptr<HttpOperation> op) override;

    // From settings "net": { "routes": { url: { "status", "body", "file", "error", "delay_s" } },
    // "files_dir": folder of the files (relative to the asset root) }.
    static std::shared_ptr<TableTransport> FromSettings();

  private:
    mutable std::mutex mutex_;
    std::string baseDir_;
    std::map<std::string, Entry> entries_;
    std::vector<std::string> requested_;
};

}  // namespace outside::net
