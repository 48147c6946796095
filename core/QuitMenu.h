#pragma once

#include <string>

#include "core/LinkerWarning.h"
#include "engine/input/KeyCode.h"
#include "engine/object/Behaviour.h"
#include "engine/object/Ref.h"

namespace KIV {

class WarningPanel;

// Escape (the back key) asks whether to quit; Escape again closes the question.
class QuitMenu : public engine::Behaviour {
  public:
    std::string localizationKey = "quit_dialogue";
    std::string defaultMessage = "Do you want to quit ?";

    void OnEnable() override;
    void OnDisable() override;
    void ShowQuitDialogue();
    void HideDialogue();
    WarningPanel* panel() const { return panel_.get(); }

    void VisitFields(engine::FieldVisitor& v) override;

  private:
    void OnKey(engine::KeyCode key);
    engine::Ref<WarningPanel> panel_;
};

namespace Linker {
class QuitMenu : public KIV::QuitMenu {
  public:
    LinkerWarning lm;
};
}  // namespace Linker

}  // namespace KIV
