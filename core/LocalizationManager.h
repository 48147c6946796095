#pragma once
// The facade through which the game gets localized texts and voice clips:
// the current language, the loaded text table and the clip store.

#include <memory>
#include <string>
#include <string_view>

#include "core/Languages.h"
#include "core/SafeEvent.h"
#include "core/SettingsTypes.h"

namespace engine {
class AudioClip;
}

namespace KIV {

namespace Localization {
class LocalizationStorage;
class LocalizationText;
class LoadableLangText;
}  // namespace Localization

class LocalizationManager {
  public:
    static constexpr const char* earlyTryMessage =
        "Resources are still being analyzed. Everything should be ready during the transition from the "
        "initialization scene.";

    // The loaded text table; null until one has loaded.
    static inline std::shared_ptr<Localization::LocalizationText> localization_text;
    // The clip store; null until Initialize.
    static inline std::shared_ptr<Localization::LocalizationStorage> storage;

    static void Initialize(std::shared_ptr<Localization::LocalizationStorage> store,
                           Language target = Language::None);
    static void SetLanguage(Language lang);
    static Language GetLanguage();
    static Language loaded_text_lang();

    static void AddLanguageLoaded(Handler<void(Language)> h);
    static void RemoveLanguageLoaded(const Handler<void(Language)>& h);
    static constexpr EventAccessor<void(Language)> OnLanguageLoaded{&AddLanguageLoaded, &RemoveLanguageLoaded};

    static void InitLanguageText(Language lang);
    static void ResultLoadTextHandler(std::shared_ptr<Localization::LocalizationText> result, bool successfully,
                                      Language lang);

    static std::string GetString(std::string_view key, std::string_view defValue);
    // A missing key gives "####" without an error line.
    static std::string GetString(std::string_view key);

    static std::string FileExtension(TextFormat format);

    static void AddSound(const std::shared_ptr<engine::AudioClip>& clip, bool multilanguage);
    static std::shared_ptr<engine::AudioClip> GetSound(std::string_view name);

    // The language whose table the manager waits for: a table that arrives for another one (an
    // older request overtaken by a language change) is dropped.
    static Language wanted_text_lang() { return wantedTextLang; }

    static void Reset();

  private:
    static inline Language wantedTextLang = Language::None;
};

}  // namespace KIV
