#pragma once

#include <vector>

#include "core/AgentObject.h"
#include "core/SafeEvent.h"
#include "engine/input/KeyCode.h"

namespace KIV {

// Polls a list of keys (Escape by default) and raises on_key_pressed for each that went down this
// frame, in list order. Polling (the agent's enabled flag) is on only while handlers and keys exist.
class KeyListener : public AgentObject<KeyListener> {
  public:
    static void AddKeyPressed(Handler<void(engine::KeyCode)> handler);
    static void RemoveKeyPressed(const Handler<void(engine::KeyCode)>& handler);
    static constexpr EventAccessor<void(engine::KeyCode)> OnKeyPressed{&AddKeyPressed, &RemoveKeyPressed};

    static void AddKey(engine::KeyCode key, Handler<void(engine::KeyCode)> handler = nullptr);
    static void RemoveKey(engine::KeyCode key);

    static bool polling();

    // The scene loader's "a transition is loading" test; it installs it when it starts. Without a
    // scene loader no transition can be loading.
    using LoadingTest = bool (*)();
    static inline LoadingTest isTransitionLoading = nullptr;
    static void ResetState();

    void Update() override;

    static inline SafeEvent<void(engine::KeyCode)> on_key_pressed;
    static inline std::vector<engine::KeyCode> keys_to_check{engine::KeyCode::Escape};

  protected:
    void OnAgentAwake() override;
};

}  // namespace KIV
