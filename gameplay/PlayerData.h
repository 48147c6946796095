#pragma once
// The saved state of the child's video channel: subscribers, one video per
// recipe and the subscriber thresholds, with the channel's text helpers.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/AEvent.h"
#include "gameplay/CountAchievement.h"
#include "gameplay/VideoInfo.h"

namespace KIV {

class PlayerData : public std::enable_shared_from_this<PlayerData> {
  public:
    static constexpr std::uint32_t MAX_SUBSCRIBERS = 1000000;
    // Thresholds of every achievement list, in order.
    static constexpr std::int32_t kThresholds[] = {100, 1000, 10000, 100000, 1000000, 10000000};

    // A new record: subscribers 0, six locked subscriber achievements and the
    // eight closed videos in VideoType order (102 achievements in all).
    static std::shared_ptr<PlayerData> CreateDefault();
    // A record from read values (the save file); the in-memory parts (sprites,
    // click actions, back-links) are set up as for a new record.
    static std::shared_ptr<PlayerData> Create(std::uint32_t subscribers,
                                              std::vector<std::shared_ptr<VideoInfo>> videoInfos,
                                              VideoInfo::AchievementList subscribersAchievements);

    std::uint32_t subscribers() const { return _subscribers; }
    // Raises OnSubscribersChangedEvent with the signed change, then unlocks in
    // list order what the new count reaches.
    void subscribers(std::uint32_t value);
    const std::vector<std::shared_ptr<VideoInfo>>& videoInfos() const { return _videoInfos; }
    const VideoInfo::AchievementList& subscribersAchievements() const { return _subscribersAchievements; }

    // The first video of the type, or none.
    std::shared_ptr<VideoInfo> GetInfoByType(VideoType type) const;
    std::string GetSubscribersAsText(std::uint32_t maxSubscribers = MAX_SUBSCRIBERS) const {
        return TruncateNumberValue(_subscribers, maxSubscribers);
    }
    std::string channelName() const;

    // Decimal below the maximum, else "+" and the maximum minus one.
    static std::string TruncateNumberValue(std::int64_t value, std::int64_t maximum);
    // At most maxCharacters characters (UTF-16 units, as the core counts them)
    // or cut and ended with `end`, never inside a character; a maximum not
    // above the ending's length keeps nothing of the text.
    static std::string TruncateText(std::string_view text, int maxCharacters, std::string_view end = "...");
    // The value in decimal, led by the placeholder for each digit it lacks.
    static std::string FormatNumber(std::int64_t value, int minDigitsCount, std::string_view valueSpaceHolder = "0");

    Extensions::AEvent<std::int32_t> OnSubscribersChangedEvent;

    // The sprites of the HUD achievements.
    static std::shared_ptr<engine::Sprite> SubscribersSprite();
    static std::shared_ptr<engine::Sprite> LikesSprite();
    static std::shared_ptr<engine::Sprite> ViewsSprite();
    // The resource paths of a video type's previews.
    static std::string OpenPreviewPath(VideoType type);
    static std::string ClosedPreviewPath(VideoType type);
    static Scenes SceneOf(VideoType type);
    static constexpr std::uint32_t kDefaultLength = 125;

    // An achievement with the pictures and click action of its type: the
    // subscribers logo for subscriber and likes achievements, the likes or
    // views icon for video ones (a video then puts its preview as the logo).
    static std::shared_ptr<CountAchievement> MakeAchievement(AchievementType type, std::int32_t count,
                                                             bool isUnlocked = false);
    // A new closed video of the type, as a new record has it.
    static std::shared_ptr<VideoInfo> DefaultVideo(VideoType type);
    // A fresh locked list of the six thresholds.
    static VideoInfo::AchievementList DefaultAchievements(AchievementType type);

  private:
    PlayerData() = default;
    static void OnClickSubscriberNotification() {}
    static void OnClickLikesNotification() {}
    static void OnClickViewsNotification() {}

    std::uint32_t _subscribers = 0;
    std::vector<std::shared_ptr<VideoInfo>> _videoInfos;
    VideoInfo::AchievementList _subscribersAchievements;
};

}  // namespace KIV
