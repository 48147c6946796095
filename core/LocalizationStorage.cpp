#include "core/LocalizationStorage.h"

#include <stdexcept>

#include "core/ETransform.h"
#include "core/KIVDebugExtensions.h"
#include "core/LocalizationManager.h"
#include "engine/audio/AudioClip.h"
#include "engine/object/Engine.h"
#include "engine/resources/Resources.h"

namespace KIV::Localization {

namespace {

bool Find(const ClipMap& map, std::string_view name, std::shared_ptr<engine::AudioClip>& clip) {
    auto it = map.find(Extensions::LowerName(name));
    if (it == map.end()) return false;
    clip = it->second;
    return true;
}

}  // namespace

Language LocalizationStorage::GetLoadedLang() {
    if (loaded_lang != Language::None) return loaded_lang;
    return Languages::DetectLanguage(false);
}

bool LocalizationStorage::IsLanguageReady() { return loaded_lang != Language::None; }

bool LocalizationStorage::TryGetSoundLang(std::string_view name, std::shared_ptr<engine::AudioClip>& clip) {
    return Find(language_sounds, name, clip);
}

bool LocalizationStorage::TryGetSoundNonLang(std::string_view name, std::shared_ptr<engine::AudioClip>& clip) {
    if (nonlanguage_sounds.empty()) {
        clip.reset();
        return true;
    }
    return Find(nonlanguage_sounds, name, clip);
}

void LocalizationStorage::AddSound(const std::shared_ptr<engine::AudioClip>& clip, ClipMap& target) {
    if (!clip) return;
    std::string key = Extensions::LowerName(clip->name());
    if (target.count(key)) {
        Exception(KIVDebug::Localization, "AddSound", std::invalid_argument("Can't add sound [" + clip->name() + "]"));
        return;
    }
    target.emplace(std::move(key), clip);
}

void LocalizationStorage::SetReadyLanguage(Language lang, bool save) {
    loaded_lang = lang;
    if (lang == Language::None) return;
    LocalizationManager::InitLanguageText(lang);
    if (save) Languages::SaveSetting(lang);
    OnLanguageLoaded.Invoke(lang);
}

LocalizationResources::LocalizationResources() {
    for (auto& clip : engine::Resources::LoadAll<engine::AudioClip>(nonlanguage_path))
        AddSound(clip, nonlanguage_sounds);
}

void LocalizationResources::InitLanguage() { InitLanguage(Languages::DetectLanguage(true)); }

void LocalizationResources::InitLanguage(Language required) {
    if (required == loaded_lang) return;
    if (!Languages::IsAvailable(required)) {
        Error(KIVDebug::Localization, "Language are not available for project " + Languages::Name(required));
        SetReadyLanguage(loaded_lang, false);
        return;
    }
    InitLanguageSounds(required);
}

void LocalizationResources::InitLanguageSounds(Language required) {
    language_sounds.clear();
    std::string name = Languages::Name(required);
    auto clips = engine::Resources::LoadAll<engine::AudioClip>(std::string(multilanguage_path) + name + "/");
    Log(KIVDebug::Localization, "Initialization resources for " + name);
    for (auto& clip : clips) AddSound(clip, language_sounds);
    SetReadyLanguage(required, true);
}

}  // namespace KIV::Localization

namespace {
void ResetLanguageEvent() { KIV::Localization::LocalizationStorage::OnLanguageLoaded.Clear(); }
}  // namespace
ENGINE_RESET_HOOK(KivLanguageLoaded, &ResetLanguageEvent);
