#pragma once

#include "core/PointerClickHandler.h"

namespace KIV {

// Plays the settings' click sound (ignoring the listener pause) and gives a short vibration on every
// click of its object.
class ButtonClickSound : public PointerClickBase {
  public:
    void Click(engine::PointerEventData& eventData) override;
    void Play();
};

}  // namespace KIV
