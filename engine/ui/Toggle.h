#pragma once
// Toggle: an on/off selectable. A click flips it; `graphic` (the check mark)
// is shown while on. In a ToggleGroup at most one toggle is on; without
// allowSwitchOff one always stays on (clicking the on toggle keeps it on).

#include <vector>

#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
  public:
    enum class ToggleTransition : int { None = 0, Fade = 1 };
    ToggleTransition toggleTransition = ToggleTransition::Fade;
    Ref<Graphic> graphic;
    UIEvent<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    void SetIsOn(bool v) { Set(v, true); }
    void SetIsOnWithoutNotify(bool v) { Set(v, false); }
    ToggleGroup* group() const { return group_.get(); }
    void SetGroup(ToggleGroup* g);

    void OnPointerClick(PointerEventData& e) override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void VisitFields(FieldVisitor& v) override;

  private:
    void Set(bool v, bool notify);
    void PlayEffect(bool instant);
    bool isOn_ = true;
    Ref<ToggleGroup> group_;
    friend class ToggleGroup;
};

class ToggleGroup : public Behaviour {
  public:
    bool allowSwitchOff = false;

    void RegisterToggle(Toggle* t);
    void UnregisterToggle(Toggle* t);
    // A toggle of the group turned on: the others turn off (with notification).
    void NotifyToggleOn(Toggle* t, bool sendCallback = true);
    void EnsureValidState();
    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    void SetAllTogglesOff(bool sendCallback = true);
    void Start() override { EnsureValidState(); }
    void VisitFields(FieldVisitor& v) override;

  private:
    std::vector<Ref<Toggle>> toggles_;
};

}  // namespace engine
