#pragma once
// The log hub: every message of the engine and the game passes through here.
// Messages go to the sinks (stderr, an optional file), to the OnMessage
// subscribers and to any active LogCapture. Safe to call from any thread;
// subscribers run on the calling thread, outside the hub's lock.

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Numbered like the classic engine log types, so code that stores or compares
// them keeps its meaning.
enum class LogType : int { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

const char* LogTypeName(LogType type);  // "Error", "Assert", "Warning", "Info", "Exception"

struct LogEntry {
    LogType type = LogType::Log;
    std::string message;
    std::string stack;  // empty unless an exception (or a caller) supplied one
};

// A small thread-safe event for the hub. Add returns an id for Remove; a
// handler may remove itself (or others) while being invoked.
class LogEvent {
  public:
    using Handler = std::function<void(const std::string& message, const std::string& stack, LogType type)>;
    int Add(Handler handler);
    bool Remove(int id);
    void Clear();
    std::size_t size() const;

    // Internal: invoked by the hub.
    void Invoke(const std::string& message, const std::string& stack, LogType type);

  private:
    struct Slot {
        int id;
        std::shared_ptr<Handler> fn;
    };
    mutable std::mutex mutex_;
    std::vector<Slot> slots_;
    int nextId_ = 1;
};

class Log {
  public:
    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    static void Assert(std::string_view message);
    // An exception with its stack text. Without a stack, the current call stack is captured.
    static void Exception(std::string_view message, std::string_view stack);
    static void Exception(const std::exception& e, std::string_view context = {});
    // Logs the exception being handled (call inside a catch block); context is prefixed.
    static void CurrentException(std::string_view context = {});
    static void Write(LogType type, std::string_view message, std::string_view stack = {});

    // The call stack of the caller as text, one frame a line ("  at <symbol>").
    static std::string StackTrace(int skipFrames = 0);
    // The readable C++ name of a mangled type or symbol name (itself when it does not demangle).
    static std::string Demangle(const char* name);

    // Raised for every message: (message, stack text, type).
    static LogEvent& OnMessage();

    // Sinks.
    static void SetStderrEnabled(bool enabled);  // on by default
    static bool stderrEnabled();
    static bool OpenFile(const std::string& path);  // appends; false (and an error on stderr) on failure
    static void CloseFile();
    static std::string filePath();  // empty when no file sink is open

    // Counts since the last Reset, per type (handy for "no errors" checks).
    static std::size_t Count(LogType type);

    // Clears subscribers and counters, closes the file sink, enables stderr. Captures stay.
    static void Reset();
    // What a new engine world resets: subscribers and counters; sinks and captures stay.
    static void ResetSubscribers();
};

// Records every message while alive (nests: each live capture sees everything).
// A quiet capture also mutes stderr while it lives, for tests that expect errors.
class LogCapture {
  public:
    explicit LogCapture(bool quiet = false);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogEntry> entries() const;
    std::vector<std::string> lines(LogType type) const;  // messages of one type
    std::size_t Count(LogType type) const;
    std::size_t CountContaining(std::string_view text, LogType type) const;
    bool Contains(std::string_view text) const;  // any type
    bool Contains(std::string_view text, LogType type) const;
    void Clear();

    // Internal: called by the hub.
    void Record(const LogEntry& entry);

  private:
    mutable std::mutex mutex_;
    std::vector<LogEntry> entries_;
    bool quiet_;
};

}  // namespace engine
