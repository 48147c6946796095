#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/Handler.h"
#include "core/SceneOffer.h"
#include "engine/object/Math.h"
#include "engine/scene/AsyncOperation.h"
#include "engine/tasks/Routine.h"

namespace KIV::SceneManagement {

// A scene transition. The switch calls of the scene loader build one and return it at once; it starts
// at the next frame, so the caller can still change its settings in the same frame. In its own terms
// the fade in covers the screen and the fade out uncovers it.
class TransitionHandler : public std::enable_shared_from_this<TransitionHandler> {
  public:
    static constexpr std::uint8_t loadStateAwake = 0;
    static constexpr std::uint8_t loadStateWaitOfPrepare = 1;
    static constexpr std::uint8_t loadStatePrepare = 2;

    // A negative duration stands for the settings' transition_duration (both fades).
    TransitionHandler(std::string target_scene, float duration);
    virtual ~TransitionHandler() = default;

    float fade_out_duration;
    float fade_in_duration;
    float animation_duration = 0.0f;
    bool visible_loading_ui = true;
    bool handle_loadables = true;
    bool allow_screen_obscured_event = true;
    engine::Color fade_color{0, 0, 0, 0};
    std::string target_scene;
    std::uint8_t loadState = loadStateAwake;
    bool allow_done_transition = true;
    engine::TaskHandle loadAction;

    // --- Settings, chainable on the result of a switch
    TransitionHandler* FadeOutDuration(float duration);
    TransitionHandler* FadeInDuration(float duration);
    TransitionHandler* VisibleLoading(bool visible);
    TransitionHandler* FadeColor(engine::Color color);
    TransitionHandler* HandleILoadable(bool handle);
    TransitionHandler* AllowScreenObscuredEvent(bool allow);
    TransitionHandler* AnimationDuration(float seconds);
    virtual TransitionHandler* AllowSceneActivation(bool allow);
    TransitionHandler* AllowSceneActivation() { return AllowSceneActivation(true); }
    bool IsSceneActivationAllowed() const { return allow_done_transition; }

    // The class name used in the log lines.
    virtual std::string TypeName() const = 0;

    // --- Steps
    void NextFrameInit();
    virtual void PrepareTransition() = 0;
    // An offer shown on top has finished (empty in the base).
    virtual void CompleteOffer(ISceneOffer* offer) { (void)offer; }
    virtual engine::Routine LoadAction() = 0;
    // Starts the load routine once; later calls are logged and ignored.
    void ContinueLoad();
    virtual void Complete();

    // Ends the running transition at once.
    static void Stop();

  protected:
    // The offer check of a covered screen: continues at once, or after the advert closes.
    void CheckOffersAndContinue(const std::string& current_scene);
    OfferReply RunOfferCheck(const std::string& current_scene, const std::string& target);
    void WaitForAdvertThenContinue();
    void ContinueLoadAfterAdsOfferDone(bool visible);
    void CompleteTransition();
    // Loads the target replacing the current scene and reports its progress through `report` each frame
    // until done. A missing or failing target falls back to the first scene; when even that cannot be
    // loaded, `loaded` stays false (error line and the no-connection warning).
    static engine::Routine LoadTarget(std::shared_ptr<TransitionHandler> self, double started,
                                      std::function<float(float)> report, bool* loaded);
    // Waits in real time for what is left of animation_duration since `started`.
    engine::Routine WaitRestOfAnimation(double started);
    // The load run of the queue, or a one-frame wait when nothing waits.
    static engine::Routine RunLoadables();
    void SetOperationActivation(bool allow);

    std::shared_ptr<engine::AsyncOperation> operation;
    bool waitingForAdvert = false;
};

// The default transition: cover, offers, loadables, load the target, wait for it, uncover.
class TransitionHandlerMain : public TransitionHandler {
  public:
    using TransitionHandler::TransitionHandler;
    std::string TypeName() const override { return "TransitionHandlerMain"; }
    void PrepareTransition() override;
    engine::Routine LoadAction() override;
    TransitionHandler* AllowSceneActivation(bool allow) override;
    using TransitionHandler::AllowSceneActivation;
    void ChangeScene();

  private:
    static engine::Routine Load(std::shared_ptr<TransitionHandlerMain> self);
};

// Leaves the current scene through an empty scene "None", so the old scene is unloaded before the new
// one loads; the offers are asked only after the old scene is gone.
class TransitionViaEmpty : public TransitionHandler {
  public:
    using TransitionHandler::TransitionHandler;
    std::string TypeName() const override { return "TransitionViaEmpty"; }
    void PrepareTransition() override;
    engine::Routine LoadAction() override;
    TransitionHandler* AllowSceneActivation(bool allow) override;
    using TransitionHandler::AllowSceneActivation;
    void SceneFaded();

    std::string current_scene;

  private:
    static engine::Routine LoadEmptyScene(std::shared_ptr<TransitionViaEmpty> self);
    static engine::Routine Load(std::shared_ptr<TransitionViaEmpty> self);
};

// Covers and uncovers the screen without a scene change; can start an advert while covered.
class SimulationTransitionHandler : public TransitionHandler {
  public:
    SimulationTransitionHandler(Action screen_changed, Action show_ads, float duration);
    std::string TypeName() const override { return "SimulationTransitionHandler"; }
    void PrepareTransition() override;
    engine::Routine LoadAction() override;
    void ScreenGotObscured();

    Action show_ads;
    Action screen_changed;

  private:
    static engine::Routine Load(std::shared_ptr<SimulationTransitionHandler> self);
};

// A fade-only transition that runs the offer check under a name, can show an offer's scene on top of
// the current one and logs a screen view.
class SimulationTransitionOffersHandler : public TransitionHandler {
  public:
    SimulationTransitionOffersHandler(std::string transition_name, Action screen_changed, float duration);
    std::string TypeName() const override { return "SimulationTransitionOffersHandler"; }
    void PrepareTransition() override;
    engine::Routine LoadAction() override;
    void CompleteOffer(ISceneOffer* offer) override;
    void ScreenGotObscured();

    Action screen_changed;
    std::string transition_name;

  private:
    static engine::Routine LoadOfferScene(std::shared_ptr<SimulationTransitionOffersHandler> self,
                                          std::shared_ptr<engine::AsyncOperation> op);
    static engine::Routine Load(std::shared_ptr<SimulationTransitionOffersHandler> self);
};

}  // namespace KIV::SceneManagement
