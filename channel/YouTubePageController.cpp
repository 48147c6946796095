/*
 * Shows one video at a time and keeps its texts, picture and counters in step with the data by
 * listening to events. SAwake builds the tiles, picks the first video and adds the listeners;
 * SStart places the number templates once the layout is known; SOnDestroy takes the listeners off
 * again. The current video changes only through ChangeVideoTo, which moves the four video handlers
 * along with it. The add buttons write to the data alone, and the change handlers then update the
 * text and launch a floating number. OpenVideo locks the tiles and Play, zooms the picture and
 * changes the level.
 */
#include "channel/YouTubePageController.h"


#include "channel/ChannelCounters.h"
#include "audio/FXName.h"
#include "channel/FloatingNumber.h"
#include "channel/VideoPreview.h"
#include "core/Languages.h"
#include "engine/log/Log.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/object/FieldVisitor.h"
#include "engine/object/GameObject.h"
#include "engine/object/Object.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/UiTweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "gameplay/BufferController.h"
#include "gameplay/DataController.h"
#include "gameplay/LangTextController.h"
#include "gameplay/PlayerData.h"
#include "gameplay/PrototypeHelpers.h"

namespace KIV {

namespace {

// Lets the callers pass widgets that are not set in the scene: a null text is skipped.
void SetText(engine::Text* text, const std::string& value) {
    if (text) text->SetText(value);
}
// Switches off the whole game object, not just the component; null is skipped.
void Hide(engine::Component* c) {
    if (c) c->gameObject()->SetActive(false);
}

}  // namespace

// Needs the current player data to exist, since its videos and subscriber count are read without a
// check. The widgets may each be missing.
void YouTubePageController::SAwake() {
    Hide(_viewsNumberTemplate.get());
    Hide(_likesNumberTemplate.get());
    Hide(_dislikesNumberTemplate.get());
    Hide(_subscribersNumberTemplate.get());
    if (_channelNameText) _channelNameText->SetText(LangTextController::GetText(TextType::WumpoChannelName));

    // Held in a local for the whole method, so the tiles, the first video and the subscription all
    // come from the same record.
    std::shared_ptr<PlayerData> data = DataController::Instance()->currentPlayerData();
    if (previewTemplate) {
        engine::Transform* strip = previewTemplate->transform()->parent();
        for (const std::shared_ptr<VideoInfo>& video : data->videoInfos()) {
            // Closed videos get no tile, so the strip and _previews can be shorter than the
            // record's list; the order stays the same.
            if (!video->isOpen()) continue;
            engine::GameObject* tile = engine::Instantiate(previewTemplate->gameObject(), strip, false);
            auto* preview = tile->GetComponent<VideoPreview>();
            // The tile's callback holds the video weakly, so a tile does not keep it alive; a
            // click after the video is gone does nothing.
            preview->Init(video, [this, weak = std::weak_ptr<VideoInfo>(video)] {
                if (auto v = weak.lock()) ChangeVideoTo(v);
            });
            _previews.push_back(preview);
        }
    }

    // Only fetched here. SStart plays the highlight, and without an achievement the pointer is
    // null and SStart skips it.
    _currentAchievement =
        BufferController::GetTemporaryDataByKey<std::shared_ptr<CountAchievement>>(BufferKey::AchievementWasUnlocked);

    // OpenVideo stores a type under this same key, which is how the page can come back to the
    // video last played. If the record has no video of that type, the first one in the list is
    // shown, and with an empty list the page has no current video.
    auto type = BufferController::GetMainDataByKey<VideoType>(BufferKey::YouTubePageFirstOpenedVideoType);
    std::shared_ptr<VideoInfo> first = data->GetInfoByType(type);
    if (!first && !data->videoInfos().empty()) first = data->videoInfos().front();
    if (first) ChangeVideoTo(first);

    // Hidden only after the loop above, so the tiles are cloned from the template in its authored
    // state.
    Hide(previewTemplate.get());
    Hide(_videoOpenedTransform.get());
    if (_playButton) _playListener = _playButton->onClick.AddListener([this] { OpenVideo(); });

    SetText(_subscribedText.get(), LangTextController::GetText(TextType::Subscribed));
    SetText(_subscribersCountText.get(), data->GetSubscribersAsText(PlayerData::MAX_SUBSCRIBERS));

    // The order must match the actions below and the array in SOnDestroy, because index i ties a
    // button to its listener number. Index 0 is dislikes in all three.
    engine::Button* buttons[4] = {_addDislikesButton.get(), _addLikesButton.get(), _addSubscribersButton.get(),
                                  _addViewsButton.get()};
    void (YouTubePageController::*actions[4])() = {
        &YouTubePageController::AddRandomDislikes, &YouTubePageController::AddRandomLikes,
        &YouTubePageController::AddRandomSubscribers, &YouTubePageController::AddRandomViews};
    // The action is copied into the lambda, as the array is gone by the time of a click.
    for (int i = 0; i < 4; ++i)
        if (buttons[i]) _addListeners[i] = buttons[i]->onClick.AddListener([this, a = actions[i]] { (this->*a)(); });

    Languages::OnLangChange += Handler<void(Language)>(this, &YouTubePageController::OnLanguageLoaded);
    data->OnSubscribersChangedEvent.Subscribe({this, &YouTubePageController::OnSubscribersChanged});
    // Remembered so that SOnDestroy and the counter use the record subscribed to here, even if
    // another record has become current by then.
    _subscribedData = data;
}

void YouTubePageController::SStart() {
    // Punches the scale of the counter that the achievement is about; the target stays null for
    // dislikes, which only log a warning.
    if (_currentAchievement) {
        engine::Transform* target = nullptr;
        switch (_currentAchievement->type()) {
            case AchievementType::Subscribers:
                target = _subscribersChannelInfoParent.get();
                break;
            case AchievementType::Likes:
                target = _likesTextTransform.get();
                break;
            case AchievementType::Views:
                target = _viewsTextTransform.get();
                break;
            case AchievementType::Dislikes:
                engine::Log::Warning("Dislikes achievement highlighting not implemented.");
                break;
        }
        if (target) engine::tweens::PunchScale(target, {0.3f, 0.3f, 0.3f}, 2.0f, 2, 1.0f);
    }
    // The counters' world positions are only known once the canvas is laid out.
    engine::Canvas::ForceUpdateCanvases();
    // Puts a number template on its counter, where the floating number is to start. A pair with
    // either part missing is left alone.
    auto place = [](engine::Text* numberTemplate, engine::Text* counter) {
        if (numberTemplate && counter) numberTemplate->transform()->SetPosition(counter->transform()->position());
    };
    place(_dislikesNumberTemplate.get(), _dislikesCountText.get());
    place(_likesNumberTemplate.get(), _likesCountText.get());
    place(_subscribersNumberTemplate.get(), _subscribersCountText.get());
    place(_viewsNumberTemplate.get(), _viewsCountText.get());
}

// Adds or removes the four handlers on the current video, so it must be called with the old video
// still current to remove them and with the new one current to add them. Without a current video
// it does nothing.
void YouTubePageController::SubscribeVideo(bool subscribe) {
    if (!_currentVideoInfo) return;
    VideoInfo& v = *_currentVideoInfo;
    // Built anew on each call, so removal relies on two handlers with the same object and method
    // comparing equal.
    Handler<void(VideoInfo*, std::int32_t)> views(this, &YouTubePageController::OnViewsChanged);
    Handler<void(VideoInfo*, std::int32_t)> likes(this, &YouTubePageController::OnLikesChanged);
    Handler<void(VideoInfo*, std::int32_t)> dislikes(this, &YouTubePageController::OnDislikesChanged);
    Handler<void(VideoInfo*, bool)> open(this, &YouTubePageController::OnIsOpenChanged);
    if (subscribe) {
        v.OnViewsChangedEvent.Subscribe(views);
        v.OnLikesChangedEvent.Subscribe(likes);
        v.OnDislikesChangedEvent.Subscribe(dislikes);
        v.OnIsOpenChangedEvent.Subscribe(open);
    } else {
        v.OnViewsChangedEvent.Unsubscribe(views);
        v.OnLikesChangedEvent.Unsubscribe(likes);
        v.OnDislikesChangedEvent.Unsubscribe(dislikes);
        v.OnIsOpenChangedEvent.Unsubscribe(open);
    }
}

// Appends the translated word to the count, so "1500" becomes "1500 " plus that word. The text
// therefore has to be rebuilt when the language changes, not only when the count does.
void YouTubePageController::ShowViews(const std::string& count) {
    SetText(_viewsCountText.get(), count + " " + LangTextController::GetText(TextType::Views));
}

// Needs a current video; ChangeVideoTo checks for null before calling. Play is visible only for an
// open video, so a closed one can be shown but not started from here.
void YouTubePageController::ShowPicture() {
    if (_videoImage)
        _videoImage->SetSprite(_currentVideoInfo->isOpen() ? _currentVideoInfo->openSprite
                                                           : _currentVideoInfo->closedSprite);
    if (_playButton) _playButton->gameObject()->SetActive(_currentVideoInfo->isOpen());
}

// Switches the page to another video. Null is accepted: the old handlers come off, the widgets
// keep their last content, and the other methods return early until a video is set.
void YouTubePageController::ChangeVideoTo(std::shared_ptr<VideoInfo> video) {
    // Has to come before the pointer is replaced, otherwise the old video would keep its handlers
    // and go on driving this page. It also keeps a repeated call with the same video from adding
    // them twice.
    SubscribeVideo(false);
    _currentVideoInfo = std::move(video);
    if (!_currentVideoInfo) return;
    ShowPicture();
    SetText(_nameText.get(), VideoInfo::GetVideoNameByType(_currentVideoInfo->videoType()));
    SetText(_descriptionText.get(), VideoInfo::GetVideoDescriptionByType(_currentVideoInfo->videoType()));
    // The plain counts here; only a later change shows the "+999999" form.
    SetText(_likesCountText.get(), std::to_string(_currentVideoInfo->likes()));
    SetText(_dislikesCountText.get(), std::to_string(_currentVideoInfo->dislikes()));
    ShowViews(PlayerData::TruncateNumberValue(_currentVideoInfo->views(), VideoInfo::MAX_VIEWS));
    // Added last, when the widgets already show the new video.
    SubscribeVideo(true);
}

// The video argument is not needed, as the handlers are added to the current video alone. The text
// shows the new total, the floating number just the change.
void YouTubePageController::OnViewsChanged(VideoInfo*, std::int32_t change) {
    if (!_currentVideoInfo) return;
    ShowViews(PlayerData::TruncateNumberValue(_currentVideoInfo->views(), VideoInfo::MAX_VIEWS));
    LaunchNumberReceived(_viewsNumberTemplate.get(), change, {0.0f, 1.0f}, kNumberDistance);
}

void YouTubePageController::OnLikesChanged(VideoInfo*, std::int32_t change) {
    if (!_currentVideoInfo) return;
    SetText(_likesCountText.get(), PlayerData::TruncateNumberValue(_currentVideoInfo->likes(), VideoInfo::MAX_LIKES));
    LaunchNumberReceived(_likesNumberTemplate.get(), change, {0.0f, 1.0f}, kNumberDistance);
}

void YouTubePageController::OnDislikesChanged(VideoInfo*, std::int32_t change) {
    if (!_currentVideoInfo) return;
    SetText(_dislikesCountText.get(),
            PlayerData::TruncateNumberValue(_currentVideoInfo->dislikes(), VideoInfo::MAX_DISLIKES));
    // The sign is turned, so 5 new dislikes float up as -5. Widening to 64 bits comes first
    // because the negation of -2147483648 does not fit in 32 bits.
    LaunchNumberReceived(_dislikesNumberTemplate.get(), -static_cast<std::int64_t>(change), {0.0f, 1.0f},
                         kNumberDistance);
}

// Reads the state from the video instead of the argument, so the picture and Play follow what the
// video holds now.
void YouTubePageController::OnIsOpenChanged(VideoInfo*, bool) {
    if (!_currentVideoInfo) return;
    if (_videoImage) _videoImage->SetSprite(_currentVideoInfo->currentStatusSprite);
    if (_playButton) _playButton->gameObject()->SetActive(_currentVideoInfo->isOpen());
}

void YouTubePageController::OnSubscribersChanged(std::int32_t change) {
    // If the record is gone the counter keeps its old text, while the number is still launched.
    if (auto data = _subscribedData.lock())
        SetText(_subscribersCountText.get(), data->GetSubscribersAsText(PlayerData::MAX_SUBSCRIBERS));
    LaunchNumberReceived(_subscribersNumberTemplate.get(), change, {0.0f, 1.0f}, kNumberDistance);
}

// Rebuilds the texts that contain translated words. Likes and dislikes are bare numbers and need
// no update.
void YouTubePageController::OnLanguageLoaded(Language) {
    if (_currentVideoInfo) {
        SetText(_nameText.get(), VideoInfo::GetVideoNameByType(_currentVideoInfo->videoType()));
        SetText(_descriptionText.get(), VideoInfo::GetVideoDescriptionByType(_currentVideoInfo->videoType()));
        ShowViews(std::to_string(_currentVideoInfo->views()));
    }
    SetText(_subscribedText.get(), LangTextController::GetText(TextType::Subscribed));
    if (_channelNameText) _channelNameText->SetText(LangTextController::GetText(TextType::WumpoChannelName));
}

// Adds the page's canvas and duration to the call. Without a canvas the parent handed over is
// null.
engine::GameObject* YouTubePageController::LaunchNumberReceived(engine::Text* numberTemplate, std::int64_t change,
                                                                engine::Vector2 direction, float distance) {
    return FloatingNumber::Launch(numberTemplate, change, direction, distance,
                                  _canvas ? _canvas->transform() : nullptr, kNumberSeconds);
}

// Works on the record that is current at the time of the click and needs no current video. Nothing
// is drawn here: the counter changes in OnSubscribersChanged.
void YouTubePageController::AddRandomSubscribers() {
    FX(FXName::button_menu, 0.0f, false);
    auto data = DataController::Instance()->currentPlayerData();
    data->subscribers(ChannelCounters::AddRandom(data->subscribers()));
}

// Computes the new total from the present one and stores it through the setter; the display
// follows in OnLikesChanged.
void YouTubePageController::AddRandomLikes() {
    if (!_currentVideoInfo) return;
    FX(FXName::button_menu, 0.0f, false);
    _currentVideoInfo->likes(ChannelCounters::AddRandom(_currentVideoInfo->likes()));
}

void YouTubePageController::AddRandomDislikes() {
    if (!_currentVideoInfo) return;
    FX(FXName::button_menu, 0.0f, false);
    _currentVideoInfo->dislikes(ChannelCounters::AddRandom(_currentVideoInfo->dislikes()));
}

// Like the likes, but the new text comes from ShowViews by way of OnViewsChanged.
void YouTubePageController::AddRandomViews() {
    if (!_currentVideoInfo) return;
    FX(FXName::button_menu, 0.0f, false);
    _currentVideoInfo->views(ChannelCounters::AddRandom(_currentVideoInfo->views()));
}

// Starts the replay of the current video, after a zoom when the scene has the widgets for it.
void YouTubePageController::OpenVideo() {
    if (!_currentVideoInfo) return;
    FX(FXName::button_menu, 0.0f, false);
    // SAwake reads this key to choose the first video.
    BufferController::SetMainData(BufferKey::YouTubePageFirstOpenedVideoType, _currentVideoInfo->videoType());
    if (_videoOpenedImage && _videoImage) _videoOpenedImage->SetSprite(_videoImage->sprite());
    // Locked for the length of the zoom, so that no tile can swap the video and Play cannot start
    // a second zoom.
    for (VideoPreview* preview : _previews)
        if (preview->button) preview->button->SetInteractable(false);
    if (_playButton) _playButton->SetInteractable(false);

    // Copied out so that the callback depends neither on this page nor on the current video when
    // the tween ends.
    Scenes scene = _currentVideoInfo->scene();
    auto replay = [scene] {
        BufferController::SetTemporaryData(BufferKey::YouTubeEnabled, true);
        PrototypeHelpers::ChangeLevel(scene);
    };
    engine::RectTransform* zoom = _videoOpenedTransform.get();
    auto* canvasRect = _canvas ? dynamic_cast<engine::RectTransform*>(_canvas->transform()) : nullptr;
    // Without a picture to zoom or a canvas to measure, the level changes at once.
    if (!zoom || !canvasRect) {
        replay();
        return;
    }
    zoom->gameObject()->SetActive(true);
    zoom->SetParent(canvasRect, true);
    // Read after the move to the canvas and put back after the anchors change, so that collapsing
    // the anchors to the centre does not displace the picture.
    engine::Vector3 local = _videoOpenedImage ? _videoOpenedImage->transform()->localPosition() : zoom->localPosition();
    zoom->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    zoom->SetLocalPosition(local);
    // Authored stretched over the picture with a negative size delta: -2 times it is the picture's size.
    engine::Vector2 start = zoom->sizeDelta();
    // A start of {-320, -180} gives {640, 360}. With both anchors on one point the size delta is
    // the size itself, so it must be positive.
    zoom->SetSizeDelta({start.x * -2.0f, start.y * -2.0f});
    // Runs beside the size tween for the same time; zero is the canvas centre because of the
    // anchors set above.
    engine::tweens::AnchorPos(zoom, {0.0f, 0.0f}, kZoomSeconds).SetEase(engine::Ease::OutQuint);
    engine::Vector2 screen = canvasRect->sizeDelta();
    // Goes past the canvas by a tenth on each side: 1920 x 1080 grows to 2304 x 1296. The end of
    // this tween triggers the level change.
    engine::tweens::SizeDelta(zoom, {screen.x * 1.2f, screen.y * 1.2f}, kZoomSeconds).OnComplete(replay);
}

// Undoes the subscriptions made in SAwake and ChangeVideoTo, since the events belong to objects
// that can outlive the page and hold its address.
void YouTubePageController::SOnDestroy() {
    engine::Button* buttons[4] = {_addDislikesButton.get(), _addLikesButton.get(), _addSubscribersButton.get(),
                                  _addViewsButton.get()};
    // Same button order as in SAwake; a number of -1 means no listener was added.
    for (int i = 0; i < 4; ++i)
        if (buttons[i] && _addListeners[i] >= 0) buttons[i]->onClick.RemoveListener(_addListeners[i]);
    if (_playButton && _playListener >= 0) _playButton->onClick.RemoveListener(_playListener);
    Languages::OnLangChange -= Handler<void(Language)>(this, &YouTubePageController::OnLanguageLoaded);
    if (auto data = _subscribedData.lock(); data && DataController::IsInstance())
        data->OnSubscribersChangedEvent.Unsubscribe({this, &YouTubePageController::OnSubscribersChanged});
    _subscribedData.reset();
    // The page still owns the current video here, so its events can be reached.
    SubscribeVideo(false);
}

// Reports the base fields first, then each scene reference under its member name. A new reference
// must be added here too for the visitor to reach it.
void YouTubePageController::VisitFields(engine::FieldVisitor& v) {
    BaseSceneController::VisitFields(v);
    v.Field("_canvas", _canvas);
    v.Field("_playButton", _playButton);
    v.Field("previewTemplate", previewTemplate);
    v.Field("_videoOpenedImage", _videoOpenedImage);
    v.Field("_videoOpenedTransform", _videoOpenedTransform);
    v.Field("_viewsNumberTemplate", _viewsNumberTemplate);
    v.Field("_likesNumberTemplate", _likesNumberTemplate);
    v.Field("_dislikesNumberTemplate", _dislikesNumberTemplate);
    v.Field("_subscribersNumberTemplate", _subscribersNumberTemplate);
    v.Field("_subscribersChannelInfoParent", _subscribersChannelInfoParent);
    v.Field("_likesTextTransform", _likesTextTransform);
    v.Field("_viewsTextTransform", _viewsTextTransform);
    v.Field("_addSubscribersButton", _addSubscribersButton);
    v.Field("_addLikesButton", _addLikesButton);
    v.Field("_addDislikesButton", _addDislikesButton);
    v.Field("_addViewsButton", _addViewsButton);
    v.Field("_videoImage", _videoImage);
    v.Field("_nameText", _nameText);
    v.Field("_descriptionText", _descriptionText);
    v.Field("_likesCountText", _likesCountText);
    v.Field("_dislikesCountText", _dislikesCountText);
    v.Field("_viewsCountText", _viewsCountText);
    v.Field("_subscribersCountText", _subscribersCountText);
    v.Field("_subscribedText", _subscribedText);
    v.Field("_channelNameText", _channelNameText);
}

}  // namespace KIV

ENGINE_REGISTER_COMPONENT(KIV::YouTubePageController);
