/*
 * Serves texts and voice clips from a text table and a clip store, both static and both null until
 * start-up fills them. Until Initialize has been given a store, SetLanguage, AddSound and GetSound
 * only log an error. A language change goes to the store, which calls back into InitLanguageText;
 * the loader made there later hands its table to ResultLoadTextHandler, and GetString reads from
 * that table. wantedTextLang links the request with the arrival, so the language asked for last
 * decides which table is kept.
 */
#include "core/LocalizationManager.h"

#include "core/KIVDebugExtensions.h"
#include "core/KIVSettings.h"
#include "core/LoadableLangText.h"
#include "core/LocalizationStorage.h"
#include "core/LocalizationText.h"
#include "engine/audio/AudioClip.h"
#include "engine/object/Engine.h"

namespace KIV {

using Localization::LoadableLangText;
using Localization::LocalizationStorage;
using Localization::LocalizationText;

void LocalizationManager::Initialize(std::shared_ptr<LocalizationStorage> store, Language target) {
    // The store is kept before it picks a language, because InitLanguage can raise
    // OnLanguageLoaded before it returns, and a handler that calls GetSound needs storage to be
    // set.
    storage = std::move(store);
    if (!storage) return;
    if (target != Language::None)
        storage->InitLanguage(target);
    else
        storage->InitLanguage();
}

void LocalizationManager::SetLanguage(Language lang) {
    if (!storage) {
        // Before start-up there are no clips to switch; the choice would be lost silently otherwise.
        Error(KIVDebug::Localization,
              "You try to set the language [" + Languages::Name(lang) + "] early. " + earlyTryMessage);
        return;
    }
    storage->InitLanguage(lang);
}

Language LocalizationManager::GetLanguage() {
    if (storage) return storage->GetLoadedLang();
    return Languages::DetectLanguage(false);
}

Language LocalizationManager::loaded_text_lang() {
    return localization_text ? localization_text->loaded_lang : Language::None;
}

void LocalizationManager::AddLanguageLoaded(Handler<void(Language)> h) {
    // The event is a static of the store class, so handlers can be added before Initialize and
    // stay attached when the store is replaced.
    LocalizationStorage::OnLanguageLoaded += std::move(h);
}

void LocalizationManager::RemoveLanguageLoaded(const Handler<void(Language)>& h) {
    LocalizationStorage::OnLanguageLoaded -= h;
}

void LocalizationManager::InitLanguageText(Language lang) {
    const KIVSettingsData& settings = KIVSettings::settings();
    if (settings.locale_text_format == TextFormat::none) return;
    // Noted before the early return below. With English loaded and Russian still on its way, a
    // switch back to English sets this to English and loads nothing, and the Russian table is
    // dropped when it arrives.
    wantedTextLang = lang;
    if (localization_text && localization_text->loaded_lang == lang) return;
    auto loader = std::make_shared<LoadableLangText>(PathInfo(settings.localized_text_path),
                                                     settings.locale_text_format, &ResultLoadTextHandler, lang);
    // In "InitScene" the first transition loads it; elsewhere it starts now and the next transition waits.
    loader->LoadOnZeroScene();
}

void LocalizationManager::ResultLoadTextHandler(std::shared_ptr<LocalizationText> result, bool successfully,
                                                Language lang) {
    if (lang != wantedTextLang) {
        // Overtaken by a later language change: this table must not replace the wanted one.
        Log(KIVDebug::Localization, "Text file for " + Languages::Name(lang) + " arrived after a language change; dropped");
        return;
    }
    if (successfully && result) {
        result->loaded_lang = lang;
        localization_text = std::move(result);
        return;
    }
    // The main language also becomes the wanted one here. When the main table itself fails nothing
    // more is requested, which keeps a missing file from causing endless retries.
    if (lang != Languages::GetMainLanguage()) InitLanguageText(Languages::GetMainLanguage());
    Warning(KIVDebug::Localization, "Text file for " + Languages::Name(lang) + " not found !");
}

std::string LocalizationManager::GetString(std::string_view key, std::string_view defValue) {
    if (localization_text) {
        if (const std::string* text = localization_text->Find(key)) return *text;
        // An empty default counts as no default: with a table loaded, a missing key then gives an
        // error line and "####", while before a table is loaded the same call returns the empty
        // default.
        if (!defValue.empty()) return std::string(defValue);
        Error(KIVDebug::Localization, "Text with key '" + std::string(key) + "'  does not exist .");
        return LocalizationText::empty;
    }
    if (KIVSettings::settings().locale_text_format != TextFormat::none)
        Error(KIVDebug::Localization,
              "You try to get the string [" + std::string(key) + "] early. " + earlyTryMessage);
    return std::string(defValue);
}

std::string LocalizationManager::GetString(std::string_view key) { return GetString(key, LocalizationText::empty); }

std::string LocalizationManager::FileExtension(TextFormat format) {
    switch (format) {
        case TextFormat::JsonSingleRoot:
        case TextFormat::JsonSeveralRoot:
            return ".json";
        case TextFormat::XmlSingleRoot:
        case TextFormat::XmlSeveralRoot:
            return ".xml";
        // TextFormat::none and TextFormat::Obsolete end up here and get an empty extension.
        default:
            return {};
    }
}

void LocalizationManager::AddSound(const std::shared_ptr<engine::AudioClip>& clip, bool multilanguage) {
    if (!clip) {
        Error(KIVDebug::Localization, "You try to add the NULL AudioClip");
        return;
    }
    if (!storage) {
        Error(KIVDebug::Localization, "You try to add the AudioClip [" + clip->name() + "] early. " + earlyTryMessage);
        return;
    }
    storage->AddSound(clip, multilanguage ? storage->language_sounds : storage->nonlanguage_sounds);
}

std::shared_ptr<engine::AudioClip> LocalizationManager::GetSound(std::string_view name) {
    if (!storage) {
        Error(KIVDebug::Localization, "You try to get the AudioClip [" + std::string(name) + "] early. " + earlyTryMessage);
        return nullptr;
    }
    std::shared_ptr<engine::AudioClip> clip;
    // Language clips are asked first, so a translated clip hides a language-free one of the same
    // name.
    if (storage->TryGetSoundLang(name, clip)) return clip;
    if (storage->TryGetSoundNonLang(name, clip)) return clip;
    Error(KIVDebug::Localization, "Sound [" + std::string(name) + "] not found!");
    return nullptr;
}

void LocalizationManager::Reset() {
    localization_text.reset();
    storage.reset();
    // With None wanted, a table still loading for a real language fails the check in
    // ResultLoadTextHandler and can't refill the cleared manager.
    wantedTextLang = Language::None;
}

}  // namespace KIV

ENGINE_RESET_HOOK(KivLocalizationManager, &KIV::LocalizationManager::Reset);
