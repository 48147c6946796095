/*
 * Grows the channel through self-renewing delayed calls: one chain for each open video and one for
 * the subscribers. A step adds a small drawn amount, then schedules the next after a drawn delay.
 * A chain ends when its step finds nothing open, and the open-change handler starts it again. Init
 * subscribes to the videos and OnDestroy undoes it.
 */
#include "channel/AddStatsController.h"

#include "channel/ChannelCounters.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/tween/Tweens.h"
#include "gameplay/DataController.h"
#include "gameplay/PlayerData.h"
#include "gameplay/VideoInfo.h"

namespace KIV {

namespace {
// Growth stops at the 32-bit maximum rather than wrapping.
std::uint32_t Plus(std::uint32_t value, int add) { return ChannelCounters::AddSaturating(value, static_cast<std::uint32_t>(add)); }
}  // namespace

AddStatsController::VideoStats::VideoStats(std::shared_ptr<VideoInfo> video, engine::Object* owner)
    : _videoInfo(std::move(video)), _owner(owner) {
    // Repeated entries weight the draw: of 31, 20 are views, 10 likes and 1 a dislike.
    _randomStats.push_back(Stats::Dislikes);
    for (int i = 0; i < 10; ++i) _randomStats.push_back(Stats::Likes);
    for (int i = 0; i < 20; ++i) _randomStats.push_back(Stats::Views);
}

void AddStatsController::VideoStats::AddStats() {
    // A step that fires after the video closed ends here without arming another, which stops the
    // chain.
    if (!_videoInfo->isOpen()) return;
    switch (_randomStats.Get()) {
        case Stats::Dislikes: _videoInfo->dislikes(Plus(_videoInfo->dislikes(), _randomDislikes.Get())); break;
        case Stats::Views: _videoInfo->views(Plus(_videoInfo->views(), _randomViewers.Get())); break;
        case Stats::Likes: _videoInfo->likes(Plus(_videoInfo->likes(), _randomLikes.Get())); break;
    }
    // A change handler may have closed the video and opened it again, arming a step already.
    _nextStep.Kill();
    _nextStep = engine::Tweens::DelayedCall(_randomDelays.Get(), [this] { AddStats(); }).SetTarget(_owner);
}

void AddStatsController::Init() {
    std::shared_ptr<PlayerData> data = DataController::Instance()->currentPlayerData();
    for (const std::shared_ptr<VideoInfo>& video : data->videoInfos()) {
        video->OnIsOpenChangedEvent.Subscribe({this, &AddStatsController::OnIsOpenChangedHandler});
        // Held by pointer so that its address stays the same when the vector grows; the pending
        // step captures it.
        _videoStats.push_back(std::make_unique<VideoStats>(video, this));
        _videoStats.back()->AddStats();
    }
    AddSubscribers();
}

AddStatsController::VideoStats* AddStatsController::StatsOf(const VideoInfo* video) const {
    for (const auto& stats : _videoStats)
        if (stats->videoInfo().get() == video) return stats.get();
    return nullptr;
}

void AddStatsController::AddSubscribers() {
    // Killed before the open check, so closing the last video also stops the pending step. With
    // another video still open, a change adds subscribers at once and restarts the delay.
    if (_addSubscribersTween.IsPlaying()) _addSubscribersTween.Kill();
    bool anyOpen = false;
    for (const auto& stats : _videoStats) anyOpen = anyOpen || stats->videoInfo()->isOpen();
    if (!anyOpen) return;
    std::shared_ptr<PlayerData> data = DataController::Instance()->currentPlayerData();
    data->subscribers(Plus(data->subscribers(), _randomSubscribers.Get()));
    _addSubscribersTween =
        engine::Tweens::DelayedCall(_randomDelays.Get(), [this] { AddSubscribers(); }).SetTarget(this);
}

// The flag is ignored because both calls read isOpen() themselves.
void AddStatsController::OnIsOpenChangedHandler(VideoInfo* video, bool) {
    if (VideoStats* stats = StatsOf(video)) stats->AddStats();
    AddSubscribers();
}

void AddStatsController::OnDestroy() {
    // This must run before the clear below, since the list is what leads back to the subscribed
    // videos.
    for (const auto& stats : _videoStats)
        stats->videoInfo()->OnIsOpenChangedEvent.Unsubscribe({this, &AddStatsController::OnIsOpenChangedHandler});
    _addSubscribersTween.Kill();
    _videoStats.clear();
}

}  // namespace KIV

ENGINE_REGISTER_COMPONENT(KIV::AddStatsController);
