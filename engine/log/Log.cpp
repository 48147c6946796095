/*
 * Sends each log message to stderr, an optional file, any live LogCapture objects and then the
 * subscribers. The Log calls that report a message end in Log::Write, which serves the first three
 * under the hub's mutex and calls subscribers after releasing it. The hub is shared by the whole
 * process, while each LogEvent and LogCapture guards its own list with its own mutex. Exceptions
 * are turned into text with a demangled type name and a stack trace on the way.
 */
#include "engine/log/Log.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iostream>
#include <memory>
#include <typeinfo>

#include "engine/object/Engine.h"

namespace engine {

const char* LogTypeName(LogType type) {
    switch (type) {
        case LogType::Error:
            return "Error";
        case LogType::Assert:
            return "Assert";
        case LogType::Warning:
            return "Warning";
        case LogType::Log:
            return "Info";
        case LogType::Exception:
            return "Exception";
    }
    // Reached only for a value outside the enum. With no default case, compilers can warn when a
    // new LogType is left out.
    return "Info";
}

int LogEvent::Add(Handler handler) {
    std::lock_guard lock(mutex_);
    // Ids count upward and aren't reused after Remove or Clear, so a stale id can't remove a newer
    // handler.
    int id = nextId_++;
    // Shared ownership keeps a handler alive in Invoke's snapshot even if it is removed while
    // running.
    slots_.push_back({id, std::make_shared<Handler>(std::move(handler))});
    return id;
}

bool LogEvent::Remove(int id) {
    std::lock_guard lock(mutex_);
    auto it = std::find_if(slots_.begin(), slots_.end(), [id](const Slot& s) { return s.id == id; });
    if (it == slots_.end()) return false;
    slots_.erase(it);
    return true;
}

void LogEvent::Clear() {
    std::lock_guard lock(mutex_);
    slots_.clear();
}

std::size_t LogEvent::size() const {
    std::lock_guard lock(mutex_);
    return slots_.size();
}

void LogEvent::Invoke(const std::string& message, const std::string& stack, LogType type) {
    std::vector<Slot> snapshot;
    {
        std::lock_guard lock(mutex_);
        // Handlers run from this copy without the lock, so they may call Add or Remove themselves.
        // One added during the call first runs on the next message.
        snapshot = slots_;
    }
    for (auto& slot : snapshot) {
        {
            // Skip handlers removed by an earlier handler of this same invocation.
            std::lock_guard lock(mutex_);
            bool alive =
                std::any_of(slots_.begin(), slots_.end(), [&](const Slot& s) { return s.id == slot.id; });
            if (!alive) continue;
        }
        try {
            (*slot.fn)(message, stack, type);
        } catch (const std::exception& e) {
            // A failing subscriber must not take logging down; report it on stderr only.
            std::fprintf(stderr, "[Exception] log handler threw: %s\n", e.what());
        } catch (...) {
            std::fprintf(stderr, "[Exception] log handler threw an unknown exception\n");
        }
    }
}

namespace {

struct Hub {
    std::mutex mutex;
    bool stderrEnabled = true;
    // A count, not a flag, so overlapping quiet captures keep stderr silent until the last one
    // ends.
    int quietCaptures = 0;
    std::ofstream file;
    std::string filePath;
    // Not owned: each LogCapture adds itself when constructed and removes itself when destroyed.
    std::vector<LogCapture*> captures;
    // Indexed by the LogType value, so a new type needs a larger array.
    std::size_t counts[5] = {0, 0, 0, 0, 0};
    LogEvent onMessage;
};

Hub& hub() {
    static Hub* h = new Hub();  // never destroyed: logging stays valid during static teardown
    return *h;
}

// Counts nested Write calls per thread, so one thread's handlers don't use up another's allowance.
thread_local int tDepth = 0;

std::string Timestamp() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}

}  // namespace

std::string Log::Demangle(const char* name) {
    int status = 0;
    // The demangler allocates its result with malloc, hence free as the deleter.
    // "St13runtime_error" becomes "std::runtime_error"; a name it can't parse is returned
    // unchanged.
    std::unique_ptr<char, void (*)(void*)> out(abi::__cxa_demangle(name, nullptr, nullptr, &status),
                                               std::free);
    return status == 0 && out ? std::string(out.get()) : std::string(name);
}

