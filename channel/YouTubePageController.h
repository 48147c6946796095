/*
 * Ties one current video to the widgets that display it. The public references point at scene
 * objects and are reported through VisitFields; nothing in the class assigns them, and most uses
 * allow for a missing one. The private members hold the data side: the current video, the
 * achievement to highlight, the tiles and the listener numbers needed for removal.
 */
#pragma once
// The channel's video page: one video in large (picture, Play, name,
// description, counters with add buttons), the channel's subscribers and a
// strip of tiles of every open video. Counter changes send a number up from
// the counter; Play zooms the picture to full screen and replays the recipe.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/Languages.h"
#include "engine/object/Math.h"
#include "engine/object/Ref.h"
#include "gameplay/BaseSceneController.h"
#include "gameplay/CountAchievement.h"
#include "gameplay/VideoInfo.h"

namespace engine {
class Button;
class Canvas;
class GameObject;
class Image;
class RectTransform;
class Text;
class Transform;
}  // namespace engine

namespace KIV {

class PlayerData;
class VideoPreview;

class YouTubePageController : public BaseSceneController<YouTubePageController> {
  public:
    // Passed with the direction {0, 1}, so each number travels this far upwards.
    static constexpr float kNumberDistance = 40.0f;
    static constexpr float kNumberSeconds = 2.0f;
    // Shared by the position and size tweens of OpenVideo, so it is also the wait before the level
    // changes.
    static constexpr float kZoomSeconds = 1.0f;

    engine::Ref<engine::Canvas> _canvas;
    engine::Ref<engine::Button> _playButton;
    // A tile that sits in the scene: its parent becomes the parent of the clones, and it is hidden
    // once they are made.
    engine::Ref<VideoPreview> previewTemplate;
    engine::Ref<engine::Image> _videoOpenedImage;
    // The object that is zoomed. It stays hidden until OpenVideo and is then moved under the
    // canvas.
    engine::Ref<engine::RectTransform> _videoOpenedTransform;
    // The four number templates are hidden in SAwake and moved onto their counters in SStart.
    engine::Ref<engine::Text> _viewsNumberTemplate;
    engine::Ref<engine::Text> _likesNumberTemplate;
    engine::Ref<engine::Text> _dislikesNumberTemplate;
    engine::Ref<engine::Text> _subscribersNumberTemplate;
    // This and the next two are only the targets of the achievement highlight.
    engine::Ref<engine::Transform> _subscribersChannelInfoParent;
    engine::Ref<engine::Transform> _likesTextTransform;
    engine::Ref<engine::Transform> _viewsTextTransform;
    engine::Ref<engine::Button> _addSubscribersButton;
    engine::Ref<engine::Button> _addLikesButton;
    engine::Ref<engine::Button> _addDislikesButton;
    engine::Ref<engine::Button> _addViewsButton;
    engine::Ref<engine::Image> _videoImage;
    engine::Ref<engine::Text> _nameText;
    engine::Ref<engine::Text> _descriptionText;
    engine::Ref<engine::Text> _likesCountText;
    engine::Ref<engine::Text> _dislikesCountText;
    engine::Ref<engine::Text> _viewsCountText;
    engine::Ref<engine::Text> _subscribersCountText;
    engine::Ref<engine::Text> _subscribedText;
    // The top bar's channel name (may be none).
    engine::Ref<engine::Text> _channelNameText;

    // Plain pointers to tiles in the scene; the vector does not own them.
    const std::vector<VideoPreview*>& previews() const { return _previews; }
    const std::shared_ptr<VideoInfo>& currentVideoInfo() const { return _currentVideoInfo; }
    // Null when the page was opened without a fresh achievement.
    const std::shared_ptr<CountAchievement>& currentAchievement() const { return _currentAchievement; }

    void ChangeVideoTo(std::shared_ptr<VideoInfo> video);
    void OpenVideo();
    void AddRandomSubscribers();
    void AddRandomLikes();
    void AddRandomDislikes();
    void AddRandomViews();
    engine::GameObject* LaunchNumberReceived(engine::Text* numberTemplate, std::int64_t change,
                                             engine::Vector2 direction, float distance);

    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void SAwake() override;
    void SStart() override;
    void SOnDestroy() override;

  private:
    void OnViewsChanged(VideoInfo* video, std::int32_t change);
    void OnLikesChanged(VideoInfo* video, std::int32_t change);
    void OnDislikesChanged(VideoInfo* video, std::int32_t change);
    void OnIsOpenChanged(VideoInfo* video, bool isOpen);
    void OnSubscribersChanged(std::int32_t change);
    void OnLanguageLoaded(Language lang);
    // True adds the four video handlers, false removes them.
    void SubscribeVideo(bool subscribe);
    void ShowViews(const std::string& count);
    void ShowPicture();

    std::vector<VideoPreview*> _previews;
    // Shared ownership keeps the video alive while its handlers are attached.
    std::shared_ptr<VideoInfo> _currentVideoInfo;
    std::shared_ptr<CountAchievement> _currentAchievement;
    // The record the subscribers handler was added to.
    std::weak_ptr<PlayerData> _subscribedData;
    // -1 while no listener is added.
    int _playListener = -1;
    // In the order dislikes, likes, subscribers, views.
    int _addListeners[4] = {-1, -1, -1, -1};
};

}  // namespace KIV
