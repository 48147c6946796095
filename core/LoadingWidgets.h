#pragma once

#include "engine/object/Behaviour.h"
#include "engine/object/Ref.h"

namespace engine {
class Image;
class Text;
class RectTransform;
}  // namespace engine

namespace KIV::SceneManagement {

// Scene components that show the load progress of a transition (typically under the fade's loading
// display). Each drives one element of its own object while it is enabled.

// An image whose fill amount is the progress.
class LoadingIndicator : public engine::Behaviour {
  public:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void UpdateIndicator(float progress);
    engine::Ref<engine::Image> indicator;
};

// A text with the progress as a percentage with one decimal ("42.5%").
class LoadingPercent : public engine::Behaviour {
  public:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void UpdatePercent(float progress);
    engine::Ref<engine::Text> percent_field;
};

// A bar that grows from the left edge: its upper anchor is (progress, 1).
class LoadingProgressRect : public engine::Behaviour {
  public:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnLoadProgressChange(float progress);
    engine::Ref<engine::RectTransform> rect;
};

}  // namespace KIV::SceneManagement
