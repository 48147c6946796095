#pragma once
// The testers' overlay over every scene, switched on from the hidden menu: a draggable frame-rate
// button, an information panel (scene, time in it, fullscreen adverts, run time, frame rate), a
// time-scale slider and the log of every error, assertion and exception since it started.

#include <mutex>
#include <sstream>
#include <string>

#include "core/HiddenInformation.h"
#include "engine/log/Log.h"
#include "engine/object/Behaviour.h"
#include "engine/object/Math.h"
#include "engine/object/Ref.h"
#include "engine/ui/DebugGUI.h"

namespace engine {
class EventSystem;
}

namespace KIV {

class HiddenInformation::TestHelper : public engine::Behaviour {
  public:
    engine::Rect mainBtnRect;
    engine::Rect systemInfoRect;
    engine::Rect errorContentRect;
    engine::Ref<engine::EventSystem> eventSystem;
    engine::GUIStyle btnStyle, labelStyle;
    int errorsCount = 0;
    int additionalLine = 0;
    int interShownCount = 0;
    int maxLogLineCount = 110;
    int lastFPS = 0;
    float nextUpdateTime = 0;
    bool open = true;
    bool openErrorsLog = false;
    bool drag = false;
    bool firstChange = false;
    std::string totalSystemInfo;
    std::string errorContent;
    std::ostringstream errorsList;  // under logMutex: the engine may report from any thread
    std::mutex logMutex;
    std::string ErrorsText();
    engine::Vector2 scrollPosition;
    engine::Vector2 startTouch;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // A log report: errors, assertions and exceptions are kept with three stack lines.
    void HandleLog(const std::string& message, const std::string& stack, engine::LogType type);
    // The once-a-second measurement; a frame time of 0 or less leaves the frame rate as it was.
    void Measure(float unscaledDelta);
    std::string BuildSystemInfo() const;
    // " FPS: n", coloured red below 15 and orange below 50.
    static std::string FpsText(int fps);
    // The slider (0..6) to the time scale: its whole part times 0.5.
    static float SliderToTimeScale(float slider);
    void OnGUI();
    void OpenErrorsLog();
    void CloseErrorsLog();

    static TestHelper* Find();
    static bool Exists() { return Find() != nullptr; }

  private:
    void OnFullscreenAd(bool visible);
    int logId_ = -1;
    int drawerId_ = -1;
    bool stylesMade_ = false;
};

}  // namespace KIV
