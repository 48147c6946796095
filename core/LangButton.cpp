/*
 * Shows the current language's sprite and caption, follows language loads while enabled, and can
 * fill a parent object with one toggle per language. The sprites' names drive both jobs:
 * ParseIcons turns them into a map from language to position in lang_array, and the lookups build
 * that map on first use if Awake has not done so. Awake fetches the image that SetSprite later
 * writes to. Spawned toggles get their language from here and change it through LangToggle.
 */
#include "core/LangButton.h"

#include "core/KIVDebugExtensions.h"
#include "core/LangToggle.h"
#include "core/LocalizationManager.h"
#include "core/Utils.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/object/FieldVisitor.h"
#include "engine/object/GameObject.h"
#include "engine/object/Object.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Prefab.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace KIV::Localization {

using LanguageHandler = Handler<void(Language)>;

void LangButton::Awake() {
    if (Languages::available_languages().size() <= 1 && parentSettings) parentSettings->SetActive(false);
    img = GetComponent<engine::Image>();
    ParseIcons();
}

void LangButton::OnEnable() {
    // Shows the current language at once instead of waiting for the next load event.
    SetSprite(Languages::GetLanguage());
    LocalizationManager::OnLanguageLoaded += LanguageHandler(this, &LangButton::SetSprite);
}

// The handler is built anew from the same object and method as in OnEnable, and that pair is what
// identifies it for removal.
void LangButton::OnDisable() { LocalizationManager::OnLanguageLoaded -= LanguageHandler(this, &LangButton::SetSprite); }

void LangButton::ParseIcons() {
    // Starts from an empty map, so a repeated call leaves no stale entries. The map then exists
    // even if no sprite qualifies, which keeps lookups from parsing again.
    lang_icons.emplace();
    // The index counts empty slots too, so it stays valid for lang_array: sprites English, null,
    // Russian give English 0 and Russian 2. If two sprites name the same language, the later index
    // wins.
    for (std::size_t i = 0; i < lang_array.size(); ++i) {
        const auto& sprite = lang_array[i];
        if (!sprite) continue;
        Language lang = Utils::ToEnum(sprite->name, Language::None);
        if (lang == Language::None) {
            Error(KIVDebug::Localization, "Icon Key should be language name, but is: " + sprite->name);
            continue;
        }
        (*lang_icons)[lang] = static_cast<int>(i);
    }
}

std::shared_ptr<engine::Sprite> LangButton::GetLangSprite(Language lang) {
    if (!lang_icons) ParseIcons();
    auto it = lang_icons->find(lang);
    // The position is checked again because lang_array is public and may have become shorter since
    // the map was built.
    if (it == lang_icons->end() || it->second >= static_cast<int>(lang_array.size())) {
        Error(KIVDebug::Localization, "Language icon not found for name: " + Languages::Name(lang));
        return nullptr;
    }
    return lang_array[static_cast<std::size_t>(it->second)];
}

void LangButton::SetSprite(Language lang) {
    // Without a sprite for the language the previous image stays, while the caption still changes.
    if (auto sprite = GetLangSprite(lang); sprite && img) img->SetSprite(sprite);
    if (language_text) language_text->SetText(GetLangText(lang));
}

void LangButton::SpawnToggles() {
    if (!toggles_parrent || !toggle_template) return;
    if (!lang_icons) ParseIcons();
    for (engine::Transform* child : toggles_parrent->children()) engine::Destroy(child->gameObject());
    auto* group = toggles_parrent->GetComponent<engine::ToggleGroup>();
    // Each copy is filled in while held by an inactive object, so it wakes already knowing its language.
    auto* holder = engine::GameObject::Create("LangTogglesBuilder");
    holder->SetActive(false);
    std::vector<Language> spawned;
    for (const auto& sprite : lang_array) {
        if (!sprite) continue;
        Language lang = Utils::ToEnum(sprite->name, Language::None);
        // Skips sprites whose name gave no language, and repeats of a language already spawned.
        // With English at positions 0 and 3, the one toggle is made at position 0 but shows sprite
        // 3, the index the map kept.
        if (!lang_icons->count(lang) || std::find(spawned.begin(), spawned.end(), lang) != spawned.end()) continue;
        spawned.push_back(lang);
        engine::GameObject* copy = engine::Instantiate(toggle_template, holder->transform(), false);
        if (!copy) continue;
        copy->SetName(Languages::Name(lang));
        copy->transform()->SetLocalScale({1, 1, 1});
        if (auto* toggle = copy->GetComponent<engine::Toggle>()) {
            if (auto* image = dynamic_cast<engine::Image*>(toggle->targetGraphic.get()))
                image->SetSprite(lang_array[static_cast<std::size_t>((*lang_icons)[lang])]);
            // LangToggle::Awake compares this value with the offered and current languages, so it
            // must be set before the copy can wake.
            if (auto* langToggle = copy->GetComponent<LangToggle>()) langToggle->lang = lang;
            if (group) toggle->SetGroup(group);
        }
        // Comes last: under an active parent the copy wakes here, and its language, image and
        // group must be in place by then.
        copy->transform()->SetParent(toggles_parrent.get(), false);
    }
    engine::Destroy(holder);
}

// Captions are written in the language they name. A language without its own case gets the default
// form, so English reads "Language: English".
std::string LangButton::GetLangText(Language lang) {
    switch (lang) {
        case Language::Belarusian: return "Мова: Беларуская";
        case Language::Catalan: return "Idioma: català";
        case Language::Chinese: return "语言中文";
        case Language::Czech: return "Jazyk: čeština";
        case Language::Danish: return "Sprog: dansk";
        case Language::Dutch: return "Taal: Nederlands";
        case Language::Finnish: return "Suomalainen";
        case Language::French: return "Langue: Française";
        case Language::German: return "Sprache: Deutsche";
        case Language::Greek: return "ελληνική γλώσσα";
        case Language::Indonesian: return "Bahasa: Indonesia";
        case Language::Italian: return "lingua italiana";
        case Language::Japanese: return "日本語";
        case Language::Korean: return "언어 한국어";
        case Language::Norwegian: return "Norsk språk";
        case Language::Polish: return "Język: Polski";
        case Language::Portuguese: return "Idioma: Portugues";
        case Language::Romanian: return "limba română";
        case Language::Russian: return "Язык: Русский";
        case Language::Spanish: return "Lengua: Española";
        case Language::Turkish: return "Dil Türkçe";
        case Language::Ukrainian: return "Мова: Українська";
        case Language::Vietnamese: return "Tiếng việt";
        case Language::Hindi: return "भाषा हिंदी";
        default: return "Language: " + Languages::Name(lang);
    }
}

// The icon map and the image reference are left out because Awake rebuilds them at run time.
void LangButton::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("lang_array", lang_array);
    v.Field("parentSettings", parentSettings);
    v.Field("toggles_parrent", toggles_parrent);
    v.Field("toggle_template", toggle_template);
    v.Field("language_text", language_text);
}

ENGINE_REGISTER_COMPONENT(KIV::Localization::LangButton);

}  // namespace KIV::Localization
