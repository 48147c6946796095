#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "core/CanvasConstructor.h"
#include "engine/object/Ref.h"

namespace engine {
class InputField;
}

namespace KIV::Utility {

// The code window in front of the hidden menu: a PIN field, "Enter" and "Cancel".
class AccessGateWindow : public CanvasConstructor {
  public:
    AccessGateWindow(std::string targetValue, std::function<void(const std::string&)> onSuccess,
                     std::string returnToSceneOnCancel, bool destroyWindowOnSuccses);

    // The right code (with a subscriber): the window goes when so configured, then OnSuccess hears the
    // scene name. A wrong code does nothing.
    void CheckValidPassword();
    // Back to the scene the tester came from (the menu scene is replaced); no scene: the window goes.
    void CancelGate();
    void LoadFirstScene() { CancelGate(); }
    void DestroyWindow();

    std::vector<std::function<void(const std::string&)>> OnSuccess;
    engine::Ref<engine::InputField> passwordInput;
    std::string targetValue;
    bool destroyWindowOnSuccses = true;
    std::string returnToSceneOnCancel;
};

}  // namespace KIV::Utility
