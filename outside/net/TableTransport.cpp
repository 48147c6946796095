/*
 * Answers requests from an in-memory table instead of the network. Start looks up the exact
 * address, builds the whole response straight away and gives it to the Worker, which finishes the
 * operation after the entry's delay. FromSettings fills a table from the "net" section, and Set
 * and Remove change it later. One mutex guards the entries and the request log.
 */
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/log/Log.h"
#include "engine/resources/Resources.h"
#include "outside/common/Settings.h"
#include "outside/common/Worker.h"
#include "outside/net/Http.h"

namespace outside::net {

TableTransport::TableTransport(std::string baseDir) : baseDir_(std::move(baseDir)) {}

void TableTransport::Set(const std::string& url, Entry entry) {
    std::lock_guard lock(mutex_);
    entries_[url] = std::move(entry);
}

void TableTransport::Remove(const std::string& url) {
    std::lock_guard lock(mutex_);
    entries_.erase(url);
}

std::vector<std::string> TableTransport::requested() const {
    std::lock_guard lock(mutex_);
    return requested_;
}

// The response is fixed at this point, so changing the entry during its delay has no effect on a
// request already started.
void TableTransport::Start(std::shared_ptr<HttpOperation> op) {
    Entry entry;
    bool found = false;
    std::string base;
    {
        std::lock_guard lock(mutex_);
        // Logged before the lookup, so addresses that have no entry are listed too.
        requested_.push_back(op->url());
        auto it = entries_.find(op->url());
        if (it != entries_.end()) {
            // The entry is copied so that the file can be read without holding the lock.
            entry = it->second;
            found = true;
        }
        base = baseDir_;
    }
    HttpResponse r;
    if (!found) {
        r.result = HttpResult::ProtocolError;
        r.statusCode = 404;
        r.error = "HTTP/1.1 404";
        r.bytes.assign({'N', 'o', 't', ' ', 'F', 'o', 'u', 'n', 'd'});
    } else if (!entry.error.empty()) {
        // The status stays 0, as for a server that never answered, and the entry's own status,
        // body and file are ignored.
        r.result = HttpResult::ConnectionError;
        r.error = entry.error;
    } else {
        std::string body = entry.body;
        if (body.empty() && !entry.file.empty()) {
            std::filesystem::path file =
                base.empty() ? std::filesystem::path(entry.file) : std::filesystem::path(base) / entry.file;
            std::ifstream in(file, std::ios::binary);
            if (in) {
                std::stringstream ss;
                ss << in.rdbuf();
                body = ss.str();
            } else {
                // The request still completes with the entry's status, so at status 200 an
                // unreadable file gives a Success with no bytes.
                engine::Log::Error("TableTransport: cannot read " + file.string() + " for " + op->url());
            }
        }
        r.statusCode = entry.status;
        r.headers = entry.headers;
        size_t limit = op->options().maxBytes;
        // The size test comes before the status test, as in CurlTransport. With a limit of 10, a
        // 12-byte body at status 404 keeps 10 bytes and gives DataProcessingError.
        if (body.size() > limit) {
            r.bytes.assign(body.begin(), body.begin() + static_cast<std::ptrdiff_t>(limit));
            r.result = HttpResult::DataProcessingError;
            r.error = "Response larger than " + std::to_string(limit) + " bytes; cut off";
        } else {
            r.bytes.assign(body.begin(), body.end());
            if (entry.status >= 400) {
                r.result = HttpResult::ProtocolError;
                r.error = "HTTP/1.1 " + std::to_string(entry.status);
            } else {
                r.result = HttpResult::Success;
            }
        }
    }
    // The lambda is mutable so that r can be moved into Finish. If the operation was cancelled
    // during the delay, Finish ignores this response.
    Worker::After(entry.delaySeconds, [op, r = std::move(r)]() mutable {
        op->SetProgress(r.bytes.size(), r.bytes.size());
        op->Finish(std::move(r));
    });
}

std::shared_ptr<TableTransport> TableTransport::FromSettings() {
    nlohmann::json sec = Settings::Section("net");
    std::string dir = GetString(sec, "net", "files_dir", "");
    std::string base;
    if (!dir.empty()) {
        std::filesystem::path p(dir);
        if (p.is_relative()) {
            auto roots = engine::Resources::roots();
            // A relative folder is placed under the first asset root. Without any root it stays
            // relative to the working directory.
            if (!roots.empty()) p = roots.front() / p;
        }
        base = p.string();
    }
    auto t = std::make_shared<TableTransport>(base);
    auto routes = sec.find("routes");
    if (routes != sec.end() && routes->is_object()) {
        for (auto& [url, v] : routes->items()) {
            // A route that is not an object is skipped, so its address is answered with 404 like
            // an unlisted one.
            if (!v.is_object()) continue;
            Entry e;
            e.status = static_cast<long>(GetInt(v, "net.routes", "status", 200, 0, 999));
            e.body = GetString(v, "net.routes", "body", "");
            e.file = GetString(v, "net.routes", "file", "");
            e.error = GetString(v, "net.routes", "error", "");
            e.delaySeconds = GetSeconds(v, "net.routes", "delay_s", 0);
            t->Set(url, std::move(e));
        }
    }
    return t;
}

}  // namespace outside::net
