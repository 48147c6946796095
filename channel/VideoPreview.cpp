/*
 * Copies a video's data into whichever widgets are set and keeps picture and padlock in step with
 * the video's open event. Init moves the subscription from the former video to the new one, and
 * OnDisable ends it. Holding _subscribed as a shared pointer keeps the video alive as long as the
 * subscription.
 */
#include "channel/VideoPreview.h"

#include <cmath>

#include "engine/object/ComponentRegistry.h"
#include "engine/object/FieldVisitor.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "gameplay/LangTextController.h"
#include "gameplay/PlayerData.h"

namespace KIV {

int VideoPreview::LitStars(bool isOpen, std::uint32_t likes, std::uint32_t dislikes) {
    if (!isOpen) return 0;
    // Added in 64 bits, since two large 32-bit counts could wrap around; the zero test then
    // prevents a division by zero.
    std::uint64_t votes = static_cast<std::uint64_t>(likes) + dislikes;
    if (votes == 0) return 0;
    // Single precision on purpose: 7 likes and 3 dislikes give 3.5f and so 4.
    float share = static_cast<float>(likes) / static_cast<float>(votes);
    // Ties go to the even number in the default rounding mode: 9 likes and 1 dislike give 4.5f and
    // so 4.
    return static_cast<int>(std::nearbyint(share / 0.2f));
}

void VideoPreview::Init(std::shared_ptr<VideoInfo> video, std::function<void()> buttonAction) {
    info = std::move(video);
    if (!info) return;
    if (button && buttonAction) button->onClick.AddListener(std::move(buttonAction));
    if (videoName)
        videoName->SetText(
            PlayerData::TruncateText(VideoInfo::GetVideoNameByType(info->videoType()), kNameMaxCharacters, "..."));
    if (length) length->SetText(info->GetLengthAsString(":", "0", false, 1));
    ShowOpenState(info->isOpen());
    if (button) button->SetInteractable(true);
    if (vievsAmount) vievsAmount->SetText(std::to_string(info->views()) + " " + LangTextController::GetText(TextType::Views));
    int lit = LitStars(info->isOpen(), info->likes(), info->dislikes());
    // Stars fill from index 0: with lit at 4, indices 0 to 3 are lit and index 4 is not.
    for (std::size_t i = 0; i < stars.size(); ++i)
        if (stars[i]) stars[i]->SetColor(static_cast<int>(i) < lit ? kLitStar : kUnlitStar);
    // Dropped first, so a tile given another video no longer reacts to the old one.
    if (_subscribed) _subscribed->OnIsOpenChangedEvent.Unsubscribe({this, &VideoPreview::OnIsOpenChanged});
    _subscribed = info;
    _subscribed->OnIsOpenChangedEvent.Subscribe({this, &VideoPreview::OnIsOpenChanged});
}

void VideoPreview::ShowOpenState(bool isOpen) {
    if (logo) logo->SetSprite(isOpen ? info->openSprite : info->closedSprite);
    if (padlock) padlock->SetActive(!isOpen);
}

void VideoPreview::OnIsOpenChanged(VideoInfo*, bool isOpen) {
    // Init with a null video clears info but returns before touching the subscription, so the
    // event can arrive without one.
    if (info) ShowOpenState(isOpen);
}

void VideoPreview::OnDisable() {
    if (!_subscribed) return;
    _subscribed->OnIsOpenChangedEvent.Unsubscribe({this, &VideoPreview::OnIsOpenChanged});
    _subscribed.reset();
}

void VideoPreview::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("logo", logo);
    v.Field("videoName", videoName);
    v.Field("length", length);
    v.Field("vievsAmount", vievsAmount);
    v.Field("stars", stars);
    v.Field("button", button);
    v.Field("padlock", padlock);
}

}  // namespace KIV

ENGINE_REGISTER_COMPONENT(KIV::VideoPreview);
