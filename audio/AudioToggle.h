#pragma once

#include <cstdint>

#include "core/ButtonClickHandler.h"
#include "core/Enum.h"

namespace KIV::Audio {

// A settings toggle over one sound switch. It shows on while its target is off (muted, silent,
// vibration disabled), and switching it changes the target.
class AudioToggle : public ToggleButton {
  public:
    KIV_ENUM_MEMBER(Toggles, std::int32_t, MusicDeprecated = 0, Sounds = 1, Vibro = 2, FX = 3, Music = 4, Voice = 5)

    Toggles ToggleType = Toggles::Sounds;
    // Value changes are ignored while false.
    bool active = false;

    void Awake() override;
    void OnEnable() override;
    void OnValueChanged(bool v) override;
    void VisitFields(engine::FieldVisitor& v) override;

  private:
    void SetValues();
};

}  // namespace KIV::Audio
