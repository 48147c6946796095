#pragma once
// The base of a recipe scene that can replay itself as its channel video. A
// scene loaded with the temporary buffer flag YouTubeEnabled runs its script of
// timed steps after its SStart instead of waiting for the child, under the
// video-player overlay; the same step methods serve live input and the script.
// ActivateEndMenu ends a recipe: publish the video and show the unlock pop-up
// on the first completion, else leave the scene.
//
// The steps' progress tweens and the loop's timers are bound to the controller,
// and the progress tweens are also killed when it goes, so nothing of a replay
// outlives its scene.

#include <memory>
#include <vector>

#include "core/AdsBridge.h"
#include "engine/object/FieldVisitor.h"
#include "engine/time/Time.h"
#include "gameplay/BufferController.h"
#include "gameplay/DataController.h"
#include "gameplay/LevelUnlockedUI.h"
#include "gameplay/PrototypeHelpers.h"
#include "gameplay/SimulatableAction.h"
#include "gameplay/StateControllableSceneController.h"
#include "gameplay/VideoInfo.h"
#include "gameplay/YouTubeUI.h"

namespace KIV {

template <class T, class StateEnum>
class SimulatableScene : public StateControllableSceneController<T, StateEnum> {
    using Base = StateControllableSceneController<T, StateEnum>;
    using Hook = Extensions::AEvent<>::HandlerType;

  public:
    using ActionList = std::vector<std::shared_ptr<SimulatableAction>>;

    // Read while the scene is being built, before the buffer's temporary table
    // is emptied on the scene-loaded notice.
    SimulatableScene() : isSimulated_(BufferController::GetTemporaryDataByKey<bool>(BufferKey::YouTubeEnabled, false)) {
        this->OnStartEvent.Subscribe(Hook(this, &SimulatableScene::OnReplayStart));
    }

    // Scene data: forces replay mode whatever the buffer says.
    bool _overrideYouTubeEnabled = false;

    bool isSimulated() const { return isSimulated_; }
    const ActionList& simulatableActions() const { return simulatableActions_; }
    void simulatableActions(ActionList actions) { simulatableActions_ = std::move(actions); }
    // Appends a step of the script.
    SimulatableAction& AddStep(std::function<void()> action, float duration) {
        simulatableActions_.push_back(std::make_shared<SimulatableAction>(std::move(action), duration));
        return *simulatableActions_.back();
    }
    SimulatableAction* currentSimulatingAction() const { return currentSimulatingAction_.get(); }
    int currentSimulatingIndex() const { return currentSimulatingIndex_; }
    float sceneDuration() const {
        float sum = 0.0f;
        for (const auto& a : simulatableActions_)
            if (a) sum += a->duration();
        return sum;
    }

    // A recipe calls this when it is finished.
    void ActivateEndMenu(VideoType type) {
        if (isSimulated_) {
            PrototypeHelpers::ChangeLevel(Scenes::YouTubeVideoPage);
            return;
        }
        auto* data = DataController::Instance();
        auto video = data && data->currentPlayerData() ? data->currentPlayerData()->GetInfoByType(type) : nullptr;
        // A record always holds the eight videos once loaded; without one there is nothing to publish.
        if (!video || video->isOpen()) {
            PrototypeHelpers::ChangeLevel(Scenes::RecipeSelection);
            return;
        }
        video->isOpen(true);
        video->isRecorded(true);
        BufferController::SetMainData(BufferKey::YouTubePageFirstOpenedVideoType, type);
        if (auto* popup = LevelUnlockedUI::Instance()) {
            popup->OnPlayClicked.Subscribe(Hook(this, &SimulatableScene::OnPopupPlay));
            popup->OnCloseClicked.Subscribe(Hook(this, &SimulatableScene::OnPopupClose));
            popup->OnBackgroundClicked.Subscribe(Hook(this, &SimulatableScene::OnPopupClose));
        }
    }