void Log::Info(std::string_view message) { Write(LogType::Log, message); }
void Log::Warning(std::string_view message) { Write(LogType::Warning, message); }
void Log::Error(std::string_view message) { Write(LogType::Error, message); }
void Log::Assert(std::string_view message) { Write(LogType::Assert, message); }

void Log::Exception(std::string_view message, std::string_view stack) {
    if (stack.empty()) {
        // Skips one frame, so the trace starts at the caller and not in this function.
        Write(LogType::Exception, message, StackTrace(1));
    } else {
        Write(LogType::Exception, message, stack);
    }
}

void Log::Exception(const std::exception& e, std::string_view context) {
    std::string msg;
    if (!context.empty()) {
        msg.append(context);
        msg.append(": ");
    }
    // typeid sees the dynamic type, so a context of "Load" and a runtime_error saying "bad size"
    // give "Load: std::runtime_error: bad size".
    msg.append(Demangle(typeid(e).name()));
    msg.append(": ");
    msg.append(e.what());
    Write(LogType::Exception, msg, StackTrace(1));
}

// Meant for use inside a catch block. The exception is rethrown locally just to learn its type;
// outside a catch block, a message saying so is logged.
void Log::CurrentException(std::string_view context) {
    auto ep = std::current_exception();
    if (!ep) {
        Exception(std::string(context) + (context.empty() ? "" : ": ") + "no exception in flight", {});
        return;
    }
    try {
        std::rethrow_exception(ep);
    } catch (const std::exception& e) {
        Exception(e, context);
    } catch (...) {
        std::string msg(context);
        if (!msg.empty()) msg += ": ";
        msg += "unknown exception";
        Write(LogType::Exception, msg, StackTrace(1));
    }
}

std::string Log::StackTrace(int skipFrames) {
    void* frames[64];
    // Stacks deeper than 64 frames lose their outermost callers.
    int n = ::backtrace(frames, 64);
    char** symbols = ::backtrace_symbols(frames, n);
    std::string out;
    // Frame 0 is StackTrace itself, so it is always left out, and a negative skipFrames counts as
    // 0.
    for (int i = 1 + std::max(0, skipFrames); i < n; ++i) {
        std::string line = symbols ? symbols[i] : "?";
        // "binary(mangled+0x12) [0xaddr]" -> demangle the symbol part.
        auto open = line.find('(');
        auto plus = line.find('+', open == std::string::npos ? 0 : open);
        // Needs at least one character between '(' and '+'. "app(+0x12)" has no symbol name, so
        // its line is kept as it is.
        if (open != std::string::npos && plus != std::string::npos && plus > open + 1) {
            std::string mangled = line.substr(open + 1, plus - open - 1);
            line = Demangle(mangled.c_str()) + "  " + line;
        }
        out += "  at ";
        out += line;
        out += '\n';
    }
    // The symbol strings live in the same block as the array, so one free releases them all.
    std::free(symbols);
    return out;
}

// The type must be a real LogType value because it indexes the counts. Counting goes on even when
// stderr is off and no file is open.
void Log::Write(LogType type, std::string_view message, std::string_view stack) {
    Hub& h = hub();
    LogEntry entry{type, std::string(message), std::string(stack)};
    {
        // One lock across all three outputs keeps messages from different threads whole and in the
        // same order everywhere.
        std::lock_guard lock(h.mutex);
        h.counts[static_cast<int>(type)]++;
        const char* tag = LogTypeName(type);
        if (h.stderrEnabled && h.quietCaptures == 0) {
            std::string line = "[" + std::string(tag) + "] " + entry.message + "\n";
            if (!entry.stack.empty()) line += entry.stack;
            std::fwrite(line.data(), 1, line.size(), stderr);
        }
        if (h.file.is_open()) {
            h.file << Timestamp() << " [" << tag << "] " << entry.message << '\n';
            if (!entry.stack.empty()) h.file << entry.stack;
            // Flushed per message, so the lines written so far reach the system even if the
            // program crashes next.
            h.file.flush();
        }
        // Locks are taken hub first, then capture. Code holding a capture's mutex must not log, or
        // the two could deadlock.
        for (LogCapture* c : h.captures) c->Record(entry);
    }
    // A subscriber that logs gets its message to the sinks, but is not re-entered
    // beyond a few levels (a handler logging on every message would never end).
    if (tDepth >= 4) return;
    // A handler that logs on every message runs four times for one original message, and five
    // messages reach the outputs.
    ++tDepth;
    // Called without the hub's mutex, since a handler may log or call other Log functions that
    // take it.
    h.onMessage.Invoke(entry.message, entry.stack, type);
    --tDepth;
}

