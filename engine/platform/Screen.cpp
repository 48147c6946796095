/*
 * Holds the screen's size, density, safe area, orientation and sleep settings as plain values
 * behind one mutex. Setters only store; nothing here drives a real display. The backend and the
 * game write to the same state, which is why there are two resets: a full one, and one registered
 * with the engine that touches only the game's part.
 */
#include "engine/platform/Screen.h"

#include <mutex>
#include <optional>

#include "engine/object/Engine.h"

namespace engine {

namespace {

struct State {
    std::mutex mutex;
    int width = 1280;
    int height = 720;
    float dpi = 160.0f;
    bool fullScreen = false;
    std::optional<Rect> safeArea;
    ScreenOrientation orientation = ScreenOrientation::LandscapeLeft;
    bool autoPortrait = false;
    bool autoPortraitUpsideDown = false;
    bool autoLandscapeLeft = true;
    bool autoLandscapeRight = true;
    int sleepTimeout = SleepTimeout::SystemSetting;
};

// Allocated once and never freed, so the state and its mutex remain usable while other static
// objects are destroyed at exit.
State& state() {
    static State* s = new State();
    return *s;
}

}  // namespace

// Each generated getter copies its field out under the lock. The mutex is not recursive, so code
// already holding it must read the fields directly and not call these getters.
#define SCREEN_GET(type, name, field)        \
    type Screen::name() {                    \
        std::lock_guard lock(state().mutex); \
        return state().field;                \
    }
// Generated setters store the value as given, without a range check.
#define SCREEN_SET(type, name, field)        \
    void Screen::name(type v) {              \
        std::lock_guard lock(state().mutex); \
        state().field = v;                   \
    }

SCREEN_GET(int, width, width)
SCREEN_GET(int, height, height)
SCREEN_GET(float, dpi, dpi)
SCREEN_GET(bool, fullScreen, fullScreen)
SCREEN_GET(ScreenOrientation, orientation, orientation)
SCREEN_GET(bool, autorotateToPortrait, autoPortrait)
SCREEN_GET(bool, autorotateToPortraitUpsideDown, autoPortraitUpsideDown)
SCREEN_GET(bool, autorotateToLandscapeLeft, autoLandscapeLeft)
SCREEN_GET(bool, autorotateToLandscapeRight, autoLandscapeRight)
SCREEN_GET(int, sleepTimeout, sleepTimeout)
SCREEN_SET(int, SetSleepTimeout, sleepTimeout)
SCREEN_SET(ScreenOrientation, SetOrientation, orientation)
SCREEN_SET(bool, SetAutorotateToPortrait, autoPortrait)
SCREEN_SET(bool, SetAutorotateToPortraitUpsideDown, autoPortraitUpsideDown)
SCREEN_SET(bool, SetAutorotateToLandscapeLeft, autoLandscapeLeft)
SCREEN_SET(bool, SetAutorotateToLandscapeRight, autoLandscapeRight)
SCREEN_SET(float, SetDpi, dpi)
SCREEN_SET(bool, SetFullScreen, fullScreen)

#undef SCREEN_GET
#undef SCREEN_SET

Rect Screen::safeArea() {
    std::lock_guard lock(state().mutex);
    State& s = state();
    // The fallback is computed on each call and never stored, so an unset safe area follows later
    // size changes: after SetSize(800, 600) it is 800 by 600. An area that was set stays as it is
    // when the size changes.
    if (s.safeArea) return *s.safeArea;
    return Rect(0.0f, 0.0f, static_cast<float>(s.width), static_cast<float>(s.height));
}

void Screen::SetAutorotate(bool portrait, bool portraitUpsideDown, bool landscapeLeft, bool landscapeRight) {
    std::lock_guard lock(state().mutex);
    State& s = state();
    s.autoPortrait = portrait;
    s.autoPortraitUpsideDown = portraitUpsideDown;
    s.autoLandscapeLeft = landscapeLeft;
    s.autoLandscapeRight = landscapeRight;
}

void Screen::SetSize(int width, int height) {
    std::lock_guard lock(state().mutex);
    // Zero or negative sizes become 1, so both dimensions stay positive for code that divides by
    // them.
    state().width = width > 0 ? width : 1;
    state().height = height > 0 ? height : 1;
}

void Screen::SetSafeArea(const Rect& area) {
    std::lock_guard lock(state().mutex);
    state().safeArea = area;
}

void Screen::ClearSafeArea() {
    std::lock_guard lock(state().mutex);
    state().safeArea.reset();
}

// Restores every field, including what the backend set. The values repeat the initialisers in
// State, so a changed default has to be changed here too.
void Screen::Reset() {
    std::lock_guard lock(state().mutex);
    State& s = state();
    s.width = 1280;
    s.height = 720;
    s.dpi = 160.0f;
    s.fullScreen = false;
    s.safeArea.reset();
    s.orientation = ScreenOrientation::LandscapeLeft;
    s.autoPortrait = false;
    s.autoPortraitUpsideDown = false;
    s.autoLandscapeLeft = true;
    s.autoLandscapeRight = true;
    s.sleepTimeout = SleepTimeout::SystemSetting;
}

namespace {

// A new world keeps what the backend set (size, dpi, safe area) and drops what the game set.
void ResetGameState() {
    // fullScreen is also left alone here. A new field the game can set needs a line here as well
    // as in Screen::Reset, or it carries over into the next world.
    std::lock_guard lock(state().mutex);
    State& s = state();
    s.orientation = ScreenOrientation::LandscapeLeft;
    s.autoPortrait = false;
    s.autoPortraitUpsideDown = false;
    s.autoLandscapeLeft = true;
    s.autoLandscapeRight = true;
    s.sleepTimeout = SleepTimeout::SystemSetting;
}

}  // namespace

ENGINE_RESET_HOOK(Screen, &ResetGameState);

}  // namespace engine
