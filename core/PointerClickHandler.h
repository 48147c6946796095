#pragma once

#include <functional>

#include "core/LinkerWarning.h"
#include "engine/object/Behaviour.h"
#include "engine/object/Ref.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/UIEvent.h"

namespace engine {
class Selectable;
}

namespace KIV {

// A pointer-click receiver that ignores clicks while the selectable control on its object (if any) is
// not interactable.
class PointerClickBase : public engine::Behaviour, public engine::IPointerClickHandler {
  public:
    engine::Ref<engine::Selectable> selectable;

    void Awake() override;
    void OnPointerClick(engine::PointerEventData& eventData) override;
    virtual void Click(engine::PointerEventData& eventData) = 0;
};

class PointerClickHandler : public PointerClickBase {
  public:
    engine::UIEvent<engine::PointerEventData&> click;

    // Subscribes the callback and answers this handler, so calls chain.
    PointerClickHandler* OnClick(std::function<void(engine::PointerEventData&)> callback) {
        click.AddListener(std::move(callback));
        return this;
    }
    void Click(engine::PointerEventData& eventData) override { click.Invoke(eventData); }
};

namespace Linker {
class PointerClickHandler : public KIV::PointerClickHandler {
  public:
    LinkerWarning lm;
};
}  // namespace Linker

}  // namespace KIV
