/*
 * Draws a debug overlay: a draggable button showing the frame rate, a panel of run information, a
 * time-scale slider and an error log that can be read and copied. OnEnable subscribes to log
 * messages, ad visibility and GUI drawing, and OnDisable undoes all three. HandleLog gathers error
 * text under a mutex, while Update moves the button and samples the frame rate about once a
 * second. OnGUI draws from that state, showing either the log view or the button with its panels.
 */
#include "core/TestHelper.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "core/AdsInterop.h"
#include "core/AudioCoreBridge.h"
#include "core/ServiceContainer.h"
#include "engine/input/Input.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/platform/Clipboard.h"
#include "engine/platform/Screen.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "engine/ui/EventSystem.h"

namespace KIV {

using TestHelper = HiddenInformation::TestHelper;

TestHelper* TestHelper::Find() {
    // Yields null both when there is no container and when the container has no such component.
    engine::GameObject* container = ServiceContainer::existingGameObject();
    return container ? container->GetComponent<TestHelper>() : nullptr;
}

void TestHelper::OnEnable() {
    const float w = static_cast<float>(engine::Screen::width());
    const float h = static_cast<float>(engine::Screen::height());
    // Estimated characters per row of the log text, fewer on an upright screen. HandleLog divides
    // by it, so it must be set before the log subscription below.
    maxLogLineCount = w < h ? 55 : 110;
    // The longer and shorter sides set the size, so the button is equally large in both
    // orientations: on 1920 by 1080 it is about 125 by 65 pixels.
    mainBtnRect = engine::Rect{0.01f * w, 0.5f * h, 0.065f * std::max(w, h), 0.06f * std::min(w, h)};
    systemInfoRect = engine::Rect{5, 0, 0.5f * w, 0.5f * h};
    logId_ = engine::Log::OnMessage().Add([this](const std::string& m, const std::string& s, engine::LogType t) {
        HandleLog(m, s, t);  // unsubscribed in OnDisable, before the component goes
    });
    engine::Ref<TestHelper> self(this);
    ADS::Core::AdsInterop::OnFullscreenAdVisibilityChanged += Handler<void(bool)>(this, &TestHelper::OnFullscreenAd);
    drawerId_ = engine::DebugGUI::AddDrawer([self] {
        if (self) self->OnGUI();
    });
}

void TestHelper::OnDisable() {
    if (logId_ >= 0) engine::Log::OnMessage().Remove(logId_);
    // An id of -1 means not subscribed, so a second OnDisable does not remove the handler again.
    logId_ = -1;
    ADS::Core::AdsInterop::OnFullscreenAdVisibilityChanged -= Handler<void(bool)>(this, &TestHelper::OnFullscreenAd);
    if (drawerId_ >= 0) engine::DebugGUI::RemoveDrawer(drawerId_);
    drawerId_ = -1;
}

void TestHelper::OnFullscreenAd(bool visible) {
    if (visible) ++interShownCount;
}

void TestHelper::HandleLog(const std::string& message, const std::string& stack, engine::LogType type) {
    // Plain logs and warnings are dropped; every other type counts as an error.
    if (type == engine::LogType::Warning || type == engine::LogType::Log) return;
    // Keeps these writes apart from the read in ErrorsText, should a message arrive on another
    // thread.
    std::lock_guard lock(logMutex);
    ++errorsCount;
    errorsList << "-- " << message << "\n";
    // Counts the extra rows that wrapping will add, for the height in OpenErrorsLog: 250
    // characters at 110 per row give 250 / 110 = 2 more.
    additionalLine += static_cast<int>(message.size()) / maxLogLineCount;
    std::istringstream lines(stack);
    std::string line;
    int kept = 0;
    // Keeps the first three non-empty stack lines; empty ones are skipped without using up the
    // limit.
    while (kept < 3 && std::getline(lines, line)) {
        if (line.empty()) continue;
        errorsList << " > " << line << "\n";
        additionalLine += static_cast<int>(line.size()) / maxLogLineCount;
        ++kept;
    }
    errorsList << "\n";
}

std::string TestHelper::ErrorsText() {
    std::lock_guard lock(logMutex);
    return errorsList.str();
}

void TestHelper::Update() {
    engine::Vector2 pointer = engine::Input::mousePosition();
    pointer.y = static_cast<float>(engine::Screen::height()) - pointer.y;  // y downward, as the overlay draws
    const engine::Vector2 centre{mainBtnRect.x + mainBtnRect.width / 2, mainBtnRect.y + mainBtnRect.height / 2};
    if (engine::Input::GetMouseButtonDown(0) && pointer.x >= mainBtnRect.x &&
        pointer.x <= mainBtnRect.x + mainBtnRect.width && pointer.y >= mainBtnRect.y &&
        pointer.y <= mainBtnRect.y + mainBtnRect.height) {
        drag = true;
        // Stores the way from the pointer to the button's centre, so the button does not jump when
        // grabbed. With the centre at (100, 200) and a press at (90, 195) it is (10, 5); moving
        // the pointer to (190, 195) puts the centre at (200, 200).
        startTouch = engine::Vector2{centre.x - pointer.x, centre.y - pointer.y};
    }
    if (drag && engine::Input::GetMouseButton(0)) {
        mainBtnRect.x = pointer.x + startTouch.x - mainBtnRect.width / 2;
        mainBtnRect.y = pointer.y + startTouch.y - mainBtnRect.height / 2;
    }
    if (engine::Input::GetMouseButtonUp(0)) drag = false;

    // Unscaled time keeps the sampling alive when the slider sets the time scale to 0.
    if (engine::Time::unscaledTime() >= nextUpdateTime) {
        nextUpdateTime = engine::Time::unscaledTime() + 1.0f;
        Measure(engine::Time::unscaledDeltaTime());
    }
}

void TestHelper::Measure(float unscaledDelta) {
    // A frame time of 0 has no rate to tell; a tiny one must not overflow the whole number.
    if (unscaledDelta > 0) {
        // A frame of 0.0167 s gives 59.88, cut to 59. Even an infinite quotient ends at the
        // largest int, and a frame time of 0 keeps the last value.
        double fps = std::floor(static_cast<double>(1.0f / unscaledDelta));
        lastFPS = static_cast<int>(std::min(fps, static_cast<double>(std::numeric_limits<int>::max())));
    }
    // The text is built only while the panel is open, so right after opening it can be missing or
    // out of date until the next sample.
    if (open) totalSystemInfo = BuildSystemInfo();
}

std::string TestHelper::FpsText(int fps) {
    std::string out;
    // Below 15 is red, 15 to 49 orange, and from 50 there is no tag. The closing tag's test must
    // cover the same range as the two opening ones.
    if (fps < 15)
        out = "<color=red>";
    else if (fps < 50)
        out = "<color=orange>";
    out += " FPS: " + std::to_string(fps);
    if (fps < 50) out += "</color>";
    return out;
}

std::string TestHelper::BuildSystemInfo() const {
    const int run = static_cast<int>(engine::Time::unscaledTime());
    char clock[32];
    // Minutes are not split into hours: 125 seconds read 02:05 and 3725 read 62:05.
    std::snprintf(clock, sizeof clock, "%02d:%02d", run / 60, run % 60);
    return "Scene: <b>" + engine::SceneManager::GetActiveScene().name() + "</b> : " +
           std::to_string(static_cast<int>(engine::Time::timeSinceLevelLoad())) + " sec" + "\nInter count " +
           std::to_string(interShownCount) + "\nTime: " + clock + FpsText(lastFPS);
}

// The slider runs at twice the time scale and snaps down to whole steps, so 2.7 becomes 2 and
// gives 1.0, and the top value 6 gives 3.0.
float TestHelper::SliderToTimeScale(float slider) { return std::floor(std::clamp(slider, 0.0f, 6.0f)) * 0.5f; }

void TestHelper::OpenErrorsLog() {
    openErrorsLog = true;
    // Takes a copy, so errors that arrive while the log is open do not appear until it is opened
    // again.
    errorContent = ErrorsText();
    const int breaks = static_cast<int>(std::count(errorContent.begin(), errorContent.end(), '\n'));
    // The height is the line breaks plus the estimated wrapped rows, times the row height. It
    // needs labelStyle, which OnGUI has prepared before its button can lead here.
    errorContentRect = engine::Rect{0, 0, 0.95f * static_cast<float>(engine::Screen::width()),
                                    engine::DebugGUI::LineHeight(labelStyle) * static_cast<float>(breaks + additionalLine)};
    // Entries are appended, so starting at the full height aims at the newest ones.
    scrollPosition = engine::Vector2{0, errorContentRect.height};
    // Touches must not reach the game while the log is read.
    eventSystem = engine::EventSystem::current();
    if (eventSystem) eventSystem->SetEnabled(false);
}

void TestHelper::CloseErrorsLog() {
    openErrorsLog = false;
    if (eventSystem) eventSystem->SetEnabled(true);  // a destroyed one reads as null and stays gone
    eventSystem = nullptr;
}

void TestHelper::OnGUI() {
    // The styles are made once, on the first draw, with a font half as high as the button;
    // dragging moves the button but does not resize it.
    if (!stylesMade_) {
        stylesMade_ = true;
        btnStyle = engine::DebugGUI::buttonStyle();
        labelStyle = engine::DebugGUI::labelStyle();
        btnStyle.fontSize = labelStyle.fontSize = static_cast<int>(mainBtnRect.height / 2);
        btnStyle.alignment = engine::TextAnchor::MiddleCenter;
        btnStyle.background = engine::Color{0.15f, 0.2f, 0.25f, 0.85f};
        btnStyle.activeBackground = engine::Color{0.25f, 0.45f, 0.35f, 0.9f};
        labelStyle.wordWrap = true;
    }
    const float w = static_cast<float>(engine::Screen::width());
    const float h = static_cast<float>(engine::Screen::height());
    if (openErrorsLog) {
        engine::Rect view{5, 0, w - 15, h};
        scrollPosition = engine::DebugGUI::BeginScrollView(view, scrollPosition, errorContentRect);
        engine::GUIStyle bare = labelStyle;
        bare.background = engine::Color{0, 0, 0, 0.8f};
        engine::DebugGUI::Label(errorContentRect, errorContent, bare);
        engine::GUIStyle invisible = btnStyle;
        invisible.background = invisible.activeBackground = engine::Color{0, 0, 0, 0};
        // An invisible button lies over the text, so a click on it closes the log, except in a
        // strip 20 pixels wide at the right.
        engine::Rect closeRect = errorContentRect;
        closeRect.width -= 20;
        bool close = engine::DebugGUI::Button(closeRect, "", invisible);
        engine::DebugGUI::EndScrollView();
        // Closing waits until the scroll view has ended, so each begin keeps its matching end.
        if (close) CloseErrorsLog();
        return;
    }
    open = engine::DebugGUI::Toggle(mainBtnRect, open, open ? "Hide" : std::to_string(lastFPS), btnStyle);
    if (open) {
        engine::GUIStyle panel = labelStyle;
        panel.background = engine::Color{0, 0, 0, 0.55f};
        panel.padding = 6;
        engine::Rect info = systemInfoRect;
        // With errors there are three rows above the panel (main button, error count, copy),
        // otherwise one, each a button height plus a gap of 3.
        info.y = mainBtnRect.y + (mainBtnRect.height + 3) * (errorsCount > 0 ? 3.0f : 1.0f) + 6;  // below the buttons
        info.x = mainBtnRect.x;
        info.height = engine::DebugGUI::LineHeight(panel) * 3 + 14;
        engine::DebugGUI::Label(info, totalSystemInfo, panel);
        engine::Rect slider{mainBtnRect.x + 1.1f * mainBtnRect.width, mainBtnRect.y, 3 * mainBtnRect.width,
                            mainBtnRect.height};
        float scale = engine::Time::timeScale();
        float value = engine::DebugGUI::HorizontalSlider(slider, scale * 2, 0, 6);
        float next = SliderToTimeScale(value);
        // Half steps are exact in binary, so a plain comparison is enough, and an unmoved slider
        // on such a step writes nothing.
        if (next != scale) {
            engine::Time::SetTimeScale(next);
            // The audio switch is made once, at the first change from this slider, and is not
            // repeated for later ones.
            if (!firstChange) {
                firstChange = true;
                AudioCoreBridge::ChangeHandleTimeScaleForAudio(true);
            }
        }
        char label[48];
        std::snprintf(label, sizeof label, "<b>Scale x%g</b>", static_cast<double>(engine::Time::timeScale()));
        engine::Rect labelRect{slider.x, slider.y - mainBtnRect.height, slider.width, mainBtnRect.height};
        engine::DebugGUI::Label(labelRect, label, panel);
    }
    if (errorsCount > 0) {
        engine::Rect errors{mainBtnRect.x, mainBtnRect.y + mainBtnRect.height + 3, 2 * mainBtnRect.width,
                            mainBtnRect.height};
        engine::GUIStyle red = btnStyle;
        red.background = engine::Color{0.7f, 0.15f, 0.15f, 0.9f};
        // Opening sets the flag tested at the top of OnGUI, so the log view replaces these buttons
        // from the next draw.
        if (engine::DebugGUI::Button(errors, "ERRORS: " + std::to_string(errorsCount), red)) OpenErrorsLog();
        engine::Rect copy{errors.x, errors.y + errors.height + 3, errors.width, errors.height};
        // Copies the text as it is now, not the copy taken when the log was last opened.
        if (engine::DebugGUI::Button(copy, "Click to copy", btnStyle)) engine::Clipboard::Set(ErrorsText());
    }
}

ENGINE_REGISTER_COMPONENT_AS(TestHelper, "HiddenInformation.TestHelper");

}  // namespace KIV
