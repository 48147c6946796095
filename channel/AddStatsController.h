#pragma once
// The channel grows by itself: every open video gains views, likes and now
// and then a dislike one to four seconds apart, and the channel gains
// subscribers in the same rhythm while at least one video is open. The steps
// run in scaled time, so they stand still at time scale 0.
//
// It binds to the videos of the record current when it wakes. They are held
// (shared), so a record replaced later (the developer reset) leaves them valid
// for the pending steps; the new record's videos are not grown.

#include <memory>
#include <vector>

#include "core/UtilityRandomList.h"
#include "engine/tween/Tween.h"
#include "gameplay/Singletons.h"

namespace KIV {

class VideoInfo;

class AddStatsController : public Singletone<AddStatsController> {
  public:
    enum class Stats : int { Likes = 0, Views = 1, Dislikes = 2 };

    class VideoStats {
      public:
        VideoStats(std::shared_ptr<VideoInfo> video, engine::Object* owner);
        // One growth step; arms the next while the video is open.
        void AddStats();
        const std::shared_ptr<VideoInfo>& videoInfo() const { return _videoInfo; }
        const engine::Tween& pendingStep() const { return _nextStep; }

      private:
        std::shared_ptr<VideoInfo> _videoInfo;
        engine::Object* _owner;
        Utility::RandomList<Stats> _randomStats;
        Utility::RandomList<int> _randomViewers{1, 1, 1, 1, 1, 2, 2, 3};
        Utility::RandomList<int> _randomLikes{1, 1, 1, 1, 1, 2, 2, 3};
        Utility::RandomList<int> _randomDislikes{1, 1, 1, 1, 1, 1, 1};
        Utility::RandomList<float> _randomDelays{1.1f, 1.3f, 1.5f, 1.7f, 2.0f, 2.3f, 2.5f, 4.0f};
        // Kept so a video closed and opened again within one delay runs one chain.
        engine::Tween _nextStep;
    };

    void OnIsOpenChangedHandler(VideoInfo* video, bool isOpen);
    void AddSubscribers();

    const std::vector<std::unique_ptr<VideoStats>>& videoStats() const { return _videoStats; }
    const engine::Tween& addSubscribersTween() const { return _addSubscribersTween; }

    void OnDestroy() override;

  protected:
    void Init() override;

  private:
    VideoStats* StatsOf(const VideoInfo* video) const;

    std::vector<std::unique_ptr<VideoStats>> _videoStats;
    Utility::RandomList<int> _randomSubscribers{1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 3};
    Utility::RandomList<float> _randomDelays{1.1f, 1.3f, 1.5f, 1.7f, 2.0f, 2.3f, 2.5f, 4.0f};
    engine::Tween _addSubscribersTween;
};

}  // namespace KIV
