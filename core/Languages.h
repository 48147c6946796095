#pragma once
// The language model: the language enum whose numbers are saved, the start-up
// detection (saved choice, then the device language with its fallbacks), the
// offered languages of the settings and the saved choice.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/Enum.h"
#include "core/SafeEvent.h"

class Languages {
  public:
    // 1..39 follow the engine's system-language list (where 0 is Afrikaans); 0 here is no language.
    KIV_ENUM_MEMBER(Language, std::int32_t, None = 0, Arabic = 1, Basque = 2, Belarusian = 3, Bulgarian = 4,
                    Catalan = 5, Chinese = 6, Czech = 7, Danish = 8, Dutch = 9, English = 10, Estonian = 11,
                    Faroese = 12, Finnish = 13, French = 14, German = 15, Greek = 16, Hebrew = 17,
                    Hungarian = 18, Icelandic = 19, Indonesian = 20, Italian = 21, Japanese = 22,
                    Korean = 23, Latvian = 24, Lithuanian = 25, Norwegian = 26, Polish = 27,
                    Portuguese = 28, Romanian = 29, Russian = 30, SerboCroatian = 31, Slovak = 32,
                    Slovenian = 33, Spanish = 34, Swedish = 35, Thai = 36, Turkish = 37, Ukrainian = 38,
                    Vietnamese = 39, Hindi = 50, Filipino = 51, Kazakh = 52, Taiwanese = 53)

    // The saved choice: an integer preference holding a language number; absent or 0 is no choice.
    static constexpr const char* settings_lang_pref = "CurrentLanguage";

    // The engine's numbers past the shared range.
    static constexpr std::int32_t kChineseSimplified = 40;
    static constexpr std::int32_t kChineseTraditional = 41;
    static constexpr std::int32_t kUnknown = 42;

    static Language GetLanguage();
    static void SetLanguage(Language lang);
    // The first offered language whose value name equals the text exactly.
    static void SetLanguageByName(std::string_view name);
    static std::string GetLanguageName();
    // The value's name ("English"); a number without a value gives its decimal text.
    static std::string Name(Language lang);

    static std::vector<Language> available_languages();
    static bool IsAvailable(Language lang);
    static int IndexOfLocalStorage(Language lang);
    static bool IsLocalStorage(Language lang);
    static void SaveSetting(Language lang);

    static Language GetMainLanguage();
    static Language GetNextLanguage();
    static Language GetSystemLanguage();
    // The device language, folded into this numbering (Catalan as Spanish, the two Chinese forms as
    // Chinese, an unknown one on Android asked of the system locale). A failing Java bridge call is
    // thrown to the caller.
    static Language GetOSLanguage();
    static Language DetectLanguage(bool checkAvailable = true);
    static Language GetOverrideLanguage(Language lang);
    static Language FinlterNotSupported(Language lang);
    static bool IsMuslim();

    // Forwards to the language-loaded event of the localization manager.
    static void AddLangChange(KIV::Handler<void(Language)> h);
    static void RemoveLangChange(const KIV::Handler<void(Language)>& h);
    static constexpr KIV::EventAccessor<void(Language)> OnLangChange{&AddLangChange, &RemoveLangChange};

  private:
    static Language AskAndroidLocale();
};

namespace KIV {
using Language = ::Languages::Language;
}
