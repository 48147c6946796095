/*
 * Wraps a caught exception in one whose message reads "prefix Type - message" and whose trace is
 * the inner trace, tidied and closed with a marker line. One constructor takes an exception_ptr
 * and unpacks it in Build, the other reads a reference directly. The Log functions build a
 * temporary wrapper and pass its two texts to the engine log.
 */
#include "core/CatchedException.h"

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/log/Log.h"

namespace KIV {

namespace {
constexpr std::string_view kEmptyLocation = " (at <00000000000000000000000000000000>:0)";
constexpr std::string_view kEndMarker = "\n^^^";

}  // namespace

// The base class gets the bare prefix at first; Build then replaces the message with the full one.
CatchedException::CatchedException(std::string_view prefix, std::exception_ptr inner)
    : KIVException(std::string(prefix)), inner_(std::move(inner)) {
    Build(prefix);
}

CatchedException::CatchedException(std::string_view prefix, const std::exception& inner)
    : KIVException(std::string(prefix)) {
    // Reads the exception now; the source stays linked to it, so this wrapper must not outlive it.
    std::string typeName = ShortTypeName(inner);
    // Stays empty for exceptions that are not KIVException, so their trace consists of the end
    // marker alone.
    std::string trace;
    if (auto* kiv = dynamic_cast<const KIVException*>(&inner)) {
        trace = kiv->StackTrace();
        message_ = std::string(prefix) + " " + typeName + " - " + kiv->Message();
        // The const is cast away because SetSource writes through this pointer into the wrapped
        // exception.
        innerKiv_ = const_cast<KIVException*>(kiv);
    } else {
        message_ = std::string(prefix) + " " + typeName + " - " + inner.what();
    }
    stackTrace_ = CleanStackTrace(std::move(trace)) + std::string(kEndMarker);
}

void CatchedException::Build(std::string_view prefix) {
    std::string typeName = "Exception";
    std::string message;
    std::string trace;
    // A null pointer skips the block, and prefix "Load" then gives "Load Exception - ".
    if (inner_) {
        try {
            std::rethrow_exception(inner_);
        } catch (KIVException& e) {
            innerKiv_ = &e;
            typeName = ShortTypeName(e);
            message = e.Message();
            trace = e.StackTrace();
        } catch (const std::exception& e) {
            typeName = ShortTypeName(e);
            message = e.what();
        } catch (...) {
            message = "unknown exception";
        }
    }
    message_ = std::string(prefix) + " " + typeName + " - " + message;
    stackTrace_ = CleanStackTrace(std::move(trace)) + std::string(kEndMarker);
}

std::string CatchedException::Source() const { return innerKiv_ ? innerKiv_->Source() : std::string(); }

// Writes to the wrapped exception, not to the wrapper; without a linked KIVException the value is
// dropped.
void CatchedException::SetSource(std::string source) {
    if (innerKiv_) innerKiv_->SetSource(std::move(source));
}

std::string CatchedException::ShortTypeName(const std::exception& e) {
    std::string full = engine::Log::Demangle(typeid(e).name());
    // The last name segment outside template brackets: "a::b<c::d>" -> "b<c::d>".
    int depth = 0;
    std::size_t start = 0;
    // Comparing i + 1 with the size keeps full[i + 1] in range and copes with an empty name. For
    // "KIV::Foo" the colon at 3 sets start to 5, leaving "Foo".
    for (std::size_t i = 0; i + 1 < full.size(); ++i) {
        char c = full[i];
        if (c == '<' || c == '(')
            ++depth;
        else if (c == '>' || c == ')')
            --depth;
        else if (depth == 0 && c == ':' && full[i + 1] == ':')
            start = i + 2;
    }
    return full.substr(start);
}

std::string CatchedException::CleanStackTrace(std::string trace) {
    std::size_t pos = 0;
    // pos is not advanced after an erase, since the following text has moved up to it; adjacent
    // markers are thus all removed.
    while ((pos = trace.find(kEmptyLocation, pos)) != std::string::npos)
        trace.erase(pos, kEmptyLocation.size());
    return trace;
}

void CatchedException::Log(std::string_view prefix, const std::exception& e) {
    // The wrapper is local and ends before e does, as its link to e requires.
    CatchedException wrapped(prefix, e);
    engine::Log::Exception(wrapped.Message(), wrapped.StackTrace());
}

void CatchedException::Log(std::string_view prefix, std::exception_ptr e) {
    CatchedException wrapped(prefix, std::move(e));
    engine::Log::Exception(wrapped.Message(), wrapped.StackTrace());
}

// Meant for use inside a catch block; elsewhere current_exception is null and the generic
// "Exception" text is logged.
void CatchedException::LogCurrent(std::string_view prefix) { Log(prefix, std::current_exception()); }

}  // namespace KIV
