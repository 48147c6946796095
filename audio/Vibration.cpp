/*
 * Gates calls to the Java vibration class behind the platform, the on/off setting and the success
 * of earlier calls. One cached code holds both the setting and the failure mark, and is loaded
 * from the preferences on first need.
 */
#include "audio/Vibration.h"

#include "core/CatchedException.h"
#include "core/NextFrameCall.h"
#include "engine/object/Engine.h"
#include "engine/prefs/PlayerPrefs.h"

namespace KIV {

void Vibration::LoadState() {
    // Reads the preferences only while the code is unknown; a setting that was never saved counts
    // as enabled.
    if (valid_state == code_unknown) valid_state = engine::PlayerPrefs::GetInt(settings_enabled, code_enabled);
}

bool Vibration::IsEnabled() {
    LoadState();
    return valid_state == code_enabled;
}

void Vibration::SetEnabled(bool enabled, bool save_settings) {
    if (save_settings) {
        engine::PlayerPrefs::SetInt(settings_enabled, enabled ? code_enabled : code_disabled);
        NextFrameCall::SavePrefs();
    }
    // The failure code is left in place, so switching vibration on cannot revive a broken plug-in.
    // Otherwise the new value also replaces an unknown code, and the stored preference is then no
    // longer read.
    if (valid_state != code_invalid) valid_state = enabled ? code_enabled : code_disabled;
    try {
        OnVibroEnabled.Invoke(enabled);
    } catch (...) {
        CatchedException::LogCurrent("Vibration");
    }
}

void Vibration::Vibrate(std::int64_t milliseconds) { CallNative("Vibrate", {outside::java::JavaValue(milliseconds)}); }

void Vibration::VibratePattern(const std::vector<std::int64_t>& pattern) {
    CallNative("VibratePattern", {outside::java::JavaValue(outside::java::LongArray(pattern))});
}

void Vibration::Cancel() { CallNative("Stop", {}); }

void Vibration::CallNative(const std::string& method, const outside::java::JavaArgs& args) {
    if (!IsAllowPlatform(engine::Application::platform())) return;
    LoadState();
    if (valid_state != code_enabled) return;
    try {
        // The class is looked up on the first permitted call and reused afterwards.
        if (!native_android_class) {
            native_android_class = outside::java::JavaBridge::FindClass(native_android_class_name);
            if (!native_android_class) {
                valid_state = code_invalid;
                return;
            }
        }
        native_android_class->CallStatic(method, args);
    } catch (...) {
        CatchedException::LogCurrent("Vibration: com.rivudureve.nativevibration.Vibration class not found!\n");
        // Reached when either the lookup or the call itself throws, so a single failing call also
        // blocks the later ones.
        valid_state = code_invalid;
    }
}

void Vibration::Reset() {
    native_android_class.reset();
    // Clears a failure code too, so the next call reads the setting and tries the class again.
    valid_state = code_unknown;
    OnVibroEnabled = Extensions::AEvent<bool>();
}

ENGINE_RESET_HOOK(KivVibration, &Vibration::Reset);

}  // namespace KIV
