#pragma once
// One recipe video of the channel: its counters, open and recorded flags and
// the thresholds on its likes and views. Built through Create, so that its
// achievements can point back at it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/AEvent.h"
#include "core/Enum.h"
#include "gameplay/CountAchievement.h"
#include "gameplay/Scenes.h"

namespace KIV {

class VideoInfo : public std::enable_shared_from_this<VideoInfo> {
  public:
    KIV_ENUM_MEMBER(VideoType, std::int32_t,
                    Cake = 0,
                    Cookies = 1,
                    Cupcakes = 2,
                    Eclairs = 3,
                    Eggs = 4,
                    Jam = 5,
                    Pancakes = 6,
                    Smoothies = 7)

    using SpritePtr = std::shared_ptr<engine::Sprite>;
    using AchievementList = std::vector<std::shared_ptr<CountAchievement>>;

    static constexpr std::uint32_t MAX_LIKES = 1000000;
    static constexpr std::uint32_t MAX_DISLIKES = 1000000;
    static constexpr std::uint32_t MAX_VIEWS = 10000000;

    // Loads the previews, gives every achievement the open preview as its logo
    // and this video as its owner, and stamps the open state (so the date
    // argument is always replaced: now when open, the minimum when closed).
    static std::shared_ptr<VideoInfo> Create(VideoType videoType = VideoType::Cake,
                                             std::string resourcesPreviewOpenImgPath = {},
                                             std::string resourcesPreviewClosedImgPath = {},
                                             Scenes scene = Scenes::CookingCake, std::uint32_t likes = 0,
                                             std::uint32_t dislikes = 0, std::uint32_t views = 0,
                                             std::uint32_t length = 0, bool isOpen = false, bool isRecorded = false,
                                             AchievementList likesAchievements = {},
                                             AchievementList viewsAchievements = {}, std::int64_t uploadingDate = 0);

    VideoType videoType() const { return _videoType; }
    const std::string& resourcesPreviewOpenImgPath() const { return _resourcesPreviewOpenImgPath; }
    const std::string& resourcesPreviewClosedImgPath() const { return _resourcesPreviewClosedImgPath; }
    Scenes scene() const { return _scene; }
    std::uint32_t likes() const { return _likes; }
    std::uint32_t dislikes() const { return _dislikes; }
    std::uint32_t views() const { return _views; }
    std::uint32_t length() const { return _length; }
    bool isOpen() const { return _isOpen; }
    bool isRecorded() const { return _isRecorded; }
    // Local date and time in 100-ns ticks since 0001-01-01 (0: the minimum).
    std::int64_t uploadingDate() const { return _uploadingDate; }
    const AchievementList& likesAchievements() const { return _likesAchievements; }
    const AchievementList& viewsAchievements() const { return _viewsAchievements; }

    // Each setter raises its event with the signed change (also 0), then the
    // likes and views ones unlock, in list order, what the new value reaches.
    void likes(std::uint32_t value);
    void dislikes(std::uint32_t value);
    void views(std::uint32_t value);
    // Only a real change counts; the open stamp (date, status sprite) runs only
    // when the open event has listeners.
    void isOpen(bool value);
    void isRecorded(bool value);

    std::string name() const { return GetVideoNameByType(_videoType); }
    std::string description() const { return GetVideoDescriptionByType(_videoType); }
    // Throw std::out_of_range "Video type not recognized" outside Cake..Smoothies.
    static std::string GetVideoNameByType(VideoType type);
    static std::string GetVideoDescriptionByType(VideoType type);

    std::string GetNameAsString(int maxCharacters, std::string_view end = "...") const;
    std::string GetDescriptionAsString(int maxCharacters, std::string_view end = "...") const;
    std::string GetLikesAsString(std::uint32_t maxLikes = MAX_LIKES) const;
    std::string GetDisikesAsString(std::uint32_t maxDislikes = MAX_DISLIKES) const;
    std::string GetViewsAsString(std::uint32_t maxViews = MAX_VIEWS) const;
    std::string GetLengthAsString(std::string_view seperator = ":", std::string_view valueSpaceHolder = "0",
                                  bool cutLessDigits = false, int minDividingLevel = 1) const;
    std::string GetUploadingDateAsString(bool fullMonth = false, int monthLength = 3) const;
    // The date as the save file keeps it: "YYYY-MM-DDTHH:MM:SS", local time.
    std::string UploadingDateText() const;

    SpritePtr openSprite;
    SpritePtr closedSprite;
    SpritePtr currentStatusSprite;

    Extensions::AEvent<VideoInfo*, std::int32_t> OnLikesChangedEvent;
    Extensions::AEvent<VideoInfo*, std::int32_t> OnDislikesChangedEvent;
    Extensions::AEvent<VideoInfo*, std::int32_t> OnViewsChangedEvent;
    Extensions::AEvent<VideoInfo*, bool> OnIsOpenChangedEvent;
    Extensions::AEvent<VideoInfo*, bool> OnIsRecordedChangedEvent;

  private:
    VideoInfo() = default;
    void StampOpenState();

    VideoType _videoType = VideoType::Cake;
    std::string _resourcesPreviewOpenImgPath;
    std::string _resourcesPreviewClosedImgPath;
    Scenes _scene = Scenes::CookingCake;
    std::uint32_t _likes = 0;
    std::uint32_t _dislikes = 0;
    std::uint32_t _views = 0;
    std::uint32_t _length = 0;
    bool _isOpen = false;
    std::int64_t _uploadingDate = 0;
    bool _isRecorded = false;
    AchievementList _likesAchievements;
    AchievementList _viewsAchievements;
};

using VideoType = VideoInfo::VideoType;

}  // namespace KIV
