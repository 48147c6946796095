#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/AEvent.h"
#include "engine/platform/Application.h"
#include "outside/java/JavaBridge.h"

namespace KIV {

// The Android vibration plug-in and its saved on/off setting. A plug-in class that is missing or fails
// turns vibration off for the rest of the process; the setting can still be saved and its event fires.
class Vibration {
  public:
    static constexpr const char* native_android_class_name = "com.rivudureve.nativevibration.Vibration";
    static constexpr const char* settings_enabled = "vibroEnabled";
    static constexpr int code_invalid = -5;
    static constexpr int code_unknown = -1;
    static constexpr int code_disabled = 0;
    static constexpr int code_enabled = 1;

    Vibration() = delete;

    static inline std::shared_ptr<outside::java::JavaClass> native_android_class;
    static inline int valid_state = code_unknown;
    // Raised on every SetEnabled; a throwing handler is logged and stops the rest.
    static inline Extensions::AEvent<bool> OnVibroEnabled;

    static bool IsAllowPlatform(engine::RuntimePlatform platform) {
        return platform == engine::RuntimePlatform::Android;
    }
    static bool IsEnabled();
    static void SetEnabled(bool enabled, bool save_settings = false);
    static void Vibrate(std::int64_t milliseconds);
    static void VibratePattern(const std::vector<std::int64_t>& pattern);
    static void Cancel();

    // Forgets the state, the handle and the handlers (a fresh world).
    static void Reset();

  private:
    static void LoadState();
    static void CallNative(const std::string& method, const outside::java::JavaArgs& args);
};

}  // namespace KIV
