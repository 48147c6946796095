/*
 * Runs the HTTP client against a loopback server and a table of canned answers, and checks what
 * the caller is told and when. Fetch copies each completion into a shared Outcome, and the tests
 * read that record after stepping the TestWorld, because completions are delivered by frames. The
 * server works on its own thread, so the request text it keeps is read under a lock and its stop
 * flag is atomic. Tests that need other options or another transport set them on Http before their
 * first Fetch.
 */
#include "outside/net/Http.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/object/Engine.h"
#include "engine/testing/TestWorld.h"
#include "outside/common/Recorder.h"
#include "tests/outside/common/real_time_wait.h"

using namespace outside::net;

namespace {

// A tiny HTTP/1.1 server on 127.0.0.1 for these tests: one thread, one
// connection at a time, routes by path.
class TestServer {
  public:
    // Port 0 lets the kernel pick a free port, so getsockname has to follow bind to learn which
    // one url() must name. The thread starts last: the socket is listening by then, and the mutex
    // and string declared after thread_ are already constructed.
    TestServer() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        int yes = 1;
        setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        listen(fd_, 8);
        thread_ = std::thread([this] { Run(); });
    }
    // The flag goes up first so that a /slow answer in progress stops napping, then shutdown gets
    // a blocked accept to return on Linux. The join has to finish before the members that Run uses
    // are destroyed.
    ~TestServer() {
        stop_ = true;
        shutdown(fd_, SHUT_RDWR);
        close(fd_);
        thread_.join();
    }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    // Returns a copy made under the lock, since the server thread may be storing a newer request
    // at the same moment.
    std::string lastRequest() const {
        std::lock_guard lock(mutex_);
        return last_;
    }

  private:
    void Run() {
        while (!stop_) {
            int c = accept(fd_, nullptr, nullptr);
            // A failed accept ends the thread, which is how the destructor's shutdown gets Run out
            // of its wait.
            if (c < 0) return;
            std::string req;
            char buf[4096];
            // TCP may deliver the header in pieces, so reading goes on until the blank line that
            // ends it. A closed or failed connection leaves the loop with whatever has arrived so
            // far.
            while (req.find("\r\n\r\n") == std::string::npos) {
                ssize_t n = recv(c, buf, sizeof buf, 0);
                if (n <= 0) break;
                req.append(buf, static_cast<size_t>(n));
            }
            {
                // Stored before the answer is sent, so a test that has seen its completion finds
                // its own request in lastRequest().
                std::lock_guard lock(mutex_);
                last_ = req;
            }
            // A client that gave up before sending (a cancelled request) leaves nothing to route.
            if (req.size() < 5) {
                close(c);
                continue;
            }
            // The path starts after the four characters of "GET " and runs to the next space. For
            // "GET /ok HTTP/1.1" that space is at index 7, so 7 - 4 = 3 characters are taken:
            // "/ok".
            std::string path = req.substr(4, req.find(' ', 4) - 4);
            int status = 200;
            std::string body;
            if (path == "/ok") {
                body = "hello from the test server";
            } else if (path == "/slow") {
                // Forty naps of 50 ms make about 2 s, well past the 0.5 s limit of the timeout
                // test. Checking stop_ between naps keeps the destructor's join from waiting out
                // the whole delay.
                for (int i = 0; i < 40 && !stop_; ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                body = "late";
            } else if (path == "/big") {
                body.assign(5000, 'x');
            } else {
                status = 404;
                body = "Not Found";
            }
            std::string head = "HTTP/1.1 " + std::to_string(status) + (status == 200 ? " OK" : " Not Found") +
                               "\r\nContent-Length: " + std::to_string(body.size()) +
                               "\r\nConnection: close\r\n\r\n";
            std::string all = head + body;
            // A client that timed out or cancelled may already have closed its end; without
            // MSG_NOSIGNAL this write could raise SIGPIPE and kill the test process.
            send(c, all.data(), all.size(), MSG_NOSIGNAL);
            close(c);
        }
    }

    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    mutable std::mutex mutex_;
    std::string last_;
};

// The result starts as InProgress, which no test here expects, so a record that was never filled
// in cannot pass for an answer.
struct Outcome {
    int calls = 0;
    bool onMain = false;
    HttpResult result = HttpResult::InProgress;
    long status = 0;
    std::string body;
    std::string error;
};

// The callback shares ownership of the record, so a completion that comes after the test has moved
// on still has somewhere to write. Calls are counted rather than flagged so that a second delivery
// shows up.
std::shared_ptr<HttpOperation> Fetch(const std::string& url, std::shared_ptr<Outcome> out,
                                     Headers headers = {}) {
    return Http::Get(url, std::move(headers), [out](HttpOperation& op) {
        out->calls++;
        out->onMain = engine::MainThread::IsMainThread();
        out->result = op.response().result;
        out->status = op.statusCode();
        out->body = op.text();
        out->error = op.error();
    });
}

}  // namespace

