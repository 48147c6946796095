#pragma once
// One toggle per language: switching it on changes the language.

#include "core/Languages.h"
#include "engine/object/Behaviour.h"
#include "engine/object/Ref.h"

namespace engine {
class Toggle;
}

namespace KIV::Localization {

class LangToggle : public engine::Behaviour {
  public:
    Language lang = Language::None;

    // A language that is not offered hides the toggle; the current language's toggle wakes on.
    void Awake() override;
    void OnDestroy() override;
    void OnValueChanged(bool on);
    void VisitFields(engine::FieldVisitor& v) override;

  private:
    engine::Ref<engine::Toggle> toggle_;
    int listener_ = -1;
};

}  // namespace KIV::Localization
