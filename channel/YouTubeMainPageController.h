#pragma once
// The channel's main page: one tile per video (newest recipe first), the
// subscriber counter with its add button, and a "+N" rising from the counter
// on every change of the subscriber count.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/object/Math.h"
#include "engine/object/Ref.h"
#include "gameplay/BaseSceneController.h"

namespace engine {
class Button;
class Canvas;
class GameObject;
class Prefab;
class Text;
class Transform;
}  // namespace engine

namespace KIV {

class PlayerData;
class VideoPreview;

class YouTubeMainPageController : public BaseSceneController<YouTubeMainPageController> {
  public:
    static constexpr float kNumberDistance = 40.0f;
    static constexpr float kNumberSeconds = 1.0f;

    // The tile template: an object template holding a VideoPreview.
    std::shared_ptr<engine::Prefab> previewTemplate;
    engine::Ref<engine::Transform> previewParent;
    engine::Ref<engine::Canvas> _canvas;
    engine::Ref<engine::Text> _floatingNumberTemplate;
    engine::Ref<engine::Text> _youAreSubscribedText;
    engine::Ref<engine::Text> _subscribersCountText;
    engine::Ref<engine::Button> _addSubscribersButton;
    // The top bar's channel name (may be none).
    engine::Ref<engine::Text> _channelNameText;

    const std::vector<VideoPreview*>& previews() const { return _previews; }

    void OnClickAddSubscribers();
    void OpenRecipes();
    engine::GameObject* LaunchNumberReceived(engine::Text* numberTemplate, std::int64_t change,
                                             engine::Vector2 direction, float distance);

    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    // Replaces the base init: the page is built here and SAwake is not run.
    void Init() override;
    void SStart() override;
    void SOnDestroy() override;

  private:
    void OnSubscribersChanged(std::int32_t change);

    std::vector<VideoPreview*> _previews;
    int _addListener = -1;
    // The record the counter handler was added to.
    std::weak_ptr<PlayerData> _subscribedData;
};

}  // namespace KIV
