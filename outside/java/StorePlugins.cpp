/*
 * Answers the static calls of three plug-in classes: vibration, review and update. Vibration calls
 * are only checked for their arguments. Review and update calls need one listener proxy, read
 * their outcome and timing from the "java" settings on each call, and return at once; the results
 * reach the listener later through Worker::Deliver. An outcome of "throw" fails the call itself,
 * before anything is queued.
 */
#include "outside/java/StorePlugins.h"

#include "outside/common/Settings.h"
#include "outside/common/Worker.h"
#include "outside/java/JavaBridge.h"

namespace outside::java {
namespace {

// Returns a copy of the named subsection, or an empty object when it is missing or not an object,
// so callers need no check of their own.
nlohmann::json Sub(const char* name) {
    nlohmann::json sec = Settings::Section("java");
    auto it = sec.find(name);
    return it != sec.end() && it->is_object() ? *it : nlohmann::json::object();
}

std::shared_ptr<JavaProxy> RequireListener(const std::string& cls, const std::string& method,
                                           const JavaArgs& args, const char* iface) {
    // The null test matters because the proxy is dereferenced below; a value of kind Proxy can
    // still hold a null pointer.
    if (args.size() != 1 || args[0].kind() != JavaValue::Kind::Proxy || args[0].isNull())
        throw JavaException("java.lang.NoSuchMethodError",
                            "no static method " + method + " taking these arguments in class " + cls);
    auto proxy = args[0].asProxy();
    // The interface name must match exactly; a proxy for another interface is refused before any
    // callback is queued.
    if (proxy->interfaceName() != iface)
        throw JavaException("java.lang.IllegalArgumentException",
                            proxy->interfaceName() + " is not " + iface);
    return proxy;
}

class VibrationClass : public JavaClassImpl {
  public:
    VibrationClass() : JavaClassImpl(StorePlugins::kVibrationClass) {}
    JavaValue CallStatic(const std::string& method, const JavaArgs& args) override {
        // The kind must match exactly. An int is not widened to long here, so Vibrate with an int
        // ends in NoSuchMethodError.
        if (method == "Vibrate" && args.size() == 1 && args[0].kind() == JavaValue::Kind::Long) return {};
        if (method == "VibratePattern" && args.size() == 1 && args[0].kind() == JavaValue::Kind::LongArray)
            return {};
        if (method == "Stop" && args.empty()) return {};
        NoSuchMethod(method, args);
    }
};

class ReviewClass : public JavaClassImpl {
  public:
    ReviewClass() : JavaClassImpl(StorePlugins::kReviewClass) {}
    JavaValue CallStatic(const std::string& method, const JavaArgs& args) override {
        if (method != "launch") NoSuchMethod(method, args);
        auto listener = RequireListener(name(), method, args, StorePlugins::kReviewListener);
        nlohmann::json cfg = Sub("review");
        std::string outcome = GetString(cfg, "java.review", "outcome", "complete");
        if (outcome == "throw")
            throw JavaException("java.lang.IllegalStateException",
                                "review flow unavailable (stand-in setting)");
        double delay = GetSeconds(cfg, "java.review", "delay_s", 1.0);
        bool onWorker = GetBool(cfg, "java.review", "on_worker", true);
        // Any outcome other than "failed" or "throw" counts as complete, including a misspelt one.
        const char* callback = outcome == "failed" ? "onFailed" : "onComplete";
        // The lambda holds a shared pointer, which keeps the listener alive until the callback has
        // run even if the caller drops its own.
        Worker::Deliver(delay, onWorker, [listener, callback] { listener->Callback(callback); });
        return {};
    }
};

class UpdateClass : public JavaClassImpl {
  public:
    UpdateClass() : JavaClassImpl(StorePlugins::kUpdateClass) {}
    JavaValue CallStatic(const std::string& method, const JavaArgs& args) override {
        if (method != "check") NoSuchMethod(method, args);
        auto listener = RequireListener(name(), method, args, StorePlugins::kUpdateListener);
        nlohmann::json cfg = Sub("update");
        std::string outcome = GetString(cfg, "java.update", "outcome", "skipped");
        if (outcome == "throw")
            throw JavaException("java.lang.IllegalStateException",
                                "update check unavailable (stand-in setting)");
        // Accepts the listener but never calls it, so a caller that waits for an answer gets none.
        if (outcome == "silent") return {};
        double delay = GetSeconds(cfg, "java.update", "delay_s", 0.5);
        bool onWorker = GetBool(cfg, "java.update", "on_worker", true);
        if (outcome == "download") {
            std::int64_t total = GetInt(cfg, "java.update", "total_bytes", 4 * 1024 * 1024, 0, 1LL << 40);
            std::int64_t steps = GetInt(cfg, "java.update", "steps", 4, 1, 10000);
            double stepDelay = GetSeconds(cfg, "java.update", "step_delay_s", 0.25);
            Worker::Deliver(delay, onWorker, [listener, total] {
                listener->Callback("onBeginLoadAppUpdate", {static_cast<std::int64_t>(total)});
            });
            for (std::int64_t i = 1; i <= steps; ++i) {
                // Multiplying before dividing keeps the steps even and makes the last one exactly
                // the total: 4194304 bytes in 4 steps give 1048576, 2097152, 3145728 and 4194304.
                // At the limits given above, 2^40 times 10000 still fits in 64 bits.
                std::int64_t loaded = total * i / steps;
                Worker::Deliver(delay + stepDelay * static_cast<double>(i), onWorker, [listener, loaded] {
                    listener->Callback("onLoadProgressAppUpdated", {static_cast<std::int64_t>(loaded)});
                });
            }
            // Puts the final callback one step after the last progress report. With a delay of 0.5
            // s and 4 steps of 0.25 s, progress ends at 1.5 s and the final callback comes at 1.75
            // s.
            delay += stepDelay * static_cast<double>(steps + 1);
        }
        // Shared by the download and the other outcomes, so a simulated download also ends with
        // the skipped callback.
        Worker::Deliver(delay, onWorker, [listener] { listener->Callback("onSkippedAppUpdate"); });
        return {};
    }
};

const JavaClassRegistrar g_vibration([] { return std::make_shared<VibrationClass>(); });
const JavaClassRegistrar g_review([] { return std::make_shared<ReviewClass>(); });
const JavaClassRegistrar g_update([] { return std::make_shared<UpdateClass>(); });

}  // namespace
}  // namespace outside::java
