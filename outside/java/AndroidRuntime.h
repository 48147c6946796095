#pragma once
// The parts of the Android runtime the game reaches through the bridge:
// java.util.Locale (the display language of the desktop locale), the engine
// player's current activity, and the display metrics of the window
// (activity -> getWindowManager -> getDefaultDisplay -> getMetrics(DisplayMetrics)).

#include <string>

namespace outside::java {

class AndroidRuntime {
  public:
    static constexpr const char* kLocaleClass = "java.util.Locale";
    static constexpr const char* kDisplayMetricsClass = "android.util.DisplayMetrics";

    // The locale the stand-in reports: settings "java"."locale", else LC_ALL,
    // LC_MESSAGES or LANG; "C", "POSIX" and empty give "en_US". Form "ll_CC".
    static std::string DefaultLocale();
    // English name of an ISO 639 language code ("ru" -> "Russian"); the code itself when unknown.
    static std::string DisplayLanguage(const std::string& code);
};

}  // namespace outside::java