TEST(Http, AnswersReachTheCallerOnTheMainThread) {
    engine::TestWorld world;
    TestServer server;
    struct Case {
        const char* path;
        HttpResult result;
        long status;
        const char* body;
        bool hasError;
    };
    const std::vector<Case> cases = {
        {"/ok", HttpResult::Success, 200, "hello from the test server", false},
        {"/nothing-here", HttpResult::ProtocolError, 404, "Not Found", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto out = std::make_shared<Outcome>();
        auto op = Fetch(server.url(c.path), out, {{"User-Agent", "Mozilla/5.0 test"}});
        // No frame has run since the request was made, so it cannot be done yet, however fast the
        // server was.
        EXPECT_FALSE(op->isDone());
        ASSERT_TRUE(WaitRealTime(
            world, [&] { return out->calls > 0; }, 10.0));
        // Three more frames give a duplicate completion the chance to appear before the count is
        // checked.
        world.Step(3);
        EXPECT_EQ(out->calls, 1);
        EXPECT_TRUE(out->onMain);
        EXPECT_TRUE(op->isDone());
        EXPECT_EQ(out->result, c.result);
        EXPECT_EQ(out->status, c.status);
        EXPECT_EQ(out->body, c.body);
        // Error text must be present exactly when the case says so; the 404 case carries both an
        // error and the server's body.
        EXPECT_EQ(!out->error.empty(), c.hasError) << out->error;
    }
    EXPECT_NE(server.lastRequest().find("User-Agent: Mozilla/5.0 test"), std::string::npos);
    EXPECT_EQ(outside::Recorder::Count("net", "Get"), 2u);
    EXPECT_EQ(outside::Recorder::Count("net", "Complete"), 2u);
}

TEST(Http, CompletionWaitsForAFrameBoundary) {
    engine::TestWorld world;
    TestServer server;
    auto out = std::make_shared<Outcome>();
    auto op = Fetch(server.url("/ok"), out);
    // The answer arrives while no frame runs: nothing may be delivered until one does.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(out->calls, 0);
    EXPECT_FALSE(op->isDone());
    // One frame is enough to deliver an answer that is already waiting.
    world.Step();
    EXPECT_EQ(out->calls, 1);
}

TEST(Http, TimeoutIsReportedNotThrown) {
    engine::TestWorld world;
    TestServer server;
    HttpOptions o;
    o.totalTimeoutSeconds = 0.5;
    Http::SetOptions(o);
    auto out = std::make_shared<Outcome>();
    // The returned operation is dropped at once, so the completion has to arrive without the
    // caller holding on to it.
    Fetch(server.url("/slow"), out);
    ASSERT_TRUE(WaitRealTime(
        world, [&] { return out->calls > 0; }, 10.0));
    EXPECT_EQ(out->result, HttpResult::ConnectionError);
    EXPECT_NE(out->error.find("timeout"), std::string::npos) << out->error;
    EXPECT_TRUE(out->onMain);
}

TEST(Http, CancelEndsTheRequestOnce) {
    engine::TestWorld world;
    TestServer server;
    auto out = std::make_shared<Outcome>();
    auto op = Fetch(server.url("/slow"), out);
    world.Step(2);
    op->Cancel();
    // The second Cancel must add nothing: the count below stays at one.
    op->Cancel();
    world.Step();
    EXPECT_EQ(out->calls, 1);
    EXPECT_EQ(out->result, HttpResult::Aborted);
    EXPECT_TRUE(out->onMain);
    // The predicate is never true, so frames run for the full 2.5 s, longer than the 2 s that
    // /slow takes to answer.
    WaitRealTime(
        world, [] { return false; }, 2.5);  // the server's late answer must not produce a second completion
    EXPECT_EQ(out->calls, 1);
}

TEST(Http, OversizedAnswerIsCutOffWithAnError) {
    engine::TestWorld world;
    TestServer server;
    HttpOptions o;
    o.maxBytes = 1000;
    Http::SetOptions(o);
    auto out = std::make_shared<Outcome>();
    Fetch(server.url("/big"), out);
    ASSERT_TRUE(WaitRealTime(
        world, [&] { return out->calls > 0; }, 10.0));
    EXPECT_EQ(out->result, HttpResult::DataProcessingError);
    // Of the 5000 bytes sent, the first 1000 are still handed over alongside the error, so a
    // caller has to look at the result and not just at the body.
    EXPECT_EQ(out->body.size(), 1000u);
    EXPECT_FALSE(out->error.empty());
}

TEST(Http, OnlyHttpAndHttpsAddressesAreFetched) {
    engine::TestWorld world;
    // The list covers foreign schemes, an empty address and an accepted scheme with no host. Each
    // is refused through the ordinary callback within one frame, not by an exception.
    for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/x", "", "http://", "gopher://a"}) {
        SCOPED_TRACE(url);
        auto out = std::make_shared<Outcome>();
        EXPECT_NO_THROW(Fetch(url, out));
        world.Step();
        EXPECT_EQ(out->calls, 1);
        EXPECT_EQ(out->result, HttpResult::ConnectionError);
        EXPECT_FALSE(out->error.empty());
    }
    // The scheme is matched without regard to case.
    EXPECT_TRUE(Http::IsSupportedUrl("HTTPS://example.org/a"));
}

