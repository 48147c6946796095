#pragma once
// A threshold on one of the channel's counters. Only the type, the unlocked
// flag and the threshold are saved; pictures, the click action and the video
// it watches are set up in memory.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/AEvent.h"
#include "core/Enum.h"

namespace engine {
class Sprite;
}

namespace KIV {

class VideoInfo;

KIV_ENUM(AchievementType, std::int32_t, Subscribers = 0, Likes = 1, Dislikes = 2, Views = 3)

class CountAchievement {
  public:
    using SpritePtr = std::shared_ptr<engine::Sprite>;

    CountAchievement(AchievementType type, std::int32_t count, bool isUnlocked = false, SpritePtr logoSprite = {},
                     SpritePtr iconSprite = {}, std::weak_ptr<VideoInfo> attachedVideo = {},
                     std::function<void()> OnClicked = {});

    AchievementType type() const { return _type; }
    bool isUnlocked() const { return _isUnlocked; }
    std::int32_t count() const { return _count; }
    // None for subscriber achievements, and once the video is gone.
    std::shared_ptr<VideoInfo> attachedVideoInfo() const { return _attachedVideoInfo.lock(); }
    void attachedVideoInfo(std::weak_ptr<VideoInfo> video) { _attachedVideoInfo = std::move(video); }

    // Stores the flag and raises OnLockChanged when it really changes.
    void ForceSetUnlock(bool unlocked) { TrySetUnlock(unlocked); }
    // True when the flag changed.
    bool TrySetUnlock(bool unlocked);
    void OnClickedCallback() const {
        if (OnClicked) OnClicked();
    }
    std::string GetCountAsString() const { return std::to_string(_count); }

    SpritePtr logoSprite;
    SpritePtr iconSprite;
    Extensions::AEvent<CountAchievement*> OnLockChanged;
    std::function<void()> OnClicked;

  private:
    AchievementType _type;
    bool _isUnlocked;
    std::int32_t _count;
    std::weak_ptr<VideoInfo> _attachedVideoInfo;
};

}  // namespace KIV
