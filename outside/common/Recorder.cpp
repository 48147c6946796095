/*
 * Keeps an ordered in-memory list of calls and can copy each one to the log and to a JSON-lines
 * file. Record stamps the entry, stores it under the mutex and does the output after letting go.
 * The queries scan the list under the same mutex and return copies, so results stay valid after
 * Clear or Reset.
 */
#include "outside/common/Recorder.h"

#include <filesystem>
#include <fstream>
#include <mutex>

#include "engine/log/Log.h"
#include "engine/platform/Application.h"
#include "outside/common/Dispatch.h"
#include "outside/common/Settings.h"

namespace outside {
namespace {

struct State {
    std::mutex mutex;
    std::vector<CallRecord> records;
    std::uint64_t seq = 0;
    // Settings generation that file and logLines were read at. Settings starts at 1 and only
    // counts up, so 0 forces a read.
    std::uint64_t settingsGen = 0;
    std::string file;
    bool logLines = false;
};

State& state() {
    static State s;
    return s;
}

// Runs with the recorder's mutex held and calls into Settings, so Settings must not call Recorder
// back. Section may load the files and raise the generation: 1 is noted here, the load makes it 2,
// and the next Record reads once more before the two agree.
void RefreshSettings(State& s) {
    std::uint64_t gen = Settings::generation();
    if (gen == s.settingsGen) return;
    s.settingsGen = gen;
    nlohmann::json sec = Settings::Section("recorder");
    s.file = GetFileName(sec, "recorder", "file", "");
    s.logLines = GetBool(sec, "recorder", "log_lines", false);
}

}  // namespace

void Recorder::Record(std::string_view area, std::string_view name, nlohmann::json data) {
    State& s = state();
    CallRecord rec;
    rec.area = area;
    rec.name = name;
    rec.data = std::move(data);
    rec.mainThread = IsMainThread();
    std::string file;
    bool logLine = false;
    {
        std::lock_guard lock(s.mutex);
        RefreshSettings(s);
        // Numbered under the same lock as the push, so list order and seq order agree. The first
        // record gets 1, which leaves 0 to mark the empty result of Last.
        rec.seq = ++s.seq;
        s.records.push_back(rec);
        // Copied out so that slow log and file output does not hold up other threads that record.
        file = s.file;
        logLine = s.logLines;
    }
    if (!file.empty() || logLine) {
        nlohmann::json line = {{"seq", rec.seq},
                               {"area", rec.area},
                               {"name", rec.name},
                               {"data", rec.data},
                               {"main_thread", rec.mainThread}};
        // Invalid UTF-8 is replaced, since the default handler would throw into the code being
        // recorded.
        std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        if (logLine) engine::Log::Info("[outside] " + text);
        if (!file.empty()) {
            // Keeps lines from different threads from mixing. Two threads may still reach this
            // point out of order, so sort by seq when the exact order matters.
            static std::mutex fileMutex;
            std::lock_guard lock(fileMutex);
            std::filesystem::path path =
                std::filesystem::path(engine::Application::persistentDataPath()) / file;
            std::ofstream out(path, std::ios::app | std::ios::binary);
            if (out) out << text << '\n';
        }
    }
}

std::vector<CallRecord> Recorder::All() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.records;
}

std::vector<CallRecord> Recorder::Of(std::string_view area) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    std::vector<CallRecord> out;
    for (const auto& r : s.records)
        if (r.area == area) out.push_back(r);
    return out;
}

std::vector<std::string> Recorder::Names(std::string_view area) {
    std::vector<std::string> out;
    // Of takes the lock itself, so this method must not hold it.
    for (const auto& r : Of(area)) out.push_back(r.name);
    return out;
}

std::size_t Recorder::Count(std::string_view area, std::string_view name) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    std::size_t n = 0;
    for (const auto& r : s.records)
        if (r.area == area && r.name == name) ++n;
    return n;
}

CallRecord Recorder::Last(std::string_view area, std::string_view name) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    // Searches from the back, so the newest match is found first.
    for (auto it = s.records.rbegin(); it != s.records.rend(); ++it)
        if (it->area == area && it->name == name) return *it;
    return {};
}

// Keeps the numbering: after five records and a Clear the next one is 6, whereas after Reset it is
// 1.
void Recorder::Clear() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.records.clear();
}

void Recorder::Reset() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.records.clear();
    s.seq = 0;
    // Makes the next Record read the file name and log switch again.
    s.settingsGen = 0;
}

}  // namespace outside

#include "outside/common/Signal.h"

namespace outside {
void LogHandlerFailure(const std::string& what) { engine::Log::CurrentException(what); }
}  // namespace outside
