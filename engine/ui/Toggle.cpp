/*
 * Keeps the on/off state of toggles and the exclusivity of their group. A click goes through
 * SetIsOn to Set, which asks the group to turn the others off, then fades the graphic and calls
 * the listeners. Enabled toggles register with their group and leave it when disabled, so the
 * group rules see only registered ones. The group settles its starting state in EnsureValidState.
 */
#include "engine/ui/Toggle.h"

#include <algorithm>

#include "engine/object/ComponentRegistry.h"
#include "engine/ui/Graphic.h"

namespace engine {

void Toggle::SetGroup(ToggleGroup* g) {
    if (ToggleGroup* old = group_.get()) old->UnregisterToggle(this);
    group_ = g;
    // An inactive toggle only stores the group; OnEnable registers it later.
    if (g && isActiveAndEnabled()) g->RegisterToggle(this);
    if (g && isOn_ && isActiveAndEnabled()) g->NotifyToggleOn(this);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    if (ToggleGroup* g = group_.get()) g->RegisterToggle(this);
    // Applied instantly, so the graphic matches the state without a visible fade.
    PlayEffect(true);
}

void Toggle::OnDisable() {
    if (ToggleGroup* g = group_.get()) g->UnregisterToggle(this);
    Selectable::OnDisable();
}

void Toggle::Start() { PlayEffect(true); }

// An unchanged value returns early, without a fade or callbacks. Otherwise the state is stored
// first, so listeners already read the new value; the others' "off" callbacks run before this
// toggle's own "on".
void Toggle::Set(bool v, bool notify) {
    if (isOn_ == v) return;
    ToggleGroup* g = group_.get();
    // In a group that must keep one on, the on toggle can't be switched off directly.
    if (!v && g && g->isActiveAndEnabled() && !g->allowSwitchOff && isActiveAndEnabled()) {
        bool otherOn = false;
        for (Toggle* t : g->ActiveToggles())
            if (t != this) otherOn = true;
        // The refusal is silent: no fade and no callback.
        if (!otherOn) return;
    }
    isOn_ = v;
    if (g && g->isActiveAndEnabled() && isActiveAndEnabled() && v) g->NotifyToggleOn(this, notify);
    PlayEffect(toggleTransition == ToggleTransition::None);
    if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::PlayEffect(bool instant) {
    Graphic* g = graphic.get();
    if (!g) return;
    g->CrossFadeAlpha(isOn_ ? 1.0f : 0.0f, instant ? 0.0f : 0.1f, true);
}

void Toggle::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerButton::Left) return;
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!isOn_);
}

void Toggle::VisitFields(FieldVisitor& v) {
    Selectable::VisitFields(v);
    // Passes the field itself, so a visitor that writes it bypasses Set, its callbacks and the
    // group rules.
    v.Field("isOn", isOn_);
    v.Field("toggleTransition", toggleTransition);
    v.Field("graphic", graphic);
    v.Field("group", group_);
}

void ToggleGroup::RegisterToggle(Toggle* t) {
    if (!t) return;
    for (auto& r : toggles_)
        if (r.get() == t) return;
    toggles_.push_back(t);
}

void ToggleGroup::UnregisterToggle(Toggle* t) {
    // Also drops references whose toggle is gone.
    std::erase_if(toggles_, [&](const Ref<Toggle>& r) { return !r || r.get() == t; });
}

void ToggleGroup::NotifyToggleOn(Toggle* on, bool sendCallback) {
    for (auto& r : toggles_) {
        Toggle* t = r.get();
        if (!t || t == on || !t->isOn_) continue;
        // Written directly rather than through Set, so the allowSwitchOff check is not consulted.
        t->isOn_ = false;
        t->PlayEffect(t->toggleTransition == Toggle::ToggleTransition::None);
        if (sendCallback) t->onValueChanged.Invoke(false);
    }
}

bool ToggleGroup::AnyTogglesOn() const {
    for (auto& r : toggles_)
        if (r && r->isOn()) return true;
    return false;
}

// Selects toggles that are on, in registration order; whether they are enabled is not checked.
std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (auto& r : toggles_)
        if (r && r->isOn()) out.push_back(r.get());
    return out;
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
    bool old = allowSwitchOff;
    // Lifted for the loop, as Set would otherwise refuse to turn off the last one.
    allowSwitchOff = true;
    for (auto& r : toggles_)
        if (Toggle* t = r.get()) sendCallback ? t->SetIsOn(false) : t->SetIsOnWithoutNotify(false);
    allowSwitchOff = old;
}

void ToggleGroup::EnsureValidState() {
    // Dead references go first so that front() below is a live toggle.
    std::erase_if(toggles_, [](const Ref<Toggle>& r) { return !r; });
    if (!allowSwitchOff && !AnyTogglesOn() && !toggles_.empty()) toggles_.front()->SetIsOn(true);
    auto on = ActiveToggles();
    // The earliest registered toggle that is on wins: with A and C on, C is turned off.
    for (std::size_t i = 1; i < on.size(); ++i) on[i]->SetIsOn(false);
}

void ToggleGroup::VisitFields(FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("allowSwitchOff", allowSwitchOff);
}

ENGINE_REGISTER_COMPONENT(Toggle);
ENGINE_REGISTER_COMPONENT(ToggleGroup);

}  // namespace engine
