/*
 * Answers which languages the product offers, which one is current and which one to start with.
 * The offered list comes from KIVSettings as plain numbers, the current language lives in
 * LocalizationManager, and the player's choice is a number in PlayerPrefs. DetectLanguage joins
 * these with the device language, which comes from the engine or, on Android when the engine does
 * not know it, from Java's Locale.
 */
#include "core/Languages.h"

#include <algorithm>
#include <memory>

#include "core/KIVDebugExtensions.h"
#include "core/KIVSettings.h"
#include "core/LocalizationManager.h"
#include "core/NextFrameCall.h"
#include "core/Utils.h"
#include "engine/platform/Application.h"
#include "engine/prefs/PlayerPrefs.h"
#include "outside/java/JavaBridge.h"

using KIV::KIVDebug;
using KIV::Language;

namespace {

std::vector<Language> ToLanguages(const std::vector<std::int32_t>& numbers) {
    std::vector<Language> out;
    out.reserve(numbers.size());
    // The cast checks nothing, so a number that names no language passes through unchanged.
    for (std::int32_t n : numbers) out.push_back(static_cast<Language>(n));
    return out;
}

bool Contains(const std::vector<std::int32_t>& numbers, Language lang) {
    return std::find(numbers.begin(), numbers.end(), static_cast<std::int32_t>(lang)) != numbers.end();
}

}  // namespace

Language Languages::GetLanguage() { return KIV::LocalizationManager::GetLanguage(); }

void Languages::SetLanguage(Language lang) {
    KIV::Log(KIVDebug::Localization, "SetLanguage: " + Name(lang));
    KIV::LocalizationManager::SetLanguage(lang);
}

// Searches the offered languages only and needs an exact match, including case. Any other name
// leaves the language as it was.
void Languages::SetLanguageByName(std::string_view name) {
    for (Language lang : available_languages()) {
        if (Name(lang) != name) continue;
        SetLanguage(lang);
        return;
    }
}

std::string Languages::GetLanguageName() { return Name(GetLanguage()); }

std::string Languages::Name(Language lang) { return KIV::Enum::Name(lang); }

std::vector<Language> Languages::available_languages() {
    return ToLanguages(KIV::KIVSettings::settings().available_languages);
}

bool Languages::IsAvailable(Language lang) {
    return Contains(KIV::KIVSettings::settings().available_languages, lang);
}

int Languages::IndexOfLocalStorage(Language lang) {
    // None gives -1 even if the list holds its number. For a list of 30, 10 the results are 0 for
    // Russian, 1 for English and -1 for the rest.
    if (lang == Language::None) return -1;
    const auto& local = KIV::KIVSettings::settings().localized_local_storage;
    auto it = std::find(local.begin(), local.end(), static_cast<std::int32_t>(lang));
    return it == local.end() ? -1 : static_cast<int>(it - local.begin());
}

bool Languages::IsLocalStorage(Language lang) { return IndexOfLocalStorage(lang) >= 0; }

void Languages::SaveSetting(Language lang) {
    engine::PlayerPrefs::SetInt(settings_lang_pref, static_cast<int>(lang));
    // The value is set at once, and the saving is handed to NextFrameCall.
    KIV::NextFrameCall::SavePrefs();
}

Language Languages::GetMainLanguage() {
    const auto& offered = KIV::KIVSettings::settings().available_languages;
    // English also answers for an empty list, so front() below is reached only when there is an
    // element. A list holding just 30 gives Russian.
    if (offered.empty() || Contains(offered, Language::English)) return Language::English;
    return static_cast<Language>(offered.front());
}

Language Languages::GetNextLanguage() {
    std::vector<Language> offered = available_languages();
    Language current = GetLanguage();
    auto it = std::find(offered.begin(), offered.end(), current);
    // A current language that is not offered is returned unchanged, which also covers an empty
    // list. Otherwise the order wraps round: with 10, 30 English leads to Russian and Russian back
    // to English.
    if (it == offered.end()) return current;
    ++it;
    return it == offered.end() ? offered.front() : *it;
}

Language Languages::GetSystemLanguage() {
    Language lang = GetOSLanguage();
    KIV::Log(KIVDebug::Localization, "Device language is " + Name(lang));
    return lang;
}

