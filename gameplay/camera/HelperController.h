#pragma once
// The persistent hint pointer: after a delay (real time) a pulsing pointing
// hand shows at a given place until it is hidden. The hand object belongs to
// the current scene and is made again, hidden, after every scene load; between
// an unload and the next load it may be missing, so every use checks for it.

#include <functional>
#include <memory>
#include <optional>

#include "engine/object/Behaviour.h"
#include "engine/object/Math.h"
#include "engine/object/Ref.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Prefab.h"
#include "engine/tween/Tween.h"

namespace KIV {

class HelperController : public engine::Behaviour {
  public:
    static constexpr const char* kTemplatePath = "Game/Prefabs/HelperPrefab";

    static void Show(float delay, engine::Vector3 position, int drawOrder, engine::Vector3 scale,
                     engine::Quaternion rotation, std::optional<engine::Color> color = std::nullopt,
                     std::function<void()> onShow = {}, std::shared_ptr<engine::Sprite> sprite = {},
                     std::optional<engine::Vector3> punchAmount = std::nullopt);
    // Cancels the pending show made last (an earlier one still runs) and hides the hint.
    static void Hide();

    static HelperController* instance() { return _instance.get(); }
    // The hint object of the current scene, or null.
    engine::Transform* helperInstance() const { return _helperInstance.get(); }

    void Awake() override;
    void OnDestroy() override;

  private:
    static HelperController* LiveInstance();
    void MakeHint();
    void Appear(std::optional<engine::Color> color, const std::function<void()>& onShow,
                std::shared_ptr<engine::Sprite> sprite, engine::Vector3 position, engine::Quaternion rotation,
                int drawOrder, engine::Vector3 scale, std::optional<engine::Vector3> punchAmount);

    static inline engine::Ref<HelperController> _instance;
    std::shared_ptr<engine::Prefab> _helperTemplate;
    engine::Ref<engine::Transform> _helperInstance;
    std::shared_ptr<engine::Sprite> _defaultSprite;
    engine::Tween _helperTween;
    engine::Tween _showTimerTween;
    int _sceneLoadedHandler = -1;
};

}  // namespace KIV
