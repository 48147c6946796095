#pragma once
// The list tile of one channel video: picture, name, length, views, five
// rating stars and a button. Filled once by Init; only the picture follows
// the video's open flag afterwards.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/object/Behaviour.h"
#include "engine/object/Math.h"
#include "engine/object/Ref.h"
#include "gameplay/VideoInfo.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace KIV {

class VideoPreview : public engine::Behaviour {
  public:
    static constexpr int kNameMaxCharacters = 15;
    static constexpr engine::Color kLitStar{250 / 255.0f, 152 / 255.0f, 0.0f, 1.0f};
    static constexpr engine::Color kUnlitStar{195 / 255.0f, 195 / 255.0f, 195 / 255.0f, 1.0f};

    engine::Ref<engine::Image> logo;
    engine::Ref<engine::Text> videoName;
    engine::Ref<engine::Text> length;
    engine::Ref<engine::Text> vievsAmount;
    std::vector<engine::Ref<engine::Image>> stars;
    engine::Ref<engine::Button> button;
    // Shown over the picture while the video is locked (scene data; may be none).
    engine::Ref<engine::GameObject> padlock;
    std::shared_ptr<VideoInfo> info;

    void Init(std::shared_ptr<VideoInfo> video, std::function<void()> buttonAction);

    // Lit stars: none for a locked video or one without votes, else the like
    // share / 0.2 in single precision, rounded half to even.
    static int LitStars(bool isOpen, std::uint32_t likes, std::uint32_t dislikes);

    void OnDisable() override;
    void VisitFields(engine::FieldVisitor& v) override;

  private:
    void ShowOpenState(bool isOpen);
    void OnIsOpenChanged(VideoInfo* video, bool isOpen);

    // The video whose open-changed event this tile is subscribed to.
    std::shared_ptr<VideoInfo> _subscribed;
};

}  // namespace KIV