TEST(Http, TableTransportAnswersFromEntriesAndFiles) {
    engine::TestWorld world;
    auto table = std::make_shared<TableTransport>(std::string(KIV_TEST_FIXTURE_DIR) + "/outside");
    TableTransport::Entry page;
    page.file = "store_page.html";
    table->Set("https://store.example/app", page);
    TableTransport::Entry down;
    down.error = "Cannot resolve destination host";
    table->Set("https://down.example/", down);
    Http::SetTransport(table);

    struct Case {
        const char* url;
        HttpResult result;
        long status;
    };
    // The three outcomes of a table lookup: an entry with a file gives 200 and the file's text, an
    // entry with an error gives a connection error with status 0, and an address with no entry
    // gives 404.
    for (const Case& c : std::vector<Case>{{"https://store.example/app", HttpResult::Success, 200},
                                           {"https://down.example/", HttpResult::ConnectionError, 0},
                                           {"https://unknown.example/", HttpResult::ProtocolError, 404}}) {
        SCOPED_TRACE(c.url);
        auto out = std::make_shared<Outcome>();
        Fetch(c.url, out);
        ASSERT_TRUE(WaitRealTime(
            world, [&] { return out->calls > 0; }, 5.0));
        EXPECT_EQ(out->result, c.result);
        EXPECT_EQ(out->status, c.status);
        if (c.result == HttpResult::Success) {
            EXPECT_NE(out->body.find("itemprop=\"name\""), std::string::npos);
        }
    }
    // The address without an entry is recorded as requested too, which makes three.
    EXPECT_EQ(table->requested().size(), 3u);
}
