#pragma once

#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>

namespace KIV {

// An exception that carries a stack text, a source and a help link besides its message. C++ exceptions
// carry none of these, so the game's own exceptions derive from this one when they have them to give.
class KIVException : public std::runtime_error {
  public:
    explicit KIVException(const std::string& message, std::string stackTrace = {})
        : std::runtime_error(message), stackTrace_(std::move(stackTrace)) {}

    virtual std::string Message() const { return what(); }
    virtual std::string StackTrace() const { return stackTrace_; }
    virtual std::string Source() const { return source_; }
    virtual void SetSource(std::string source) { source_ = std::move(source); }
    virtual std::string HelpLink() const { return helpLink_; }
    virtual void SetHelpLink(std::string link) { helpLink_ = std::move(link); }

  private:
    std::string stackTrace_;
    std::string source_;
    std::string helpLink_;
};

// Wraps a caught exception for the log: "<prefix> <ShortTypeName> - <message>", with the stack text
// stripped of the runtime's empty location fragments and closed by a "^^^" marker line.
class CatchedException : public KIVException {
  public:
    CatchedException(std::string_view prefix, std::exception_ptr inner);
    CatchedException(std::string_view prefix, const std::exception& inner);

    std::string Message() const override { return message_; }
    const char* what() const noexcept override { return message_.c_str(); }
    std::string StackTrace() const override { return stackTrace_; }
    std::string Source() const override;
    void SetSource(std::string source) override;

    std::exception_ptr inner() const { return inner_; }

    // Writes a new wrapper of the exception to the log at exception level.
    static void Log(std::string_view prefix, const std::exception& e);
    static void Log(std::string_view prefix, std::exception_ptr e);
    // Logs the exception currently being handled; call from inside a catch block.
    static void LogCurrent(std::string_view prefix);

    // The unqualified class name of the exception's dynamic type ("runtime_error").
    static std::string ShortTypeName(const std::exception& e);
    // Removes every " (at <00000000000000000000000000000000>:0)" fragment.
    static std::string CleanStackTrace(std::string trace);

  private:
    void Build(std::string_view prefix);

    std::exception_ptr inner_;
    KIVException* innerKiv_ = nullptr;  // owned by inner_
    std::string message_;
    std::string stackTrace_;
};

}  // namespace KIV