Language Languages::GetOSLanguage() {
    // Compared as numbers because the engine has its own language type, and some of its values
    // need mapping before the final cast.
    auto device = static_cast<std::int32_t>(engine::Application::systemLanguage());
    if (device == static_cast<std::int32_t>(Language::Catalan)) return Language::Spanish;
    if (device == kUnknown && engine::Application::platform() == engine::RuntimePlatform::Android)
        return AskAndroidLocale();
    if (device == kChineseSimplified || device == kChineseTraditional) return Language::Chinese;
    // Afrikaans (0) reads as None; Unknown off Android stays 42, which names no value.
    return static_cast<Language>(device);
}

Language Languages::AskAndroidLocale() {
    using outside::java::JavaBridge;
    using outside::java::JavaException;
    std::shared_ptr<outside::java::JavaClass> localeClass = JavaBridge::FindClass("java/util/Locale");
    // The bridge answers null for a missing class; the caller gets an error, not a null dereference.
    if (!localeClass) throw JavaException("java.lang.ClassNotFoundException", "java/util/Locale");
    std::shared_ptr<outside::java::JavaObject> locale;
    std::shared_ptr<outside::java::JavaObject> us;
    // Runs on both the normal and the failing path. It captures by reference, so it sees objects
    // fetched later, and the null tests cover a failure before they were fetched.
    auto release = [&] {
        if (us) us->Dispose();
        if (locale) locale->Dispose();
        localeClass->Dispose();
    };
    std::string name;
    try {
        locale = localeClass->CallStatic("getDefault").asObject();
        us = localeClass->GetStatic("US").asObject();
        if (!locale) throw JavaException("java.lang.NullPointerException", "Locale.getDefault()");
        // Passing the US locale asks for the language's English name, such as "Russian", which can
        // match an enum name. A name that matches none becomes English below.
        name = locale->Call("getDisplayLanguage", {us}).asString();
    } catch (...) {
        release();
        throw;
    }
    release();
    return KIV::Utils::ToEnum(name, Language::English);
}

// Tries the saved choice, the device language, its related language and last the main language.
// With English and Russian offered and nothing saved, a Ukrainian device gets Russian and a German
// one gets English. With checkAvailable false, the device language is returned even if it is not
// offered.
Language Languages::DetectLanguage(bool checkAvailable) {
    auto saved = static_cast<Language>(engine::PlayerPrefs::GetInt(settings_lang_pref, 0));
    // A missing preference reads as 0, which is None. A saved language that is no longer offered
    // is passed over but stays stored.
    if (saved != Language::None && IsAvailable(saved)) return saved;
    Language lang = GetSystemLanguage();
    if (!checkAvailable || IsAvailable(lang)) return lang;
    lang = GetOverrideLanguage(lang);
    if (IsAvailable(lang)) return lang;
    return GetMainLanguage();
}

// Languages without a substitute come back unchanged, so the caller has to test availability
// again.
Language Languages::GetOverrideLanguage(Language lang) {
    switch (lang) {
        case Language::Belarusian:
        case Language::Latvian:
        case Language::Lithuanian:
        case Language::Ukrainian:
            return Language::Russian;
        default:
            return lang;
    }
}

// Applies the Catalan and Chinese mappings of GetOSLanguage to a given value, without asking the
// device.
Language Languages::FinlterNotSupported(Language lang) {
    auto n = static_cast<std::int32_t>(lang);
    if (lang == Language::Catalan) return Language::Spanish;
    if (n == kChineseSimplified || n == kChineseTraditional) return Language::Chinese;
    return lang;
}

bool Languages::IsMuslim() {
    // Goes by the device language, not the one chosen in the game, so SetLanguage does not affect
    // the answer.
    switch (GetOSLanguage()) {
        case Language::Arabic:
        case Language::Indonesian:
        case Language::Turkish:
        case Language::Kazakh:
            return true;
        default:
            return false;
    }
}

// Subscribes to the same event the text components and the language button use, so handlers run on
// language loads.
void Languages::AddLangChange(KIV::Handler<void(Language)> h) {
    KIV::LocalizationManager::OnLanguageLoaded += std::move(h);
}

void Languages::RemoveLangChange(const KIV::Handler<void(Language)>& h) {
    KIV::LocalizationManager::OnLanguageLoaded -= h;
}
