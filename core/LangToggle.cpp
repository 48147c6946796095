/*
 * Binds one UI toggle to one language. Awake sets the starting state and then listens; a later
 * switch to on goes to Languages::SetLanguage. The language must be set before Awake, as
 * LangButton::SpawnToggles does.
 */
#include "core/LangToggle.h"

#include "engine/object/ComponentRegistry.h"
#include "engine/object/FieldVisitor.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Toggle.h"

namespace KIV::Localization {

void LangToggle::Awake() {
    if (!Languages::IsAvailable(lang)) {
        gameObject()->SetActive(false);
        return;
    }
    toggle_ = GetComponent<engine::Toggle>();
    if (!toggle_) return;
    // Before the listener, so waking on does not change the language.
    if (Languages::GetLanguage() == lang) toggle_->SetIsOn(true);
    listener_ = toggle_->onValueChanged.AddListener([this](bool on) { OnValueChanged(on); });
}

void LangToggle::OnDestroy() {
    // The id is still -1 when Awake returned early, and then there is nothing to remove.
    if (toggle_ && listener_ >= 0) toggle_->onValueChanged.RemoveListener(listener_);
}

void LangToggle::OnValueChanged(bool on) {
    if (on) Languages::SetLanguage(lang);
}

void LangToggle::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("lang", lang);
}

ENGINE_REGISTER_COMPONENT(KIV::Localization::LangToggle);

}  // namespace KIV::Localization
