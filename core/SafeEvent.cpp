#include "core/SafeEvent.h"

#include <stdexcept>
#include <string>

#include "core/CatchedException.h"
#include "engine/log/Log.h"

namespace KIV::detail {

void ReportSafeEventFailure(std::exception_ptr failure, const char* infoPrefix) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        CatchedException::Log("SafeEvent", e);
    } catch (...) {
        // Not an exception object we can describe: the handler failed without one to report.
        engine::Log::Info(std::string(infoPrefix) + "unknown failure");
    }
}

}  // namespace KIV::detail
