#pragma once
// Button: raises onClick on a click (press and release on it) while interactable.

#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler {
  public:
    UIEvent<> onClick;
    void OnPointerClick(PointerEventData& e) override;
};

}  // namespace engine
