#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/platform/Application.h"

namespace KIV {

// The seam to the editor. The running game has no editor, so every question gets a fixed answer and
// the callers take their device path.
class EditorBridge {
  public:
    static constexpr bool isEditor = false;
    static constexpr bool isPlaying = true;

    static bool GetBool(std::string_view, bool defaultValue) { return defaultValue; }
    static int GetInt(std::string_view, int defaultValue) { return defaultValue; }
    static float GetFloat(std::string_view, float defaultValue) { return defaultValue; }
    static std::string GetString(std::string_view, std::string_view defaultValue) {
        return std::string(defaultValue);
    }

    // Dialogs, deferred actions and edit-time tasks are refused, so the caller goes on normally.
    static bool DisplayDialog(std::string_view, std::string_view, std::string_view, std::string_view = {}) {
        return false;
    }
    static bool DelayCall(const std::function<void()>&) { return false; }
    static bool StartTaskNotPlaying(const std::function<void()>&) { return false; }

    static void SaveAsset(const void*) {}
    static std::shared_ptr<void> LoadAssetAtPath(std::string_view) { return nullptr; }

    static engine::RuntimePlatform GetTargetPlatform() { return engine::Application::platform(); }
    static std::string GetApplicationBundle() { return engine::Application::identifier(); }
};

}  // namespace KIV
