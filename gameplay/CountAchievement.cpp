/*
 * Builds an achievement from its threshold, pictures, click action and watched video, then guards
 * changes to its unlocked flag. Setting the value it already has is silent, so
 * PlayerData::subscribers can ask for an unlock on every counter update.
 */
#include "gameplay/CountAchievement.h"

namespace KIV {

CountAchievement::CountAchievement(AchievementType type, std::int32_t count, bool isUnlocked, SpritePtr logo,
                                   SpritePtr icon, std::weak_ptr<VideoInfo> attachedVideo,
                                   std::function<void()> onClicked)
    : logoSprite(std::move(logo)),
      iconSprite(std::move(icon)),
      OnClicked(std::move(onClicked)),
      _type(type),
      _isUnlocked(isUnlocked),
      _count(count),
      _attachedVideoInfo(std::move(attachedVideo)) {}

bool CountAchievement::TrySetUnlock(bool unlocked) {
    if (_isUnlocked == unlocked) return false;
    _isUnlocked = unlocked;
    // The flag is stored first, so listeners already read the new state.
    OnLockChanged.Invoke(this);
    return true;
}

}  // namespace KIV
