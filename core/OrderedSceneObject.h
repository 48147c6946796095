#pragma once

#include <cstdint>

#include "core/IOrderedView.h"
#include "engine/object/Behaviour.h"
#include "engine/ui/UIEvent.h"

namespace KIV {

// A scene object that joins the ordered overlay stack while it is enabled and is switched on and off
// by the stack.
class OrderedSceneObject : public engine::Behaviour, public IOrderedView {
  public:
    std::int32_t order = 0;
    engine::UIEvent<> OnShown;
    engine::UIEvent<> OnHide;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnVisibilityChanged(bool visible) override;
    void VisitFields(engine::FieldVisitor& v) override;

    bool ignoreNext() const { return ignoreNext_; }

  private:
    // Set only while the stack's own callback switches the object, so the enable and disable hooks that
    // this switch runs leave the stack alone, and nothing else is swallowed.
    bool ignoreNext_ = false;
};

}  // namespace KIV
