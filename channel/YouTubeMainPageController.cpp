/*
 * Builds one tile per video of the current player data and keeps the subscriber counter up to
 * date. A tile leads to the video page or to the recipes, and in both cases the next scene's
 * starting point is put into BufferController before the level changes. The add button only
 * changes the data; the data's change event then refreshes the text and launches a floating
 * number. Init makes that subscription and SOnDestroy ends it.
 */
#include "channel/YouTubeMainPageController.h"

#include <algorithm>

#include "channel/ChannelCounters.h"
#include "audio/FXName.h"
#include "channel/FloatingNumber.h"
#include "channel/RecipeSelectionState.h"
#include "channel/VideoPreview.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/object/FieldVisitor.h"
#include "engine/object/GameObject.h"
#include "engine/object/Object.h"
#include "engine/scene/Prefab.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "gameplay/BufferController.h"
#include "gameplay/DataController.h"
#include "gameplay/LangTextController.h"
#include "gameplay/PlayerData.h"
#include "gameplay/PrototypeHelpers.h"

namespace KIV {

void YouTubeMainPageController::Init() {
    _previews.clear();
    if (_youAreSubscribedText) _youAreSubscribedText->SetText(LangTextController::GetText(TextType::Subscribed));
    if (_channelNameText) _channelNameText->SetText(LangTextController::GetText(TextType::WumpoChannelName));
    std::shared_ptr<PlayerData> data = DataController::Instance()->currentPlayerData();
    for (const std::shared_ptr<VideoInfo>& video : data->videoInfos()) {
        // Without a template or parent the page gets no tiles, but the counter and the button
        // below are still set up.
        if (!previewTemplate || !previewParent) break;
        engine::GameObject* tile = engine::Instantiate(previewTemplate.get(), previewParent.get(), false);
        // Each new tile goes to the front, so the list ends up reversed: videos A, B, C stand as
        // C, B, A, with the last one first.
        tile->transform()->SetAsFirstSibling();
        auto* preview = tile->GetComponent<VideoPreview>();
        if (!preview) continue;
        // The action is chosen once, from the open flag at the time the tile is built.
        if (video->isOpen()) {
            VideoType type = video->videoType();
            preview->Init(video, [this, type] {
                FX(FXName::button_menu, 0.0f, false);
                // Stored before ChangeLevel so that the choice is already there when the video
                // page starts. The type is captured by value, so the callback needs no pointer to
                // the video.
                BufferController::SetMainData(BufferKey::YouTubePageFirstOpenedVideoType, type);
                PrototypeHelpers::ChangeLevel(Scenes::YouTubeVideoPage);
            });
        } else {
            preview->Init(video, [this] { OpenRecipes(); });
        }
        _previews.push_back(preview);
    }
    if (_subscribersCountText) _subscribersCountText->SetText(data->GetSubscribersAsText(PlayerData::MAX_SUBSCRIBERS));
    // The template is only the pattern handed to FloatingNumber::Launch, so it is switched off
    // itself.
    if (_floatingNumberTemplate) _floatingNumberTemplate->gameObject()->SetActive(false);
    if (_addSubscribersButton)
        _addListener = _addSubscribersButton->onClick.AddListener([this] { OnClickAddSubscribers(); });
    data->OnSubscribersChangedEvent.Subscribe({this, &YouTubeMainPageController::OnSubscribersChanged});
    // Remembers which record was subscribed to, because DataController's current record may be
    // another one by the time of SOnDestroy. The reference is weak and does not keep the record
    // alive.
    _subscribedData = data;
}

void YouTubeMainPageController::SStart() {
    // The counter's world position is only known once the canvas is laid out.
    engine::Canvas::ForceUpdateCanvases();
    // Puts the template on the counter, the place from which launched numbers are meant to rise.
    if (_floatingNumberTemplate && _subscribersCountText)
        _floatingNumberTemplate->transform()->SetPosition(_subscribersCountText->transform()->position());
}

// Leaves the counter text alone; OnSubscribersChanged updates it when the event fires.
void YouTubeMainPageController::OnClickAddSubscribers() {
    FX(FXName::button_menu, 0.0f, false);
    auto data = DataController::Instance()->currentPlayerData();
    data->subscribers(ChannelCounters::AddRandom(data->subscribers()));
}

// Leaves CloseupFridge as the kitchen's last state, the view with the recipe stickers, rather than
// the whole room.
void YouTubeMainPageController::OpenRecipes() {
    BufferController::SetMainData(BufferKey::LastRecipeSelectionState, RecipeSelectionState::CloseupFridge);
    PrototypeHelpers::ChangeLevel(Scenes::RecipeSelection);
}

// The text shows the total read afresh from the record, while change goes only into the floating
// number, which moves straight up along (0, 1).
void YouTubeMainPageController::OnSubscribersChanged(std::int32_t change) {
    if (auto data = _subscribedData.lock(); data && _subscribersCountText)
        _subscribersCountText->SetText(data->GetSubscribersAsText(PlayerData::MAX_SUBSCRIBERS));
    LaunchNumberReceived(_floatingNumberTemplate.get(), change, {0.0f, 1.0f}, kNumberDistance);
}

// Without a canvas a null parent is passed on to Launch.
engine::GameObject* YouTubeMainPageController::LaunchNumberReceived(engine::Text* numberTemplate,
                                                                    std::int64_t change, engine::Vector2 direction,
                                                                    float distance) {
    return FloatingNumber::Launch(numberTemplate, change, direction, distance,
                                  _canvas ? _canvas->transform() : nullptr, kNumberSeconds);
}

void YouTubeMainPageController::SOnDestroy() {
    if (_addSubscribersButton && _addListener >= 0) _addSubscribersButton->onClick.RemoveListener(_addListener);
    _addListener = -1;
    // Either the record or DataController may already be gone during teardown, so both are checked
    // before unsubscribing.
    if (auto data = _subscribedData.lock(); data && DataController::IsInstance())
        data->OnSubscribersChangedEvent.Unsubscribe({this, &YouTubeMainPageController::OnSubscribersChanged});
    _subscribedData.reset();
}

// The tile list, the listener id and the subscribed record are runtime state set up by Init, so
// they are not visited.
void YouTubeMainPageController::VisitFields(engine::FieldVisitor& v) {
    BaseSceneController::VisitFields(v);
    v.Field("previewTemplate", previewTemplate);
    v.Field("previewParent", previewParent);
    v.Field("_canvas", _canvas);
    v.Field("_floatingNumberTemplate", _floatingNumberTemplate);
    v.Field("_youAreSubscribedText", _youAreSubscribedText);
    v.Field("_subscribersCountText", _subscribersCountText);
    v.Field("_addSubscribersButton", _addSubscribersButton);
    v.Field("_channelNameText", _channelNameText);
}

}  // namespace KIV

ENGINE_REGISTER_COMPONENT(KIV::YouTubeMainPageController);
