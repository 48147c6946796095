/*
 * Writes localized strings into the Text component on the same object, once on enabling and again
 * at each language load until disabled. LanguageTextKey looks up a configurable key with a
 * fallback text, while LanguageText uses the name of its alias as the key. The Linker variant
 * inherits the first one's behaviour and is registered under its own name.
 */
#include "core/LanguageTextKey.h"

#include "core/LocalizationManager.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/object/FieldVisitor.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Text.h"

namespace KIV::Localization {

using LanguageHandler = Handler<void(Language)>;

void LanguageTextKey::OnEnable() {
    Refresh();
    LocalizationManager::OnLanguageLoaded += LanguageHandler(this, &LanguageTextKey::Refresh);
}

void LanguageTextKey::OnDisable() {
    LocalizationManager::OnLanguageLoaded -= LanguageHandler(this, &LanguageTextKey::Refresh);
}

void LanguageTextKey::Refresh(Language) {
    auto* text = GetComponent<engine::Text>();
    if (!text) return;
    // Has to run before SetText, while the element still holds its authored text. An authored
    // "Play" is then kept as the fallback, so a key missing in a later language shows "Play" and
    // not the previous translation.
    if (defaultValue.empty()) defaultValue = text->text();
    text->SetText(LocalizationManager::GetString(text_key, defaultValue));
}

void LanguageTextKey::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("text_key", text_key);
    v.Field("defaultValue", defaultValue);
}

void LanguageText::OnEnable() {
    Refresh();
    LocalizationManager::OnLanguageLoaded += LanguageHandler(this, &LanguageText::Refresh);
}

void LanguageText::OnDisable() { LocalizationManager::OnLanguageLoaded -= LanguageHandler(this, &LanguageText::Refresh); }

void LanguageText::Refresh(Language) {
    if (auto* text = GetComponent<engine::Text>()) text->SetText(LocalizationManager::GetString(Enum::Name(alias)));
}

void LanguageText::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("alias", alias);
}

ENGINE_REGISTER_COMPONENT(KIV::Localization::LanguageTextKey);
ENGINE_REGISTER_COMPONENT_AS(KIV::Linker::LanguageTextKey, "Linker.LanguageTextKey");
ENGINE_REGISTER_COMPONENT(KIV::Localization::LanguageText);

}  // namespace KIV::Localization