    void OnDestroy() override {
        for (auto& a : simulatableActions_)
            if (a) a->KillProgress();
        Base::OnDestroy();
        LeavePopup();
    }
    void VisitFields(engine::FieldVisitor& v) override {
        Base::VisitFields(v);
        v.Field("_overrideYouTubeEnabled", _overrideYouTubeEnabled);
    }

  protected:
    bool isSimulated_ = false;

  private:
    void OnReplayStart() {
        if (_overrideYouTubeEnabled) isSimulated_ = true;
        if (!isSimulated_) return;
        this->OnDestroyEvent.Subscribe(Hook(this, &SimulatableScene::OnReplayTeardown));
        auto* overlay = YouTubeUI::Instance();
        if (overlay) overlay->SetActive(true);
        StepLoop();
        if (!overlay) return;
        overlay->OnPlay.Subscribe(Hook(this, &SimulatableScene::OnOverlayPlay));
        overlay->OnPause.Subscribe(Hook(this, &SimulatableScene::OnOverlayPause));
        overlay->SetProgress(sceneDuration(), 0.0f);
        overlay->Play();
    }

    void StepLoop() {
        if (currentSimulatingIndex_ < 0 || currentSimulatingIndex_ >= static_cast<int>(simulatableActions_.size()))
            return;
        currentSimulatingAction_ = simulatableActions_[static_cast<std::size_t>(currentSimulatingIndex_)];
        if (!currentSimulatingAction_) return;
        currentSimulatingAction_->SetTweenTarget(static_cast<const engine::Object*>(this));
        currentSimulatingAction_->Simulate();
        this->Wait(currentSimulatingAction_->duration(), [this] {
            if (currentSimulatingIndex_ < static_cast<int>(simulatableActions_.size()) - 1) {
                ++currentSimulatingIndex_;
                StepLoop();
            }
        });
    }

    void OnOverlayPlay() {
        if (currentSimulatingAction_) currentSimulatingAction_->Play();
    }
    void OnOverlayPause() {
        if (currentSimulatingAction_) currentSimulatingAction_->Pause();
    }

    void OnReplayTeardown() {
        ADS::AdsBridge::RefreshSmallBannerForCurrentScene();
        LeavePopup();
        if (auto* overlay = YouTubeUI::Instance()) {
            overlay->SetActive(false);
            overlay->OnPlay.Unsubscribe(Hook(this, &SimulatableScene::OnOverlayPlay));
            overlay->OnPause.Unsubscribe(Hook(this, &SimulatableScene::OnOverlayPause));
        }
        this->OnStartEvent.Unsubscribe(Hook(this, &SimulatableScene::OnReplayStart));
        this->OnDestroyEvent.Unsubscribe(Hook(this, &SimulatableScene::OnReplayTeardown));
        // Also when the viewer left the replay paused.
        engine::Time::SetTimeScale(1.0f);
    }

    void LeavePopup() {
        auto* popup = LevelUnlockedUI::Instance();
        if (!popup) return;
        popup->OnPlayClicked.Unsubscribe(Hook(this, &SimulatableScene::OnPopupPlay));
        popup->OnCloseClicked.Unsubscribe(Hook(this, &SimulatableScene::OnPopupClose));
        popup->OnBackgroundClicked.Unsubscribe(Hook(this, &SimulatableScene::OnPopupClose));
    }

    void OnPopupPlay() {
        BufferController::SetTemporaryData(BufferKey::YouTubeEnabled, true);
        auto type = BufferController::GetMainDataByKey<VideoType>(BufferKey::VideoUnlockedDuringGameplay);
        auto* data = DataController::Instance();
        auto video = data->currentPlayerData() ? data->currentPlayerData()->GetInfoByType(type) : nullptr;
        PrototypeHelpers::ChangeLevel(video ? video->scene() : PrototypeHelpers::GetCurrentScene());
    }
    void OnPopupClose() { PrototypeHelpers::ChangeLevel(Scenes::RecipeSelection); }

    ActionList simulatableActions_;
    std::shared_ptr<SimulatableAction> currentSimulatingAction_;
    int currentSimulatingIndex_ = 0;
};

}  // namespace KIV