LogEvent& Log::OnMessage() { return hub().onMessage; }

void Log::SetStderrEnabled(bool enabled) {
    std::lock_guard lock(hub().mutex);
    hub().stderrEnabled = enabled;
}

bool Log::stderrEnabled() {
    std::lock_guard lock(hub().mutex);
    return hub().stderrEnabled;
}

bool Log::OpenFile(const std::string& path) {
    Hub& h = hub();
    {
        std::lock_guard lock(h.mutex);
        // The old file is closed before the new one is tried, so after a failure there is no log
        // file at all.
        if (h.file.is_open()) h.file.close();
        h.file.open(path, std::ios::app);
        if (h.file.is_open()) {
            h.filePath = path;
            return true;
        }
        h.filePath.clear();
    }
    // Written straight to stderr, so it appears even when stderr logging is switched off.
    std::fprintf(stderr, "[Error] cannot open log file \"%s\"\n", path.c_str());
    return false;
}

void Log::CloseFile() {
    std::lock_guard lock(hub().mutex);
    if (hub().file.is_open()) hub().file.close();
    hub().filePath.clear();
}

std::string Log::filePath() {
    std::lock_guard lock(hub().mutex);
    return hub().filePath;
}

std::size_t Log::Count(LogType type) {
    std::lock_guard lock(hub().mutex);
    return hub().counts[static_cast<int>(type)];
}

void Log::Reset() {
    Hub& h = hub();
    // Cleared before the hub's mutex is taken, so the two locks are never held together here. Live
    // captures stay registered.
    h.onMessage.Clear();
    std::lock_guard lock(h.mutex);
    for (auto& c : h.counts) c = 0;
    if (h.file.is_open()) h.file.close();
    h.filePath.clear();
    h.stderrEnabled = true;
}

// Unlike Reset, this keeps the open file and the stderr setting.
void Log::ResetSubscribers() {
    Hub& h = hub();
    h.onMessage.Clear();
    std::lock_guard lock(h.mutex);
    for (auto& c : h.counts) c = 0;
}

LogCapture::LogCapture(bool quiet) : quiet_(quiet) {
    std::lock_guard lock(hub().mutex);
    hub().captures.push_back(this);
    if (quiet_) hub().quietCaptures++;
}

// Waits for the hub's mutex, so no Write is still recording into this object when it goes away.
LogCapture::~LogCapture() {
    std::lock_guard lock(hub().mutex);
    auto& v = hub().captures;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    if (quiet_) hub().quietCaptures--;
}

void LogCapture::Record(const LogEntry& entry) {
    std::lock_guard lock(mutex_);
    entries_.push_back(entry);
}

std::vector<LogEntry> LogCapture::entries() const {
    std::lock_guard lock(mutex_);
    // Returns a copy, so the caller can walk it while other threads keep logging.
    return entries_;
}

std::vector<std::string> LogCapture::lines(LogType type) const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (auto& e : entries_)
        if (e.type == type) out.push_back(e.message);
    return out;
}

std::size_t LogCapture::Count(LogType type) const {
    std::lock_guard lock(mutex_);
    return std::count_if(entries_.begin(), entries_.end(), [&](const LogEntry& e) { return e.type == type; });
}

std::size_t LogCapture::CountContaining(std::string_view text, LogType type) const {
    std::lock_guard lock(mutex_);
    return std::count_if(entries_.begin(), entries_.end(), [&](const LogEntry& e) {
        // A plain, case-sensitive substring search of the message; the stack text isn't searched.
        return e.type == type && e.message.find(text) != std::string::npos;
    });
}

bool LogCapture::Contains(std::string_view text) const {
    std::lock_guard lock(mutex_);
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const LogEntry& e) { return e.message.find(text) != std::string::npos; });
}

bool LogCapture::Contains(std::string_view text, LogType type) const {
    return CountContaining(text, type) > 0;
}

void LogCapture::Clear() {
    std::lock_guard lock(mutex_);
    // Empties this capture only; the totals behind Log::Count are unchanged.
    entries_.clear();
}

ENGINE_RESET_HOOK(Log, &Log::ResetSubscribers);

}  // namespace engine
