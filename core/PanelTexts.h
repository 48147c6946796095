#pragma once

#include <string>
#include <string_view>

namespace KIV {

// Where the service panels get the current language and their localized texts. Until the localization
// manager is in the build these read English and the caller's default text; the manager installs
// itself into both hooks when it starts.
class PanelTexts {
  public:
    static constexpr int kEnglish = 10;
    static constexpr int kRussian = 30;

    using LanguageSource = int (*)();
    using TextSource = std::string (*)(std::string_view key, std::string_view defaultText);
    static inline LanguageSource languageSource = nullptr;
    static inline TextSource textSource = nullptr;

    static int CurrentLanguage() { return languageSource ? languageSource() : kEnglish; }
    static std::string GetString(std::string_view key, std::string_view defaultText) {
        return textSource ? textSource(key, defaultText) : std::string(defaultText);
    }
};

}  // namespace KIV
