/*
 * Keeps handlers and keys in static storage while one agent object does the polling in Update.
 * Adding a handler creates the need for that agent and enables it; removing the last handler or
 * the last key disables it again. The reset hook at the end puts the static lists back to their
 * starting state.
 */
#include "core/KeyListener.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/object/Engine.h"

namespace KIV {

void KeyListener::AddKeyPressed(Handler<void(engine::KeyCode)> handler) {
    CheckAgent();
    on_key_pressed += std::move(handler);
    Instance()->SetEnabled(true);
}

void KeyListener::RemoveKeyPressed(const Handler<void(engine::KeyCode)>& handler) {
    on_key_pressed -= handler;
    if (!on_key_pressed && Instance()) Instance()->SetEnabled(false);
}

void KeyListener::AddKey(engine::KeyCode key, Handler<void(engine::KeyCode)> handler) {
    // Tested before the key goes in, because an empty list is the state in which RemoveKey turned
    // polling off.
    if (keys_to_check.empty() && Instance() && (handler || on_key_pressed)) Instance()->SetEnabled(true);
    // A key listed twice would raise the event twice for one press.
    if (std::find(keys_to_check.begin(), keys_to_check.end(), key) == keys_to_check.end())
        keys_to_check.push_back(key);
    if (handler) AddKeyPressed(std::move(handler));
}

void KeyListener::RemoveKey(engine::KeyCode key) {
    std::erase(keys_to_check, key);
    if (keys_to_check.empty() && Instance()) Instance()->SetEnabled(false);
}

bool KeyListener::polling() { return Instance() && Instance()->enabled(); }

void KeyListener::ResetState() {
    on_key_pressed.Clear();
    keys_to_check = {engine::KeyCode::Escape};
}

void KeyListener::OnAgentAwake() {
    // An agent that wakes during CheckAgent in AddKeyPressed has no handler yet and turns itself
    // off, so the enabling that follows there is needed.
    if (!on_key_pressed) SetEnabled(false);
}

void KeyListener::Update() {
    if (!IsAgent()) return;
    // Keys pressed while a transition loads are dropped, not kept for later.
    if (isTransitionLoading && isTransitionLoading()) return;
    // The list may change inside a handler: walk a copy.
    std::vector<engine::KeyCode> keys = keys_to_check;
    for (engine::KeyCode key : keys)
        if (engine::Input::GetKeyDown(key)) on_key_pressed.Invoke(key);
}

ENGINE_REGISTER_COMPONENT(KIV::KeyListener);

namespace {
void ResetKeyListener() { KeyListener::ResetState(); }
}  // namespace
ENGINE_RESET_HOOK(KivKeyListener, &ResetKeyListener);

}  // namespace KIV
