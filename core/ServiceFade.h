#pragma once

#include <memory>
#include <typeinfo>
#include <vector>

#include "core/AgentObject.h"
#include "core/Handler.h"
#include "engine/object/Math.h"
#include "engine/object/Ref.h"
#include "engine/tasks/Routine.h"

namespace engine {
class CanvasGroup;
class Graphic;
class GameObject;
}  // namespace engine

namespace KIV {

// Hears the screen fade: when the screen begins to get dark and when it is fully visible again.
// Receivers are held by address: a receiver removes itself before it goes away.
class IFadeCallbackReceiver {
  public:
    virtual ~IFadeCallbackReceiver() = default;
    virtual void OnScreenBeganToGetDark() = 0;
    virtual void OnScreenBecameFullyVisible() = 0;
    // Equality for the duplicate check; the address unless a receiver says otherwise.
    virtual bool Equals(const IFadeCallbackReceiver* other) const { return this == other; }
};

// The full-screen fade overlay of the scene transitions: an agent made from the object template
// "FadeScreen" under the service canvas, first among its children. A fade moves the overlay's opacity
// at constant speed in unscaled time, so it also runs while the game is paused. The template's children
// are the loading display (indicator, percentage, progress bar) that the scene loader shows and hides.
class ServiceFade : public AgentObject<ServiceFade> {
  public:
    static constexpr const char* kTemplatePath = "FadeScreen";

    // A running fade, stepped on the persistent task host.
    class FadeJob : public std::enable_shared_from_this<FadeJob> {
      public:
        FadeJob(engine::CanvasGroup* target, float alpha, float duration, Action callback);
        // Runs the first step at once; the handle, or none when it ended in that step.
        engine::TaskHandle Start();
        // Ends it where it is (interrupted): no event, the callback guarded.
        void Finish();

        float multiplier = 0.0f;
        float alpha = 0.0f;
        engine::Ref<engine::CanvasGroup> target;
        Action callback;
        engine::TaskHandle job;

      private:
        static engine::Routine Run(std::shared_ptr<FadeJob> self);
    };

    static void AddReceiver(IFadeCallbackReceiver* receiver);
    static void RemoveReceiver(IFadeCallbackReceiver* receiver);
    template <class T>
    static T* FindReceiver() {
        for (IFadeCallbackReceiver* r : fade_receivers)
            if (auto* t = dynamic_cast<T*>(r)) return t;
        return nullptr;
    }
    template <class T>
    static void RemoveReceiver() {
        std::erase_if(fade_receivers, [](IFadeCallbackReceiver* r) { return dynamic_cast<T*>(r) != nullptr; });
    }
    static const std::vector<IFadeCallbackReceiver*>& receivers() { return fade_receivers; }

    static void CallEventBeganToGetDark();
    static void CallEventBecameFullyVisible();

    // A fade in the template's own colour.
    static engine::TaskHandle FadeScreen(float target_alpha, float duration, Action callback);
    // Transparent black (0, 0, 0, 0) as the colour means the template's own colour.
    static engine::TaskHandle FadeScreen(float target_alpha, float duration, Action callback,
                                         engine::Color background_color);
    // Ends a running fade and sets the opacity at once; no event, the overlay object stays as it is.
    static void SetAlpha(float target_alpha);
    static void ShowLoadingUI();
    static void HideLoadingUI();
    [[deprecated("Use FadeScreen")]] static engine::TaskHandle SceneTransition(bool open, Action callback,
                                                                             float fade_time);

    // The overlay's opacity now (0 without a fade).
    static float alpha();
    static bool fadeRunning() { return static_cast<bool>(fadeJob); }

    static void ResetState();

    engine::Ref<engine::CanvasGroup> fade_group;
    std::vector<engine::Ref<engine::GameObject>> children;
    engine::Ref<engine::Graphic> background;
    engine::Color default_color;

  protected:
    void OnAgentAwake() override;

  private:
    static ServiceFade* EnsureFade();
    static void EndRunningFade();
    void SetOverlayShown(bool shown);

    static inline std::vector<IFadeCallbackReceiver*> fade_receivers;
    static inline std::shared_ptr<FadeJob> fadeJob;
};

namespace Linker {
// The template's class under its linker name; it adds nothing.
class ServiceFade : public KIV::ServiceFade {};
}  // namespace Linker

}  // namespace KIV
