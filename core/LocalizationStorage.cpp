/*
 * Keeps voice clips in two maps, one for the loaded language and one for language-free clips, and
 * loads the built-in ones only when somebody asks for them. LocalizationResources fills the
 * language-free map when it is created and refills the language map on an accepted switch. The
 * switch ends in SetReadyLanguage, which starts the text table through LocalizationManager and
 * then tells the listeners. Names are lower-cased both on adding and on lookup, so the caller's
 * letter case doesn't matter.
 */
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

bool Find(ClipMap& map, std::string_view name, std::shared_ptr<engine::AudioClip>& clip) {
    return map.TryGet(Extensions::LowerName(name), clip);
}

void Refuse(const std::string& name) {
    Exception(KIVDebug::Localization, "AddSound", std::invalid_argument("Can't add sound [" + name + "]"));
}

}  // namespace

bool ClipMap::Add(std::string key, std::shared_ptr<engine::AudioClip> clip) {
    return entries_.emplace(std::move(key), Entry{{}, std::move(clip), {}}).second;
}

bool ClipMap::AddResource(std::string key, std::string path) {
    return entries_.emplace(std::move(key), Entry{std::move(path), nullptr, {}}).second;
}

bool ClipMap::TryGet(const std::string& key, std::shared_ptr<engine::AudioClip>& clip) {
    auto it = entries_.find(key);
    if (it == entries_.end()) return false;
    Entry& e = it->second;
    // An entry without a path was added as a ready clip and is handed out as stored.
    if (e.clip || e.path.empty()) {
        clip = e.clip;
        return true;
    }
    // While one caller still holds the clip, others share it. Once the last holder lets go, the
    // lock gives null and the clip is loaded again from its path.
    clip = e.decoded.lock();
    if (!clip) {
        clip = engine::Resources::Load<engine::AudioClip>(e.path);
        e.decoded = clip;
    }
    return true;
}

std::vector<std::string> ClipMap::Keys() const {
    std::vector<std::string> keys;
    for (auto& [k, e] : entries_) keys.push_back(k);
    return keys;
}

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
    if (!target.Add(Extensions::LowerName(clip->name()), clip)) Refuse(clip->name());
}

void LocalizationStorage::AddSound(const std::string& resourcePath, ClipMap& target) {
    // For "Sounds/NonLanguage/click" the last slash is at 18, so the name starts at 19 and is
    // "click". Without a slash, npos + 1 wraps to 0 and the whole path is the name. Folders don't
    // count: two paths ending in "click" collide.
    std::string name = resourcePath.substr(resourcePath.rfind('/') + 1);
    if (!target.AddResource(Extensions::LowerName(name), resourcePath)) Refuse(name);
}

void LocalizationStorage::SetReadyLanguage(Language lang, bool save) {
    // Set first, so a handler that asks GetLoadedLang during the event sees the new language. The
    // text table is only requested below and may still be loading when the handlers run.
    loaded_lang = lang;
    if (lang == Language::None) return;
    LocalizationManager::InitLanguageText(lang);
    if (save) Languages::SaveSetting(lang);
    OnLanguageLoaded.Invoke(lang);
}

LocalizationResources::LocalizationResources() {
    for (const std::string& path : engine::Resources::List<engine::AudioClip>(nonlanguage_path))
        AddSound(path, nonlanguage_sounds);
}

void LocalizationResources::InitLanguage() { InitLanguage(Languages::DetectLanguage(true)); }

void LocalizationResources::InitLanguage(Language required) {
    if (required == loaded_lang) return;
    if (!Languages::IsAvailable(required)) {
        Error(KIVDebug::Localization, "Language are not available for project " + Languages::Name(required));
        // Announces the language already in use once more, without saving it; with none loaded
        // yet, SetReadyLanguage stops before the event.
        SetReadyLanguage(loaded_lang, false);
        return;
    }
    InitLanguageSounds(required);
}

void LocalizationResources::InitLanguageSounds(Language required) {
    // Clips added by hand to this map go too and have to be added again after a switch. A clip
    // somebody still holds stays alive through its own shared_ptr.
    language_sounds.clear();
    std::string name = Languages::Name(required);
    auto clips = engine::Resources::List<engine::AudioClip>(std::string(multilanguage_path) + name + "/");
    Log(KIVDebug::Localization, "Initialization resources for " + name);
    for (const std::string& path : clips) AddSound(path, language_sounds);
    SetReadyLanguage(required, true);
}

}  // namespace KIV::Localization

namespace {
// The event is static and outlives the store, so its handlers have to be dropped separately.
void ResetLanguageEvent() { KIV::Localization::LocalizationStorage::OnLanguageLoaded.Clear(); }
}  // namespace
ENGINE_RESET_HOOK(KivLanguageLoaded, &ResetLanguageEvent);
