#pragma once
// The rate-me dialogue: asks the player to rate the game, counts the answers in preferences and raises
// OnCloseDialogue when it ends. One answer per shown dialogue; later presses wait for the next show.

#include <memory>
#include <optional>
#include <string>

#include "audio/PlayingSound.h"
#include "core/AEvent.h"
#include "engine/tasks/Routine.h"

namespace engine {
class AudioClip;
class GameObject;
}  // namespace engine

namespace RateMePlugin {

class RateMeModule {
  public:
    enum class DialogState { Hide = 0, ShowWithScene = 1, ShowTemplateOnly = 2 };

    static constexpr int kNegativeLimit = 2;
    static constexpr int kCloseLimit = 3;
    static constexpr const char* kResFolder = "RateMeModuleRes/";
    static constexpr const char* kDialogueName = "kiv_rateme_dialogue";
    static constexpr float kDimAlpha = 0.39215687f;

    static bool SetDialogueState(DialogState state);
    static bool ShowDialogue(bool show, bool ignoreInternalDelay, bool load_scene);
    static bool CanShow(float t);
    static bool IsValidEvaluation();
    static bool IsVisible();
    static std::string GetLocalisedText(const std::string& key);
    static std::string GetLocalisedText();
    static std::shared_ptr<engine::AudioClip> GetLocalisedAudio();
    static void PlaySound(bool play);
    static void SetInterval(float seconds);
    static void SetIntervalNotScene(float seconds);
    static void RateApplication();
    static bool IsOnline();

    // The current answer (a positive star chosen, or the rate button with ignoreStars).
    static void SetPositive(bool positive);
    static bool positive();

    static int countOfCloseDialog();
    static int countOfNegativeReview();
    static int countOfPositiveReview();
    static float lastDialogTime();
    static DialogState dialogState();

    static inline Extensions::AEvent<bool> OnCloseDialogue;

    // The handlers the dialogue's components reach through their events.
    static void OnStar(bool positive, float x);
    static void OnRate();
    static void OnClose();

    static void Reset();

  private:
    static void EnsureInitialized();
    static void CompleteDialogue();
    static bool MakeTemplateCopy();
};

}  // namespace RateMePlugin
