#pragma once

#include <string>

#include "engine/object/Behaviour.h"
#include "engine/object/Ref.h"

namespace engine {
class RectTransform;
class Text;
}  // namespace engine

namespace KIV {

class PointerClickHandler;

// Steps the engine's quality level up and down. The choice is stored at once and takes effect when the
// menu closes.
class QualitySettingsMenu : public engine::Behaviour {
  public:
    static constexpr const char* settingLevelPref = "QualitySettingsLevel";

    engine::Ref<engine::Text> levelName;
    engine::Ref<engine::RectTransform> fillProgress;
    engine::Ref<PointerClickHandler> increaseLevel;
    engine::Ref<PointerClickHandler> decreaseLevel;
    int targetLevel = 0;
    int levelCount = 0;  // number of quality levels - 1

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void SetLevel(int level);
    void IncreaseLevel();
    void DecreseLevel();
    virtual std::string GetLevelName(int level) const;

    void VisitFields(engine::FieldVisitor& v) override;
};

}  // namespace KIV
