/*
 * Lets the player pick a quality level with two buttons, a fill bar and a name. Awake brings the
 * engine to the stored level and OnEnable displays the engine's current one. Each step then goes
 * through SetLevel, which updates the display and the preference, while the engine gets
 * targetLevel only in OnDisable.
 */
#include "core/QualitySettingsMenu.h"

#include "core/PointerClickHandler.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/object/FieldVisitor.h"
#include "engine/platform/QualitySettings.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace KIV {

void QualitySettingsMenu::Awake() {
    int current = engine::QualitySettings::GetQualityLevel();
    // Without a stored choice the current level comes back, so the engine is left alone.
    int stored = engine::PlayerPrefs::GetInt(settingLevelPref, current);
    if (stored != current) engine::QualitySettings::SetQualityLevel(stored, false);
    // This is the highest index, 5 for six names. It has to be set before OnEnable, whose SetLevel
    // divides by it.
    levelCount = static_cast<int>(engine::QualitySettings::names().size()) - 1;
    if (increaseLevel) increaseLevel->OnClick([this](engine::PointerEventData&) { IncreaseLevel(); });
    if (decreaseLevel) decreaseLevel->OnClick([this](engine::PointerEventData&) { DecreseLevel(); });
}

void QualitySettingsMenu::OnEnable() { SetLevel(engine::QualitySettings::GetQualityLevel()); }

void QualitySettingsMenu::OnDisable() { engine::QualitySettings::SetQualityLevel(targetLevel, true); }

void QualitySettingsMenu::SetLevel(int level) {
    targetLevel = level;
    // With a single level there is nothing to choose: the bar shows it full.
    float fill = levelCount > 0 ? static_cast<float>(level) / levelCount : 1.0f;
    // The right anchor carries the fill: level 2 with levelCount 5 gives 0.4.
    if (fillProgress) fillProgress->SetAnchorMax({fill, 1.0f});
    if (levelName) levelName->SetText(GetLevelName(level));
    engine::PlayerPrefs::SetInt(settingLevelPref, level);
}

void QualitySettingsMenu::IncreaseLevel() {
    if (targetLevel < levelCount) SetLevel(targetLevel + 1);
}

void QualitySettingsMenu::DecreseLevel() {
    if (targetLevel > 0) SetLevel(targetLevel - 1);
}

std::string QualitySettingsMenu::GetLevelName(int level) const {
    const auto& names = engine::QualitySettings::names();
    // A level outside the list, which a stored preference may hold, gets an empty name instead of
    // a read past the end.
    return level >= 0 && level < static_cast<int>(names.size()) ? names[level] : std::string();
}

void QualitySettingsMenu::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("levelName", levelName);
    v.Field("fillProgress", fillProgress);
    v.Field("increaseLevel", increaseLevel);
    v.Field("decreaseLevel", decreaseLevel);
}

ENGINE_REGISTER_COMPONENT(QualitySettingsMenu);

}  // namespace KIV
