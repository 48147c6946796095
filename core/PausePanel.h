#pragma once

#include "core/DialoguePanel.h"
#include "engine/input/KeyCode.h"

namespace KIV {

// A dialogue panel that follows the game pause: open while paused, Escape toggles the pause, a click on
// the blocker resumes. While open it keeps the screen awake.
class PausePanel : public DialoguePanel {
  public:
    bool show_on_esc = true;
    bool ignore_application_pause = true;

    void OnEnable() override;
    void OnDisable() override;
    void OnBlockerClick() override;
    void ShowPannel(bool param, bool use_tween) override;
    void OnApplicationPause(bool paused) override;

    void OnPause(bool pause);
    void KeyListener_OnKeyPressed(engine::KeyCode key);
    void IgnoreApplicationPause(bool param) { ignore_application_pause = param; }

    int defaultSleepTimeout() const { return defaultSleepTimeout_; }

    void VisitFields(engine::FieldVisitor& v) override;

  private:
    int defaultSleepTimeout_ = -10;  // not read yet
};

namespace Linker {
class PausePanel : public KIV::PausePanel {
  public:
    LinkerWarning lm;
};
}  // namespace Linker

}  // namespace KIV
